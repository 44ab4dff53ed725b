/*
 * Checks CPictureHelper in three ways: against 48-byte result tables, against plain
 * reimplementations in namespace reference, and with small hand-built pictures for discs, alpha
 * blends, textures, GDI drawing and frames. The blends write into the picture they are given, so a
 * check starts from a fresh copy, runs the helper on it and compares the pixel rows through Bytes.
 * The equivalence tests run the helper and its reference on two copies of one fixture and require
 * identical bytes, so rounding is part of the contract. Tests share only constant tables and
 * stateless functions, and can run in any order.
 */
#include "headedit/PictureHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "canvex/Gdi.h"
#include "canvex/standin/Surface.h"
#include "headedit/PixelKernels.h"
#include "ximage/XImage.h"

namespace {

// Golden tables: a 4 x 4 picture kP, a mask kM, and each blend's result, worked out once
// by an independent script that models single precision step by step.
constexpr BYTE kP[48] = {0, 255, 128, 129, 219, 16, 69, 122, 175, 228, 25, 78, 131, 184, 237, 34, 87, 140, 193, 246, 43, 96, 149, 202, 255, 52, 105, 158, 211, 8, 61, 114, 167, 220, 17, 70, 123, 176, 229, 26, 79, 132, 185, 238, 35, 88, 141, 194};
// Bytes lie in storage order: blue, green, red for a pixel, bottom row first. So kM[0..2] = 200,
// 35, 126 are the blue, green and red of the bottom-left pixel. The mask holds both 0 and 255, so
// the ends of the range are covered as well.
constexpr BYTE kM[48] = {200, 35, 126, 217, 0, 255, 128, 69, 160, 251, 86, 177, 12, 103, 194, 29, 120, 211, 46, 137, 228, 63, 154, 245, 80, 171, 6, 97, 188, 23, 114, 205, 40, 131, 222, 57, 148, 239, 74, 165, 0, 91, 182, 17, 108, 199, 34, 125};
// First byte: p = 0, m = 200 gives 255 - ((55 * 255) >> 8) = 255 - 54 = 201, then 201 * 0.6 =
// 120.6, truncated to 120. Rounding to nearest would give 121 and fail.
constexpr BYTE kScreen06[48] = {120, 255, 166, 193, 219, 159, 125, 144, 205, 244, 72, 152, 135, 201, 245, 49, 135, 197, 200, 249, 156, 120, 188, 232, 255, 134, 108, 180, 230, 22, 113, 182, 176, 231, 141, 95, 169, 221, 233, 115, 79, 159, 215, 239, 91, 166, 150, 212};
// Third byte shows two truncations: p = 128, m = 126 blends to 126.5, cut to 126, and 128 * 0.4 +
// 126 * 0.6 = 126.8 is cut to 126 again. Mixing the uncut 126.5 would give 127.
constexpr BYTE kOverlay06[48] = {0, 255, 126, 181, 197, 25, 69, 88, 187, 243, 19, 96, 63, 175, 242, 17, 83, 185, 169, 246, 62, 66, 162, 230, 255, 62, 44, 143, 223, 3, 56, 155, 130, 220, 24, 46, 134, 217, 222, 30, 31, 110, 202, 229, 31, 117, 90, 192};
constexpr BYTE kSoft06[48] = {0, 255, 127, 150, 200, 44, 69, 104, 180, 235, 20, 92, 96, 178, 239, 20, 84, 159, 175, 246, 71, 77, 154, 215, 255, 64, 69, 149, 216, 3, 58, 134, 143, 220, 38, 52, 127, 194, 223, 35, 46, 120, 192, 229, 32, 108, 112, 193};
// Second byte: p = 255, m = 35 multiplies to 35, and 255 * 0.4 + 35 * 0.6 = 123.
constexpr BYTE kMultiply06[48] = {0, 123, 89, 117, 87, 16, 48, 68, 135, 225, 14, 63, 56, 118, 202, 15, 58, 125, 97, 177, 40, 52, 113, 197, 150, 41, 43, 99, 177, 3, 40, 100, 82, 155, 15, 37, 91, 168, 131, 20, 31, 81, 153, 104, 22, 76, 67, 134};
constexpr BYTE kNormal06[48] = {120, 123, 126, 181, 87, 159, 104, 90, 166, 241, 61, 137, 59, 135, 211, 31, 106, 182, 104, 180, 153, 76, 152, 227, 150, 123, 45, 121, 197, 17, 92, 168, 90, 166, 140, 62, 138, 213, 136, 109, 31, 107, 183, 105, 78, 154, 76, 152};
constexpr BYTE kDarken06[48] = {0, 123, 126, 129, 87, 16, 69, 90, 166, 228, 25, 78, 59, 135, 211, 31, 87, 140, 104, 180, 43, 76, 149, 202, 150, 52, 45, 121, 197, 8, 61, 114, 90, 166, 17, 62, 123, 176, 136, 26, 31, 107, 183, 105, 35, 88, 76, 152};
constexpr BYTE kScreen10[48] = {201, 255, 192, 237, 220, 255, 163, 159, 226, 255, 104, 202, 138, 213, 251, 60, 167, 236, 205, 251, 233, 136, 214, 253, 255, 189, 110, 196, 244, 32, 149, 228, 182, 239, 225, 112, 200, 251, 237, 175, 80, 177, 236, 240, 129, 219, 157, 225};
constexpr BYTE kOverlay10[48] = {0, 255, 126, 217, 183, 32, 69, 66, 195, 254, 16, 108, 18, 170, 246, 7, 81, 215, 153, 246, 76, 47, 171, 250, 255, 69, 4, 134, 231, 1, 54, 183, 106, 220, 29, 31, 142, 245, 218, 33, 0, 96, 214, 223, 29, 137, 57, 192};
constexpr BYTE kSoft10[48] = {0, 255, 127, 165, 188, 63, 69, 92, 184, 240, 17, 102, 73, 174, 241, 11, 83, 172, 163, 246, 91, 65, 158, 225, 255, 73, 46, 143, 220, 1, 56, 148, 127, 220, 53, 41, 131, 207, 219, 42, 24, 113, 198, 224, 30, 122, 94, 193};
constexpr BYTE kMultiply10[48] = {0, 35, 63, 109, 0, 16, 34, 33, 109, 224, 8, 54, 6, 74, 180, 3, 40, 115, 34, 132, 38, 23, 89, 194, 80, 34, 2, 60, 155, 0, 27, 91, 26, 113, 14, 15, 71, 164, 66, 16, 0, 47, 132, 15, 14, 68, 18, 95};
constexpr BYTE kNormal10[48] = {200, 35, 126, 217, 0, 255, 128, 69, 160, 251, 86, 177, 12, 103, 194, 29, 120, 211, 46, 137, 228, 63, 154, 245, 80, 171, 6, 97, 188, 23, 114, 205, 40, 131, 222, 57, 148, 239, 74, 165, 0, 91, 182, 17, 108, 199, 34, 125};
constexpr BYTE kDarken10[48] = {0, 35, 126, 129, 0, 16, 69, 69, 160, 228, 25, 78, 12, 103, 194, 29, 87, 140, 46, 137, 43, 63, 149, 202, 80, 52, 6, 97, 188, 8, 61, 114, 40, 131, 17, 57, 123, 176, 74, 26, 0, 91, 182, 17, 35, 88, 34, 125};
constexpr BYTE kShade[48] = {0, 220, 64, 19, 219, 0, 34, 88, 65, 3, 16, 23, 124, 109, 56, 30, 46, 24, 158, 113, 4, 72, 59, 7, 175, 17, 102, 97, 55, 7, 33, 22, 140, 106, 2, 54, 51, 11, 162, 9, 79, 84, 52, 222, 20, 19, 122, 98};
// First byte: p = 0, m = 200 is exactly 55 on paper, but the table holds 54. Single precision
// lands just below 55 and the cast truncates, so switching this blend to double or to rounding
// would break the match.
constexpr BYTE kWhiten[48] = {54, 255, 192, 147, 255, 16, 161, 219, 204, 228, 177, 132, 249, 226, 241, 229, 175, 159, 243, 250, 65, 215, 190, 204, 255, 118, 251, 218, 222, 232, 168, 141, 241, 237, 47, 213, 178, 180, 247, 106, 255, 211, 205, 253, 161, 124, 239, 225};
// Made with the colour r 24, g 21, b 12. First byte is blue: 200 / 255 * 12 = 9.4, stored as 9.
constexpr BYTE kTint[48] = {9, 222, 76, 29, 219, 24, 40, 94, 80, 15, 23, 40, 125, 118, 74, 31, 55, 44, 160, 125, 26, 75, 71, 30, 178, 31, 103, 102, 70, 9, 39, 39, 144, 113, 20, 59, 58, 30, 169, 16, 79, 93, 61, 223, 30, 28, 125, 110};
// The grey blends store one value in all three channels, worked out from the blue bytes. Second
// pixel: p = 129, m = 217 gives 129 / 38, capped to 1 and so 255; 255 * 0.9 + 129 * 0.1 = 242.4,
// stored as 242.
constexpr BYTE kDodge09[48] = {0, 0, 0, 242, 242, 242, 131, 131, 131, 252, 252, 252, 136, 136, 136, 37, 37, 37, 230, 230, 230, 123, 123, 123, 255, 255, 255, 245, 245, 245, 105, 105, 105, 251, 251, 251, 241, 241, 241, 68, 68, 68, 248, 248, 248, 238, 238, 238};
constexpr BYTE kBurn09[48] = {0, 0, 0, 108, 108, 108, 6, 6, 6, 227, 227, 227, 13, 13, 13, 3, 3, 3, 19, 19, 19, 9, 9, 9, 255, 255, 255, 15, 15, 15, 6, 6, 6, 189, 189, 189, 36, 36, 36, 2, 2, 2, 158, 158, 158, 45, 45, 45};
constexpr BYTE kScreenGrey09[48] = {180, 180, 180, 226, 226, 226, 153, 153, 153, 252, 252, 252, 137, 137, 137, 57, 57, 57, 203, 203, 203, 132, 132, 132, 255, 255, 255, 192, 192, 192, 140, 140, 140, 237, 237, 237, 192, 192, 192, 160, 160, 160, 230, 230, 230, 205, 205, 205};
// Third byte is red: p = 128 still takes the dark branch, (171 * 128) >> 7 = 171, and 128 * 0.4 +
// 171 * 0.6 = 153.8 is stored as 153.
constexpr BYTE kOverlayColor06[48] = {0, 255, 153, 129, 224, 19, 69, 137, 191, 228, 28, 93, 131, 194, 241, 34, 98, 164, 193, 247, 51, 96, 164, 213, 255, 58, 126, 158, 217, 9, 61, 128, 185, 220, 18, 83, 123, 186, 234, 26, 89, 157, 185, 240, 41, 88, 156, 206};
// The strength of a pixel is the red byte of its mask pixel, used for all three channels. First
// pixel, red channel: the overlay gives 255, the strength is 126 / 255, and 126 + 128 * 129 / 255
// = 190.7 is stored as 190.
constexpr BYTE kOverlayColorByMask[48] = {0, 255, 190, 233, 255, 31, 104, 197, 225, 243, 41, 131, 208, 238, 250, 56, 157, 235, 238, 254, 80, 170, 250, 252, 255, 53, 107, 165, 214, 8, 68, 131, 180, 226, 20, 85, 151, 198, 236, 33, 106, 175, 209, 245, 49, 122, 196, 223};
constexpr BYTE kExclusion02[48] = {46, 255, 128, 128, 219, 16, 90, 122, 175, 191, 25, 78, 129, 184, 237, 67, 87, 140, 169, 246, 43, 107, 149, 202, 208, 52, 105, 146, 211, 8, 85, 114, 167, 186, 17, 70, 124, 176, 229, 62, 79, 132, 164, 238, 35, 102, 141, 194};
constexpr BYTE kLighten04[48] = {34, 255, 128, 129, 219, 40, 75, 122, 175, 228, 33, 78, 131, 184, 237, 54, 87, 140, 193, 246, 57, 96, 149, 202, 255, 52, 105, 158, 211, 36, 71, 114, 167, 220, 28, 73, 123, 176, 229, 50, 79, 132, 185, 238, 52, 88, 141, 194};
// The colour 142, 62, 0 counts only through its largest channel, 142. First pixel, green: 255 is
// scaled to 142, and 255 * 0.8 + 142 * 0.2 = 232.4 is stored as 232.
constexpr BYTE kValueFromColor02[48] = {0, 232, 116, 119, 203, 14, 66, 117, 168, 210, 23, 72, 120, 169, 218, 34, 87, 140, 176, 225, 39, 90, 140, 190, 232, 47, 95, 147, 197, 7, 59, 110, 162, 204, 15, 65, 113, 162, 211, 26, 80, 134, 170, 218, 32, 83, 133, 183};

// One copy fills all four rows because a row is 4 * 3 = 12 bytes, a multiple of four, so aligned
// rows have no padding between them. Another width could need a copy per row. The data must hold
// at least 48 bytes.
CxImage Picture4x4(const BYTE* data) {
  CxImage img(4, 4, 24);
  std::memcpy(img.GetBits(0), data, 48);
  return img;
}

// Takes width * 3 bytes of each row, which leaves out row padding, whose content is not part of
// the picture. It suits 24-bit pictures only, and an alpha layer is not compared.
std::vector<BYTE> Bytes(const CxImage& img) {
  std::vector<BYTE> out;
  for (DWORD y = 0; y < img.GetHeight(); ++y)
    out.insert(out.end(), img.GetBits(y), img.GetBits(y) + img.GetWidth() * 3);
  return out;
}

// Wraps a table in a vector so that EXPECT_EQ compares contents; two plain pointers would be
// compared by address.
std::vector<BYTE> Table(const BYTE* data) { return std::vector<BYTE>(data, data + 48); }

using MaskBlend = int (CPictureHelper::*)(CxImage*, CxImage*, double);

// Runs the blends that share the (picture, mask, strength) signature through one loop. Strength 1
// shows the bare blend formula, while 0.6 and 0.9 add the mix with the old picture and its
// truncation.
TEST(MaskBlends, MatchGoldenTables) {
  struct Case {
    const char* name;
    MaskBlend blend;
    double s;
    const BYTE* expected;
  };
  const Case cases[] = {
      {"screen 0.6", &CPictureHelper::BlendWithMask, 0.6, kScreen06},
      {"screen 1", &CPictureHelper::BlendWithMask, 1.0, kScreen10},
      {"overlay 0.6", &CPictureHelper::OverlayWithMask, 0.6, kOverlay06},
      {"overlay 1", &CPictureHelper::OverlayWithMask, 1.0, kOverlay10},
      {"soft light 0.6", &CPictureHelper::SoftLightWithMask, 0.6, kSoft06},
      {"soft light 1", &CPictureHelper::SoftLightWithMask, 1.0, kSoft10},
      {"multiply 0.6", &CPictureHelper::MultiplyWithMask, 0.6, kMultiply06},
      {"multiply 1", &CPictureHelper::MultiplyWithMask, 1.0, kMultiply10},
      {"normal 0.6", &CPictureHelper::NormalWithMask, 0.6, kNormal06},
      {"normal 1", &CPictureHelper::NormalWithMask, 1.0, kNormal10},
      {"darken 0.6", &CPictureHelper::DarkenWithMask, 0.6, kDarken06},
      {"darken 1", &CPictureHelper::DarkenWithMask, 1.0, kDarken10},
      {"dodge grey 0.9", &CPictureHelper::ColorDodgeGrey, 0.9, kDodge09},
      {"burn grey 0.9", &CPictureHelper::ColorBurnGrey, 0.9, kBurn09},
      {"screen grey 0.9", &CPictureHelper::ScreenGrey, 0.9, kScreenGrey09},
  };
  CPictureHelper helper;
  for (const Case& c : cases) {
    // Both pictures are rebuilt for each case, because the blend overwrites its picture and a
    // changed mask would spoil the cases after it.
    CxImage picture = Picture4x4(kP), mask = Picture4x4(kM);
    EXPECT_EQ((helper.*c.blend)(&picture, &mask, c.s), 1) << c.name;
    EXPECT_EQ(Bytes(picture), Table(c.expected)) << c.name;
    EXPECT_EQ(Bytes(mask), Table(kM)) << c.name << ": the mask is only read";
  }
}

// These blends take no strength argument, so they do not fit the case table above. The picture is
// reset before each call, since the results are not meant to build on each other.
TEST(MaskBlends, FixedStrengthBlendsMatchGoldenTables) {
  CPictureHelper helper;
  CxImage mask = Picture4x4(kM);
  CxImage picture = Picture4x4(kP);
  helper.ShadeWithMask(&picture, &mask);
  EXPECT_EQ(Bytes(picture), Table(kShade));
  picture = Picture4x4(kP);
  helper.WhitenWithMask(&picture, &mask);
  EXPECT_EQ(Bytes(picture), Table(kWhiten));
  picture = Picture4x4(kP);
  // The colour arguments go red, green, blue, while the bytes in the picture and in the table go
  // blue, green, red.
  helper.TintWithMask(&picture, &mask, 24, 21, 12);
  EXPECT_EQ(Bytes(picture), Table(kTint));
  picture = Picture4x4(kP);
  helper.OverlayColorByMask(&picture, 255, 254, 232, &mask);
  EXPECT_EQ(Bytes(picture), Table(kOverlayColorByMask));
  // MixThroughMask with the overlay = mask and alpha = mask is Tint's formula per channel.
  picture = Picture4x4(kP);
  CxImage overlay = Picture4x4(kM);
  helper.MixThroughMask(&picture, &overlay, &mask);
  const std::vector<BYTE> mixed = Bytes(picture);
  for (int i = 0; i < 48; ++i) {
    // Must stay in float to reproduce the tables' single precision. For i = 0, a is 200 / 255 and
    // the result is 200 * 200 / 255 = 156.9, stored as 156. The sum lies between the two inputs,
    // so no clamp is needed here.
    const float a = kM[i] / 255.0f;
    EXPECT_EQ(mixed[i], static_cast<BYTE>(a * kM[i] + (1 - a) * kP[i])) << i;
  }
}

// Screen divides by 256 through a shift, not by 255, so a black mask is not neutral. For p = 0 the
// product 255 * 255 = 65025 shifts to 254 and gives 1; for p = 128, 255 * 127 = 32385 shifts to
// 126 and gives 129.
TEST(MaskBlends, ScreenEdgeValuesShowTheShiftByEight) {
  CPictureHelper helper;
  // The black mask is never filled in, so the expected 1, 129 and 255 depend on a new picture
  // starting with zero bytes.
  CxImage picture(3, 1, 24), white(3, 1, 24), black(3, 1, 24);
  const BYTE values[3] = {0, 128, 255};
  for (int x = 0; x < 3; ++x) {
    picture.SetPixelColor(x, 0, RGBQUAD{values[x], values[x], values[x], 0});
    white.SetPixelColor(x, 0, RGBQUAD{255, 255, 255, 0});
  }
  // The white mask is tried on a copy so that the black mask below still meets the values 0, 128
  // and 255.
  CxImage copy(picture);
  helper.BlendWithMask(&copy, &white, 1.0);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(copy.GetPixelColor(x, 0).rgbRed, 255);
  helper.BlendWithMask(&picture, &black, 1.0);
  EXPECT_EQ(picture.GetPixelColor(0, 0).rgbRed, 1);
  EXPECT_EQ(picture.GetPixelColor(1, 0).rgbRed, 129);
  EXPECT_EQ(picture.GetPixelColor(2, 0).rgbRed, 255);
}

// Covers a mask of the wrong width, one with no pixels, and a wrong overlay together with a wrong
// alpha. The picture is compared once at the end, which is enough because any of the three calls
// that wrote to it would show there.
TEST(MaskBlends, MismatchedMaskChangesNothingAndFails) {
  CPictureHelper helper;
  CxImage picture = Picture4x4(kP), small(3, 4, 24), invalid;
  EXPECT_EQ(helper.BlendWithMask(&picture, &small, 1.0), 0);
  EXPECT_EQ(helper.MultiplyWithMask(&picture, &invalid, 1.0), 0);
  EXPECT_EQ(helper.MixThroughMask(&picture, &small, &small), 0);
  EXPECT_EQ(Bytes(picture), Table(kP));
}

// The mask is turned by a quarter and set against the right edge of the picture. Its five rows
// become columns -1 to 3, so mask row 0 falls outside, and its two columns become picture rows 1
// and 0. Picture row 2 gets no mask pixel and must keep its 200.
TEST(MaskBlends, TurnedMultiplyCoversOnlyWhereTheMaskLands) {
  CPictureHelper helper;
  // Picture 4 x 3, mask 2 wide and 5 high (larger than the picture in one direction).
  CxImage picture(4, 3, 24), mask(2, 5, 24);
  for (DWORD y = 0; y < 3; ++y)
    for (DWORD x = 0; x < 4; ++x) picture.SetPixelColor(x, y, RGBQUAD{200, 200, 200, 0});
  mask.AlphaDelete();
  for (DWORD y = 0; y < 5; ++y)
    for (DWORD x = 0; x < 2; ++x) mask.SetPixelColor(x, y, RGBQUAD{BYTE(10 * (x + 1)), 0, 0, 0});
  EXPECT_EQ(helper.MultiplyWithMaskTurned(&picture, &mask, 1.0), 1);
  // Mask (j, r) meets picture (W - mh + r, mw - 1 - j) = (r - 1, 1 - j): columns 0..3, rows 0..1.
  for (DWORD y = 0; y < 3; ++y)
    for (DWORD x = 0; x < 4; ++x) {
      // Blue alone is checked, as it is the one channel where the mask is not zero.
      const BYTE b = picture.GetPixelColor(x, y).rgbBlue;
      if (y == 2) {
        EXPECT_EQ(b, 200) << "not covered";
      } else {
        // Picture row 0 meets mask column 1, so m = 20 and 20 * 200 / 255 = 15.7 is stored as 15.
        // Row 1 meets column 0, so m = 10 and the result is 7.
        const int m = 10 * (2 - y);  // j = 1 - y
        EXPECT_EQ(b, static_cast<BYTE>((m / 255.0f) * (200 / 255.0f) * 255)) << x << "," << y;
      }
    }
}

// The same table check for blends that take one colour in place of a mask. The strength 0 call at
// the end must give back the exact input bytes, so the mix may not lose a step when the blend has
// no share in it.
TEST(ColourBlends, MatchGoldenTables) {
  CPictureHelper helper;
  CxImage picture = Picture4x4(kP);
  helper.OverlayColor(&picture, 171, 156, 128, 0.6);
  EXPECT_EQ(Bytes(picture), Table(kOverlayColor06));
  picture = Picture4x4(kP);
  helper.ExclusionColor(&picture, 0, 0, 231, 0.2);
  EXPECT_EQ(Bytes(picture), Table(kExclusion02));
  picture = Picture4x4(kP);
  helper.LightenColor(&picture, 78, 46, 86, 0.4);
  EXPECT_EQ(Bytes(picture), Table(kLighten04));
  picture = Picture4x4(kP);
  helper.ValueFromColor(&picture, 142, 62, 0, 0.2);
  EXPECT_EQ(Bytes(picture), Table(kValueFromColor02));
  picture = Picture4x4(kP);
  helper.OverlayColor(&picture, 171, 156, 128, 0.0);
  EXPECT_EQ(Bytes(picture), Table(kP)) << "strength 0 leaves the picture";
}

// The marks picture remembers which pixels the stroke has already copied, and the bounds grow to
// cover the painted area. Both are required, so a null for either one makes the call return 0.
TEST(RegionOps, PaintDiscCopiesOncePerStrokeAndWidensBounds) {
  CPictureHelper helper;
  CxImage dst(20, 20, 24), src(20, 20, 24), marks(20, 20, 24);
  for (DWORD y = 0; y < 20; ++y)
    for (DWORD x = 0; x < 20; ++x) src.SetPixelColor(x, y, RGBQUAD{9, 9, 9, 0});
  // Starts as an empty rectangle at the disc centre, so the later values come from the growth
  // alone: 10 - 6 = 4 and 10 + 6 = 16.
  RECT bounds{10, 10, 10, 10};
  EXPECT_EQ(helper.PaintDisc(&dst, &src, 10, 10, 4, nullptr, &bounds), 0);
  EXPECT_EQ(helper.PaintDisc(&dst, &src, 10, 10, 4, &marks, nullptr), 0);
  EXPECT_EQ(helper.PaintDisc(&dst, &src, 10, 10, 4, &marks, &bounds), 1);
  EXPECT_EQ(bounds.left, 4);  // reach 4 + 2
  EXPECT_EQ(bounds.right, 16);
  EXPECT_EQ(dst.GetPixelColor(10, 10).rgbBlue, 9);
  EXPECT_EQ(dst.GetPixelColor(13, 10).rgbBlue, 9);  // in the circle
  EXPECT_EQ(dst.GetPixelColor(14, 10).rgbBlue, 0);  // x < cx + radius only
  EXPECT_EQ(dst.GetPixelColor(6, 6).rgbBlue, 0);    // corner outside circle and square
  EXPECT_EQ(marks.GetPixelColor(10, 10).rgbRed, 255);
  // A second dab over marked pixels copies nothing.
  src.SetPixelColor(10, 10, RGBQUAD{50, 50, 50, 0});
  // The source pixel now holds 50 and the destination 9. A result of 50 would mean that the mark
  // was ignored; this protects overlapping dabs in one stroke from being applied twice.
  helper.PaintDisc(&dst, &src, 10, 10, 4, &marks, &bounds);
  EXPECT_EQ(dst.GetPixelColor(10, 10).rgbBlue, 9);
  // CopyDisc has no marks: it copies again.
  helper.CopyDisc(&dst, &src, 10, 10, 4);
  EXPECT_EQ(dst.GetPixelColor(10, 10).rgbBlue, 50);
}

// The bounds are both input and output: the call cuts them to the picture and writes them back.
// Right and bottom are exclusive.
TEST(RegionOps, BlendByAlphaClampsBoundsAndBlends) {
  CPictureHelper helper;
  CxImage dst(4, 1, 24), src(4, 1, 24), alpha(4, 1, 24), bad;
  // The values cover the cases of interest: 0 keeps the destination, 255 takes the source, 51 is
  // one fifth, and 128 sits at x = 3, just outside the bounds.
  const BYTE a[4] = {0, 51, 255, 128};
  for (int x = 0; x < 4; ++x) {
    dst.SetPixelColor(x, 0, RGBQUAD{100, 100, 100, 0});
    src.SetPixelColor(x, 0, RGBQUAD{200, 200, 200, 0});
    // The alpha goes into the blue byte alone, and that is where the blend reads it.
    alpha.SetPixelColor(x, 0, RGBQUAD{a[x], 0, 0, 0});
  }
  // Oversized on three sides. Cut to the 4 x 1 picture it becomes 0, 0, 3, 1; the right edge of 3
  // already lies inside and stays.
  RECT bounds{-5, -5, 3, 9};
  EXPECT_EQ(helper.BlendByAlpha(&dst, &src, &bad, &bounds), 0);
  EXPECT_EQ(helper.BlendByAlpha(&dst, &src, &alpha, &bounds), 1);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.right, 3);
  EXPECT_EQ(bounds.bottom, 1);
  EXPECT_EQ(dst.GetPixelColor(0, 0).rgbBlue, 100);
  // 200 * 0.2 + 100 * 0.8 is 120 on paper, but the double sum may fall just below and be truncated
  // to 119, hence the tolerance of 1.
  EXPECT_NEAR(dst.GetPixelColor(1, 0).rgbBlue, 120, 1);  // double precision, truncated
  EXPECT_EQ(dst.GetPixelColor(2, 0).rgbBlue, 200);
  EXPECT_EQ(dst.GetPixelColor(3, 0).rgbBlue, 100) << "outside the bounds";
}

