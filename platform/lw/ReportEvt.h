// The usage-report listener of the host's UI framework: every registered listener
// receives each report id (a hexadecimal number such as "0x8001f0e", or a GUID without
// braces).
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"

#define ZV_METHODS_ILWReportEvt(X, I) X(HRESULT, OnReport, (LPCWSTR id), (id))
ZV_DECLARE_INTERFACE(ILWReportEvt, IUnknown, "419029C6-A178-4BCF-A2A6-7B45FDAE71C1", ZV_METHODS_ILWReportEvt)
