// The EJ framework's data-report service: statistics records for the server. The
// service is a host object reached by its GUID through the plug-in core.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"

// One statistics record: a key and seven 16-bit values. The caller owns the key; the
// service copies what it keeps before the report call returns.
struct EJDataReportRecord {
  BSTR key;
  WORD values[7];
};

// Only the report operation (method 7) is called; the methods before it are
// placeholders that keep it at its position. Report: E_INVALIDARG for a null record.
#define ZV_METHODS_IEJDataReportService(X, I) \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6)            \
  X(HRESULT, Report, (DWORD reportId, const EJDataReportRecord* record), (reportId, record))
ZV_DECLARE_INTERFACE(IEJDataReportService, IUnknown, "D4D42346-88C6-4A36-AB71-BD35606F60D9",
                     ZV_METHODS_IEJDataReportService)
