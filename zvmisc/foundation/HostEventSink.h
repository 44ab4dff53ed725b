// Host event sinks: the small COM objects through which a host or core call reaches the
// object that handles it (the owner).
//
// A sink implements one host interface. Each of its methods is a slot; the owner binds a
// delegate into a slot (RegisterCallback), and the method calls that delegate with the
// host's arguments. The sink's lifetime is kept apart from the owner's: the host may hold
// a sink after its owner is gone, and a late call then answers E_UNEXPECTED without
// touching the owner. The sink never keeps its owner alive (a raw owner pointer, or a
// weak reference); the owner keeps its sink through a CHostEventSinkHolder.
//
// Answers of sink method i:
//   1. owner set and slot i bound: the delegate's result;
//   2. else a valid weak reference and slot i bound: the delegate's result;
//   3. else, no weak reference bound: E_NOTIMPL with an owner, E_UNEXPECTED without;
//   4. else (weak reference bound): E_NOTIMPL while it is valid, E_UNEXPECTED once dead.
// A delegate that throws gives E_OUTOFMEMORY (std::bad_alloc) or E_FAIL.
//
// Owner teardown, in this order: unregister the sink from the plug-in core and erase its
// timers; ClearHandlers on each sink; ReleaseSink on each holder.
//
// Declaring a sink class for an interface declared from a method list (com/MethodList.h):
//   ZV_DECLARE_HOST_EVENT_SINK(CChatFrameExtEvtSink, IChatFrameExtEvt, ZV_METHODS_IChatFrameExtEvt)
// gives template <class Owner, bool Locked = false> class CChatFrameExtEvtSink, with slot
// constants kSlot_<method> (0, 1, ... in list order; a placeholder's slot is
// kSlot_<Interface>_Slot<n>). For an interface based on IDispatch the list holds the
// methods after IDispatch's; the sink answers IDispatch too, with the object base's "no
// type information" answers.
//
// Binding (in the owner's constructor, after its holders are built):
//   RegisterCallback<0>(m_timerSink, &COwner::OnTimer);          // member of Owner or a base
//   RegisterCallbackNoArg<0>(m_timerSink, &COwner::OnTimer);     // member of Owner's own class
//   RegisterCallback<1>(m_sink, &StaticHandler, boundArg);       // StaticHandler(owner, arg, host args...)
// A function that does not fit the slot's method does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "com/Com.h"
#include "foundation/PluginCore.h"
#include "foundation/ZVComObject.h"
#include "trellis/RZCore.h"

// ---------------------------------------------------------------------------------------
// Weak references: {control block, pointer}. The block counts its references and carries
// a live flag; a reference is valid while its block exists and is live.

class CWeakRefBlock {
 public:
  // A new live block with one reference (the creator's).
  static CWeakRefBlock* Create();
  void AddRef();
  // Frees the block with its last reference.
  void Release();
  // From now on every reference through this block is invalid.
  void MarkDead();
  bool IsLive() const;

 private:
  CWeakRefBlock() = default;
  volatile LONG m_refs = 1;
  volatile LONG m_live = 1;
};

template <class T>
class CWeakRef {
 public:
  CWeakRef() = default;
  // Adds a reference to block (which may be null: an unbound reference).
  CWeakRef(CWeakRefBlock* block, T* pointer) : m_block(block), m_pointer(pointer) {
    if (m_block) m_block->AddRef();
  }
  CWeakRef(const CWeakRef& other) : CWeakRef(other.m_block, other.m_pointer) {}
  CWeakRef(CWeakRef&& other) noexcept
      : m_block(std::exchange(other.m_block, nullptr)), m_pointer(std::exchange(other.m_pointer, nullptr)) {}
  CWeakRef& operator=(CWeakRef other) noexcept {
    std::swap(m_block, other.m_block);
    std::swap(m_pointer, other.m_pointer);
    return *this;
  }
  ~CWeakRef() { Reset(); }

  void Reset() {
    if (CWeakRefBlock* block = std::exchange(m_block, nullptr)) block->Release();
    m_pointer = nullptr;
  }
  bool IsBound() const { return m_block != nullptr; }
  CWeakRefBlock* Block() const { return m_block; }
  // The pointer whether or not it is still valid; see GetIfValid.
  T* Pointer() const { return m_pointer; }

 private:
  CWeakRefBlock* m_block = nullptr;
  T* m_pointer = nullptr;
};

