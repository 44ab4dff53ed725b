/*
 * Drives the side bar tab of a chat window that shows two heads and the peer's fans and idols
 * counts. The host creates the tab button and the page through calls that are also forwarded to
 * the wrapped default logic; the page call fills the element pointers that later code reads. From
 * then on, events from the three sinks redraw a head or a count, and clicks on the counts open a
 * list. Elements and heads may be absent, because sinks are registered in the constructor, before
 * any page exists, so the drawing code tests its pointers first. The frame calls for size, tab
 * count and page restoring work out their answers from the area, the parent window and the peer's
 * uin.
 */
#include "chat/ZVChatFrameSidebarLogic.h"

#include "chat/ChatClassInterfaces.h"
#include "chat/ChatFunctions.h"
#include "coreaid/CoreAid.h"
#include "foundation/ElementHelpers.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "foundation/RegisteredObjects.h"
#include "trellis/MainPanelExtPoints.h"
#include "trellis/Trellis.h"
#include "zelvo/ZVChatExtras.h"
#include "zelvo/ZVUserInfo.h"
#include "zelvo/ZVUserServices.h"
#include "zelvo/Zelvo.h"

namespace {

// The one gender value that picks the "Her" tooltip; 0, 1 and a failed lookup get the "His" one.
constexpr DWORD kFemale = 2;

// The count as the element's text and in the tooltip template of key, whose property
// name is the count's.
void ShowCount(ILWElementOps* element, DWORD count, LPCWSTR templateKey, LPCWSTR property) {
  element->SetText(Util::Convert::DWordToStr(count).c_str());
  CRZStringW value;
  value.Format(u"%lu", static_cast<unsigned long>(count));
  // The property name must equal the placeholder in the template: with FansCount and 1234,
  // "{FansCount}" in the bundle string becomes "1234".
  Util::URL::CFmtString tooltip;
  tooltip.SetProperty(property, value.c_str());
  SetElementTooltip(element, tooltip.DoFormat(LoadBundleString(templateKey).c_str()).c_str());
}

}  // namespace

// Callbacks are set on the holders before the holders are registered with the core, so an event
// that arrives right after registration already finds its handler.
CZVChatFrameSidebarLogic::CZVChatFrameSidebarLogic()
    : m_binder(this), m_peerInfoHolder(this), m_sidebarEvtHolder(this), m_relationHolder(this) {
  using Self = CZVChatFrameSidebarLogic;
  RegisterCallback<PeerInfoSink::kSlot_OnPeerHeadChanged>(m_peerInfoHolder, &Self::OnPeerHeadChanged);
  RegisterCallback<PeerInfoSink::kSlot_OnPeerHeadPath>(m_peerInfoHolder, &Self::OnPeerHeadPath);
  RegisterCallback<SidebarSink::kSlot_OnIdolsChanged>(m_sidebarEvtHolder, &Self::OnIdolsChanged);
  RegisterCallback<RelationSink::kSlot_OnRelationChange>(m_relationHolder, &Self::OnRelationChange);
  CoreRegisterSink(m_peerInfoHolder);
  CoreRegisterSink(m_sidebarEvtHolder);
  CoreRegisterSink(m_relationHolder);
}

// The sinks and the click binder call back into this object, so they are detached here, before the
// members are destroyed. Each holder is unregistered from the core before its sink is released.
CZVChatFrameSidebarLogic::~CZVChatFrameSidebarLogic() {
  CoreUnregisterSink(m_peerInfoHolder);
  CoreUnregisterSink(m_sidebarEvtHolder);
  m_binder.UnbindAll();
  CoreUnregisterSink(m_relationHolder);
  m_peerInfoHolder.ReleaseSink();
  m_sidebarEvtHolder.ReleaseSink();
  m_relationHolder.ReleaseSink();
}

// Nothing is cached: each caller asks for the peer again, so events are compared with the uin the
// frame reports at that moment.
DWORD CZVChatFrameSidebarLogic::PeerUin() { return GetLogicPeerUin(static_cast<IChatFrameSidebarLogic*>(this)); }

