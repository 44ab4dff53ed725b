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

// The server's control bits (all off at first) and the account flags of users (none at
// first; Util::Contact::IsFlagValid).
void SetServerControlBit(DWORD bit, bool on = true);
void SetAccountFlag(DWORD uin, DWORD flag, bool on = true);
// The account flag of a member, who may use member-only custom-head frames.
constexpr DWORD kMemberFlag = 4;

// The black list, public genders (unset: 0), mobile clients with their kind, web clients,
// and the tray manager's waiting messages by (main type, key).
void SetBlackListed(DWORD uin, bool listed = true);
void SetPublicGender(DWORD uin, BYTE gender);
void SetMobileClient(DWORD uin, DWORD kind);  // kind 0: not on a mobile client
void SetWebClient(DWORD uin, bool web = true);
void SetTrayMessage(std::u16string mainType, std::u16string key, bool waiting = true);

// Self uin back to kDefaultSelfUin; every list, the statuses, the relation types, the
// client versions, the control bits, the account flags and the automatic reply text, the
// black list, genders, clients and tray messages empty; YaHei on.
void Reset();

}  // namespace CoreAidStandin
