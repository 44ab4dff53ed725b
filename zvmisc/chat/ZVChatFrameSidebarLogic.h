// CZVChatFrameSidebarLogic: the logic of a microblog chat window's side bar. It adds the
// tab "ContactControl" with the peer's and the user's masked heads (CZVChatHeadCtrl) and
// the peer's fans and idols counts, which open the peer's fans or idols list when
// clicked; it keeps the heads and counts current from the host's events; and it answers
// the frame's side-bar questions: whether the tab strip shows, the frame's size with
// the side bar, the frame-type bag, and the restoring of the frame's page (which it
// passes on to the chat-frame extensions). Everything else goes to the host's default
// side-bar logic.
//
// Lifetime: the side-bar area owns the logic. The logic registers its three event sinks
// with the plug-in core for its lifetime and owns the two heads it makes.
#pragma once

#include "chat/ZVChatHeadCtrl.h"
#include "ejbase/ChatFrameLogic.h"
#include "ejbase/ChatSidebar.h"
#include "foundation/ContactEventSinks.h"
#include "foundation/CtrlEventBinder.h"
#include "foundation/HostEventSink.h"
#include "foundation/HostLogicWrapper.h"
#include "zelvo/ZVPanelInterfaces.h"

ZV_INTERFACE(IZVChatFrameSidebarLogic, IUnknown, "1CD29286-1FC9-45CE-9DA2-205FF0FA14C1")
ZV_INTERFACE_END
ZV_DECLARE_HOST_EVENT_SINK(CChatFrameSidebarEvtSink, IChatFrameSidebarEvt, ZV_METHODS_IChatFrameSidebarEvt)

namespace ZVSidebar {
inline constexpr char16_t kPageName[] = u"ContactControl";
inline constexpr char16_t kTabButton[] = u"ContactControlTabBtn";
inline constexpr char16_t kTabStrip[] = u"EJSidebarTabCtrl";
constexpr LONG kTabButtonValue = 3;
constexpr LONG kChatFrameType = 2;
constexpr DWORD kHeadKind = 32;           // the custom-head size of the side bar's heads
constexpr DWORD kCountFields = 0x1B1CFC;  // the user-information fetch of the counts
constexpr LONG kFrameExtraHeight = 85;
constexpr WORD kNewFansKind = 8;  // the new-count type of new fans
// The relation flags of a user whose counts changed.
constexpr DWORD kFansChanged = 0x20;
constexpr DWORD kIdolsChanged = 0x40;
}  // namespace ZVSidebar

class CZVChatFrameSidebarLogic : public CHostLogicWrapper<IChatFrameSidebarLogic, &IChatFrameCtrlLogic::AttachLogic,
                                                          IZVChatFrameSidebarLogic, IHostLogic, IProvideClassInfo> {
 public:
  CZVChatFrameSidebarLogic();

  // Method 9: forwards (its result is not used), then *out = a - b > 1 (unsigned; out
  // may be null) and the tab button, the page and the tab strip follow a - b. E_FAIL
  // without the page, the side-bar area or its tab button.
  HRESULT STDMETHODCALLTYPE OnSidebarTabCount(DWORD a, DWORD b, BOOL* out) override;
  // Method 14: chat-frame event 12 with the frame's uin and type to every chat-frame
  // extension (bag, or a new one for null); S_OK, E_FAIL without a bag. Not forwarded.
  HRESULT STDMETHODCALLTYPE RestorePage(IRZData* bag) override;
  // Method 20: the microblog tab button inside parent, then forwards (its result).
  HRESULT STDMETHODCALLTYPE CreateTabButton(IUnknown* parent, DWORD_PTR second) override;
  // Method 21: the page "ContactControl" gets the heads and counts, then forwards.
  HRESULT STDMETHODCALLTYPE OnSidebarPageCreated(DWORD_PTR first, IUnknown* page) override;
  // Method 23: the side bar's width and the frame's extra height added, then forwarded.
  HRESULT STDMETHODCALLTYPE AdjustFrameSize(LONG width, LONG height) override;
  // Method 24: "nChatFrameType" = 2 into bag (when given); S_OK, not forwarded.
  HRESULT STDMETHODCALLTYPE FillFrameTypeBag(IRZData* bag) override;

  // Host events.
  HRESULT OnPeerHeadChanged(DWORD uin, BYTE kind);
  HRESULT OnPeerHeadPath(DWORD uin, BYTE kind, BSTR path);
  HRESULT OnIdolsChanged(IRZArray* uins);
  HRESULT OnRelationChange(const ZVRelationChanges* changes);

  // Element events.
  HRESULT OnFansClick(IRZData* arg);
  HRESULT OnIdolsClick(IRZData* arg);

 private:
  using PeerInfoSink = CPeerInfoEvtSink<CZVChatFrameSidebarLogic>;
  using SidebarSink = CChatFrameSidebarEvtSink<CZVChatFrameSidebarLogic>;
  using RelationSink = CZVRelationEvtSink<CZVChatFrameSidebarLogic>;

  ~CZVChatFrameSidebarLogic() override;

  DWORD PeerUin();
  ComPtr<IChatSidebarArea> Area();
  CZVChatHeadCtrl* HeadOf(DWORD uin);
  void InitContactControl(IUnknown* page);
  void CreateHead(ILWObject* container, ComPtr<CZVChatHeadCtrl>& head, DWORD uin);
  void RefreshRelationCounts();
  void RefreshFansCount();
  void RefreshIdolsCount();
  void ShowFansCount(DWORD count);
  void ShowIdolsCount(DWORD count);
  LONG SidebarWidth(IUnknown* area, BOOL state);
  void OpenRelationList(DWORD uin, bool fans);

  ComPtr<ILWElementOps> m_pContactControl;
  ComPtr<ILWObject> m_pOtherHeadContainer;
  ComPtr<ILWObject> m_pSelfHeadContainer;
  ComPtr<CZVChatHeadCtrl> m_pPeerHead;
  ComPtr<CZVChatHeadCtrl> m_pSelfHead;
  ComPtr<ILWElementOps> m_pFansCount;
  ComPtr<ILWElementOps> m_pIdolsCount;
  ComPtr<ILWElementOps> m_pFansStr;
  ComPtr<ILWElementOps> m_pIdolsStr;
  CCtrlEventBinder<CZVChatFrameSidebarLogic> m_binder;
  CHostEventSinkHolder<PeerInfoSink> m_peerInfoHolder;
  CHostEventSinkHolder<SidebarSink> m_sidebarEvtHolder;
  CHostEventSinkHolder<RelationSink> m_relationHolder;
};
