/*
 * Keeps one table of contact nodes by uin and brings their status, head, introduction, block mark
 * and tray flash up to date. AddNode files a node and attaches the listeners, and UpdateNode later
 * does the costly fill. Host events then find the node by uin and change it directly. Status
 * changes also pass through QueueNodeUpdate, which collects nodes until the idle callback runs
 * FlushNodeUpdates and refreshes each affected list once. Events raised by a node itself enter
 * through OnNodeElementEvent, which leads to the tip, chat, menu and tooltip code. Loops over the
 * nodes work on a snapshot.
 */
#include "contacts/RecentContactNodeLogic.h"

#include "contacts/ContactHead.h"
#include "contacts/ContactMenu.h"
#include "contacts/ContactNode.h"
#include "contacts/ContactPeer.h"
#include "coreaid/CoreAid.h"
#include "foundation/PluginCore.h"
#include "trellis/RZTimer.h"
#include "trellis/Trellis.h"
#include "zelvo/ZVChatExtras.h"
#include "zelvo/ZVUserInfo.h"
#include "zelvo/ZVPanelInterfaces.h"
#include "zelvo/Zelvo.h"

using ZVContacts::kStatusOffline;

namespace {

// Serves both as the size asked of the custom head calls and as the only kind OnCustomHeadChanged
// accepts, so both uses change together.
constexpr DWORD kCustomHeadSize = 8;

// ContactStatusOrder: filled with the first node, emptied through the host's shutdown
// queue; the table itself goes with the module's statics at unload.
std::map<WORD, BYTE>& StatusOrder() {
  static std::map<WORD, BYTE> order;
  return order;
}

// Must run before the first StatusRank: that lookup inserts a missing status, and a table that is
// not empty counts as filled here. AddNode keeps this order.
void FillStatusOrder() {
  std::map<WORD, BYTE>& order = StatusOrder();
  if (!order.empty()) return;
  // Pairs of status and rank. Statuses 20, 40 and 0 share rank 5, so they sort alike, while 60
  // comes out as 0 and 10 as 1.
  order = {{60, 0}, {10, 1}, {50, 2}, {30, 3}, {70, 4}, {20, 5}, {40, 5}, {0, 5}};
  Util::Misc::AddToDeadQueue([] { StatusOrder().clear(); }, 102);
}

// The 1 set beforehand is the answer when the host has no option service.
DWORD ListOptionDWord() {
  DWORD option = 1;
  if (ComPtr<IListOptionService> options = HostService<IListOptionService>())
    options->GetOptionDWord(ZVRecentNodes::kListOption, &option);
  return option;
}

// Asks without a callback: the three null arguments mean nothing is handed back here, and a
// missing service drops the request silently.
void Fetch(BYTE kind, DWORD uin, DWORD mask) {
  if (ComPtr<IZVUserInfoService> fetch = HostService<IZVUserInfoService>())
    fetch->FetchUserInfo(kind, uin, mask, nullptr, nullptr, nullptr);
}

// Yields 0 for a null node, which lets UpdateNode read the uin before it tests the node.
DWORD UinOf(IContactNodeHost* node) {
  DWORD uin = 0;
  if (node) node->GetUin(&uin);
  return uin;
}

// The known flag separates a contact without a loaded record from one whose introduction is empty;
// the returned string is empty in both cases.
CRZStringW PeerIntro(DWORD uin, bool* known) {
  ComPtr<IRZData> info;
  *known = ZVUser::API::QueryUserInfo(uin, info.ReleaseAndGetAddressOf()) && info;
  if (!*known) return {};
  return ZVCommon::API::TranslateString(CZVUserInfoRead(info.Get()).GetAccountIntro().c_str());
}

}  // namespace

// The index operator adds an unknown status to the table, so this read can make StatusOrderSize
// grow.
BYTE ZVRecentNodes::StatusRank(WORD status) { return StatusOrder()[status]; }
std::size_t ZVRecentNodes::StatusOrderSize() { return StatusOrder().size(); }

ComPtr<IRecentContactNodeLogic> CreateRecentContactNodeLogic() {
  ComPtr<CRecentContactNodeLogic> logic = com::MakeCom<CRecentContactNodeLogic>();
  return ComPtr<IRecentContactNodeLogic>(logic ? static_cast<IRecentContactNodeLogic*>(logic.Get()) : nullptr);
}

