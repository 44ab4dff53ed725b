// What the integration tests share: the built module loaded once per test program and
// the world fixture that creates classes through it.
#pragma once

#include <gtest/gtest.h>

#include "WorldTest.h"
#include "host/HostKit.h"
#include "host/ModuleLoader.h"

namespace integration {

// libZVMisc.so, loaded on first use and kept for the whole program.
inline host::ModuleLoader& Loaded() {
  static host::ModuleLoader loader(ZV_MODULE_PATH);
  return loader;
}

// A world whose plug-in core creates the module's classes through the loaded library.
class LoadedModuleWorldTest : public WorldTest {
 protected:
  host::ModuleEntry ModuleEntryForTest() const override { return Loaded().Entry(); }
};

}  // namespace integration
