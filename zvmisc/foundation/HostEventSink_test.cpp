#include "foundation/HostEventSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

#define ZV_METHODS_ITestEvents(X, I)                              \
  X(HRESULT, OnFirst, (DWORD value, IRZData * bag), (value, bag)) \
  X(HRESULT, OnSecond, (LONG * inOut), (inOut))                   \
  X(HRESULT, OnThird, (), ())
ZV_DECLARE_INTERFACE(ITestEvents, IUnknown, "FD577874-D064-4A6D-AFFB-8CABED3BCFE5", ZV_METHODS_ITestEvents)
ZV_DECLARE_HOST_EVENT_SINK(CTestEventsSink, ITestEvents, ZV_METHODS_ITestEvents)

#define ZV_METHODS_ITestDualEvents(X, I) X(HRESULT, OnPing, (DWORD n), (n))
ZV_DECLARE_INTERFACE(ITestDualEvents, IDispatch, "6999D8A6-01A7-4A8B-9A7E-7BCD385DCA5B", ZV_METHODS_ITestDualEvents)
ZV_DECLARE_HOST_EVENT_SINK(CTestDualSink, ITestDualEvents, ZV_METHODS_ITestDualEvents)

class HostEventSinkTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(zvmisc::ModuleLockCount(), 0) << "a sink is still alive"; }
};

class COwner {
 public:
  COwner() : events(this) {}
  HRESULT OnFirst(DWORD value, IRZData* bag) {
    calls.push_back("first " + std::to_string(value));
    lastBag = bag;
    return S_FALSE;
  }
  CHostEventSinkHolder<CTestEventsSink<COwner>> events;
  std::vector<std::string> calls;
  IRZData* lastBag = nullptr;
};

HRESULT WriteBoundValue(COwner* owner, LONG& bound, LONG* inOut) {
  owner->calls.push_back("second");
  *inOut = bound;
  return S_OK;
}

TEST_F(HostEventSinkTest, MethodsReachTheirSlotsAndAnswerForEmptySlotsAndLateCalls) {
  auto owner = std::make_unique<COwner>();
  ASSERT_TRUE(RegisterCallback<0>(owner->events, &COwner::OnFirst));
  ASSERT_TRUE(RegisterCallback<1>(owner->events, &WriteBoundValue, LONG{7}));
  ComPtr<ITestEvents> host(owner->events.Interface());  // the host's reference

  int marker = 0;
  IRZData* bag = reinterpret_cast<IRZData*>(&marker);  // identity only, never used
  EXPECT_EQ(host->OnFirst(5, bag), S_FALSE);
  EXPECT_EQ(owner->lastBag, bag);
  LONG value = 0;
  EXPECT_EQ(host->OnSecond(&value), S_OK);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(host->OnThird(), E_NOTIMPL);
  EXPECT_EQ(owner->calls, (std::vector<std::string>{"first 5", "second"}));

  owner->events->ClearHandlers(0);
  EXPECT_EQ(host->OnFirst(1, nullptr), E_NOTIMPL);
  EXPECT_EQ(host->OnSecond(&value), S_OK);
  owner->events->ClearHandlers();
  EXPECT_EQ(host->OnSecond(&value), E_NOTIMPL);

  // The owner goes with bound slots (only its holder releases the sink): late calls must
  // not reach it.
  ASSERT_TRUE(RegisterCallback<0>(owner->events, &COwner::OnFirst));
  owner.reset();
  EXPECT_EQ(host->OnFirst(1, nullptr), E_UNEXPECTED);
  EXPECT_EQ(host->OnSecond(&value), E_UNEXPECTED);
  EXPECT_EQ(host->OnThird(), E_UNEXPECTED);
  EXPECT_EQ(zvmisc::ModuleLockCount(), 1) << "a sink the host holds keeps the module locked";
  host.Reset();
}

