// The stand-in microblog core: answers from the tables of ZelvoStandin.h and journals
// every call the module makes under library "zelvo".
#include "zelvo/Zelvo.h"

#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <utility>

#include "standin/Journal.h"
#include "trellis/RZData.h"
#include "zelvo/StandinState.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

using zelvo_standin::S;

std::string Utf8(std::u16string_view text) { return Util::Convert::Utf16ToUtf8(text).str(); }
// Null is journalled as "(null)", so it can be told from an empty text.
std::string Utf8(LPCWSTR text) { return text ? Utf8(std::u16string_view(text)) : std::string("(null)"); }
// Lookups treat a null key as the empty key, so they need no null check of their own.
std::u16string Key(LPCWSTR key) { return key ? std::u16string(key) : std::u16string(); }

void Record(const char* name, std::string args = {}) { Standin::Record("zelvo", name, std::move(args)); }

std::string UinKey(DWORD uin, LPCWSTR key) { return "uin=" + std::to_string(uin) + ", key=" + Utf8(key); }

// A copy of bag (one reference), null when bag is null or the copy cannot be made.
ComPtr<IRZData> CopyBag(IRZData* bag) {
  // The copy is held by a ComPtr, so one that CopyTo could not complete is released and never
  // handed out half filled.
  ComPtr<IRZData> copy;
  if (!bag || !Util::Data::CreateRZData(copy.ReleaseAndGetAddressOf())) return {};
  if (FAILED(bag->CopyTo(copy.Get()))) return {};
  return copy;
}

// Shared by GetCustomHead and QueryCustomHead; name keeps them apart in the journal. The path is
// emptied before the lookup, so a failed call leaves no earlier path behind, and a stored empty
// path counts as no head.
BOOL CustomHead(const char* name, DWORD uin, DWORD sizeCode, CRZStringW* path) {
  Record(name, "uin=" + std::to_string(uin) + ", size=" + std::to_string(sizeCode));
  if (!path) return FALSE;
  path->Empty();
  auto it = S().customHeads.find({uin, sizeCode});
  if (it == S().customHeads.end() || it->second.empty()) return FALSE;
  *path = CRZStringW(it->second);
  return TRUE;
}

// A frame type that answers either of these two interfaces is taken for a microblog one.
constexpr GUID kIZVChatFrameTypeEx = MakeGuid("4322E00D-F41C-4AAE-8A4C-4E024E861C7E");
constexpr GUID kIZVChatFrameTypeOwn = MakeGuid("68B69F57-61BF-4C9D-BD62-D80FE8D31A3F");

}  // namespace

namespace zelvo_standin {
// Built on first use, so it is ready even for a caller that runs during static initialisation.
// Reset assigns to this object and does not replace it, so the reference returned here stays
// valid.
State& S() {
  static State state;
  return state;
}
}  // namespace zelvo_standin

namespace ZVCommon::API {

HRESULT GetPluginCore(IRZCore** out) {
  Record("ZVCommon::API::GetPluginCore");
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!S().core) return E_FAIL;
  // Hands the caller a reference of its own, to be released by the caller.
  return S().core.CopyTo(out);
}

BOOL IsZVChatFrameType(IUnknown* frameType) {
  Record("ZVCommon::API::IsZVChatFrameType", frameType ? "object" : "null");
  if (!frameType) return FALSE;
  for (const GUID& iid : {kIZVChatFrameTypeEx, kIZVChatFrameTypeOwn}) {
    IUnknown* answer = nullptr;
    // QueryInterface serves only as a type test. A success that comes with a null pointer does not
    // count, and the reference gained is given back at once.
    if (SUCCEEDED(frameType->QueryInterface(iid, reinterpret_cast<void**>(&answer))) && answer) {
      answer->Release();
      return TRUE;
    }
  }
  return FALSE;
}

BOOL IsZVChatSessionExist(DWORD uin) {
  Record("ZVCommon::API::IsZVChatSessionExist", "uin=" + std::to_string(uin));
  return S().sessions.count(uin) ? TRUE : FALSE;
}

