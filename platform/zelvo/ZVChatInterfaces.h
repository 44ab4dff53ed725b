// Host interfaces of the microblog chat that the module calls (the microblog frame-type
// interface, the store of the common server configuration), and the interfaces of the
// module's chat-frame controls that the host calls (the masked chat head, the microblog
// flag).
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZCore.h"
#include "trellis/RZData.h"

struct ILWObject;  // lw/LW.h
struct LWMsgRecord;

// The microblog side of a chat frame's type object. Only GetPeerUin is called; it sits
// at the eighth position, where the host's frame-type interface has it too, and the
// positions before it are placeholders.
// GetPeerUin: the uin of the chat's peer; 0 when the frame has none.
#define ZV_METHODS_IZVChatFrameTypeEx(X, I) \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7)       \
  X(DWORD, GetPeerUin, (), ())
ZV_DECLARE_INTERFACE(IZVChatFrameTypeEx, IUnknown, "4322E00D-F41C-4AAE-8A4C-4E024E861C7E",
                     ZV_METHODS_IZVChatFrameTypeEx)

// The host's store of server-distributed configuration records, reached by its GUID
// through the plug-in core.
// GetRecord: the record (type, id) as a bag with one reference; a failure (out null)
// when the store holds none. The common server configuration is record (9, 12): DWORD
// "CommonServerConfig_dwTimeStamp" and buffer "CommonServerConfig_bufContent" (UTF-8
// XML as the server sent it, possibly with a byte-order mark).
#define ZV_METHODS_IServerConfigStore(X, I) \
  X(HRESULT, GetRecord, (DWORD type, DWORD id, IRZData * *out), (type, id, out))
ZV_DECLARE_INTERFACE(IServerConfigStore, IUnknown, "B5D6269F-9025-4EE3-99A9-33DA9F4EC005",
                     ZV_METHODS_IServerConfigStore)

// The masked chat head {CD605DA9-...} (class {973B4AFF-...}), a control of the UI
// framework. SetHeadPicture loads the picture file path into the head and redraws it;
// S_OK (nothing before the control is built with CreateFromLayout).
ZV_INTERFACE(IZVChatHeadCtrl, IUnknown, "CD605DA9-3CEB-4F78-BE25-7EC8F6974BC8")
virtual HRESULT STDMETHODCALLTYPE SetHeadPicture(LPCWSTR path) = 0;
ZV_INTERFACE_END

// The microblog flag of a chat frame {5EA2C2AF-...} (class {14576824-...}), a control of
// the UI framework. The host adds its pictures and a listener, then builds it
// (ILWObject::CreateFromLayout(parent, context): context is an object pointer, the bag
// the listener gets back). The methods after IUnknown, in order:
//  1. AddPicturePath: appends path (also when no such file exists); S_OK, E_INVALIDARG
//     for null;
//  2. SetEventTarget: the listener; a click reaches it as OnCallback(-2, 0, context);
//  3. StopAnimation: ends the animation and shows the first picture; S_OK;
//  4. does nothing (S_OK);
//  5. OnClick, with the arguments of the click message: stops the animation, tells the
//     listener, sends the data report; S_OK.
ZV_INTERFACE(IZVChatIcon, IUnknown, "5EA2C2AF-E9D8-4258-84C5-20AF24595A83")
virtual HRESULT STDMETHODCALLTYPE AddPicturePath(LPCWSTR path) = 0;
virtual HRESULT STDMETHODCALLTYPE SetEventTarget(IRZCallbackKey* target) = 0;
virtual HRESULT STDMETHODCALLTYPE StopAnimation() = 0;
virtual HRESULT STDMETHODCALLTYPE Reserved() = 0;
virtual HRESULT STDMETHODCALLTYPE OnClick(ILWObject* element, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b,
                                          DWORD_PTR c) = 0;
ZV_INTERFACE_END

// The chat-send extension that chat windows register with the plug-in core, each method
// under its own name as the key: HasZelvoUserRight sets *allowed to TRUE when the user
// may send microblog content into the chat (and leaves it otherwise); SendMsgEx sends a
// message made of a text, items and a bag.
#define ZV_METHODS_IZVChatSendExt(X, I)                      \
  X(HRESULT, HasZelvoUserRight, (BOOL * allowed), (allowed)) \
  ZV_SLOT(X, I, 2)                                           \
  X(HRESULT, SendMsgEx, (BSTR text, IRZArray * items, IRZData * bag), (text, items, bag))
ZV_DECLARE_INTERFACE(IZVChatSendExt, IUnknown, "8180923A-C008-4B89-8B86-AA606D904CBF", ZV_METHODS_IZVChatSendExt)
