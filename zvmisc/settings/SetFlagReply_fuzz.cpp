// The set-flag reply (command 357, sub-command 0x138), as the server sends it: decoded by
// the job's codec and turned into the job's event.
#include "SoloJobReply.h"
#include "settings/SetFlagJob.h"

ZV_FUZZ_TARGET(data, size) {
  CZVSetFlagJob job;
  ComPtr<IRZData> request, reply, result;
  Util::Data::CreateRZData(request.ReleaseAndGetAddressOf());
  if (!zvfuzz::ParseSoloReply(job, data, size, request.Get(), &reply, &result)) return 0;
  if (ReplyResultCode(reply.Get()) == 0) {
    // An accepted reply was read whole.
    DWORD flag = 0;
    BYTE oper = 0;
    ZV_FUZZ_CHECK(SUCCEEDED(reply->GetDWord(u"dwFlagId", &flag)) && SUCCEEDED(reply->GetByte(u"cOperType", &oper)));
  }
  return 0;
}
