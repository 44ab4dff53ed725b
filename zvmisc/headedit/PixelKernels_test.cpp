/*
 * Checks the pixel kernels in two ways: against byte tables and checksums with known answers, and
 * against plain scalar loops that define the exact result. The known-answer tests share one 4 x 4
 * picture, run a kernel on a fresh copy of it and compare all 48 bytes. The equivalence tests fill
 * a buffer with seeded pseudo-random bytes, hand identical copies to the kernel and to its loop in
 * the reference namespace, and compare the results byte for byte, in many cases with the row
 * padding. Equality is exact wherever truncation order matters, so a kernel that merely rounds
 * differently fails. The tests keep no state between them, and seeds are fixed, so a failure
 * repeats.
 */
#include "headedit/PixelKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ximage/XImage.h"

namespace {

// Golden tables: a 4 x 4 picture (stride 12) and what each exact kernel makes of it,
// worked out once by an independent script that models single precision step by step.
constexpr BYTE kP[48] = {0, 255, 128, 129, 219, 16, 69, 122, 175, 228, 25, 78, 131, 184, 237, 34, 87, 140, 193, 246, 43, 96, 149, 202, 255, 52, 105, 158, 211, 8, 61, 114, 167, 220, 17, 70, 123, 176, 229, 26, 79, 132, 185, 238, 35, 88, 141, 194};
// Result of the tone table for brightness 10, contrast 15, local contrast -75, applied by
// luminance. The first pixel (B 0, G 255, R 128) has index (0 + 128 + 510) >> 4 = 39, so its three
// bytes come from block 39.
constexpr BYTE kLutsLum[48] = {126, 177, 155, 146, 166, 120, 113, 125, 138, 123, 78, 90, 178, 190, 199, 77, 89, 101, 189, 195, 155, 142, 154, 166, 145, 106, 118, 152, 165, 118, 105, 117, 129, 116, 70, 82, 170, 182, 192, 69, 81, 93, 181, 189, 147, 133, 145, 158};
// Shadows moved by red +20, green +20, blue -50 without keeping luminosity: in the first two
// pixels red 128 rises to 141 and blue 129 falls to 81.
constexpr BYTE kBalanceShadows[48] = {0, 255, 141, 81, 225, 19, 20, 135, 186, 193, 29, 89, 83, 194, 240, 0, 99, 153, 150, 247, 50, 47, 161, 210, 252, 60, 117, 112, 218, 9, 12, 127, 179, 182, 20, 80, 75, 187, 233, 0, 90, 145, 141, 241, 41, 39, 154, 203};
constexpr BYTE kBalanceHighlightsKeep[48] = {0, 255, 97, 203, 234, 0, 99, 145, 94, 249, 20, 0, 122, 245, 142, 72, 100, 76, 254, 255, 30, 124, 178, 116, 255, 88, 51, 214, 214, 0, 95, 133, 90, 234, 11, 0, 130, 221, 138, 61, 91, 69, 254, 255, 15, 118, 170, 110};
// Weighted grey, truncated: the first pixel gives (128 * 19595 + 255 * 38470 + 0 * 7471) >> 16 =
// 187.
constexpr BYTE kGrey[48] = {187, 187, 187, 148, 148, 148, 131, 131, 131, 63, 63, 63, 193, 193, 193, 96, 96, 96, 179, 179, 179, 158, 158, 158, 90, 90, 90, 144, 144, 144, 123, 123, 123, 55, 55, 55, 185, 185, 185, 88, 88, 88, 171, 171, 171, 150, 150, 150};
// Each pass truncates and averages only pixels inside. First blue byte: row 0 gives (0 + 129) / 2
// = 64, row 1 gives (131 + 34) / 2 = 82, and the column pass gives (64 + 82) / 2 = 73.
constexpr BYTE kBox3[48] = {73, 186, 130, 92, 185, 123, 124, 141, 108, 146, 135, 124, 117, 167, 105, 114, 165, 113, 131, 132, 99, 144, 111, 122, 120, 131, 141, 129, 153, 121, 117, 142, 109, 140, 150, 118, 140, 129, 118, 134, 144, 112, 122, 133, 100, 138, 127, 116};
// At an edge the sum is divided by the weights that fell inside. First blue byte: row 0 gives (0 *
// 0.5 + 129 * 0.25) / 0.75 = 43, row 1 gives 98, and the column pass gives (21.5 + 24.5) / 0.75 =
// 61.
constexpr BYTE kGauss3[48] = {61, 212, 128, 86, 185, 102, 125, 142, 109, 159, 98, 123, 115, 162, 142, 108, 163, 108, 126, 150, 107, 149, 117, 127, 158, 126, 136, 126, 147, 104, 125, 146, 103, 145, 113, 123, 134, 130, 154, 112, 144, 112, 122, 154, 100, 135, 131, 128};
constexpr BYTE kGauss5[48] = {84, 191, 123, 99, 172, 109, 123, 143, 109, 147, 113, 117, 114, 163, 129, 114, 158, 112, 125, 143, 109, 142, 121, 118, 136, 141, 132, 124, 146, 112, 126, 142, 108, 137, 125, 118, 133, 135, 140, 122, 143, 116, 123, 145, 108, 131, 134, 119};
constexpr BYTE kToneBoost[48] = {0, 255, 124, 122, 255, 0, 48, 123, 234, 255, 9, 96, 105, 182, 255, 4, 97, 185, 198, 255, 0, 78, 145, 255, 255, 42, 127, 160, 254, 0, 38, 118, 222, 255, 0, 87, 99, 170, 255, 0, 87, 174, 183, 255, 0, 71, 138, 255};

// Copies exactly 48 bytes, so the argument must be one of the 48-byte tables above.
std::vector<BYTE> Pixels(const BYTE* data) { return std::vector<BYTE>(data, data + 48); }

// One copy fills the whole picture because a row of 4 pixels is 12 bytes, already a multiple of 4,
// so there is no padding between rows.
CxImage Picture4x4(const BYTE* data) {
  CxImage img(4, 4, 24);
  std::memcpy(img.GetBits(0), data, 48);
  return img;
}

// Packs the rows without their padding, so pictures of any width compare with tightly packed
// expected bytes.
std::vector<BYTE> Bytes(const CxImage& img) {
  std::vector<BYTE> out;
  for (DWORD y = 0; y < img.GetHeight(); ++y)
    out.insert(out.end(), img.GetBits(y), img.GetBits(y) + img.GetWidth() * 3);
  return out;
}

// Bitwise reflected CRC-32. The term 0 - (crc & 1) is all ones when the low bit is set and zero
// otherwise, so the polynomial is applied without a branch.
std::uint32_t Crc32(const BYTE* data, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(ToneLut, MatchesGoldenChecksums) {
  struct Case {
    int brightness, contrast, local;
    std::uint32_t crc;  // of the channel tables, or of the whole table with luminance blocks
  };
  const Case cases[] = {
      {0, 0, 0, 0xD0A2DDD2u},    {10, 15, -75, 0xC88262ECu}, {0, 0, -10, 0xB7220DBAu}, {10, 10, 10, 0xCF98175Du},
      {0, 0, 99, 0x3B407747u},   {5, 20, 0, 0x03537AE2u},    {-30, -50, 0, 0x3ED98C44u},
  };
  std::vector<BYTE> table(PixelKernels::kToneLutSize);
  for (const Case& c : cases) {
    // The table is reused between cases. Clearing it keeps bytes of one case from reaching the
    // checksum of the next.
    std::fill(table.begin(), table.end(), 0);
    PixelKernels::BuildToneLut(table.data(), c.brightness, c.contrast, c.local);
    const std::size_t n = c.local ? table.size() : 768;
    EXPECT_EQ(Crc32(table.data(), n), c.crc) << c.brightness << "," << c.contrast << "," << c.local;
  }
}

TEST(ToneLut, ZeroSettingsAreNotTheIdentity) {
  // The 7 is a marker that shows which bytes the call leaves alone.
  std::vector<BYTE> table(PixelKernels::kToneLutSize, 7);
  PixelKernels::BuildToneLut(table.data(), 0, 0, 0);
  // The lower half is read from the blue table at offset 0, the upper half from the red one at
  // offset 512. With neutral settings, values above 128 drop by one, so 200 becomes 199.
  for (int i = 0; i <= 128; ++i) EXPECT_EQ(table[i], i);
  for (int i = 129; i < 256; ++i) EXPECT_EQ(table[512 + i], i - 1);
  EXPECT_EQ(table[768], 7) << "luminance blocks are left alone without local contrast";
}

TEST(ChannelLuts, ByLuminanceMatchesGoldenAndPicksEdgeBlocks) {
  std::vector<BYTE> table(PixelKernels::kToneLutSize);
  PixelKernels::BuildToneLut(table.data(), 10, 15, -75);
  std::vector<BYTE> pixels = Pixels(kP), out(48);
  PixelKernels::ApplyChannelLuts(pixels.data(), out.data(), 4, 4, 12, table.data(), 1);
  EXPECT_EQ(out, Pixels(kLutsLum));
  // In place gives the same.
  PixelKernels::ApplyChannelLuts(pixels.data(), pixels.data(), 4, 4, 12, table.data(), 1);
  EXPECT_EQ(pixels, Pixels(kLutsLum));

  // A table whose blocks are marked with their number: white reads block 63, black block 0.
  std::vector<BYTE> marked(PixelKernels::kToneLutSize);
  // White gives the highest index there is, (255 + 255 + 510) >> 4 = 63, which is the last block.
  // A larger index would read past the table.
  for (int k = 0; k < 64; ++k) std::fill_n(marked.begin() + 768 + 768 * k, 768, static_cast<BYTE>(k));
  BYTE px[6] = {255, 255, 255, 0, 0, 0};
  PixelKernels::ApplyChannelLuts(px, px, 2, 1, 8, marked.data(), 1);
  EXPECT_EQ(px[0], 63);
  EXPECT_EQ(px[3], 0);
}

TEST(BrightnessContrastTable, IntegerFormula) {
  BYTE t[256];
  PixelKernels::BrightnessContrastTable(-5, 125, t);
  EXPECT_EQ(Crc32(t, 256), 0x1B06A763u);
  PixelKernels::BrightnessContrastTable(10, 110, t);
  EXPECT_EQ(Crc32(t, 256), 0xB4A29DC7u);
  EXPECT_EQ(t[0], 0);  // K[0 + 10] = trunc(110 * -118 / 100) + 128 = -1, clamped
  // The index is clamped before the lookup: 255 + 10 becomes 255, then K[255] = 110 * 127 / 100 +
  // 128 = 267, which is clamped to 255.
  EXPECT_EQ(t[255], 255);
}

TEST(ColorBalance, GoldenPicturesAndRangeCheck) {
  std::vector<BYTE> pixels = Pixels(kP);
  // The three amounts go in the order red, green, blue, while the pixel bytes are blue, green,
  // red.
  PixelKernels::ColorBalance(pixels.data(), 4, 4, 3, 0, 20, 20, -50, false);
  EXPECT_EQ(pixels, Pixels(kBalanceShadows));

  pixels = Pixels(kP);
  PixelKernels::ColorBalance(pixels.data(), 4, 4, 3, 2, -40, 70, 100, true);
  EXPECT_EQ(pixels, Pixels(kBalanceHighlightsKeep));

  // One amount just outside -100..100 must cancel the whole call, even when the other two are in
  // range.
  for (int bad : {-101, 101}) {
    pixels = Pixels(kP);
    PixelKernels::ColorBalance(pixels.data(), 4, 4, 3, 1, 0, bad, 0, false);
    EXPECT_EQ(pixels, Pixels(kP)) << bad;
  }
}

TEST(ColorSpaces, HslRoundTripsAndLightness) {
  struct Case {
    int r, g, b, h, s, l, r2, g2, b2, lightness;
  };
  // Whole-number HSL loses precision, so r2, g2, b2 are the expected values after the round trip,
  // not the input. Grey 128 has lightness 50, which comes back as 127. The colour (1, 2, 3) has
  // lightness 0 and comes back as black.
  const Case cases[] = {
      {255, 0, 0, 0, 100, 50, 255, 0, 0, 50},       {10, 200, 30, 126, 90, 41, 10, 198, 29, 41},
      {12, 34, 250, 234, 95, 51, 11, 35, 248, 51},  {128, 128, 128, 0, 0, 50, 127, 127, 127, 50},
      {200, 150, 100, 30, 47, 58, 198, 147, 97, 58}, {1, 2, 3, 210, 49, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Both conversions work in place: a, b, d hold red, green, blue, then hue, saturation,
    // lightness, then colour again.
    int a = c.r, b = c.g, d = c.b;
    PixelKernels::RgbToHsl(a, b, d);
    EXPECT_EQ(a, c.h);
    EXPECT_EQ(b, c.s);
    EXPECT_EQ(d, c.l);
    PixelKernels::HslToRgb(a, b, d);
    EXPECT_EQ(a, c.r2);
    EXPECT_EQ(b, c.g2);
    EXPECT_EQ(d, c.b2);
    // Takes the untouched input and must agree with the third value from RgbToHsl, because the
    // lightness-keeping kernel relies on the two matching.
    EXPECT_EQ(PixelKernels::RgbLightness(c.r, c.g, c.b), c.lightness);
  }
}

TEST(ColorSpaces, HsvGreyAndBlack) {
  float h, s, v;
  PixelKernels::RgbToHsv(90, 90, 90, &h, &s, &v);  // grey: no division by zero, hue 0
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(v, 90.0f);
  PixelKernels::RgbToHsv(0, 0, 0, &h, &s, &v);
  // Black has no hue and is marked with -1, while other greys report 0.
  EXPECT_EQ(h, -1.0f);
  PixelKernels::RgbToHsv(0, 0, 255, &h, &s, &v);
  EXPECT_FLOAT_EQ(h, 240.0f);
  float r, g, b;
  // Uses the h, s and v left by the preceding call for pure blue, so this must stay after it.
  PixelKernels::HsvToRgb(h, s, v, &r, &g, &b);
  EXPECT_EQ(r, 0.0f);
  EXPECT_EQ(g, 0.0f);
  EXPECT_EQ(b, 255.0f);
}

TEST(SimpleKernels, GreyInvertSquares) {
  std::vector<BYTE> pixels = Pixels(kP);
  PixelKernels::ToGrey(pixels.data(), 4, 4, 12);
  EXPECT_EQ(pixels, Pixels(kGrey));
  pixels = Pixels(kP);
  PixelKernels::Invert(pixels.data(), 4, 4, 12);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(pixels[i], 255 - kP[i]);
  pixels = Pixels(kP);
  PixelKernels::SquareLevels(pixels.data(), 4, 4, 12);
  // Integer division truncates: 128 * 128 / 255 = 64.
  for (int i = 0; i < 48; ++i) EXPECT_EQ(pixels[i], kP[i] * kP[i] / 255);
}

TEST(SimpleKernels, PaddingBytesAreNotTouched) {
  // Width 3: 9 bytes of pixels, 3 of padding per row.
  std::vector<BYTE> buf(12 * 2, 0xAB);
  // The three kernels run one after another on the same buffer, so a stray write to the padding by
  // one of them shows at the end.
  PixelKernels::Invert(buf.data(), 3, 2, 12);
  PixelKernels::GaussianBlur(buf.data(), 3, 2, 12, 3, 0);
  PixelKernels::BoxBlur(buf.data(), 3, 2, 12, 3);
  for (int row = 0; row < 2; ++row)
    for (int i = 9; i < 12; ++i) EXPECT_EQ(buf[row * 12 + i], 0xAB);
}

TEST(Blurs, GoldenAndSizeChecks) {
  std::vector<BYTE> pixels = Pixels(kP);
  PixelKernels::BoxBlur(pixels.data(), 4, 4, 12, 3);
  EXPECT_EQ(pixels, Pixels(kBox3));
  pixels = Pixels(kP);
  PixelKernels::GaussianBlur(pixels.data(), 4, 4, 12, 3, 0);
  EXPECT_EQ(pixels, Pixels(kGauss3));
  pixels = Pixels(kP);
  // A variance of zero or less selects the fixed kernel for sizes up to 7, so -1 must act as 0
  // does.
  PixelKernels::GaussianBlur(pixels.data(), 4, 4, 12, 5, -1);
  EXPECT_EQ(pixels, Pixels(kGauss5));
  // Negative, zero, one and even sizes are all refused, and the picture must come back unchanged
  // from both blurs.
  for (int size : {-3, 0, 1, 2, 4}) {
    pixels = Pixels(kP);
    PixelKernels::BoxBlur(pixels.data(), 4, 4, 12, size);
    PixelKernels::GaussianBlur(pixels.data(), 4, 4, 12, size, 0);
    EXPECT_EQ(pixels, Pixels(kP)) << size;
  }
}

TEST(Blurs, BoxBlurRectChangesOnlyTheRectangle) {
  std::vector<BYTE> whole = Pixels(kP), part = Pixels(kP);
  PixelKernels::BoxBlur(whole.data(), 4, 4, 12, 3);
  // The rectangle is half open, so 1..3 in both directions covers the four middle pixels only.
  PixelKernels::BoxBlurRect(part.data(), 4, 4, 12, 3, 1, 1, 3, 3);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) {
        const int i = y * 12 + x * 3 + c;
        if (x < 1 || x >= 3 || y < 1 || y >= 3) {
          EXPECT_EQ(part[i], kP[i]);
        }
      }
  std::vector<BYTE> untouched = Pixels(kP);
  PixelKernels::BoxBlurRect(untouched.data(), 4, 4, 12, 3, 3, 0, 1, 4);  // left > right
  EXPECT_EQ(untouched, Pixels(kP));
}

TEST(Blurs, ComputedGaussianIsNormalisedAndSmooth) {
  // Precision of computed kernels is the implementation's: a flat picture stays flat
  // within the two truncating passes (weights sum to 1 within float), and a single
  // bright pixel spreads symmetrically.
  std::vector<BYTE> flat(36 * 12, 100);
  // Size 21 has no fixed kernel, so the weights are computed even though the variance is 0.
  PixelKernels::GaussianBlur(flat.data(), 12, 12, 36, 21, 0);
  for (BYTE v : flat) EXPECT_NEAR(v, 100, 2);
  std::vector<BYTE> dot(36 * 12, 0);
  // Sets the blue byte of pixel (6, 6). It lies 6 pixels from the nearest edge, so the radius of 4
  // used below never reaches an edge from it and the spread stays symmetric.
  dot[6 * 36 + 6 * 3] = 255;
  PixelKernels::GaussianBlur(dot.data(), 12, 12, 36, 9, 2.0);
  EXPECT_EQ(dot[6 * 36 + 5 * 3], dot[6 * 36 + 7 * 3]);
  EXPECT_EQ(dot[5 * 36 + 6 * 3], dot[7 * 36 + 6 * 3]);
  EXPECT_GT(dot[6 * 36 + 6 * 3], dot[6 * 36 + 7 * 3]);
  // Both results are exact in binary, so plain equality is right. The second shows that a negative
  // exponent gives the reciprocal.
  EXPECT_EQ(PixelKernels::PowInt(1.5, 3), 3.375);
  EXPECT_EQ(PixelKernels::PowInt(2.0, -2), 0.25);
}

TEST(Curves, LutAndFailures) {
  const BYTE xs[] = {0, 100, 255}, ys[] = {10, 60, 250};
  BYTE t[256];
  ASSERT_EQ(PixelKernels::CurvesToLut(3, xs, ys, t), 1);
  EXPECT_EQ(t[0], 10);
  EXPECT_EQ(t[100], 60);
  EXPECT_EQ(t[255], 250);
  EXPECT_EQ(t[50], 35);                 // 50 * 50 / 100 + 10
  EXPECT_EQ(t[101], 61);                // 1 * 190 / 155 + 60 = 61.2
  // Each array breaks one precondition: too few points, a first x that is not 0, a last x that is
  // not 255.
  const BYTE one[] = {0}, late[] = {5, 255}, early[] = {0, 200};
  EXPECT_EQ(PixelKernels::CurvesToLut(1, one, one, t), -1);
  EXPECT_EQ(PixelKernels::CurvesToLut(2, late, ys, t), -1);
  EXPECT_EQ(PixelKernels::CurvesToLut(2, early, ys, t), -1);

  std::vector<BYTE> pixels = Pixels(kP);
  // The bad curve is the last of the three (red), so unchanged pixels show that the blue and green
  // tables are not applied before all curves have been accepted.
  EXPECT_EQ(PixelKernels::ApplyCurves(pixels.data(), 4, 4, 3, 12, 3, xs, ys, 3, xs, ys, 2, late, ys), -1);
  EXPECT_EQ(pixels, Pixels(kP));
}

TEST(PictureKernels, CurveToneBoostGolden) {
  CxImage img = Picture4x4(kP);
  EXPECT_EQ(PixelKernels::CurveToneBoost(&img), 1);
  EXPECT_EQ(Bytes(img), Pixels(kToneBoost));
}

TEST(PictureKernels, GreyDimIsNinetyPercentOfGrey) {
  CxImage img = Picture4x4(kP);
  PixelKernels::GreyDim(&img);
  const std::vector<BYTE> out = Bytes(img);
  // The factor is applied to the already truncated grey value and truncated again: 187 * 0.9 =
  // 168.3 becomes 168.
  for (int i = 0; i < 48; ++i) EXPECT_EQ(out[i], static_cast<BYTE>(kGrey[i] * 0.9));
}

TEST(PictureKernels, OilPaintTakesTheCommonestBin) {
  // Small pictures use radius 2: a lone odd pixel in a flat field disappears, and the
  // output is in multiples of 8.
  CxImage img(10, 10, 24);
  for (DWORD y = 0; y < 10; ++y)
    for (DWORD x = 0; x < 10; ++x) img.SetPixelColor(x, y, RGBQUAD{100, 150, 203, 0});
  // Every window holds at least 9 pixels and at most one of them is green, so the field colour
  // wins everywhere. The expected bytes are bin starts: 100 / 8 = 12 gives 96, 150 / 8 = 18 gives
  // 144 and 203 / 8 = 25 gives 200.
  img.SetPixelColor(5, 5, RGBQUAD{0, 255, 0, 0});
  EXPECT_EQ(PixelKernels::OilPaint(&img, 9, 4), 1);
  for (DWORD y = 0; y < 10; ++y)
    for (DWORD x = 0; x < 10; ++x) {
      const RGBQUAD c = img.GetPixelColor(x, y);
      ASSERT_EQ(c.rgbBlue, 96);
      ASSERT_EQ(c.rgbGreen, 144);
      ASSERT_EQ(c.rgbRed, 200);
    }
  // A tie between two bins goes to the lower one: 2 x 1 picture, values 8 and 200.
  CxImage tie(2, 1, 24);
  tie.SetPixelColor(0, 0, RGBQUAD{8, 8, 8, 0});
  tie.SetPixelColor(1, 0, RGBQUAD{200, 200, 200, 0});
  // Both windows cover both pixels, so bins 1 and 25 hold one pixel each. Bin 1 wins and writes 1
  // * 8 = 8.
  PixelKernels::OilPaint(&tie, 2, 1);
  EXPECT_EQ(tie.GetPixelColor(1, 0).rgbBlue, 8);
}

TEST(PictureKernels, DistortionsKeepOutsideAndRefuseMismatchedSource) {
  CxImage img(21, 21, 24);
  for (DWORD y = 0; y < 21; ++y)
    for (DWORD x = 0; x < 21; ++x) img.SetPixelColor(x, y, RGBQUAD{BYTE(x * 10), BYTE(y * 10), 7, 0});
  // The distortion reads this copy while it writes the picture. Blue holds x * 10 and green y *
  // 10, so the colour of a result pixel tells which source pixel it came from.
  CxImage copy(img);
  EXPECT_EQ(PixelKernels::BulgeDistort(&img, &copy), 1);
  // Corner (outside the circle of radius 10) unchanged; the centre samples from near the
  // centre (magnified twofold).
  EXPECT_EQ(img.GetPixelColor(0, 0).rgbBlue, 0);
  EXPECT_EQ(img.GetPixelColor(20, 20).rgbGreen, 200);
  const RGBQUAD centre = img.GetPixelColor(14, 10);  // dx = 4, k = 1.4: source x = trunc(3.3) + 10
  EXPECT_EQ(centre.rgbBlue, 130);
  // Starts from the untouched copy, because img has already been distorted.
  CxImage squeezed(copy);
  EXPECT_EQ(PixelKernels::SqueezeDistort(&squeezed, &copy), 1);
  EXPECT_EQ(squeezed.GetPixelColor(14, 10).rgbBlue, 160);  // 2 / 1.4 * 4 + 0.5 = 6.2 -> 16
  CxImage small(5, 5, 24);
  EXPECT_EQ(PixelKernels::BulgeDistort(&img, &small), 0);
}

// ---- Equivalence with the straightforward kernels these replaced. The reference copies
// below are the plain loops, kept verbatim; the fast kernels must match them bit for bit
// on every width (odd ones included), padding and parameter.

namespace reference {

// Clamps before the cast, since converting a float outside 0..255 to a byte is undefined. The cast
// drops the fraction, so 64.5 becomes 64.
inline BYTE ClampTrunc(float v) { return static_cast<BYTE>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v); }

void ApplyTable(BYTE* bits, int width, int height, int stride, const BYTE table[256]) {
  for (int y = 0; y < height; ++y) {
    // Widens before multiplying, so the row offset of a large picture does not overflow int.
    BYTE* p = bits + static_cast<std::ptrdiff_t>(y) * stride;
    for (int i = 0; i < width * 3; ++i) p[i] = table[p[i]];
  }
}

void ToGrey(BYTE* bits, int width, int height, int stride) {
  for (int y = 0; y < height; ++y) {
    BYTE* p = bits + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x, p += 3) {
      // The weights add up to 65536, so a grey pixel keeps its value exactly, and the largest sum,
      // 255 * 65536, fits in 32 bits.
      const BYTE grey = static_cast<BYTE>((p[2] * 19595u + p[1] * 38470u + p[0] * 7471u) >> 16);
      p[0] = p[1] = p[2] = grey;
    }
  }
}

void GreyDim(BYTE* bits, int width, int height, int stride) {
  BYTE table[256];
  for (int g = 0; g < 256; ++g) table[g] = static_cast<BYTE>(g * 0.9);
  for (int y = 0; y < height; ++y) {
    BYTE* p = bits + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x, p += 3) {
      const unsigned grey = (p[2] * 19595u + p[1] * 38470u + p[0] * 7471u) >> 16;
      p[0] = p[1] = p[2] = table[grey];
    }
  }
}