// Empty when the area can't be had or lacks the interface, so callers must test the result.
ComPtr<IChatSidebarArea> CZVChatFrameSidebarLogic::Area() {
  ComPtr<IUnknown> area;
  if (FAILED(GetAreaObject(area.ReleaseAndGetAddressOf()))) return {};
  return QueryAs<IChatSidebarArea>(area.Get());
}

HRESULT CZVChatFrameSidebarLogic::OnSidebarTabCount(DWORD a, DWORD b, BOOL* out) {
  CHostLogicWrapper::OnSidebarTabCount(a, b, out);
  // Unsigned, so a smaller than b wraps: 1 - 2 gives 0xFFFFFFFF, which counts as more than one
  // tab.
  const DWORD tabs = a - b;
  // Written before the checks below, so the caller has its answer even when E_FAIL is returned.
  if (out) *out = tabs > 1 ? TRUE : FALSE;
  if (!m_pContactControl) return E_FAIL;
  ComPtr<IChatSidebarArea> area = Area();
  ComPtr<IUnknown> button;
  if (!area || FAILED(area->GetTabButton(ZVSidebar::kTabButton, button.ReleaseAndGetAddressOf())) || !button)
    return E_FAIL;
  // Show is given the hidden state here, not the visible one: with 3 and 2 the difference is 1,
  // the value is FALSE, and button and page are visible.
  const BOOL hidden = tabs != 1 ? TRUE : FALSE;
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(button.Get())) ops->Show(hidden);
  m_pContactControl->Show(hidden);
  ComPtr<ILWTabsPanel> strip;
  if (FindChildElement<ILWTabsPanel>(area.Get(), ZVSidebar::kTabStrip, strip.ReleaseAndGetAddressOf()))
    strip->ShowTabStrip(tabs != 2 ? TRUE : FALSE);
  return S_OK;
}

HRESULT CZVChatFrameSidebarLogic::RestorePage(IRZData* bag) {
  ComPtr<IRZData> data(bag);
  // Only a null bag is replaced; a bag from the caller is written to directly and keeps its other
  // values.
  if (!data && !Util::Data::CreateRZData(data.ReleaseAndGetAddressOf())) return E_FAIL;
  const DWORD peer = PeerUin();
  data->SetDWord(u"dwChatFrameID", peer);
  data->SetInt(u"nChatFrameType", ZVSidebar::kChatFrameType);
  // Every extension gets the same bag, so one can see what an earlier one wrote. Their results are
  // ignored.
  for (ComPtr<IChatFrameExtEvt>& extension : EnumRegisteredObjects<IChatFrameExtEvt>(u"OnEvent"))
    extension->OnChatFrameEvent(peer, ChatFrameEvent::kRestorePage, data.Get());
  return S_OK;
}

HRESULT CZVChatFrameSidebarLogic::CreateTabButton(IUnknown* parent, DWORD_PTR second) {
  ComPtr<ILWObject> button;
  // A button that can't be created doesn't stop the call: the default logic still runs and its
  // result is returned.
  if (SUCCEEDED(CreateElementFromXtml<ILWObject>((MakeXtmlPath() + u"ZVChatFrame.xml|ContactControlTabBtn").c_str(),
                                                 button.ReleaseAndGetAddressOf(), parent, nullptr)))
    if (ComPtr<ILWTabButton> tab = QueryAs<ILWTabButton>(button.Get())) tab->SetTabValue(ZVSidebar::kTabButtonValue);
  return CHostLogicWrapper::CreateTabButton(parent, second);
}

HRESULT CZVChatFrameSidebarLogic::OnSidebarPageCreated(DWORD_PTR first, IUnknown* page) {
  CRZBSTR name;
  // Pages with another name, or without a readable one, are left alone and only forwarded.
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(page))
    if (SUCCEEDED(ops->GetName(&name)) && name.view() == ZVSidebar::kPageName) InitContactControl(page);
  return CHostLogicWrapper::OnSidebarPageCreated(first, page);
}