TEST(Conversions, FitSizeKeepAspect) {
  CPictureHelper helper;
  struct Case {
    LONG w, h, mw, mh, ow, oh;
  };
  // In the third case the width decides: 400 shrinks to 200, so the height becomes 100 * 200 / 400
  // = 50. The square case goes by height like the tall one: 300 shrinks to 50, and the width
  // follows to 50.
  const Case cases[] = {
      {40, 30, 50, 50, 40, 30},     // fits
      {100, 200, 50, 300, 150, 300}, // width <= height: only the height is bounded
      {400, 100, 200, 200, 200, 50},
      {300, 300, 100, 50, 50, 50},
  };
  for (const Case& c : cases) {
    const SIZE s = helper.FitSizeKeepAspect(c.w, c.h, c.mw, c.mh);
    EXPECT_EQ(s.cx, c.ow) << c.w << "x" << c.h;
    EXPECT_EQ(s.cy, c.oh) << c.w << "x" << c.h;
  }
}

// Pictures store rows bottom-up and the texture top-down, so row 1 of the picture must turn up as
// the first texture row. Two different corner pixels make a missing flip, in either axis, visible.
TEST(Conversions, TextureRoundTripFlipsRowsAndSetsFilter) {
  CPictureHelper helper;
  CxImage img(3, 2, 24);
  img.SetPixelColor(0, 1, RGBQUAD{1, 2, 3, 0});  // top-left (rows are bottom-up)
  img.SetPixelColor(2, 0, RGBQUAD{4, 5, 6, 0});  // bottom-right
  Canvex::HTEXTURE texture = helper.ImageToTexture(&img);
  ASSERT_NE(texture, nullptr);
  // A picture without an alpha layer gets filter 0; further down, the same picture with alpha gets
  // a non-zero one.
  EXPECT_EQ(Canvex::GetTextureFilter(texture), 0u);
  Canvex::TextureBits bits;
  ASSERT_TRUE(Canvex::LockTextureBits(texture, &bits, 0));
  const DWORD* top = reinterpret_cast<const DWORD*>(bits.bits);
  // The second row is found through the pitch in bytes, which need not equal width * 4.
  const DWORD* bottom = reinterpret_cast<const DWORD*>(bits.bits + bits.pitch);
  // The word is alpha, red, green, blue from the top byte down. RGBQUAD lists blue first, so {1,
  // 2, 3} becomes 0x030201, and the alpha byte is FF because the picture has no alpha layer.
  EXPECT_EQ(top[0], 0xFF030201u);
  EXPECT_EQ(bottom[2], 0xFF060504u);
  // Must come before TextureToImage, which needs to reach the pixels of a texture that allows one
  // lock at a time.
  Canvex::UnlockTextureBits(texture, 0);
  CxImage back(3, 2, 24);
  EXPECT_EQ(helper.TextureToImage(texture, &back), 1);
  EXPECT_EQ(Bytes(back), Bytes(img));
  Canvex::DeleteTexture(texture);

  img.AlphaSet(77);
  texture = helper.ImageToTexture(&img);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(Canvex::GetTextureFilter(texture), 0x01000000u);
  // This lock is left in place, because the last call of the test needs a locked texture. That
  // call also frees the texture, so no DeleteTexture follows here as it did for the first one.
  ASSERT_TRUE(Canvex::LockTextureBits(texture, &bits, 0));
  EXPECT_EQ(reinterpret_cast<const DWORD*>(bits.bits)[0] >> 24, 77u);
  // A locked texture cannot be locked again: the copy fails and frees the texture.
  EXPECT_EQ(helper.ImageToTextureBits(texture, &img), 0);
}

