// The host's message routes: the route filter interface that the host calls for each
// incoming message (and for each message behaviour question), the route service that a
// filter hands the data on through, the key service of temporary-session replies, and
// the listener interface of the recent-contacts list.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZCore.h"
#include "trellis/RZData.h"

// A route filter {D5362940-...}. For a route the host passes (route name, message data,
// route context); for a behaviour question (message main type, message data, behaviour
// bag). The filter answers with the result of its hand-on call to the route service.
#define ZV_METHODS_IDataRouteFilter(X, I) \
  X(HRESULT, FilterRouteData, (LPCWSTR route, IRZData * data, IRZData * context), (route, data, context))
ZV_DECLARE_INTERFACE(IDataRouteFilter, IUnknown, "D5362940-C114-4911-8EDF-40884CB33B25", ZV_METHODS_IDataRouteFilter)

// The host's message-route service {ABC5EE50-...} (GetRouteService).
//  1. ContinueRoute: hands the data on after the filter has filled it;
//  2. PassOnRoute: hands the data on without the filter's work.
// route is the route name, or the message's main type for behaviour questions.
#define ZV_METHODS_IMsgRouteService(X, I)                                                               \
  X(HRESULT, ContinueRoute, (LPCWSTR route, IRZData * data, IRZData * context), (route, data, context)) \
  X(HRESULT, PassOnRoute, (LPCWSTR route, IRZData * data, IRZData * context), (route, data, context))
ZV_DECLARE_INTERFACE(IMsgRouteService, IUnknown, "ABC5EE50-D991-4EE0-A96B-3512397EDBA1", ZV_METHODS_IMsgRouteService)

// The key service of temporary-session messages {1CD83340-...} (CoreGetObject). A
// request is answered later, on the UI thread, through callback->OnDataCallback(code,
// reply): -2 with {"dwUin", "bufDigitalKey"} when a key was issued; -3, -5, -6 (or
// another code) when none was.
#define ZV_METHODS_IChatKeyService(X, I) \
  X(HRESULT, RequestDigitalKey, (DWORD uin, WORD sessionWord, IRZDataCallback * callback), (uin, sessionWord, callback))
ZV_DECLARE_INTERFACE(IChatKeyService, IUnknown, "1CD83340-009D-4148-911A-9C10D9098949", ZV_METHODS_IChatKeyService)

// The listener interface of the recent-contacts list {7B5379BC-...}: broadcast under the
// keys "DeleteNode" and "ReAddNode".
#define ZV_METHODS_IRecentContactNodeExt(X, I) \
  X(HRESULT, DeleteNode, (DWORD uin), (uin))   \
  X(HRESULT, ReAddNode, (DWORD uin), (uin))
ZV_DECLARE_INTERFACE(IRecentContactNodeExt, IUnknown, "7B5379BC-B30B-416D-9AA8-326041F227A5",
                     ZV_METHODS_IRecentContactNodeExt)
