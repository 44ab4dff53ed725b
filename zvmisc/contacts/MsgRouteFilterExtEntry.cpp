#include "contacts/MsgRouteFilterExtEntry.h"

#include "coreaid/CoreAid.h"
#include "ejbase/ChatFrameLogic.h"
#include "ejbase/ChatSessionLookup.h"
#include "foundation/ChatPeer.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "foundation/RegisteredObjects.h"
#include "zelvo/ZVChatExtras.h"
#include "zelvo/Zelvo.h"

namespace {

constexpr LPCWSTR kRouteNames[] = {MsgRoute::kMsgInfoRoute, MsgRoute::kTrayMsgBoxRoute, MsgRoute::kTrayIconRoute};
constexpr LPCWSTR kDispose = u"bMsgBehavior_Dispose";
constexpr WORD kDefaultSessionWord = 10;
constexpr DWORD kHeadSizeCode = 2;

bool Is(LPCWSTR text, LPCWSTR literal) { return text && std::u16string_view(text) == literal; }
bool Is(const CRZStringW& text, LPCWSTR literal) { return text.view() == literal; }

bool IsMediaSubtype(const CRZStringW& subtype) {
  return Is(subtype, u"AudioMsg") || Is(subtype, u"VideoMsg") || Is(subtype, u"fileTransfer");
}

}  // namespace

namespace {

using ZVContacts::ContinueRoute;
using ZVContacts::PassOnRoute;

CRZStringW PeerHead(DWORD uin) {
  CRZStringW path;
  Zelvo::ZVChatExport::QueryCustomHead(uin, kHeadSizeCode, &path);
  return path;
}


CRZStringW TrayName(DWORD uin) {
  CRZStringW ellipsis = LoadBundleString(u"ZVChat_MsgBoxTipEllipsis");
  return MsgRoute::ShortenName(ZVContacts::PeerListName(uin), ellipsis.c_str()) + LoadBundleString(u"ZVChat_MsgBoxTip");
}

}  // namespace

CRZStringW MsgRoute::ShortenName(const CRZStringW& name, LPCWSTR ellipsis) {
  std::u16string_view text = name.view();
  if (text.size() <= kShortNameUnits) return name;
  std::size_t cut = kShortNameUnits;
  const char16_t last = text[cut - 1];
  if (last >= 0xD800 && last <= 0xDBFF) --cut;  // the pair's low half lies past the cut
  return CRZStringW(text.substr(0, cut)) + (ellipsis ? ellipsis : u"");
}

CMsgRouteFilterExtEntry::CMsgRouteFilterExtEntry() : m_keySink(this) {
  RegisterCallback<RouteSink::kSlot_FilterRouteData>(HandlerHolder(), &CMsgRouteFilterExtEntry::FilterMsgBehavior);
  for (std::size_t i = 0; i < std::size(m_routeSinks); ++i) {
    m_routeSinks[i].Create(this);
    if (!RegisterCallback<RouteSink::kSlot_FilterRouteData>(m_routeSinks[i], &CMsgRouteFilterExtEntry::OnRouteData))
      continue;
    ComPtr<IRZData> config;
    if (!Util::Data::CreateRZData(config.ReleaseAndGetAddressOf())) continue;
    config->SetStr(u"route", kRouteNames[i]);
    config->SetStr(u"level", u"10");
    CoreRegisterObject(IID_OF(IDataRouteFilter), GUID_NULL, config.Get(), m_routeSinks[i].Interface());
  }
  RegisterCallback<KeySink::kSlot_OnDataCallback>(m_keySink, &CMsgRouteFilterExtEntry::OnDigitalKeyArrived);
}

CMsgRouteFilterExtEntry::~CMsgRouteFilterExtEntry() {
  for (auto& sink : m_routeSinks)
    if (sink) CoreUnregisterObject(IID_OF(IDataRouteFilter), sink.Interface());
  m_peerMsgKinds.clear();
  m_bufDigitalKey.Release();
  for (auto& sink : m_routeSinks) {
    if (sink) sink->ClearHandlers();
    sink.ReleaseSink();
  }
  if (m_keySink) m_keySink->ClearHandlers();
  m_keySink.ReleaseSink();
}

