// The host's contact and account library, as the module calls it.
#pragma once

#include "com/Com.h"
#include "trellis/RZString.h"

namespace Util::Contact {
DWORD GetSelfUin();
// The host's own block list (not the microblog's per-contact flag).
BOOL IsPrevented(DWORD uin);
BOOL IsBuddy(DWORD uin);
// The online status of uin into *status and its text into *statusText; a value the host
// does not know leaves the caller's preset in place (callers preset 20, offline). FALSE
// when the status is not known.
BOOL GetStatus(DWORD uin, DWORD* status, CRZStringW* statusText);
}  // namespace Util::Contact