BOOL IsZVChatFrameOpen(DWORD uin) {
  Record("ZVCommon::API::IsZVChatFrameOpen", "uin=" + std::to_string(uin));
  return S().openFrames.count(uin) ? TRUE : FALSE;
}

BOOL OpenZVChatFrameForRencentContanct(DWORD uin) {
  Record("ZVCommon::API::OpenZVChatFrameForRencentContanct", "uin=" + std::to_string(uin));
  // The frame is marked open only when the configured answer is true, so that a later
  // IsZVChatFrameOpen agrees with what this call returned. A false answer leaves the set as it
  // was.
  if (S().openFrameAnswer) S().openFrames.insert(uin);
  return S().openFrameAnswer;
}

BOOL GetCustomHead(DWORD uin, DWORD sizeCode, CRZStringW* path) {
  return CustomHead("ZVCommon::API::GetCustomHead", uin, sizeCode, path);
}

BOOL GetSettingBool(LPCWSTR key, BOOL def) {
  Record("ZVCommon::API::GetSettingBool", "key=" + Utf8(key) + ", def=" + std::to_string(def));
  auto it = S().settings.find(Key(key));
  // The stored value is returned as it is, unlike GetTempBool, which reduces any non-zero value to
  // TRUE.
  return it == S().settings.end() ? def : it->second;
}
void SetSettingBool(LPCWSTR key, BOOL value) {
  Record("ZVCommon::API::SetSettingBool", "key=" + Utf8(key) + ", value=" + std::to_string(value));
  // A null key is journalled but stores nothing; the other setters by key do the same.
  if (key) S().settings[key] = value;
}

// The Bool, DWord and Byte calls share one table of 32-bit values, so a key written through one
// can be read through another. After SetTempDWord(key, 256), GetTempBool gives TRUE, GetTempDWord
// 256 and GetTempByte 0.
BOOL GetTempBool(LPCWSTR key, BOOL def) {
  Record("ZVCommon::API::GetTempBool", "key=" + Utf8(key) + ", def=" + std::to_string(def));
  auto it = S().temps.find(Key(key));
  return it == S().temps.end() ? def : (it->second ? TRUE : FALSE);
}
void SetTempBool(LPCWSTR key, BOOL value) {
  Record("ZVCommon::API::SetTempBool", "key=" + Utf8(key) + ", value=" + std::to_string(value));
  if (key) S().temps[key] = value ? 1u : 0u;
}
DWORD GetTempDWord(LPCWSTR key, DWORD def) {
  Record("ZVCommon::API::GetTempDWord", "key=" + Utf8(key) + ", def=" + std::to_string(def));
  auto it = S().temps.find(Key(key));
  return it == S().temps.end() ? def : it->second;
}
void SetTempDWord(LPCWSTR key, DWORD value) {
  Record("ZVCommon::API::SetTempDWord", "key=" + Utf8(key) + ", value=" + std::to_string(value));
  if (key) S().temps[key] = value;
}
BYTE GetTempByte(LPCWSTR key, BYTE def) {
  Record("ZVCommon::API::GetTempByte", "key=" + Utf8(key) + ", def=" + std::to_string(def));
  auto it = S().temps.find(Key(key));
  // Keeps the low 8 bits only: a stored 0x101 reads as 1.
  return it == S().temps.end() ? def : static_cast<BYTE>(it->second);
}

BOOL IsAutoFetch() {
  Record("ZVCommon::API::IsAutoFetch");
  return S().autoFetch;
}

// Looks for a kept object first and falls back to the registered maker. TRUE means *out holds a
// reference that the caller must release; on a missing object or maker *out stays null.
BOOL GetSingletonObj(REFGUID guid, REFIID iid, void** out) {
  Record("ZVCommon::API::GetSingletonObj", GuidToString(guid) + ", " + GuidToString(iid));
  if (!out) return FALSE;
  *out = nullptr;
  auto it = S().singletons.find(guid);
  if (it == S().singletons.end()) {
    // Made on first request by its maker, then kept.
    auto maker = S().singletonMakers.find(guid);
    if (maker == S().singletonMakers.end()) return FALSE;
    std::function<ComPtr<IUnknown>()> make = maker->second;  // a copy: making may call back
    ComPtr<IUnknown> made = make();
    // A maker that yields nothing is not remembered as failed, so the next request calls it again.
    if (!made) return FALSE;
    // emplace does not overwrite: if the maker itself caused an object to be stored under this
    // guid, that earlier one stays and is the one used.
    it = S().singletons.emplace(guid, made).first;
  }
  if (!it->second) return FALSE;
  // A reference of our own keeps the object alive through QueryInterface, even if that call leads
  // to the table entry being removed.
  ComPtr<IUnknown> object = it->second;
  return SUCCEEDED(object->QueryInterface(iid, out)) && *out ? TRUE : FALSE;
}

}  // namespace ZVCommon::API

