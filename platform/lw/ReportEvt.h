// The usage-report listener of the host's UI framework: every registered listener
// receives each report id (a hexadecimal number such as "0x8001f0e", or a GUID without
// braces).
#pragma once

#include "com/Com.h"

ZV_INTERFACE(ILWReportEvt, IUnknown, "419029C6-A178-4BCF-A2A6-7B45FDAE71C1")
virtual HRESULT STDMETHODCALLTYPE OnReport(LPCWSTR id) = 0;
ZV_INTERFACE_END
