/*
 * Fills the profile area with two panels and the peer's head, and keeps them in step with events.
 * The constructor wires the sinks, the two create methods build the elements and bind their
 * clicks, and the destructor undoes the wiring. Contact changes and the completed fetch both end
 * in UpdateProfile, which reads the peer's data anew and writes it to whatever elements exist.
 * Events carry a uin and are dropped unless it is this window's peer. The element pointers are the
 * shared state: they are null before creation, so each use checks them.
 */
#include "chat/ZVChatFrameProfileCtrlLogic.h"

#include "chat/ChatFunctions.h"
#include "coreaid/CoreAid.h"
#include "foundation/ChatPeer.h"
#include "foundation/ElementHelpers.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "trellis/FS.h"
#include "win32/Win32.h"
#include "zelvo/ZVPanelInterfaces.h"
#include "zelvo/ZVUserInfo.h"
#include "zelvo/Zelvo.h"

namespace {

// These margins are applied to the badge only when IsEnableYaHei answers false; otherwise the
// layout's own margins stay.
constexpr LONG kFamousIconMarginLeft = 2;
constexpr LONG kFamousIconMarginTop = 7;
constexpr DWORD kTipFlags = 7;
// The two options the input-status extension area is given (both 1).
constexpr LONG kExtAreaOptions[] = {1, 2};

// A 32-bit signed field of bag, 0 when the bag or the field is missing.
LONG IntOf(IRZData* bag, LPCWSTR key) {
  LONG value = 0;
  if (bag) bag->GetInt(key, &value);
  return value;
}

}  // namespace

// Handlers are put into the sinks first and the sinks registered with the core after that, so no
// event can arrive at a sink that has no handler yet. The fetch sink is not registered: it is
// handed directly to FetchUserInfo in CreateProfilePanels.
CZVChatFrameProfileCtrlLogic::CZVChatFrameProfileCtrlLogic()
    : m_binder(this),
      m_msgMap(this),
      m_peerInfoHolder(this),
      m_statusHolder(this),
      m_profileEvtHolder(this),
      m_preventHolder(this),
      m_fetchHolder(this),
      m_contactInfoHolder(this) {
  using Self = CZVChatFrameProfileCtrlLogic;
  RegisterCallback<PeerInfoSink::kSlot_OnPeerHeadChanged>(m_peerInfoHolder, &Self::OnPeerHeadChanged);
  RegisterCallback<PeerInfoSink::kSlot_OnPeerHeadPath>(m_peerInfoHolder, &Self::OnPeerHeadPath);
  RegisterCallback<StatusSink::kSlot_OnContactStatusChange>(m_statusHolder, &Self::OnContactStatus);
  RegisterCallback<ProfileSink::kSlot_OnProfileChanged>(m_profileEvtHolder, &Self::OnPreventFlagChanged);
  RegisterCallback<PreventSink::kSlot_UpdateZVChatPreventFlag>(m_preventHolder, &Self::OnPreventFlagChanged);
  RegisterCallback<FetchSink::kSlot_OnCallback>(m_fetchHolder, &Self::OnUserInfoFetched);
  RegisterCallback<ContactInfoSink::kSlot_OnContactInfoChanged>(m_contactInfoHolder, &Self::OnContactInfoChanged);
  CoreRegisterSink(m_peerInfoHolder);
  CoreRegisterSink(m_statusHolder);
  CoreRegisterSink(m_profileEvtHolder);
  CoreRegisterSink(m_preventHolder);
  CoreRegisterSink(m_contactInfoHolder);
}

