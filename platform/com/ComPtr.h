// The one smart pointer for interface references: releases on reassignment and
// destruction; GetAddressOf-style accessors release first, for out-parameters.
#pragma once

#include <utility>

#include "com/Unknown.h"

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference to p.
  ComPtr(T* p) : m_p(p) { AddRefIf(); }
  ComPtr(const ComPtr& other) : m_p(other.m_p) { AddRefIf(); }
  ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  ComPtr(const ComPtr<U>& other) : m_p(other.Get()) {
    AddRefIf();
  }
  ~ComPtr() { Reset(); }

  ComPtr& operator=(const ComPtr& other) {
    if (m_p != other.m_p) ComPtr(other).Swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) ComPtr(std::move(other)).Swap(*this);
    return *this;
  }
  ComPtr& operator=(T* p) {
    if (m_p != p) ComPtr(p).Swap(*this);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }

  // Releases what is held and hands out the address for an out-parameter.
  T** ReleaseAndGetAddressOf() {
    Reset();
    return &m_p;
  }
  // The same, typed for void** out-parameters (QueryInterface, CoreGetObject).
  void** ReleaseAndGetVoidAddressOf() { return reinterpret_cast<void**>(ReleaseAndGetAddressOf()); }
  T** GetAddressOf() { return &m_p; }

  // Takes over a reference without adding one.
  void Attach(T* p) {
    Reset();
    m_p = p;
  }
  // Gives up the reference without releasing it.
  T* Detach() { return std::exchange(m_p, nullptr); }
  void Reset() {
    if (T* p = std::exchange(m_p, nullptr)) p->Release();
  }
  void Swap(ComPtr& other) noexcept { std::swap(m_p, other.m_p); }

  // Hands a referenced copy to an out-parameter.
  HRESULT CopyTo(T** out) const {
    if (!out) return E_POINTER;
    *out = m_p;
    AddRefIf();
    return S_OK;
  }
  template <class U>
  HRESULT As(ComPtr<U>* out) const {
    if (!out) return E_POINTER;
    if (!m_p) {
      out->Reset();
      return E_NOINTERFACE;
    }
    return m_p->QueryInterface(IID_OF(U), out->ReleaseAndGetVoidAddressOf());
  }
  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> out;
    As(&out);
    return out;
  }

 private:
  void AddRefIf() const {
    if (m_p) m_p->AddRef();
  }
  T* m_p = nullptr;
};

template <class T, class U>
bool operator==(const ComPtr<T>& a, const ComPtr<U>& b) {
  return a.Get() == b.Get();
}
template <class T>
bool operator==(const ComPtr<T>& a, std::nullptr_t) {
  return a.Get() == nullptr;
}

// Queries p for I into a ComPtr; null stays null.
template <class I>
ComPtr<I> QueryAs(IUnknown* p) {
  ComPtr<I> out;
  if (p) p->QueryInterface(IID_OF(I), out.ReleaseAndGetVoidAddressOf());
  return out;
}
