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
// TRUE when the host knows uin's status and it is not offline.
BOOL IsOnline(DWORD uin);
// TRUE when uin is in the host's stranger list.
BOOL IsStranger(DWORD uin);
// The host's relation type of uin; 0 when the host keeps no relation for it.
DWORD GetRTypeByUin(DWORD uin);
// The version value of uin's client (0 when not known); what its values mean is the
// host's.
WORD GetIMVersion(DWORD uin);
// Non-zero when uin holds the account flag numbered flag (4: the membership that
// member-only custom-head frames require).
BOOL IsFlagValid(DWORD uin, DWORD flag);
namespace Self {
// The own user's automatic reply text into *text; FALSE (text untouched) when none is set.
BOOL GetAutoRelyContent(CRZStringW* text);
}  // namespace Self
// TRUE when uin is on the host's black list.
BOOL IsInBlackList(DWORD uin);
// The gender uin shows in public (0 not given, 1 male, 2 female).
BYTE GetPublicGender(DWORD uin);
// TRUE when uin is signed in from a mobile client, and that client's kind (3: the
// smartphone client, which has a status text of its own; 0 when not on one).
BOOL IsMobileClient(DWORD uin);
DWORD GetMobileUserType(DWORD uin);
namespace WebOstra {
// TRUE when uin is signed in from the host's web client.
BOOL IsWebOstraUser(DWORD uin);
}  // namespace WebOstra
}  // namespace Util::Contact

namespace Util::Misc {
// Non-zero when the host draws its texts with the YaHei font (its layouts then need no
// nudging of small pictures beside texts).
BOOL IsEnableYaHei();
// Whether bit number bit of the control bits that the server sent at login is on.
BOOL IsServerControlBitOn(DWORD bit);
// Non-zero when the tray manager holds a waiting message of mainType ("buddy") under key
// (the peer's uin in decimal).
BOOL QueryTrayMgrMainTypeAndKey(LPCWSTR mainType, LPCWSTR key);
}  // namespace Util::Misc