TEST_F(HostEventSinkTest, TheNotImplementedHandlerServesAnySlotWithENotImpl) {
  COwner owner;
  ASSERT_TRUE(RegisterCallback<0>(owner.events, &COwner::OnFirst));
  ASSERT_TRUE(RegisterCallback<0>(owner.events, NotImplementedHandler, 0));  // replaces the bound handler
  ASSERT_TRUE(RegisterCallback<2>(owner.events, NotImplementedHandler, 0));
  EXPECT_TRUE(owner.events->HasHandler(0));
  EXPECT_EQ(owner.events->OnFirst(1, nullptr), E_NOTIMPL);
  EXPECT_EQ(owner.events->OnThird(), E_NOTIMPL);
  EXPECT_TRUE(owner.calls.empty());
}

TEST_F(HostEventSinkTest, BindingNeedsASinkWithAnOwner) {
  COwner owner;
  EXPECT_FALSE(RegisterCallback<0>(static_cast<CTestEventsSink<COwner>*>(nullptr), &COwner::OnFirst));
  ComPtr<CTestEventsSink<COwner>> sink(owner.events.Get());
  owner.events.ReleaseSink();
  owner.events.ReleaseSink();  // idempotent
  EXPECT_EQ(owner.events.Get(), nullptr);
  EXPECT_EQ(sink->GetOwner(), nullptr);
  EXPECT_FALSE(RegisterCallback<0>(sink.Get(), &COwner::OnFirst));
  EXPECT_FALSE(sink->HasHandler(0));
  EXPECT_EQ(sink->OnFirst(1, nullptr), E_UNEXPECTED);
}

HRESULT CountInto(COwner*, std::shared_ptr<int>& counter, LONG*) {
  ++*counter;
  return S_OK;
}

TEST_F(HostEventSinkTest, RebindingASlotKeepsOnlyTheNewDelegateAndDeletesTheOld) {
  COwner owner;
  auto first = std::make_shared<int>(0);
  auto second = std::make_shared<int>(0);
  std::weak_ptr<int> firstAlive = first;
  ASSERT_TRUE(RegisterCallback<1>(owner.events, &CountInto, std::move(first)));
  ASSERT_TRUE(RegisterCallback<1>(owner.events, &CountInto, second));
  EXPECT_TRUE(firstAlive.expired()) << "the replaced delegate (and its bound argument) is deleted";
  LONG unused = 0;
  owner.events->OnSecond(&unused);
  EXPECT_EQ(*second, 1);
}

// A member function of a base at a non-zero offset of the owner must get the base's this.
struct CPadding {
  virtual ~CPadding() = default;
  char bytes[24] = {};
};
struct CTimerPart {
  HRESULT OnTimer(DWORD id) {
    seenThis = this;
    lastId = id;
    return S_FALSE;
  }
  const CTimerPart* seenThis = nullptr;
  DWORD lastId = 0;
};
class CMultiOwner : public CPadding, public CTimerPart {
 public:
  CMultiOwner() : timer(this), key(this) {}
  HRESULT OnCallback(LONG code, DWORD k, IRZData*) {
    seenOwner = this;
    got = code * 100 + static_cast<LONG>(k);
    return S_OK;
  }
  CHostEventSinkHolder<CRZTimerCallbackSink<CMultiOwner>> timer;
  CHostEventSinkHolder<CRZCallbackKeySink<CMultiOwner>> key;
  const CMultiOwner* seenOwner = nullptr;
  LONG got = 0;
};

HRESULT TimerThroughBase(CTimerPart* part, DWORD bound, DWORD id) { return part->OnTimer(bound + id); }

TEST_F(HostEventSinkTest, MemberFunctionsOfABaseClassGetTheAdjustedThis) {
  CMultiOwner owner;
  const CTimerPart* part = &owner;
  ASSERT_NE(static_cast<const void*>(part), static_cast<const void*>(&owner)) << "the fixture needs an offset";

  ASSERT_TRUE(RegisterCallback<0>(owner.timer, &CMultiOwner::OnTimer));
  EXPECT_EQ(owner.timer->OnTimer(3477), S_FALSE);
  EXPECT_EQ(owner.seenThis, part);
  EXPECT_EQ(owner.lastId, 3477u);

  // A static function whose first parameter is the base.
  ASSERT_TRUE(RegisterCallback<0>(owner.timer, &TimerThroughBase, DWORD{1000}));
  EXPECT_EQ(owner.timer->OnTimer(1), S_FALSE);
  EXPECT_EQ(owner.lastId, 1001u);

  // The form without adjustment, for the owner's own members.
  ASSERT_TRUE(RegisterCallbackNoArg<0>(owner.key, &CMultiOwner::OnCallback));
  EXPECT_EQ(owner.key->OnCallback(-2, 17, nullptr), S_OK);
  EXPECT_EQ(owner.seenOwner, &owner);
  EXPECT_EQ(owner.got, -183);
}

