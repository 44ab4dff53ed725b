// The temporary-session signature job's reply, as the server sends it: decoded by the
// job's codec and turned into the job's event.
#include "CodecReply.h"
#include "foundation/C2CSigJob.h"

ZV_FUZZ_TARGET(data, size) {
  ComPtr<ICmdCodec> codec;
  CC2CSigJob job;
  ZV_FUZZ_CHECK(SUCCEEDED(job.CreateCodec(codec.ReleaseAndGetAddressOf())));
  ComPtr<IRZData> request, reply, result;
  Util::Data::CreateRZData(request.ReleaseAndGetAddressOf());
  request->SetDWord(u"dwUin", 770001);
  if (!zvfuzz::DecodeReply(codec.Get(), data, size, request.Get(), &reply)) return 0;
  LONG event = 0;
  ZV_FUZZ_CHECK(SUCCEEDED(job.ParseReply(reply.Get(), request.Get(), &event, result.ReleaseAndGetAddressOf())));
  BYTE code = 0xFF;
  reply->GetByte(u"cResult", &code);
  ZV_FUZZ_CHECK(event == (code == 0 ? -2 : -3));
  if (event == -3) {
    DWORD uin = 0;
    ZV_FUZZ_CHECK(SUCCEEDED(result->GetDWord(u"dwUin", &uin)) && uin == 770001);
  }
  return 0;
}