// Index 200 has to come out as green 200, the result of a grey palette in which entry i has the
// value i in each channel.
TEST(Conversions, ConvertTo24BitsExpandsPalettePictures) {
  CPictureHelper helper;
  CxImage grey(2, 2, 8);
  grey.SetPixelIndex(1, 1, 200);
  helper.ConvertTo24Bits(&grey);
  EXPECT_EQ(grey.GetBpp(), 24);
  EXPECT_EQ(grey.GetPixelColor(1, 1).rgbGreen, 200);
}

// Counts pixels whose full 32-bit word matches, so the top byte must agree as well as the colour.
// Rows are stepped by the pitch in bytes before the cast to DWORD.
int CountColour(const Canvex::Standin::Surface& s, DWORD word) {
  int n = 0;
  for (LONG y = 0; y < s.height; ++y)
    for (LONG x = 0; x < s.width; ++x)
      if (reinterpret_cast<const DWORD*>(s.bits + y * s.pitch)[x] == word) ++n;
  return n;
}

TEST(Drawing, ThirdsGridIsDottedAndFreesItsPen) {
  CPictureHelper helper;
  // Read before the canvas exists and compared while it is still alive. The two counts agree only
  // if the canvas adds nothing to them and the pen made for the grid has been deleted.
  const int before = Canvex::Standin::LiveGdiObjects();
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(10, 10, 0);
  HDC dc = Canvex::GetCanvasHandle(canvas);
  helper.DrawThirdsGrid(dc, 0, 0, 9, 9, RGB(200, 200, 200));
  EXPECT_EQ(Canvex::Standin::LiveGdiObjects(), before);
  // Vertical lines at x = 3 and 6 from y = 1 to 8, every other pixel.
  EXPECT_EQ(GetPixel(dc, 3, 1), RGB(200, 200, 200));
  // The pixel between two dots keeps the canvas value 0, which tells a dotted line from a solid
  // one.
  EXPECT_EQ(GetPixel(dc, 3, 2), 0u);
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(200, 200, 200));
  EXPECT_EQ(GetPixel(dc, 6, 1), RGB(200, 200, 200));
  EXPECT_EQ(GetPixel(dc, 1, 3), RGB(200, 200, 200));
  Canvex::DeleteCanvas(canvas);

  // A 3 x 3 rectangle: lines at 1 and 2, one pixel apart.
  canvas = Canvex::CreateCanvas(4, 4, 0);
  dc = Canvex::GetCanvasHandle(canvas);
  // With a size of 3 the thirds fall at 3 / 3 = 1 and 2 * 3 / 3 = 2, the smallest spacing at which
  // the two lines stay apart.
  helper.DrawThirdsGrid(dc, 0, 0, 3, 3, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(255, 0, 0));
  Canvex::DeleteCanvas(canvas);
}

