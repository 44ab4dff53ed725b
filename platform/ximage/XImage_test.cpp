/*
 * Tests the picture class end to end: memory layout, encoding and decoding, transforms, colour
 * changes and drawing into a canvas. Most pictures come from one gradient helper, and encoded
 * bytes pass through a memory file, so no test touches the disk. Malformed input is either cut and
 * patched from a good encoding or assembled segment by segment by the JPEG and PNG helpers. Those
 * cases check that decoding fails with a message, and some also bound the heap used or the bytes
 * read.
 */
#include "ximage/XImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "canvex/Canvex.h"
#include "canvex/standin/Surface.h"
#include "tests/support/HeapProbe.h"
#include "ximage/XMemFile.h"

namespace {

// Blue rises from 0 to 255 along x and green along y, while red stays 128, so a swapped axis or
// channel shows up. Both sides must be at least 2, because the steps divide by w - 1 and h - 1.
CxImage Gradient(DWORD w, DWORD h) {
  CxImage img(w, h, 24);
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w; ++x)
      img.SetPixelColor(x, y, RGBQUAD{BYTE(x * 255 / (w - 1)), BYTE(y * 255 / (h - 1)), BYTE(128), 0});
  return img;
}

std::vector<BYTE> Encode(CxImage& img, DWORD type) {
  CxMemFile file;
  // EXPECT is used because an ASSERT would return without a value, which this function's return
  // type does not allow. After a failed encode the caller still gets whatever bytes were written.
  EXPECT_TRUE(img.Encode(&file, type)) << img.GetLastError();
  return file.Data();
}