// The sinks only receive their owner here. Nothing is registered with the host until
// FinalConstruct, so no event can arrive while the members are still being built.
CRecentContactNodeLogic::CRecentContactNodeLogic()
    : m_idleSink(this),
      m_nodeGoneSink(this),
      m_elementSink(this),
      m_statusSink(this),
      m_userInfoSink(this),
      m_preventSink(this),
      m_peerInfoSink(this),
      m_buddyListSink(this),
      m_recentNodeSink(this),
      m_loginTimerSink(this),
      m_binder(this) {
  if (ComPtr<IListOptionService> options = HostService<IListOptionService>()) {
    // Starts at 2, the same value as the member's default, so a call that writes nothing leaves
    // the mode unchanged.
    BYTE mode = 2;
    options->GetOptionByte(ZVRecentNodes::kListOption, 2, &mode, 0);
    m_nodeMode = mode;
  }
}

// Each handler is bound before its sink is registered, so an event that comes in straight after
// registration already finds its method. The idle, destroyed, element and login timer sinks are
// only bound here: QueueNodeUpdate, AddNode and OnContactStatus attach them when they are first
// needed.
HRESULT CRecentContactNodeLogic::FinalConstruct() {
  using Self = CRecentContactNodeLogic;
  RegisterCallback<TimerSink::kSlot_OnTimer>(m_idleSink, &Self::FlushNodeUpdates);
  RegisterCallback<NodeGoneSink::kSlot_OnElementDestroyed>(m_nodeGoneSink, &Self::OnNodeGone);
  RegisterCallback<ElementSink::kSlot_OnElementEvent>(m_elementSink, &Self::OnNodeElementEvent);
  // Registers a sink for one event interface and passes over a holder that has no sink.
  auto listen = [](auto& holder, REFGUID event) {
    if (holder) CoreRegisterObject(event, GUID_NULL, nullptr, holder.Interface());
  };
  RegisterCallback<StatusSink::kSlot_OnContactStatusChange>(m_statusSink, &Self::OnContactStatus);
  listen(m_statusSink, IID_OF(IContactStatusEvt));
  RegisterCallback<UserInfoSink::kSlot_OnContactInfoChanged>(m_userInfoSink, &Self::OnUserInfoChanged);
  listen(m_userInfoSink, IID_OF(IContactUinEvt));
  RegisterCallback<PreventSink::kSlot_UpdateZVChatPreventFlag>(m_preventSink, &Self::OnNodePreventChanged);
  listen(m_preventSink, IID_OF(IZVChatPreventFlagEvt));
  RegisterCallback<PeerInfoSink::kSlot_OnPeerHeadChanged>(m_peerInfoSink, &Self::OnCustomHeadChanged);
  listen(m_peerInfoSink, IID_OF(IPeerInfoEvt));
  RegisterCallback<BuddyListSink::kSlot_OnTrayItemAdded>(m_buddyListSink, &Self::OnTrayItemAdded);
  RegisterCallback<BuddyListSink::kSlot_OnTrayItemRemoved>(m_buddyListSink, &Self::OnTrayItemRemoved);
  listen(m_buddyListSink, IID_OF(IBuddyListEvt));
  RegisterCallback<RecentNodeSink::kSlot_OnListOptionChanged>(m_recentNodeSink, &Self::OnListOptionChanged);
  listen(m_recentNodeSink, IID_OF(IRecentNodeEvt));
  RegisterCallback<TimerSink::kSlot_OnTimer>(m_loginTimerSink, &Self::OnLoginSettled);
  return S_OK;
}

// Cuts the sources of callbacks first and drops the nodes last. The nodes must still be in the
// table when StopListening runs, because the snapshot is taken from it.
CRecentContactNodeLogic::~CRecentContactNodeLogic() {
  if (m_idleSink) RZTimer::EraseTimerCallback(m_idleSink.Interface(), 0);
  if (m_loginTimerSink) RZTimer::EraseTimerCallback(m_loginTimerSink.Interface(), 0);
  for (const ComPtr<IContactNodeHost>& node : NodesSnapshot()) StopListening(node.Get());
  auto unregister = [](auto& holder, REFGUID event) {
    if (!holder) return;
    CoreUnregisterObject(event, holder.Interface());
    // A sink is an object of its own and may still be referenced elsewhere. Without its handlers
    // it can no longer call into the destroyed logic.
    holder->ClearHandlers();
  };
  unregister(m_statusSink, IID_OF(IContactStatusEvt));
  unregister(m_userInfoSink, IID_OF(IContactUinEvt));
  unregister(m_preventSink, IID_OF(IZVChatPreventFlagEvt));
  unregister(m_peerInfoSink, IID_OF(IPeerInfoEvt));
  unregister(m_buddyListSink, IID_OF(IBuddyListEvt));
  unregister(m_recentNodeSink, IID_OF(IRecentNodeEvt));
  for (auto* sink : {&m_idleSink, &m_loginTimerSink})
    if (*sink) (*sink)->ClearHandlers();
  if (m_nodeGoneSink) m_nodeGoneSink->ClearHandlers();
  if (m_elementSink) m_elementSink->ClearHandlers();
  m_binder.UnbindAll();
  m_pendingNodes.clear();
  m_nodes.clear();
}

