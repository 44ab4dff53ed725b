// The host's EJ data-report service as a recording fake: keeps every report (id, key,
// the seven values) and journals it. The reserved methods answer E_NOTIMPL.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ejutil/EJDataReport.h"
#include "host/fakes/RecordingFake.h"

namespace host {

struct EJDataReport {
  DWORD reportId = 0;
  std::u16string key;
  std::array<WORD, 7> values{};
};

class CEJDataReportServiceFake : public CRecordingFake<IEJDataReportService> {
 public:
  CEJDataReportServiceFake() : CRecordingFake("CEJDataReportServiceFake") {}

  HRESULT STDMETHODCALLTYPE Reserved1() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved2() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Report(DWORD reportId, const EJDataReportRecord* record) override;

  const std::vector<EJDataReport>& Reports() const { return m_reports; }

 private:
  std::vector<EJDataReport> m_reports;
};

}  // namespace host
