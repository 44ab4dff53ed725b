#include "module/ZVMiscModule.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/ZVComObject.h"
#include "module/ClassList.h"
#include "module/ModuleTesting.h"
#include "win32/Win32.h"

namespace {

ZV_INTERFACE(ITestThing, IUnknown, "0F0E0D0C-0B0A-4909-8807-060504030201")
virtual HRESULT STDMETHODCALLTYPE Ping() = 0;
ZV_INTERFACE_END

class CTestThing : public CZVComObject<ITestThing> {
 public:
  HRESULT STDMETHODCALLTYPE Ping() override { return S_OK; }

 protected:
  ~CTestThing() override = default;
};

// Stands a test class in for a table entry for the duration of a test.
class StandIn {
 public:
  explicit StandIn(zvmisc::ClassName name) : m_name(name) {
    m_previous = zvmisc::SetCreatorForTesting(name, &com::CreateComInstance<CTestThing>);
  }
  ~StandIn() { zvmisc::SetCreatorForTesting(m_name, m_previous); }

 private:
  zvmisc::ClassName m_name;
  zvmisc::InstanceCreator m_previous;
};

class ModuleTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(zvmisc::ModuleLockCount(), 0); }
};

TEST_F(ModuleTest, TableHoldsEightyNineClassesAndDistinctIdsButTheSharedPage) {
  const std::span<const zvmisc::ClassEntry> table = zvmisc::ClassTable();
  ASSERT_EQ(table.size(), 89u);
  std::set<std::string> ids;
  for (const zvmisc::ClassEntry& entry : table) {
    EXPECT_NE(entry.clsid, GUID_NULL) << entry.name;
    ids.insert(GuidToString(entry.clsid));
  }
  EXPECT_EQ(ids.size(), 88u) << "only the head-portrait and message-remind pages share a CLSID";
  EXPECT_STREQ(table[0].name, "CZVChatFrameMsgCtrlLogic");
  EXPECT_STREQ(table[88].name, "ZVImageTextBtn");
}

TEST_F(ModuleTest, SharedClassIdResolvesToTheHeadPortraitPage) {
  const zvmisc::ClassEntry* entry = zvmisc::FindClassEntry(MakeGuid("80D02D48-44E5-4BC2-9722-55D1386FC1AD"));
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->name, "CUserHeadSettingPage");
}

TEST_F(ModuleTest, GetClassObjectRejectsBadRequestsBeforeWritingAnything) {
  EXPECT_EQ(DllGetClassObject(ClassIds::CZVChatSession, IID_OF(IClassFactory), nullptr), E_POINTER);

  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(DllGetClassObject(MakeGuid("00000000-0000-0000-0000-00000000ABCD"), IID_OF(IClassFactory), &out),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
}

TEST_F(ModuleTest, ClassesNotInThisBuildAreNotAvailable) {
  for (const zvmisc::ClassEntry& entry : zvmisc::ClassTable()) {
    if (entry.create) continue;
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(DllGetClassObject(entry.clsid, IID_OF(IClassFactory), factory.ReleaseAndGetVoidAddressOf()),
              CLASS_E_CLASSNOTAVAILABLE)
        << entry.name;
  }
}

TEST_F(ModuleTest, FactoryIsCreatedOnceAndCreatesLockedInstances) {
  StandIn standIn(zvmisc::ClassName::CZVLevelBar);
  ComPtr<IClassFactory> first, second;
  ASSERT_EQ(DllGetClassObject(ClassIds::CZVLevelBar, IID_OF(IClassFactory), first.ReleaseAndGetVoidAddressOf()), S_OK);
  ASSERT_EQ(DllGetClassObject(ClassIds::CZVLevelBar, IID_OF(IUnknown), second.ReleaseAndGetVoidAddressOf()), S_OK);
  EXPECT_EQ(first.As<IUnknown>().Get(), second.Get());
  EXPECT_EQ(DllCanUnloadNow(), S_OK) << "a cached factory does not lock the module";

  ComPtr<ITestThing> thing;
  ASSERT_EQ(first->CreateInstance(nullptr, IID_OF(ITestThing), thing.ReleaseAndGetVoidAddressOf()), S_OK);
  EXPECT_EQ(thing->Ping(), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  thing.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  first->LockServer(TRUE);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  first->LockServer(FALSE);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ModuleTest, AggregationIsOnlyForIUnknown) {
  StandIn standIn(zvmisc::ClassName::CZVLevelBar);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(DllGetClassObject(ClassIds::CZVLevelBar, IID_OF(IClassFactory), factory.ReleaseAndGetVoidAddressOf()),
            S_OK);
  ComPtr<CTestThing> outer = com::MakeCom<CTestThing>();
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_OF(ITestThing), &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_OF(ITestThing), nullptr), E_POINTER);

  ComPtr<IUnknown> inner;
  ASSERT_EQ(factory->CreateInstance(outer.Get(), IID_OF(IUnknown), inner.ReleaseAndGetVoidAddressOf()), S_OK);
  // The aggregated object's own interface hands back the outer object's identity.
  ComPtr<ITestThing> viaInner;
  ASSERT_EQ(inner->QueryInterface(IID_OF(ITestThing), viaInner.ReleaseAndGetVoidAddressOf()), S_OK);
  ComPtr<IUnknown> identity;
  viaInner->QueryInterface(IID_OF(IUnknown), identity.ReleaseAndGetVoidAddressOf());
  EXPECT_EQ(identity.Get(), outer.As<IUnknown>().Get());
}

TEST_F(ModuleTest, RegistrationFailsAndRestoresTheThreadLocale) {
  SetThreadLocale(0x409);
  EXPECT_TRUE(FAILED(DllRegisterServer()));
  EXPECT_EQ(GetThreadLocale(), 0x409u);
  EXPECT_TRUE(FAILED(DllUnregisterServer()));
  EXPECT_EQ(GetThreadLocale(), 0x409u);
  SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
}

// The registration script is looked up in the instance that process attach handed over;
// a module that was never attached has none to look in.
TEST_F(ModuleTest, RegistrationLooksForItsScriptInTheAttachedInstance) {
  ASSERT_EQ(DllMain(nullptr, DLL_PROCESS_DETACH, nullptr), TRUE);
  EXPECT_EQ(DllRegisterServer(), E_UNEXPECTED);
  ASSERT_EQ(DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
  EXPECT_EQ(DllRegisterServer(), HR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(DllUnregisterServer(), HR_RESOURCE_TYPE_NOT_FOUND);
  DllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
}

TEST_F(ModuleTest, DllMainAcceptsEveryReason) {
  for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH})
    EXPECT_EQ(DllMain(nullptr, reason, nullptr), TRUE);
}

}  // namespace