// ---- the table of nodes

ComPtr<IContactNodeHost> CRecentContactNodeLogic::NodeOf(DWORD uin) const {
  // Uses find and not the index operator, so asking for an unknown uin gives null and adds no
  // empty entry.
  auto it = m_nodes.find(uin);
  return it == m_nodes.end() ? ComPtr<IContactNodeHost>() : it->second;
}

// The copied pointers also hold a reference, so a node stays alive through the caller's loop even
// if OnNodeGone removes it from the table meanwhile.
std::vector<ComPtr<IContactNodeHost>> CRecentContactNodeLogic::NodesSnapshot() const {
  std::vector<ComPtr<IContactNodeHost>> nodes;
  for (const auto& entry : m_nodes) nodes.push_back(entry.second);
  return nodes;
}

void CRecentContactNodeLogic::SetGrayed(IContactNodeHost* node, BOOL gray) {
  if (ComPtr<ILWElementStyle> style = QueryAs<ILWElementStyle>(node)) style->SetGrayed(gray);
}

// This list and the cases of OnNodeElementEvent belong together: an event that is not advised here
// never reaches its case there.
void CRecentContactNodeLogic::RegisterNodeEvents(IContactNodeHost* node) {
  ComPtr<ILWElementPart20> events = QueryAs<ILWElementPart20>(node);
  if (!events || !m_elementSink) return;
  using namespace ZVContactNode;
  for (LONG id : {kShowTip, kTipRect, kHideTip, kOpenChat, kTooltip, kContextMenu})
    events->AdviseEvent(id, m_elementSink.Interface());
}

// Undoes both kinds of listening set up by AddNode. The entry in the table stays, so the caller
// has to replace or clear it, since OnNodeGone will no longer be called for this node.
void CRecentContactNodeLogic::StopListening(IContactNodeHost* node) {
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(node); ops && m_nodeGoneSink)
    ops->UnadviseDestroyed(m_nodeGoneSink.Interface());
  if (ComPtr<ILWElementPart20> events = QueryAs<ILWElementPart20>(node); events && m_elementSink)
    events->UnadviseEvents(m_elementSink.Interface());
}

HRESULT CRecentContactNodeLogic::AddNode(IUnknown* object) {
  ComPtr<IContactNodeHost> node = QueryAs<IContactNodeHost>(object);
  if (!node) return E_INVALIDARG;
  FillStatusOrder();
  // The uin read here is the key for the node. Whether an earlier node under it is a different one
  // is decided by comparing IUnknown pointers, the only interface COM guarantees to be equal for
  // the same object.
  const DWORD uin = UinOf(node.Get());
  // The node it replaces is no longer listened to, so its going cannot take the new one
  // out of the table.
  if (ComPtr<IContactNodeHost> old = NodeOf(uin); old && QueryAs<IUnknown>(old.Get()) != QueryAs<IUnknown>(object))
    StopListening(old.Get());
  m_nodes[uin] = node;
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(node.Get()); ops && m_nodeGoneSink)
    ops->AdviseDestroyed(m_nodeGoneSink.Interface());
  RegisterNodeEvents(node.Get());
  const WORD status = ZVContacts::ContactStatus(uin);
  node->SetStatus(status);
  // The node owns the record once SetSortRecord succeeds; after a failure it still belongs to this
  // method and is deleted here.
  auto* record = new ContactSortRecord;
  record->rank = ZVRecentNodes::StatusRank(status);
  if (FAILED(node->SetSortRecord(record))) delete record;
  SetGrayed(node.Get(), m_bOfflineGray && status == kStatusOffline);
  // While the user is offline the node shows offline whatever the contact's status is. The rank
  // and the graying above were taken from the contact's own status.
  if (!ZVContacts::IsSelfOnline()) node->SetStatus(kStatusOffline);
  // Has no effect while queueing is off, which is the state of a new logic until SetUpdateQueueing
  // or the first UpdateNode turns it on.
  QueueNodeUpdate(node.Get());
  return S_OK;
}