TEST(Drawing, CircleLiesOnTheRadius) {
  CPictureHelper helper;
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(30, 30, 0);
  HDC dc = Canvex::GetCanvasHandle(canvas);
  helper.DrawCircle(dc, 15, 15, 10, RGB(0, 0, 255));
  Canvex::Standin::Surface s;
  ASSERT_TRUE(Canvex::Standin::GetDCSurface(dc, &s));
  // Surface words keep blue in the low byte, while RGB() puts red there, so the same blue needs a
  // different constant here than in the GetPixel checks.
  const DWORD blue = 0xFF0000FFu;
  // Without this the loop below would also pass on an empty canvas. A circle of radius 10 has a
  // circumference of about 63 pixels, so more than 50 means that it is nearly closed.
  EXPECT_GT(CountColour(s, blue), 50);
  for (LONG y = 0; y < 30; ++y)
    for (LONG x = 0; x < 30; ++x)
      if (reinterpret_cast<const DWORD*>(s.bits + y * s.pitch)[x] == blue) {
        const double d = std::hypot(x - 15.0, y - 15.0);
        // A pixel centre can miss the true circle by rounding, by at most about 0.71 on the
        // diagonal, so 0.8 allows for that but not for a wrong radius.
        EXPECT_NEAR(d, 10.0, 0.8) << x << "," << y;
      }
  EXPECT_EQ(GetPixel(dc, 25, 15), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 15, 5), RGB(0, 0, 255));
  Canvex::DeleteCanvas(canvas);
}