template <class T>
bool IsWeakRefValid(const CWeakRef<T>& ref) {
  return ref.Block() && ref.Block()->IsLive();
}
template <class T>
T* GetIfValid(const CWeakRef<T>& ref) {
  return IsWeakRefValid(ref) ? ref.Pointer() : nullptr;
}

// The owner's side: a member that hands out weak references to the owner and makes them
// invalid when it is destroyed (or on Invalidate).
template <class T>
class CWeakRefSource {
 public:
  explicit CWeakRefSource(T* self) : m_self(self), m_block(CWeakRefBlock::Create()) {}
  ~CWeakRefSource() {
    m_block->MarkDead();
    m_block->Release();
  }
  CWeakRefSource(const CWeakRefSource&) = delete;
  CWeakRefSource& operator=(const CWeakRefSource&) = delete;

  CWeakRef<T> Get() const { return CWeakRef<T>(m_block, m_self); }
  void Invalidate() { m_block->MarkDead(); }

 private:
  T* m_self;
  CWeakRefBlock* m_block;
};

// ---------------------------------------------------------------------------------------
// Delegates: what a slot holds. CMemberFnDelegate<R(A...)> is the slot's view (the
// signature of the interface method); the bound form behind it is either {owner, member
// function} or {owner, static function, bound argument}.

class CDelegateBase {
 public:
  virtual ~CDelegateBase() = default;
};

template <class Sig>
class CMemberFnDelegate;

template <class R, class... A>
class CMemberFnDelegate<R(A...)> : public CDelegateBase {
 public:
  virtual R Invoke(A... args) = 0;
};

namespace zvmisc::sinkdetail {

template <class Sig>
struct SigTraits;
template <class R, class... A>
struct SigTraits<R(A...)> {
  using Result = R;
  // Whether fn(lead..., host arguments...) can serve the slot.
  template <class Fn, class... Lead>
  static constexpr bool kFits = std::is_invocable_r_v<R, Fn, Lead..., A...>;
};

template <class Fn>
struct MemberFnClass;
template <class R, class C, class... A>
struct MemberFnClass<R (C::*)(A...)> {
  using type = C;
};
template <class R, class C, class... A>
struct MemberFnClass<R (C::*)(A...) const> {
  using type = C;
};

// {owner, member function}: the call goes through a pointer to Owner, so a function of a
// base class gets the base's this (the compiler applies the adjustment).
template <class Owner, class Fn, class Sig>
class CBoundMember;
template <class Owner, class Fn, class R, class... A>
class CBoundMember<Owner, Fn, R(A...)> final : public CMemberFnDelegate<R(A...)> {
 public:
  CBoundMember(Owner* owner, Fn fn) : m_owner(owner), m_fn(fn) {}
  R Invoke(A... args) override {
    if constexpr (std::is_void_v<R>) {
      (m_owner->*m_fn)(std::forward<A>(args)...);
    } else {
      return static_cast<R>((m_owner->*m_fn)(std::forward<A>(args)...));
    }
  }

 private:
  Owner* m_owner;
  Fn m_fn;
};

// {owner, static function, bound argument}: fn(owner, arg, host arguments...).
template <class Owner, class Fn, class Arg, class Sig>
class CBoundStatic;
template <class Owner, class Fn, class Arg, class R, class... A>
class CBoundStatic<Owner, Fn, Arg, R(A...)> final : public CMemberFnDelegate<R(A...)> {
 public:
  CBoundStatic(Owner* owner, Fn fn, Arg arg) : m_owner(owner), m_fn(std::move(fn)), m_arg(std::move(arg)) {}
  R Invoke(A... args) override {
    if constexpr (std::is_void_v<R>) {
      m_fn(m_owner, m_arg, std::forward<A>(args)...);
    } else {
      return static_cast<R>(m_fn(m_owner, m_arg, std::forward<A>(args)...));
    }
  }

 private:
  Owner* m_owner;
  Fn m_fn;
  Arg m_arg;
};

struct NoLock {};

}  // namespace zvmisc::sinkdetail

// ---------------------------------------------------------------------------------------
// The sink base: one interface, its owner type, and the signatures of its slots (one per
// interface method, in order). Concrete sinks come from ZV_DECLARE_HOST_EVENT_SINK; the
// Locked variant also carries a lock member that no sink operation takes (owners that
// are used from more than one thread keep it for their own use).

