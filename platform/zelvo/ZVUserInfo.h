// The microblog core's calls of the chat window's profile and side bar: a user's
// information (introduction, gender), and the core's windows and pages about a user
// (its web pages are with the core's others, zelvo/Zelvo.h). User-interface thread only.
#pragma once

#include "trellis/RZData.h"
#include "trellis/RZString.h"

namespace ZVUser::API {
// The user information bag of uin (one reference); false when it is not known.
BOOL QueryUserInfo(DWORD uin, IRZData** out);
// Opens the core's information window about uin.
BOOL ShowUserInfoWnd(DWORD uin);
}  // namespace ZVUser::API

// Reader of a user information bag.
class CZVUserInfoRead {
 public:
  explicit CZVUserInfoRead(IRZData* info) : m_info(info) {}
  CRZStringW GetAccountIntro() const;
  // 1 male, 2 female, 0 not given.
  DWORD GetGender() const;

 private:
  ComPtr<IRZData> m_info;
};

namespace ZVCommon::API {
// A text of the server as the core shows it (its face and link codes made readable; in
// the stand-in, its character entities "&amp;", "&lt;", "&gt;", "&quot;" and "&#39;"
// turned into the characters).
CRZStringW TranslateString(LPCWSTR text);
}  // namespace ZVCommon::API

namespace Zelvo::ZVChatExport {
// Shows uin's head picture in its original size (kind 1: from a chat window).
BOOL ViewSrcHead(DWORD uin, DWORD kind);
}  // namespace Zelvo::ZVChatExport

namespace ZVMsg::API {
// Opens the window that writes a private message to uin; data may be null.
BOOL OpenInputWnd_PrivateMsg(DWORD uin, IRZData* data);
}  // namespace ZVMsg::API

namespace Zelvo::URL {
// The web pages of uin's fans and idols.
BOOL OpenFansPage(DWORD uin);
BOOL OpenIdolPage(DWORD uin);
}  // namespace Zelvo::URL

namespace Util::Zelvo {
// The main panel's list of uin's fans (which 1) or idols (which 0); newFans marks the
// user's own new fans.
BOOL OpenRelationListPage(DWORD uin, DWORD which, BOOL newFans);
}  // namespace Util::Zelvo