// The order matters: the sinks leave the core first so that no new events start, then the element
// bindings go, and the sinks are released last. Members are destroyed only after this body, so the
// elements held here still exist while they are unbound. A sink added to the constructor needs its
// counterpart here.
CZVChatFrameProfileCtrlLogic::~CZVChatFrameProfileCtrlLogic() {
  CoreUnregisterSink(m_peerInfoHolder);
  CoreUnregisterSink(m_statusHolder);
  CoreUnregisterSink(m_profileEvtHolder);
  CoreUnregisterSink(m_preventHolder);
  // The fetch sink was never registered with the core, and the service may still hold it, so it is
  // cut off by clearing its handlers.
  if (m_fetchHolder) m_fetchHolder->ClearHandlers();
  CoreUnregisterSink(m_contactInfoHolder);
  m_binder.UnbindAll();
  m_msgMap.UnbindAll();
  m_peerInfoHolder.ReleaseSink();
  m_statusHolder.ReleaseSink();
  m_profileEvtHolder.ReleaseSink();
  m_preventHolder.ReleaseSink();
  m_fetchHolder.ReleaseSink();
  m_contactInfoHolder.ReleaseSink();
}

// The peer is asked for on every call and not stored. The cast chooses one of the several
// interfaces this class inherits, so that the helper gets an unambiguous pointer.
DWORD CZVChatFrameProfileCtrlLogic::PeerUin() {
  return GetLogicPeerUin(static_cast<IChatFrameProfileCtrlLogic*>(this));
}

HRESULT CZVChatFrameProfileCtrlLogic::RefreshHead() {
  if (!m_pHead) return S_OK;
  // Resetting comes first: a peer without a custom head keeps the plain look, and one with a
  // custom head gets its file set over it.
  m_pHead->ResetHead();
  CRZStringW path;
  if (ZVCommon::API::GetCustomHead(PeerUin(), ZVProfile::kHeadKind, &path) && !path.IsEmpty())
    m_pHead->SetHeadFile(path.c_str());
  UpdatePreventMark();
  m_pHead->SetTooltip(LoadBundleString(u"ZVChat_TitleHeadToolTip").c_str());
  return S_OK;
}

// The mark is cleared and then set again only if the peer is blocked, so one method serves both
// directions of a change and repeated calls do no harm.
void CZVChatFrameProfileCtrlLogic::UpdatePreventMark() {
  if (!m_pHead) return;
  m_pHead->SetPreventMark(FALSE);
  if (IsPreventedChatPeer(PeerUin())) m_pHead->SetPreventMark(TRUE);
}

// Only these four pointers are dropped; the head and the introduction panel are kept.
// UpdateProfile and OnNamePanelSize test the four for null, so an event that comes later simply
// skips them.
HRESULT CZVChatFrameProfileCtrlLogic::ReleaseElements() {
  m_pFamousIcon.Reset();
  m_pCombineName.Reset();
  m_pVertLine.Reset();
  m_pAccountIntro.Reset();
  return CHostLogicWrapper::ReleaseElements();
}

// The name panel is built first, then the introduction panel, then the fetch is started. If the
// second panel fails, the method returns E_FAIL with the name panel already built and no fetch
// under way. Child elements are optional: one that the layout lacks leaves its pointer null and
// gets no click handler.
HRESULT CZVChatFrameProfileCtrlLogic::CreateProfilePanels(IUnknown* parent) {
  using Self = CZVChatFrameProfileCtrlLogic;
  if (!parent) return E_INVALIDARG;
  ComPtr<ILWObject> namePanel;
  if (FAILED(CreateElementFromXtml<ILWObject>((MakeXtmlPath() + u"ZVChatFrame.xml|UserCombineNamePnl").c_str(),
                                              namePanel.ReleaseAndGetAddressOf(), parent, nullptr)))
    return E_FAIL;
  // The message map must know the panel before a handler is added for it. The panel itself is not
  // kept in a member.
  m_msgMap.AttachElement(namePanel.Get());
  m_msgMap.AddHandler(namePanel.Get(), LWMsg::Size, &Self::OnNamePanelSize);
  if (FindChildElement<ILWElementOps>(namePanel.Get(), u"FamousIcon", m_pFamousIcon.ReleaseAndGetAddressOf()))
    m_binder.BindEventEx(m_pFamousIcon.Get(), LWEvent::Click, &Self::OnFamousIconClick);
  if (FindChildElement<ILWElementOps>(namePanel.Get(), u"CombineName", m_pCombineName.ReleaseAndGetAddressOf()))
    m_binder.BindEventEx(m_pCombineName.Get(), ZVProfile::kNameClickEvent, &Self::OnNameClick);
  AttachInputStatusExt(namePanel.Get());

  if (FAILED(CreateElementFromXtml<ILWObject>((MakeXtmlPath() + u"ZVChatFrame.xml|UserIntroPnl").c_str(),
                                              m_pUserIntroPnl.ReleaseAndGetAddressOf(), parent, nullptr)))
    return E_FAIL;
  m_binder.BindChildEvent(m_pUserIntroPnl.Get(), u"ZelvoIcon", LWEvent::Click, &Self::OnZelvoIconClick);
  FindChildElement<ILWElementOps>(m_pUserIntroPnl.Get(), u"VertLine", m_pVertLine.ReleaseAndGetAddressOf());
  FindChildElement<ILWElementOps>(m_pUserIntroPnl.Get(), u"AccountIntro", m_pAccountIntro.ReleaseAndGetAddressOf());

  if (ComPtr<IZVUserInfoService> service = HostService<IZVUserInfoService>())
    service->FetchUserInfo(0, PeerUin(), ZVProfile::kInfoFields, m_fetchHolder.Interface(), &m_hUserInfoFetch, nullptr);
  return S_OK;
}

