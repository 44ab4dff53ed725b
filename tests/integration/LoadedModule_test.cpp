// The built module as the host loads it (dlopen, or LoadLibraryW on Windows): the entry
// points, nothing else.
#include <gtest/gtest.h>

#include "LoadedModule.h"

namespace {

using integration::Loaded;

using LoadedModuleTest = integration::LoadedModuleWorldTest;

TEST_F(LoadedModuleTest, ExportsTheEntryPoints) {
  ASSERT_TRUE(Loaded().IsLoaded()) << Loaded().Error();
  EXPECT_TRUE(Loaded().RanDllMain());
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

// The error of the missing registration script, looked up in the module's own instance:
// E_UNEXPECTED instead means that the module's DllMain never attached it.
TEST_F(LoadedModuleTest, RegistrationFailsWithoutTouchingAnything) {
  EXPECT_EQ(Loaded().RegisterServer(), HR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(Loaded().UnregisterServer(), HR_RESOURCE_TYPE_NOT_FOUND);
}

}  // namespace
