// Control surface of the stand-in contact library, for the stand-in host and tests. The
// module never includes this header. User-interface thread only.
#pragma once

#include "com/Com.h"

namespace CoreAidStandin {

constexpr DWORD kDefaultSelfUin = 10001;

void SetSelfUin(DWORD uin);
// The host's block list and buddy list.
void SetPrevented(DWORD uin, bool prevented = true);
void SetBuddy(DWORD uin, bool buddy = true);

// Self uin back to kDefaultSelfUin, both lists empty.
void Reset();

}  // namespace CoreAidStandin
