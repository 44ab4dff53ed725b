// The microblog item of the host's main-panel service bar.
//
// The host creates the entry by CLSID when it builds its main panel, asks it for its
// handler and then calls the handler for the item's properties (icon, count text, tool
// tip, item data) and for clicks. Around that the entry keeps the item current: at
// creation it sends the two permission-flag queries (panel/PermissionFlagJobs.h) and
// turns their replies into microblog settings; it listens to ten host events (new
// counts, at-me messages, registration state, relations, login, newest information,
// contact status, added buddies) and, when one concerns the item, hands the plug-in
// core a state change of the item ("refreshes" it). It also refreshes the microblog page
// of the main panel and the microblog icon shown beside buddies.
//
// Every sink the entry registers or hands out is unregistered and released with it; the
// handler and event sinks the host still holds answer E_UNEXPECTED from then on.
// User-interface thread only.
#pragma once

#include <map>

#include "coreaid/ContactEvents.h"
#include "foundation/ContactEventSinks.h"
#include "foundation/ExtPointEntryBase.h"
#include "foundation/HostEventSink.h"
#include "panel/PermissionFlagJobs.h"
#include "trellis/MainPanelExtPoints.h"
#include "zelvo/ZVPanelInterfaces.h"

ZV_DECLARE_HOST_EVENT_SINK(CMainPanelItemHandlerSink, IMainPanelItemHandler, ZV_METHODS_IMainPanelItemHandler)
ZV_DECLARE_HOST_EVENT_SINK(CZVPermissionRefreshEvtSink, IZVPermissionRefreshEvt, ZV_METHODS_IZVPermissionRefreshEvt)
ZV_DECLARE_HOST_EVENT_SINK(CZVNewCountEvtSink, IZVNewCountEvt, ZV_METHODS_IZVNewCountEvt)
ZV_DECLARE_HOST_EVENT_SINK(CZVNewRecvMsgNotifyEvtSink, IZVNewRecvMsgNotifyEvt, ZV_METHODS_IZVNewRecvMsgNotifyEvt)
ZV_DECLARE_HOST_EVENT_SINK(CZVRegStateEvtSink, IZVRegStateEvt, ZV_METHODS_IZVRegStateEvt)
ZV_DECLARE_HOST_EVENT_SINK(CZVLoginEvtSink, IZVLoginEvt, ZV_METHODS_IZVLoginEvt)
ZV_DECLARE_HOST_EVENT_SINK(CZVAtMeMsgEvtSink, IZVAtMeMsgEvt, ZV_METHODS_IZVAtMeMsgEvt)
ZV_DECLARE_HOST_EVENT_SINK(CZVNewestInfoEvtSink, IZVNewestInfoEvt, ZV_METHODS_IZVNewestInfoEvt)
ZV_DECLARE_HOST_EVENT_SINK(CAddBuddyNotifyEvtSink, IAddBuddyNotifyEvt, ZV_METHODS_IAddBuddyNotifyEvt)

// The new-message counts by type (WORD types of the count service), zero counts left out.
using NewCountMap = std::map<DWORD, DWORD>;