void CZVChatFrameSidebarLogic::InitContactControl(IUnknown* page) {
  using Self = CZVChatFrameSidebarLogic;
  // Set before the completeness check below, so OnSidebarTabCount can show and hide even a page
  // that lacks some elements.
  m_pContactControl = QueryAs<ILWElementOps>(page);
  FindChildElement<ILWObject>(page, u"other_header_container", m_pOtherHeadContainer.ReleaseAndGetAddressOf());
  FindChildElement<ILWObject>(page, u"self_header_container", m_pSelfHeadContainer.ReleaseAndGetAddressOf());
  FindChildElement<ILWElementOps>(page, u"fans_count", m_pFansCount.ReleaseAndGetAddressOf());
  FindChildElement<ILWElementOps>(page, u"idols_count", m_pIdolsCount.ReleaseAndGetAddressOf());
  FindChildElement<ILWElementOps>(page, u"fans_str", m_pFansStr.ReleaseAndGetAddressOf());
  FindChildElement<ILWElementOps>(page, u"idols_str", m_pIdolsStr.ReleaseAndGetAddressOf());
  // All or nothing: with one element missing, no click is bound, no label is set and no head is
  // made.
  if (!m_pOtherHeadContainer || !m_pSelfHeadContainer || !m_pFansCount || !m_pIdolsCount || !m_pFansStr || !m_pIdolsStr)
    return;
  m_binder.BindEventEx(m_pFansCount.Get(), LWEvent::Click, &Self::OnFansClick);
  m_binder.BindEventEx(m_pIdolsCount.Get(), LWEvent::Click, &Self::OnIdolsClick);
  m_pFansStr->SetText(LoadBundleString(u"ZVChat_Fans").c_str());
  m_pIdolsStr->SetText(LoadBundleString(u"ZVChat_Idols").c_str());
  CreateHead(m_pOtherHeadContainer.Get(), m_pPeerHead, PeerUin());
  CreateHead(m_pSelfHeadContainer.Get(), m_pSelfHead, Util::Contact::GetSelfUin());
  RefreshRelationCounts();
}

// The head of uin in container, once; its custom head is asked for again.
void CZVChatFrameSidebarLogic::CreateHead(ILWObject* container, ComPtr<CZVChatHeadCtrl>& head, DWORD uin) {
  // A head that exists is kept, so a second call for the same page adds no second control to the
  // container.
  if (!container || head) return;
  head = com::MakeCom<CZVChatHeadCtrl>();
  if (!head) return;
  head->CreateFromLayout(container, 0);
  CRZStringW path;
  // The picture known now is shown at once; the refresh requested below may bring a newer one,
  // which the two head events handle.
  if (Zelvo::ZVChatExport::QueryCustomHead(uin, ZVSidebar::kHeadKind, &path) && !path.IsEmpty())
    head->SetHeadPicture(path.c_str());
  if (ComPtr<ICustomHeadService> heads = HostService<ICustomHeadService>())
    heads->RefreshCustomHead(uin, ZVSidebar::kHeadKind);
}

// Null for a uin that is neither the peer nor the user, and also before the page has made its
// heads; both event handlers rely on that.
CZVChatHeadCtrl* CZVChatFrameSidebarLogic::HeadOf(DWORD uin) {
  if (uin == PeerUin()) return m_pPeerHead.Get();
  if (uin == Util::Contact::GetSelfUin()) return m_pSelfHead.Get();
  return nullptr;
}

HRESULT CZVChatFrameSidebarLogic::OnPeerHeadChanged(DWORD uin, BYTE kind) {
  // The event carries no path, so the picture is queried again, and only for the head size this
  // side bar uses.
  CZVChatHeadCtrl* head = kind == ZVSidebar::kHeadKind ? HeadOf(uin) : nullptr;
  CRZStringW path;
  if (head && Zelvo::ZVChatExport::QueryCustomHead(uin, ZVSidebar::kHeadKind, &path))
    head->SetHeadPicture(path.c_str());
  return S_OK;
}