// Writes only TRUE. For a uin that is not filed, *has keeps the value the caller gave it, so it
// must be set to FALSE before the call.
HRESULT CRecentContactNodeLogic::HasNode(DWORD uin, BOOL* has) {
  if (!has) return E_POINTER;
  if (m_nodes.count(uin)) *has = TRUE;
  return S_OK;
}

HRESULT CRecentContactNodeLogic::OnNodeGone(ILWObject* element) {
  ComPtr<IContactNodeHost> node = QueryAs<IContactNodeHost>(element);
  if (!node) return S_OK;
  ComPtr<IUnknown> identity = QueryAs<IUnknown>(element);
  const DWORD uin = UinOf(node.Get());
  // Removes the entry only if it still holds this very object. If node A under uin 100 was
  // replaced by node B, a late report from A finds B there and leaves it.
  if (auto it = m_nodes.find(uin); it != m_nodes.end() && QueryAs<IUnknown>(it->second.Get()) == identity)
    m_nodes.erase(it);
  // The pending table would otherwise keep the destroyed element's node referenced until the next
  // idle refresh.
  m_pendingNodes.erase(identity.Get());
  return S_OK;
}

// ---- filling a node

ComPtr<IContactHead> CRecentContactNodeLogic::EnsureHead(IContactNodeHost* node, DWORD uin) {
  // A head the node already carries is reused, so repeated fills change its file and do not build
  // a new one. A new head is initialised before the node receives it.
  ComPtr<IUnknown> held;
  if (SUCCEEDED(node->GetHead(held.ReleaseAndGetAddressOf())))
    if (ComPtr<IContactHead> head = QueryAs<IContactHead>(held.Get())) return head;
  ComPtr<IContactHead> head = CreateContactHeadObject();
  if (!head) return {};
  head->InitHead(uin, m_headFlag);
  node->SetHead(head.Get());
  return head;
}

HRESULT CRecentContactNodeLogic::UpdateNode(IUnknown* object) {
  ComPtr<IContactNodeHost> node = QueryAs<IContactNodeHost>(object);
  const DWORD uin = UinOf(node.Get());
  if (!node || !m_nodes.count(uin)) return E_INVALIDARG;
  Fetch(0, uin, 0xC00);
  if (!EnsureHead(node.Get(), uin)) return E_INVALIDARG;
  // QueueNodeUpdate calls made during the fill are ignored. Afterwards queueing is switched on,
  // not put back to its earlier state, so the first filled node starts the batching.
  SetUpdateQueueing(FALSE);
  FillNode(node.Get());
  SetUpdateQueueing(TRUE);
  // The service is only tested for presence. The flash is then set from whether the tray holds a
  // "buddy" entry under this uin, which covers messages that came before the node was filled.
  if (HostService<ITrayMgrService>())
    node->SetFlashing(Util::Misc::QueryTrayMgrMainTypeAndKey(u"buddy", ZVContacts::UinText(uin).c_str()) ? TRUE : FALSE);
  ComPtr<IZVNewestMsgService> newest = HostService<IZVNewestMsgService>();
  if (!newest) return E_FAIL;
  newest->QueryNewestMsg(uin, 0);
  return S_OK;
}

HRESULT CRecentContactNodeLogic::FillNode(IContactNodeHost* node) {
  const DWORD uin = UinOf(node);
  CRZStringW path;
  ZVCommon::API::GetCustomHead(uin, kCustomHeadSize, &path);
  ComPtr<IContactHead> head = EnsureHead(node, uin);
  if (!head) return E_FAIL;
  // An empty path is passed on as well, unlike in OnCustomHeadChanged, which then keeps the
  // present head.
  head->SetHeadFile(path.c_str());
  node->SetPrevented(GetZVChatPreventFlag(uin));
  node->SetNick(ZVContacts::PeerListName(uin).c_str());
  SetNodeIntro(uin, node);
  node->SetListOption(ListOptionDWord());
  return S_OK;
}

HRESULT CRecentContactNodeLogic::SetNodeIntro(DWORD uin, IContactNodeHost* node) {
  if (!node) return E_FAIL;
  bool known = false;
  const CRZStringW intro = PeerIntro(uin, &known);
  // Until the record is there the node keeps the text it has, and the missing introduction does
  // not count as a failure.
  if (!known) {
    Fetch(1, uin, 2);  // the introduction arrives later (OnUserInfoChanged)
    return S_OK;
  }
  node->SetIntro(intro.c_str());
  node->SetIntroTip(intro.c_str());
  node->SetIntroState(0);
  return S_OK;
}

// ---- batching

HRESULT CRecentContactNodeLogic::SetUpdateQueueing(BOOL queue) {
  m_bQueueUpdates = queue;
  return S_OK;
}

