// The service-object interface: the host starts each service object of a plug-in with
// Init once it has made it, and stops it with Uninit before it lets it go.
#pragma once

#include "com/MethodList.h"

#define ZV_METHODS_IZVServiceObject(X, I) \
  X(HRESULT, Init, (), ())                \
  X(HRESULT, Uninit, (), ())
ZV_DECLARE_INTERFACE(IZVServiceObject, IDispatch, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D", ZV_METHODS_IZVServiceObject)
