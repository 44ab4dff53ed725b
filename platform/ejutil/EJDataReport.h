// The EJ framework's data-report service: statistics records for the server. The
// service is a host object reached by its GUID through the plug-in core.
#pragma once

#include "com/Com.h"

// One statistics record: a key and seven 16-bit values. The caller owns the key; the
// service copies what it keeps before the report call returns.
struct EJDataReportRecord {
  BSTR key;
  WORD values[7];
};

// Only the report operation (method 7) is called; the methods before it are
// placeholders that keep it at its position.
ZV_INTERFACE(IEJDataReportService, IUnknown, "D4D42346-88C6-4A36-AB71-BD35606F60D9")
/*1*/ virtual HRESULT STDMETHODCALLTYPE Reserved1() = 0;
/*2*/ virtual HRESULT STDMETHODCALLTYPE Reserved2() = 0;
/*3*/ virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
/*4*/ virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
/*5*/ virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
/*6*/ virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
// E_INVALIDARG for a null record.
/*7*/ virtual HRESULT STDMETHODCALLTYPE Report(DWORD reportId, const EJDataReportRecord* record) = 0;
ZV_INTERFACE_END
