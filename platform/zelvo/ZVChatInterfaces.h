// Host interfaces of the microblog chat that the module calls: the microblog frame-type
// interface and the store of the common server configuration.
#pragma once

#include "com/Com.h"
#include "trellis/RZData.h"

// The microblog side of a chat frame's type object. Only GetPeerUin is called; it sits
// at the eighth position, where the host's frame-type interface has it too, and the
// positions before it are placeholders.
ZV_INTERFACE(IZVChatFrameTypeEx, IUnknown, "4322E00D-F41C-4AAE-8A4C-4E024E861C7E")
/*1*/ virtual HRESULT STDMETHODCALLTYPE Reserved1() = 0;
/*2*/ virtual HRESULT STDMETHODCALLTYPE Reserved2() = 0;
/*3*/ virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
/*4*/ virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
/*5*/ virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
/*6*/ virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
/*7*/ virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
// The uin of the chat's peer; 0 when the frame has none.
/*8*/ virtual DWORD STDMETHODCALLTYPE GetPeerUin() = 0;
ZV_INTERFACE_END

// The host's store of server-distributed configuration records, reached by its GUID
// through the plug-in core.
ZV_INTERFACE(IServerConfigStore, IUnknown, "B5D6269F-9025-4EE3-99A9-33DA9F4EC005")
// The record (type, id) as a bag with one reference; a failure (out null) when the
// store holds none. The common server configuration is record (9, 12): DWORD
// "CommonServerConfig_dwTimeStamp" and buffer "CommonServerConfig_bufContent" (UTF-8
// XML as the server sent it, possibly with a byte-order mark).
/*1*/ virtual HRESULT STDMETHODCALLTYPE GetRecord(DWORD type, DWORD id, IRZData** out) = 0;
ZV_INTERFACE_END
