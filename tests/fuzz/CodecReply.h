// The first step of every fuzz target of a client-server reply: the input decoded by the
// job's codec as the reply to request.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FuzzTarget.h"
#include "trellis/CmdCodec.h"

namespace zvfuzz {

// The decoded reply in *reply; false when the codec refuses the input, which it must do
// without handing out a reply.
inline bool DecodeReply(ICmdCodec* codec, const std::uint8_t* data, std::size_t size, IRZData* request,
                        ComPtr<IRZData>* reply) {
  ComPtr<IRZBuffer> buffer;
  ZV_FUZZ_CHECK(Util::Data::CreateRZBuffer(buffer.ReleaseAndGetAddressOf()));
  buffer->SetData(data, static_cast<DWORD>(size));
  if (SUCCEEDED(codec->DecodeBuffer(buffer.Get(), reply->ReleaseAndGetAddressOf(), request))) return true;
  ZV_FUZZ_CHECK(!*reply);
  return false;
}

}  // namespace zvfuzz
