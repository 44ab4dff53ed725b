// Fakes of the UI framework's objects the host makes through the plug-in core
// (platform/lw): the usage-report listener and the text style.
#pragma once

#include <string>
#include <vector>

#include "host/HostWorld.h"
#include "host/fakes/Fake.h"
#include "lw/LW.h"
#include "lw/ReportEvt.h"

namespace host {

// A usage-report listener keeping every id.
class CReportListenerFake : public CFake<ILWReportEvt> {
 public:
  CReportListenerFake() : CFake("CReportListenerFake") {}
  HRESULT STDMETHODCALLTYPE OnReport(LPCWSTR id) override {
    m_ids.push_back(id ? id : u"");
    return CFake::OnReport(id);
  }
  std::vector<std::u16string> m_ids;
};

// A report listener registered with world by the host itself; kept as the last one made.
CReportListenerFake* InstallReportListener(HostWorld& world);

// The text style: AttachTo keeps the element it was given (not referenced: compared
// only); a null element is refused.
class CLWTextStyleFake : public CFake<ILWTextStyle> {
 public:
  CLWTextStyleFake() : CFake("CLWTextStyleFake") {}
  HRESULT STDMETHODCALLTYPE AttachTo(IUnknown* element) override {
    CFake::AttachTo(element);
    m_element = element;
    return element ? S_OK : E_INVALIDARG;
  }
  const void* AttachedElement() const { return m_element; }

 private:
  const void* m_element = nullptr;
};

}  // namespace host
