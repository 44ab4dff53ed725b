#include "host/fakes/LwFakes.h"

#include "host/HostKit.h"

namespace host {

CReportListenerFake* InstallReportListener(HostWorld& world) {
  return world.InstallListener<CReportListenerFake, ILWReportEvt>();
}

HRESULT CElementEventListenerFake::OnElementEvent(LONG id, ILWObject* element, IRZData* arg) {
  CFake::OnElementEvent(id, element, arg);
  events.push_back({id, CopyBag(arg)});
  return S_OK;
}

ComPtr<CElementEventListenerFake> ListenToEvents(IUnknown* element, LONG first, LONG last) {
  ComPtr<CElementEventListenerFake> listener = com::MakeCom<CElementEventListenerFake>();
  ComPtr<ILWElementPart20> source = QueryAs<ILWElementPart20>(element);
  if (listener && source) source->AdviseEventRange(first, last, listener.Get());
  return listener;
}

}  // namespace host
