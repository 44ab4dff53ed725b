// The host chat framework's frame side: the frame-type interface, the host objects a
// microblog chat frame is made of (type object, session-data holder, chat frame), the
// handlers of the chat-frame type and factory extension points, and the chat-frame
// events the module listens to.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZData.h"

// The host frame-type interface {080E768F-...}. GetPeerUin sits at the eighth position,
// as in IZVChatFrameTypeEx, so one implementation serves both.
#define ZV_METHODS_IEJChatFrameType(X, I)                        \
  /* 1: the attach method */                                     \
  X(HRESULT, AttachLogic, (IUnknown * outer), (outer))           \
  ZV_SLOTS(X, I, 2, 3, 4, 5, 6, 7)                               \
  /* 8: the peer's uin; 0 when there is none */                  \
  X(DWORD, GetPeerUin, (), ())                                   \
  ZV_SLOTS(X, I, 9, 10, 11, 12, 13, 14)                          \
  /* 15: the session data of the frame's peer (one reference) */ \
  X(HRESULT, GetSessionData, (IRZData * *out), (out))            \
  ZV_SLOT(X, I, 16)
ZV_DECLARE_INTERFACE(IEJChatFrameType, IUnknown, "080E768F-F3A2-4DA4-AD71-CEF73CFE14D8", ZV_METHODS_IEJChatFrameType)

// The chat-frame type object the type entry hands back to the host {09E2D210-...}.
#define ZV_METHODS_IChatFrameTypeObject(X, I)                          \
  X(HRESULT, SetTypeDescriptor, (IUnknown * descriptor), (descriptor)) \
  X(HRESULT, SetTypeValue, (DWORD value), (value))                     \
  X(HRESULT, SetPeerUin, (DWORD uin), (uin))                           \
  X(HRESULT, SetSessionBag, (IRZData * bag), (bag))                    \
  X(HRESULT, SetTypeGuid, (REFGUID guid), (guid))                      \
  X(HRESULT, SetSessionDataHolder, (IUnknown * holder), (holder))
ZV_DECLARE_INTERFACE(IChatFrameTypeObject, IUnknown, "09E2D210-EB0D-4D40-96CD-95C563503959",
                     ZV_METHODS_IChatFrameTypeObject)

// The session-data holder of a frame type {50563586-...}: initialised with the session
// bag and the type object (which it does not keep alive: the type object holds it).
#define ZV_METHODS_IChatSessionDataHolder(X, I) \
  X(HRESULT, InitHolder, (IRZData * bag, IUnknown * typeObject), (bag, typeObject))
ZV_DECLARE_INTERFACE(IChatSessionDataHolder, IUnknown, "50563586-05D5-4D3C-BFE2-9CD0004D17DA",
                     ZV_METHODS_IChatSessionDataHolder)

// The chat frame as the factory makes it {7C90AC24-...} and as it is handed to the host
// {E9B1C7B6-...}. The frame keeps its panel logic (one reference).
#define ZV_METHODS_IChatFrameMaker(X, I) X(HRESULT, SetPanelLogic, (IUnknown * panel), (panel))
ZV_DECLARE_INTERFACE(IChatFrameMaker, IUnknown, "7C90AC24-62E6-495F-888C-3A4C76F5E196", ZV_METHODS_IChatFrameMaker)
#define ZV_METHODS_IChatFrame(X, I) X(HRESULT, GetPanelLogic, (IUnknown * *out), (out))
ZV_DECLARE_INTERFACE(IChatFrame, IUnknown, "E9B1C7B6-25E6-4549-9706-F16FB6D46FA6", ZV_METHODS_IChatFrame)

// ---------------------------------------------------------------------------------------
// Extension-point handlers.

// The chat-frame type point: kind is how the host came to the peer (0 a session of the
// host's, 2 a microblog session, others); data may be null. *out: the type object.
#define ZV_METHODS_IChatFrameTypeHandler(X, I) \
  X(HRESULT, CreateChatFrameType, (DWORD uin, LONG kind, IRZData * data, IUnknown * *out), (uin, kind, data, out))
ZV_DECLARE_INTERFACE(IChatFrameTypeHandler, IUnknown, "C8F7DA0B-2E01-4BE2-B304-7F8091A2B3C4",
                     ZV_METHODS_IChatFrameTypeHandler)

// The chat-frame factory point. value is the host's and passed on untouched.
#define ZV_METHODS_IChatFrameFactoryHandler(X, I)                                                                      \
  X(HRESULT, CreateChatSessionObject, (IUnknown * frameType, DWORD_PTR value, IUnknown * *out),                        \
    (frameType, value, out))                                                                                           \
  X(HRESULT, CreateChatFrameObject, (IUnknown * frameType, DWORD_PTR value, IUnknown * *out), (frameType, value, out)) \
  X(HRESULT, CreateChatFrameExtra, (IUnknown * frameType, DWORD_PTR value, IUnknown * *out), (frameType, value, out))
ZV_DECLARE_INTERFACE(IChatFrameFactoryHandler, IUnknown, "D9A8EB1C-3F12-4CF3-8415-8091A2B3C4D5",
                     ZV_METHODS_IChatFrameFactoryHandler)

// ---------------------------------------------------------------------------------------
// Chat-frame events (listeners registered with the plug-in core).

// Fired before a frame's tab is shown; data receives "strChatBoxTabUI_ShowName".
#define ZV_METHODS_IChatFrameFactoryEvt(X, I) \
  X(HRESULT, OnChatFrameTabTitle, (IUnknown * frameType, IRZData * data), (frameType, data))
ZV_DECLARE_INTERFACE(IChatFrameFactoryEvt, IUnknown, "07571D00-5571-4035-83AB-E2B9B75EA996",
                     ZV_METHODS_IChatFrameFactoryEvt)

// Chat-frame events by number (40: a message node is being created); a listener
// registers with the configuration bag of ChatFrameExtMatch::MakeCfgData.
namespace ChatFrameEvent {
constexpr LONG kCreateMsgNode = 40;
}
#define ZV_METHODS_IChatFrameExtEvt(X, I) \
  X(HRESULT, OnChatFrameEvent, (DWORD uin, LONG event, IRZData * data), (uin, event, data))
ZV_DECLARE_INTERFACE(IChatFrameExtEvt, IUnknown, "D5A768FA-E015-4C0B-967A-82A208EA765D", ZV_METHODS_IChatFrameExtEvt)

// Chat-frame content events, broadcast under key "OnEvent" (10: CF_GetUpdateContent,
// a listener may put an array "arUpdateContent" into extra).
namespace ChatFrameContentEvent {
constexpr LONG CF_GetUpdateContent = 10;
}
#define ZV_METHODS_IChatFrameContentExtEvt(X, I) \
  X(HRESULT, OnEvent, (DWORD uin, LONG event, IRZData * extra), (uin, event, extra))
ZV_DECLARE_INTERFACE(IChatFrameContentExtEvt, IUnknown, "85EEB85E-7CC4-446D-A69E-2A7A51D43186",
                     ZV_METHODS_IChatFrameContentExtEvt)
