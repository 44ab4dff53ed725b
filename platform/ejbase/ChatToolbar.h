// The host chat framework's tool bar of a chat window: the tool-bar logic interface, the
// extension bar that shows the chat tool bar's extensions as buttons with its layout
// object, the tool-bar event, and the host's registration service with which the tool
// bar stops following a peer. The tool-bar area is IChatToolbarArea
// (ejbase/ChatFrameLogic.h); the tool-bar element's layout host is IExtensionHost
// (lw/LW.h).
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "ejbase/ChatFrameLogic.h"
#include "lw/LW.h"
#include "trellis/RZCore.h"
#include "trellis/RZData.h"

// The tool-bar logic {7FDA61E7-...}: the six common methods, one without arguments, then
// 8: CreateToolbar, called once by the host after the logic is attached to its area.
#define ZV_METHODS_IChatFrameToolbarCtrlLogic(X, I) \
  ZV_SLOT(X, I, 7)                                  \
  X(HRESULT, CreateToolbar, (), ())
ZV_DECLARE_INTERFACE(IChatFrameToolbarCtrlLogic, IChatFrameCtrlLogic, "7FDA61E7-EF91-4707-A8A5-E3ED5DCA1457",
                     ZV_METHODS_IChatFrameToolbarCtrlLogic)

// The extension bar {E37ED0B2-...} (class = interface). It is also an element event
// source (ILWElementPart20): event 0 asks its listener for the properties of one
// extension with a bag {"guidExtId" (string GUID with braces), "pProperties" (bag)}.
#define ZV_METHODS_IChatExtBar(X, I)                                     \
  X(HRESULT, GetPropertyBag, (IRZData * *out), (out))                    \
  X(HRESULT, SetLayoutId, (REFGUID layoutId), (layoutId))                \
  X(HRESULT, MapKindStyle, (LPCWSTR kind, LPCWSTR style), (kind, style)) \
  X(HRESULT, AttachToElement, (IUnknown * element, DWORD flag), (element, flag))
ZV_DECLARE_INTERFACE(IChatExtBar, IUnknown, "E37ED0B2-F298-4CA8-AD1C-FEB8931CFADA", ZV_METHODS_IChatExtBar)

// The extension layout object {1C32A23B-...} (class = interface).
#define ZV_METHODS_IChatExtLayout(X, I) X(HRESULT, SetLayoutId, (REFGUID layoutId), (layoutId))
ZV_DECLARE_INTERFACE(IChatExtLayout, IUnknown, "1C32A23B-6DC4-41C5-958D-BA1F75E7ABE9", ZV_METHODS_IChatExtLayout)

// The tool-bar event {7F74EB02-...}: whether uin is another peer than the listening
// window's (*out TRUE) or its own (FALSE). value is the host's and not read.
#define ZV_METHODS_IChatFrameToolbarEvt(X, I) \
  X(HRESULT, IsOtherPeer, (DWORD uin, DWORD_PTR value, BOOL * out), (uin, value, out))
ZV_DECLARE_INTERFACE(IChatFrameToolbarEvt, IUnknown, "7F74EB02-6E3F-45B2-AEDB-B42DF6467964",
                     ZV_METHODS_IChatFrameToolbarEvt)

// The host's registration service {FD7A391A-...} (GetHostRegistrationService).
//  1. Register(uin, frame, done, out handle): starts the request for uin (the tool bar's
//     stop-following request); its end reaches done->OnCallback (possibly from another
//     thread). *handle: the request's handle, owned by the caller until given back;
//  2. ReleaseHandle(handle): gives a handle back (the request no longer reports);
//  3. CancelHandle(handle): a further way to give a handle back.
#define ZV_METHODS_IHostRegistrationService(X, I)                                                                   \
  X(HRESULT, Register, (DWORD uin, HWND frame, IRZCallbackKey * done, HANDLE * handle), (uin, frame, done, handle)) \
  X(HRESULT, ReleaseHandle, (HANDLE handle), (handle))                                                              \
  X(HRESULT, CancelHandle, (HANDLE handle), (handle))
ZV_DECLARE_INTERFACE(IHostRegistrationService, IUnknown, "FD7A391A-5007-490B-8619-5ACBEC2DF3DE",
                     ZV_METHODS_IHostRegistrationService)