HRESULT CMsgRouteFilterExtEntry::FilterMsgBehavior(LPCWSTR maintype, IRZData* message, IRZData* behaviours) {
  if (!message || !behaviours) return E_NOINTERFACE;
  if (Is(maintype, u"buddy") || Is(maintype, u"group") || Is(maintype, u"discuss") || Is(maintype, u"system") ||
      Is(maintype, u"mobile")) {
    CRZStringW subtype = Util::Data::GetRZDataStr(message, u"subtype");
    CRZStringW key = Util::Data::GetRZDataStr(message, u"key");
    AskMsgBehaviors(maintype, subtype.c_str(), key.c_str(), message, behaviours);
  }
  return PassOnRoute(maintype, message, behaviours);
}

void CMsgRouteFilterExtEntry::AskMsgBehaviors(LPCWSTR maintype, LPCWSTR subtype, LPCWSTR key, IRZData* message,
                                              IRZData* behaviours) {
  for (LPCWSTR behaviour : MsgRoute::kBehaviours) {
    BOOL set = FALSE;
    if (SUCCEEDED(behaviours->GetBool(behaviour, &set)) && set) continue;
    BOOL answer = FALSE;
    OnMsgBehaviorQuery(maintype, subtype, key, behaviour, &answer, message);
    if (answer) behaviours->SetBool(behaviour, TRUE);
  }
}

HRESULT CMsgRouteFilterExtEntry::OnMsgBehaviorQuery(LPCWSTR maintype, LPCWSTR subtype, LPCWSTR key,
                                                    LPCWSTR behaviour, BOOL* answer, IRZData* message) {
  if (!answer) return S_OK;
  *answer = FALSE;
  if (!Is(maintype, u"buddy")) return S_OK;
  const DWORD uin = MsgRoute::UinOfKey(key ? key : u"");
  const CRZStringW sub(subtype ? subtype : u"");
  const bool dispose = Is(behaviour, kDispose);
  if (dispose) RememberPeerMsgKind(uin, sub);
  if (IsBlockedZVChatMsg(uin, sub)) {
    *answer = TRUE;
    return S_OK;
  }
  if (Is(sub, u"tempmsg") && dispose && message && ZVCommon::API::IsZVChatSessionExist(uin)) {
    // An incoming automatic reply is never answered.
    BOOL autoReply = FALSE;
    ComPtr<IUnknown> packObject;
    if (SUCCEEDED(message->GetUnknown(u"iMsgPack", packObject.ReleaseAndGetAddressOf())) && packObject) {
      ComPtr<IRZData> custom;
      if (ComPtr<IRZMsgPack> pack = QueryAs<IRZMsgPack>(packObject.Get());
          pack && SUCCEEDED(pack->GetCustomData(custom.ReleaseAndGetAddressOf())) && custom)
        custom->GetBool(u"bAutoReply", &autoReply);
    }
    if (!autoReply) TryAutoReply(uin);
  }
  return S_OK;
}

bool CMsgRouteFilterExtEntry::IsBlockedZVChatMsg(DWORD uin, const CRZStringW& subtype) {
  if (!IsPreventedChatPeer(uin)) return false;
  if (Is(subtype, u"tempmsg")) return ZVCommon::API::IsZVChatSessionExist(uin) != FALSE;
  if (!IsMediaSubtype(subtype)) return false;
  return Util::Contact::GetRTypeByUin(uin) == 0 && ZVUser::API::IsMyIdol(uin) && ZVUser::API::IsMyFans(uin, nullptr) &&
         !ZVUser::API::IsMyBlock(uin) && ZVCommon::API::IsZVChatSessionExist(uin);
}

