// The microblog core's custom-head service, reached by its GUID through the plug-in
// core (GetUserProfileService).
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"

// The custom-head service {D55559AF-...}:
//  1. RefreshCustomHead(uin, size code): fetches uin's custom head at that size again;
//     the core tells IPeerInfoEvt listeners when it has it.
#define ZV_METHODS_ICustomHeadService(X, I) X(HRESULT, RefreshCustomHead, (DWORD uin, DWORD sizeCode), (uin, sizeCode))
ZV_DECLARE_INTERFACE(ICustomHeadService, IUnknown, "D55559AF-7C79-4303-8759-05B0312A7E96",
                     ZV_METHODS_ICustomHeadService)
