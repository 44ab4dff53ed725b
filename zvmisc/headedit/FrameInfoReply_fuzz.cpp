// The frame package state (command 467, sub-command 1) as the server sends it: decoded by
// the query's codec and handed to the query's fetcher, which tells its owner of an
// accepted reply only.
#include "CodecReply.h"
#include "HostForTests.h"
#include "headedit/CHFramePackage.h"

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
STDAPI DllCanUnloadNow();

namespace {

class Owner final : public ICHFrameInfoSink {
 public:
  HRESULT OnFetchFrameInfoCallback(BYTE, DWORD timestamp, const CRZStringW& u, const CRZStringW& h) override {
    ++calls;
    stamp = timestamp;
    url = u;
    hash = h;
    return S_OK;
  }
  HRESULT OnFetchTimeOutCallback() override { return S_OK; }
  int calls = 0;
  DWORD stamp = 0;
  CRZStringW url, hash;
};

}  // namespace

ZV_FUZZ_TARGET(data, size) {
  static host::HostWorld* world = new host::HostWorld(host::ModuleEntry{&DllGetClassObject, &DllCanUnloadNow});
  (void)world;
  ComPtr<ICmdCodec> codec;
  ZV_FUZZ_CHECK(SUCCEEDED(CCHFrameInfoCodec::CreateInstance(codec.ReleaseAndGetAddressOf())));
  ComPtr<IRZData> request, reply;
  Util::Data::CreateRZData(request.ReleaseAndGetAddressOf());
  request->SetByte(u"cSubCmd", CHFramePackage::kSubCommand);
  if (!zvfuzz::DecodeReply(codec.Get(), data, size, request.Get(), &reply)) return 0;
  Owner owner;
  CRZCHFrameInfoFetcher fetcher;
  ZV_FUZZ_CHECK(fetcher.SetOwner(&owner) == S_OK);
  fetcher.OnRecvReply(reply.Get());
  BYTE sub = 0xFF, result = 0xFF;
  reply->GetByte(u"cSubCmd", &sub);
  reply->GetByte(u"CSHEADFRAME_cResult", &result);
  const bool accepted = sub == CHFramePackage::kSubCommand && result == 0;
  ZV_FUZZ_CHECK(owner.calls == (accepted ? 1 : 0));
  if (accepted) {
    // Both texts come whole out of the reply's bytes, never longer.
    ZV_FUZZ_CHECK(owner.url.GetLength() + owner.hash.GetLength() <= size);
    ZV_FUZZ_CHECK(owner.url == Util::Data::GetRZDataStr(reply.Get(), u"CSHEADFRAME_wstrURL"));
  }
  TrellisStandin::ClearLog();
  return 0;
}
