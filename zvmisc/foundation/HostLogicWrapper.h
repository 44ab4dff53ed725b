// The base of the module's logic objects that change a few methods of a host logic
// interface and leave the rest to the host's default implementation.
//
// The host logic interface is declared from a method list (com/MethodList.h), which
// gives its forwarders; the wrapper then implements every method of the interface (and
// of its listed bases, and IDispatch's for a dual interface) by forwarding it to the
// host's default object:
//   - without a default object: E_FAIL, null for a pointer result, nothing for void,
//     a value-initialised result otherwise (a 32-bit signed result counts as HRESULT);
//   - with one: the same method with the same arguments, its result unchanged, so
//     out-parameters pass through untouched.
//
//   class CZVFoo : public CHostLogicWrapper<IFooLogic, &IFooLogic::SetHostLogic, IZVFoo, IProvideClassInfo> {
//     HRESULT STDMETHODCALLTYPE GetTitle(BSTR* out) override {
//       HRESULT hr = CHostLogicWrapper::GetTitle(out);  // the forwarder
//       ...
//     }
//   };
//
// Construction: the default object is created with CoreCreateObject(IID, IID) (null when
// the core does not make it). FinalConstruct then calls the attach method (AttachMethod,
// a member of Interface or one of its bases taking one interface pointer; nullptr for
// none) on the default object with the wrapper itself, so the default object calls back
// into the wrapper's overrides. Attaching after construction means the default object
// sees the complete object and a reference count of 1, so an AddRef/Release pair it makes
// cannot destroy a half-built wrapper. A derived FinalConstruct must call this one first.
// The attach result is ignored. The default object must not keep a counted reference to
// the wrapper (that would be a cycle); the wrapper releases it after the derived
// destructor has run.
#pragma once

#include <cstddef>
#include <type_traits>

#include "com/Com.h"
#include "com/MethodList.h"
#include "foundation/PluginCore.h"
#include "module/ModuleLock.h"

namespace zvmisc::logicdetail {

template <class R>
R MissingResult() {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_pointer_v<R>) {
    return nullptr;
  } else if constexpr (std::is_same_v<R, HRESULT>) {
    return E_FAIL;
  } else {
    return R{};
  }
}

template <class Impl>
struct DispatchForwarders : public Impl {
  using Impl::Impl;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return this->template ForwardToInner<HRESULT>([&](auto* target) { return target->GetTypeInfoCount(count); });
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override {
    return this->template ForwardToInner<HRESULT>([&](auto* target) { return target->GetTypeInfo(index, lcid, out); });
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return this->template ForwardToInner<HRESULT>(
        [&](auto* target) { return target->GetIDsOfNames(iid, names, count, lcid, ids); });
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excep, UINT* argErr) override {
    return this->template ForwardToInner<HRESULT>(
        [&](auto* target) { return target->Invoke(id, iid, lcid, flags, params, result, excep, argErr); });
  }
};

template <class I>
concept ListedInterface = std::is_same_v<typename I::zv_listed, I>;

// The forwarders of I and of its bases, over Impl.
template <class I, class Impl>
struct ForwardChain;
template <class Impl>
struct ForwardChain<IUnknown, Impl> {
  using type = Impl;
};
template <class Impl>
struct ForwardChain<IDispatch, Impl> {
  using type = DispatchForwarders<Impl>;
};
template <class I, class Impl>
requires ListedInterface<I>
struct ForwardChain<I, Impl> {
  using type = typename I::template zv_forwarders<typename ForwardChain<typename I::zv_base, Impl>::type>;
};

template <class Fn>
struct AttachParam;
template <class R, class C, class P>
struct AttachParam<R (STDMETHODCALLTYPE C::*)(P)> {
  using type = P;
};

}  // namespace zvmisc::logicdetail

// The module object and the default object; the forwarders sit on top of it.
template <class Interface, class... Others>
class CHostLogicCore : public CZVComObject<Interface, Others...> {
 public:
  // The host's default object (not referenced), null when the core made none.
  Interface* Inner() const { return m_inner.Get(); }
  bool HasDefaultObject() const { return static_cast<bool>(m_inner); }
  // The default object queried for another of its interfaces; null without one.
  template <class I>
  ComPtr<I> QueryInner() const {
    return QueryAs<I>(m_inner.Get());
  }

  // The rule of every forwarded method: call(default object), or the missing answer.
  template <class R, class Call>
  R ForwardToInner(Call&& call) const {
    if (!m_inner) return zvmisc::logicdetail::MissingResult<R>();
    return call(m_inner.Get());
  }

 protected:
  CHostLogicCore() { CoreCreateObject(IID_OF(Interface), IID_OF(Interface), m_inner.ReleaseAndGetVoidAddressOf()); }

  ComPtr<Interface> m_inner;
};

template <class Interface, auto AttachMethod, class... Others>
class CHostLogicWrapper
    : public zvmisc::logicdetail::ForwardChain<Interface, CHostLogicCore<Interface, Others...>>::type {
  static_assert(zvmisc::logicdetail::ListedInterface<Interface>,
                "declare the host logic interface with ZV_DECLARE_INTERFACE so every method forwards");

 public:
  HRESULT FinalConstruct() override {
    if constexpr (!std::is_null_pointer_v<decltype(AttachMethod)>) {
      if (Interface* inner = this->Inner()) {
        using P = typename zvmisc::logicdetail::AttachParam<decltype(AttachMethod)>::type;
        if constexpr (std::is_convertible_v<Interface*, P>) {
          (inner->*AttachMethod)(static_cast<Interface*>(this));
        } else {
          (inner->*AttachMethod)(static_cast<P>(this));
        }
      }
    }
    return S_OK;
  }
};
