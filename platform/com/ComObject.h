// The one IUnknown implementation: a base over the interfaces a class answers, with
// aggregation built in. Every object has a separate non-delegating inner IUnknown; the
// IUnknown methods of all its interfaces delegate to the controlling unknown, which is
// the outer object when aggregated and the inner IUnknown otherwise. The inner IUnknown
// is the object's identity when it is not aggregated.
//
// Lifetime: an object is destroyed by its last Release, never by delete or on the stack.
// The count is held at 1 while the object is destroyed, so an AddRef/Release pair made
// during destruction cannot destroy it twice; a release past zero (one Release too
// many while the object is being destroyed, or on a count that is already 0) stops a
// debug build with "released past zero" and is ignored by the build that ships. A
// release after the object is gone is a use after free, which the sanitizer build
// reports. A class that declares kReleaseOnly (the module's classes and the host's fakes
// do) must not have a public destructor: creating it does not compile otherwise.
//
// Where the classes of the code base differ in what they answer, a class declares it
// here once (kAggregation); ClassContract carries it, with the interface identifiers the
// class answers, to whoever checks a class against the COM rules.
//
// Classes answering IDispatch or IProvideClassInfo get the "no type information"
// answers (E_NOTIMPL, out-pointers cleared) from this base; forwarders and classes above
// it override them where they do more.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "com/ComPtr.h"
#include "com/Defaults.h"
#include "com/Unknown.h"

namespace com {

enum class Aggregation {
  Allowed,  // alone, or inside an outer object for IUnknown (CLASS_E_NOAGGREGATION otherwise)
  Refused,  // alone only: CLASS_E_NOAGGREGATION whenever an outer object is given
};

// What a class answers, as a test of the COM rules reads it: every interface identifier
// of its static list with their bases (IUnknown first; an interface reached twice is
// listed twice), and whether it may be aggregated.
struct ClassContract {
  std::span<const GUID> interfaces;
  Aggregation aggregation = Aggregation::Allowed;
};

// Stops a debug build with "released past zero"; nothing in the build that ships.
void ReleasedPastZero();

namespace detail {

template <class I>
constexpr bool kIsBottom = std::is_same_v<I, void> || std::is_same_v<I, IUnknown>;

// Finds iid in the chain of I and its bases (each declares zv_base).
template <class I, class Self>
void* MatchChain(Self* self, REFIID iid) {
  if constexpr (kIsBottom<I>) {
    return nullptr;
  } else {
    if (iid == I::kIID) return static_cast<I*>(self);
    return MatchChain<typename I::zv_base>(static_cast<I*>(self), iid);
  }
}

template <class I>
constexpr std::size_t ChainLength() {
  if constexpr (kIsBottom<I>) {
    return 0;
  } else {
    return 1 + ChainLength<typename I::zv_base>();
  }
}
template <class I, std::size_t N>
constexpr void PutChain(std::array<GUID, N>& out, std::size_t& at) {
  if constexpr (!kIsBottom<I>) {
    out[at++] = I::kIID;
    PutChain<typename I::zv_base>(out, at);
  }
}
template <class... Is>
constexpr auto InterfaceIds() {
  std::array<GUID, 1 + (ChainLength<Is>() + ...)> ids{};
  std::size_t at = 0;
  ids[at++] = IUnknown::kIID;
  (PutChain<Is>(ids, at), ...);
  return ids;
}

// The interfaces themselves, then the type-information answers when they are needed.
template <class... Is>
struct InterfaceSet : public Is... {};

template <class Base, bool = true>
struct NoDispatchTypeInfo : public Base {
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};
template <class Base>
struct NoDispatchTypeInfo<Base, false> : public Base {};

template <class Base, bool = true>
struct NoClassInfo : public Base {
  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
};
template <class Base>
struct NoClassInfo<Base, false> : public Base {};

template <class... Is>
using InterfaceBase = NoClassInfo<NoDispatchTypeInfo<InterfaceSet<Is...>, (std::is_base_of_v<IDispatch, Is> || ...)>,
                                  (std::is_base_of_v<IProvideClassInfo, Is> || ...)>;

}  // namespace detail

template <class... Interfaces>
class ComObject : public detail::InterfaceBase<Interfaces...> {
  static_assert(sizeof...(Interfaces) > 0, "a COM object answers at least one interface");

 public:
  // Defaults a class may change by declaring its own (see the file comment).
  static constexpr Aggregation kAggregation = Aggregation::Allowed;
  static constexpr bool kReleaseOnly = false;
  // Every interface identifier the class answers by its static list.
  static constexpr auto kInterfaceIds = detail::InterfaceIds<Interfaces...>();

  ComObject() : m_inner(this), m_controller(&m_inner) {}
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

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
  virtual ~ComObject() = default;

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
      const LONG n = InterlockedDecrement(&self->m_refs);
      if (n < 0 || (n == 0 && self->m_destroying)) {
        ReleasedPastZero();
        return 0;
      }
      if (n == 0) {
        self->m_destroying = true;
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
  bool m_destroying = false;
};

template <class T>
constexpr void CheckReleaseOnly() {
  static_assert(!T::kReleaseOnly || !std::is_destructible_v<T>,
                "a COM class is destroyed by its last Release only: make its destructor protected or private");
}

// The contract of class T (see ClassContract).
template <class T>
inline constexpr ClassContract kContractOf{std::span<const GUID>(T::kInterfaceIds), T::kAggregation};

// The class-factory creation: out is checked and cleared first; aggregation is allowed
// only for IUnknown (CLASS_E_NOAGGREGATION otherwise, and always for a class that refuses
// it); allocation failure gives E_OUTOFMEMORY; a failing FinalConstruct or query destroys
// the object and is returned.
template <class T>
HRESULT CreateComInstance(IUnknown* outer, REFIID iid, void** out) {
  CheckReleaseOnly<T>();
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && (iid != IUnknown::kIID || T::kAggregation == Aggregation::Refused)) return CLASS_E_NOAGGREGATION;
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
  CheckReleaseOnly<T>();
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