HRESULT CRecentContactNodeLogic::QueueNodeUpdate(IUnknown* object) {
  if (!m_bQueueUpdates) return S_OK;
  ComPtr<IContactNodeHost> node = QueryAs<IContactNodeHost>(object);
  if (!node) return E_INVALIDARG;
  // Keyed by identity, so a node queued three times before the idle callback is one entry. The raw
  // key stays valid because the stored pointer keeps the object alive.
  m_pendingNodes[QueryAs<IUnknown>(object).Get()] = node;
  // One idle callback serves the whole burst; FlushNodeUpdates clears the flag so that the next
  // change arms it again.
  if (!m_bIdleArmed && m_idleSink) {
    RZTimer::SetIdleCallback(m_idleSink.Interface(), 0);
    m_bIdleArmed = TRUE;
  }
  return S_OK;
}

HRESULT CRecentContactNodeLogic::FlushNodeUpdates(DWORD) {
  // The batch is taken out and the flag cleared before any list is touched. A change queued during
  // the refresh therefore goes into a new batch with its own callback. The clear is needed because
  // a moved-from map has no guaranteed content.
  std::map<IUnknown*, ComPtr<IContactNodeHost>> pending = std::move(m_pendingNodes);
  m_pendingNodes.clear();
  m_bIdleArmed = FALSE;
  std::vector<ComPtr<IListLayout>> layouts;
  for (const auto& entry : pending) {
    ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(entry.second.Get());
    ComPtr<ILWObject> parent;
    // A node that is in no list at this moment has nothing to refresh and is dropped from the
    // batch.
    if (!ops || FAILED(ops->GetParentElement(parent.ReleaseAndGetAddressOf())) || !parent) continue;
    ComPtr<IListLayout> layout = QueryAs<IListLayout>(parent.Get());
    if (!layout) continue;
    const ComPtr<IUnknown> identity = QueryAs<IUnknown>(layout.Get());
    bool seen = false;
    // Reduces the nodes to their distinct lists: 40 changed nodes in one list give one entry,
    // hence one refresh and one layout. The search is linear, in a vector that grows by lists and
    // not by nodes.
    for (const auto& known : layouts) seen = seen || QueryAs<IUnknown>(known.Get()) == identity;
    if (!seen) layouts.push_back(layout);
  }
  for (const ComPtr<IListLayout>& layout : layouts) {
    ComPtr<IExtensionHost> host = QueryAs<IExtensionHost>(layout.Get());
    if (!host) continue;
    host->RefreshExtensions();
    layout->Relayout();
  }
  return S_OK;
}

// ---- events of the host

HRESULT CRecentContactNodeLogic::OnContactStatus(DWORD code, DWORD uin, IRZData* bag) {
  if (code != 1) return S_OK;
  if (!bag) return E_POINTER;
  // Fields missing from the bag stay 0, and the test for the user's own login treats a previous
  // status of 0 like offline.
  WORD now = 0, previous = 0;
  bag->GetWord(u"wStatus", &now);
  bag->GetWord(u"wPreviousStatus", &previous);
  // A change of the user's own status affects every node, so all of them are recomputed; any other
  // uin touches at most one.
  if (uin == Util::Contact::GetSelfUin()) {
    if ((previous == 0 || previous == kStatusOffline) && now != kStatusOffline && m_loginTimerSink) {
      // Contacts may be reported online one after another following a login. This flag keeps
      // OnContactStatus from animating them until OnLoginSettled clears it.
      m_bJustLoggedIn = TRUE;
      RZTimer::SetTimeout(ZVRecentNodes::kLoginQuietMs, m_loginTimerSink.Interface(), 0);
    }
    const bool online = ZVContacts::IsSelfOnline();
    for (const ComPtr<IContactNodeHost>& node : NodesSnapshot()) {
      // With the user offline every node becomes offline, and with offline graying on, every node
      // turns gray. Back online, each one gets its contact's status again.
      const WORD status = online ? ZVContacts::ContactStatus(UinOf(node.Get())) : kStatusOffline;
      if (!online) SetGrayed(node.Get(), m_bOfflineGray);
      node->SetStatus(status);
      ContactSortRecord* record = nullptr;
      if (SUCCEEDED(node->GetSortRecord(&record)) && record) record->rank = ZVRecentNodes::StatusRank(status);
      if (online) SetGrayed(node.Get(), m_bOfflineGray && status == kStatusOffline);
      QueueNodeUpdate(node.Get());
    }
    return S_OK;
  }
  // Nodes must go on showing offline while the user is, so single contact changes are ignored; the
  // user's return recomputes them all.
  if (!ZVContacts::IsSelfOnline()) return S_FALSE;
  ComPtr<IContactNodeHost> node = NodeOf(uin);
  if (!node) return S_OK;
  node->SetStatus(now);
  SetGrayed(node.Get(), m_bOfflineGray && now == kStatusOffline);
  // Only a change from offline to 10 or 60 animates: offline to 10 does, offline to 30 or 10 to 60
  // does not.
  if (!m_bJustLoggedIn && previous == kStatusOffline && (now == 10 || now == 60)) node->StartOnlineAnimation();
  QueueNodeUpdate(node.Get());
  return S_OK;
}