void Invert(BYTE* bits, int width, int height, int stride) {
  for (int y = 0; y < height; ++y) {
    BYTE* p = bits + static_cast<std::ptrdiff_t>(y) * stride;
    for (int i = 0; i < width * 3; ++i) p[i] = static_cast<BYTE>(255 - p[i]);
  }
}

// Sliding window over one row. [lo, hi] is the inclusive window cut by the picture edges, and sum
// holds its bytes per channel. With width 4 and radius 1 the counts for x = 0..3 are 2, 3, 3, 2.
// Only pixels in [x0, x1) are written, but neighbours outside that range are read.
void BoxRows(const BYTE* src, BYTE* dst, int width, int stride, int radius, int x0, int x1, int y0, int y1) {
  for (int y = y0; y < y1; ++y) {
    const BYTE* s = src + static_cast<std::ptrdiff_t>(y) * stride;
    BYTE* d = dst + static_cast<std::ptrdiff_t>(y) * stride;
    int sum[3] = {0, 0, 0};
    int lo = std::max(x0 - radius, 0), hi = std::min(x0 + radius, width - 1);
    for (int x = lo; x <= hi; ++x)
      for (int c = 0; c < 3; ++c) sum[c] += s[3 * x + c];
    for (int x = x0; x < x1; ++x) {
      const float count = static_cast<float>(hi - lo + 1);
      for (int c = 0; c < 3; ++c) d[3 * x + c] = ClampTrunc(static_cast<float>(sum[c]) / count);
      // While x - radius is negative the window is still cut at the left, so nothing leaves it.
      // Once it is 0 or more it equals lo, and that pixel leaves before x advances.
      if (x - radius >= 0) {
        for (int c = 0; c < 3; ++c) sum[c] -= s[3 * lo + c];
        ++lo;
      }
      // A new pixel enters only while the next window's right end lies inside the picture.
      // Otherwise hi stays at the last pixel and the count shrinks.
      if (x + 1 + radius <= width - 1) {
        ++hi;
        for (int c = 0; c < 3; ++c) sum[c] += s[3 * hi + c];
      }
    }
  }
}