namespace Zelvo::ZVChatExport {
BOOL QueryCustomHead(DWORD uin, DWORD sizeCode, CRZStringW* path) {
  return CustomHead("Zelvo::ZVChatExport::QueryCustomHead", uin, sizeCode, path);
}
}  // namespace Zelvo::ZVChatExport

namespace ZVUser::API {

BOOL QueryAccountInfo(DWORD uin, IRZData** out) {
  Record("ZVUser::API::QueryAccountInfo", "uin=" + std::to_string(uin));
  if (!out) return FALSE;
  *out = nullptr;
  auto it = S().accounts.find(uin);
  if (it == S().accounts.end()) return FALSE;
  // The caller gets a copy, so writing to the returned bag does not change the stored account.
  ComPtr<IRZData> copy = CopyBag(it->second.Get());
  if (!copy) return FALSE;
  *out = copy.Detach();
  return TRUE;
}

BOOL GetAspectBool(DWORD uin, LPCWSTR key, BOOL def) {
  Record("ZVUser::API::GetAspectBool", UinKey(uin, key) + ", def=" + std::to_string(def));
  auto it = S().aspects.find({uin, Key(key)});
  // Aspects are keyed by user and name together, and the Bool and DWord calls share the same
  // 32-bit values, so any non-zero number reads as TRUE here.
  return it == S().aspects.end() ? def : (it->second ? TRUE : FALSE);
}
void SetAspectBool(DWORD uin, LPCWSTR key, BOOL value) {
  Record("ZVUser::API::SetAspectBool", UinKey(uin, key) + ", value=" + std::to_string(value));
  if (key) S().aspects[{uin, key}] = value ? 1u : 0u;
}
DWORD GetAspectDWord(DWORD uin, LPCWSTR key, DWORD def) {
  Record("ZVUser::API::GetAspectDWord", UinKey(uin, key) + ", def=" + std::to_string(def));
  auto it = S().aspects.find({uin, Key(key)});
  return it == S().aspects.end() ? def : it->second;
}
void SetAspectDWord(DWORD uin, LPCWSTR key, DWORD value) {
  Record("ZVUser::API::SetAspectDWord", UinKey(uin, key) + ", value=" + std::to_string(value));
  if (key) S().aspects[{uin, key}] = value;
}

BOOL IsRegZelvo(DWORD uin) {
  Record("ZVUser::API::IsRegZelvo", "uin=" + std::to_string(uin));
  // One answer serves all users; uin only goes to the journal.
  return S().regZelvo;
}

namespace {
// A count of 0 in the table is a known count and returns TRUE. For an unknown user the result is
// FALSE and *count is left untouched, so the caller has to check the result before reading it.
BOOL QueryCount(const char* name, const std::map<DWORD, DWORD>& counts, DWORD uin, DWORD* count) {
  Record(name, "uin=" + std::to_string(uin));
  auto it = counts.find(uin);
  if (it == counts.end() || !count) return FALSE;
  *count = it->second;
  return TRUE;
}
}  // namespace
BOOL QueryFansCount(DWORD uin, DWORD* fans) { return QueryCount("ZVUser::API::QueryFansCount", S().fans, uin, fans); }
BOOL QueryIdolCount(DWORD uin, DWORD* idols) {
  return QueryCount("ZVUser::API::QueryIdolCount", S().idols, uin, idols);
}

}  // namespace ZVUser::API

