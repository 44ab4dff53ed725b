// CMsgRouteFilterExtEntry: the module's filter of incoming messages. The host creates it
// by CLSID and keeps it for the session.
//  - Its handler (IDataRouteFilter) answers the host's behaviour questions for every
//    incoming message (play a sound, show a tip, dispose, add to the tray): messages of
//    blocked microblog chat peers get all four, so the host drops them.
//  - Its three route sinks ("str_MsgInfo_RouteName", "TrayMsgBoxRoute",
//    "TrayIconFactoryRoute", registered with the plug-in core for the entry's lifetime)
//    put the peer's microblog nickname and custom head into what the tray and the
//    message box show for a microblog private message.
//  - It answers a microblog temporary-session message with the user's automatic reply,
//    once the peer's digital key has arrived from the key service.
//
// Automatic replies: a digital key is kept with the uin it was issued for and used only
// for that uin. A reply that has to wait for its key is pending for its uin; the key's
// arrival sends it once and clears it, and a key that arrives with nothing pending for
// its uin sends nothing. Several messages of one peer while its key is outstanding get
// one reply.
//
// User-interface thread only. The destructor unregisters the route sinks before they are
// released, so no registration outlives the entry; a handler or sink the host still
// holds answers E_UNEXPECTED afterwards.
#pragma once

#include <map>
#include <set>

#include "contacts/ContactPeer.h"
#include "ejbase/MsgRoute.h"
#include "foundation/ExtPointEntryBase.h"
#include "foundation/RZBuffer.h"
#include "trellis/RZString.h"

ZV_DECLARE_EXT_POINT_ENTRY_INTERFACE(IMsgRouteFilterExtEntry, "A3815549-E9BE-4958-9591-C23F8AFDA00B")

namespace MsgRoute {
inline constexpr LPCWSTR kMsgInfoRoute = u"str_MsgInfo_RouteName";
inline constexpr LPCWSTR kTrayMsgBoxRoute = u"TrayMsgBoxRoute";
inline constexpr LPCWSTR kTrayIconRoute = u"TrayIconFactoryRoute";
inline constexpr LPCWSTR kBehaviours[] = {u"bMsgBehavior_PlaySound", u"bMsgBehavior_ShowTip",
                                          u"bMsgBehavior_Dispose", u"bMsgBehavior_AddTray"};
// The number of units a tray name keeps before the ellipsis text.
constexpr std::size_t kShortNameUnits = 6;
// The first kShortNameUnits units of name followed by ellipsis when name is longer; a
// surrogate pair at the cut is left out whole rather than split.
CRZStringW ShortenName(const CRZStringW& name, LPCWSTR ellipsis);
// The uin in a message's "key".
using ZVContacts::UinOfKey;
}  // namespace MsgRoute

class CMsgRouteFilterExtEntry
    : public CExtPointEntryBase<CMsgRouteFilterExtEntry, CDataRouteFilterSink<CMsgRouteFilterExtEntry>,
                                IMsgRouteFilterExtEntry> {
 public:
  CMsgRouteFilterExtEntry();

  // The handler's method: (main type, message data, behaviour bag). E_NOINTERFACE when a
  // bag is missing (nothing else done); otherwise the behaviours of the five known main
  // types are answered, and the result is that of PassOnRoute (E_FAIL without the route
  // service).
  HRESULT FilterMsgBehavior(LPCWSTR maintype, IRZData* message, IRZData* behaviours);
  // One behaviour question; *answer TRUE asks the host to apply it. Always S_OK.
  HRESULT OnMsgBehaviorQuery(LPCWSTR maintype, LPCWSTR subtype, LPCWSTR key, LPCWSTR behaviour, BOOL* answer,
                             IRZData* message);
  // The route sinks' method: fills the microblog texts of a route, then ContinueRoute;
  // everything else goes on with PassOnRoute. E_FAIL without the route service.
  HRESULT OnRouteData(LPCWSTR route, IRZData* data, IRZData* context);
  // The key service's reply (OnDataCallback); its result is what the service gets back.
  HRESULT OnDigitalKeyArrived(LONG code, IRZData* reply);

  // The recorded kind of uin's latest buddy message (1 microblog, 0 not); 0 without one.
  DWORD IsRememberedZVChatPeer(DWORD uin) const;
  bool IsAutoReplyPending(DWORD uin) const { return m_pendingAutoReply.count(uin) != 0; }

 private:
  ~CMsgRouteFilterExtEntry() override;
  using RouteSink = CDataRouteFilterSink<CMsgRouteFilterExtEntry>;
  using KeySink = CRZDataCallbackSink<CMsgRouteFilterExtEntry, true>;

  void AskMsgBehaviors(LPCWSTR maintype, LPCWSTR subtype, LPCWSTR key, IRZData* message, IRZData* behaviours);
  void RememberPeerMsgKind(DWORD uin, const CRZStringW& subtype);
  bool IsBlockedZVChatMsg(DWORD uin, const CRZStringW& subtype);
  HRESULT TryAutoReply(DWORD uin);
  HRESULT SendAutoReply(DWORD uin);
  WORD QuerySessionWord(DWORD uin);
  bool HoldsKeyFor(DWORD uin) const;

  CHostEventSinkHolder<RouteSink> m_routeSinks[3];
  CHostEventSinkHolder<KeySink> m_keySink;
  CRZBuffer m_bufDigitalKey;
  DWORD m_dwDigitalKeyUin = 0;  // the uin m_bufDigitalKey was issued for
  std::set<DWORD> m_pendingAutoReply;
  DWORD m_dwAutoReplyUin = 0;
  std::map<DWORD, DWORD> m_peerMsgKinds;
};
