// CRecentPageExt: the module's extension of the host's recent page. On the route
// "RecentPageContactNodeRoute" it makes the contact node of a microblog chat peer, hands
// it to the page's node logic and returns it to the host; on
// "RecentPageContactNodeModeRoute" it passes the page's node mode to the node logic.
// Every other route, and every entry that is not a microblog chat peer, goes on
// untouched.
//
// Lifetime: the host keeps the extension between Init and Uninit; the extension keeps
// the node logic it makes at its first Init. Its mode-route registration lasts from Init
// to Uninit (at most one at a time) and never outlives the extension.
#pragma once

#include "contacts/ContactPeer.h"
#include "contacts/RecentContactInterfaces.h"
#include "ejbase/RecentContacts.h"
#include "foundation/HostEventSink.h"
#include "foundation/ZVComObject.h"

namespace ZVRecentPage {
inline constexpr char16_t kNodeRoute[] = u"RecentPageContactNodeRoute";
inline constexpr char16_t kModeRoute[] = u"RecentPageContactNodeModeRoute";
}  // namespace ZVRecentPage

class CRecentPageExt : public CZVComObject<IPageExt, IProvideClassInfo> {
 public:
  CRecentPageExt();

  // Makes the node logic once (E_FAIL, nothing registered, when it cannot be made) and
  // registers the mode route, replacing a registration of an earlier Init.
  HRESULT STDMETHODCALLTYPE Init() override;
  HRESULT STDMETHODCALLTYPE Uninit() override;
  // The route filter for IDataRouteFilter; E_NOINTERFACE for any other interface.
  HRESULT STDMETHODCALLTYPE QueryHandler(REFIID iid, DWORD_PTR a, DWORD_PTR b, IUnknown** out) override;

  // The route filter's callback: the answer of the route service's hand-on (E_FAIL
  // without the service).
  HRESULT OnRecentPageRoute(LPCWSTR route, IRZData* data, IRZData* context);

 private:
  using RouteSink = CDataRouteFilterSink<CRecentPageExt>;
  ~CRecentPageExt() override;
  HRESULT OnNodeRoute(LPCWSTR route, IRZData* data, IRZData* context);
  void UnregisterModeRoute();

  CHostEventSinkHolder<RouteSink> m_handlerSink;
  ComPtr<IRecentContactNodeLogic> m_nodeLogic;
  CHostEventSinkHolder<RouteSink> m_routeSink;
  bool m_registered = false;
};