// Bitwise CRC-32 in the reflected form that PNG chunks use. Subtracting the low bit from 0 gives a
// mask of all ones or all zeros, so the polynomial is applied only when the bit shifted out is 1.
std::uint32_t Crc(const BYTE* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Writes the high byte first, the order PNG uses for its numbers: 30000 becomes 00 00 75 30.
void Put32(std::vector<BYTE>* v, std::uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v->push_back(static_cast<BYTE>(x >> s));
}

TEST(XImageLayout, BottomUpRowsPaddedToFourBytes) {
  CxImage img(5, 3, 24);
  // Five pixels of three bytes take 15 bytes, rounded up to the next multiple of 4.
  EXPECT_EQ(img.GetEffWidth(), 16u);
  img.SetPixelColor(0, 0, RGBQUAD{1, 2, 3, 0});
  EXPECT_EQ(img.GetBits(0)[0], 1);
  EXPECT_EQ(img.GetBits(0)[2], 3);
  // Rows 0 to 2 exist, so row 3 is the first one past the end.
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
  // PNG is lossless, so the pixels must match exactly. The comparison covers 37 * 3 = 111 bytes of
  // a 112-byte row and leaves out the padding byte.
  for (DWORD y = 0; y < 21; ++y) ASSERT_EQ(0, std::memcmp(back.GetBits(y), img.GetBits(y), 37 * 3));

  const std::vector<BYTE> jpg = Encode(img, CXIMAGE_FORMAT_JPG);
  CxMemFile file(jpg);
  ASSERT_TRUE(back.Decode(&file, CXIMAGE_FORMAT_UNKNOWN));
  EXPECT_EQ(back.GetWidth(), 37u);
  EXPECT_EQ(back.GetBpp(), 24);
  for (DWORD y = 0; y < 21; y += 5)
    for (DWORD x = 0; x < 37; x += 6) {
      // JPEG is lossy, so sampled pixels are compared with a tolerance. Red is constant in the
      // gradient and is not checked.
      const RGBQUAD a = img.GetPixelColor(x, y), b = back.GetPixelColor(x, y);
      EXPECT_NEAR(a.rgbBlue, b.rgbBlue, 12);
      EXPECT_NEAR(a.rgbGreen, b.rgbGreen, 12);
    }
  // The type given must match the data.
  EXPECT_FALSE(back.Decode(jpg.data(), static_cast<DWORD>(jpg.size()), CXIMAGE_FORMAT_PNG));
}

TEST(XImageCodec, PngAlphaAndGreyJpeg) {
  CxImage img = Gradient(8, 8);
  // Gives the whole picture one alpha value, which the PNG has to carry through to the decoded
  // copy.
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
  // A grey JPEG comes back with 8 bits per pixel rather than being widened to 24; widening is a
  // separate, explicit call.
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
  // These five bytes finish the header: 8 bits per sample, colour type 2 (RGB), then compression,
  // filter and interlace at 0. With two 4-byte sizes they make up the 13 bytes announced below.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  Put32(&huge, 13);
  huge.insert(huge.end(), ihdr.begin(), ihdr.end());
  // The checksum covers the chunk type and data but not the length. It has to be right here, or
  // the file could be refused for a bad checksum and the size limit would go untested.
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
  // Looks for the baseline frame header, FF C0. After the marker come two length bytes and one for
  // precision, so height sits at i + 5 and width at i + 7, high byte first; FD E8 is 65000. The
  // loop bound keeps i + 8 inside the data.
  for (std::size_t i = 0; i + 8 < bigJpeg.size(); ++i)
    if (bigJpeg[i] == 0xFF && bigJpeg[i + 1] == 0xC0) {
      bigJpeg[i + 5] = bigJpeg[i + 7] = 0xFD;
      bigJpeg[i + 6] = bigJpeg[i + 8] = 0xE8;
      break;
    }
  cases.push_back({"oversized jpeg header", bigJpeg});
  for (const Case& c : cases) {
    // Starts from a valid picture, so the IsValid check below proves that a failed decode also
    // drops the old contents.
    CxImage out = Gradient(4, 4);
    CxMemFile file(c.bytes);
    EXPECT_FALSE(out.Decode(&file, CXIMAGE_FORMAT_UNKNOWN)) << c.name;
    EXPECT_FALSE(out.IsValid()) << c.name;
    EXPECT_STRNE(out.GetLastError(), "") << c.name;
  }
}

// Hand-made JPEG segments: one quantisation table, Huffman tables of a single one-bit
// code (DC difference 0, AC end of block), so that every block costs one bit per scan.
void Segment(std::vector<BYTE>* out, BYTE marker, const std::vector<BYTE>& payload) {
  // The length counts its own two bytes but not the marker: a payload of 65 bytes is announced as
  // 67, written 00 43.
  out->insert(out->end(), {0xFF, marker, static_cast<BYTE>((payload.size() + 2) >> 8),
                           static_cast<BYTE>(payload.size() + 2)});
  out->insert(out->end(), payload.begin(), payload.end());
}

std::vector<BYTE> JpegHead(BYTE frame, WORD width, WORD height, int components) {
  std::vector<BYTE> out = {0xFF, 0xD8};
  std::vector<BYTE> dqt = {0};
  // The leading 0 selects table 0 with 8-bit entries, and resize keeps it while appending 64
  // divisors of 1.
  dqt.resize(65, 1);
  Segment(&out, 0xDB, dqt);
  std::vector<BYTE> sof = {8, static_cast<BYTE>(height >> 8), static_cast<BYTE>(height),
                           static_cast<BYTE>(width >> 8), static_cast<BYTE>(width), static_cast<BYTE>(components)};
  // Per component: its number, sampling 1 x 1, and quantisation table 0.
  for (int c = 1; c <= components; ++c) sof.insert(sof.end(), {static_cast<BYTE>(c), 0x11, 0});
  Segment(&out, frame, sof);
  for (BYTE table : {0x00, 0x10}) {  // DC table 0, AC table 0: one code of one bit for symbol 0
    std::vector<BYTE> dht = {table, 1};
    // Sixteen counts follow the table byte, one per code length. The first is 1 and the other
    // fifteen are 0, so there is a single code, the bit 0, and the symbol pushed next belongs to
    // it.
    dht.resize(17, 0);
    dht.push_back(0);
    Segment(&out, 0xC4, dht);
  }
  return out;
}

// A scan header over the first `components` components for coefficients ss..se, then
// `bits` zero bits of entropy-coded data.
void Scan(std::vector<BYTE>* out, int components, BYTE ss, BYTE se, std::size_t bits) {
  std::vector<BYTE> sos = {static_cast<BYTE>(components)};
  for (int c = 1; c <= components; ++c) sos.insert(sos.end(), {static_cast<BYTE>(c), 0x00});
  // The last byte is the successive-approximation field; 0 marks a first pass at full precision.
  sos.insert(sos.end(), {ss, se, 0});
  Segment(out, 0xDA, sos);
  // Rounds up to whole bytes, so 64 bits take 8 bytes and 65 would take 9. Zero bytes need no
  // stuffing, which JPEG requires only after FF.
  out->insert(out->end(), (bits + 7) / 8, 0x00);
}

// A progressive grey picture whose AC band is coded again and again (each time the same
// first pass, which the decoder accepts).
std::vector<BYTE> ProgressiveGrey(WORD side, int acScans) {
  std::vector<BYTE> out = JpegHead(0xC2, side, side, 1);
  // One block covers 8 x 8 pixels, so side should be a multiple of 8. A side of 64 gives 64
  // blocks, and each scan then carries just 8 bytes of data.
  const std::size_t blocks = std::size_t(side / 8) * (side / 8);
  Scan(&out, 1, 0, 0, blocks);
  for (int i = 0; i < acScans; ++i) Scan(&out, 1, 1, 63, blocks);
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

// The length is written as given, whatever the size of data, so a chunk can announce more than it
// holds. No checksum is appended.
std::vector<BYTE> PngChunk(std::vector<BYTE> png, const char* type, std::uint32_t length, std::vector<BYTE> data) {
  Put32(&png, length);
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  return png;
}

TEST(XImageCodec, ScansPastTheLimitAreRefused) {
  CxImage img;
  // The DC scan counts too, so this file has exactly kMaxJpegScans scans and must still decode.
  // The next one has 1001.
  const std::vector<BYTE> fine = ProgressiveGrey(64, CxImage::kMaxJpegScans - 1);
  ASSERT_TRUE(img.Decode(fine.data(), static_cast<DWORD>(fine.size()), CXIMAGE_FORMAT_UNKNOWN)) << img.GetLastError();
  EXPECT_EQ(img.GetWidth(), 64u);
  const std::vector<BYTE> many = ProgressiveGrey(64, 1000);
  EXPECT_FALSE(img.Decode(many.data(), static_cast<DWORD>(many.size()), CXIMAGE_FORMAT_UNKNOWN));
  EXPECT_STREQ(img.GetLastError(), "too many JPEG scans");
}

// Small files whose headers claim huge allocations are refused before the memory is
// asked for: by the data they actually hold, not by the size they announce.
TEST(XImageCodec, SmallHostileFilesAreRefusedWithoutTheMemoryTheyClaim) {
  CxImage img = Gradient(64, 48);
  const std::vector<BYTE> png = Encode(img, CXIMAGE_FORMAT_PNG);
  // The 33 bytes are 8 of signature, 4 of length, 4 of type, 13 of header data and 4 of checksum.
  const std::vector<BYTE> pngHead(png.begin(), png.begin() + 33);  // signature and IHDR

  // At 6000 x 6000 each component has 750 * 750 = 562500 blocks. At one bit per block, four
  // components would need 281250 bytes for this scan, but only 4 are present.
  std::vector<BYTE> cmyk = JpegHead(0xC2, 6000, 6000, 4);  // 36 Mpx, four components
  Scan(&cmyk, 4, 0, 0, 32);
  cmyk.insert(cmyk.end(), {0xFF, 0xD9});
  std::vector<BYTE> baseline = JpegHead(0xC0, 6000, 6000, 3);
  Scan(&baseline, 3, 0, 63, 64);
  baseline.insert(baseline.end(), {0xFF, 0xD9});

  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  const Case cases[] = {
      {"png text chunk claiming 2 GB", PngChunk(pngHead, "tEXt", 0x7FFFFFF0u, {'k', 0, 'v', 'v', 'v', 'v', 'v', 'v', 'v', 'v'})},
      {"png compressed text claiming 2 GB", PngChunk(pngHead, "zTXt", 0x7FFFFFF0u, {'k', 0, 0, 0x78, 0x9C})},
      {"progressive cmyk header of 36 Mpx", cmyk},
      {"baseline header of 36 Mpx", baseline},
  };
  for (const Case& c : cases) {
    CxImage out;
    zvtest::HeapProbe heap;
    EXPECT_FALSE(out.Decode(c.bytes.data(), static_cast<DWORD>(c.bytes.size()), CXIMAGE_FORMAT_UNKNOWN)) << c.name;
    // The bound is 4 MiB, while a 24-bit bitmap of 6000 x 6000 would take 108000000 bytes, so
    // allocating the announced picture would fail the test.
    EXPECT_LT(heap.LargestRequest(), 4u << 20) << c.name << " (" << c.bytes.size() << " bytes)";
    EXPECT_LT(heap.PeakBytes(), 4u << 20) << c.name;
    EXPECT_STRNE(out.GetLastError(), "") << c.name;
  }
}

// A file is read only once its first bytes name a picture format.
TEST(XImageCodec, FileOfNoPictureFormatIsRefusedAfterItsFirstBytes) {
  // A file without an end: any request for a non-zero item size is met in full with the letter x,
  // and read adds up the bytes handed out. That total shows how far Decode went before giving up.
  class Endless final : public CxMemFile {
   public:
    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override {
      if (!buffer || size == 0) return 0;
      std::memset(buffer, 'x', size * count);
      read += size * count;
      return count;
    }
    LONG Size() override { return static_cast<LONG>(CxImage::kMaxFileBytes); }
    std::size_t read = 0;
  };
  Endless file;
  CxImage img;
  zvtest::HeapProbe heap;
  EXPECT_FALSE(img.Decode(&file, CXIMAGE_FORMAT_UNKNOWN));
  EXPECT_STREQ(img.GetLastError(), "unknown picture format");
  EXPECT_LT(file.read, 1u << 20);
  EXPECT_LT(heap.PeakBytes(), 1u << 20);
}

TEST(XImageCodec, DecodePixelCapIsEnforced) {
  CxImage img = Gradient(40, 30);
  const std::vector<BYTE> png = Encode(img, CXIMAGE_FORMAT_PNG);
  const std::size_t saved = CxImage::GetMaxDecodePixels();
  // The picture has 40 * 30 = 1200 pixels, just over this cap. The cap is static and shared by all
  // pictures, so it is put back below; the check in between is an EXPECT so that a failure cannot
  // skip that.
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
  // The sizes shrink both sides, grow one while shrinking the other, and go down to a single
  // pixel. Averaging equal pixels must give the same value, so weights that do not add up to one
  // would show.
  for (auto [w, h] : {std::pair{3, 7}, std::pair{25, 4}, std::pair{1, 1}}) {
    CxImage out;
    ASSERT_TRUE(flat.Resample(w, h, 0, &out));
    EXPECT_EQ(out.GetWidth(), static_cast<DWORD>(w));
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) ASSERT_EQ(out.GetPixelColor(x, y).rgbGreen, 100);
  }
  CxImage img = Gradient(4, 4), big;
  ASSERT_TRUE(img.Resample(8, 8, 1, &big));
  // Nearest sampling maps column 7 of 8 to 7 * 4 / 8 = 3, the last source column; rows work the
  // same way.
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
  // A full turn must give back identical bytes, not a resampled likeness.
  EXPECT_EQ(0, std::memcmp(same.GetBits(0), img.GetBits(0), img.GetSize()));
  CxImage turned;
  ASSERT_TRUE(Gradient(20, 10).Rotate(30.0f, &turned));
  // The turned box is wider than the source: 20 * cos 30 + 10 * sin 30 is about 22.3.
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
  // The second call works on the result of the first: (110 - 128) * 1.5 + 128 = 101.
  EXPECT_EQ(img.GetPixelColor(0, 0).rgbBlue, 101);
  EXPECT_EQ(img.GetPixelColor(0, 0).rgbGreen, 143);  // 128 + 10 first
  for (RGBQUAD c : {RGBQUAD{0, 0, 255, 0}, RGBQUAD{10, 200, 30, 0}, RGBQUAD{90, 90, 90, 0}}) {
    // HSL values travel in an RGBQUAD, with saturation in rgbGreen. They are rounded to bytes on
    // the way, hence the tolerance of 2.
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
  // All pixels become transparent first, then one is made opaque. Row 1 is the top row of this
  // two-row picture. The recolouring below passes 0 as the fourth byte, and the drawn result shows
  // that this leaves the alpha untouched.
  img.AlphaSet(0);
  img.AlphaSet(0, 1, 255);  // top-left opaque
  for (DWORD y = 0; y < 2; ++y)
    for (DWORD x = 0; x < 2; ++x) img.SetPixelColor(x, y, RGBQUAD{255, 0, 0, 0});
  EXPECT_EQ(img.Draw(dc, 1, 1), 1);
  Canvex::Standin::Surface s;
  ASSERT_TRUE(Canvex::Standin::GetDCSurface(dc, &s));
  // Surface rows count from the top, unlike picture rows.
  auto at = [&](int x, int y) { return reinterpret_cast<const DWORD*>(s.bits + y * s.pitch)[x]; };
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(1, 1), 0xFF0000FFu);  // blue drawn over
  EXPECT_EQ(at(2, 2), 0xFFFF0000u);  // red stayed under the transparent pixels
  EXPECT_EQ(img.Draw(nullptr, 0, 0), 0);
  Canvex::DeleteCanvas(canvas);
}

}  // namespace
