/*
 * Answers the chat window's profile and side-bar calls from an in-memory table of users and
 * journals the core's calls under library "zelvo"; the calls that would open a window or page only
 * journal their arguments and report success. Setters at the end of the file fill the table,
 * QueryUserInfo turns an entry into a fresh bag, and CZVUserInfoRead reads such a bag back, so the
 * field names on both sides must stay equal. The table is one static object without a lock, which
 * is why the calls belong on a single thread.
 */
#include "zelvo/ZVUserInfo.h"

#include <map>
#include <utility>

#include "standin/Journal.h"
#include "zelvo/standin/ZVUserInfoStandin.h"

namespace {

struct UserInfo {
  std::u16string intro;
  BYTE gender = 0;
};
struct State {
  std::map<DWORD, UserInfo> users;
};
State& S() {
  static State state;
  return state;
}
void Record(const char* name, std::string args = {}) { Standin::Record("zelvo", name, std::move(args)); }
std::string UinArg(DWORD uin) { return "uin=" + std::to_string(uin); }

}  // namespace

namespace ZVUser::API {
BOOL QueryUserInfo(DWORD uin, IRZData** out) {
  Record("ZVUser::API::QueryUserInfo", UinArg(uin));
  if (!out) return FALSE;
  *out = nullptr;
  auto it = S().users.find(uin);
  ComPtr<IRZData> bag;
  // The lookup is tested first, so no bag is made for an unknown user; either failure leaves *out
  // null.
  if (it == S().users.end() || !Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return FALSE;
  bag->SetStr(u"strAccountIntro", it->second.intro.c_str());
  bag->SetByte(u"cGender", it->second.gender);
  *out = bag.Detach();
  return TRUE;
}
BOOL ShowUserInfoWnd(DWORD uin) {
  Record("ZVUser::API::ShowUserInfoWnd", UinArg(uin));
  return TRUE;
}
}  // namespace ZVUser::API

CRZStringW CZVUserInfoRead::GetAccountIntro() const {
  Record("CZVUserInfoRead::GetAccountIntro");
  return Util::Data::GetRZDataStr(m_info.Get(), u"strAccountIntro");
}
DWORD CZVUserInfoRead::GetGender() const {
  Record("CZVUserInfoRead::GetGender");
  BYTE gender = 0;
  // Without a bag the initial 0 stands, which callers read as "not given".
  if (m_info) m_info->GetByte(u"cGender", &gender);
  return gender;
}

namespace ZVCommon::API {
CRZStringW TranslateString(LPCWSTR text) {
  Record("ZVCommon::API::TranslateString");
  static const std::pair<std::u16string_view, char16_t> kEntities[] = {
      {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&#39;", u'\''}};
  const std::u16string_view in(text ? text : u"");
  std::u16string out;
  // One pass from left to right that never rescans its output: "&amp;lt;" becomes "&lt;", not "<".
  for (std::size_t i = 0; i < in.size();) {
    bool replaced = false;
    // Near the end of the text substr gives a shorter piece, which simply fails to match.
    for (const auto& [entity, c] : kEntities)
      if (in.substr(i, entity.size()) == entity) {
        out += c;
        i += entity.size();
        replaced = true;
        break;
      }
    if (!replaced) out += in[i++];
  }
  return CRZStringW(std::u16string_view(out));
}
}  // namespace ZVCommon::API

namespace Zelvo::ZVChatExport {
BOOL ViewSrcHead(DWORD uin, DWORD kind) {
  Record("Zelvo::ZVChatExport::ViewSrcHead", UinArg(uin) + ", kind=" + std::to_string(kind));
  return TRUE;
}
}  // namespace Zelvo::ZVChatExport

namespace ZVMsg::API {
BOOL OpenInputWnd_PrivateMsg(DWORD uin, IRZData* data) {
  Record("ZVMsg::API::OpenInputWnd_PrivateMsg", UinArg(uin) + (data ? ", data" : ", null"));
  return TRUE;
}
}  // namespace ZVMsg::API

namespace Zelvo::URL {
BOOL OpenFansPage(DWORD uin) {
  Record("Zelvo::URL::OpenFansPage", UinArg(uin));
  return TRUE;
}
BOOL OpenIdolPage(DWORD uin) {
  Record("Zelvo::URL::OpenIdolPage", UinArg(uin));
  return TRUE;
}
}  // namespace Zelvo::URL

namespace Util::Zelvo {
BOOL OpenRelationListPage(DWORD uin, DWORD which, BOOL newFans) {
  Record("Util::Zelvo::OpenRelationListPage",
         UinArg(uin) + ", which=" + std::to_string(which) + ", newFans=" + std::to_string(newFans));
  return TRUE;
}
}  // namespace Util::Zelvo

namespace ZVUserInfoStandin {
// Replaces both fields of a user already in the table.
void SetUserInfo(DWORD uin, std::u16string intro, BYTE gender) { S().users[uin] = {std::move(intro), gender}; }
void ForgetUserInfo(DWORD uin) { S().users.erase(uin); }
void Reset() { S() = State{}; }
}  // namespace ZVUserInfoStandin
