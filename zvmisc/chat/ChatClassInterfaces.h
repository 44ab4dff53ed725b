// The module's own interfaces of its chat classes. The host and the chat-frame entries
// ask for these objects through the plug-in core with the interface GUID as class
// identifier, and recognise them by it; the interfaces carry no methods of their own,
// except the panel logic's second one.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "ejbase/ChatFrameLogic.h"

ZV_INTERFACE(IZVChatFrameTypeOwn, IUnknown, "68B69F57-61BF-4C9D-BD62-D80FE8D31A3F")
ZV_INTERFACE_END
ZV_INTERFACE(IZVChatFrameTypeEx3, IUnknown, "AF705184-31D5-4571-B457-2795DF63DF55")
ZV_INTERFACE_END
ZV_INTERFACE(IZVChatSessionOwn, IUnknown, "74AD5E56-9A7E-4856-A81C-A464BBC39CCE")
ZV_INTERFACE_END
ZV_INTERFACE(IZVChatFramePanelOwn, IUnknown, "12192738-2F39-4F4D-A1C0-2A512F26E157")
ZV_INTERFACE_END
// The panel logic's own interface: the host's panel-logic methods in their places (those
// of IChatFrameCtrlLogic, then of IChatFramePanelCtrlLogic) under the module's GUID, so
// another logic of the window reaches the panel logic through it and what the panel
// logic does not change (the side bar's size, method 13) is the host's default answer.
#define ZV_METHODS_IZVChatFramePanelCtrlLogicEx2(X, I) \
  ZV_METHODS_IChatFrameCtrlLogic(X, I) ZV_METHODS_IChatFramePanelCtrlLogic(X, I)
ZV_DECLARE_INTERFACE(IZVChatFramePanelCtrlLogicEx2, IUnknown, "75EE565D-8C63-4E8A-B8C3-7F2D5B9EF2C2",
                     ZV_METHODS_IZVChatFramePanelCtrlLogicEx2)
ZV_INTERFACE(IZVChatFrameMsgOwn, IUnknown, "816DEC3F-B65D-46BE-9610-5D5A0B72602D")
ZV_INTERFACE_END
ZV_INTERFACE(IZVChatFrameMsgLogic2, IUnknown, "5E165052-91B6-4925-938A-EBBB3A4969CE")
ZV_INTERFACE_END

// Microblog chat constants shared by the chat classes.
namespace ZVChat {
constexpr BYTE kServiceType = 119;    // BYTE "cServiceType"
constexpr DWORD kPageType = 20111;    // DWORD "dwPageType"
constexpr BYTE kTempSessionType = 2;  // BYTE "cTempSessionType" of the host's session bags
}  // namespace ZVChat
