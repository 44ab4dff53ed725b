#include "headedit/PictureFilterEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "headedit/PictureHelper.h"
#include "headedit/PixelKernels.h"
#include "host/TempFolder.h"
#include "standin/Journal.h"
#include "trellis/ZipFileSystem.h"
#include "ximage/XImage.h"
#include "ximage/XMemFile.h"

namespace {

std::vector<std::uint8_t> FlatJpeg(DWORD w, DWORD h, BYTE value) {
  CxImage img(w, h, 24);
  std::memset(img.GetBits(0), value, img.GetSize());
  CxMemFile file;
  img.Encode(&file, CXIMAGE_FORMAT_JPG);
  return file.Data();
}

CxImage Sample(DWORD w, DWORD h) {
  CxImage img(w, h, 24);
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w; ++x) img.SetPixelColor(x, y, RGBQUAD{BYTE(x * 5 + 20), BYTE(y * 4 + 30), BYTE(150), 0});
  return img;
}

std::vector<BYTE> Bytes(const CxImage& img) { return {img.GetBits(0), img.GetBits(0) + img.GetSize()}; }

// Each test gets its own package in a fresh folder and its own engine over it.
class FilterEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = host::MakeTempFolder("zvfilter");
    m_package = m_dir + "/FilterResDownload.zip";
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // Every mask a flat grey of `value`, except those given.
  void WritePackage(BYTE value, std::map<int, std::vector<std::uint8_t>> special = {}) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
    for (int slot = 0; slot < CPictureFilterEngine::kMaskSlots; ++slot) {
      std::u16string file(CPictureFilterEngine::MaskFileName(slot));
      const std::string name = "FilterResources/CustomHead/" + std::string(file.begin(), file.end());
      entries.emplace_back(name, special.count(slot) ? special[slot] : FlatJpeg(16, 16, value));
    }
    ASSERT_TRUE(FS::ZipFileSystem::WritePackage(m_package, entries));
  }
  std::u16string PackageName() const {
    const std::string name = "OSRoot:" + m_package;
    return std::u16string(name.begin(), name.end());
  }

  std::string m_dir;
  std::string m_package;
};

TEST_F(FilterEngineTest, MenuHasThirteenFixedRows) {
  CPictureFilterEngine engine(PackageName());
  const FilterMenuRow* rows = nullptr;
  int count = 0;
  ASSERT_TRUE(engine.GetFilterMenu(&rows, &count));
  ASSERT_EQ(count, 13);
  const int indices[13] = {-1, 0, 19, 12, 3, 4, 5, 6, 7, 9, 11, 14, 16};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(rows[i].filterIndex, indices[i]) << i;
    EXPECT_EQ(rows[i].memberOnly, 0) << i;
  }
  EXPECT_EQ(std::u16string(rows[0].reportId), u"");
  EXPECT_EQ(std::u16string(rows[0].nameKey), u"Zelvo_NewCustomHead_Decorate_Filter_Original");
  EXPECT_EQ(std::u16string(rows[12].reportId), u"0x8002276");
  const FilterMenuRow* again = nullptr;
  engine.GetFilterMenu(&again, &count);
  EXPECT_EQ(again, rows);
  EXPECT_EQ(CPictureFilterEngine::MakeFilterResPath(), CRZStringW(u"ZelvoZipStorage:FilterResources\\CustomHead\\"));
}

TEST_F(FilterEngineTest, IndicesOutsideTheRangeChangeNothing) {
  WritePackage(200);
  CPictureFilterEngine engine(PackageName());
  for (int index : {-1, -7, 24, 100}) {
    CxImage picture = Sample(20, 20);
    EXPECT_FALSE(engine.ApplyFilter(&picture, index)) << index;
    EXPECT_EQ(Bytes(picture), Bytes(Sample(20, 20))) << index;
  }
  CxImage invalid;
  EXPECT_FALSE(engine.ApplyFilter(&invalid, 16));
}

TEST_F(FilterEngineTest, MissingPackageLeavesPicturesUnchanged) {
  CPictureFilterEngine engine(PackageName());  // no package written
  EXPECT_FALSE(engine.IsMounted());
  for (int index : {0, 3, 14, 16, 17, 20}) {
    CxImage picture = Sample(24, 24);
    EXPECT_FALSE(engine.ApplyFilter(&picture, index)) << index;
    EXPECT_EQ(Bytes(picture), Bytes(Sample(24, 24))) << index;
  }
  // Filters without masks still run.
  CxImage picture = Sample(24, 24);
  EXPECT_TRUE(engine.ApplyFilter(&picture, 22));
  EXPECT_NE(Bytes(picture), Bytes(Sample(24, 24)));
}

TEST_F(FilterEngineTest, UnreadableMaskFailsBeforeAnyPixelChanges) {
  WritePackage(200, {{0, {'n', 'o', 't', 'a', 'j', 'p', 'g'}}});
  CPictureFilterEngine engine(PackageName());
  CxImage picture = Sample(24, 24);
  EXPECT_FALSE(engine.ApplyFilter(&picture, 0));  // grey step comes after the load
  EXPECT_EQ(Bytes(picture), Bytes(Sample(24, 24)));
  EXPECT_FALSE(engine.IsMaskLoaded(0));
}

