// What module tests use of the UI framework and graphics stand-ins: the framework's
// control surface (find, raise, destroy, read recorded calls, render), PNG output and
// live counts of canvases. LWCheckedTest<Base> adds the framework's teardown check to a
// module world fixture (LWWorldTest to the plain one): a test fails when any element,
// window or menu is still alive at its end.
#pragma once

#include <gtest/gtest.h>

#include "ModuleWorldTest.h"
#include "canvex/CanvasPng.h"
#include "canvex/Canvex.h"
#include "canvex/standin/Surface.h"
#include "lw/standin/LWStandin.h"

template <class Base>
class LWCheckedTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    m_liveAtStart = LWStandin::LiveObjectCount();
  }
  void TearDown() override {
    EXPECT_EQ(LWStandin::LiveObjectCount(), m_liveAtStart) << "framework objects left alive:\n"
                                                           << LWStandin::LiveObjectReport();
    LWStandin::Reset();
    Base::TearDown();
  }

 private:
  std::size_t m_liveAtStart = 0;
};

using LWWorldTest = LWCheckedTest<ModuleWorldTest>;
