// The host's contact and account library, as the module calls it.
#pragma once

#include "com/Com.h"

namespace Util::Contact {
DWORD GetSelfUin();
// The host's own block list (not the microblog's per-contact flag).
BOOL IsPrevented(DWORD uin);
BOOL IsBuddy(DWORD uin);
}  // namespace Util::Contact