HRESULT CZVChatFrameSidebarLogic::OnPeerHeadPath(DWORD uin, BYTE kind, BSTR path) {
  if (kind != ZVSidebar::kHeadKind || !path || !*path) return S_OK;
  if (CZVChatHeadCtrl* head = HeadOf(uin)) head->SetHeadPicture(path);
  return S_OK;
}

HRESULT CZVChatFrameSidebarLogic::OnIdolsChanged(IRZArray* uins) {
  DWORD count = 0;
  if (!uins || FAILED(uins->GetCount(&count))) return S_OK;
  const DWORD peer = PeerUin();
  for (DWORD i = 0; i < count; ++i) {
    DWORD uin = 0;
    if (SUCCEEDED(uins->GetDWord(i, &uin)) && uin == peer) {
      RefreshIdolsCount();
      // One match is enough, since the refresh reads the peer's count afresh; a uin listed twice
      // causes one refresh.
      break;
    }
  }
  return S_OK;
}

HRESULT CZVChatFrameSidebarLogic::OnRelationChange(const ZVRelationChanges* changes) {
  if (!changes) return S_OK;
  auto it = changes->find(PeerUin());
  if (it == changes->end()) return S_OK;
  // The flags are tested separately: 0x60 refreshes both counts, 0x20 only the fans, 0x80 neither.
  if (it->second & ZVSidebar::kFansChanged) RefreshFansCount();
  if (it->second & ZVSidebar::kIdolsChanged) RefreshIdolsCount();
  return S_OK;
}

void CZVChatFrameSidebarLogic::RefreshRelationCounts() {
  const DWORD peer = PeerUin();
  // The fetch is started without callbacks, so the numbers shown below are those already known.
  // Later changes arrive through the relation and idols events.
  if (ComPtr<IZVUserInfoService> service = HostService<IZVUserInfoService>())
    service->FetchUserInfo(0, peer, ZVSidebar::kCountFields, nullptr, nullptr, nullptr);
  DWORD idols = 0, fans = 0;
  // Unlike in the single refreshes, the results aren't checked, so both counts are always drawn,
  // starting from 0.
  ZVUser::API::QueryIdolCount(peer, &idols);
  ZVUser::API::QueryFansCount(peer, &fans);
  ShowFansCount(fans);
  ShowIdolsCount(idols);
}

void CZVChatFrameSidebarLogic::RefreshFansCount() {
  DWORD fans = 0;
  // A failed query leaves the old number on screen instead of replacing it with 0.
  if (ZVUser::API::QueryFansCount(PeerUin(), &fans)) ShowFansCount(fans);
}

void CZVChatFrameSidebarLogic::RefreshIdolsCount() {
  DWORD idols = 0;
  if (ZVUser::API::QueryIdolCount(PeerUin(), &idols)) ShowIdolsCount(idols);
}

// The fans count with the tooltip of the peer's gender.
void CZVChatFrameSidebarLogic::ShowFansCount(DWORD count) {
  if (!m_pFansCount) return;
  DWORD gender = 0;
  ComPtr<IRZData> info;
  // Read on every redraw, so a gender that becomes known later corrects the tooltip with the next
  // count.
  if (ZVUser::API::QueryUserInfo(PeerUin(), info.ReleaseAndGetAddressOf()) && info)
    gender = CZVUserInfoRead(info.Get()).GetGender();
  ShowCount(m_pFansCount.Get(), count, gender == kFemale ? u"ZVChat_HerFansCountTip" : u"ZVChat_HisFansCountTip",
            u"FansCount");
}

void CZVChatFrameSidebarLogic::ShowIdolsCount(DWORD count) {
  if (m_pIdolsCount) ShowCount(m_pIdolsCount.Get(), count, u"ZVChat_IdolsCountTip", u"IdolsCount");
}

HRESULT CZVChatFrameSidebarLogic::OnFansClick(IRZData*) {
  OpenRelationList(PeerUin(), true);
  return S_OK;
}

HRESULT CZVChatFrameSidebarLogic::OnIdolsClick(IRZData*) {
  OpenRelationList(PeerUin(), false);
  return S_OK;
}

