// The common server configuration as the server sends it (record (9, 12) of the
// server-configuration store), walked for the message-tail text.
#include "FuzzTarget.h"
#include "HostForTests.h"
#include "chat/ChatFunctions.h"
#include "foundation/PluginCore.h"
#include "zelvo/ZVChatInterfaces.h"

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
STDAPI DllCanUnloadNow();

namespace {

class ConfigStore final : public com::ComObject<IServerConfigStore> {
 public:
  HRESULT STDMETHODCALLTYPE GetRecord(DWORD type, DWORD id, IRZData** out) override {
    *out = nullptr;
    if (type != 9 || id != 12 || !record) return E_FAIL;
    return record.CopyTo(out);
  }
  ComPtr<IRZData> record;
};

struct World {
  host::HostWorld world{host::ModuleEntry{&DllGetClassObject, &DllCanUnloadNow}};
  ComPtr<ConfigStore> store = com::MakeCom<ConfigStore>();
  World() { world.RegisterService(HostGuids::ServerConfigStore, static_cast<IServerConfigStore*>(store.Get())); }
};

}  // namespace

ZV_FUZZ_TARGET(data, size) {
  static World* w = new World();  // one world for the run; the stand-ins are process-wide
  Util::Data::CreateRZData(w->store->record.ReleaseAndGetAddressOf());
  w->store->record->SetBytes(u"CommonServerConfig_bufContent", data, static_cast<DWORD>(size));
  const CRZStringW tail = LoadMsgTailConfig();
  ZV_FUZZ_CHECK(tail.GetLength() <= size);
  TrellisStandin::ClearLog();
  return 0;
}