// The head must show through the transparent window, and the frame must cover the edge. A window
// without a positive width or a missing frame picture makes the call return 0.
TEST(ComposeFrame, FramesTheHeadAndRefusesEmptyWindows) {
  CPictureHelper helper;
  // Frame picture 20 x 20: an opaque red border 4 pixels wide, a transparent window inside.
  CxImage frame(20, 20, 24);
  // Must come before the pixels are set: the last argument of SetPixelColor asks it to store alpha
  // too, which needs an alpha layer.
  frame.AlphaCreate();
  for (DWORD y = 0; y < 20; ++y)
    for (DWORD x = 0; x < 20; ++x) {
      // The border covers 0..3 and 16..19, leaving 4..15 clear. That is the 12 x 12 window at (4,
      // 4) given in the placement below.
      const bool border = x < 4 || y < 4 || x >= 16 || y >= 16;
      frame.SetPixelColor(x, y, RGBQUAD{0, 0, 255, BYTE(border ? 255 : 0)}, true);
    }
  CxImage head(40, 40, 24);
  for (DWORD y = 0; y < 40; ++y)
    for (DWORD x = 0; x < 40; ++x) head.SetPixelColor(x, y, RGBQUAD{0, 200, 0, 0});
  CHFramePlacement placement;
  placement.startx = 4;
  placement.starty = 4;
  placement.width = 12;
  placement.height = 12;
  placement.normal = &frame;
  CxImage picture(head);
  ASSERT_EQ(helper.ComposeFrame(&picture, placement), 1);
  EXPECT_EQ(picture.GetWidth(), 40u);
  const RGBQUAD centre = picture.GetPixelColor(20, 20), edge = picture.GetPixelColor(1, 1);
  EXPECT_EQ(centre.rgbGreen, 200);
  EXPECT_EQ(centre.rgbRed, 0);
  EXPECT_EQ(edge.rgbRed, 255);

  // Zero and a negative width are separate cases, since a test for zero alone would let -3
  // through. The picture must come back untouched.
  for (LONG bad : {0L, -3L}) {
    CHFramePlacement empty = placement;
    empty.width = bad;
    CxImage unchanged(head);
    EXPECT_EQ(helper.ComposeFrame(&unchanged, empty), 0);
    EXPECT_EQ(Bytes(unchanged), Bytes(head));
  }
  CHFramePlacement none = placement;
  none.normal = nullptr;
  EXPECT_EQ(helper.ComposeFrame(&picture, none), 0);
  // Alpha outside 0..255 is clamped: 300 draws the head opaque.
  CHFramePlacement loud = placement;
  loud.alpha = 300;
  CxImage again(head);
  EXPECT_EQ(helper.ComposeFrame(&again, loud), 1);
  EXPECT_EQ(again.GetPixelColor(20, 20).rgbGreen, 200);
}

// Pins the switch between the two frame pictures: a picture 150 wide still uses normal, and one
// 151 wide uses large. The frames are plain blue and plain red, so one pixel tells which was
// drawn.
TEST(ComposeFrame, LargeFramePictureFromWidth151) {
  CPictureHelper helper;
  CxImage normal(10, 10, 24), large(60, 60, 24);
  for (DWORD y = 0; y < 10; ++y)
    for (DWORD x = 0; x < 10; ++x) normal.SetPixelColor(x, y, RGBQUAD{255, 0, 0, 0});
  for (DWORD y = 0; y < 60; ++y)
    for (DWORD x = 0; x < 60; ++x) large.SetPixelColor(x, y, RGBQUAD{0, 0, 255, 0});
  CHFramePlacement placement;
  // An empty window would be refused, so a small one is set although the opaque frames hide the
  // head anyway.
  placement.width = placement.height = 5;
  placement.normal = &normal;
  placement.large = &large;
  CxImage at150(150, 150, 24), at151(151, 151, 24);
  ASSERT_EQ(helper.ComposeFrame(&at150, placement), 1);
  ASSERT_EQ(helper.ComposeFrame(&at151, placement), 1);
  EXPECT_EQ(at150.GetPixelColor(140, 140).rgbBlue, 255);  // opaque frames cover everything
  EXPECT_EQ(at151.GetPixelColor(140, 140).rgbRed, 255);
}

// ---- Equivalence with the straightforward blends these replaced (per-byte evaluation,
// kept verbatim below as the reference). Large pictures go through the 65536-entry
// tables or the vectorised rows; the 256 x 256 fixture holds every (picture byte, mask
// byte) pair in every channel, the small one stays below the table size.

namespace reference {

// Clamps before the cast, because converting a floating value outside the BYTE range is undefined.
// Inside the range the fraction is dropped: 120.6 becomes 120.
inline BYTE ClampTrunc(double v) { return static_cast<BYTE>(v < 0.0 ? 0.0 : v > 255.0 ? 255.0 : v); }
// The float overload keeps single-precision results in single precision instead of widening them
// for the comparison.
inline BYTE ClampTrunc(float v) { return static_cast<BYTE>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v); }
inline bool NearOne(double s) { return std::fabs(s - 1.0) < 0.000001; }
// Near strength 1 the mix is skipped, and that changes bytes: with p = 0, x = 255 and s = 1 - 5e-7
// the sum would be 254.9999 and truncate to 254, while the shortcut gives 255.
inline BYTE Mix(int p, double x, double s) {
  if (NearOne(s)) return ClampTrunc(x);
  return ClampTrunc(p * (1 - s) + x * s);
}
// Unlike Mix this has no shortcut near 1. With s = 1 - 5e-7, p = 0 and x = 201 it gives 200, so
// routing it through Mix would change results.
inline BYTE Screen(int p, int m, double s) {
  const int x = 255 - (((255 - m) * (255 - p)) >> 8);
  return ClampTrunc(x * s + p * (1 - s));
}
// The split is at 128, which itself takes the dark branch. Both branches stay within 0..255: 128 *
// 255 >> 7 is 255, and p = 129 with c = 0 gives 255 - 251 = 4.
inline int OverlayInt(int p, int c) { return p > 128 ? 255 - (((255 - p) * (255 - c)) >> 7) : (c * p) >> 7; }