void CMsgRouteFilterExtEntry::RememberPeerMsgKind(DWORD uin, const CRZStringW& subtype) {
  DWORD flag = 0;
  if (Is(subtype, u"tempmsg"))
    flag = 1;
  else if (IsMediaSubtype(subtype) && Util::Contact::GetRTypeByUin(uin) == 0)
    flag = 1;
  m_peerMsgKinds[uin] = flag;
}

DWORD CMsgRouteFilterExtEntry::IsRememberedZVChatPeer(DWORD uin) const {
  auto it = m_peerMsgKinds.find(uin);
  return it == m_peerMsgKinds.end() ? 0 : it->second;
}

HRESULT CMsgRouteFilterExtEntry::OnRouteData(LPCWSTR route, IRZData* data, IRZData* context) {
  if (!data) return PassOnRoute(route, nullptr, context);
  const CRZStringW maintype = Util::Data::GetRZDataStr(data, u"maintype");
  const CRZStringW subtype = Util::Data::GetRZDataStr(data, u"subtype");
  const DWORD uin = MsgRoute::UinOfKey(Util::Data::GetRZDataStr(data, u"key").view());
  if (Is(maintype, u"system") || !ZVCommon::API::IsZVChatSessionExist(uin)) return PassOnRoute(route, data, context);
  const bool microblog = Is(maintype, u"buddy") && Is(subtype, u"tempmsg");

  if (Is(route, MsgRoute::kMsgInfoRoute)) {
    const CRZStringW from = Util::Data::GetRZDataStr(data, u"strMsgInfo_From");
    const bool tip = Is(from, u"strFromMsgTip");
    if (!tip && !Is(from, u"strFromMsgBox")) return PassOnRoute(route, data, context);
    if (!microblog && IsRememberedZVChatPeer(uin) == 0 &&
        (Util::Contact::IsBuddy(uin) || Util::Contact::IsStranger(uin)))
      return PassOnRoute(route, data, context);
    const CRZStringW head = PeerHead(uin);
    const CRZStringW name = tip ? TrayName(uin) : ZVContacts::PeerListName(uin);
    data->SetStr(u"strMsgInfo_CombineName", name.c_str());
    data->SetStr(u"strMsgInfo_HeadImageFile", head.c_str());
    ZV_BROADCAST(IRecentContactNodeExt, ReAddNode(uin));
    return ContinueRoute(route, data, context);
  }
  if (Is(route, MsgRoute::kTrayMsgBoxRoute)) {
    if (!microblog && IsRememberedZVChatPeer(uin) == 0) return PassOnRoute(route, data, context);
    const CRZStringW head = PeerHead(uin);
    data->SetStr(u"strShowName", TrayName(uin).c_str());
    data->SetStr(u"strHeadFile", head.c_str());
    data->SetBool(u"bNotInMsgBox", FALSE);
    return ContinueRoute(route, data, context);
  }
  if (Is(route, MsgRoute::kTrayIconRoute)) {
    if (!microblog && IsRememberedZVChatPeer(uin) == 0) return PassOnRoute(route, data, context);
    data->SetStr(u"strPicFile", PeerHead(uin).c_str());
    return ContinueRoute(route, data, context);
  }
  return PassOnRoute(route, data, context);
}

bool CMsgRouteFilterExtEntry::HoldsKeyFor(DWORD uin) const {
  if (m_bufDigitalKey.IsEmpty() || m_dwDigitalKeyUin != uin) return false;
  DWORD size = 0;
  return SUCCEEDED(m_bufDigitalKey.Get()->GetSize(&size)) && size > 0;
}

WORD CMsgRouteFilterExtEntry::QuerySessionWord(DWORD uin) {
  WORD word = kDefaultSessionWord;
  if (ComPtr<IChatSessionObject> session = GetPeerChatSession(uin)) {
    WORD value = 0;
    if (SUCCEEDED(session->GetSessionWord(&value))) word = value;
  }
  return word;
}