HRESULT CRecentContactNodeLogic::SetOfflineGray(BOOL gray) {
  if (gray == m_bOfflineGray) return S_OK;
  m_bOfflineGray = gray;
  for (const ComPtr<IContactNodeHost>& node : NodesSnapshot())
    SetGrayed(node.Get(), gray && ZVContacts::ContactStatus(UinOf(node.Get())) == kStatusOffline);
  return S_OK;
}

HRESULT CRecentContactNodeLogic::OnUserInfoChanged(IRZData* bag) {
  DWORD uin = 0;
  if (!bag || FAILED(bag->GetDWord(u"dwUin", &uin))) return S_OK;
  ComPtr<IContactNodeHost> node = NodeOf(uin);
  bool known = false;
  // Without a node the flag stays false, so the test that follows also protects the node calls
  // from a null pointer.
  const CRZStringW intro = node ? PeerIntro(uin, &known) : CRZStringW();
  if (!known) return S_OK;
  node->SetIntro(intro.c_str());
  node->SetIntroTip(intro.c_str());
  return S_OK;
}

HRESULT CRecentContactNodeLogic::OnNodePreventChanged(DWORD uin) {
  // The event names only the uin, so the current flag is read afresh.
  const BOOL blocked = GetZVChatPreventFlag(uin);
  if (ComPtr<IContactNodeHost> node = NodeOf(uin)) node->SetPrevented(blocked);
  return S_OK;
}

HRESULT CRecentContactNodeLogic::OnCustomHeadChanged(DWORD uin, BYTE kind) {
  if (kind != kCustomHeadSize) return S_OK;
  CRZStringW path;
  Zelvo::ZVChatExport::QueryCustomHead(uin, kCustomHeadSize, &path);
  ComPtr<IContactNodeHost> node = NodeOf(uin);
  ComPtr<IUnknown> held;
  // An empty path leaves the present head as it is, and no head is created here; a node without
  // one gets it in UpdateNode.
  if (path.IsEmpty() || !node || FAILED(node->GetHead(held.ReleaseAndGetAddressOf()))) return S_OK;
  if (ComPtr<IContactHead> head = QueryAs<IContactHead>(held.Get())) head->SetHeadFile(path.c_str());
  return S_OK;
}

// The tray key is text and is turned back into a uin to find the node; entries for contacts that
// are not filed are ignored.
void CRecentContactNodeLogic::SetTrayFlashing(LPCWSTR, LPCWSTR key, BOOL on) {
  if (ComPtr<IContactNodeHost> node = NodeOf(ZVContacts::UinOfKey(key ? key : u""))) node->SetFlashing(on);
}

HRESULT CRecentContactNodeLogic::OnTrayItemAdded(LPCWSTR type, DWORD_PTR, LPCWSTR key) {
  // The null test comes first because a string view cannot be built from a null pointer. The
  // comparison is exact, including case.
  if (!type || std::u16string_view(type) != u"buddy") return E_NOTIMPL;
  SetTrayFlashing(type, key, TRUE);
  return S_OK;
}

HRESULT CRecentContactNodeLogic::OnTrayItemRemoved(LPCWSTR type, DWORD_PTR, LPCWSTR key) {
  if (!type || std::u16string_view(type) != u"buddy") return E_NOTIMPL;
  SetTrayFlashing(type, key, FALSE);
  return S_OK;
}

HRESULT CRecentContactNodeLogic::OnListOptionChanged() {
  // Read once for all nodes, so they all receive the same value.
  const DWORD option = ListOptionDWord();
  for (const ComPtr<IContactNodeHost>& node : NodesSnapshot()) node->SetListOption(option);
  return S_OK;
}

HRESULT CRecentContactNodeLogic::OnLoginSettled(DWORD) {
  m_bJustLoggedIn = FALSE;
  return S_OK;
}

// ---- the nodes' events

