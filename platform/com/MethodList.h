// Interfaces declared from a method list, so that one list gives the interface, the
// positions of its methods, and the bodies of every class that implements all of its
// methods the same way (forwarders, sinks, the host's recording fakes).
//
// A method list is a macro LIST(X, I) that names every method after those of the base
// interface, in vtable order. I is the interface's name, passed in by whoever expands
// the list; X is the expander:
//
//   #define ZV_METHODS_IExampleLogic(X, I)                   (one entry per line, each line
//     X(HRESULT, SetHostLogic, (IUnknown * logic), (logic))   continued with a backslash)
//     ZV_SLOT(X, I, 2)
//     X(HRESULT, GetPeerUin, (DWORD * uin), (uin))
//     ZV_SLOT_ARGS(X, I, 4, (DWORD a, DWORD b), (a, b))
//   ZV_DECLARE_INTERFACE(IExampleLogic, IUnknown, "...", ZV_METHODS_IExampleLogic)
//
// X(ret, name, params, args) is a method: params its parenthesised parameter
// declarations, args the same parameters' names in parentheses.
//
// ZV_SLOT(X, I, n) is a position nobody uses (a placeholder), so the later methods keep
// their slots; ZV_SLOTS(X, I, n1, n2, ...) gives several, ZV_SLOT_ARGS one whose
// parameters are known. Its method is named
// I_Slot<n> (IExampleLogic_Slot2), so two interfaces of one class, or an interface and
// its base, never share a placeholder's name; it answers E_NOTIMPL unless a class
// overrides it (forwarders forward it, fakes record it). n is the position counted from
// 1 after IUnknown's three methods, over the whole chain of bases (IDispatch's four
// methods are positions 1 to 4); the declaration checks it at compile time.
//
// An expander X comes with a second macro X##_SLOT(n, name, params, args) for the
// placeholders.
//
// Besides the interface struct, the declaration gives IExampleLogic::zv_forwarders<Impl>:
// a class over Impl (which derives from the interface) that implements every listed
// method as
//   return this->template ForwardTo<IExampleLogic, ret>(com::MethodName{...},
//              [&](auto* target) { return target->name args; }, args...);
// What happens to the call (forwarded to a default object, to an inner element,
// recorded by a fake) is Impl's business; com/Forwarding.h chains the forwarders of the
// interfaces a class answers.
#pragma once

#include "com/Defaults.h"
#include "com/Unknown.h"

namespace com {
// What a generated body hands its class's ForwardTo besides the call: the method's name
// and its parameters' names as the list writes them, and whether it is a placeholder.
struct MethodName {
  const char* name;
  const char* params;
  bool placeholder;
};
}  // namespace com

#define ZV_SLOT(X, I, n) ZV_SLOT_ARGS(X, I, n, (), ())
#define ZV_SLOT_ARGS(X, I, n, params, args) X##_SLOT(n, I##_Slot##n, params, args)
// ZV_SLOTS(X, I, 8, 9, 10): ZV_SLOT for each position given (at most 64).
#define ZV_SLOTS(X, I, ...) __VA_OPT__(ZV_SLOTS_EXPAND_(ZV_SLOTS_ONE_(X, I, __VA_ARGS__)))
#define ZV_SLOTS_ONE_(X, I, n, ...) ZV_SLOT(X, I, n) __VA_OPT__(ZV_SLOTS_AGAIN_ ZV_SLOTS_PARENS_(X, I, __VA_ARGS__))
#define ZV_SLOTS_PARENS_ ()
#define ZV_SLOTS_AGAIN_() ZV_SLOTS_ONE_
#define ZV_SLOTS_EXPAND_(...) ZV_SLOTS_EXPAND4_(ZV_SLOTS_EXPAND4_(ZV_SLOTS_EXPAND4_(ZV_SLOTS_EXPAND4_(__VA_ARGS__))))
#define ZV_SLOTS_EXPAND4_(...) ZV_SLOTS_EXPAND1_(ZV_SLOTS_EXPAND1_(ZV_SLOTS_EXPAND1_(ZV_SLOTS_EXPAND1_(__VA_ARGS__))))
#define ZV_SLOTS_EXPAND1_(...) ZV_SLOTS_EXPAND0_(ZV_SLOTS_EXPAND0_(ZV_SLOTS_EXPAND0_(ZV_SLOTS_EXPAND0_(__VA_ARGS__))))
#define ZV_SLOTS_EXPAND0_(...) __VA_ARGS__

