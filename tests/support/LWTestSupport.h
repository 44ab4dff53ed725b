// What module tests use of the UI framework and graphics stand-ins: the framework's
// control surface (find, raise, destroy, read recorded calls, render) and PNG output of
// canvases. LWWorldTest adds the framework's teardown check to the module world fixture:
// a test fails when any element, window or menu is still alive at its end.
#pragma once

#include <gtest/gtest.h>

#include "ModuleWorldTest.h"
#include "canvex/CanvasPng.h"
#include "canvex/Canvex.h"
#include "lw/standin/LWStandin.h"

class LWWorldTest : public ModuleWorldTest {
 protected:
  void SetUp() override {
    ModuleWorldTest::SetUp();
    m_liveAtStart = LWStandin::LiveObjectCount();
  }
  void TearDown() override {
    EXPECT_EQ(LWStandin::LiveObjectCount(), m_liveAtStart) << "framework objects left alive:\n"
                                                           << LWStandin::LiveObjectReport();
    LWStandin::Reset();
    ModuleWorldTest::TearDown();
  }

 private:
  std::size_t m_liveAtStart = 0;
};