// The host's extension area of the input status, in the name panel's "InputStatusExt".
void CZVChatFrameProfileCtrlLogic::AttachInputStatusExt(IUnknown* namePanel) {
  ComPtr<ILWObject> container;
  if (!FindChildElement<ILWObject>(namePanel, u"InputStatusExt", container.ReleaseAndGetAddressOf())) return;
  ComPtr<IChatContentCtrl> area;
  ComPtr<IRZData> bag;
  CoreCreateObjectAs(IID_OF(IChatContentCtrl), &area);
  if (!area || !Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return;
  area->SetContentGuid(&ZVProfile::kInputStatusPoint);
  bag->SetDWord(u"dwUin", PeerUin());
  area->SetContentData(bag.Get());
  for (LONG option : kExtAreaOptions) area->SetCtrlOption(option, 1);
  // The content, the peer's uin and the options are all set before the area is attached to its
  // container.
  area->AttachTo(container.Get());
}

HRESULT CZVChatFrameProfileCtrlLogic::CreateHeadElement(IUnknown* parent) {
  using Self = CZVChatFrameProfileCtrlLogic;
  if (!CoreCreateObjectAs(IID_OF(IChatContactHead), &m_pHead)) return E_FAIL;
  m_pHead->AttachTo(parent, 0);
  m_pHead->SetDisplayOption(ChatHeadOption::kHoverFrame, TRUE);
  m_pHead->SetDisplayOption(ChatHeadOption::kClickable, TRUE);
  m_pHead->SetUin(PeerUin());
  m_pHead->SetHeadSize(ZVProfile::kHeadSize);
  // All three events share one handler, which tells them apart by id.
  for (LONG id : {ChatHeadEvent::kHover, ChatHeadEvent::kLeave, ChatHeadEvent::kClick})
    m_binder.BindEvent(m_pHead.Get(), id, &Self::OnHeadEvent);
  // The module's own head is complete before the default logic is called, and the default's result
  // is the one returned.
  return CHostLogicWrapper::CreateHeadElement(parent);
}

HRESULT CZVChatFrameProfileCtrlLogic::RefreshProfile(IUnknown* argument) {
  if (!argument) return E_INVALIDARG;
  UpdateProfile(ZVProfile::kRefreshAll);
  return CHostLogicWrapper::RefreshProfile(argument);
}

// Flags are tested by overlap: 0x7 & 0x3 is 0x3 and 0x7 & 0x4 is 0x4, so kRefreshAll does both
// parts, while 0x1 alone does the name part only. The data is queried anew each time. For an
// unknown peer the defaults apply, which hides the badge and the line and empties the texts.
void CZVChatFrameProfileCtrlLogic::UpdateProfile(DWORD flags) {
  const DWORD peer = PeerUin();
  if (flags & ZVProfile::kRefreshName) {
    BOOL famous = FALSE;
    CRZStringW name;
    ComPtr<IRZData> info;
    if (ZVUser::API::QueryAccountInfo(peer, info.ReleaseAndGetAddressOf()) && info) {
      CZVAccountInfoRead reader(info.Get());
      famous = reader.IsFamous();
      name = reader.GetCombineName();
    }
    if (m_pFamousIcon) {
      // The argument is inverted: a famous peer gives FALSE, which shows the badge.
      m_pFamousIcon->Show(famous ? FALSE : TRUE);  // TRUE hides
      if (!Util::Misc::IsEnableYaHei()) m_pFamousIcon->SetMargins(kFamousIconMarginLeft, kFamousIconMarginTop, 0, 0);
    }
    if (m_pCombineName) m_pCombineName->SetText(name.c_str());
    ComPtr<IUnknown> area;
    ComPtr<IChatFrameTitle> title;
    // The title object is reached through the area and its window. If either step fails, title
    // stays null and is passed on like that.
    if (SUCCEEDED(GetAreaObject(area.ReleaseAndGetAddressOf())))
      if (ComPtr<IChatFrameWindow> window = QueryAs<IChatFrameWindow>(area.Get()))
        window->GetTitleObject(title.ReleaseAndGetAddressOf());
    SetChatFrameTitle(title.Get(), name.c_str());
  }
  if (flags & ZVProfile::kRefreshIntro) {
    CRZStringW intro;
    ComPtr<IRZData> info;
    if (ZVUser::API::QueryUserInfo(peer, info.ReleaseAndGetAddressOf()) && info)
      intro = CZVUserInfoRead(info.Get()).GetAccountIntro();
    // Same inverted sense as for the badge: an empty introduction passes TRUE, so no line stands
    // beside an empty text.
    if (m_pVertLine) m_pVertLine->Show(intro.IsEmpty() ? TRUE : FALSE);
    if (m_pAccountIntro) {
      // The introduction is the peer's own text: it is shown as plain text.
      const CRZStringW shown = ZVCommon::API::TranslateString(intro.c_str());
      m_pAccountIntro->SetText(shown.c_str());
      SetElementTooltip(m_pAccountIntro.Get(), shown.c_str());
    }
  }
}

// Other size kinds and other peers are ignored. When no custom head is found, the picture already
// shown stays, unlike in RefreshHead, which resets it first.
HRESULT CZVChatFrameProfileCtrlLogic::OnPeerHeadChanged(DWORD uin, BYTE kind) {
  if (kind != ZVProfile::kHeadKind || !m_pHead || uin != PeerUin()) return S_OK;
  CRZStringW path;
  if (Zelvo::ZVChatExport::QueryCustomHead(uin, ZVProfile::kHeadKind, &path) && !path.IsEmpty())
    m_pHead->SetHeadFile(path.c_str());
  return S_OK;
}

HRESULT CZVChatFrameProfileCtrlLogic::OnPeerHeadPath(DWORD uin, BYTE kind, BSTR) {
  // The path in the event is not used; the file is queried again, so both head events take the
  // same way.
  return OnPeerHeadChanged(uin, kind);
}

HRESULT CZVChatFrameProfileCtrlLogic::OnContactStatus(DWORD type, DWORD uin, IRZData* bag) {
  if (type != 1 || !bag || !m_pHead || uin != PeerUin()) return S_OK;
  // A bag without "wStatus" leaves 0, and that 0 is then set as the status.
  WORD status = 0;
  bag->GetWord(u"wStatus", &status);
  m_pHead->SetOnlineStatus(status);
  return S_OK;
}

// Serves two sinks, the profile event and the block-flag event. Neither brings the new flag along,
// so it is read again in UpdatePreventMark.
HRESULT CZVChatFrameProfileCtrlLogic::OnPreventFlagChanged(DWORD uin) {
  if (uin == PeerUin()) UpdatePreventMark();
  return S_OK;
}

HRESULT CZVChatFrameProfileCtrlLogic::OnContactInfoChanged(IRZData* bag) {
  DWORD uin = 0;
  // GetDWord must succeed before uin is compared, so a bag without the field is never taken for
  // the peer's.
  if (bag && SUCCEEDED(bag->GetDWord(u"dwUin", &uin)) && uin == PeerUin()) UpdateProfile(ZVProfile::kRefreshAll);
  return S_OK;
}

HRESULT CZVChatFrameProfileCtrlLogic::OnUserInfoFetched(LONG code, DWORD handle, IRZData* bag) {
  // Only code -2 with this window's own handle goes on. The bag must then also name the peer in
  // "dwUin", because OnContactInfoChanged checks it once more.
  if (!bag || code != -2 || handle != m_hUserInfoFetch) return S_OK;
  return OnContactInfoChanged(bag);
}

LRESULT CZVChatFrameProfileCtrlLogic::OnNamePanelSize(LWMsgRecord* msg, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  // The name gets the panel's width less 20, but at least 200: a panel of 300 gives 280, while one
  // of 210 would give 190 and so gets 200. The subtraction is signed, so a very narrow panel goes
  // below zero and is raised to 200 as well.
  const LONG width = static_cast<LONG>(msg->data[0]) - ZVProfile::kNameMargin;
  if (m_pCombineName) m_pCombineName->SetWidth(width < ZVProfile::kMinNameWidth ? ZVProfile::kMinNameWidth : width, 0);
  return 0;
}

HRESULT CZVChatFrameProfileCtrlLogic::OnFamousIconClick(IRZData*) {
  ZVWeb::API::JumpFamousUrl();
  return S_OK;
}

HRESULT CZVChatFrameProfileCtrlLogic::OnNameClick(IRZData*) {
  ZVUser::API::ShowUserInfoWnd(PeerUin());
  return S_OK;
}

HRESULT CZVChatFrameProfileCtrlLogic::OnZelvoIconClick(IRZData*) {
  ComPtr<IRZData> info;
  // The page is opened by account name, not by uin, so an unknown peer or an empty account makes
  // the click do nothing.
  if (!ZVUser::API::QueryAccountInfo(PeerUin(), info.ReleaseAndGetAddressOf()) || !info) return S_OK;
  const CRZStringW account = CZVAccountInfoRead(info.Get()).GetAccount();
  if (!account.IsEmpty()) ZVWeb::API::JumpUserMsgUrl(account.c_str(), u"im.aio.icon");
  return S_OK;
}

HRESULT CZVChatFrameProfileCtrlLogic::OnHeadEvent(LONG id, ILWObject* element, IRZData* arg) {
  switch (id) {
    case ChatHeadEvent::kHover:
      ShowHeadTip(element, arg);
      break;
    case ChatHeadEvent::kLeave:
      // Brings back the system arrow after the cursor that ShowHeadTip set. A null instance loads
      // a shared system cursor, which must not be destroyed.
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      break;
    case ChatHeadEvent::kClick:
      Zelvo::ZVChatExport::ViewSrcHead(PeerUin(), 1);
      // The tip card opened by hovering is hidden once the click has opened the larger head view.
      if (ComPtr<IContactTipService> tips = HostService<IContactTipService>()) tips->HideTip(0);
      break;
    default:
      break;
  }
  return S_OK;
}

// The contact tip card of the peer, anchored where the host's head event says (a missing
// coordinate counts as 0).
void CZVChatFrameProfileCtrlLogic::ShowHeadTip(ILWObject* element, IRZData* bag) {
  ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element);
  if (!ops) return;
  ops->SetCursorFile(FS::ConvertToPureFile((MakeSysResPath() + u"EJCtrl\\fdj.cur").view()).c_str());
  // Both rectangles start at zero, so a failed GetRect or a null bag still gives ShowTip defined
  // coordinates.
  RECT rect{};
  ops->GetRect(&rect);
  RECT anchor{};
  anchor.left = IntOf(bag, u"left");
  anchor.right = IntOf(bag, u"right");
  anchor.top = IntOf(bag, u"top");
  anchor.bottom = IntOf(bag, u"bottom");
  if (ComPtr<IContactTipService> tips = HostService<IContactTipService>())
    tips->ShowTip(PeerUin(), 0, kTipFlags, rect, anchor, 0);
}