// The same window moved down the rows, with one running sum per byte. bx0 and bx1 are byte
// offsets, three per pixel, so channels need no separate handling.
void BoxColumns(const BYTE* src, BYTE* dst, int height, int stride, int radius, int bx0, int bx1, int y0, int y1) {
  const int n = bx1 - bx0;
  if (n <= 0) return;
  std::vector<int> sum(n, 0);
  int lo = std::max(y0 - radius, 0), hi = std::min(y0 + radius, height - 1);
  for (int y = lo; y <= hi; ++y) {
    const BYTE* s = src + static_cast<std::ptrdiff_t>(y) * stride + bx0;
    for (int i = 0; i < n; ++i) sum[i] += s[i];
  }
  for (int y = y0; y < y1; ++y) {
    const float count = static_cast<float>(hi - lo + 1);
    BYTE* d = dst + static_cast<std::ptrdiff_t>(y) * stride + bx0;
    for (int i = 0; i < n; ++i) d[i] = ClampTrunc(static_cast<float>(sum[i]) / count);
    if (y - radius >= 0) {
      const BYTE* s = src + static_cast<std::ptrdiff_t>(lo) * stride + bx0;
      for (int i = 0; i < n; ++i) sum[i] -= s[i];
      ++lo;
    }
    if (y + 1 + radius <= height - 1) {
      ++hi;
      const BYTE* s = src + static_cast<std::ptrdiff_t>(hi) * stride + bx0;
      for (int i = 0; i < n; ++i) sum[i] += s[i];
    }
  }
}

