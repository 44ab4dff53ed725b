// Fakes of the EJ framework's utilities (platform/ejutil): the data-report service, which
// keeps every report (id, key, the seven values) and journals it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ejutil/EJDataReport.h"
#include "host/fakes/Fake.h"

namespace host {

struct EJDataReport {
  DWORD reportId = 0;
  std::u16string key;
  std::array<WORD, 7> values{};
};

class CEJDataReportServiceFake : public CFake<IEJDataReportService> {
 public:
  CEJDataReportServiceFake() : CFake("CEJDataReportServiceFake") {}

  HRESULT STDMETHODCALLTYPE Report(DWORD reportId, const EJDataReportRecord* record) override;

  const std::vector<EJDataReport>& Reports() const { return m_reports; }

 private:
  std::vector<EJDataReport> m_reports;
};

}  // namespace host