CRZStringW CZVAccountInfoRead::GetNick() const {
  Record("CZVAccountInfoRead::GetNick");
  return Util::Data::GetRZDataStr(m_info.Get(), u"strNick");
}
CRZStringW CZVAccountInfoRead::GetCombineName() const {
  Record("CZVAccountInfoRead::GetCombineName");
  return Util::Data::GetRZDataStr(m_info.Get(), u"strCombineName");
}
CRZStringW CZVAccountInfoRead::GetAccount() const {
  Record("CZVAccountInfoRead::GetAccount");
  return Util::Data::GetRZDataStr(m_info.Get(), u"strAccount");
}
BOOL CZVAccountInfoRead::IsFamous() const {
  Record("CZVAccountInfoRead::IsFamous");
  // Without a bag the account counts as not famous.
  BOOL famous = FALSE;
  if (m_info) m_info->GetBool(u"bIsFamous", &famous);
  return famous;
}

namespace ZVPermission::API {
BOOL IsAllowSendPic() {
  Record("ZVPermission::API::IsAllowSendPic");
  return S().allowSendPic;
}
BOOL IsZelvoEnable() {
  Record("ZVPermission::API::IsZelvoEnable");
  return S().zelvoEnable;
}
// The configured code goes out twice, as the result and through reason when that is given. detail
// and flags are only journalled; the bag is not filled.
DWORD IsLimitUserRight(DWORD* reason, IRZData* detail, DWORD flags) {
  Record("ZVPermission::API::IsLimitUserRight", std::string("reason=") + (reason ? "out" : "null") + ", detail=" +
                                                    (detail ? "bag" : "null") + ", flags=" + std::to_string(flags));
  if (reason) *reason = S().limitUserRight;
  return S().limitUserRight;
}
BOOL IsADFlagOpen() {
  Record("ZVPermission::API::IsADFlagOpen");
  return S().adFlagOpen;
}
BOOL QueryPrivatePermissionInfo(IRZData** out) {
  Record("ZVPermission::API::QueryPrivatePermissionInfo", out ? "out" : "null");
  if (!out) return FALSE;
  *out = nullptr;
  // No stored information and a failed copy end the same way: copy is null, so *out is null and
  // the result is FALSE.
  ComPtr<IRZData> copy = S().privacyInfo ? CopyBag(S().privacyInfo.Get()) : nullptr;
  *out = copy.Detach();
  return *out ? TRUE : FALSE;
}
}  // namespace ZVPermission::API

namespace ZelvoImageHelper {
// The picture file is not opened. The state comes from the table by exact path, and a path without
// an entry gets the default state.
int JudgeImage(LPCWSTR path) {
  Record("ZelvoImageHelper::JudgeImage", "path=" + Utf8(path));
  auto it = S().imageStates.find(Key(path));
  return it == S().imageStates.end() ? S().defaultImageState : it->second;
}
}  // namespace ZelvoImageHelper

