// The forwarding chain: the generated bodies of every listed interface a class answers,
// stacked over the class's base, each handing its call to the base's ForwardTo (see
// com/MethodList.h). One chain serves the logic wrappers (to the host's default object),
// the control and window wrappers (to the inner element) and the host's fakes (recorded).
//
//   com::Forwarders<Impl, I1, I2, ...>
//
// is Impl with, for each interface in order: IDispatch's four methods for IDispatch
// itself; the listed methods of I and of its listed bases for a listed interface (not
// IDispatch's: a dual interface's type-information answers stay those of the object
// base, unless IDispatch is named too); nothing for an interface declared without a
// list. A later interface's body wins where two declare a method of the same name.
#pragma once

#include <type_traits>

#include "com/MethodList.h"

namespace com {

template <class I>
concept ListedInterface = requires {
  typename I::zv_listed;
}
&&std::is_same_v<typename I::zv_listed, I>;

template <class Impl>
struct DispatchForwarders : public Impl {
  using Impl::Impl;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return this->template ForwardTo<IDispatch, HRESULT>(
        MethodName{"GetTypeInfoCount", "(count)", false}, [&](auto* target) { return target->GetTypeInfoCount(count); },
        count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override {
    return this->template ForwardTo<IDispatch, HRESULT>(
        MethodName{"GetTypeInfo", "(index, lcid, out)", false},
        [&](auto* target) { return target->GetTypeInfo(index, lcid, out); }, index, lcid, out);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return this->template ForwardTo<IDispatch, HRESULT>(
        MethodName{"GetIDsOfNames", "(iid, names, count, lcid, ids)", false},
        [&](auto* target) { return target->GetIDsOfNames(iid, names, count, lcid, ids); }, iid, names, count, lcid,
        ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excep, UINT* argErr) override {
    return this->template ForwardTo<IDispatch, HRESULT>(
        MethodName{"Invoke", "(id, iid, lcid, flags, params, result, excep, argErr)", false},
        [&](auto* target) { return target->Invoke(id, iid, lcid, flags, params, result, excep, argErr); }, id, iid,
        lcid, flags, params, result, excep, argErr);
  }
};

namespace detail {

// The listed methods of I and of its listed bases, over Impl.
template <class Impl, class I>
struct ListedChain {
  using type = Impl;
};
template <class Impl, ListedInterface I>
struct ListedChain<Impl, I> {
  using type = typename I::template zv_forwarders<typename ListedChain<Impl, typename I::zv_base>::type>;
};

template <class Impl, class I>
struct OneInterface {
  using type = typename ListedChain<Impl, I>::type;
};
template <class Impl>
struct OneInterface<Impl, IDispatch> {
  using type = DispatchForwarders<Impl>;
};

template <class Impl, class... Is>
struct ForwardersOf {
  using type = Impl;
};
template <class Impl, class I, class... Rest>
struct ForwardersOf<Impl, I, Rest...> {
  using type = typename ForwardersOf<typename OneInterface<Impl, I>::type, Rest...>::type;
};

}  // namespace detail

template <class Impl, class... Interfaces>
using Forwarders = typename detail::ForwardersOf<Impl, Interfaces...>::type;

}  // namespace com
