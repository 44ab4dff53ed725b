// The microblog core's custom-head service, reached by its GUID through the plug-in
// core (GetUserProfileService), and its store of users' information, a core singleton
// (ZVCommon::API::GetSingletonObj).
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZData.h"

// The custom-head service {D55559AF-...}:
//  1. RefreshCustomHead(uin, size code): fetches uin's custom head at that size again;
//     the core tells IPeerInfoEvt listeners when it has it.
#define ZV_METHODS_ICustomHeadService(X, I) X(HRESULT, RefreshCustomHead, (DWORD uin, DWORD sizeCode), (uin, sizeCode))
ZV_DECLARE_INTERFACE(ICustomHeadService, IUnknown, "D55559AF-7C79-4303-8759-05B0312A7E96",
                     ZV_METHODS_ICustomHeadService)

// The store of users' information {A71111E9-...} (its GUID is also its interface's):
//  1. UpdateUserInfo(uin, mode, fields): merges the bag's fields into the cached
//     information of uin (what mode selects is the core's; callers that change the own
//     nickname pass 1).
#define ZV_METHODS_IZVUserInfoStore(X, I) \
  X(HRESULT, UpdateUserInfo, (DWORD uin, DWORD mode, IRZData * fields), (uin, mode, fields))
ZV_DECLARE_INTERFACE(IZVUserInfoStore, IUnknown, "A71111E9-7D35-4F6C-86EE-8A964D8FC47F", ZV_METHODS_IZVUserInfoStore)
