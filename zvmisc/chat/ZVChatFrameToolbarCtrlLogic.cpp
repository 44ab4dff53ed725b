/*
 * Control enters from three sides: element events bound in CreateToolbar, notifications that
 * arrive at Notify, and sink calls from the plug-in core and the registration service.
 * CreateToolbar and Notify both end in UpdateExtButtons, which derives button state from the
 * session flags each time instead of caching it. The peer is not cached either; handlers ask
 * PeerUin() when they run. Menu commands start in ShowSettingMenu and keep the object alive
 * through a local reference. The field m_hCancelListen passes between the stop-following command,
 * its completion callback and the destructor, hence the atomic operations.
 */
#include "chat/ZVChatFrameToolbarCtrlLogic.h"

#include "chat/ChatFunctions.h"
#include "coreaid/CoreAid.h"
#include "ejbase/ChatSessionLookup.h"
#include "foundation/ChatPeer.h"
#include "foundation/ElementHelpers.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "foundation/RegisteredObjects.h"
#include "zelvo/ZVChatExtras.h"
#include "zelvo/Zelvo.h"

namespace {
constexpr LONG kRefreshExtButtons1 = 187;
constexpr LONG kRefreshExtButtons2 = 194;
}  // namespace

CZVChatFrameToolbarCtrlLogic::CZVChatFrameToolbarCtrlLogic()
    : m_binder(this), m_toolbarEvtHolder(this), m_cancelListenHolder(this) {
  // The sink is offered to the core only once its handler is in place, so the core never gets a
  // sink that cannot answer.
  if (RegisterCallback<ToolbarEvtSink::kSlot_IsOtherPeer>(m_toolbarEvtHolder, &CZVChatFrameToolbarCtrlLogic::IsOtherPeer))
    CoreRegisterSink(m_toolbarEvtHolder);
  // This sink is not registered with the core; CancelListen hands it to the registration service
  // with each request.
  RegisterCallback<DoneSink::kSlot_OnCallback>(m_cancelListenHolder, &CZVChatFrameToolbarCtrlLogic::OnCancelListenDone);
}

CZVChatFrameToolbarCtrlLogic::~CZVChatFrameToolbarCtrlLogic() {
  // Element events are unbound first, so none of them can reach a handler while the members below
  // are taken apart.
  m_binder.UnbindAll();
  CoreUnregisterSink(m_toolbarEvtHolder);
  // The exchange reads and clears the handle in one step. Null means no request is pending, either
  // because none was made or because the last one completed, and nothing is released.
  if (HANDLE pending = m_hCancelListen.exchange(nullptr)) {
    if (ComPtr<IHostRegistrationService> service = HostService<IHostRegistrationService>())
      service->ReleaseHandle(pending);
  }
  // The service may still hold the sink after this object is gone. With its handlers cleared, a
  // late completion no longer reaches the destroyed logic.
  if (m_cancelListenHolder) m_cancelListenHolder->ClearHandlers();
  m_toolbarEvtHolder.ReleaseSink();
  m_cancelListenHolder.ReleaseSink();
}

DWORD CZVChatFrameToolbarCtrlLogic::PeerUin() { return GetLogicPeerUin(static_cast<IChatFrameToolbarCtrlLogic*>(this)); }

ComPtr<IChatToolbarArea> CZVChatFrameToolbarCtrlLogic::Area() {
  ComPtr<IUnknown> area;
  if (FAILED(GetAreaObject(area.ReleaseAndGetAddressOf()))) return {};
  return QueryAs<IChatToolbarArea>(area.Get());
}

// Gives null when there is no area; callers pass that on as the window.
HWND CZVChatFrameToolbarCtrlLogic::FrameWindow() {
  HWND frame = nullptr;
  if (ComPtr<IChatToolbarArea> area = Area()) area->GetFrameWindow(&frame);
  return frame;
}

