// The nickname reply (command 355, sub-command 0x25), as the server sends it: decoded by
// the job's codec and turned into the job's event.
#include "SoloJobReply.h"
#include "settings/UploadNickJob.h"

ZV_FUZZ_TARGET(data, size) {
  CUploadNickJob job;
  ComPtr<IRZData> request, reply, result;
  Util::Data::CreateRZData(request.ReleaseAndGetAddressOf());
  request->SetStr(u"cstrName", u"nick");
  if (!zvfuzz::ParseSoloReply(job, data, size, request.Get(), &reply, &result)) return 0;
  // A decoded reply was read whole: its reserved bytes are exactly eight.
  ComPtr<IRZBuffer> reserved;
  DWORD length = 0;
  ZV_FUZZ_CHECK(SUCCEEDED(reply->GetBuffer(u"acResv", reserved.ReleaseAndGetAddressOf())) && reserved &&
                SUCCEEDED(reserved->GetSize(&length)) && length == UploadNick::kReservedBytes);
  return 0;
}
