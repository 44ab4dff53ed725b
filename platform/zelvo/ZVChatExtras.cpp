/*
 * Imitates the microblog core's relation, chat-window and signed-address calls with one in-memory
 * state. The ZVChatExtrasStandin setters fill that state and the API functions read it,
 * journalling each call before a null argument can end it. CFmtString stands apart: its properties
 * belong to the object, and it touches no shared state. Nothing here locks, so calls must stay on
 * one thread.
 */
#include "zelvo/ZVChatExtras.h"

#include <set>

#include "standin/Journal.h"
#include "zelvo/Zelvo.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

struct State {
  std::set<DWORD> idols, fans, blocked;
  std::function<void(DWORD)> closeHandler;
  ComPtr<IRZData> signFmt;
  std::vector<ZVChatExtrasStandin::OpenedUrl> urls;
};
// Built on the first call, so it does not depend on the initialization order of other files'
// statics.
State& S() {
  static State state;
  return state;
}
void Record(const char* name, std::string args = {}) { Standin::Record("zelvo", name, std::move(args)); }
std::string UinArg(DWORD uin) { return "uin=" + std::to_string(uin); }
std::string Utf8(std::u16string_view text) { return Util::Convert::Utf16ToUtf8(text).str(); }
void SetMember(std::set<DWORD>& set, DWORD uin, bool member) {
  if (member)
    set.insert(uin);
  else
    set.erase(uin);
}

}  // namespace

namespace ZVUser::API {
BOOL IsMyIdol(DWORD uin) {
  Record("ZVUser::API::IsMyIdol", UinArg(uin));
  return S().idols.count(uin) ? TRUE : FALSE;
}
BOOL IsMyFans(DWORD uin, DWORD* detail) {
  Record("ZVUser::API::IsMyFans", UinArg(uin));
  // No detail value is kept, so the caller's variable becomes 0 for a fan too.
  if (detail) *detail = 0;
  return S().fans.count(uin) ? TRUE : FALSE;
}
BOOL IsMyBlock(DWORD uin) {
  Record("ZVUser::API::IsMyBlock", UinArg(uin));
  return S().blocked.count(uin) ? TRUE : FALSE;
}
}  // namespace ZVUser::API

namespace ZVCommon::API {
BOOL CloseZVChatFrame(DWORD uin) {
  Record("ZVCommon::API::CloseZVChatFrame", UinArg(uin));
  // Marks the frame closed before the handler runs, so a handler that asks already finds it
  // closed.
  ZelvoStandin::SetChatFrameOpen(uin, false);
  // A copy: the handler may replace itself.
  std::function<void(DWORD)> handler = S().closeHandler;
  if (handler) handler(uin);
  return TRUE;
}
}  // namespace ZVCommon::API

namespace ZVMsg::API {
BOOL AddBuddyPrivateMsg(DWORD uin) {
  Record("ZVMsg::API::AddBuddyPrivateMsg", UinArg(uin));
  return TRUE;
}
}  // namespace ZVMsg::API

namespace Util::URL {
BOOL GetSignFmt(IRZData** out) {
  Record("Util::URL::GetSignFmt");
  if (!out) return FALSE;
  *out = nullptr;
  if (!S().signFmt || !Util::Data::CreateRZData(out)) return FALSE;
  // Fills the caller's new bag from the stored one, so the caller never holds the stored bag
  // itself.
  S().signFmt->CopyTo(*out);
  return TRUE;
}
BOOL OpenUrlInIM(LPCWSTR url, DWORD kind, LPCWSTR tag) {
  const std::u16string tagText = tag ? tag : u"";
  // The journal gets kind and tag but not url, since a signed address must not be logged.
  Record("Util::URL::OpenUrlInIM", "kind=" + std::to_string(kind) + ", tag=" + Utf8(tagText));
  if (!url) return FALSE;
  S().urls.push_back({url, kind, tagText});
  return TRUE;
}

void CFmtString::SetProperty(LPCWSTR name, LPCWSTR value) {
  // A null value is stored as empty text, so its placeholder vanishes; without a property it would
  // stay in the output.
  if (name) m_props[name] = value ? value : u"";
}
void CFmtString::SetProperties(IRZData* bag) {
  DWORD count = 0;
  if (!bag || FAILED(bag->GetFieldCount(&count))) return;
  for (DWORD i = 0; i < count; ++i) {
    CRZBSTR name;
    DWORD type = RZFT_NONE;
    if (FAILED(bag->GetFieldName(i, &name)) || !name.Get() || FAILED(bag->GetFieldType(name, &type)) ||
        type != RZFT_STR)
      continue;
    m_props[std::u16string(name.view())] = Util::Data::GetRZDataStr(bag, name).str();
  }
}
CRZStringW CFmtString::DoFormat(LPCWSTR text) const {
  std::u16string_view in = text ? text : u"";
  std::u16string out;
  std::size_t i = 0;
  while (i < in.size()) {
    if (in[i] == u'{') {
      std::size_t close = in.find(u'}', i + 1);
      if (close != std::u16string_view::npos) {
        // With A set to "x", "{{A}" gives "{x": the name "{A" is unknown, so one brace is copied
        // and the scan resumes at the next. Inserted values are not scanned again.
        auto it = m_props.find(std::u16string(in.substr(i + 1, close - i - 1)));
        if (it != m_props.end()) {
          out += it->second;
          i = close + 1;
          continue;
        }
      }
    }
    out += in[i++];
  }
  return CRZStringW(std::u16string_view(out));
}
}  // namespace Util::URL

namespace ZVChatExtrasStandin {
void SetIdol(DWORD uin, bool idol) { SetMember(S().idols, uin, idol); }
void SetFan(DWORD uin, bool fan) { SetMember(S().fans, uin, fan); }
void SetBlocked(DWORD uin, bool blocked) { SetMember(S().blocked, uin, blocked); }
void SetCloseChatFrameHandler(std::function<void(DWORD uin)> handler) { S().closeHandler = std::move(handler); }
void SetSignFmt(IRZData* properties) {
  S().signFmt.Reset();
  // The old bag is already gone, so null or a failed creation leaves none and GetSignFmt returns
  // FALSE.
  if (properties && Util::Data::CreateRZData(S().signFmt.ReleaseAndGetAddressOf())) properties->CopyTo(S().signFmt.Get());
}
const std::vector<OpenedUrl>& OpenedUrls() { return S().urls; }
void Reset() {
  // The old contents are destroyed only on return, after S() is fresh, so a destructor that calls
  // back in does not meet a half-cleared state.
  State gone = std::move(S());
  S() = State{};
}
}  // namespace ZVChatExtrasStandin
