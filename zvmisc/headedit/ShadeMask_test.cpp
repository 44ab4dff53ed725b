#include "headedit/ShadeMask.h"

#include <gtest/gtest.h>

namespace {

// A checkerboard of 4-pixel squares: any blur changes it everywhere.
CxImage Checker(DWORD w, DWORD h) {
  CxImage picture(w, h, 24);
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w; ++x) {
      const BYTE v = ((x / 4 + y / 4) % 2) ? 230 : 20;
      picture.SetPixelColor(x, y, RGBQUAD{v, v, v, 0});
    }
  return picture;
}

BYTE Blue(const CxImage& picture, LONG x, LONG y) { return picture.GetPixelColor(x, y).rgbBlue; }

bool Same(const CxImage& a, const CxImage& b) {
  return a.GetSize() == b.GetSize() && std::equal(a.GetBits(0), a.GetBits(0) + a.GetSize(), b.GetBits(0));
}

TEST(ShadeMask, DegreeZeroNeverBlursAndNeverPaints) {
  CShadeMask shade;
  CxImage preview = Checker(100, 100);
  const CxImage original = preview;
  bool first = false;
  ASSERT_TRUE(shade.Enter(&preview, &first));
  EXPECT_TRUE(first);
  EXPECT_FALSE(shade.Dab(50, 50, 100, true));
  EXPECT_EQ(shade.ApplyTo(&preview), 0);
  EXPECT_TRUE(Same(preview, original));
}

TEST(ShadeMask, EnteringBlursTheWholeSelectionAndAStrokeRevealsTheSharpPictureFeathered) {
  CShadeMask shade;
  ASSERT_EQ(shade.SetParams(12, 3, false), 1);
  CxImage preview = Checker(100, 100);
  const CxImage original = preview;
  ASSERT_TRUE(shade.Enter(&preview, nullptr));
  for (LONG x : {2, 50, 97}) EXPECT_NE(Blue(preview, x, 50), Blue(original, x, 50));  // blurred everywhere

  // The overlay lies on a 200-pixel selection: the brush at (100, 100) is the picture's
  // centre, its 12-pixel radius 6 picture pixels.
  ASSERT_TRUE(shade.Dab(100, 100, 200, true));
  EXPECT_EQ(Blue(preview, 50, 50), Blue(original, 50, 50));
  EXPECT_EQ(shade.Mask().GetPixelColor(50, 50).rgbBlue, 255);
  EXPECT_TRUE(shade.EndStroke());
  EXPECT_FALSE(shade.EndStroke());  // one stroke, one end
  EXPECT_EQ(Blue(preview, 50, 50), Blue(original, 50, 50));
  EXPECT_NE(Blue(preview, 10, 10), Blue(original, 10, 10));
  const BYTE edge = shade.Mask().GetPixelColor(56, 50).rgbBlue;  // the feathered rim
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);

  // Outside the panel every render re-applies the same mask to the fresh preview.
  CxImage again = Checker(100, 100);
  ASSERT_EQ(shade.ApplyTo(&again), 1);
  EXPECT_EQ(Blue(again, 50, 50), Blue(original, 50, 50));
  EXPECT_EQ(Blue(again, 10, 10), Blue(preview, 10, 10));
}

TEST(ShadeMask, NoDabWithoutAStrokeOrOnASelectionOfNoHeight) {
  CShadeMask shade;
  shade.SetParams(10, 2, false);
  CxImage preview = Checker(40, 40);
  ASSERT_TRUE(shade.Enter(&preview, nullptr));
  EXPECT_FALSE(shade.Dab(20, 20, 40, false));  // no stroke running
  EXPECT_FALSE(shade.Dab(20, 20, 0, true));
  EXPECT_FALSE(shade.Dab(20, 20, -5, false));
  EXPECT_EQ(shade.Mask().GetPixelColor(20, 20).rgbBlue, 0);
}

TEST(ShadeMask, ParametersChangeOnlyWhenValidAndANewDegreeRecomputes) {
  CShadeMask shade;
  EXPECT_EQ(shade.SetParams(50, 0, true), 0);   // a reset alone does nothing
  EXPECT_EQ(shade.SetParams(0, -1, false), 1);  // ignored values, but not the stored ones
  EXPECT_EQ(shade.Radius(), 50);
  EXPECT_EQ(shade.Degree(), 0);
  ASSERT_EQ(shade.SetParams(20, 2, false), 1);
  CxImage preview = Checker(60, 60);
  const CxImage original = preview;
  ASSERT_TRUE(shade.Enter(&preview, nullptr));
  ASSERT_TRUE(shade.Dab(30, 30, 60, true));
  shade.EndStroke();
  // A new degree with reset: the painted parts go and the picture shows unblurred.
  ASSERT_EQ(shade.SetParams(20, 4, true), 1);
  EXPECT_TRUE(Same(preview, original));
  EXPECT_EQ(shade.Mask().GetPixelColor(30, 30).rgbBlue, 0);
}

TEST(ShadeMask, AResultOfAnotherSizeKeepsThePaintedPlacesAndTheMaskMustFitAPreview) {
  CShadeMask shade;
  shade.SetParams(20, 2, false);
  CxImage preview = Checker(200, 200);
  ASSERT_TRUE(shade.Enter(&preview, nullptr));
  ASSERT_TRUE(shade.Dab(100, 100, 200, true));  // the centre, 20 pixels round
  shade.EndStroke();

  CxImage result = Checker(800, 800);
  const CxImage original = result;
  ASSERT_EQ(shade.ApplyScaled(&result), 1);
  EXPECT_EQ(Blue(result, 400, 400), Blue(original, 400, 400));
  EXPECT_EQ(Blue(result, 405, 398), Blue(original, 405, 398));
  EXPECT_NE(Blue(result, 100, 100), Blue(original, 100, 100));

  CxImage other = Checker(120, 200);
  const CxImage before = other;
  EXPECT_EQ(shade.ApplyTo(&other), 0);
  EXPECT_TRUE(Same(other, before));
  shade.Reset();
  EXPECT_EQ(shade.ApplyScaled(&result), 0);
  EXPECT_EQ(shade.Working(), nullptr);
}

}  // namespace
