#include "ximage/XImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "canvex/Canvex.h"
#include "canvex/standin/Surface.h"
#include "ximage/XMemFile.h"

namespace {

CxImage Gradient(DWORD w, DWORD h) {
  CxImage img(w, h, 24);
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w; ++x)
      img.SetPixelColor(x, y, RGBQUAD{BYTE(x * 255 / (w - 1)), BYTE(y * 255 / (h - 1)), BYTE(128), 0});
  return img;
}

std::vector<BYTE> Encode(CxImage& img, DWORD type) {
  CxMemFile file;
  EXPECT_TRUE(img.Encode(&file, type)) << img.GetLastError();
  return file.Data();
}

std::uint32_t Crc(const BYTE* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void Put32(std::vector<BYTE>* v, std::uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v->push_back(static_cast<BYTE>(x >> s));
}

TEST(XImageLayout, BottomUpRowsPaddedToFourBytes) {
  CxImage img(5, 3, 24);
  EXPECT_EQ(img.GetEffWidth(), 16u);
  img.SetPixelColor(0, 0, RGBQUAD{1, 2, 3, 0});
  EXPECT_EQ(img.GetBits(0)[0], 1);
  EXPECT_EQ(img.GetBits(0)[2], 3);
  EXPECT_EQ(img.GetBits(3), nullptr);
  // Crop rectangles count from the top: the top-left pixel is buffer row 2.
  img.SetPixelColor(0, 2, RGBQUAD{9, 9, 9, 0});
  CxImage top;
  ASSERT_TRUE(img.Crop(0, 0, 1, 1, &top));
  EXPECT_EQ(top.GetPixelColor(0, 0).rgbBlue, 9);
  EXPECT_FALSE(img.Crop(3, 3, 2, 2, &top));
}

TEST(XImageCodec, JpegAndPngRoundTrip) {
  CxImage img = Gradient(37, 21);
  CxImage back;
  const std::vector<BYTE> png = Encode(img, CXIMAGE_FORMAT_PNG);
  ASSERT_TRUE(back.Decode(png.data(), static_cast<DWORD>(png.size()), CXIMAGE_FORMAT_UNKNOWN));
  EXPECT_EQ(back.GetType(), CXIMAGE_FORMAT_PNG);
  for (DWORD y = 0; y < 21; ++y) ASSERT_EQ(0, std::memcmp(back.GetBits(y), img.GetBits(y), 37 * 3));

  const std::vector<BYTE> jpg = Encode(img, CXIMAGE_FORMAT_JPG);
  CxMemFile file(jpg);
  ASSERT_TRUE(back.Decode(&file, CXIMAGE_FORMAT_UNKNOWN));
  EXPECT_EQ(back.GetWidth(), 37u);
  EXPECT_EQ(back.GetBpp(), 24);
  for (DWORD y = 0; y < 21; y += 5)
    for (DWORD x = 0; x < 37; x += 6) {
      const RGBQUAD a = img.GetPixelColor(x, y), b = back.GetPixelColor(x, y);
      EXPECT_NEAR(a.rgbBlue, b.rgbBlue, 12);
      EXPECT_NEAR(a.rgbGreen, b.rgbGreen, 12);
    }
  // The type given must match the data.
  EXPECT_FALSE(back.Decode(jpg.data(), static_cast<DWORD>(jpg.size()), CXIMAGE_FORMAT_PNG));
}

TEST(XImageCodec, PngAlphaAndGreyJpeg) {
  CxImage img = Gradient(8, 8);
  img.AlphaSet(40);
  const std::vector<BYTE> png = Encode(img, CXIMAGE_FORMAT_PNG);
  CxImage back;
  ASSERT_TRUE(back.Decode(png.data(), static_cast<DWORD>(png.size()), 0));
  ASSERT_TRUE(back.AlphaIsValid());
  EXPECT_EQ(back.AlphaGet(3, 3), 40);

  CxImage grey(9, 9, 8);
  grey.SetPixelIndex(4, 4, 200);
  const std::vector<BYTE> jpg = Encode(grey, CXIMAGE_FORMAT_JPG);
  ASSERT_TRUE(back.Decode(jpg.data(), static_cast<DWORD>(jpg.size()), 0));
  EXPECT_EQ(back.GetBpp(), 8);
  EXPECT_TRUE(back.IncreaseBpp(24));
  EXPECT_EQ(back.GetBpp(), 24);
}

TEST(XImageCodec, HostileFilesGiveAnInvalidPicture) {
  CxImage img = Gradient(64, 48);
  const std::vector<BYTE> jpg = Encode(img, CXIMAGE_FORMAT_JPG);
  const std::vector<BYTE> png = Encode(img, CXIMAGE_FORMAT_PNG);

  // An over-sized PNG header, with a valid checksum: refused before any pixel memory.
  std::vector<BYTE> huge = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<BYTE> ihdr = {'I', 'H', 'D', 'R'};
  Put32(&ihdr, 30000);
  Put32(&ihdr, 30000);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  Put32(&huge, 13);
  huge.insert(huge.end(), ihdr.begin(), ihdr.end());
  Put32(&huge, Crc(ihdr.data(), ihdr.size()));

  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases = {
      {"truncated jpeg", std::vector<BYTE>(jpg.begin(), jpg.begin() + jpg.size() / 2)},
      {"jpeg header only", std::vector<BYTE>(jpg.begin(), jpg.begin() + 20)},
      {"truncated png", std::vector<BYTE>(png.begin(), png.begin() + png.size() / 2)},
      {"png signature only", std::vector<BYTE>(png.begin(), png.begin() + 8)},
      {"oversized png header", huge},
      {"wrong magic", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
      {"empty", {}},
  };
  // A JPEG whose frame header announces 65000 x 65000 pixels.
  std::vector<BYTE> bigJpeg = jpg;
  for (std::size_t i = 0; i + 8 < bigJpeg.size(); ++i)
    if (bigJpeg[i] == 0xFF && bigJpeg[i + 1] == 0xC0) {
      bigJpeg[i + 5] = bigJpeg[i + 7] = 0xFD;
      bigJpeg[i + 6] = bigJpeg[i + 8] = 0xE8;
      break;
    }
  cases.push_back({"oversized jpeg header", bigJpeg});
  for (const Case& c : cases) {
    CxImage out = Gradient(4, 4);
    CxMemFile file(c.bytes);
    EXPECT_FALSE(out.Decode(&file, CXIMAGE_FORMAT_UNKNOWN)) << c.name;
    EXPECT_FALSE(out.IsValid()) << c.name;
    EXPECT_STRNE(out.GetLastError(), "") << c.name;
  }
}

TEST(XImageCodec, DecodePixelCapIsEnforced) {
  CxImage img = Gradient(40, 30);
  const std::vector<BYTE> png = Encode(img, CXIMAGE_FORMAT_PNG);
  const std::size_t saved = CxImage::GetMaxDecodePixels();
  CxImage::SetMaxDecodePixels(1000);
  CxImage back;
  EXPECT_FALSE(back.Decode(png.data(), static_cast<DWORD>(png.size()), 0));
  CxImage::SetMaxDecodePixels(saved);
  EXPECT_TRUE(back.Decode(png.data(), static_cast<DWORD>(png.size()), 0));
}

TEST(XImageTransforms, ResampleKeepsFlatColourAndNearestPicksPixels) {
  CxImage flat(10, 10, 24);
  for (DWORD y = 0; y < 10; ++y)
    for (DWORD x = 0; x < 10; ++x) flat.SetPixelColor(x, y, RGBQUAD{50, 100, 150, 0});
  for (auto [w, h] : {std::pair{3, 7}, std::pair{25, 4}, std::pair{1, 1}}) {
    CxImage out;
    ASSERT_TRUE(flat.Resample(w, h, 0, &out));
    EXPECT_EQ(out.GetWidth(), static_cast<DWORD>(w));
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) ASSERT_EQ(out.GetPixelColor(x, y).rgbGreen, 100);
  }
  CxImage img = Gradient(4, 4), big;
  ASSERT_TRUE(img.Resample(8, 8, 1, &big));
  EXPECT_EQ(big.GetPixelColor(7, 7).rgbBlue, img.GetPixelColor(3, 3).rgbBlue);
  EXPECT_FALSE(img.Resample(0, 5, 0, &big));
  EXPECT_TRUE(img.IsValid());
}

TEST(XImageTransforms, QuarterTurnsAndFreeRotation) {
  CxImage img(3, 2, 24);
  img.SetPixelColor(2, 1, RGBQUAD{7, 7, 7, 0});  // top-right
  CxImage left, right;
  ASSERT_TRUE(img.RotateLeft(&left));
  ASSERT_TRUE(img.RotateRight(&right));
  EXPECT_EQ(left.GetWidth(), 2u);
  EXPECT_EQ(left.GetPixelColor(0, 2).rgbBlue, 7) << "top-right goes to top-left";
  EXPECT_EQ(right.GetPixelColor(1, 0).rgbBlue, 7) << "top-right goes to bottom-right";
  CxImage same;
  ASSERT_TRUE(img.Rotate(360.0f, &same));
  EXPECT_EQ(0, std::memcmp(same.GetBits(0), img.GetBits(0), img.GetSize()));
  CxImage turned;
  ASSERT_TRUE(Gradient(20, 10).Rotate(30.0f, &turned));
  EXPECT_GT(turned.GetWidth(), 20u);
  ASSERT_TRUE(turned.AlphaIsValid());
  EXPECT_EQ(turned.AlphaGet(0, 0), 0) << "corners outside the source are transparent";
  EXPECT_EQ(turned.AlphaGet(turned.GetWidth() / 2, turned.GetHeight() / 2), 255);
}

TEST(XImageTransforms, LightAndHsl) {
  CxImage img(1, 1, 24);
  img.SetPixelColor(0, 0, RGBQUAD{100, 128, 200, 0});
  ASSERT_TRUE(img.Light(10, 0));
  EXPECT_EQ(img.GetPixelColor(0, 0).rgbBlue, 110);
  ASSERT_TRUE(img.Light(0, 50));  // (v - 128) * 1.5 + 128
  EXPECT_EQ(img.GetPixelColor(0, 0).rgbBlue, 101);
  EXPECT_EQ(img.GetPixelColor(0, 0).rgbGreen, 143);  // 128 + 10 first
  for (RGBQUAD c : {RGBQUAD{0, 0, 255, 0}, RGBQUAD{10, 200, 30, 0}, RGBQUAD{90, 90, 90, 0}}) {
    const RGBQUAD back = CxImage::HSLtoRGB(CxImage::RGBtoHSL(c));
    EXPECT_NEAR(back.rgbRed, c.rgbRed, 2);
    EXPECT_NEAR(back.rgbGreen, c.rgbGreen, 2);
    EXPECT_NEAR(back.rgbBlue, c.rgbBlue, 2);
  }
  EXPECT_EQ(CxImage::RGBtoHSL(RGBQUAD{90, 90, 90, 0}).rgbGreen, 0) << "grey has no saturation";
}

TEST(XImageDraw, BlendsByAlphaIntoACanvas) {
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(4, 4, 0);
  HDC dc = Canvex::GetCanvasHandle(canvas);
  CxImage img(2, 2, 24);
  for (DWORD y = 0; y < 2; ++y)
    for (DWORD x = 0; x < 2; ++x) img.SetPixelColor(x, y, RGBQUAD{0, 0, 255, 0});
  EXPECT_EQ(img.Draw(dc, 1, 1), 1);
  img.AlphaSet(0);
  img.AlphaSet(0, 1, 255);  // top-left opaque
  for (DWORD y = 0; y < 2; ++y)
    for (DWORD x = 0; x < 2; ++x) img.SetPixelColor(x, y, RGBQUAD{255, 0, 0, 0});
  EXPECT_EQ(img.Draw(dc, 1, 1), 1);
  Canvex::Standin::Surface s;
  ASSERT_TRUE(Canvex::Standin::GetDCSurface(dc, &s));
  auto at = [&](int x, int y) { return reinterpret_cast<const DWORD*>(s.bits + y * s.pitch)[x]; };
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(1, 1), 0xFF0000FFu);  // blue drawn over
  EXPECT_EQ(at(2, 2), 0xFFFF0000u);  // red stayed under the transparent pixels
  EXPECT_EQ(img.Draw(nullptr, 0, 0), 0);
  Canvex::DeleteCanvas(canvas);
}

}  // namespace
