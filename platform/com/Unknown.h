// The COM base interfaces. Interfaces are structs of pure virtual methods with no
// virtual destructor, so their vtables have COM's layout.
#pragma once

#include "com/Guid.h"
#include "com/HResult.h"

struct IUnknown {
  ZV_IID("00000000-0000-0000-C000-000000000046")
  using zv_base = void;
  // Methods after IUnknown's three: positions of a derived list start after these.
  static constexpr int zv_method_count = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;
};

// Declares an interface with its IID and its base, so the IUnknown implementation can
// answer for every interface of the chain.
#define ZV_INTERFACE(Name, Base, iidText) \
  struct Name : public Base {             \
    ZV_IID(iidText)                       \
    using zv_base = Base;

#define ZV_INTERFACE_END \
  }                      \
  ;

ZV_INTERFACE(IClassFactory, IUnknown, "00000001-0000-0000-C000-000000000046")
virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) = 0;
virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;
ZV_INTERFACE_END

// Type information is never available here (nothing carries a type library); the type
// is declared so the IDispatch and IProvideClassInfo signatures are complete.
struct ITypeInfo;

struct DISPPARAMS;
struct VARIANT;
struct EXCEPINFO;
using DISPID = LONG;

ZV_INTERFACE(IDispatch, IUnknown, "00020400-0000-0000-C000-000000000046")
// A dual interface's own methods start at position 5.
static constexpr int zv_method_count = 4;
virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) = 0;
virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                                DISPID* ids) = 0;
virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                         VARIANT* result, EXCEPINFO* excep, UINT* argErr) = 0;
ZV_INTERFACE_END

ZV_INTERFACE(IProvideClassInfo, IUnknown, "B196B283-BAB4-101A-B69C-00AA00341D07")
virtual HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** out) = 0;
ZV_INTERFACE_END

// Interlocked counters over 32-bit LONGs.
inline LONG InterlockedIncrement(volatile LONG* v) { return __atomic_add_fetch(v, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(volatile LONG* v) { return __atomic_sub_fetch(v, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(volatile LONG* v, LONG n) { return __atomic_exchange_n(v, n, __ATOMIC_SEQ_CST); }
inline LONG InterlockedCompareExchange(volatile LONG* v, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(v, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