class CMainPanelServiceBarExtEntry
    : public CExtPointEntryBase<CMainPanelServiceBarExtEntry, CMainPanelItemHandlerSink<CMainPanelServiceBarExtEntry>,
                                IMainPanelServiceBarExtEntry> {
 public:
  CMainPanelServiceBarExtEntry();
  // Registers the remaining event sinks and starts the count service. Always S_OK.
  HRESULT FinalConstruct() override;

  // ---- the handler
  // The item's properties; see the file comment of the .cpp for the rules. E_INVALIDARG
  // for a null out; S_OK with nothing while the service bar is not allowed.
  HRESULT GetProperties(DWORD_PTR, DWORD_PTR, DWORD_PTR, IRZData** out);
  // Acts only for button 0: registration page, CGI page, or the counts' page.
  HRESULT OnServiceBarClick(DWORD_PTR, DWORD_PTR button, DWORD_PTR, DWORD_PTR);

  // ---- host events
  HRESULT OnPermissionRefresh(DWORD);
  HRESULT OnNewCountUpdate(IRZArray* counts, DWORD);
  HRESULT OnNewRecvMsgNotify(DWORD, DWORD, const ZVMsgIdSet*);
  HRESULT OnRelationChange(const ZVRelationChanges* changes);
  HRESULT OnRegStateChange(BYTE type, IRZArray* users, DWORD);
  HRESULT OnRegStateRefresh(BYTE type, DWORD, DWORD);
  HRESULT OnLogin(DWORD flag);
  HRESULT OnQueryAtMeCount(IRZData* answer);
  HRESULT OnOpenAtMe();
  HRESULT OnNewestZelvoInfoUpdate(IRZArray* uins, DWORD);
  HRESULT OnNewestInfoOfUin(DWORD uin, DWORD);
  HRESULT OnContactStatusChange(DWORD kind, DWORD uin, IRZData* status);
  HRESULT OnAddBuddyNotify(LPCWSTR name, IRZData* buddy);
  HRESULT OnReliableAddBuddyNotify(LPCWSTR name, IRZData* buddy);

  // ---- replies and the timer
  HRESULT OnGetFlagValueReply(LONG code, DWORD, IRZData* reply);
  HRESULT OnGetFlagIdsReply(LONG code, DWORD, IRZData* reply);
  HRESULT OnSelfInfoFetched(LONG code, DWORD, IRZData*);
  HRESULT OnAccessibilityTimeout(DWORD);

 private:
  ~CMainPanelServiceBarExtEntry() override;

  template <class Owner, bool Locked = false>
  using KeySink = CRZCallbackKeySink<Owner, Locked>;
  using Self = CMainPanelServiceBarExtEntry;

  // The counts of the count service by the item's rules: types 7, 1009, 8, 18 as they
  // are, type 16 only under the friends' rules, the at-me count under 14 or 6 with 1001
  // added. Empty without the count service.
  NewCountMap CollectNewCounts();
  BOOL IsServiceBarAllowed();
  void RefreshItem();
  // The two state changes of the buddy icon of uin.
  HRESULT RefreshBuddyIcon(DWORD uin);
  // The first-fetch report, once, for the total of the counts.
  void ReportFirstFetch(DWORD total);
  // The count bag the CGI page receives (dwT1 .. dwT6).
  ComPtr<IRZData> BuildCountJumpData(const NewCountMap& counts);
  // Clears the counts of the map's types and opens the counts' page (mode "7").
  HRESULT ClearAndJump(const NewCountMap& counts, LPCWSTR account, IRZData* jumpData);
  // Count of type from the service (0 without it or on failure).
  static DWORD ServiceCount(IZVNewCountService* service, WORD type);
  // The unread at-me count: the current at-me type plus 1001.
  DWORD AtMeCount();
  void FetchCounts(IZVNewCountService* service);

  template <class Sink>
  void Unregister(CHostEventSinkHolder<Sink>& holder) {
    if (holder) CoreUnregisterObject(Sink::InterfaceType::kIID, holder.Interface());
  }
  template <class Sink>
  static void Release(CHostEventSinkHolder<Sink>& holder) {
    if (holder) holder->ClearHandlers();
    holder.ReleaseSink();
  }

  CHostEventSinkHolder<CZVPermissionRefreshEvtSink<Self>> m_permissionRefreshSink;
  CHostEventSinkHolder<CZVNewCountEvtSink<Self>> m_newCountSink;
  CHostEventSinkHolder<CZVNewRecvMsgNotifyEvtSink<Self>> m_newRecvMsgSink;
  CHostEventSinkHolder<CZVRegStateEvtSink<Self>> m_regStateSink;
  CHostEventSinkHolder<CZVLoginEvtSink<Self>> m_loginSink;
  CHostEventSinkHolder<CZVAtMeMsgEvtSink<Self>> m_atMeSink;
  CHostEventSinkHolder<CRZTimerCallbackSink<Self>> m_timerSink;
  CHostEventSinkHolder<CZVRelationEvtSink<Self>> m_relationSink;
  BOOL m_visitReported = FALSE;
  CZVGetFlagValueJob m_flagValueJob;
  CHostEventSinkHolder<KeySink<Self, true>> m_flagValueReplySink;
  CHostEventSinkHolder<KeySink<Self>> m_selfInfoReplySink;
  DWORD m_friendsCountSwitch = 0;  // the last flag-value reply's value of flag 10270
  CHostEventSinkHolder<CZVNewestInfoEvtSink<Self>> m_newestInfoSink;
  ComPtr<IRZData> m_scene;
  BOOL m_countsArrived = FALSE;
  CZVGetFlagIdsJob m_flagIdsJob;
  CHostEventSinkHolder<KeySink<Self, true>> m_flagIdsReplySink;
  CHostEventSinkHolder<CContactStatusEvtSink<Self>> m_contactStatusSink;
  CHostEventSinkHolder<CAddBuddyNotifyEvtSink<Self>> m_addBuddySink;
};
