// CLogic4Zelvo: the recent-contacts list's logic of the contact type "zvtmp", the
// microblog chat peers. It names itself, gives each entry its text and head pictures,
// shows and hides the contact tip, opens the microblog chat, builds the entry's context
// menu and runs its commands, answers whether a temporary chat with a peer is allowed,
// and takes a newly blocked peer out of the "zvtmp" contacts. Every other method of the
// host's recent-contact logic goes to the host's default logic.
//
// Lifetime: the host keeps the logic; its block-flag listener is registered for its
// lifetime. Between Init and Uninit its handler answers IsTempPeerAllowed.
#pragma once

#include <vector>

#include "ejbase/RecentContacts.h"
#include "foundation/ChatPeer.h"
#include "foundation/ContactEventSinks.h"
#include "foundation/HostEventSink.h"
#include "foundation/HostLogicWrapper.h"

// The class's own interface: it adds no method; the host recognises the object by it.
ZV_INTERFACE(ILogic4ZelvoEx, IUnknown, "98EF17C5-7482-40CE-BD4F-A7DE2F1A856D")
ZV_INTERFACE_END
ZV_DECLARE_HOST_EVENT_SINK(CRecentLogicHandlerSink, IRecentLogicHandler, ZV_METHODS_IRecentLogicHandler)

class CLogic4Zelvo : public CHostLogicWrapper<ILogic4ZelvoHost, &ILogic4ZelvoHost::AttachLogic, ILogic4ZelvoEx,
                                              IPageExt, IProvideClassInfo> {
 public:
  CLogic4Zelvo();

  // Out-pointers are checked first (E_POINTER for null). Entry keys name a uin in
  // decimal; anything else names no peer (0).
  HRESULT STDMETHODCALLTYPE GetLogicName(BSTR* out) override;
  HRESULT STDMETHODCALLTYPE HasContactType(LPCWSTR type) override;
  // The peer's nickname, or "-".
  HRESULT STDMETHODCALLTYPE GetNodeText(DWORD_PTR a, DWORD_PTR b, LPCWSTR key, BSTR* out) override;
  HRESULT STDMETHODCALLTYPE GetHeadFile(DWORD_PTR a, DWORD_PTR b, LPCWSTR key, BSTR* out) override;
  // The block mark in both for a blocked peer; both untouched otherwise.
  HRESULT STDMETHODCALLTYPE GetTagHeadFile(DWORD_PTR a, DWORD_PTR b, LPCWSTR key, BSTR* first, BSTR* second) override;
  HRESULT STDMETHODCALLTYPE HideContactTip(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d, DWORD_PTR e) override;
  // S_FALSE (nothing opened) for a peer the logic sees for the first time; then S_OK, or
  // E_FAIL when the chat cannot be opened.
  HRESULT STDMETHODCALLTYPE OpenContactChat(DWORD_PTR a, DWORD_PTR b, LPCWSTR key, DWORD_PTR c, DWORD_PTR d) override;
  // The menu in out's "infMenu", then its extension route: E_FAIL when the menu or the
  // route cannot be made (the menu may already be in the bag). E_INVALIDARG for null out.
  HRESULT STDMETHODCALLTYPE BuildContactMenu(DWORD_PTR a, DWORD_PTR b, LPCWSTR key, IRZData* out, DWORD_PTR c) override;
  HRESULT STDMETHODCALLTYPE ShowContactTip(DWORD_PTR a, DWORD_PTR b, LPCWSTR key, IRZData* metadata,
                                           DWORD_PTR c) override;
  HRESULT STDMETHODCALLTYPE SetContactTipRect(DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, IRZData* metadata,
                                              DWORD_PTR d) override;
  // The command bag's "name" for the entry's peer, then the usage report of the host's
  // own session commands. E_FAIL without a bag.
  HRESULT STDMETHODCALLTYPE DoContactMenuCommand(DWORD_PTR a, DWORD_PTR b, LPCWSTR key, IRZData* command,
                                                 DWORD_PTR c) override;

  // The page-extension side: the handler answers between Init and Uninit; each then
  // goes on to the default logic's own initialisation or teardown.
  HRESULT STDMETHODCALLTYPE Init() override;
  HRESULT STDMETHODCALLTYPE Uninit() override;
  HRESULT STDMETHODCALLTYPE QueryHandler(REFIID iid, DWORD_PTR a, DWORD_PTR b, IUnknown** out) override;

  // The handler's eighth method: for the microblog service type (119), whether the peer
  // is not blocked (S_OK); S_FALSE, nothing written, otherwise.
  HRESULT IsTempPeerAllowed(DWORD uin, DWORD serviceType, BOOL* allowed);
  // A peer blocked now leaves the "zvtmp" contacts (nothing is added back when the flag
  // clears). E_FAIL without the contact data service.
  HRESULT OnPreventFlagChanged(DWORD uin);

 private:
  using PreventSink = CZVChatPreventFlagEvtSink<CLogic4Zelvo>;
  using HandlerSink = CRecentLogicHandlerSink<CLogic4Zelvo>;
  ~CLogic4Zelvo() override;
  // TRUE when uin was seen before; otherwise asks the server for its information once
  // (when the fetch service exists) and remembers it.
  BOOL NoteKnownUin(DWORD uin);

  CHostEventSinkHolder<PreventSink> m_preventSink;
  CHostEventSinkHolder<HandlerSink> m_handlerSink;
  std::vector<DWORD> m_knownUins;
};
