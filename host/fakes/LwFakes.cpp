#include "host/fakes/LwFakes.h"

namespace host {

CReportListenerFake* InstallReportListener(HostWorld& world) {
  ComPtr<CReportListenerFake> listener = com::MakeCom<CReportListenerFake>();
  if (!listener) return nullptr;
  world.Register(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(listener.Get()));
  world.Keep(listener.Get());
  return listener.Get();
}

}  // namespace host