HRESULT CZVChatFrameToolbarCtrlLogic::CreateToolbar() {
  using namespace ZVToolbar;
  ComPtr<IChatToolbarArea> area = Area();
  ComPtr<IUnknown> container;
  if (!area || FAILED(area->GetTopToolbarContainer(container.ReleaseAndGetAddressOf())) || !container) return E_FAIL;

  const CRZStringW layout = MakeXtmlPath() + u"ZVChatFrame.xml|TopToolBar";
  if (FAILED(CreateElementFromXtml<ILWObject>(layout.c_str(), m_pToolbar.ReleaseAndGetAddressOf(), container.Get(),
                                              nullptr)))
    return E_FAIL;

  if (!FindChildElement<ILWElementOps>(m_pToolbar.Get(), u"cbtnChatSetting", m_pSettingBtn.ReleaseAndGetAddressOf()))
    return E_FAIL;
  SetElementTooltip(m_pSettingBtn.Get(), LoadBundleString(u"ZVChat_SettingMenu_Tooltip").c_str());
  m_binder.BindEventEx(m_pSettingBtn.Get(), kClickEvent, &CZVChatFrameToolbarCtrlLogic::ShowSettingMenu);

  if (!FindChildElement<ILWElementOps>(m_pToolbar.Get(), u"btnAddOstraBuddy", m_pAddBuddyBtn.ReleaseAndGetAddressOf()))
    return E_FAIL;
  m_binder.BindEventEx(m_pAddBuddyBtn.Get(), kClickEvent, &CZVChatFrameToolbarCtrlLogic::OnAddBuddyClick);
  const DWORD peer = PeerUin();
  // The buddy state is sampled while the bar is built; no other method here changes the button
  // afterwards.
  m_pAddBuddyBtn->Show(Util::Contact::IsBuddy(peer) ? TRUE : FALSE);  // TRUE hides

  ComPtr<IChatContentLogic> context;
  ComPtr<IChatExtLayout> extLayout;
  CoreCreateObjectAs(IID_OF(IChatExtBar), &m_pExtBar);
  CoreCreateObjectAs(IID_OF(IChatContentLogic), &context);
  CoreCreateObjectAs(IID_OF(IChatExtLayout), &extLayout);
  ComPtr<IExtensionHost> layoutHost = QueryAs<IExtensionHost>(m_pToolbar.Get());
  // The creations above are checked together, so if one object is missing, none of the others has
  // been configured or attached yet.
  if (!m_pExtBar || !context || !extLayout || !layoutHost) return E_FAIL;

  // The layout object and, further down, the bar receive the same id; changing one call alone
  // would leave them with different ids.
  extLayout->SetLayoutId(kLayoutId);
  layoutHost->AttachLayout(extLayout.Get());
  context->SetContentCtrl(m_pExtBar.Get());
  context->SetPeerUin(peer);
  ComPtr<IRZData> properties;
  // The property bag is optional: without it the frame type is left unset and building goes on.
  if (SUCCEEDED(m_pExtBar->GetPropertyBag(properties.ReleaseAndGetAddressOf())) && properties)
    properties->SetInt(u"nChatFrameType", 2);
  m_pExtBar->SetLayoutId(kLayoutId);
  m_pExtBar->MapKindStyle(u"Button", u"ChatFrame_topbar_button");
  m_pExtBar->MapKindStyle(u"ComboButton", u"ChatFrame_topbar_combobutton");

  // The filter must be bound before AttachToElement, because the bar can ask for extension
  // properties while it is being attached. Bound later, it would miss those questions and unwanted
  // extensions would stay visible.
  m_binder.BindEventEx(m_pExtBar.Get(), kExtFilterEvent, &CZVChatFrameToolbarCtrlLogic::FilterExtension);
  m_pExtBar->AttachToElement(m_pToolbar.Get(), 0);
  layoutHost->RefreshLayout();
  layoutHost->RefreshExtensions();

  // The buttons may exist from here on, and they need their first state without waiting for a
  // notification.
  UpdateExtButtons();

  using Handler = HRESULT (CZVChatFrameToolbarCtrlLogic::*)(IRZData*);
  // Entry i serves kExtensions[i]. The loop below runs over the size of kExtensions, so a fourth
  // extension without a fourth handler would read past this array.
  const Handler handlers[] = {&CZVChatFrameToolbarCtrlLogic::OnExt1Click, &CZVChatFrameToolbarCtrlLogic::OnExt2Click,
                              &CZVChatFrameToolbarCtrlLogic::OnExt3Click};
  for (std::size_t i = 0; i < std::size(kExtensions); ++i) {
    ComPtr<ILWObject> button;
    // An extension whose button is not in the bar is skipped; that does not make the build fail.
    if (FindChildElement<ILWObject>(m_pToolbar.Get(), kExtensions[i].elementId, button.ReleaseAndGetAddressOf()))
      m_binder.BindEventEx(button.Get(), kExtButtonEvent, handlers[i]);
  }
  return S_OK;
}