void BoxBlurRect(BYTE* bits, int width, int height, int stride, int size, int left, int top, int right,
                 int bottom) {
  if (!bits || width <= 0 || height <= 0 || size < 3 || size % 2 == 0) return;
  if (left > right || top > bottom) return;
  // Clamping can leave an empty rectangle, for example when it lies wholly right of the picture
  // and both sides become width. This is why emptiness is tested again afterwards.
  left = std::clamp(left, 0, width);
  right = std::clamp(right, 0, width);
  top = std::clamp(top, 0, height);
  bottom = std::clamp(bottom, 0, height);
  if (left == right || top == bottom) return;
  const int radius = size / 2;
  // Keeps the row pass from reading its own output. It must start as a full copy, because the
  // column pass also reads rows above and below the rectangle, which the row pass does not write.
  std::vector<BYTE> copy(bits, bits + static_cast<std::size_t>(stride) * height);
  // Only rows inside the rectangle are blurred sideways. Near its top and bottom the column pass
  // mixes them with plain input rows, so the result there can differ from a blur of the whole
  // picture.
  BoxRows(bits, copy.data(), width, stride, radius, left, right, top, bottom);
  BoxColumns(copy.data(), bits, height, stride, radius, 3 * left, 3 * right, top, bottom);
}

// Gaussian blur as stated: per pixel the taps inside the picture in tap order in single
// precision, divided by the weights used when some fell outside; rows into a copy, then
// columns back.
void GaussianBlur(BYTE* bits, int width, int height, int stride, const std::vector<float>& w) {
  // The weight vector must have odd length, with its middle entry on the pixel itself.
  const int size = static_cast<int>(w.size()), radius = size / 2;
  std::vector<BYTE> copy(bits, bits + static_cast<std::size_t>(stride) * height);
  auto pass = [&](const BYTE* src, BYTE* dst, bool rows) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) {
          float sum = 0, used = 0;
          bool clipped = false;
          for (int k = 0; k < size; ++k) {
            const int xx = rows ? x + k - radius : x, yy = rows ? y : y + k - radius;
            if (xx < 0 || xx >= width || yy < 0 || yy >= height) {
              clipped = true;
              continue;
            }
            used += w[k];
            sum += w[k] * src[yy * stride + 3 * xx + c];
          }
          // A full window is not divided by its weight sum: float weights may add up to slightly
          // more or less than 1, and the division could then push a value across a whole number
          // before truncation.
          dst[y * stride + 3 * x + c] = ClampTrunc(clipped ? sum / used : sum);
        }
  };
  // Rows come first, then columns. Each pass truncates to bytes, so the other order can give
  // different results.
  pass(bits, copy.data(), true);
  pass(copy.data(), bits, false);
}

