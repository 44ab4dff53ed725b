// The flag-ids query's reply (command 357, sub-command 0x187), as the server sends it:
// decoded by the job's codec and turned into the batch job's event.
#include "CodecReply.h"
#include "foundation/CsJobReply.h"
#include "panel/PermissionFlagJobs.h"

ZV_FUZZ_TARGET(data, size) {
  ComPtr<ICmdCodec> codec;
  CZVGetFlagIdsJob job;
  ZV_FUZZ_CHECK(SUCCEEDED(job.CreateCodec(codec.ReleaseAndGetAddressOf())));
  ComPtr<IRZData> request, context, reply;
  Util::Data::CreateRZData(request.ReleaseAndGetAddressOf());
  Util::Data::CreateRZData(context.ReleaseAndGetAddressOf());
  if (!zvfuzz::DecodeReply(codec.Get(), data, size, request.Get(), &reply)) return 0;
  LONG event = 0;
  BOOL finished = FALSE;
  ZV_FUZZ_CHECK(SUCCEEDED(job.ParseReply(&finished, reply.Get(), context.Get(), &event)) && finished);
  const bool accepted = ReplyResultCode(reply.Get()) == 0;
  ZV_FUZZ_CHECK(event == (accepted ? CsJobEvent::kSuccess : CsJobEvent::kBatchFailure));
  ZV_FUZZ_CHECK((job.LastReply() == reply.Get()) == accepted);
  DWORD type = 0;
  ComPtr<IRZArray> ids;
  const bool hasIds = SUCCEEDED(reply->GetArray(u"adwFlagIds", ids.ReleaseAndGetAddressOf()));
  // The ids come with an accepted reply of result type 1, and only then.
  ZV_FUZZ_CHECK(hasIds == (accepted && SUCCEEDED(reply->GetDWord(u"dwResultType", &type)) && type == 1));
  return 0;
}
