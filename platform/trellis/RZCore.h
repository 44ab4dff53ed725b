// The host's plug-in core and the small interfaces around it: the registry of
// registered objects and the two callback shapes of requests.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZData.h"

// One registration of the registry: the object registered for an interface.
ZV_INTERFACE(IExtRegistryItem, IUnknown, "E65CE72A-4611-4AD3-ABF0-23CB3D38DC8E")
virtual HRESULT STDMETHODCALLTYPE GetObject(REFIID iid, void** out) = 0;
ZV_INTERFACE_END

// The registrations of one interface under one key, in registration order.
ZV_INTERFACE(IExtRegistrationList, IUnknown, "0B3C1E52-6D9A-4F87-A1E4-2C57D9B3E6F1")
virtual HRESULT STDMETHODCALLTYPE GetCount(DWORD* count) = 0;
virtual HRESULT STDMETHODCALLTYPE GetItem(DWORD index, REFIID itemIid, void** item) = 0;
ZV_INTERFACE_END

// The registry of the objects registered for one interface (IRZCore::QueryObject).
ZV_INTERFACE(IExtRegistry, IUnknown, "7C2D4A90-3B1E-4E6F-9D58-A0B4C6E1F273")
virtual HRESULT STDMETHODCALLTYPE GetRegistrations(DWORD reserved, LPCWSTR key, IExtRegistrationList** out) = 0;
ZV_INTERFACE_END

ZV_INTERFACE(IRZCore, IUnknown, "A3E1F6B2-94C7-4D8A-B0E5-1F2C3D4E5A6B")
/*1*/ virtual HRESULT STDMETHODCALLTYPE CreateObject(REFCLSID clsid, REFIID iid, void** out) = 0;
/*2*/ virtual HRESULT STDMETHODCALLTYPE GetObject(REFGUID guid, void** out) = 0;
/*3*/ virtual HRESULT STDMETHODCALLTYPE QueryObject(REFGUID iid, void** out) = 0;
/*4*/ virtual HRESULT STDMETHODCALLTYPE RegisterObject(REFGUID iid, REFGUID qualifier, IRZData* config,
                                                       IUnknown* object) = 0;
/*5*/ virtual HRESULT STDMETHODCALLTYPE UnregisterObject(REFGUID iid, IUnknown* object) = 0;
// value: a data bag or null.
/*6*/ virtual HRESULT STDMETHODCALLTYPE SetExtensionState(REFGUID point, REFGUID extension, LPCWSTR key,
                                                          IRZData* value) = 0;
/*7*/ virtual HRESULT STDMETHODCALLTYPE GetPluginId(BSTR* out) = 0;
ZV_INTERFACE_END

// Callback of a request keyed by the caller: (code, key, bag). Codes: -2 success,
// -3 failure, -4 refused before the request was accepted, -5 time-out, -6 verification
// cancelled by the user.
#define ZV_METHODS_IRZCallbackKey(X, I) X(HRESULT, OnCallback, (LONG code, DWORD key, IRZData * bag), (code, key, bag))
ZV_DECLARE_INTERFACE(IRZCallbackKey, IUnknown, "44026A74-80D4-4C97-9227-F27EC43D5C0E", ZV_METHODS_IRZCallbackKey)

// Callback of a request without a key: (code, bag), the same codes.
#define ZV_METHODS_IRZDataCallback(X, I) X(HRESULT, OnDataCallback, (LONG code, IRZData * bag), (code, bag))
ZV_DECLARE_INTERFACE(IRZDataCallback, IUnknown, "D6B6842B-C5CA-4516-A4A2-3C90C5FD4C44", ZV_METHODS_IRZDataCallback)

// The timer callback of RZTimer.
#define ZV_METHODS_IRZTimerCallback(X, I) X(HRESULT, OnTimer, (DWORD id), (id))
ZV_DECLARE_INTERFACE(IRZTimerCallback, IUnknown, "5B8E2F14-C3A7-4D69-8E21-9F0A6B4C7D3E", ZV_METHODS_IRZTimerCallback)