// Calls fn on matching bytes, skipping row padding. It does not compare sizes, so the mask must be
// at least as wide and as high as the picture.
template <class Fn>
void EachByte(CxImage* picture, CxImage* mask, Fn fn) {
  const DWORD h = picture->GetHeight(), n = picture->GetWidth() * 3;
  for (DWORD y = 0; y < h; ++y) {
    BYTE* p = picture->GetBits(y);
    const BYTE* m = mask->GetBits(y);
    for (DWORD i = 0; i < n; ++i) p[i] = fn(p[i], m[i]);
  }
}
// Reads the blue byte of picture and mask and writes one result to all three channels, so green
// and red of the input have no influence.
template <class Fn>
void EachGreyPixel(CxImage* picture, CxImage* mask, Fn fn) {
  const DWORD h = picture->GetHeight(), w = picture->GetWidth();
  for (DWORD y = 0; y < h; ++y) {
    BYTE* p = picture->GetBits(y);
    const BYTE* m = mask->GetBits(y);
    for (DWORD x = 0; x < w; ++x, p += 3, m += 3) p[0] = p[1] = p[2] = fn(p[0], m[0]);
  }
}
// Passes the channel number with the byte: 0 is blue, 1 green, 2 red. Callers therefore keep their
// colour arrays in the order {b, g, r}.
template <class Fn>
void EachChannel(CxImage* picture, Fn fn) {
  const DWORD h = picture->GetHeight(), w = picture->GetWidth();
  for (DWORD y = 0; y < h; ++y) {
    BYTE* p = picture->GetBits(y);
    for (DWORD x = 0; x < w; ++x, p += 3) {
      p[0] = fn(p[0], 0);
      p[1] = fn(p[1], 1);
      p[2] = fn(p[2], 2);
    }
  }
}

void Blend(CxImage* picture, CxImage* mask, double s) {
  EachByte(picture, mask, [s](BYTE p, BYTE m) { return Screen(p, m, s); });
}
void ScreenGrey(CxImage* picture, CxImage* mask, double s) {
  EachGreyPixel(picture, mask, [s](BYTE p, BYTE m) { return Screen(p, m, s); });
}
// Here the split falls between 127 (0.498) and 128 (0.502), so byte 128 takes the bright branch,
// while OverlayInt puts it in the dark one. The two overlays are not interchangeable. The blend is
// cut to an int before Mix truncates again.
void Overlay(CxImage* picture, CxImage* mask, double s) {
  EachByte(picture, mask, [s](BYTE p, BYTE m) {
    const float pf = p / 255.0f, mf = m / 255.0f;
    const float x = pf <= 0.5f ? 2 * mf * pf : 1 - 2 * (1 - mf) * (1 - pf);
    return Mix(p, static_cast<int>(x * 255), s);
  });
}
// The step d is zero at p = 0 and p = 255, so black and white survive any mask. A mask below one
// half darkens and one above it brightens, through the sign of 2 * mf - 1.
void SoftLight(CxImage* picture, CxImage* mask, double s) {
  EachByte(picture, mask, [s](BYTE p, BYTE m) {
    const float pf = p / 255.0f, mf = m / 255.0f;
    const float d = mf <= 0.5f ? pf - pf * pf : std::sqrt(pf) - pf;
    const float x = pf + (2 * mf - 1) * d;
    return Mix(p, static_cast<int>(ClampTrunc(x * 255)), s);
  });
}
void Multiply(CxImage* picture, CxImage* mask, double s) {
  EachByte(picture, mask, [s](BYTE p, BYTE m) {
    const float x = (m / 255.0f) * (p / 255.0f);
    return Mix(p, static_cast<int>(x * 255), s);
  });
}
void Normal(CxImage* picture, CxImage* mask, double s) {
  EachByte(picture, mask, [s](BYTE p, BYTE m) { return Mix(p, m, s); });
}
void Darken(CxImage* picture, CxImage* mask, double s) {
  EachByte(picture, mask, [s](BYTE p, BYTE m) {
    const float x = std::min(p / 255.0f, m / 255.0f);
    return Mix(p, static_cast<int>(x * 255), s);
  });
}
// A mask of 255 would divide by zero, so it gives white directly, even for p = 0. The min keeps
// large quotients at 1.
void Dodge(CxImage* picture, CxImage* mask, double s) {
  EachGreyPixel(picture, mask, [s](BYTE p, BYTE m) {
    const float pf = p / 255.0f, rest = 1 - m / 255.0f;
    float x = std::fabs(rest) < 0.00001f ? 1.0f : std::min(pf / rest, 1.0f);
    return Mix(p, static_cast<int>(x * 255), s);
  });
}
// Of the byte values, 0 alone is below the limit, as 1 / 255 is 0.0039. It gives black even for a
// white picture, and it avoids the division by zero.
void Burn(CxImage* picture, CxImage* mask, double s) {
  EachGreyPixel(picture, mask, [s](BYTE p, BYTE m) {
    const float pf = p / 255.0f, mf = m / 255.0f;
    const float x = mf < 0.0001f ? 0.0f : std::clamp(1 - (1 - pf) / mf, 0.0f, 1.0f);
    return Mix(p, static_cast<int>(x * 255), s);
  });
}
void Shade(CxImage* picture, CxImage* mask, double) {
  EachByte(picture, mask, [](BYTE p, BYTE m) { return ClampTrunc(p * (1 - m / 255.0f)); });
}
// The opposite sense to Shade: mask 255 keeps the picture and mask 0 turns it white, while in
// Shade mask 255 turns it black and mask 0 keeps it.
void Whiten(CxImage* picture, CxImage* mask, double) {
  EachByte(picture, mask, [](BYTE p, BYTE m) {
    const float mf = m / 255.0f;
    return ClampTrunc(p * mf + 255 * (1 - mf));
  });
}
// The loop counts bytes, not pixels, so x % 3 picks the channel of the colour.
void Tint(CxImage* picture, CxImage* mask, BYTE r, BYTE g, BYTE b) {
  const int colour[3] = {b, g, r};
  const DWORD h = picture->GetHeight(), w = picture->GetWidth();
  for (DWORD y = 0; y < h; ++y) {
    BYTE* p = picture->GetBits(y);
    const BYTE* m = mask->GetBits(y);
    for (DWORD x = 0; x < w * 3; ++x) {
      const float mf = m[x] / 255.0f;
      p[x] = ClampTrunc(mf * colour[x % 3] + (1 - mf) * p[x]);
    }
  }
}
void OverlayColorByMask(CxImage* picture, BYTE r, BYTE g, BYTE b, CxImage* mask) {
  const int colour[3] = {b, g, r};
  const DWORD h = picture->GetHeight(), w = picture->GetWidth();
  for (DWORD y = 0; y < h; ++y) {
    BYTE* p = picture->GetBits(y);
    const BYTE* m = mask->GetBits(y);
    for (DWORD x = 0; x < w; ++x, p += 3, m += 3) {
      const float a = m[2] / 255.0f;
      for (int c = 0; c < 3; ++c) p[c] = ClampTrunc(OverlayInt(p[c], colour[c]) * a + p[c] * (1 - a));
    }
  }
}
// Each channel has its own alpha byte. Overlay and alpha are only read, so the same picture may
// serve as both.
void MixThroughMask(CxImage* picture, CxImage* overlay, CxImage* alpha) {
  const DWORD h = picture->GetHeight(), n = picture->GetWidth() * 3;
  for (DWORD y = 0; y < h; ++y) {
    BYTE* p = picture->GetBits(y);
    const BYTE* o = overlay->GetBits(y);
    const BYTE* a = alpha->GetBits(y);
    for (DWORD i = 0; i < n; ++i) {
      const float af = a[i] / 255.0f;
      p[i] = ClampTrunc(af * o[i] + (1 - af) * p[i]);
    }
  }
}
// Mask row r goes to picture column W - mh + r, so the last row lands on the right edge; mask
// column j goes to picture row mw - 1 - j. Sizes are signed because W - mh is negative for a tall
// mask: with W = 40 and mh = 50, rows 0 to 9 fall outside and are skipped.
void MultiplyTurned(CxImage* picture, CxImage* mask, double s) {
  const LONG W = picture->GetWidth(), H = picture->GetHeight();
  const LONG mw = mask->GetWidth(), mh = mask->GetHeight();
  for (LONG r = 0; r < mh; ++r) {
    const LONG px = W - mh + r;
    if (px < 0 || px >= W) continue;
    const BYTE* m = mask->GetBits(r);
    for (LONG j = 0; j < mw; ++j) {
      const LONG py = mw - 1 - j;
      if (py < 0 || py >= H) continue;
      BYTE* p = picture->GetBits(py) + 3 * px;
      for (int c = 0; c < 3; ++c) {
        const float x = (m[3 * j + c] / 255.0f) * (p[c] / 255.0f);
        p[c] = Mix(p[c], static_cast<int>(x * 255), s);
      }
    }
  }
}
void OverlayColor(CxImage* picture, BYTE r, BYTE g, BYTE b, double s) {
  const int colour[3] = {b, g, r};
  EachChannel(picture, [&](BYTE p, int c) { return Mix(p, OverlayInt(p, colour[c]), s); });
}
// The formula cannot exceed 1 on paper; the min guards against float rounding. A colour channel of
// 0 leaves pf as it is, and one of 1 inverts it.
void ExclusionColor(CxImage* picture, BYTE r, BYTE g, BYTE b, double s) {
  const float colour[3] = {b / 255.0f, g / 255.0f, r / 255.0f};
  EachChannel(picture, [&](BYTE p, int c) {
    const float pf = p / 255.0f, cf = colour[c];
    const float x = std::min(pf + cf - 2 * pf * cf, 1.0f);
    return Mix(p, static_cast<int>(x * 255), s);
  });
}
void LightenColor(CxImage* picture, BYTE r, BYTE g, BYTE b, double s) {
  const int colour[3] = {b, g, r};
  EachChannel(picture, [&](BYTE p, int c) { return Mix(p, std::max<int>(p, colour[c]), s); });
}
// Keeps hue and saturation of the pixel and replaces its value, given on the 0..255 scale. The new
// channels go to Mix as floats, without the cut to int used in the other blends. The conversions
// come from PixelKernels.h, so this reference follows any change made to them, while the table
// kValueFromColor02 does not.
void ValueFromColor(CxImage* picture, BYTE r, BYTE g, BYTE b, double s) {
  const float value = static_cast<float>(std::max({r, g, b}));
  for (DWORD y = 0; y < picture->GetHeight(); ++y) {
    BYTE* p = picture->GetBits(y);
    for (DWORD x = 0; x < picture->GetWidth(); ++x, p += 3) {
      float hue, sat, v, nr, ng, nb;
      PixelKernels::RgbToHsv(p[2], p[1], p[0], &hue, &sat, &v);
      PixelKernels::HsvToRgb(hue, sat, value, &nr, &ng, &nb);
      p[0] = Mix(p[0], nb, s);
      p[1] = Mix(p[1], ng, s);
      p[2] = Mix(p[2], nr, s);
    }
  }
}
// Works in double, unlike the mask blends, and does not clamp the bounds, so they must already lie
// inside all three pictures. Alpha 255 copies the source byte, which avoids any loss through
// truncation.
void BlendByAlpha(CxImage* destination, CxImage* source, CxImage* alpha, const RECT& bounds) {
  for (LONG y = bounds.top; y < bounds.bottom; ++y) {
    BYTE* d = destination->GetBits(y);
    const BYTE* s = source->GetBits(y);
    const BYTE* a = alpha->GetBits(y);
    for (LONG x = bounds.left; x < bounds.right; ++x) {
      const int av = a[3 * x];
      if (av == 0) continue;
      for (int c = 0; c < 3; ++c) {
        const int i = 3 * x + c;
        d[i] = av == 255 ? s[i] : ClampTrunc(s[i] * av / 255.0 + d[i] * (1 - av / 255.0));
      }
    }
  }
}

}  // namespace reference

