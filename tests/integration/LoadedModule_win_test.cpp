// ZVMisc.dll as the host and the system see it: the four COM entry points exported by
// their plain names (a decorated name such as "DllGetClassObject@12" is never found by
// the host), and DllMain as the DLL's entry rather than an export.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LoadedModule.h"
#include "host/DynamicLibrary.h"

namespace {

TEST(LoadedDllTest, ExportsTheFourComEntryPointsUndecorated) {
  ASSERT_TRUE(integration::Loaded().IsLoaded()) << integration::Loaded().Error();
  std::vector<std::string> names = host::os::ExportedNames(integration::Loaded().Handle());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                             "DllUnregisterServer"}));
}

}  // namespace
