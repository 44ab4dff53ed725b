// The host chat framework's session side: the session logic interface that a chat
// window's session object implements, the source of a session's data, the logic
// notification interface, and the chat-session services of the host.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZData.h"

// The object that carries the data of a session the host is opening (fourth method).
#define ZV_METHODS_IChatSessionSource(X, I) \
  ZV_SLOTS(X, I, 1, 2, 3)                   \
  /* 4: the session bag (one reference) */  \
  X(HRESULT, GetSessionData, (IRZData * *out), (out))
ZV_DECLARE_INTERFACE(IChatSessionSource, IUnknown, "A6D5B8F9-0CBE-4FC0-91E2-5D6E7F8091A2",
                     ZV_METHODS_IChatSessionSource)

// The host session interface {0D99FE10-...}: the chat framework drives a window's
// session through it. Its first four methods have the shape of the common chat-logic
// methods, so the session's peer is read like any chat logic's (GetChatFrameType).
#define ZV_METHODS_IChatSessionLogic(X, I)                                            \
  /* 1: the attach method (the default session keeps no counted reference) */         \
  X(HRESULT, AttachLogic, (IUnknown * outer), (outer))                                \
  /* 2: the host gives the session its frame type */                                  \
  X(HRESULT, Initialize, (IUnknown * frameType, DWORD_PTR value), (frameType, value)) \
  /* 3: the source of the session's data; re-opens the session from it */             \
  X(HRESULT, SetSessionSource, (IChatSessionSource * source), (source))               \
  /* 4: the frame type (one reference) */                                             \
  X(HRESULT, GetChatFrameType, (IUnknown * *out), (out))
ZV_DECLARE_INTERFACE(IChatSessionLogic, IUnknown, "0D99FE10-A745-47E5-8A78-884F2B1E7D07", ZV_METHODS_IChatSessionLogic)

// Notification codes of IZVLogicNotify.
namespace ZVLogicNotifyCode {
constexpr LONG kTempSessionSig = 182;  // 0xB6: signature needed (from the host) / handed over (to it)
constexpr LONG kCreateMsgNode = 214;   // 0xD6: a message node is being created
}  // namespace ZVLogicNotifyCode

// The microblog logic notification (dual).
#define ZV_METHODS_IZVLogicNotify(X, I)                         \
  X(HRESULT, Notify, (LONG code, IRZData * data), (code, data)) \
  X(HRESULT, NotifyEx, (LONG code, IRZData * data, IRZData * *out), (code, data, out))
ZV_DECLARE_INTERFACE(IZVLogicNotify, IDispatch, "0D3F5C3C-F02F-44BC-ACB9-56D9DAD16C96", ZV_METHODS_IZVLogicNotify)

// The session's second dual interface; its three methods are the host's (the module
// names none of them), and a session passes them to the default session as they come.
#define ZV_METHODS_IZVChatSessionDisp(X, I) ZV_SLOTS(X, I, 5, 6, 7)
ZV_DECLARE_INTERFACE(IZVChatSessionDisp, IDispatch, "5A6EE5D6-808A-4746-8519-D7236752DFCC",
                     ZV_METHODS_IZVChatSessionDisp)

// A further session interface the host recognises the session by.
ZV_INTERFACE(IChatSessionLogic2, IUnknown, "8579A315-65D7-4F99-B156-DB91FA9A8805")
ZV_INTERFACE_END

// The host's chat sessions by peer {2E295D63-...}.
//  1. OpenSession opens or updates a temporary session from a bag {"dwToUin",
//     "cTempSessionType", "buffSigVendrix", "cServiceType"}; session (may be null)
//     receives the session object.
//  2. GetChatSession(request {"dwToUin"}, out session): the session object of the
//     request's peer (one reference, IChatSessionObject in ejbase/ChatSessionLookup.h);
//     a failure (out null) when there is none.
#define ZV_METHODS_IChatSessionService(X, I)                                    \
  X(HRESULT, OpenSession, (IRZData * bag, IUnknown * *session), (bag, session)) \
  X(HRESULT, GetChatSession, (IRZData * request, IUnknown * *session), (request, session))
ZV_DECLARE_INTERFACE(IChatSessionService, IUnknown, "2E295D63-0EEE-4BAD-8077-0D49563B8F5F",
                     ZV_METHODS_IChatSessionService)

// The session data of a peer {C595A299-...}: the session object of (uin, kind), which
// gives its data bag through IChatSessionInfo.
#define ZV_METHODS_IChatSessionInfoService(X, I) \
  X(HRESULT, GetSessionObject, (DWORD uin, DWORD kind, IUnknown * *out), (uin, kind, out))
ZV_DECLARE_INTERFACE(IChatSessionInfoService, IUnknown, "C595A299-5908-432C-8BBD-D6ACBFE03D14",
                     ZV_METHODS_IChatSessionInfoService)
#define ZV_METHODS_IChatSessionInfo(X, I) X(HRESULT, GetSessionInfoData, (IRZData * *out), (out))
ZV_DECLARE_INTERFACE(IChatSessionInfo, IUnknown, "B7E6C9FA-1DCF-4AD1-A2F3-6E7F8091A2B3", ZV_METHODS_IChatSessionInfo)
