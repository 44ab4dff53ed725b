#include "foundation/HostLogicWrapper.h"

#include <gtest/gtest.h>

#include "module/ZVMiscModule.h"
#include "tests/support/WorldTest.h"

namespace {

// A host logic interface, a listed interface derived from it, and a dual one.
#define ZV_METHODS_ITestLogic(X, I)                     \
  X(HRESULT, SetHostLogic, (IUnknown * logic), (logic)) \
  X(HRESULT, Method2, (), ())                           \
  X(HRESULT, GetValue, (DWORD * value), (value))        \
  X(HRESULT, SetValue, (DWORD value), (value))          \
  X(IUnknown*, PeekObject, (), ())                      \
  X(void, Touch, (LONG * counter), (counter))           \
  X(BYTE, GetKind, (), ())
ZV_DECLARE_INTERFACE(ITestLogic, IUnknown, "17A89670-6454-43C5-9BC0-08C52C72C335", ZV_METHODS_ITestLogic)

#define ZV_METHODS_ITestLogicEx(X, I) X(HRESULT, Refresh, (DWORD * seen), (seen))
ZV_DECLARE_INTERFACE(ITestLogicEx, ITestLogic, "4C140BFC-202E-461C-B5C3-4B07A42A5516", ZV_METHODS_ITestLogicEx)

#define ZV_METHODS_ITestDualLogic(X, I) X(HRESULT, SetOwner, (ITestDualLogic * owner), (owner))
ZV_DECLARE_INTERFACE(ITestDualLogic, IDispatch, "2D6B1F0E-3C4A-4E58-9B7D-6A1E2F3C4D5B", ZV_METHODS_ITestDualLogic)

// The module's logic: overrides SetValue (own work, then the forwarder with a changed
// argument); everything else forwards.
class CTestLogic : public CHostLogicWrapper<ITestLogicEx, &ITestLogic::SetHostLogic, IProvideClassInfo> {
 public:
  HRESULT STDMETHODCALLTYPE SetValue(DWORD value) override {
    overridden = value;
    return CHostLogicWrapper::SetValue(value + 1);
  }
  DWORD overridden = 0;

 protected:
  ~CTestLogic() override = default;
};

class CTestDualLogic : public CHostLogicWrapper<ITestDualLogic, &ITestDualLogic::SetOwner> {
 protected:
  ~CTestDualLogic() override = default;
};

int g_liveDefaults = 0;

// The host's default object: keeps a non-owning pointer to whoever attaches to it.
class CFakeDefaultLogic : public com::ComObject<ITestLogicEx, ITestDualLogic> {
 public:
  CFakeDefaultLogic() { ++g_liveDefaults; }
  ~CFakeDefaultLogic() override { --g_liveDefaults; }

