// The world of the chat tests: a module world with the stand-in host's chat framework
// installed (host::InstallChatFramework) for the peer kPeer, and the frame type the host
// hands the chat logics.
#pragma once

#include <gtest/gtest.h>

#include "ModuleWorldTest.h"

class ChatWorldTest : public ModuleWorldTest {
 protected:
  static constexpr DWORD kPeer = 20110517;

  void SetUp() override {
    ModuleWorldTest::SetUp();
    host::InstallChatFramework(World(), kPeer);
  }

  // The module's frame-type descriptor over the host's default frame type (which
  // answers kPeer): what the host hands the chat logics as their frame type.
  ComPtr<IUnknown> MakeFrameType() {
    return World().Create<IUnknown>(MakeGuid("68B69F57-61BF-4C9D-BD62-D80FE8D31A3F"));
  }
};