void CZVChatFrameToolbarCtrlLogic::UpdateExtButtons() {
  using namespace ZVToolbar;
  const DWORD peer = PeerUin();
  // The default 5 is binary 101: it contains bit 0x04 but neither 0x10 nor 0x08, so without a
  // session only the third button is enabled.
  DWORD flags = kDefaultSessionFlags;
  if (ComPtr<IChatSessionObject> session = GetPeerChatSession(peer)) {
    DWORD value = 0;
    // The separate variable keeps the default intact when the call fails.
    if (SUCCEEDED(session->GetSessionFlags(&value))) flags = value;
  }
  // A notification can come before CreateToolbar has loaded the bar; then neither buttons nor
  // extension states are touched.
  if (!m_pToolbar) return;
  for (const Extension& ext : kExtensions) {
    ComPtr<ILWElementOps> button;
    if (FindChildElement<ILWElementOps>(m_pToolbar.Get(), ext.elementId, button.ReleaseAndGetAddressOf()))
      button->Enable((flags & ext.flagBit) ? TRUE : FALSE);
  }
  ComPtr<IRZData> state;
  if (!Util::Data::CreateRZData(state.ReleaseAndGetAddressOf()) || FAILED(state->SetDWord(u"dwUin", peer))) return;
  // The states are set for all three extensions, even those whose button was not found above, and
  // share one bag holding the peer.
  for (const Extension& ext : kExtensions) CoreSetExtensionState(kExtStatePoint, ext.id, u"default", state.Get());
}

HRESULT CZVChatFrameToolbarCtrlLogic::FilterExtension(IRZData* bag) {
  ComPtr<IRZData> properties;
  if (!bag || FAILED(bag->GetData(u"pProperties", properties.ReleaseAndGetAddressOf())) || !properties) return S_OK;
  const CRZStringW idText = Util::Data::GetRZDataStr(bag, u"guidExtId");
  const std::string ascii = Util::Convert::Utf16ToUtf8(idText.view()).str();
  GUID id{};
  const bool parsed = GuidFromString(ascii.c_str(), &id);
  // Ids are compared as GUID values, so letter case in the text does not matter. Text that is
  // missing or does not parse matches nothing and ends up hidden.
  for (const ZVToolbar::Extension& ext : ZVToolbar::kExtensions)
    if (parsed && ext.id == id) return S_OK;
  properties->SetBool(u"hidden", TRUE);
  return S_OK;
}

HRESULT CZVChatFrameToolbarCtrlLogic::Notify(LONG code, IRZData*) {
  if (code == kRefreshExtButtons1 || code == kRefreshExtButtons2) UpdateExtButtons();
  return E_NOTIMPL;
}

HRESULT CZVChatFrameToolbarCtrlLogic::IsOtherPeer(DWORD uin, DWORD_PTR, BOOL* out) {
  if (!out) return E_POINTER;
  *out = uin != PeerUin() ? TRUE : FALSE;
  return S_OK;
}

// Clears the field without releasing: a completed request's handle is not given back, unlike one
// still pending in CancelListen or the destructor.
HRESULT CZVChatFrameToolbarCtrlLogic::OnCancelListenDone(LONG, DWORD, IRZData*) {
  m_hCancelListen.store(nullptr);
  return S_OK;
}

HRESULT CZVChatFrameToolbarCtrlLogic::ShowSettingMenu(IRZData*) {
  using namespace ZVToolbar;
  if (!m_pToolbar || !m_pSettingBtn) return S_OK;
  // The chosen command may close the window and with it release this logic.
  ComPtr<IUnknown> self(this->GetControllingUnknown());
  // Read once, so the greying of the items and the check after the menu agree even if the status
  // changes while the menu is open.
  const BOOL online = Util::Contact::IsOnline(Util::Contact::GetSelfUin());
  ComPtr<ILWPopupMenu> menu;
  if (!CreateHostMenu(menu.ReleaseAndGetVoidAddressOf()) || !menu) return S_OK;
  const DWORD grayed = online ? 0 : LWMF_GRAYED;
  menu->AppendItem(kMenuImpeach, LoadBundleString(u"ZVChat_SettingMenu_Impeach").c_str(), grayed);
  menu->AppendItem(kMenuPrevent, LoadBundleString(u"ZVChat_SettingMenu_Prevent").c_str(),
                   grayed | (IsPreventedChatPeer(PeerUin()) ? LWMF_CHECKED : 0));
  menu->AppendItem(kMenuCancelListen, LoadBundleString(u"ZVChat_SettingMenu_CancelListen").c_str(), grayed);
  const DWORD chosen = Util::LW::PopupMenu(menu.Get(), m_pSettingBtn.Get());
  // The menu is let go before a command runs, since a command may show a box or close the window.
  menu.Reset();
  if (!online) return S_OK;  // the items are disabled
  // An answer that is none of the three ids, such as 0, does nothing.
  switch (chosen) {
    case kMenuImpeach:
      OpenImpeachPage();
      break;
    case kMenuPrevent:
      TogglePreventFlag();
      break;
    case kMenuCancelListen:
      CancelListen();
      break;
    default:
      break;
  }
  return S_OK;
}

