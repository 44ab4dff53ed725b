#include "foundation/CHFrameSelection.h"

#include <gtest/gtest.h>

namespace {

TEST(CHFrameSelectionTest, FrameZeroIsASelectionAndMinusOneClearsIt) {
  CCHFrameSelection& selection = CCHFrameSelection::GetInstance();
  EXPECT_EQ(&selection, &CCHFrameSelection::GetInstance()) << "one holder for the process";
  selection.SetSelection(0);
  EXPECT_TRUE(selection.HasSelection());
  selection.SetSelection(-1);
  EXPECT_FALSE(selection.HasSelection());
}

}  // namespace
