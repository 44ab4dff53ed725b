// The set-flag reply (command 357, sub-command 0x138), as the server sends it: decoded by
// the job's codec and turned into the job's event.
#include "CodecReply.h"
#include "foundation/CsJobReply.h"
#include "settings/SetFlagJob.h"

ZV_FUZZ_TARGET(data, size) {
  ComPtr<ICmdCodec> codec;
  CZVSetFlagJob job;
  ZV_FUZZ_CHECK(SUCCEEDED(job.CreateCodec(codec.ReleaseAndGetAddressOf())));
  ComPtr<IRZData> request, reply, result;
  Util::Data::CreateRZData(request.ReleaseAndGetAddressOf());
  if (!zvfuzz::DecodeReply(codec.Get(), data, size, request.Get(), &reply)) return 0;
  LONG event = 0;
  ZV_FUZZ_CHECK(SUCCEEDED(job.ParseReply(reply.Get(), request.Get(), &event, result.ReleaseAndGetAddressOf())));
  const bool accepted = ReplyResultCode(reply.Get()) == 0;
  ZV_FUZZ_CHECK(event == (accepted ? CsJobEvent::kSuccess : CsJobEvent::kFailure));
  if (accepted) {
    // An accepted reply was read whole.
    DWORD flag = 0;
    BYTE oper = 0;
    ZV_FUZZ_CHECK(SUCCEEDED(reply->GetDWord(u"dwFlagId", &flag)) && SUCCEEDED(reply->GetByte(u"cOperType", &oper)));
  }
  return 0;
}