namespace Util::Zelvo {

// Appends to elements without clearing it, so a caller that wants only this text's pieces passes
// an empty vector. An empty text succeeds and adds nothing; a null one fails.
BOOL ParseZelvoText(LPCWSTR text, std::vector<tagTextElement>& elements, DWORD mode, DWORD flags) {
  Record("Util::Zelvo::ParseZelvoText",
         "text=" + Utf8(text) + ", mode=" + std::to_string(mode) + ", flags=" + std::to_string(flags));
  if (!text) return FALSE;
  // The stand-in's rules (ZelvoStandin.h): "#name#" is a topic (kind 3), the rest plain
  // text (kind 1).
  const std::u16string_view all(text);
  // plainStart is the first character not yet put into an element, pos the place where the search
  // goes on. For "a#b#c" the marks are at 1 and 3: "a" and "#b#" are added, both indexes move to
  // 4, and the final call adds "c".
  std::size_t plainStart = 0, pos = 0;
  auto plainUpTo = [&](std::size_t end) {
    // The test keeps empty plain elements out, so "#a##b#" gives exactly two topics with nothing
    // between them.
    if (end > plainStart) elements.push_back({ZelvoStandin::kTextKindPlain, CRZStringW(all.substr(plainStart, end - plainStart))});
  };
  while (pos < all.size()) {
    const std::size_t open = all.find(u'#', pos);
    if (open == std::u16string_view::npos) break;
    const std::size_t close = all.find(u'#', open + 1);
    // A mark without a partner ends the search and stays in the plain tail: "a#b" is one plain
    // element.
    if (close == std::u16string_view::npos) break;
    if (close == open + 1) {  // "##" is plain text
      // Goes on from the second mark, which may still open a topic, and leaves plainStart alone:
      // "##a#" gives the plain text "#" and then the topic "#a#".
      pos = close;
      continue;
    }
    plainUpTo(open);
    // The length counts both marks, so the topic's text keeps its "#" on either side.
    elements.push_back({ZelvoStandin::kTextKindTopic, CRZStringW(all.substr(open, close + 1 - open))});
    plainStart = pos = close + 1;
  }
  plainUpTo(all.size());
  return TRUE;
}

namespace {
// Behind both message boxes: no window is shown, and the button comes from the front of the queue
// filled by QueueMessageBoxAnswer. With an empty queue the answer is cancel, and *result is null
// unless the queued answer brought a bag.
int Answer(LPCWSTR text, LPCWSTR caption, UINT flags, bool extended, IRZData* config, IRZData** result) {
  if (result) *result = nullptr;
  ZelvoStandin::MessageBoxCall call;
  call.text = Key(text);
  call.caption = Key(caption);
  call.flags = flags;
  call.extended = extended;
  call.hadConfig = config != nullptr;
  call.answer = ZelvoStandin::kIdCancel;
  ComPtr<IRZData> resultBag;
  if (!S().boxAnswers.empty()) {
    call.answer = S().boxAnswers.front().button;
    // Taken out before pop_front, which destroys the entry. A bag queued for an answer that the
    // plain box uses up is dropped, as that box has no result to return.
    resultBag = std::move(S().boxAnswers.front().result);
    S().boxAnswers.pop_front();
  }
  // Room enough for any flags: "0x", up to 8 hexadecimal digits and the terminating zero make 11
  // characters.
  char flagText[16];
  std::snprintf(flagText, sizeof flagText, "0x%X", flags);
  Record(extended ? "Util::Zelvo::MessageBoxExW" : "Util::Zelvo::MessageBoxW",
         "text=" + Utf8(call.text) + ", caption=" + Utf8(call.caption) + ", flags=" + flagText +
             (extended ? std::string(", config=") + (config ? "bag" : "null") : std::string()) +
             ", answer=" + std::to_string(call.answer));
  if (result && resultBag) *result = CopyBag(resultBag.Get()).Detach();
  S().boxCalls.push_back(std::move(call));
  // call has been moved from by now, so the answer is read from the stored entry.
  return S().boxCalls.back().answer;
}
}  // namespace

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT flags) {
  return Answer(text, caption, flags, false, nullptr, nullptr);
}
int MessageBoxExW(HWND, LPCWSTR text, LPCWSTR caption, UINT flags, IRZData* config, IRZData** result) {
  return Answer(text, caption, flags, true, config, result);
}

BOOL QueryZelvoAccountByUin(DWORD uin, CRZStringW* account) {
  Record("Util::Zelvo::QueryZelvoAccountByUin", "uin=" + std::to_string(uin));
  if (!account) return FALSE;
  account->Empty();
  auto it = S().accounts.find(uin);
  if (it == S().accounts.end()) return FALSE;
  *account = Util::Data::GetRZDataStr(it->second.Get(), u"strAccount");
  // A user whose account name is empty gives the same FALSE as an unknown user.
  return account->IsEmpty() ? FALSE : TRUE;
}

BOOL CreateSceneData(IRZData** out, DWORD sceneType, DWORD sceneId) {
  Record("Util::Zelvo::CreateSceneData", "type=" + std::to_string(sceneType) + ", id=" + std::to_string(sceneId));
  if (!out) return FALSE;
  *out = nullptr;
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return FALSE;
  bag->SetDWord(u"dwSceneType", sceneType);
  bag->SetDWord(u"dwSceneId", sceneId);
  *out = bag.Detach();
  return TRUE;
}

}  // namespace Util::Zelvo

