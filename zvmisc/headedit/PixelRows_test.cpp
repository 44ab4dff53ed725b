#include "headedit/PixelRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hwy/targets.h"

namespace {

// The picture tests run once per instruction set the dispatch may choose: as they are
// (the best the machine has) and with ZV_PICTURE_TARGET naming another ("baseline" for
// the portable one every machine can run, or a set as the dispatch names it: "SSE4",
// "AVX2", ...), which CTest sets for the further registrations of each test. A set this
// build does not compile, or this machine cannot run, skips them.
std::string RequestedTarget() {
  const char* target = std::getenv("ZV_PICTURE_TARGET");
  return target ? target : "";
}

std::int64_t TargetBit(const std::string& name) {
  if (name == "baseline") return HWY_STATIC_TARGET;
  for (std::int64_t targets = HWY_TARGETS; targets != 0; targets &= targets - 1) {
    const std::int64_t bit = targets & -targets;
    if (name == hwy::TargetName(bit)) return bit;
  }
  return 0;
}

class InstructionSetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string name = RequestedTarget();
    if (name.empty()) return;
    const std::int64_t bit = TargetBit(name);
    if (bit == 0) GTEST_SKIP() << name << " is not compiled in this build";
    if ((hwy::SupportedTargets() & bit) == 0) GTEST_SKIP() << "this machine cannot run " << name;
    hwy::SetSupportedTargetsForTest(bit);
  }
  void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new InstructionSetEnvironment);

TEST(PixelRows, DispatchRunsTheRequestedInstructionSet) {
  const std::string chosen = PixelRows::ChosenTarget();
  const std::string requested = RequestedTarget();
  if (!requested.empty()) {
    EXPECT_EQ(chosen, hwy::TargetName(TargetBit(requested)));
  } else if ((hwy::SupportedTargets() & ~HWY_STATIC_TARGET & HWY_TARGETS) != 0) {
    EXPECT_NE(chosen, hwy::TargetName(HWY_STATIC_TARGET)) << "the machine has a wider set than the baseline";
  }
  std::printf("picture rows run on %s\n", chosen.c_str());
}

}  // namespace