TEST_F(FilterEngineTest, MasksAreLoadedOnceAndOutliveThePackage) {
  WritePackage(90);
  CPictureFilterEngine engine(PackageName());
  ASSERT_TRUE(engine.IsMounted());
  Standin::ClearJournal();
  CxImage first = Sample(30, 30);
  ASSERT_TRUE(engine.ApplyFilter(&first, 16));
  EXPECT_TRUE(engine.IsMaskLoaded(24));
  // Windows keeps a file that the mounted package holds open; the count of opens below
  // still shows that the mask is not read again.
  std::error_code ignored;
  std::filesystem::remove(m_package, ignored);
  CxImage second = Sample(30, 30);
  ASSERT_TRUE(engine.ApplyFilter(&second, 16));
  EXPECT_EQ(Bytes(first), Bytes(second));
  std::size_t opens = 0;
  for (const auto& e : Standin::JournalFind("trellis", "FS::OpenFile"))
    if (e.args.find("mosha_mask0.jpg") != std::string::npos) ++opens;
  EXPECT_EQ(opens, 1u);

  // The result is the screen blend with the mask resampled to the picture's size.
  CxImage mask;
  const std::vector<std::uint8_t> jpeg = FlatJpeg(16, 16, 90);
  ASSERT_TRUE(mask.Decode(jpeg.data(), static_cast<DWORD>(jpeg.size()), 0));
  ASSERT_TRUE(mask.Resample(30, 30, 0));
  CxImage expected = Sample(30, 30);
  CPictureHelper().BlendWithMask(&expected, &mask, 1.0);
  EXPECT_EQ(Bytes(first), Bytes(expected));
}

TEST_F(FilterEngineTest, KeptResamplingsGiveTheFreshlyResampledResult) {
  // Masks of varied content, pictures of more sizes than the engine keeps per mask, and
  // filter 17, which blends into (a copy of) its mask: every call gives the recipe's
  // result with the mask freshly resampled.
  std::map<int, std::vector<std::uint8_t>> masks;
  CxImage pattern = Sample(40, 24);
  CxMemFile file;
  pattern.Encode(&file, CXIMAGE_FORMAT_JPG);
  for (int slot : {0, 25}) masks[slot] = file.Data();
  WritePackage(90, masks);
  CPictureFilterEngine engine(PackageName());
  for (int index : {17, 0}) {
    for (DWORD size : {30u, 48u, 30u, 20u, 25u, 33u, 30u, 48u}) {
      CxImage kept = Sample(size, size), fresh = Sample(size, size);
      ASSERT_TRUE(engine.ApplyFilter(&kept, index));
      CxImage mask;
      ASSERT_TRUE(mask.Decode(masks[0].data(), static_cast<DWORD>(masks[0].size()), 0));
      ASSERT_TRUE(mask.Resample(size, size, 0));
      if (index == 17) {
        CPictureHelper().BlendWithMask(&mask, &fresh, 0.7);
        fresh = mask;
      } else {
        PixelKernels::GreyDim(&fresh);
        CPictureHelper().BlendWithMask(&fresh, &mask, 1.0);
      }
      EXPECT_EQ(Bytes(kept), Bytes(fresh)) << "filter " << index << " size " << size;
    }
  }
}

TEST_F(FilterEngineTest, EveryFilterRunsAtThumbnailSize) {
  WritePackage(128);
  CPictureFilterEngine engine(PackageName());
  for (int index = 0; index < CPictureFilterEngine::kFilterCount; ++index) {
    CxImage picture = Sample(48, 48);
    EXPECT_TRUE(engine.ApplyFilter(&picture, index)) << index;
    EXPECT_TRUE(picture.IsValid()) << index;
    EXPECT_EQ(picture.GetWidth(), 48u) << index;
    EXPECT_EQ(picture.GetHeight(), 48u) << index;
    EXPECT_EQ(picture.GetBpp(), 24) << index;
  }
}

TEST_F(FilterEngineTest, PostcardScalesThePostmarkToTwoThirdsOfTheWidth) {
  // White masks leave the picture (after its tone step) alone; a black 30 x 10 postmark
  // multiplies its landing area to black: at width 60 it becomes 40 x 13, turned, so it
  // covers columns 47..59 of buffer rows 0..39.
  WritePackage(255, {{21, FlatJpeg(30, 10, 0)}});
  CPictureFilterEngine engine(PackageName());
  CxImage picture(60, 60, 24);
  std::memset(picture.GetBits(0), 200, picture.GetSize());
  ASSERT_TRUE(engine.ApplyFilter(&picture, 14));
  EXPECT_EQ(picture.GetPixelColor(47, 0).rgbGreen, 0);
  EXPECT_EQ(picture.GetPixelColor(59, 39).rgbGreen, 0);
  EXPECT_GT(picture.GetPixelColor(46, 0).rgbGreen, 100);
  EXPECT_GT(picture.GetPixelColor(50, 40).rgbGreen, 100);
}

}  // namespace
