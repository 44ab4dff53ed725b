// CRecentContactNodeLogic: the one logic behind all microblog contact nodes of the
// recent-contacts list. It keeps the nodes by uin, fills each node (head, block mark,
// nickname, introduction, tray flash), keeps them current while contacts change status,
// profile, custom head, block flag or tray messages, answers the nodes' events (contact
// tip, opening the chat, context menu, tooltip), and gathers the changes of one burst of
// events into one refresh per list when the user-interface thread is idle.
//
// Lifetime: the recent page extension makes the logic and keeps it; each node keeps it
// too (SetNodeLogic). The logic keeps its nodes until they report that they are gone
// (their element's destruction) and its pending nodes until the next idle refresh. Its
// listeners are registered from FinalConstruct to its destruction, which also erases its
// idle callback and its login timer, so nothing of it outlives it.
//
// ContactStatusOrder, the table from a contact status to its sort rank, is one table
// for the module, filled when the first node is added and released through the host's
// shutdown queue.
//
// User-interface thread only.
#pragma once

#include <map>

#include "contacts/RecentContactInterfaces.h"
#include "ejbase/RecentContacts.h"
#include "foundation/ChatPeer.h"
#include "foundation/ContactEventSinks.h"
#include "foundation/CtrlEventBinder.h"
#include "foundation/HostEventSink.h"
#include "lw/LWList.h"

ZV_DECLARE_HOST_EVENT_SINK(CBuddyListEvtSink, IBuddyListEvt, ZV_METHODS_IBuddyListEvt)
ZV_DECLARE_HOST_EVENT_SINK(CRecentNodeEvtSink, IRecentNodeEvt, ZV_METHODS_IRecentNodeEvt)

namespace ZVRecentNodes {
// The sort rank of a status (a status the table lacks joins it with rank 0).
BYTE StatusRank(WORD status);
// The entries of ContactStatusOrder (0 before the first node and after the shutdown
// queue ran).
std::size_t StatusOrderSize();
// The login quiet time: no node animates this long after the user's return online.
constexpr DWORD kLoginQuietMs = 5000;
// The list option of the node mode (a byte) and of the introduction display (32 bits).
constexpr DWORD kListOption = 8;
}  // namespace ZVRecentNodes

class CRecentContactNodeLogic : public CZVComObject<IRecentContactNodeLogic, IProvideClassInfo> {
 public:
  CRecentContactNodeLogic();
  // Binds and registers the listeners.
  HRESULT FinalConstruct() override;

  HRESULT STDMETHODCALLTYPE SetOfflineGray(BOOL gray) override;
  HRESULT STDMETHODCALLTYPE SetUpdateQueueing(BOOL queue) override;
  HRESULT STDMETHODCALLTYPE QueueNodeUpdate(IUnknown* node) override;
  // Files node under its uin (a node under the same uin is replaced and no longer
  // listened to), listens to it, gives it its status and sort record. E_INVALIDARG for
  // null or an object that is no contact node.
  HRESULT STDMETHODCALLTYPE AddNode(IUnknown* node) override;
  // Fills a filed node; E_INVALIDARG for one that is not filed or whose head cannot be
  // made; E_FAIL without the newest-message service (after the fill).
  HRESULT STDMETHODCALLTYPE UpdateNode(IUnknown* node) override;
  HRESULT STDMETHODCALLTYPE SetNodeMode(LONG mode) override;
  HRESULT STDMETHODCALLTYPE OpenNodeChat(IUnknown* node) override;
  HRESULT STDMETHODCALLTYPE SetNodeFlag(BYTE flag) override;
  HRESULT STDMETHODCALLTYPE IRecentContactNodeLogic_Slot13(DWORD_PTR) override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE IRecentContactNodeLogic_Slot14(DWORD_PTR) override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE TogglePrevent(DWORD uin) override;
  HRESULT STDMETHODCALLTYPE HasNode(DWORD uin, BOOL* has) override;

  // ---- callbacks
  HRESULT FlushNodeUpdates(DWORD id);
  HRESULT OnNodeGone(ILWObject* element);
  HRESULT OnNodeElementEvent(LONG id, ILWObject* element, IRZData* bag);
  HRESULT OnContactStatus(DWORD code, DWORD uin, IRZData* bag);
  HRESULT OnUserInfoChanged(IRZData* bag);
  HRESULT OnNodePreventChanged(DWORD uin);
  HRESULT OnCustomHeadChanged(DWORD uin, BYTE kind);
  HRESULT OnTrayItemAdded(LPCWSTR type, DWORD_PTR value, LPCWSTR key);
  HRESULT OnTrayItemRemoved(LPCWSTR type, DWORD_PTR value, LPCWSTR key);
  HRESULT OnListOptionChanged();
  HRESULT OnLoginSettled(DWORD id);

