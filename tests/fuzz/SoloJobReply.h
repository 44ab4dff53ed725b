// The common part of the fuzz targets of a solo job's reply: the input decoded by the
// job's codec as the reply to request, then turned into the job's event, which must
// follow the reply's "cResult" (success for 0, failure for anything else or none).
#pragma once

#include "CodecReply.h"
#include "foundation/CsJobReply.h"

namespace zvfuzz {

// The decoded reply in *reply and the job's result bag in *result; false when the codec
// refuses the input.
template <class Job>
bool ParseSoloReply(Job& job, const std::uint8_t* data, std::size_t size, IRZData* request, ComPtr<IRZData>* reply,
                    ComPtr<IRZData>* result) {
  ComPtr<ICmdCodec> codec;
  ZV_FUZZ_CHECK(SUCCEEDED(job.CreateCodec(codec.ReleaseAndGetAddressOf())));
  if (!DecodeReply(codec.Get(), data, size, request, reply)) return false;
  LONG event = 0;
  ZV_FUZZ_CHECK(SUCCEEDED(job.ParseReply(reply->Get(), request, &event, result->ReleaseAndGetAddressOf())));
  ZV_FUZZ_CHECK(event == (ReplyResultCode(reply->Get()) == 0 ? CsJobEvent::kSuccess : CsJobEvent::kFailure));
  return true;
}

}  // namespace zvfuzz
