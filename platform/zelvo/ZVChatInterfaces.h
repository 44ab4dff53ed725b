// Host interfaces of the microblog chat that the module calls: the microblog frame-type
// interface and the store of the common server configuration.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZData.h"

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