// A window that closes itself on a click: inside its handler it rebinds and clears its
// slots, drops its sink, and the host lets go of the sink too; then the host, still
// inside the call, calls the sink again. The sink and the running delegate (with its
// bound argument) must live until the call returns.
class CSelfClosingWindow {
 public:
  CSelfClosingWindow() : timer(this) {}
  CHostEventSinkHolder<CRZTimerCallbackSink<CSelfClosingWindow, true>> timer;
  ComPtr<IRZTimerCallback>* hostRef = nullptr;
};

struct CloseProbe {
  IRZTimerCallback* rawSink = nullptr;
  HRESULT reentrantAnswer = S_OK;
};
struct CloseArg {
  std::string tag;
  CloseProbe* probe;
};

HRESULT Ignore(CSelfClosingWindow*, int&, DWORD) { return S_OK; }

HRESULT CloseOnClick(CSelfClosingWindow* window, CloseArg& arg, DWORD) {
  RegisterCallback<0>(window->timer, &Ignore, 0);  // replaces the running delegate
  window->timer->ClearHandlers();
  window->hostRef->Reset();
  delete window;  // the holder releases the sink: its last reference but the call's own
  arg.probe->reentrantAnswer = arg.probe->rawSink->OnTimer(2);
  return arg.tag == "close-on-click" ? S_OK : E_FAIL;
}

TEST_F(HostEventSinkTest, AHandlerThatTearsDownItsOwnerAndSinkReturnsSafely) {
  auto* window = new CSelfClosingWindow();
  static_assert(std::is_same_v<decltype(window->timer->Lock()), std::mutex&>, "the locked variant has its lock");
  ComPtr<IRZTimerCallback> host(window->timer.Interface());
  window->hostRef = &host;
  CloseProbe probe{host.Get()};
  ASSERT_TRUE(RegisterCallback<0>(window->timer, &CloseOnClick, CloseArg{"close-on-click", &probe}));
  EXPECT_EQ(probe.rawSink->OnTimer(1), S_OK);
  EXPECT_EQ(probe.reentrantAnswer, E_UNEXPECTED);
  EXPECT_EQ(host.Get(), nullptr);
}

enum class Weak { None, Valid, Dead };
struct WeakCase {
  bool ownerSet;
  Weak weak;
  bool bound;
  HRESULT expected;  // S_FALSE: the handler ran
};

class CWeakOwner {
 public:
  HRESULT OnTimer(DWORD) {
    ++calls;
    return S_FALSE;
  }
  int calls = 0;
};

TEST_F(HostEventSinkTest, WeakReferenceRules) {
  const WeakCase cases[] = {
      {true, Weak::None, true, S_FALSE},       {true, Weak::None, false, E_NOTIMPL},
      {false, Weak::None, true, E_UNEXPECTED}, {false, Weak::None, false, E_UNEXPECTED},
      {false, Weak::Valid, true, S_FALSE},     {false, Weak::Valid, false, E_NOTIMPL},
      {false, Weak::Dead, true, E_UNEXPECTED}, {false, Weak::Dead, false, E_UNEXPECTED},
      {true, Weak::Dead, true, S_FALSE},       {true, Weak::Dead, false, E_UNEXPECTED},
      {true, Weak::Valid, false, E_NOTIMPL},
  };
  for (const WeakCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "owner " << c.ownerSet << ", weak " << static_cast<int>(c.weak) << ", bound "
                                    << c.bound);
    CWeakOwner owner;
    ComPtr<CRZTimerCallbackSink<CWeakOwner>> sink = com::MakeCom<CRZTimerCallbackSink<CWeakOwner>>(&owner);
    ASSERT_TRUE(sink);
    if (c.bound) {
      ASSERT_TRUE(RegisterCallback<0>(sink.Get(), &CWeakOwner::OnTimer));
    }
    auto source = std::make_unique<CWeakRefSource<CWeakOwner>>(&owner);
    if (c.weak != Weak::None) sink->BindWeakRef(source->Get());
    if (c.weak == Weak::Dead) source.reset();  // the sink's reference keeps the block
    if (!c.ownerSet) sink->DetachOwner();

    EXPECT_EQ(sink->OnTimer(1), c.expected);
    EXPECT_EQ(owner.calls, c.expected == S_FALSE ? 1 : 0);
    EXPECT_EQ(sink->IsWeakRefValid(), c.weak == Weak::Valid);
    EXPECT_EQ(sink->GetIfValid(), c.weak == Weak::Valid ? &owner : nullptr);
  }
}

