// Extension-point entries of the host's plug-in framework. For each extension point the
// host creates an entry object by CLSID (alone or aggregated), asks it for its handler
// object and then calls the handler's own interface with host values.
#pragma once

#include "com/Com.h"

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
