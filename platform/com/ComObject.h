// The one IUnknown implementation: a base over the interfaces a class answers, with
// aggregation built in. Every object has a separate non-delegating inner IUnknown; the
// IUnknown methods of all its interfaces delegate to the controlling unknown, which is
// the outer object when aggregated and the inner IUnknown otherwise. The inner IUnknown
// is the object's identity when it is not aggregated.
//
// Lifetime: the count is held at 1 while the object is destroyed, so an AddRef/Release
// pair made during destruction cannot destroy it twice.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "com/ComPtr.h"
#include "com/Unknown.h"

namespace com {

namespace detail {
// Finds iid in the chain of I and its bases (declared with ZV_INTERFACE).
template <class I, class Self>
void* MatchChain(Self* self, REFIID iid) {
  if constexpr (std::is_same_v<I, void> || std::is_same_v<I, IUnknown>) {
    return nullptr;
  } else {
    if (iid == I::kIID) return static_cast<I*>(self);
    return MatchChain<typename I::zv_base>(static_cast<I*>(self), iid);
  }
}
}  // namespace detail

template <class... Interfaces>
class ComObject : public Interfaces... {
  static_assert(sizeof...(Interfaces) > 0, "a COM object answers at least one interface");
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

 public:
  ComObject() : m_inner(this), m_controller(&m_inner) {}
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    return m_controller->QueryInterface(iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return m_controller->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return m_controller->Release(); }

  // The non-delegating IUnknown (what an outer object holds when aggregating).
  IUnknown* GetInnerUnknown() { return &m_inner; }
  // The controlling unknown: the outer object when aggregated, the object itself otherwise.
  IUnknown* GetControllingUnknown() const { return m_controller; }
  bool IsAggregated() const { return m_controller != &m_inner; }
  LONG RefCount() const { return m_refs; }

  // Called once after construction, before the first query; a failure destroys the object.
  virtual HRESULT FinalConstruct() { return S_OK; }

  // The object's own interfaces, without delegation.
  HRESULT InternalQueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IUnknown::kIID) {
      *out = static_cast<IUnknown*>(&m_inner);
    } else {
      void* found = nullptr;
      ((found = found ? found : detail::MatchChain<Interfaces>(this, iid)), ...);
      if (!found) return QueryInterfaceFallback(iid, out);
      *out = found;
    }
    static_cast<IUnknown*>(*out)->AddRef();
    return S_OK;
  }

 protected:
  // Interfaces a class answers beyond its static list (for example by forwarding to an
  // inner object). Must AddRef what it returns.
  virtual HRESULT QueryInterfaceFallback(REFIID, void**) { return E_NOINTERFACE; }

 private:
  template <class T>
  friend HRESULT CreateComInstance(IUnknown* outer, REFIID iid, void** out);
  template <class T, class... Args>
  friend ComPtr<T> MakeCom(Args&&... args);

  struct Inner final : IUnknown {
    explicit Inner(ComObject* self) : self(self) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
      return self->InternalQueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&self->m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override {
      LONG n = InterlockedDecrement(&self->m_refs);
      if (n == 0) {
        self->m_refs = 1;
        delete self;
      }
      return static_cast<ULONG>(n);
    }
    ComObject* self;
  };

  Inner m_inner;
  IUnknown* m_controller;
  volatile LONG m_refs = 0;
};

// The class-factory creation: out is checked and cleared first; aggregation is allowed
// only for IUnknown (CLASS_E_NOAGGREGATION otherwise); allocation failure gives
// E_OUTOFMEMORY; a failing FinalConstruct or query destroys the object and is returned.
template <class T>
HRESULT CreateComInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && iid != IUnknown::kIID) return CLASS_E_NOAGGREGATION;
  T* obj = nullptr;
  try {
    obj = new T();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
  if (outer) obj->m_controller = outer;
  IUnknown* inner = obj->GetInnerUnknown();
  inner->AddRef();
  HRESULT hr;
  try {
    hr = obj->FinalConstruct();
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_FAIL;
  }
  if (SUCCEEDED(hr)) hr = inner->QueryInterface(iid, out);
  inner->Release();
  return hr;
}

// Direct creation by the module's own code: a referenced object, or null when it could
// not be built.
template <class T, class... Args>
ComPtr<T> MakeCom(Args&&... args) {
  T* obj = nullptr;
  try {
    obj = new T(std::forward<Args>(args)...);
  } catch (...) {
    return {};
  }
  obj->GetInnerUnknown()->AddRef();
  HRESULT hr;
  try {
    hr = obj->FinalConstruct();
  } catch (...) {
    hr = E_FAIL;
  }
  ComPtr<T> result;
  if (SUCCEEDED(hr)) result = obj;  // adds the ComPtr's reference
  obj->GetInnerUnknown()->Release();
  return result;
}

// Runs the body of a COM-boundary method so that no exception crosses the boundary:
// std::bad_alloc becomes E_OUTOFMEMORY, anything else E_FAIL.
template <class Fn>
HRESULT Guarded(Fn&& fn) noexcept {
  try {
    return fn();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace com