  // A default object may take and drop a reference while it is attached; the wrapper is
  // complete and counted by then.
  HRESULT STDMETHODCALLTYPE SetHostLogic(IUnknown* logic) override {
    attached = logic;
    if (logic) {
      logic->AddRef();
      logic->Release();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Method2() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE GetValue(DWORD* value) override {
    *value = 42;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE SetValue(DWORD value) override {
    stored = value;
    return 0x00040001;
  }
  IUnknown* STDMETHODCALLTYPE PeekObject() override { return static_cast<ITestLogicEx*>(this); }
  void STDMETHODCALLTYPE Touch(LONG* counter) override { *counter += 10; }
  BYTE STDMETHODCALLTYPE GetKind() override { return 9; }
  // The default object using its own interface calls back into the attached wrapper.
  HRESULT STDMETHODCALLTYPE Refresh(DWORD* seen) override {
    ComPtr<ITestLogic> logic = QueryAs<ITestLogic>(attached);
    if (!logic) return E_FAIL;
    HRESULT hr = logic->SetValue(7);
    *seen = stored;
    return hr;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetOwner(ITestDualLogic* owner) override {
    dualOwner = owner;
    return S_OK;
  }

  IUnknown* attached = nullptr;
  ITestDualLogic* dualOwner = nullptr;
  DWORD stored = 0;
};

class HostLogicWrapperTest : public WorldTest {
 protected:
  HostLogicWrapperTest() : WorldTest(host::ModuleEntry{&DllGetClassObject, &DllCanUnloadNow}) {}
  void TearDown() override {
    WorldTest::TearDown();
    EXPECT_EQ(zvmisc::ModuleLockCount(), 0) << "a logic object is still alive";
    EXPECT_EQ(g_liveDefaults, 0) << "a default object was not released";
  }

  // The host knows the default classes of both test interfaces; made records the last one.
  void InstallDefaults() {
    auto factory = [this](REFIID iid, void** out) {
      ComPtr<CFakeDefaultLogic> fake = com::MakeCom<CFakeDefaultLogic>();
      made = fake.Get();
      return fake->QueryInterface(iid, out);
    };
    World().RegisterHostClass(IID_OF(ITestLogicEx), factory);
    World().RegisterHostClass(IID_OF(ITestDualLogic), factory);
  }

  CFakeDefaultLogic* made = nullptr;
};

TEST_F(HostLogicWrapperTest, ForwardsEveryMethodToTheDefaultObjectAttachedToTheWrapper) {
  InstallDefaults();
  ComPtr<CTestLogic> logic = com::MakeCom<CTestLogic>();
  ASSERT_TRUE(logic);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(logic->Inner(), static_cast<ITestLogicEx*>(made));
  EXPECT_EQ(made->attached, static_cast<ITestLogicEx*>(logic.Get()));
  EXPECT_EQ(logic->RefCount(), 1) << "the default object keeps no reference to the wrapper";

  DWORD value = 0;
  EXPECT_EQ(logic->GetValue(&value), S_FALSE);
  EXPECT_EQ(value, 42u) << "out-parameters come from the default object";
  EXPECT_EQ(logic->Method2(), S_FALSE);
  EXPECT_EQ(logic->PeekObject(), static_cast<ITestLogicEx*>(made));
  LONG counter = 1;
  logic->Touch(&counter);
  EXPECT_EQ(counter, 11);
  EXPECT_EQ(logic->GetKind(), 9);

  // An override runs its own work and its forwarder; the default object reaches the
  // override when it uses its own interface through the wrapper.
  EXPECT_EQ(logic->SetValue(3), 0x00040001);
  EXPECT_EQ(logic->overridden, 3u);
  EXPECT_EQ(made->stored, 4u);
  DWORD seen = 0;
  EXPECT_EQ(logic->Refresh(&seen), 0x00040001);
  EXPECT_EQ(logic->overridden, 7u);
  EXPECT_EQ(seen, 8u);
}

TEST_F(HostLogicWrapperTest, WithoutADefaultObjectForwardedMethodsFailAndOverridesStillRun) {
  for (bool noCore : {true, false}) {
    SCOPED_TRACE(noCore ? "no plug-in core" : "the host does not know the class");
    World().SetNoCore(noCore);
    ComPtr<CTestLogic> logic = com::MakeCom<CTestLogic>();
    ASSERT_TRUE(logic);
    EXPECT_EQ(logic->Inner(), nullptr);
    DWORD value = 5;
    EXPECT_EQ(logic->GetValue(&value), E_FAIL);
    EXPECT_EQ(value, 5u) << "out-parameters untouched";
    EXPECT_EQ(logic->Method2(), E_FAIL);
    EXPECT_EQ(logic->SetHostLogic(nullptr), E_FAIL);
    EXPECT_EQ(logic->PeekObject(), nullptr);
    LONG counter = 1;
    logic->Touch(&counter);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(logic->GetKind(), 0);
    EXPECT_EQ(logic->Refresh(&value), E_FAIL);
    EXPECT_EQ(logic->SetValue(3), E_FAIL);
    EXPECT_EQ(logic->overridden, 3u);
  }
}

TEST_F(HostLogicWrapperTest, ADualInterfaceForwardsIDispatchToo) {
  InstallDefaults();
  {
    ComPtr<CTestDualLogic> logic = com::MakeCom<CTestDualLogic>();
    ASSERT_TRUE(logic);
    EXPECT_EQ(made->dualOwner, static_cast<ITestDualLogic*>(logic.Get())) << "attached with its own interface";
    UINT count = 0;
    EXPECT_EQ(logic->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(QueryAs<IDispatch>(static_cast<ITestDualLogic*>(logic.Get())));
  }
  World().SetNoCore(true);
  ComPtr<CTestDualLogic> lone = com::MakeCom<CTestDualLogic>();
  UINT count = 3;
  EXPECT_EQ(lone->GetTypeInfoCount(&count), E_FAIL);
  EXPECT_EQ(count, 3u);
}

}  // namespace
