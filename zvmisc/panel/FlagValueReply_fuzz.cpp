// The flag-value query's reply (command 357, sub-command 0x109), as the server sends it:
// decoded by the job's codec and turned into the job's event.
#include "CodecReply.h"
#include "foundation/CsJobReply.h"
#include "panel/PermissionFlagJobs.h"

ZV_FUZZ_TARGET(data, size) {
  ComPtr<ICmdCodec> codec;
  CZVGetFlagValueJob job;
  ZV_FUZZ_CHECK(SUCCEEDED(job.CreateCodec(codec.ReleaseAndGetAddressOf())));
  ComPtr<IRZData> request, reply, result;
  Util::Data::CreateRZData(request.ReleaseAndGetAddressOf());
  if (!zvfuzz::DecodeReply(codec.Get(), data, size, request.Get(), &reply)) return 0;
  LONG event = 0;
  ZV_FUZZ_CHECK(SUCCEEDED(job.ParseReply(reply.Get(), request.Get(), &event, result.ReleaseAndGetAddressOf())));
  const bool accepted = ReplyResultCode(reply.Get()) == 0;
  ZV_FUZZ_CHECK(event == (accepted ? CsJobEvent::kSuccess : CsJobEvent::kFailure));
  if (accepted) {
    // An accepted reply always has a known result type and its records.
    DWORD type = 0;
    ComPtr<IRZArray> records;
    ZV_FUZZ_CHECK(SUCCEEDED(reply->GetDWord(u"dwResultType", &type)) && type >= 1 && type <= 3);
    ZV_FUZZ_CHECK(SUCCEEDED(reply->GetArray(u"arrResultData", records.ReleaseAndGetAddressOf())) && records);
  }
  return 0;
}