HRESULT CRecentContactNodeLogic::OnNodeElementEvent(LONG id, ILWObject* element, IRZData* bag) {
  using namespace ZVContactNode;
  // Advised events lead to their handlers here, and the handler's result goes back to the element.
  // Other ids are accepted without action.
  switch (id) {
    case kHideTip:
      ZVContacts::HideContactTipCard();
      return S_OK;
    case kShowTip:
      return ShowContactTip(element, bag);
    case kTipRect:
      return ZVContacts::SetContactTipRect(bag);
    case kOpenChat: {
      ComPtr<IContactNodeHost> node = QueryAs<IContactNodeHost>(element);
      if (!node) return E_FAIL;
      return OpenNodeChat(node.Get());
    }
    case kContextMenu:
      return BuildNodeMenu(element, bag);
    case kTooltip:
      return MakeNodeTooltip(element, bag);
    default:
      return S_OK;
  }
}

HRESULT CRecentContactNodeLogic::ShowContactTip(ILWObject* element, IRZData* bag) {
  ComPtr<IContactNodeHost> node = QueryAs<IContactNodeHost>(element);
  if (!node) return E_INVALIDARG;
  RECT rect{};
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) ops->GetRect(&rect);
  // This order is not that of RECT, which is left, top, right, bottom; the indexes below convert
  // between the two.
  LONG v[4];  // left, right, top, bottom
  ZVContacts::ReadChainedFields(bag, {u"left", u"right", u"top", u"bottom"}, v);
  // Only the left edge stays as the element gave it. With an element from 0 to 200 across and
  // fields left 10, right 210, top 60, bottom 110, the first rectangle is (0, 55, 214, 110) and
  // the second (10, 60, 210, 110), in RECT order.
  rect.right += 14;
  rect.top = v[2] - 5;
  rect.bottom = v[3];
  ZVContacts::ShowContactTipCard(UinOf(node.Get()), rect, RECT{v[0], v[2], v[1], v[3]});
  return S_OK;
}

HRESULT CRecentContactNodeLogic::MakeNodeTooltip(ILWObject* element, IRZData* bag) {
  ComPtr<IContactNodeHost> node = QueryAs<IContactNodeHost>(element);
  if (!node || !bag) return E_INVALIDARG;
  ComPtr<ILWElementOps> panel;
  ComPtr<ILWTextElement> text;
  if (!CreatePanelElement(panel.ReleaseAndGetVoidAddressOf()) || !CreateTextElement(text.ReleaseAndGetVoidAddressOf()))
    return E_FAIL;
  // Panel and text both size themselves to their content, so the tooltip follows the length of its
  // text; only the margins differ.
  auto autoSize = [](IUnknown* element, LONG left, LONG top, LONG right, LONG bottom) {
    if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) {
      ops->SetOption(LWOption::AutoHeight, 1);
      ops->SetOption(LWOption::AutoWidth, 1);
    }
    if (ComPtr<ILWElementStyle> style = QueryAs<ILWElementStyle>(element)) style->SetMargins(left, top, right, bottom);
  };
  autoSize(panel.Get(), 5, 5, 5, 5);
  if (ComPtr<ILWObject> child = QueryAs<ILWObject>(text.Get())) child->Initialize(panel.Get(), 0);
  autoSize(text.Get(), 5, 5, 0, 0);
  CRZBSTR tip;
  node->GetTooltipText(&tip);
  text->SetCaption(tip.Get() ? tip.Get() : u"");
  // Comes after the caption is set, since the automatic sizes depend on the text.
  if (ComPtr<IExtensionHost> layout = QueryAs<IExtensionHost>(panel.Get())) layout->RefreshLayout();
  // The finished panel goes back to whoever raised the event through the bag, not through the
  // return value.
  bag->SetUnknown(u"pToolTipFrame", panel.Get());
  bag->SetBool(u"bShare", FALSE);
  return S_OK;
}

// ---- commands

HRESULT CRecentContactNodeLogic::SetNodeMode(LONG mode) {
  m_nodeMode = mode;
  for (const ComPtr<IContactNodeHost>& node : NodesSnapshot()) node->SetMode(mode, TRUE);
  return S_OK;
}

// Shared by the node's own open event and the menu's send command, so both open the chat in the
// same way.
HRESULT CRecentContactNodeLogic::OpenNodeChat(IUnknown* object) {
  ComPtr<IContactNodeHost> node = QueryAs<IContactNodeHost>(object);
  if (!node) return E_FAIL;
  return ZVContactMenu::SendMessageCommand(UinOf(node.Get()));
}