  // ---- the context menu (element event 0x10005) and its commands
  // Builds the node's menu and shows it at the bag's "nX", "nY". E_FAIL (nothing shown)
  // for an element that is no contact node or when the menu or its route cannot be made.
  HRESULT BuildNodeMenu(ILWObject* element, IRZData* bag);
  // An item's pick event {"name"}: the command for the node whose menu was built last.
  HRESULT DoNodeMenuCommand(IRZData* bag);
  // The menu route's event {"pMenuItem"} for an item an extension adds.
  HRESULT ApplyMenuItemProperties(IRZData* bag);

 private:
  using TimerSink = CRZTimerCallbackSink<CRecentContactNodeLogic>;
  using NodeGoneSink = CLWElementDestroyedSink<CRecentContactNodeLogic>;
  using ElementSink = CLWElementEventSink<CRecentContactNodeLogic>;
  using PreventSink = CZVChatPreventFlagEvtSink<CRecentContactNodeLogic>;
  using StatusSink = CContactStatusEvtSink<CRecentContactNodeLogic>;
  using UserInfoSink = CContactUinEvtSink<CRecentContactNodeLogic>;
  using PeerInfoSink = CPeerInfoEvtSink<CRecentContactNodeLogic>;
  using BuddyListSink = CBuddyListEvtSink<CRecentContactNodeLogic>;
  using RecentNodeSink = CRecentNodeEvtSink<CRecentContactNodeLogic>;

  ~CRecentContactNodeLogic() override;

  ComPtr<IContactNodeHost> NodeOf(DWORD uin) const;
  // The nodes as they are now: node operations may change the table.
  std::vector<ComPtr<IContactNodeHost>> NodesSnapshot() const;
  void SetGrayed(IContactNodeHost* node, BOOL gray);
  void RegisterNodeEvents(IContactNodeHost* node);
  void StopListening(IContactNodeHost* node);
  ComPtr<IContactHead> EnsureHead(IContactNodeHost* node, DWORD uin);
  HRESULT FillNode(IContactNodeHost* node);
  HRESULT SetNodeIntro(DWORD uin, IContactNodeHost* node);
  HRESULT ShowContactTip(ILWObject* element, IRZData* bag);
  HRESULT MakeNodeTooltip(ILWObject* element, IRZData* bag);
  HRESULT SetUpMenuRoute(ILWPopupMenu* menu, DWORD uin);
  void SetTrayFlashing(LPCWSTR type, LPCWSTR key, BOOL on);

  CHostEventSinkHolder<TimerSink> m_idleSink;
  CHostEventSinkHolder<NodeGoneSink> m_nodeGoneSink;
  CHostEventSinkHolder<ElementSink> m_elementSink;
  CHostEventSinkHolder<StatusSink> m_statusSink;
  CHostEventSinkHolder<UserInfoSink> m_userInfoSink;
  CHostEventSinkHolder<PreventSink> m_preventSink;
  CHostEventSinkHolder<PeerInfoSink> m_peerInfoSink;
  CHostEventSinkHolder<BuddyListSink> m_buddyListSink;
  CHostEventSinkHolder<RecentNodeSink> m_recentNodeSink;
  CHostEventSinkHolder<TimerSink> m_loginTimerSink;
  std::map<DWORD, ComPtr<IContactNodeHost>> m_nodes;
  // Keyed by the node's identity.
  std::map<IUnknown*, ComPtr<IContactNodeHost>> m_pendingNodes;
  BOOL m_bQueueUpdates = FALSE;
  BOOL m_bIdleArmed = FALSE;
  BOOL m_bOfflineGray = FALSE;
  BYTE m_headFlag = 0;
  LONG m_nodeMode = 2;
  BYTE m_nodeFlag = 0;
  DWORD m_menuUin = 0;
  BOOL m_bJustLoggedIn = FALSE;
  CCtrlEventBinder<CRecentContactNodeLogic> m_binder;
  ComPtr<IMenuExtRegistration> m_registrations[2];
};

// A new node logic (one reference), its listeners registered; null when it cannot be
// made.
ComPtr<IRecentContactNodeLogic> CreateRecentContactNodeLogic();