template <class Interface, class Owner, bool Locked, class... Sigs>
class CHostEventSink : public CZVComObject<Interface> {
  static_assert(sizeof...(Sigs) > 0, "a sink serves at least one method");

 public:
  using InterfaceType = Interface;
  using OwnerType = Owner;
  static constexpr UINT kSlotCount = sizeof...(Sigs);
  template <UINT Slot>
  using SlotSig = std::tuple_element_t<Slot, std::tuple<Sigs...>>;
  using LockType = std::conditional_t<Locked, std::mutex, zvmisc::sinkdetail::NoLock>;

  explicit CHostEventSink(Owner* owner) : m_owner(owner) {}

  Owner* GetOwner() const { return m_owner; }
  // The holder's part of the owner's teardown: calls that still arrive answer
  // E_UNEXPECTED (unless a valid weak reference is bound).
  void DetachOwner() { m_owner = nullptr; }

  void BindWeakRef(CWeakRef<Owner> ref) { m_weak = std::move(ref); }
  bool IsWeakRefValid() const { return ::IsWeakRefValid(m_weak); }
  Owner* GetIfValid() const { return ::GetIfValid(m_weak); }

  // Deletes the delegates of every slot (one slot: of that slot; out of range: nothing).
  // A delegate that is running stays alive until its call returns.
  void ClearHandlers() {
    for (auto& slot : m_slots) slot.reset();
  }
  void ClearHandlers(UINT slot) {
    if (slot < kSlotCount) m_slots[slot].reset();
  }
  bool HasHandler(UINT slot) const { return slot < kSlotCount && m_slots[slot] != nullptr; }

  // Stores d in the slot; the delegate that was there is deleted (after its call, when it
  // is running). Used by RegisterCallback.
  template <UINT Slot>
  void SetHandler(std::shared_ptr<CMemberFnDelegate<SlotSig<Slot>>> d) {
    static_assert(Slot < kSlotCount, "no such slot");
    m_slots[Slot] = std::move(d);
  }

  LockType& Lock() { return m_lock; }

 protected:
  // Last release: the handlers, then the weak reference.
  ~CHostEventSink() override {
    ClearHandlers();
    m_weak.Reset();
  }

  // The body of interface method Slot. The sink holds a reference to itself and to the
  // delegate for the call, so an owner that tears itself down inside its handler (a
  // window closing on its own click) neither frees the sink nor the running delegate.
  template <UINT Slot, class... Args>
  typename zvmisc::sinkdetail::SigTraits<SlotSig<Slot>>::Result Dispatch(Args&&... args) {
    static_assert(Slot < kSlotCount, "no such slot");
    using R = typename zvmisc::sinkdetail::SigTraits<SlotSig<Slot>>::Result;
    using Delegate = CMemberFnDelegate<SlotSig<Slot>>;
    ComPtr<IUnknown> keepAlive(this->GetInnerUnknown());
    std::shared_ptr<CDelegateBase> bound = m_slots[Slot];
    if (bound && (m_owner || ::IsWeakRefValid(m_weak))) {
      try {
        return static_cast<Delegate*>(bound.get())->Invoke(std::forward<Args>(args)...);
      } catch (const std::bad_alloc&) {
        return com::DefaultResult<R>(E_OUTOFMEMORY);
      } catch (...) {
        return com::DefaultResult<R>(E_FAIL);
      }
    }
    if (!m_weak.IsBound()) return com::DefaultResult<R>(m_owner ? E_NOTIMPL : E_UNEXPECTED);
    return com::DefaultResult<R>(::IsWeakRefValid(m_weak) ? E_NOTIMPL : E_UNEXPECTED);
  }

 private:
  Owner* m_owner;
  CWeakRef<Owner> m_weak;
  std::array<std::shared_ptr<CDelegateBase>, kSlotCount> m_slots;
  [[no_unique_address]] LockType m_lock;
};

