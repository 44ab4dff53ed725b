// The built module as the host loads it: dlopen, the entry points, nothing else.
#include <gtest/gtest.h>

#include "LoadedModule.h"

namespace {

using integration::Loaded;

using LoadedModuleTest = integration::LoadedModuleWorldTest;

TEST_F(LoadedModuleTest, ExportsTheEntryPoints) {
  ASSERT_TRUE(Loaded().IsLoaded()) << Loaded().Error();
  EXPECT_TRUE(Loaded().HasDllMain());
  EXPECT_EQ(Loaded().Entry().canUnloadNow(), S_OK);
}

TEST_F(LoadedModuleTest, AnswersClassRequestsByTheTableRules) {
  auto get = Loaded().Entry().getClassObject;
  EXPECT_EQ(get(MakeGuid("740AC748-FF26-4946-82CD-42CE16062B82"), IID_OF(IClassFactory), nullptr), E_POINTER);
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(get(MakeGuid("00000000-1111-2222-3333-444444444444"), IID_OF(IClassFactory), &out),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
}

TEST_F(LoadedModuleTest, RegistrationFailsWithoutTouchingAnything) {
  EXPECT_TRUE(FAILED(Loaded().RegisterServer()));
  EXPECT_TRUE(FAILED(Loaded().UnregisterServer()));
}

}  // namespace
