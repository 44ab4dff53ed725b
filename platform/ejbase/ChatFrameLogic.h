// The methods that every host chat-frame logic interface begins with (message area,
// panel, profile, prompt, side bar, tool bar). Each of those interfaces derives from
// IChatFrameLogicBase, so a module logic reaches the common methods on any of them and a
// logic wrapper forwards them like every other method.
//
// The GUID of IChatFrameLogicBase is this code base's own: the host never asks for the
// base by itself, only for the derived interfaces, each with the host's GUID.
#pragma once

#include "com/Com.h"

ZV_INTERFACE(IChatFrameLogicBase, IUnknown, "4B8BD5F3-28F7-4AE8-95C2-D8381B96D630")
// The attach method: a module logic hands itself to its default host logic, which then
// calls back into it wherever it uses its own interface. The host keeps no reference
// that would keep the module logic alive beyond the frame.
/*1*/ virtual HRESULT STDMETHODCALLTYPE AttachLogic(IUnknown* outer) = 0;
/*2*/ virtual HRESULT STDMETHODCALLTYPE Reserved2() = 0;
// Initialisation with the frame's type object and a value the frame passes on (its
// meaning is the host's; pointer-sized so it may carry a pointer).
/*3*/ virtual HRESULT STDMETHODCALLTYPE Initialize(IUnknown* frameType, DWORD_PTR value) = 0;
// The chat frame's type object (one reference); the peer uin is read from it through
// IZVChatFrameTypeEx (zelvo/ZVChatInterfaces.h).
/*4*/ virtual HRESULT STDMETHODCALLTYPE GetChatFrameType(IUnknown** out) = 0;
/*5*/ virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
// The host object of the window area this logic serves (one reference).
/*6*/ virtual HRESULT STDMETHODCALLTYPE GetAreaObject(IUnknown** out) = 0;
ZV_INTERFACE_END
