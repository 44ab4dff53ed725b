// A minimal VARIANT: the value kinds that cross the module's dual interfaces.
#pragma once

#include "com/Bstr.h"
#include "com/Unknown.h"

using VARTYPE = USHORT;
enum : VARTYPE {
  VT_EMPTY = 0,
  VT_I4 = 3,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_BOOL = 11,
  VT_UNKNOWN = 13,
  VT_UI1 = 17,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
};
using VARIANT_BOOL = SHORT;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct VARIANT {
  VARTYPE vt;
  WORD reserved1, reserved2, reserved3;
  union {
    LONG lVal;
    ULONG ulVal;
    BYTE bVal;
    LONGLONG llVal;
    ULONGLONG ullVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
  };
};

struct DISPPARAMS {
  VARIANT* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(VARIANT) == 16, "the 32-bit Windows VARIANT");
#endif

extern "C" {
void ZV_OLEAUTAPI VariantInit(VARIANT* v);
// Frees what the variant owns (a BSTR, an interface reference) and empties it.
HRESULT ZV_OLEAUTAPI VariantClear(VARIANT* v);
HRESULT ZV_OLEAUTAPI VariantCopy(VARIANT* dest, const VARIANT* src);
}
