// Interfaces declared from a method list, so that one list gives both the interface and
// the classes that must implement every one of its methods (forwarders, sinks).
//
// A method list is a macro LIST(X) that calls X(ret, name, params, args) once per method
// after those of the base interface, in vtable order: params are the parenthesised
// parameter declarations, args the same parameters' names in parentheses. Positions that
// nobody uses are placeholders named by number, so the later methods keep their slots:
//
//   #define ZV_METHODS_IExampleLogic(X)                      (one entry per line, each line
//     X(HRESULT, SetHostLogic, (IUnknown * logic), (logic))  continued with a backslash)
//     X(HRESULT, Method2, (), ())
//     X(HRESULT, GetPeerUin, (DWORD * uin), (uin))
//   ZV_DECLARE_INTERFACE(IExampleLogic, IUnknown, "...", ZV_METHODS_IExampleLogic)
//
// Besides the interface struct (the same as ZV_INTERFACE would give), the declaration
// gives IExampleLogic::zv_forwarders<Impl>: a class over Impl (which derives from the
// interface) that implements every listed method as
//   return this->template ForwardToInner<ret>([&](auto* target) { return target->name args; });
// What forwarding means (the target, the answer without one) is Impl's business.
#pragma once

#include "com/Unknown.h"

#define ZV_METHOD_PURE_(ret, name, params, args) virtual ret STDMETHODCALLTYPE name params = 0;

#define ZV_METHOD_FORWARD_(ret, name, params, args)                                                          \
  ret STDMETHODCALLTYPE name params override {                                                               \
    return this->template ForwardToInner<ret>([&](auto* zv_target) -> ret { return zv_target->name args; }); \
  }

// zv_listed names the interface that declared the list, so a class can tell an interface
// declared here from one that merely inherits from such an interface.
#define ZV_DECLARE_INTERFACE(Name, Base, iidText, LIST) \
  struct Name : public Base {                           \
    ZV_IID(iidText)                                     \
    using zv_base = Base;                               \
    using zv_listed = Name;                             \
    LIST(ZV_METHOD_PURE_)                               \
    template <class Impl>                               \
    struct zv_forwarders;                               \
  };                                                    \
  template <class Impl>                                 \
  struct Name::zv_forwarders : public Impl {            \
    using Impl::Impl;                                   \
    LIST(ZV_METHOD_FORWARD_)                            \
  };
