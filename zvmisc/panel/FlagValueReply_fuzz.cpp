// The flag-value query's reply (command 357, sub-command 0x109), as the server sends it:
// decoded by the job's codec and turned into the job's event.
#include "SoloJobReply.h"
#include "panel/PermissionFlagJobs.h"

ZV_FUZZ_TARGET(data, size) {
  CZVGetFlagValueJob job;
  ComPtr<IRZData> request, reply, result;
  Util::Data::CreateRZData(request.ReleaseAndGetAddressOf());
  if (!zvfuzz::ParseSoloReply(job, data, size, request.Get(), &reply, &result)) return 0;
  if (ReplyResultCode(reply.Get()) == 0) {
    // An accepted reply always has a known result type and its records.
    DWORD type = 0;
    ComPtr<IRZArray> records;
    ZV_FUZZ_CHECK(SUCCEEDED(reply->GetDWord(u"dwResultType", &type)) && type >= 1 && type <= 3);
    ZV_FUZZ_CHECK(SUCCEEDED(reply->GetArray(u"arrResultData", records.ReleaseAndGetAddressOf())) && records);
  }
  return 0;
}
