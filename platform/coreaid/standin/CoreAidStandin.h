// Control surface of the stand-in contact library, for the stand-in host and tests. The
// module never includes this header. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "com/Com.h"

namespace CoreAidStandin {

constexpr DWORD kDefaultSelfUin = 10001;

void SetSelfUin(DWORD uin);
// The host's block list and buddy list.
void SetPrevented(DWORD uin, bool prevented = true);
void SetBuddy(DWORD uin, bool buddy = true);
// The status Util::Contact::GetStatus answers for uin (unset: unknown, the caller's preset
// stays). kStatusOnline and kStatusOffline are the host's values for online and offline.
constexpr DWORD kStatusOnline = 10;
constexpr DWORD kStatusOffline = 20;
void SetStatus(DWORD uin, DWORD status, std::u16string text = {});
// The host's stranger list, relation types (unset: 0) and the own automatic reply text
// (empty: none).
void SetStranger(DWORD uin, bool stranger = true);
void SetRType(DWORD uin, DWORD type);
void SetAutoReplyContent(std::u16string text);
// What GetIMVersion answers for uin (unset: 0) and IsEnableYaHei (default TRUE).
void SetIMVersion(DWORD uin, WORD version);
void SetEnableYaHei(BOOL enabled);

// Self uin back to kDefaultSelfUin; every list, the statuses, the relation types, the
// client versions and the automatic reply text empty; YaHei on.
void Reset();

}  // namespace CoreAidStandin