// The tone boost as stated: the curves, then per pixel the tone table and the saturation.
void CurveToneBoost(BYTE* bits, int width, int height, int stride) {
  static const BYTE xsB[] = {0, 85, 178, 255}, ysB[] = {0, 91, 160, 255};
  static const BYTE xsG[] = {0, 87, 174, 255}, ysG[] = {0, 94, 162, 255};
  static const BYTE xsR[] = {0, 112, 196, 255}, ysR[] = {0, 117, 216, 255};
  // The curves and the tone table come from the kernels themselves. Only the pixel steps that
  // follow are independent here, so faults in the tables must be caught by their own tests.
  PixelKernels::ApplyCurves(bits, width, height, 3, stride, 4, xsB, ysB, 4, xsG, ysG, 4, xsR, ysR);
  BYTE t[256];
  PixelKernels::BrightnessContrastTable(10, 110, t);
  auto clamp = [](int v) { return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v); };
  for (int y = 0; y < height; ++y) {
    BYTE* p = bits + y * stride;
    for (int x = 0; x < width; ++x, p += 3) {
      const int b = t[p[0]], g = t[p[1]], r = t[p[2]];
      // Saturation scales the distance from grey by 1484 / 1024. For B 0, G 255, R 128 the curves
      // and table give 0, 255, 146 and grey is 193. Red becomes ((146 - 193) * 1484 + 193 * 1024)
      // >> 10 = 124. The values must stay signed, as the distance may be negative.
      const int grey = (r * 19595 + g * 38470 + b * 7471) >> 16;
      p[0] = clamp(((b - grey) * 1484 + grey * 1024) >> 10);
      p[1] = clamp(((g - grey) * 1484 + grey * 1024) >> 10);
      p[2] = clamp(((r - grey) * 1484 + grey * 1024) >> 10);
    }
  }
}

