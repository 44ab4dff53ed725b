#include "foundation/ValuePair.h"

HRESULT CreateValuePairObject(IValuePair** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<CValuePairObject> pair = com::MakeCom<CValuePairObject>();
  if (!pair) return E_OUTOFMEMORY;
  *out = pair.Detach();
  return S_OK;
}
