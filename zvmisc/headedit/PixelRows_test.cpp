#include "headedit/PixelRows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hwy/targets.h"

namespace {

// The picture tests run once per instruction set the dispatch may choose: as they are
// (the best the machine has) and with ZV_PICTURE_TARGET=baseline (the portable baseline
// every machine can run), which CTest sets for the second registration of each test.
bool BaselineRequested() {
  const char* target = std::getenv("ZV_PICTURE_TARGET");
  return target && std::string(target) == "baseline";
}

class InstructionSetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (BaselineRequested()) hwy::SetSupportedTargetsForTest(HWY_STATIC_TARGET);
  }
  void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new InstructionSetEnvironment);

TEST(PixelRows, DispatchRunsTheRequestedInstructionSet) {
  const std::string chosen = PixelRows::ChosenTarget();
  const std::string baseline = hwy::TargetName(HWY_STATIC_TARGET);
  if (BaselineRequested()) {
    EXPECT_EQ(chosen, baseline);
  } else if ((hwy::SupportedTargets() & ~HWY_STATIC_TARGET & HWY_TARGETS) != 0) {
    EXPECT_NE(chosen, baseline) << "the machine has a wider set than the baseline";
  }
  std::printf("picture rows run on %s\n", chosen.c_str());
}

}  // namespace
