// The temporary-session signature job's reply, as the server sends it: decoded by the
// job's codec and turned into the job's event.
#include "SoloJobReply.h"
#include "foundation/C2CSigJob.h"

ZV_FUZZ_TARGET(data, size) {
  CC2CSigJob job;
  ComPtr<IRZData> request, reply, result;
  Util::Data::CreateRZData(request.ReleaseAndGetAddressOf());
  request->SetDWord(u"dwUin", 770001);
  if (!zvfuzz::ParseSoloReply(job, data, size, request.Get(), &reply, &result)) return 0;
  if (ReplyResultCode(reply.Get()) != 0) {
    DWORD uin = 0;
    ZV_FUZZ_CHECK(SUCCEEDED(result->GetDWord(u"dwUin", &uin)) && uin == 770001);
  }
  return 0;
}