// The distortions as stated, per pixel.
void Distort(const BYTE* src, BYTE* dst, int w, int h, int stride, bool bulge) {
  // The circle's radius is half the longer side, so in an oblong picture it reaches past the
  // shorter sides.
  const int R = std::max(w, h) / 2, cx = w / 2, cy = h / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int dx = x - cx, dy = y - cy;
      const long long dist2 = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
      // Pixels outside the circle keep what dst already holds, so dst must start as a copy of the
      // picture. The radius is 0 only for a 1 x 1 picture, and the test avoids a division by zero.
      if (R == 0 || dist2 > static_cast<long long>(R) * R) continue;
      // Grows from 1 at the centre to 2 on the circle.
      const double k = (std::sqrt(static_cast<double>(dist2)) + R) / R;
      // Zero offsets become 1 only after the distance is taken. Doing this earlier would change k
      // along the middle row and column.
      if (dx == 0) dx = 1;
      if (dy == 0) dy = 1;
      // Bulge scales the offset by k / 2, from one half at the centre to 1 on the circle, while
      // squeeze uses 2 / k, from 2 down to 1. Truncation toward zero after adding 0.5 is not
      // symmetric: with k = 1.4, an offset of 4 gives 3 but -4 gives -2, so one half cannot be
      // mirrored from the other.
      const int sx = (bulge ? static_cast<int>(dx * k * 0.5 + 0.5) : static_cast<int>(2 / k * dx + 0.5)) + cx;
      // The vertical mapping is the same in both modes; only the horizontal one differs.
      const int sy = static_cast<int>(k * dy * 0.5 + 0.5) + cy;
      // Squeeze can point outside the picture. At 40 x 61, with dx = 19 on the middle row, k is 49
      // / 30 and the source x is 23 + 20 = 43, so the pixel is left as it was.
      if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
      std::memcpy(dst + y * stride + 3 * x, src + sy * stride + 3 * sx, 3);
    }
}

// Oil paint as stated: per pixel and channel, the commonest bin of the window cut by the
// edges, the lowest bin on a tie.
void OilPaint(const BYTE* src, BYTE* dst, int width, int height, int stride, int radius) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        // Dropping the low three bits gives 32 bins of 8 values each, counted separately for each
        // channel, so a result may combine colours that no single pixel had.
        int bins[32] = {};
        for (int yy = std::max(y - radius, 0); yy <= std::min(y + radius, height - 1); ++yy)
          for (int xx = std::max(x - radius, 0); xx <= std::min(x + radius, width - 1); ++xx)
            ++bins[src[yy * stride + 3 * xx + c] >> 3];
        int top = 0;
        // The strict comparison keeps the lowest bin on a tie. With >= the highest would win.
        for (int b = 1; b < 32; ++b)
          if (bins[b] > bins[top]) top = b;
        dst[y * stride + 3 * x + c] = static_cast<BYTE>(top * 8);
      }
}

}  // namespace reference

// A buffer of random bytes (padding included, so a kernel writing the padding shows).
std::vector<BYTE> RandomBuffer(int stride, int height, std::uint32_t seed) {
  std::vector<BYTE> buf(static_cast<std::size_t>(stride) * height);
  std::uint32_t state = seed * 2654435761u + 1;
  for (BYTE& b : buf) {
    state = state * 1664525u + 1013904223u;
    // Takes the top byte, because the low bits of such a generator repeat after short periods.
    b = static_cast<BYTE>(state >> 24);
  }
  return buf;
}

// Rounds the row up to a multiple of 4 bytes: width 1 gives 4, width 3 gives 12, width 4 stays 12.
int StrideOf(int width) { return (width * 3 + 3) / 4 * 4; }

TEST(KernelEquivalence, BoxAverageDivisionIsExactForEveryReachableSum) {
  // The box blur's multiply-and-shift against the float division, for every count it
  // uses the shortcut for and every sum of that many bytes.
  for (std::uint32_t count = 1; count <= 256; ++count) {
    // The factor must be rounded up. For count 3 it is 5592406, and 6 * 5592406 >> 24 = 2, while
    // 5592405 would give 1. The largest product, with sum 255 * count, stays below 2^32.
    const std::uint32_t m = ((1u << 24) + count - 1) / count;
    const float fc = static_cast<float>(count);
    for (std::uint32_t sum = 0; sum <= 255 * count; ++sum) {
      const BYTE viaFloat = reference::ClampTrunc(static_cast<float>(sum) / fc);
      if (static_cast<BYTE>((sum * m) >> 24) != viaFloat) {
        FAIL() << "sum " << sum << " count " << count;
      }
    }
  }
}

TEST(KernelEquivalence, GreyDimIntegerFormMatchesTheDoubleTable) {
  // The delicate values are the multiples of ten, where the double product must not land just
  // below the whole number: 10 * 0.9 has to give 9, not 8.
  for (unsigned g = 0; g < 256; ++g) EXPECT_EQ(static_cast<BYTE>(g * 9 / 10), static_cast<BYTE>(g * 0.9)) << g;
}

