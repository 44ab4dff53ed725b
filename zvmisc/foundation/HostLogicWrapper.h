// The base of the module's logic objects that change a few methods of a host logic
// interface and leave the rest to the host's default implementation.
//
// The host logic interface and the other listed interfaces the class names are declared
// from method lists (com/MethodList.h); the wrapper implements every method of them
// (com/Forwarding.h) by forwarding it to the host's default object:
//   - the logic interface and its listed bases (with IDispatch's methods when it is dual)
//     to the default object itself, every other listed interface to the default object
//     queried for that interface at the call;
//   - without a target: E_FAIL, null for a pointer result, nothing for void, a
//     value-initialised result otherwise (a 32-bit signed result counts as HRESULT);
//   - with one: the same method with the same arguments, its result unchanged, so
//     out-parameters pass through untouched.
// Where a method of another interface has the name of one of the logic interface's,
// the logic interface's forwarder serves both. Interfaces declared without a list
// (marker interfaces, IProvideClassInfo) forward nothing; IProvideClassInfo and the
// IDispatch of a dual interface other than the logic interface answer "no type
// information".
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

#include <type_traits>

#include "com/Com.h"
#include "foundation/PluginCore.h"
#include "foundation/ZVComObject.h"

namespace zvmisc::logicdetail {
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

  // The rule of every forwarded method of interface I (see the file comment).
  template <class I, class R, class Call, class... Args>
  R ForwardTo(const com::MethodName&, Call&& call, Args&&...) const {
    if constexpr (std::is_base_of_v<I, Interface>) {
      if (!m_inner) return com::DefaultResult<R>(E_FAIL);
      return call(static_cast<I*>(m_inner.Get()));
    } else {
      ComPtr<I> target = QueryInner<I>();
      if (!target) return com::DefaultResult<R>(E_FAIL);
      return call(target.Get());
    }
  }

 protected:
  CHostLogicCore() { CoreCreateObject(IID_OF(Interface), IID_OF(Interface), m_inner.ReleaseAndGetVoidAddressOf()); }
  ~CHostLogicCore() override = default;

  ComPtr<Interface> m_inner;
};

template <class Interface, auto AttachMethod, class... Others>
class CHostLogicWrapper
    : public com::Forwarders<CHostLogicCore<Interface, Others...>, Others...,
                             std::conditional_t<std::is_base_of_v<IDispatch, Interface>, IDispatch, IUnknown>,
                             Interface> {
  static_assert(com::ListedInterface<Interface>,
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

 protected:
  ~CHostLogicWrapper() override = default;
};
