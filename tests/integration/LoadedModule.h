// What the integration tests share: the built module loaded once per test program, the
// world fixture that creates classes through it, and small helpers for entries and bags.
#pragma once

#include <gtest/gtest.h>

#include "WorldTest.h"
#include "host/ModuleLoader.h"
#include "trellis/ExtPoint.h"
#include "trellis/RZData.h"

namespace integration {

inline constexpr GUID kChatFrameTypeEntry = MakeGuid("DC6CD8D4-A376-44CE-AAEF-EDE640C871EA");
inline constexpr GUID kChatFrameFactoryEntry = MakeGuid("CCB219C8-130A-4C09-8965-2EE79B6FCD6F");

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

inline ComPtr<IRZData> Bag() {
  ComPtr<IRZData> bag;
  Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
  return bag;
}

// The handler an extension-point entry hands the host, as Handler.
template <class Handler>
ComPtr<Handler> HandlerOf(IExtPointEntry* entry) {
  ComPtr<IUnknown> handler;
  if (entry) entry->GetExtPointHandler(nullptr, 0, 0, handler.ReleaseAndGetAddressOf());
  return QueryAs<Handler>(handler.Get());
}

}  // namespace integration
