// Host services reached by GUID through the plug-in core that several callers share.
#pragma once

#include "com/MethodList.h"
#include "trellis/RZCore.h"

// Numbered host options. Only method 13 is called; the others are placeholders.
// QueryOption: value is a 32-bit variable that the caller presets; the service writes
// only the option's own width into it (option 520 is one byte, the others 32 bits).
#define ZV_METHODS_IHostOptionService(X, I)             \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12) \
  X(HRESULT, QueryOption, (DWORD id, DWORD subId, DWORD * value), (id, subId, value))
ZV_DECLARE_INTERFACE(IHostOptionService, IUnknown, "D627884D-0915-41A0-8A8A-152116C658F6",
                     ZV_METHODS_IHostOptionService)
