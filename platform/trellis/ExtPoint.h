// Extension-point entries of the host's plug-in framework. For each extension point the
// host creates an entry object by CLSID (alone or aggregated), asks it for its handler
// object and then calls the handler's own interface with host values.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"

// The entry interface every extension-point entry answers. point: the extension point as
// the host names it (may be null); arg2, arg3: host values an entry may ignore. *out
// receives the handler with one reference; the handler answers the extension point's
// handler interface (the pointer handed out may be used as that interface directly).
ZV_INTERFACE(IExtPointEntry, IUnknown, "F091B832-205B-4F34-8EC7-D1BF26B6B614")
virtual HRESULT STDMETHODCALLTYPE GetExtPointHandler(const GUID* point, DWORD_PTR arg2, DWORD_PTR arg3,
                                                     IUnknown** out) = 0;
ZV_INTERFACE_END

// The interface identifier with which a host asks an entry for its handler by interface.
inline constexpr GUID IID_IExtPointHandlerQuery = MakeGuid("4F3E4E97-ED9F-430D-94BE-423C407C1236");

// The entry interface of the points whose host asks for the handler by interface: iid
// must be IID_IExtPointHandlerQuery (E_FAIL otherwise); E_INVALIDARG for a null out.
ZV_INTERFACE(IExtPointEntryByIid, IUnknown, "0659E377-BD16-413F-B544-42DA07571CC9")
virtual HRESULT STDMETHODCALLTYPE GetExtPointHandler(REFIID iid, DWORD_PTR arg2, DWORD_PTR arg3, IUnknown** out) = 0;
ZV_INTERFACE_END

// Declares an entry's own interface: one method after IUnknown with the shape of
// IExtPointEntry's, so one implementation serves both.
#define ZV_DECLARE_EXT_POINT_ENTRY_INTERFACE(Name, iidText)                                               \
  ZV_INTERFACE(Name, IUnknown, iidText)                                                                   \
  virtual HRESULT STDMETHODCALLTYPE GetExtPointHandler(const GUID* point, DWORD_PTR arg2, DWORD_PTR arg3, \
                                                       IUnknown** out) = 0;                               \
  ZV_INTERFACE_END

// The host framework's event broadcast: every listener registered under "FireEvent"
// receives FireEvent(event GUID, two values whose meaning is the event's).
#define ZV_METHODS_IFireEventExt(X, I) \
  X(HRESULT, FireEvent, (REFGUID event, DWORD value1, DWORD value2), (event, value1, value2))
ZV_DECLARE_INTERFACE(IFireEventExt, IUnknown, "AD5B01B7-8CA6-4E7E-AF40-B17D1AA982FE", ZV_METHODS_IFireEventExt)

// The host's state of its extensions, a service reached by GUID. Method 10 answers into
// *shown whether the extension of the point is shown to the user now.
#define ZV_METHODS_IExtensionStateService(X, I) \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7, 8, 9)     \
  X(HRESULT, IsExtensionShown, (GUID point, GUID extension, BOOL * shown), (point, extension, shown))
ZV_DECLARE_INTERFACE(IExtensionStateService, IUnknown, "1B862C05-45BC-43E8-8585-E4E1772818F8",
                     ZV_METHODS_IExtensionStateService)