// Picture bytes x + 85c, mask bytes y + 31c (c the channel): each channel meets every pair.
CxImage AllPairs(bool mask) {
  CxImage img(256, 256, 24);
  for (int y = 0; y < 256; ++y) {
    BYTE* row = img.GetBits(y);
    // The cast wraps modulo 256, so an offset per channel only shifts the sequence and no value is
    // lost: x = 200 in channel 1 gives 285 - 256 = 29.
    for (int x = 0; x < 256; ++x)
      for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<BYTE>(mask ? y + 31 * c : x + 85 * c);
  }
  return img;
}

// A linear congruential generator, so one seed gives the same picture on every run and a failure
// can be repeated. The unsigned arithmetic wraps by definition, and the top byte is used because
// the low bits of such a generator repeat quickly.
CxImage RandomPicture(int width, int height, std::uint32_t seed) {
  CxImage img(width, height, 24);
  std::uint32_t state = seed * 2654435761u + 7;
  for (int y = 0; y < height; ++y) {
    BYTE* row = img.GetBits(y);
    for (int i = 0; i < width * 3; ++i) {
      state = state * 1664525u + 1013904223u;
      row[i] = static_cast<BYTE>(state >> 24);
    }
  }
  return img;
}

struct Fixture {
  const char* name;
  CxImage picture, mask;
};

// Both random pictures have an odd width: 37 * 3 = 111 and 133 * 3 = 399 bytes, which leaves one
// padding byte in a row aligned to four. Code that runs over rows as one block would go wrong
// there.
std::vector<Fixture> BlendFixtures() {
  std::vector<Fixture> out;
  out.push_back({"all pairs", AllPairs(false), AllPairs(true)});
  out.push_back({"small", RandomPicture(37, 11, 1), RandomPicture(37, 11, 2)});
  out.push_back({"odd width", RandomPicture(133, 129, 3), RandomPicture(133, 129, 4)});
  return out;
}

TEST(BlendEquivalence, MaskBlendsMatchThePerByteExpressions) {
  struct Case {
    const char* name;
    MaskBlend blend;
    void (*plain)(CxImage*, CxImage*, double);
  };
  const Case cases[] = {
      {"screen", &CPictureHelper::BlendWithMask, reference::Blend},
      {"screen grey", &CPictureHelper::ScreenGrey, reference::ScreenGrey},
      {"overlay", &CPictureHelper::OverlayWithMask, reference::Overlay},
      {"soft light", &CPictureHelper::SoftLightWithMask, reference::SoftLight},
      {"multiply", &CPictureHelper::MultiplyWithMask, reference::Multiply},
      {"normal", &CPictureHelper::NormalWithMask, reference::Normal},
      {"darken", &CPictureHelper::DarkenWithMask, reference::Darken},
      {"dodge grey", &CPictureHelper::ColorDodgeGrey, reference::Dodge},
      {"burn grey", &CPictureHelper::ColorBurnGrey, reference::Burn},
  };
  CPictureHelper helper;
  const std::vector<Fixture> fixtures = BlendFixtures();
  for (const Fixture& f : fixtures) {
    for (const Case& c : cases) {
      // 1 - 5e-7 counts as 1 in NearOne. The values 1.5 and -0.25 push the mix out of range: p =
      // 0, x = 255 gives 382.5 and -63.75, which must end as 255 and 0.
      for (double s : {1.0, 1.0 - 5e-7, 0.9, 0.5, 0.3, 0.0, 1.5, -0.25}) {
        // One mask serves both calls, which is valid only while the helper leaves it alone; the
        // comparison with the fixture below checks that.
        CxImage fast(f.picture), plain(f.picture), mask(f.mask);
        ASSERT_EQ((helper.*c.blend)(&fast, &mask, s), 1);
        c.plain(&plain, &mask, s);
        ASSERT_EQ(Bytes(fast), Bytes(plain)) << c.name << " s " << s << " on " << f.name;
        ASSERT_EQ(Bytes(mask), Bytes(f.mask)) << c.name << ": the mask is only read";
      }
    }
    // Wraps calls with different argument lists in one shape. Lambdas without captures convert to
    // function pointers, so a colour cannot be passed in and has to be written identically in both
    // lambdas of an entry.
    struct Fixed {
      const char* name;
      int (*fast)(CPictureHelper&, CxImage*, CxImage*);
      void (*plain)(CxImage*, CxImage*);
    };
    const Fixed fixed[] = {
        {"shade", [](CPictureHelper& h, CxImage* p, CxImage* m) { return h.ShadeWithMask(p, m); },
         [](CxImage* p, CxImage* m) { reference::Shade(p, m, 0); }},
        {"whiten", [](CPictureHelper& h, CxImage* p, CxImage* m) { return h.WhitenWithMask(p, m); },
         [](CxImage* p, CxImage* m) { reference::Whiten(p, m, 0); }},
        {"tint", [](CPictureHelper& h, CxImage* p, CxImage* m) { return h.TintWithMask(p, m, 24, 21, 12); },
         [](CxImage* p, CxImage* m) { reference::Tint(p, m, 24, 21, 12); }},
        {"tint white", [](CPictureHelper& h, CxImage* p, CxImage* m) { return h.TintWithMask(p, m, 255, 0, 128); },
         [](CxImage* p, CxImage* m) { reference::Tint(p, m, 255, 0, 128); }},
        {"overlay colour by mask",
         [](CPictureHelper& h, CxImage* p, CxImage* m) { return h.OverlayColorByMask(p, 255, 254, 232, m); },
         [](CxImage* p, CxImage* m) { reference::OverlayColorByMask(p, 255, 254, 232, m); }},
        {"overlay colour by mask dark",
         [](CPictureHelper& h, CxImage* p, CxImage* m) { return h.OverlayColorByMask(p, 3, 130, 0, m); },
         [](CxImage* p, CxImage* m) { reference::OverlayColorByMask(p, 3, 130, 0, m); }},
        {"mix through mask", [](CPictureHelper& h, CxImage* p, CxImage* m) { return h.MixThroughMask(p, m, m); },
         [](CxImage* p, CxImage* m) { reference::MixThroughMask(p, m, m); }},
    };
    for (const Fixed& c : fixed) {
      CxImage fast(f.picture), plain(f.picture), mask(f.mask);
      ASSERT_EQ(c.fast(helper, &fast, &mask), 1);
      c.plain(&plain, &mask);
      ASSERT_EQ(Bytes(fast), Bytes(plain)) << c.name << " on " << f.name;
    }
    // Mix with a separate alpha: random alpha against the all-pairs picture and mask.
    CxImage fast(f.picture), plain(f.picture), overlay(f.mask);
    // In the table above overlay and alpha are the same picture, so their bytes are always equal.
    // An independent alpha brings in unequal pairs.
    CxImage alpha = RandomPicture(static_cast<int>(f.picture.GetWidth()), static_cast<int>(f.picture.GetHeight()), 9);
    helper.MixThroughMask(&fast, &overlay, &alpha);
    reference::MixThroughMask(&plain, &overlay, &alpha);
    ASSERT_EQ(Bytes(fast), Bytes(plain)) << "mix with alpha on " << f.name;
  }
}