TEST(KernelEquivalence, TablesGreyInvertMatchThePlainLoops) {
  BYTE table[256];
  for (int v = 0; v < 256; ++v) table[v] = static_cast<BYTE>((v * 37 + 11) ^ (v >> 3));
  // The widths include 1 and values on both sides of 16 and 32 pixels, so vector blocks as well as
  // the leftovers at the end of a row are exercised.
  for (int width : {1, 2, 3, 5, 8, 15, 16, 17, 31, 33, 64, 100, 799}) {
    // Widths divisible by 3 get four more bytes than the rounding needs, so width 3 has stride 16.
    // This catches a kernel that works out the stride from the width.
    const int stride = StrideOf(width) + (width % 3 == 0 ? 4 : 0), height = 7;
    const std::vector<BYTE> input = RandomBuffer(stride, height, static_cast<std::uint32_t>(width));
    struct Kernel {
      const char* name;
      void (*fast)(BYTE*, int, int, int);
      void (*plain)(BYTE*, int, int, int);
    };
    // A static pointer, because the lambdas must not capture anything if they are to convert to
    // plain function pointers.
    static const BYTE* t;
    t = table;
    const Kernel kernels[] = {
        {"table", [](BYTE* b, int w, int h, int s) { PixelKernels::ApplyTable(b, w, h, s, t); },
         [](BYTE* b, int w, int h, int s) { reference::ApplyTable(b, w, h, s, t); }},
        {"grey", PixelKernels::ToGrey, reference::ToGrey},
        {"invert", PixelKernels::Invert, reference::Invert},
    };
    for (const Kernel& k : kernels) {
      std::vector<BYTE> fast = input, plain = input;
      k.fast(fast.data(), width, height, stride);
      k.plain(plain.data(), width, height, stride);
      EXPECT_EQ(fast, plain) << k.name << " width " << width;
    }
    // One table per channel, out of place and in place.
    std::vector<BYTE> channels(PixelKernels::kToneLutSize);
    for (int i = 0; i < 768; ++i) channels[i] = static_cast<BYTE>((i * 101 + 7) ^ (i >> 2));
    std::vector<BYTE> expected = input, out(input.size()), inPlace = input;
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < width * 3; ++i) expected[y * stride + i] = channels[256 * (i % 3) + input[y * stride + i]];
    // Padding is not written by the kernel, so it is copied over first. The whole buffers can then
    // be compared.
    for (int y = 0; y < height; ++y)
      std::memcpy(out.data() + y * stride + width * 3, input.data() + y * stride + width * 3, stride - width * 3);
    PixelKernels::ApplyChannelLuts(input.data(), out.data(), width, height, stride, channels.data(), 0);
    PixelKernels::ApplyChannelLuts(inPlace.data(), inPlace.data(), width, height, stride, channels.data(), 0);
    EXPECT_EQ(out, expected) << "channel tables width " << width;
    EXPECT_EQ(inPlace, expected) << "channel tables in place width " << width;
    // By luminance, every entry of the table distinct enough to show a wrong block.
    for (std::size_t i = 0; i < channels.size(); ++i) channels[i] = static_cast<BYTE>(i * 7 + (i >> 8) * 13);
    expected = input;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const BYTE* p = input.data() + y * stride + 3 * x;
        // Skips the 768 bytes of plain channel tables. The index comes from the input pixel before
        // any byte is replaced: B 0, G 255, R 128 gives 39, so the block starts at byte 30720.
        const BYTE* block = channels.data() + 768 + 768 * ((p[0] + p[2] + 2 * p[1]) >> 4);
        for (int c = 0; c < 3; ++c) expected[y * stride + 3 * x + c] = block[256 * c + p[c]];
      }
    inPlace = input;
    PixelKernels::ApplyChannelLuts(inPlace.data(), inPlace.data(), width, height, stride, channels.data(), 1);
    EXPECT_EQ(inPlace, expected) << "tables by luminance width " << width;
    CxImage img(width, height, 24);
    // Copied row by row, since the picture's rows need not be as far apart as the widened stride
    // used here.
    for (int y = 0; y < height; ++y) std::memcpy(img.GetBits(y), input.data() + y * stride, width * 3);
    std::vector<BYTE> plain(static_cast<std::size_t>(width) * 3 * height);
    for (int y = 0; y < height; ++y) std::memcpy(plain.data() + y * width * 3, img.GetBits(y), width * 3);
    reference::GreyDim(plain.data(), width, height, width * 3);
    PixelKernels::GreyDim(&img);
    EXPECT_EQ(Bytes(img), plain) << "grey dim width " << width;
  }
}

TEST(KernelEquivalence, GaussianBlurMatchesThePerPixelSums) {
  // The fixed kernels, and computed ones (their weights as the kernel makes them: in
  // double, normalised, stored as float).
  auto computed = [](int size, double var) {
    // Weights are normalised in double and narrowed to float once. Normalising in float would
    // change last bits and with them some truncated bytes.
    std::vector<double> wd(size);
    double sum = 0;
    for (int i = 0; i < size; ++i) {
      const double d = i - (size - 1) / 2;
      sum += wd[i] = std::exp(-(d * d) / (2 * var));
    }
    std::vector<float> w(size);
    for (int i = 0; i < size; ++i) w[i] = static_cast<float>(wd[i] / sum);
    return w;
  };
  struct Case {
    int width, height, size;
    double variance;
    std::vector<float> weights;
  };
  // The first four use the fixed kernels. Size 5 with variance 0.5 is computed although it is
  // small, because the variance is positive. With variance 0, size 21 uses sigma ((21 - 1) * 0.5 -
  // 1) * 0.3 + 0.8 = 3.5, hence variance 12.25. Several pictures are narrower than the kernel, so
  // every window there is cut.
  const Case cases[] = {
      {67, 23, 3, 0, {0.25f, 0.5f, 0.25f}},
      {33, 41, 5, -1, {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f}},
      {100, 9, 7, 0, {0.03125f, 0.109375f, 0.21875f, 0.28125f, 0.21875f, 0.109375f, 0.03125f}},
      {5, 30, 7, 0, {0.03125f, 0.109375f, 0.21875f, 0.28125f, 0.21875f, 0.109375f, 0.03125f}},
      {80, 45, 9, 2.0, computed(9, 2.0)},
      {61, 50, 21, 0, computed(21, std::pow(((21 - 1) * 0.5 - 1) * 0.3 + 0.8, 2))},
      {3, 3, 5, 0.5, computed(5, 0.5)},
      {7, 12, 21, 0, computed(21, std::pow(((21 - 1) * 0.5 - 1) * 0.3 + 0.8, 2))},
  };
  std::uint32_t seed = 11;
  for (const Case& c : cases) {
    const int stride = StrideOf(c.width);
    const std::vector<BYTE> input = RandomBuffer(stride, c.height, seed++);
    std::vector<BYTE> fast = input, plain = input;
    PixelKernels::GaussianBlur(fast.data(), c.width, c.height, stride, c.size, c.variance);
    reference::GaussianBlur(plain.data(), c.width, c.height, stride, c.weights);
    EXPECT_EQ(fast, plain) << c.width << "x" << c.height << " size " << c.size << " variance " << c.variance;
  }
}

TEST(KernelEquivalence, KeepLightnessMatchesThePerPixelColourModel) {
  BYTE tables[3][256];
  for (int i = 0; i < 256; ++i) {
    tables[0][i] = static_cast<BYTE>(255 - i);
    tables[1][i] = static_cast<BYTE>(i * i / 255);
    tables[2][i] = static_cast<BYTE>(i < 128 ? i / 2 : i);
  }
  for (int width : {1, 16, 17, 48, 100}) {
    const int stride = StrideOf(width), height = 9;
    std::vector<BYTE> input = RandomBuffer(stride, height, static_cast<std::uint32_t>(width) + 70);
    for (int x = 0; x < width; x += 5) input[3 * x] = input[3 * x + 1] = input[3 * x + 2];  // grey pixels
    std::vector<BYTE> fast = input, plain = input;
    PixelKernels::ApplyRgbLutsKeepLightness(fast.data(), width, height, 3, tables[0], tables[1], tables[2]);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        BYTE* p = plain.data() + y * stride + 3 * x;
        // Taken from the input pixel before the tables are applied, because this is the value that
        // must survive.
        const int lightness = PixelKernels::RgbLightness(p[2], p[1], p[0]);
        // Despite their names, these hold the mapped red, green and blue until RgbToHsl converts
        // them in place.
        int h = tables[0][p[2]], s = tables[1][p[1]], l = tables[2][p[0]];
        PixelKernels::RgbToHsl(h, s, l);
        l = lightness;
        PixelKernels::HslToRgb(h, s, l);
        // After HslToRgb the three variables hold red, green and blue again, so they are stored in
        // reverse for the blue, green, red byte order.
        p[0] = static_cast<BYTE>(l);
        p[1] = static_cast<BYTE>(s);
        p[2] = static_cast<BYTE>(h);
      }
    EXPECT_EQ(fast, plain) << "width " << width;
  }
}

