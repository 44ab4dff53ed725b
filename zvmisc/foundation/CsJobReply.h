// What every client-server job of the module shares on top of the microblog core's job
// bases (zelvo/CsJob.h): the event codes its owner's callback receives and the reading
// of a decoded reply's result.
//
// A job subclasses CZVCsSoloJobV (one request at a time) or CZVCsBatJobV (the batch
// variant), makes its codec (a CZVCmdCodecBase subclass, built by its static factory),
// builds its request with ZVNetwork::API::CreateCmdData(command, sub-command, ...) and
// the bag's setters, and turns the reply into an event here. The owner's callback then
// receives (event, a value it ignores, reply bag).
#pragma once

#include "com/Com.h"
#include "trellis/CmdCodec.h"
#include "trellis/RZData.h"

namespace CsJobEvent {
constexpr LONG kSuccess = -2;       // the reply was decoded and its "cResult" is 0
constexpr LONG kFailure = -3;       // a solo job's failure or refusal
constexpr LONG kBatchFailure = -4;  // the batch job's failure or refusal
}  // namespace CsJobEvent

// The BYTE "cResult" of a reply; 255 when it has none.
BYTE ReplyResultCode(IRZData* reply);

// The solo jobs' ParseReply: E_INVALIDARG for a null reply, context, event or out bag;
// otherwise *eventCode = kSuccess when "cResult" is 0, else kFailure, and *result = reply
// with a reference added.
HRESULT ParseSoloJobReply(IRZData* reply, IRZData* context, LONG* eventCode, IRZData** result);

// A codec's static factory: a new Codec with one reference in *out; E_INVALIDARG for a
// null out, E_FAIL (out null) when it cannot be made.
template <class Codec>
HRESULT MakeCodec(ICmdCodec** out) {
  if (!out) return E_INVALIDARG;
  ComPtr<Codec> codec = com::MakeCom<Codec>();
  *out = codec.Detach();
  return *out ? S_OK : E_FAIL;
}