HRESULT CMsgRouteFilterExtEntry::TryAutoReply(DWORD uin) {
  m_dwAutoReplyUin = uin;
  ComPtr<IChatKeyService> keys = HostService<IChatKeyService>();
  if (keys && m_keySink) keys->RequestDigitalKey(uin, QuerySessionWord(uin), m_keySink.Interface());
  if (!HoldsKeyFor(uin)) {
    m_pendingAutoReply.insert(uin);
    return 1;
  }
  m_pendingAutoReply.erase(uin);
  return SendAutoReply(uin);
}

HRESULT CMsgRouteFilterExtEntry::OnDigitalKeyArrived(LONG code, IRZData* reply) {
  if (code != -2) {
    m_bufDigitalKey.Release();
    m_dwDigitalKeyUin = 0;
    return code == -6 || code == -5 || code == -3 ? S_OK : E_FAIL;
  }
  // A key whose uin is not named is not used for anyone.
  DWORD uin = 0;
  if (!reply || FAILED(reply->GetDWord(u"dwUin", &uin)) || uin == 0) return S_OK;
  ComPtr<IRZBuffer> key;
  reply->GetBuffer(u"bufDigitalKey", key.ReleaseAndGetAddressOf());
  m_bufDigitalKey = key.Get();
  m_dwDigitalKeyUin = m_bufDigitalKey.IsEmpty() ? 0 : uin;
  if (m_pendingAutoReply.erase(uin) == 0) return S_OK;
  return TryAutoReply(uin);
}

HRESULT CMsgRouteFilterExtEntry::SendAutoReply(DWORD uin) {
  CRZStringW text;
  if (!Util::Contact::Self::GetAutoRelyContent(&text) || text.IsEmpty()) return E_FAIL;
  ComPtr<IChatSessionObject> session = GetPeerChatSession(uin);
  ComPtr<IRZMsgPack> pack;
  ComPtr<IRZData> info;
  if (!session || !Util::Msg::CreateMsgPack(pack.ReleaseAndGetAddressOf()) || !pack ||
      !Util::Data::CreateRZData(info.ReleaseAndGetAddressOf()))
    return E_FAIL;
  ComPtr<IChatMsgItem> item;
  if (FAILED(pack->AddElement(1, IID_OF(IChatMsgItem), item.ReleaseAndGetVoidAddressOf())) || !item ||
      FAILED(item->SetItemText(text.c_str())))
    return E_FAIL;
  if (FAILED(pack->AttachInfo(info.Get()))) return E_FAIL;
  ZVCharFormat font;
  if (Util::ChatSession::LoadCharFormatConfig(&font)) {
    info->SetDWord(u"dwColor", font.crTextColor);
    info->SetByte(u"cSize", static_cast<BYTE>(font.yHeight / 20));
    info->SetByte(u"cEffect", static_cast<BYTE>(font.dwEffects & 0xFF));
    info->SetByte(u"cCharSet", font.bCharSet);
    info->SetByte(u"cPitchAndFamily", font.bPitchAndFamily);
    const std::size_t length = std::u16string_view(font.szFaceName, std::size(font.szFaceName)).find(u'\0');
    info->SetStrLen(u"strFontName", font.szFaceName,
                    static_cast<DWORD>(length == std::u16string_view::npos ? std::size(font.szFaceName) : length));
  }
  ComPtr<IRZData> custom;
  if (!Util::Data::CreateRZData(custom.ReleaseAndGetAddressOf()) || FAILED(custom->SetBool(u"bAutoReply", TRUE)) ||
      FAILED(info->SetData(u"pCustomData", custom.Get())) || FAILED(pack->SetMsgInfo(info.Get())))
    return E_FAIL;
  IRZBuffer* key = m_bufDigitalKey.EnsureBuffer();
  if (!key) return E_FAIL;
  return session->SendMsgPack(pack.Get(), key, 0, 0);
}
