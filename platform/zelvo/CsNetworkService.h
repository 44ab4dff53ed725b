// The core's client-server send service {1711D8B8-...}: sends one command whose request
// bag the caller stamped by hand ("wCsCmdNo:" and its own sub-command field) and encodes
// with a codec of its own, without a job object. The reply arrives on the UI loop at the
// reply sink: operation 1 with the decoded reply bag, or operation 2 when no usable reply
// came (a transport failure, no answer within the core's time-out, or a reply that the
// codec refuses as malformed). Each request reaches its sink exactly once, unless the
// service goes first.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/CmdCodec.h"
#include "trellis/RZData.h"

#define ZV_METHODS_ICsReplySink(X, I)                 \
  X(HRESULT, OnRecvReply, (IRZData * reply), (reply)) \
  X(HRESULT, OnTimeOut, (), ())
ZV_DECLARE_INTERFACE(ICsReplySink, IUnknown, "FB5B41B8-E2C2-4239-98B6-98ECD5C009D3", ZV_METHODS_ICsReplySink)

// SendRequest: S_OK when the request was encoded and sent; E_INVALIDARG for a null
// argument; E_FAIL without "wCsCmdNo:" or when the codec refuses the request (the sink
// then hears nothing).
#define ZV_METHODS_ICsNetworkService(X, I)                                                                  \
  X(HRESULT, SendRequest, (IRZData * request, ICmdCodec * codec, ICsReplySink * sink), (request, codec, sink))
ZV_DECLARE_INTERFACE(ICsNetworkService, IUnknown, "1711D8B8-C363-48B9-9F66-C34047861954",
                     ZV_METHODS_ICsNetworkService)