HRESULT CRecentContactNodeLogic::SetNodeFlag(BYTE flag) {
  m_nodeFlag = flag;
  return S_OK;
}

HRESULT CRecentContactNodeLogic::TogglePrevent(DWORD uin) {
  ZVContactMenu::TogglePreventCommand(uin);
  return S_OK;
}

HRESULT CRecentContactNodeLogic::SetUpMenuRoute(ILWPopupMenu* menu, DWORD uin) {
  ComPtr<IRZData> data;
  if (!Util::Data::CreateRZData(data.ReleaseAndGetAddressOf())) return E_FAIL;
  // The uin and page type travel with the route, so extensions can tell which contact and which
  // kind of menu they are adding to.
  data->SetDWord(u"dwUin", uin);
  data->SetDWord(u"dwPageType", ZVContactMenu::kNodeLogicPageType);
  auto registrations = [this] {
    // Made at the first menu and kept; one that cannot be made is tried again next time.
    for (std::size_t i = 0; i < 2; ++i) {
      if (m_registrations[i] || !CoreCreateObjectAs(IID_OF(IMenuExtRegistration), &m_registrations[i])) continue;
      // Reached only right after the object was created, so each registration is made once. It
      // uses the same route key as the attached route, which ties the two together.
      m_registrations[i]->Register(ZVContactMenu::kRegistrationPoint, ZVContactMenu::kNodeLogicRouteKey,
                                   ZVContactMenu::kRegistrationExtensions[i]);
    }
  };
  return ZVContactMenu::AttachExtensionRoute(
      menu, ZVContactMenu::kNodeLogicRouteKey, data.Get(), registrations,
      [this](IUnknown* route) { m_binder.BindEventEx(route, 0, &CRecentContactNodeLogic::ApplyMenuItemProperties); });
}

HRESULT CRecentContactNodeLogic::BuildNodeMenu(ILWObject* element, IRZData* bag) {
  ComPtr<IContactNodeHost> node = QueryAs<IContactNodeHost>(element);
  if (!node) return E_FAIL;
  const DWORD uin = UinOf(node.Get());
  // Kept because the pick handler takes only the command name from its bag; DoNodeMenuCommand
  // finds the contact through this member.
  m_menuUin = uin;
  // A missing bag or coordinate leaves 0 for that position.
  LONG at[2] = {0, 0};
  if (bag) {
    bag->GetInt(u"nX", &at[0]);
    bag->GetInt(u"nY", &at[1]);
  }
  ComPtr<ILWPopupMenu> menu;
  const HRESULT hr = ZVContactMenu::BuildMenu(
      ZVContactMenu::Owner::NodeLogic, uin,
      [this](ILWMenuItem* item) {
        m_binder.BindEventEx(item, kLWMenuItemPicked, &CRecentContactNodeLogic::DoNodeMenuCommand);
      },
      [this, uin](ILWPopupMenu* built) { return SetUpMenuRoute(built, uin); }, &menu);
  if (FAILED(hr)) return E_FAIL;
  Util::Misc::TrackPopupMenuForAppbar(menu.Get(), element, at[0], at[1], 1);
  return S_OK;
}

HRESULT CRecentContactNodeLogic::DoNodeMenuCommand(IRZData* bag) {
  // The node is looked up again at the time of the pick, since it may have gone while the menu was
  // open; then the command is dropped without an error.
  ComPtr<IContactNodeHost> node = NodeOf(m_menuUin);
  if (!node || !bag) return S_OK;
  const DWORD uin = UinOf(node.Get());
  ZVContactMenu::CommandHooks hooks;
  // The hook captures the node by its counted pointer, so the node lives as long as the hook, even
  // if the command removes it from the table.
  hooks.sendMessage = [this, node] { OpenNodeChat(node.Get()); };
  hooks.togglePrevent = [this, uin] { TogglePrevent(uin); };
  hooks.recordKey = ZVContacts::UinText(uin);
  ZVContactMenu::RunCommand(Util::Data::GetRZDataStr(bag, u"name"), uin, hooks);
  return S_OK;
}

HRESULT CRecentContactNodeLogic::ApplyMenuItemProperties(IRZData* bag) {
  ComPtr<IUnknown> item;
  // The pointer returned by QueryAs is a temporary that lives to the end of the statement, so the
  // item stays referenced throughout the call.
  if (bag && SUCCEEDED(bag->GetUnknown(u"pMenuItem", item.ReleaseAndGetAddressOf())))
    ZVContactMenu::ApplyMenuItemProperties(QueryAs<ILWMenuItem>(item.Get()).Get());
  return S_OK;
}
