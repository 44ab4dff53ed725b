/*
 * Serves the recent-contacts list for microblog peers, mostly by turning an entry's key into a uin
 * and passing it to the chat, tip, menu and contact helpers. One sink listens for block-flag
 * changes for the object's lifetime; the other is handed out by QueryHandler and has its callback
 * set between Init and Uninit. The remaining shared state is the list of uins whose information
 * was requested: text, tip, menu and chat calls all go through it, and OpenContactChat opens
 * nothing until the uin is on it.
 */
#include "contacts/Logic4Zelvo.h"

#include <algorithm>

#include "contacts/ContactMenu.h"
#include "contacts/ContactPeer.h"
#include "ejbase/ContactHeadFiles.h"
#include "foundation/LogRecord.h"
#include "foundation/PluginCore.h"
#include "zelvo/ZVPanelInterfaces.h"
#include "zelvo/Zelvo.h"

namespace {

constexpr DWORD kCustomHeadSize = 8;
constexpr DWORD kMicroblogServiceType = 119;

DWORD UinOf(LPCWSTR key) { return ZVContacts::UinOfKey(key ? key : u""); }

HRESULT HandText(const CRZStringW& text, BSTR* out) {
  *out = text.AllocSysString();
  // A null BSTR is a valid empty string, so null means out of memory only when there was text to
  // copy.
  return *out || text.IsEmpty() ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

CLogic4Zelvo::CLogic4Zelvo() : m_preventSink(this), m_handlerSink(this) {
  if (RegisterCallback<PreventSink::kSlot_UpdateZVChatPreventFlag>(m_preventSink, &CLogic4Zelvo::OnPreventFlagChanged))
    CoreRegisterObject(IID_OF(IZVChatPreventFlagEvt), GUID_NULL, nullptr, m_preventSink.Interface());
}

CLogic4Zelvo::~CLogic4Zelvo() {
  // Unregister before clearing, so that the host stops sending flag events first. The handlers
  // call into this object, and a caller of QueryHandler may still hold the handler sink, so both
  // sinks are cleared before they are released.
  if (m_preventSink) {
    CoreUnregisterObject(IID_OF(IZVChatPreventFlagEvt), m_preventSink.Interface());
    m_preventSink->ClearHandlers();
  }
  if (m_handlerSink) m_handlerSink->ClearHandlers();
  m_preventSink.ReleaseSink();
  m_handlerSink.ReleaseSink();
}

BOOL CLogic4Zelvo::NoteKnownUin(DWORD uin) {
  if (std::find(m_knownUins.begin(), m_knownUins.end(), uin) != m_knownUins.end()) return TRUE;
  if (ComPtr<IZVUserInfoService> fetch = HostService<IZVUserInfoService>()) {
    fetch->FetchUserInfo(0, uin, 0xC00, nullptr, nullptr, nullptr);
    // Remembered only once a request has gone out. Without the service the uin stays unknown and
    // the next call tries again.
    m_knownUins.push_back(uin);
  }
  return FALSE;
}

HRESULT CLogic4Zelvo::GetLogicName(BSTR* out) {
  if (!out) return E_POINTER;
  return HandText(ZVContacts::kZelvoType, out);
}

HRESULT CLogic4Zelvo::HasContactType(LPCWSTR type) {
  ZV_LOG(kLogLevelInfo, u"SessionPanel.Msg", u"%s", u"Zelvo Has This Sub Type Test");
  return type && std::u16string_view(type) == ZVContacts::kTempContactType ? S_OK : E_FAIL;
}

HRESULT CLogic4Zelvo::GetNodeText(DWORD_PTR, DWORD_PTR, LPCWSTR key, BSTR* out) {
  if (!out) return E_POINTER;
  const DWORD uin = UinOf(key);
  NoteKnownUin(uin);
  return HandText(ZVContacts::PeerListName(uin), out);
}

HRESULT CLogic4Zelvo::GetHeadFile(DWORD_PTR, DWORD_PTR, LPCWSTR key, BSTR* out) {
  if (!out) return E_POINTER;
  CRZStringW path;
  // A failed lookup is not an error for the caller: it gets empty text and S_OK.
  if (!ZVCommon::API::GetCustomHead(UinOf(key), kCustomHeadSize, &path)) path.Empty();
  return HandText(path, out);
}

HRESULT CLogic4Zelvo::GetTagHeadFile(DWORD_PTR, DWORD_PTR, LPCWSTR key, BSTR* first, BSTR* second) {
  if (!first || !second) return E_POINTER;
  if (!GetZVChatPreventFlag(UinOf(key))) return S_OK;
  const CRZStringW tag = Util::Contact::Head::GetPreventTagFile();
  *first = tag.AllocSysString();
  *second = tag.AllocSysString();
  return S_OK;
}

HRESULT CLogic4Zelvo::HideContactTip(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  ZVContacts::HideContactTipCard();
  return S_OK;
}

HRESULT CLogic4Zelvo::OpenContactChat(DWORD_PTR, DWORD_PTR, LPCWSTR key, DWORD_PTR, DWORD_PTR) {
  const DWORD uin = UinOf(key);
  // Known means that the information was requested, not that it has arrived. Showing the entry's
  // text, tip or menu also makes the peer known, so the first click may already open the chat.
  if (!NoteKnownUin(uin)) return S_FALSE;
  return ZVCommon::API::OpenZVChatFrameForRencentContanct(uin) ? S_OK : E_FAIL;
}

HRESULT CLogic4Zelvo::BuildContactMenu(DWORD_PTR, DWORD_PTR, LPCWSTR key, IRZData* out, DWORD_PTR) {
  if (!out) return E_INVALIDARG;
  const DWORD uin = UinOf(key);
  NoteKnownUin(uin);
  ComPtr<ILWPopupMenu> menu;
  if (FAILED(ZVContactMenu::BuildMenu(ZVContactMenu::Owner::RecentLogic, uin, {}, {}, &menu))) return E_FAIL;
  out->SetUnknown(u"infMenu", menu.Get());
  ComPtr<IRZData> data;
  if (!Util::Data::CreateRZData(data.ReleaseAndGetAddressOf())) return E_FAIL;
  data->SetDWord(u"dwUin", uin);
  return SUCCEEDED(ZVContactMenu::AttachExtensionRoute(menu.Get(), ZVContactMenu::kRecentLogicRouteKey, data.Get(), {}, {}))
             ? S_OK
             : E_FAIL;
}

HRESULT CLogic4Zelvo::ShowContactTip(DWORD_PTR, DWORD_PTR, LPCWSTR key, IRZData* metadata, DWORD_PTR) {
  const DWORD uin = UinOf(key);
  NoteKnownUin(uin);
  // The order must match the field names passed below, because v is indexed by these constants.
  enum { kNodeLeft, kNodeRight, kNodeTop, kNodeBottom, kLeft, kRight, kTop, kBottom };
  LONG v[8];
  ZVContacts::ReadChainedFields(
      metadata, {u"node_left", u"node_right", u"node_top", u"node_bottom", u"left", u"right", u"top", u"bottom"}, v);
  // The node rectangle takes its top and bottom from the entry's own fields, 5 higher and 14 wider
  // on the right. With node_left 3, node_right 100, top 40 and bottom 40 it becomes {3, 35, 114,
  // 40}.
  ZVContacts::ShowContactTipCard(uin, RECT{v[kNodeLeft], v[kTop] - 5, v[kNodeRight] + 14, v[kBottom]},
                                 RECT{v[kLeft], v[kTop], v[kRight], v[kBottom]});
  return S_OK;
}

HRESULT CLogic4Zelvo::SetContactTipRect(DWORD_PTR, DWORD_PTR, DWORD_PTR, IRZData* metadata, DWORD_PTR) {
  return ZVContacts::SetContactTipRect(metadata);
}

HRESULT CLogic4Zelvo::DoContactMenuCommand(DWORD_PTR, DWORD_PTR, LPCWSTR key, IRZData* command, DWORD_PTR) {
  if (!command) return E_FAIL;
  const DWORD uin = UinOf(key);
  const CRZStringW name = Util::Data::GetRZDataStr(command, u"name");
  ZVContactMenu::CommandHooks hooks;
  hooks.sendMessage = [uin] { ZVContactMenu::SendMessageCommand(uin); };
  hooks.togglePrevent = [uin] { ZVContactMenu::TogglePreventCommand(uin); };
  // The record command gets the key text as it came: "0090009" keeps its zeros, while the other
  // commands use uin 90009.
  hooks.recordKey = key ? key : u"";
  ZVContactMenu::RunCommand(name, uin, hooks);
  ZVContactMenu::ReportMenuCommand(name);
  return S_OK;
}

HRESULT CLogic4Zelvo::Init() {
  // Bound here and not in the constructor, so a handler fetched earlier starts to answer only now.
  RegisterCallback<HandlerSink::kSlot_IsTempPeerAllowed>(m_handlerSink, &CLogic4Zelvo::IsTempPeerAllowed);
  return LogicInit();
}

HRESULT CLogic4Zelvo::Uninit() {
  // Clears this one slot and keeps the sink, so handler pointers already given out stay valid and
  // a later Init can bind the slot again.
  if (m_handlerSink) m_handlerSink->ClearHandlers(HandlerSink::kSlot_IsTempPeerAllowed);
  return LogicUninit();
}

HRESULT CLogic4Zelvo::QueryHandler(REFIID iid, DWORD_PTR a, DWORD_PTR b, IUnknown** out) {
  if (!out) return E_POINTER;
  if (iid != IID_OF(IRecentLogicHandler)) return LogicQueryHandler(iid, a, b, out);
  *out = m_handlerSink.Interface();
  // Interface() gives a borrowed pointer; the AddRef below gives the caller a reference of its
  // own, as COM expects.
  if (!*out) return E_OUTOFMEMORY;
  (*out)->AddRef();
  return S_OK;
}

HRESULT CLogic4Zelvo::IsTempPeerAllowed(DWORD uin, DWORD serviceType, BOOL* allowed) {
  if (serviceType != kMicroblogServiceType || !allowed) return S_FALSE;
  *allowed = GetZVChatPreventFlag(uin) ? FALSE : TRUE;
  return S_OK;
}

HRESULT CLogic4Zelvo::OnPreventFlagChanged(DWORD uin) {
  ComPtr<IContactDataService> contacts = HostService<IContactDataService>();
  if (!contacts) return E_FAIL;
  // The event carries only the uin, so the flag is read back here. A cleared flag falls through to
  // S_OK with the contacts unchanged.
  if (GetZVChatPreventFlag(uin))
    contacts->RemoveValue(ZVContacts::kContactSection, ZVContacts::kTempContactType, ZVContacts::UinText(uin).c_str());
  return S_OK;
}