// Forwarders implement their own interface's methods; a method of the same name in
// another interface of the class (with other parameters) is the class's to implement, so
// the one a forwarder hides is not lost: clang's warning about it does not apply there.
#if defined(__clang__)
#define ZV_FORWARDERS_BEGIN_ \
  _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Woverloaded-virtual\"")
#define ZV_FORWARDERS_END_ _Pragma("clang diagnostic pop")
#else
#define ZV_FORWARDERS_BEGIN_
#define ZV_FORWARDERS_END_
#endif

#define ZV_LIST_EXPAND_(...) __VA_ARGS__
#define ZV_LIST_AFTER_(...) __VA_OPT__(, __VA_ARGS__)

#define ZV_METHOD_PURE_(ret, name, params, args) virtual ret STDMETHODCALLTYPE name params = 0;
#define ZV_METHOD_PURE__SLOT(n, name, params, args) \
  virtual HRESULT STDMETHODCALLTYPE name params {   \
    ::com::Ignore(ZV_LIST_EXPAND_ args);            \
    return E_NOTIMPL;                               \
  }

#define ZV_METHOD_POS_(ret, name, params, args) zv_pos_##name,
#define ZV_METHOD_POS__SLOT(n, name, params, args) zv_pos_##name,
#define ZV_METHOD_CHECK_(ret, name, params, args)
#define ZV_METHOD_CHECK__SLOT(n, name, params, args) \
  static_assert(zv_pos_##name == n, "the placeholder " #name " is not at its position");

#define ZV_METHOD_FORWARD_BODY_(ret, name, params, args, isSlot)                           \
  ret STDMETHODCALLTYPE name params override {                                             \
    return this->template ForwardTo<zv_interface_, ret>(                                   \
        ::com::MethodName{#name, #args, isSlot},                                           \
        [&](auto* zv_target) -> ret { return zv_target->name args; } ZV_LIST_AFTER_ args); \
  }
#define ZV_METHOD_FORWARD_(ret, name, params, args) ZV_METHOD_FORWARD_BODY_(ret, name, params, args, false)
#define ZV_METHOD_FORWARD__SLOT(n, name, params, args) ZV_METHOD_FORWARD_BODY_(HRESULT, name, params, args, true)

// zv_listed names the interface that declared the list, so a class can tell an interface
// declared here from one that merely inherits from such an interface; zv_name is its
// name; zv_method_count is the position of the last method.
#define ZV_DECLARE_INTERFACE(Name, Base, iidText, LIST)                                           \
  struct Name : public Base {                                                                     \
    ZV_IID(iidText)                                                                               \
    using zv_base = Base;                                                                         \
    using zv_listed = Name;                                                                       \
    [[maybe_unused]] static constexpr const char* zv_name = #Name;                                \
    LIST(ZV_METHOD_PURE_, Name)                                                                   \
    enum : int { zv_pos_first_ = Base::zv_method_count, LIST(ZV_METHOD_POS_, Name) zv_pos_end_ }; \
    [[maybe_unused]] static constexpr int zv_method_count = zv_pos_end_ - 1;                      \
    LIST(ZV_METHOD_CHECK_, Name)                                                                  \
    template <class Impl>                                                                         \
    struct zv_forwarders;                                                                         \
  };                                                                                              \
  ZV_FORWARDERS_BEGIN_                                                                            \
  template <class Impl>                                                                           \
  struct Name::zv_forwarders : public Impl {                                                      \
    using zv_interface_ = Name;                                                                   \
    using Impl::Impl;                                                                             \
    LIST(ZV_METHOD_FORWARD_, Name)                                                                \
  };                                                                                              \
  ZV_FORWARDERS_END_