TEST_F(HostEventSinkTest, WeakReferencesOutliveTheirSourceAndSeeItGone) {
  int target = 0;
  CWeakRef<int> copy;
  {
    CWeakRefSource<int> source(&target);
    CWeakRef<int> ref = source.Get();
    copy = ref;
    EXPECT_EQ(GetIfValid(copy), &target);
    source.Invalidate();
    EXPECT_FALSE(IsWeakRefValid(ref));
  }
  EXPECT_FALSE(IsWeakRefValid(copy));
  EXPECT_EQ(GetIfValid(copy), nullptr);
  EXPECT_FALSE(IsWeakRefValid(CWeakRef<int>()));
}

class CThrowingOwner {
 public:
  CThrowingOwner() : data(this) {}
  HRESULT OnData(LONG code, IRZData*) {
    if (code == 1) throw std::bad_alloc();
    throw std::runtime_error("handler failed");
  }
  CHostEventSinkHolder<CRZDataCallbackSink<CThrowingOwner>> data;
};

TEST_F(HostEventSinkTest, AnExceptionFromAHandlerBecomesAnHResult) {
  CThrowingOwner owner;
  ASSERT_TRUE(RegisterCallback<0>(owner.data, &CThrowingOwner::OnData));
  EXPECT_EQ(owner.data->OnDataCallback(1, nullptr), E_OUTOFMEMORY);
  EXPECT_EQ(owner.data->OnDataCallback(2, nullptr), E_FAIL);
}

class CDualOwner {
 public:
  CDualOwner() : dual(this), timer(this) {}
  HRESULT OnPing(DWORD n) { return n == 3 ? S_OK : E_FAIL; }
  CHostEventSinkHolder<CTestDualSink<CDualOwner>> dual;
  CHostEventSinkHolder<CRZTimerCallbackSink<CDualOwner>> timer;
};

TEST_F(HostEventSinkTest, SinksAnswerTheirInterfaceAndIDispatchOnlyWhenDual) {
  CDualOwner owner;
  ASSERT_TRUE(RegisterCallback<0>(owner.dual, &CDualOwner::OnPing));
  EXPECT_EQ(owner.dual.Get()->RefCount(), 1);
  EXPECT_EQ(zvmisc::ModuleLockCount(), 2);

  ComPtr<IDispatch> dispatch = QueryAs<IDispatch>(owner.dual.Interface());
  ASSERT_TRUE(dispatch);
  UINT count = 99;
  EXPECT_EQ(dispatch->GetTypeInfoCount(&count), E_NOTIMPL);
  EXPECT_EQ(count, 0u);
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(&count);
  EXPECT_EQ(dispatch->GetTypeInfo(0, 0, &info), E_NOTIMPL);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(dispatch->Invoke(1, GUID_NULL, 0, 0, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
  ComPtr<ITestDualEvents> events = QueryAs<ITestDualEvents>(dispatch.Get());
  ASSERT_TRUE(events);
  EXPECT_EQ(events->OnPing(3), S_OK);

  IUnknown* timer = owner.timer.Interface();
  EXPECT_TRUE(QueryAs<IRZTimerCallback>(timer));
  EXPECT_TRUE(QueryAs<IUnknown>(timer));
  EXPECT_FALSE(QueryAs<IDispatch>(timer));
  EXPECT_FALSE(QueryAs<IRZCallbackKey>(timer));
}

}  // namespace