namespace ZVWeb::API {
namespace {
// Every jump goes through here: it is added to the list that WebJumps returns, no browser is
// opened, and the result is always TRUE. The account is kept in that list but not written to the
// journal line.
BOOL Jump(const char* name, LPCWSTR from, LPCWSTR mode = nullptr, LPCWSTR account = nullptr,
          IRZData* jumpData = nullptr) {
  ZelvoStandin::WebJump jump;
  jump.page = name;
  jump.from = Key(from);
  jump.mode = Key(mode);
  jump.account = Key(account);
  // Copied so that the record keeps the bag as it was at the time of the call, whatever the caller
  // does with it later.
  jump.jumpData = CopyBag(jumpData);
  Record(("ZVWeb::API::" + jump.page).c_str(), "from=" + Utf8(from) + (mode ? ", mode=" + Utf8(mode) : std::string()) +
                                                   (jumpData ? ", data=bag" : std::string()));
  S().jumps.push_back(std::move(jump));
  return TRUE;
}
}  // namespace
BOOL JumpRegUrl(LPCWSTR from) { return Jump("JumpRegUrl", from); }
BOOL JumpMyHomeUrl(LPCWSTR from) { return Jump("JumpMyHomeUrl", from); }
BOOL JumpAtMeMsgUrl(LPCWSTR from) { return Jump("JumpAtMeMsgUrl", from); }
BOOL JumpCGIUrl(LPCWSTR from, LPCWSTR mode, LPCWSTR account, IRZData* jumpData) {
  return Jump("JumpCGIUrl", from, mode, account, jumpData);
}
// There is no origin to pass, so the journal shows "from=(null)" and the record holds an empty
// text.
BOOL JumpFamousUrl() { return Jump("JumpFamousUrl", nullptr); }
// Here account comes first, while Jump takes from first and account last. All are LPCWSTR, so the
// compiler would not notice a swap.
BOOL JumpUserMsgUrl(LPCWSTR account, LPCWSTR from) { return Jump("JumpUserMsgUrl", from, nullptr, account); }
}  // namespace ZVWeb::API

