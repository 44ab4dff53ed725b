// The value-pair item data object: two 32-bit values, both 0 at first.
#pragma once

#include "com/Com.h"
#include "foundation/ZVComObject.h"
#include "lw/LW.h"

// Answers IValuePair, ILWItemData and IUnknown with the one object; the pair's first
// and fourth positions are placeholders (E_NOTIMPL).
class CValuePairObject final : public CZVComObject<IValuePair> {
 public:
  HRESULT STDMETHODCALLTYPE GetFirst(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = m_first;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSecond(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = m_second;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetFirst(DWORD value) override {
    m_first = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSecond(DWORD value) override {
    m_second = value;
    return S_OK;
  }

 private:
  ~CValuePairObject() override = default;

  DWORD m_first = 0;
  DWORD m_second = 0;
};

// A new value pair with one reference: S_OK; E_POINTER for null out; E_OUTOFMEMORY when
// it cannot be made.
HRESULT CreateValuePairObject(IValuePair** out);