// The main panel's list of uin's fans or idols, on its microblog page when that page is
// in the state to show it; otherwise the web page of the list.
void CZVChatFrameSidebarLogic::OpenRelationList(DWORD uin, bool fans) {
  BOOL newFans = FALSE;
  // New fans matter only for the user's own fans list; any other list opens with FALSE.
  if (fans && uin == Util::Contact::GetSelfUin()) {
    DWORD count = 0;
    if (ComPtr<IZVNewCountService> counts = HostService<IZVNewCountService>())
      if (SUCCEEDED(counts->GetCount(ZVSidebar::kNewFansKind, &count))) newFans = count != 0 ? TRUE : FALSE;
  }
  if (ComPtr<IMainPanelService> panel = HostService<IMainPanelService>()) panel->ShowMainPanel(TRUE);
  if (ComPtr<IMainPanelPageService> pages = HostService<IMainPanelPageService>()) {
    // The starting pair 1 and 0 is not the ready state, so a call that fills in nothing leads to
    // the web page. Only first 0 with second 1 goes on to the main panel.
    DWORD first = 1, second = 0;
    pages->GetPageState(&first, &second);
    if (first != 0 || second != 1) {
      if (fans)
        Zelvo::URL::OpenFansPage(uin);
      else
        Zelvo::URL::OpenIdolPage(uin);
      return;
    }
    const CRZStringW page = Util::Convert::Utf8ToUtf16(GuidToString(MainPanelGuids::ZelvoPage));
    // The page is asked to come up before the list is opened on it. Without the page service this
    // step is skipped and the list is still opened.
    ZV_BROADCAST(IMainPanelPageExt, ActivePage(page.c_str()));
  }
  Util::Zelvo::OpenRelationListPage(uin, fans ? 1 : 0, newFans);
}

HRESULT CZVChatFrameSidebarLogic::AdjustFrameSize(LONG width, LONG height) {
  ComPtr<IUnknown> area;
  GetAreaObject(area.ReleaseAndGetAddressOf());
  BOOL state = FALSE;
  if (ComPtr<IChatSidebarArea> sidebar = QueryAs<IChatSidebarArea>(area.Get()))
    if (FAILED(sidebar->GetSizeState(&state))) state = FALSE;
  const LONG sidebarWidth = SidebarWidth(area.Get(), state);
  // With state TRUE the side bar's width replaces the frame's, otherwise it is added: 500 by 400
  // with a side bar of 200 gives 200 by 485 or 700 by 485.
  return CHostLogicWrapper::AdjustFrameSize(state ? sidebarWidth : width + sidebarWidth,
                                            height + ZVSidebar::kFrameExtraHeight);
}

// The side bar's width from the window's panel logic (the host's default answer of its
// method 13), found through the first parent of the area that is the chat window; 0 when
// any step fails.
LONG CZVChatFrameSidebarLogic::SidebarWidth(IUnknown* area, BOOL state) {
  ComPtr<ILWObject> node;
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(area)) ops->GetParentElement(node.ReleaseAndGetAddressOf());
  while (node) {
    if (ComPtr<IChatFrameWindow> window = QueryAs<IChatFrameWindow>(node.Get())) {
      ComPtr<IUnknown> panel;
      SIZE size{0, 0};
      window->GetPanelLogic(panel.ReleaseAndGetAddressOf());
      ComPtr<IZVChatFramePanelCtrlLogicEx2> logic = QueryAs<IZVChatFramePanelCtrlLogicEx2>(panel.Get());
      // The method takes the opposite of state. The first chat window met ends the walk, even when
      // it yields no width.
      return logic && SUCCEEDED(logic->GetSidebarSize(state == FALSE, &size)) ? size.cx : 0;
    }
    ComPtr<ILWObject> parent;
    ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(node.Get());
    if (!ops || FAILED(ops->GetParentElement(parent.ReleaseAndGetAddressOf()))) break;
    node = parent;
  }
  return 0;
}

HRESULT CZVChatFrameSidebarLogic::FillFrameTypeBag(IRZData* bag) {
  if (bag) bag->SetInt(u"nChatFrameType", ZVSidebar::kChatFrameType);
  return S_OK;
}