namespace ZelvoStandin {

void SetPluginCore(IRZCore* core) { S().core = core; }
// A borrowed pointer: no reference is added for the caller.
IRZCore* PluginCore() { return S().core.Get(); }

void SetTransport(Transport transport) { S().transport = std::move(transport); }
std::size_t RequestsInFlight() { return S().inFlight.size(); }

void SetSetting(std::u16string key, BOOL value) { S().settings[std::move(key)] = value; }
// An empty optional means that the key was never set, which GetSettingBool hides behind its
// default.
std::optional<BOOL> Setting(const std::u16string& key) {
  auto it = S().settings.find(key);
  return it == S().settings.end() ? std::nullopt : std::optional<BOOL>(it->second);
}
void SetTemp(std::u16string key, DWORD value) { S().temps[std::move(key)] = value; }
std::optional<DWORD> Temp(const std::u16string& key) {
  auto it = S().temps.find(key);
  return it == S().temps.end() ? std::nullopt : std::optional<DWORD>(it->second);
}
void SetAspect(DWORD uin, std::u16string key, DWORD value) { S().aspects[{uin, std::move(key)}] = value; }
std::optional<DWORD> Aspect(DWORD uin, const std::u16string& key) {
  auto it = S().aspects.find({uin, key});
  return it == S().aspects.end() ? std::nullopt : std::optional<DWORD>(it->second);
}

// Null forgets the user. If the copy cannot be made, the earlier entry stays.
void SetAccountInfo(DWORD uin, IRZData* info) {
  if (!info) {
    S().accounts.erase(uin);
    return;
  }
  if (ComPtr<IRZData> copy = CopyBag(info)) S().accounts[uin] = copy;
}
// Builds a bag with the field names the CZVAccountInfoRead getters use. It replaces the user's
// whole bag, so other fields set earlier, such as "bIsFamous", are gone.
void SetAccountInfo(DWORD uin, std::u16string nick, std::u16string combineName, std::u16string account) {
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return;
  bag->SetStr(u"strNick", nick.c_str());
  bag->SetStr(u"strCombineName", combineName.c_str());
  bag->SetStr(u"strAccount", account.c_str());
  S().accounts[uin] = bag;
}

void SetChatSessionExists(DWORD uin, bool exists) {
  if (exists)
    S().sessions.insert(uin);
  else
    S().sessions.erase(uin);
}
void SetChatFrameOpen(DWORD uin, bool open) {
  if (open)
    S().openFrames.insert(uin);
  else
    S().openFrames.erase(uin);
}
void SetOpenChatFrameAnswer(BOOL answer) { S().openFrameAnswer = answer; }
void SetCustomHead(DWORD uin, DWORD sizeCode, std::u16string path) { S().customHeads[{uin, sizeCode}] = std::move(path); }

void SetAllowSendPic(BOOL allow) { S().allowSendPic = allow; }
void SetRegZelvo(BOOL registered) { S().regZelvo = registered; }
void SetLimitUserRight(DWORD code) { S().limitUserRight = code; }
void SetZelvoEnable(BOOL enabled) { S().zelvoEnable = enabled; }
void SetADFlagOpen(BOOL open) { S().adFlagOpen = open; }
// Null clears the information, and so does a copy that fails.
void SetPrivatePermissionInfo(IRZData* info) { S().privacyInfo = info ? CopyBag(info) : nullptr; }
void SetAutoFetch(BOOL autoFetch) { S().autoFetch = autoFetch; }
namespace {
// An empty optional removes the entry, which makes the query fail; a 0 is stored and reported as a
// real count.
void SetCount(std::map<DWORD, DWORD>& counts, DWORD uin, std::optional<DWORD> count) {
  if (count)
    counts[uin] = *count;
  else
    counts.erase(uin);
}
}  // namespace
void SetFansCount(DWORD uin, std::optional<DWORD> fans) { SetCount(S().fans, uin, fans); }
void SetIdolCount(DWORD uin, std::optional<DWORD> idols) { SetCount(S().idols, uin, idols); }
// A reference to the live list: it grows with later jumps, and a reference to one of its elements
// may dangle after the next one.
const std::vector<WebJump>& WebJumps() { return S().jumps; }
void SetImageState(std::u16string path, int state) { S().imageStates[std::move(path)] = state; }
void SetDefaultImageState(int state) { S().defaultImageState = state; }

// Answers are used in the order they were queued, one for each box. The bag is copied now, so the
// caller may change or release its own afterwards.
void QueueMessageBoxAnswer(int button, IRZData* result) {
  S().boxAnswers.push_back({button, result ? CopyBag(result) : ComPtr<IRZData>()});
}
const std::vector<MessageBoxCall>& MessageBoxCalls() { return S().boxCalls; }

// A null object only removes the entry; if a maker is registered for the guid, the next
// GetSingletonObj makes a new object.
void SetSingleton(REFGUID guid, IUnknown* object) {
  if (object)
    S().singletons[guid] = object;
  else
    S().singletons.erase(guid);
}

// Applies to objects not made yet: an object already kept under guid goes on being handed out,
// whether the maker is replaced or removed.
void SetSingletonMaker(REFGUID guid, std::function<ComPtr<IUnknown>()> make) {
  if (make)
    S().singletonMakers[guid] = std::move(make);
  else
    S().singletonMakers.erase(guid);
}

// The makers stay registered, so a singleton can be made anew after this.
void ReleaseSingletons() {
  // Released outside the table: a released object may call back into the core.
  std::map<GUID, ComPtr<IUnknown>> old = std::move(S().singletons);
  // A moved-from map has no guaranteed content, hence the explicit clear. The old objects are
  // released after it, when old goes out of scope.
  S().singletons.clear();
}

void Reset() {
  // Released outside the table: a released object may call back into the core.
  zelvo_standin::State old = std::move(S());
  // The fresh state is in place before old is destroyed at the end of the function, so a callback
  // during the releases finds the defaults, and what it stores is kept.
  S() = zelvo_standin::State{};
}

}  // namespace ZelvoStandin