#define ZV_SINK_SIG_(ret, name, params, args) , ret params
#define ZV_SINK_SIG__SLOT(n, name, params, args) ZV_SINK_SIG_(HRESULT, name, params, args)
#define ZV_SINK_SLOT_(ret, name, params, args) kSlot_##name,
#define ZV_SINK_SLOT__SLOT(n, name, params, args) ZV_SINK_SLOT_(HRESULT, name, params, args)
#define ZV_SINK_METHOD_(ret, name, params, args) \
  ret STDMETHODCALLTYPE name params override { return this->template Dispatch<kSlot_##name> args; }
#define ZV_SINK_METHOD__SLOT(n, name, params, args) ZV_SINK_METHOD_(HRESULT, name, params, args)

// Declares template <class Owner, bool Locked = false> class SinkName, the sink of
// Interface whose methods after IUnknown (or IDispatch) are LIST.
#define ZV_DECLARE_HOST_EVENT_SINK(SinkName, Interface, LIST)                                      \
  template <class Owner, bool Locked = false>                                                      \
  class SinkName : public CHostEventSink<Interface, Owner, Locked LIST(ZV_SINK_SIG_, Interface)> { \
    using SinkBase = CHostEventSink<Interface, Owner, Locked LIST(ZV_SINK_SIG_, Interface)>;       \
                                                                                                   \
   public:                                                                                         \
    enum : UINT { LIST(ZV_SINK_SLOT_, Interface) kSlotEnd_ };                                      \
    explicit SinkName(Owner* owner) : SinkBase(owner) {}                                           \
    LIST(ZV_SINK_METHOD_, Interface)                                                               \
                                                                                                   \
   protected:                                                                                      \
    ~SinkName() override = default;                                                                \
  };

// ---------------------------------------------------------------------------------------
// The holder: an owner's member that keeps one sink (one reference) and whose owner is
// the holder's owner for as long as the holder keeps it.

template <class Sink>
class CHostEventSinkHolder {
 public:
  using Owner = typename Sink::OwnerType;

  // Creates the sink for owner. A sink that cannot be allocated leaves the holder empty
  // (every binding then fails and the owner has nothing to register).
  explicit CHostEventSinkHolder(Owner* owner) : m_sink(com::MakeCom<Sink>(owner)) {}
  // An empty holder, for a base class whose sink's owner is the derived object: it calls
  // Create once that object exists (from the derived constructor's body on).
  CHostEventSinkHolder() = default;
  ~CHostEventSinkHolder() { ReleaseSink(); }
  CHostEventSinkHolder(const CHostEventSinkHolder&) = delete;
  CHostEventSinkHolder& operator=(const CHostEventSinkHolder&) = delete;

  // Releases the sink held (as ReleaseSink does) and creates a new one for owner.
  void Create(Owner* owner) {
    ReleaseSink();
    m_sink = com::MakeCom<Sink>(owner);
  }

  // Clears the sink's owner, then releases the holder's reference. Idempotent.
  void ReleaseSink() {
    if (ComPtr<Sink> sink = std::move(m_sink)) sink->DetachOwner();
  }

  // Not referenced; null after ReleaseSink.
  Sink* Get() const { return m_sink.Get(); }
  Sink* operator->() const { return m_sink.Get(); }
  explicit operator bool() const { return static_cast<bool>(m_sink); }
  // The sink as the host interface it implements (for registration and timers).
  typename Sink::InterfaceType* Interface() const { return m_sink.Get(); }

 private:
  ComPtr<Sink> m_sink;
};

// ---------------------------------------------------------------------------------------
// Binding. Each returns TRUE when the delegate is in place; FALSE (slot unchanged) for a
// null sink, a sink without an owner, or when the delegate cannot be allocated. The
// delegate binds the sink's owner at this moment.

namespace zvmisc::sinkdetail {
template <UINT Slot, class Sink, class Make>
BOOL Bind(Sink* sink, Make&& make) {
  if (!sink || !sink->GetOwner()) return FALSE;
  try {
    sink->template SetHandler<Slot>(make(sink->GetOwner()));
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}
}  // namespace zvmisc::sinkdetail

// A member function of the owner's class or of one of its bases.
template <UINT Slot, class Sink, class Fn>
requires std::is_member_function_pointer_v<Fn> BOOL RegisterCallback(Sink* sink, Fn fn) {
  using Owner = typename Sink::OwnerType;
  using Sig = typename Sink::template SlotSig<Slot>;
  static_assert(zvmisc::sinkdetail::SigTraits<Sig>::template kFits<Fn, Owner*>,
                "the member function does not fit the slot's method");
  return zvmisc::sinkdetail::Bind<Slot>(sink, [fn](Owner* owner) {
    return std::make_shared<zvmisc::sinkdetail::CBoundMember<Owner, Fn, Sig>>(owner, fn);
  });
}

// A member function of the owner's own class (no base-class adjustment).
template <UINT Slot, class Sink, class Fn>
requires std::is_member_function_pointer_v<Fn> BOOL RegisterCallbackNoArg(Sink* sink, Fn fn) {
  static_assert(std::is_same_v<typename zvmisc::sinkdetail::MemberFnClass<Fn>::type, typename Sink::OwnerType>,
                "RegisterCallbackNoArg binds members of the owner's own class; use RegisterCallback");
  return RegisterCallback<Slot>(sink, fn);
}

// A static function with a bound argument: fn(owner, arg, host arguments...). arg is
// kept (by value) in the delegate and passed by reference.
template <UINT Slot, class Sink, class Fn, class Arg>
requires(!std::is_member_function_pointer_v<std::decay_t<Fn>>) BOOL RegisterCallback(Sink* sink, Fn&& fn, Arg arg) {
  using Owner = typename Sink::OwnerType;
  using Sig = typename Sink::template SlotSig<Slot>;
  using F = std::decay_t<Fn>;
  static_assert(zvmisc::sinkdetail::SigTraits<Sig>::template kFits<F&, Owner*, Arg&>,
                "the function does not fit the slot's method with (owner, bound argument) in front");
  return zvmisc::sinkdetail::Bind<Slot>(sink, [&](Owner* owner) {
    return std::make_shared<zvmisc::sinkdetail::CBoundStatic<Owner, F, Arg, Sig>>(owner, F(std::forward<Fn>(fn)),
                                                                                  std::move(arg));
  });
}

// The same through a holder.
template <UINT Slot, class Sink, class Fn>
BOOL RegisterCallback(CHostEventSinkHolder<Sink>& holder, Fn fn) {
  return RegisterCallback<Slot>(holder.Get(), fn);
}
template <UINT Slot, class Sink, class Fn>
BOOL RegisterCallbackNoArg(CHostEventSinkHolder<Sink>& holder, Fn fn) {
  return RegisterCallbackNoArg<Slot>(holder.Get(), fn);
}
template <UINT Slot, class Sink, class Fn, class Arg>
BOOL RegisterCallback(CHostEventSinkHolder<Sink>& holder, Fn&& fn, Arg arg) {
  return RegisterCallback<Slot>(holder.Get(), std::forward<Fn>(fn), std::move(arg));
}

// A static handler that answers E_NOTIMPL (or the slot's "nothing to do" value) to any
// call, for a slot an owner serves explicitly as unimplemented:
//   RegisterCallback<SomeSink::kSlot_Foo>(m_sink, NotImplementedHandler, 0);
inline constexpr struct {
  template <class... Args>
  HRESULT operator()(Args&&...) const noexcept {
    return E_NOTIMPL;
  }
} NotImplementedHandler{};

// ---------------------------------------------------------------------------------------
// Registration with the plug-in core, for sinks of host events.

// Registers the holder's sink for its interface (GUID_NULL, no configuration); FALSE
// without a sink or a core.
template <class Sink>
BOOL CoreRegisterSink(CHostEventSinkHolder<Sink>& holder) {
  using Interface = typename Sink::InterfaceType;
  return holder && CoreRegisterObject(IID_OF(Interface), GUID_NULL, nullptr, holder.Interface());
}
// The first steps of the owner's teardown for a registered sink: unregistered, then its
// handlers cleared. The owner releases the sink afterwards (ReleaseSink).
template <class Sink>
void CoreUnregisterSink(CHostEventSinkHolder<Sink>& holder) {
  using Interface = typename Sink::InterfaceType;
  if (!holder) return;
  CoreUnregisterObject(IID_OF(Interface), holder.Interface());
  holder->ClearHandlers();
}

// ---------------------------------------------------------------------------------------
// The sinks of the common library's callback interfaces.

// The callback key of requests (client-server jobs, core services): OnCallback(code, key, bag).
ZV_DECLARE_HOST_EVENT_SINK(CRZCallbackKeySink, IRZCallbackKey, ZV_METHODS_IRZCallbackKey)
// The data callback of the core's services: OnDataCallback(code, bag).
ZV_DECLARE_HOST_EVENT_SINK(CRZDataCallbackSink, IRZDataCallback, ZV_METHODS_IRZDataCallback)
// The RZTimer callback: OnTimer(id).
ZV_DECLARE_HOST_EVENT_SINK(CRZTimerCallbackSink, IRZTimerCallback, ZV_METHODS_IRZTimerCallback)