TEST(KernelEquivalence, CurveToneBoostMatchesThePerPixelSteps) {
  for (int width : {1, 15, 16, 17, 64, 131}) {
    const int stride = StrideOf(width), height = 5;
    const std::vector<BYTE> input = RandomBuffer(stride, height, static_cast<std::uint32_t>(width) + 40);
    CxImage img(width, height, 24);
    // Copies all rows with their padding in one go, which relies on StrideOf giving the picture's
    // own row distance.
    std::memcpy(img.GetBits(0), input.data(), input.size());
    std::vector<BYTE> plain(input);
    reference::CurveToneBoost(plain.data(), width, height, stride);
    ASSERT_EQ(PixelKernels::CurveToneBoost(&img), 1);
    EXPECT_EQ(std::vector<BYTE>(img.GetBits(0), img.GetBits(0) + input.size()), plain) << "width " << width;
  }
}

TEST(KernelEquivalence, DistortionsMatchThePerPixelFormulas) {
  struct Case {
    int width, height;
  };
  std::uint32_t seed = 5;
  // Wide, tall and square pictures, plus a single column and a single row, where many source
  // positions fall outside and must leave the pixel alone.
  for (const Case& c : {Case{61, 40}, Case{40, 61}, Case{64, 64}, Case{1, 9}, Case{17, 1}, Case{333, 210}}) {
    const int stride = StrideOf(c.width);
    const std::vector<BYTE> input = RandomBuffer(stride, c.height, seed++);
    for (bool bulge : {true, false}) {
      CxImage img(c.width, c.height, 24), source(c.width, c.height, 24);
      std::memcpy(img.GetBits(0), input.data(), input.size());
      std::memcpy(source.GetBits(0), input.data(), input.size());
      std::vector<BYTE> plain(input);
      reference::Distort(input.data(), plain.data(), c.width, c.height, stride, bulge);
      ASSERT_EQ(bulge ? PixelKernels::BulgeDistort(&img, &source) : PixelKernels::SqueezeDistort(&img, &source), 1);
      EXPECT_EQ(std::vector<BYTE>(img.GetBits(0), img.GetBits(0) + input.size()), plain)
          << c.width << "x" << c.height << (bulge ? " bulge" : " squeeze");
    }
  }
}

TEST(KernelEquivalence, OilPaintMatchesThePerPixelHistograms) {
  struct Case {
    int width, height, radius;
    BYTE keep;  // bits of each byte kept: few bins make many ties
  };
  // The masks control how many bins can occur: 0xFF leaves all 32, 0x98 leaves 8, and 0x18 and
  // 0x88 leave 4 each. Radius 0 reduces each byte to its bin start. Both sides are at least 50, so
  // the requested radius applies, unlike in the 10 x 10 picture tested earlier.
  const Case cases[] = {{61, 53, 3, 0xFF}, {61, 53, 3, 0x98}, {50, 50, 0, 0xFF},
                        {57, 64, 1, 0x18}, {50, 77, 22, 0xF8}, {120, 50, 22, 0x88}};
  std::uint32_t seed = 3;
  for (const Case& c : cases) {
    const int stride = StrideOf(c.width);
    std::vector<BYTE> input = RandomBuffer(stride, c.height, seed++);
    for (BYTE& b : input) b &= c.keep;
    CxImage img(c.width, c.height, 24);
    std::memcpy(img.GetBits(0), input.data(), input.size());
    std::vector<BYTE> plain(input);
    reference::OilPaint(input.data(), plain.data(), c.width, c.height, stride, c.radius);
    ASSERT_EQ(PixelKernels::OilPaint(&img, c.radius, 1), 1);
    const std::vector<BYTE> fast(img.GetBits(0), img.GetBits(0) + input.size());
    EXPECT_EQ(fast, plain) << c.width << "x" << c.height << " radius " << c.radius << " keep " << int(c.keep);
  }
}

TEST(KernelEquivalence, BoxBlurMatchesThePlainTwoPassBlur) {
  struct Case {
    int width, height, size, left, top, right, bottom;
  };
  // Covers windows larger than the picture, rectangles of one pixel, one row or one column, and
  // rectangles touching the edges. Sizes 601 and 551 average more than 256 pixels, beyond the
  // counts for which the multiply-and-shift is checked above.
  const Case cases[] = {
      {1, 1, 3, 0, 0, 1, 1},        {2, 9, 3, 0, 0, 2, 9},         {17, 13, 5, 0, 0, 17, 13},
      {33, 20, 21, 0, 0, 33, 20},   {48, 48, 5, 0, 0, 48, 48},     {48, 48, 21, 0, 0, 48, 48},
      {10, 10, 21, 0, 0, 10, 10},   {9, 40, 61, 0, 0, 9, 40},      {64, 31, 7, 5, 3, 50, 29},
      {64, 31, 21, 20, 10, 22, 11}, {40, 40, 9, 0, 0, 40, 1},      {40, 40, 9, 0, 39, 40, 40},
      {799, 6, 5, 0, 0, 799, 6},    {30, 600, 601, 0, 0, 30, 600}, {600, 3, 551, 0, 0, 600, 3},
      {25, 25, 3, 24, 24, 25, 25},  {25, 25, 11, 3, 0, 4, 25},
  };
  std::uint32_t seed = 7;
  for (const Case& c : cases) {
    const int stride = StrideOf(c.width);
    const std::vector<BYTE> input = RandomBuffer(stride, c.height, seed++);
    std::vector<BYTE> fast = input, plain = input;
    PixelKernels::BoxBlurRect(fast.data(), c.width, c.height, stride, c.size, c.left, c.top, c.right, c.bottom);
    reference::BoxBlurRect(plain.data(), c.width, c.height, stride, c.size, c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(fast, plain) << c.width << "x" << c.height << " size " << c.size << " rect " << c.left << ","
                           << c.top << "," << c.right << "," << c.bottom;
  }
  // Flat areas and extremes: all-255 stays 255 through both divisions.
  std::vector<BYTE> white(StrideOf(20) * 20, 255), plain = white;
  // Every average here is exactly 255, so a division that comes out slightly low would show as
  // 254.
  PixelKernels::BoxBlur(white.data(), 20, 20, StrideOf(20), 9);
  reference::BoxBlurRect(plain.data(), 20, 20, StrideOf(20), 9, 0, 0, 20, 20);
  EXPECT_EQ(white, plain);
}

}  // namespace
