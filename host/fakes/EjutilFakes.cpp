#include "host/fakes/EjutilFakes.h"

#include "trellis/RZString.h"

namespace host {

HRESULT STDMETHODCALLTYPE CEJDataReportServiceFake::Report(DWORD reportId, const EJDataReportRecord* record) {
  if (!record) {
    RecordCall("Report", "id=" + std::to_string(reportId) + ", record=null");
    return E_INVALIDARG;
  }
  EJDataReport report;
  report.reportId = reportId;
  report.key.assign(record->key ? record->key : u"", SysStringLen(record->key));
  std::string args = "id=" + std::to_string(reportId) + ", key=" + Util::Convert::Utf16ToUtf8(report.key).str();
  for (int i = 0; i < 7; ++i) {
    report.values[i] = record->values[i];
    args += (i ? "," : ", values=") + std::to_string(record->values[i]);
  }
  RecordCall("Report", args);
  m_reports.push_back(std::move(report));
  return S_OK;
}

}  // namespace host
