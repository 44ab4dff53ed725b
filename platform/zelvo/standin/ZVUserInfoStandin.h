// Control surface of the stand-in core's user information (ZVUserInfo.h), for the
// stand-in host and tests. The module never includes this header. UI thread only. Every
// call of ZVUserInfo.h is journaled under library "zelvo" with its arguments (what opens
// a window or page is read back from the journal). The host world resets this when it
// is made and when it shuts down.
#pragma once

#include <string>

#include "com/Com.h"

namespace ZVUserInfoStandin {

// The user information of uin: a bag {"strAccountIntro", "cGender"} handed out as a copy.
void SetUserInfo(DWORD uin, std::u16string intro, BYTE gender);
void ForgetUserInfo(DWORD uin);

void Reset();

}  // namespace ZVUserInfoStandin