TEST(BlendEquivalence, TurnedMultiplyMatchesForMasksOfAnySize) {
  CPictureHelper helper;
  struct Case {
    int pw, ph, mw, mh;
  };
  // The masks cover part of the picture, all of it, more than its width, and a corner. In the 40 x
  // 30 case the first ten mask rows fall off the left side; in the 7 x 9 case columns 3 to 6 and
  // rows 0 to 2 are touched.
  for (const Case& c : {Case{300, 280, 256, 256}, Case{256, 256, 256, 256}, Case{40, 30, 25, 50}, Case{7, 9, 3, 4}}) {
    CxImage mask = c.mw == 256 && c.mh == 256 ? AllPairs(true) : RandomPicture(c.mw, c.mh, 5);
    CxImage picture = RandomPicture(c.pw, c.ph, 6);
    if (c.pw == 256 && c.ph == 256) picture = AllPairs(false);
    for (double s : {1.0, 0.5}) {
      CxImage fast(picture), plain(picture);
      helper.MultiplyWithMaskTurned(&fast, &mask, s);
      reference::MultiplyTurned(&plain, &mask, s);
      ASSERT_EQ(Bytes(fast), Bytes(plain)) << c.pw << "x" << c.ph << " mask " << c.mw << "x" << c.mh << " s " << s;
    }
  }
}

TEST(BlendEquivalence, ColourBlendsMatchForEveryByteAndColour) {
  CPictureHelper helper;
  const CxImage picture = AllPairs(false);  // every byte value in every channel
  using ColourBlend = int (CPictureHelper::*)(CxImage*, BYTE, BYTE, BYTE, double);
  using PlainBlend = void (*)(CxImage*, BYTE, BYTE, BYTE, double);
  const std::pair<ColourBlend, PlainBlend> blends[] = {
      {&CPictureHelper::OverlayColor, reference::OverlayColor},
      {&CPictureHelper::ExclusionColor, reference::ExclusionColor},
      {&CPictureHelper::LightenColor, reference::LightenColor},
  };
  // Includes black and white, the two ends of the colour range, and values next to the middle. All
  // three channels differ in some entries, so a red and blue swap would show.
  const BYTE colours[][3] = {{171, 156, 128}, {0, 0, 231}, {0, 27, 72}, {255, 255, 255}, {0, 0, 0}, {129, 128, 127}};
  for (const auto& [fast, plain] : blends)
    for (const auto& colour : colours)
      for (double s : {1.0, 0.6, 0.2, 1.5}) {
        CxImage a(picture), b(picture);
        ASSERT_EQ((helper.*fast)(&a, colour[0], colour[1], colour[2], s), 1);
        plain(&b, colour[0], colour[1], colour[2], s);
        ASSERT_EQ(Bytes(a), Bytes(b)) << int(colour[0]) << "," << int(colour[1]) << "," << int(colour[2]) << " s " << s;
      }
}

TEST(BlendEquivalence, ValueFromColorMatchesThePerPixelColourModel) {
  CPictureHelper helper;
  // Every byte in every channel, random pixels with black, grey and single-channel ones,
  // and a width that leaves pixels after the last whole vector.
  CxImage mixed = RandomPicture(61, 40, 21);
  // Every third pixel is overwritten. In row 0, x = 3 becomes grey 12, x = 6 black, and x = 9 gets
  // blue and red 36 with green 0. Black and grey have no hue, which is a special case in a
  // hue-based model.
  for (int y = 0; y < 40; ++y) {
    BYTE* row = mixed.GetBits(y);
    for (int x = 0; x < 61; x += 3) {
      const BYTE v = static_cast<BYTE>(x * 4 + y);
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = (x % 2) ? v : 0;
      if (x % 9 == 0) row[3 * x + 1] = 0;
    }
  }
  // Every hue the colour model makes: it depends only on which byte is largest and the
  // differences, so the colours with a byte of 255 hold them all.
  CxImage hues(256, 768, 24);
  // Three bands of 256 rows, one for each channel that holds 255. For y = 300 and x = 10, green is
  // 255, red is 10 and blue is 300 - 256 = 44.
  for (int y = 0; y < 768; ++y) {
    BYTE* row = hues.GetBits(y);
    for (int x = 0; x < 256; ++x) {
      BYTE* p = row + 3 * x;
      p[y / 256] = 255;
      p[(y / 256 + 1) % 3] = static_cast<BYTE>(x);
      p[(y / 256 + 2) % 3] = static_cast<BYTE>(y);
    }
  }
  const CxImage pictures[] = {AllPairs(false), mixed, hues};
  // The blend uses the largest channel alone, so these stand for the values 142, 0, 255 and 200.
  const BYTE colours[][3] = {{142, 62, 0}, {0, 0, 0}, {255, 255, 255}, {9, 200, 77}};
  for (const CxImage& picture : pictures)
    for (const auto& colour : colours)
      for (double s : {1.0, 0.2, 0.5, 1.5}) {
        CxImage fast(picture), plain(picture);
        ASSERT_EQ(helper.ValueFromColor(&fast, colour[0], colour[1], colour[2], s), 1);
        reference::ValueFromColor(&plain, colour[0], colour[1], colour[2], s);
        ASSERT_EQ(Bytes(fast), Bytes(plain)) << int(colour[0]) << "," << int(colour[1]) << "," << int(colour[2])
                                             << " s " << s << " width " << picture.GetWidth();
      }
}

TEST(BlendEquivalence, BlendByAlphaMatchesTheBranchingLoop) {
  CPictureHelper helper;
  CxImage destination = RandomPicture(300, 40, 11), source = RandomPicture(300, 40, 12);
  CxImage alpha = RandomPicture(300, 40, 13);
  // Every alpha value, 0 and 255 included, several times over.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 300; ++x) alpha.GetBits(y)[3 * x] = static_cast<BYTE>(x + 7 * y);
  // The whole picture, an inner part, and the single last pixel. Whole pictures are compared, so a
  // write outside the rectangle fails as well.
  for (const RECT& r : {RECT{0, 0, 300, 40}, RECT{13, 5, 291, 33}, RECT{299, 39, 300, 40}}) {
    CxImage fast(destination), plain(destination);
    // The helper gets its own copy, because it takes the bounds by pointer and may change them,
    // while the reference must use the rectangle as listed.
    RECT bounds = r;
    ASSERT_EQ(helper.BlendByAlpha(&fast, &source, &alpha, &bounds), 1);
    reference::BlendByAlpha(&plain, &source, &alpha, r);
    ASSERT_EQ(Bytes(fast), Bytes(plain)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

}  // namespace