void CZVChatFrameToolbarCtrlLogic::OpenImpeachPage() {
  CRZStringW address;
  // When no address can be made, for example because the peer's account is unknown, no page opens.
  if (MakePeerPageUrl(PeerUin(), u"ZelvoJuBaoHead", nullptr, &address))
    Util::URL::OpenUrlInIM(address.c_str(), 15, u"ZelvoJubao");
}

void CZVChatFrameToolbarCtrlLogic::TogglePreventFlag() {
  ComPtr<IUnknown> self(this->GetControllingUnknown());
  // The peer is copied now because it is needed after the window has been closed.
  const DWORD peer = PeerUin();
  const HWND frame = FrameWindow();
  const int answer = Util::Zelvo::MessageBoxW(frame, LoadBundleString(u"ZVChat_BToolbar_PreventPopTip").c_str(),
                                              LoadBundleString(u"ZVChat_OKOrCanceWndTitle").c_str(),
                                              ZVToolbar::kPreventBoxFlags);
  // 1 is the OK answer (IDOK); any other answer leaves the window and the block state alone.
  if (answer != 1) return;
  ZVCommon::API::CloseZVChatFrame(peer);
  // The window is closed: from here on only the copied peer is used, no member.
  if (!TogglePreventedChatPeer(peer)) return;
  ComPtr<IRZData> tip;
  if (!Util::Data::CreateRZData(tip.ReleaseAndGetAddressOf())) return;
  tip->SetInt(u"nIconIndex", 2);
  tip->SetStr(u"strText", LoadBundleString(u"ZVChat_CF_BEPREVENT_TIP").c_str());
  tip->SetInt(u"nLifetime", 5000);
  Util::ChatSession::WriteTipInChatSession(peer, 2, tip.Get());
}

void CZVChatFrameToolbarCtrlLogic::CancelListen() {
  ComPtr<IUnknown> self(this->GetControllingUnknown());
  const HWND frame = FrameWindow();
  ComPtr<IHostRegistrationService> service = HostService<IHostRegistrationService>();
  if (!service) return;
  // A request still pending gives its handle back before a new one is made.
  if (HANDLE pending = m_hCancelListen.exchange(nullptr)) service->ReleaseHandle(pending);
  HANDLE handle = nullptr;
  // The field was emptied by the exchange above, so a failed registration leaves it null and
  // nothing is released later.
  if (SUCCEEDED(service->Register(PeerUin(), frame, m_cancelListenHolder.Interface(), &handle)) && handle)
    m_hCancelListen.store(handle);
}

HRESULT CZVChatFrameToolbarCtrlLogic::OnAddBuddyClick(IRZData*) {
  OnReport(u"0x8001f13");
  ZVMsg::API::AddBuddyPrivateMsg(PeerUin());
  return S_OK;
}

HRESULT CZVChatFrameToolbarCtrlLogic::OnExt1Click(IRZData*) {
  // This handler and the two below only report the click. Their table index has to match their
  // place in the handlers array of CreateToolbar.
  OnReport(ZVToolbar::kExtensions[0].reportId);
  return S_OK;
}
HRESULT CZVChatFrameToolbarCtrlLogic::OnExt2Click(IRZData*) {
  OnReport(ZVToolbar::kExtensions[1].reportId);
  return S_OK;
}
HRESULT CZVChatFrameToolbarCtrlLogic::OnExt3Click(IRZData*) {
  OnReport(ZVToolbar::kExtensions[2].reportId);
  return S_OK;
}
