/*
 * Checks the generated mask package against the filter engine that consumes it. The fixture writes
 * a real package to a temporary folder; its tests compare the entry names with the engine's slots
 * and run the filters over a small gradient. The remaining tests call the generator directly, for
 * repeatable output and for unknown names.
 */
#include "filterpack/FilterMasks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "headedit/PictureFilterEngine.h"
#include "host/TempFolder.h"
#include "trellis/ZipFileSystem.h"
#include "ximage/XImage.h"

namespace {

// Keeps the low byte of each unit, so it is right for ASCII names only.
std::string Narrow(const char16_t* text) {
  std::string out;
  for (; *text; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

// Stays within a byte at the 64 x 48 used here: the first channel ends at 40 + 63 * 3 = 229, the
// third falls to 200 - 63 - 47 = 90. From x = 72 the first would wrap.
CxImage Gradient(DWORD w, DWORD h) {
  CxImage img(w, h, 24);
  for (DWORD y = 0; y < h; ++y) {
    BYTE* row = img.GetBits(y);
    for (DWORD x = 0; x < w; ++x) {
      row[3 * x] = static_cast<BYTE>(40 + x * 3);
      row[3 * x + 1] = static_cast<BYTE>(60 + y * 2);
      row[3 * x + 2] = static_cast<BYTE>(200 - x - y);
    }
  }
  return img;
}

// A package written by the generator into a fresh folder.
class GeneratedPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = host::MakeTempFolder("zvfilterpack");
    m_package = m_dir + "/FilterResDownload.zip";
    // A fatal failure here skips the test body, but TearDown still removes the folder.
    ASSERT_TRUE(FilterPack::WriteFilterPackage(m_package));
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::u16string PackageName() const {
    const std::string name = "OSRoot:" + m_package;
    return std::u16string(name.begin(), name.end());
  }

  std::string m_dir;
  std::string m_package;
};

TEST_F(GeneratedPackageTest, HoldsExactlyTheMasksOfTheSlotTable) {
  auto package = FS::ZipFileSystem::OpenLocal(m_package);
  ASSERT_TRUE(package);
  const auto names = package->EntryNames();
  const std::set<std::string> entries(names.begin(), names.end());
  std::set<std::string> expected;
  for (int slot = 0; slot < CPictureFilterEngine::kMaskSlots; ++slot)
    expected.insert(std::string(FilterPack::kMaskFolder) + Narrow(CPictureFilterEngine::MaskFileName(slot)));
  // Sets ignore order and merge slots that share a file; a missing or an extra entry fails.
  EXPECT_EQ(entries, expected);
}

// Every filter runs to its end over the package, which loads every slot; every filter of
// the menu visibly changes a picture (a mask that makes its blend a no-op is a fault).
TEST_F(GeneratedPackageTest, EngineLoadsEveryMaskAndEveryMenuFilterChangesThePicture) {
  CPictureFilterEngine engine(PackageName());
  ASSERT_TRUE(engine.IsMounted());
  const CxImage original = Gradient(64, 48);
  for (int index = 0; index < CPictureFilterEngine::kFilterCount; ++index) {
    // A fresh copy each time, so filters do not build on each other's result.
    CxImage picture(original);
    EXPECT_TRUE(engine.ApplyFilter(&picture, index)) << "filter " << index;
  }
  for (int slot = 0; slot < CPictureFilterEngine::kMaskSlots; ++slot)
    EXPECT_TRUE(engine.IsMaskLoaded(slot)) << Narrow(CPictureFilterEngine::MaskFileName(slot));

  const FilterMenuRow* rows = nullptr;
  int count = 0;
  ASSERT_TRUE(engine.GetFilterMenu(&rows, &count));
  for (int row = 1; row < count; ++row) {
    CxImage picture(original);
    ASSERT_TRUE(engine.ApplyFilter(&picture, rows[row].filterIndex));
    long long changed = 0;
    for (DWORD i = 0; i < picture.GetSize(); ++i)
      changed += std::abs(picture.GetBits(0)[i] - original.GetBits(0)[i]) > 8;
    // More than a twentieth of the bytes must move by at least 9 levels, so slight rounding
    // changes do not pass as an effect.
    EXPECT_GT(changed, static_cast<long long>(picture.GetSize() / 20)) << Narrow(rows[row].nameKey);
  }
}

TEST(FilterPack, OutputIsDeterministic) {
  const auto first = FilterPack::PackageEntries();
  const auto second = FilterPack::PackageEntries();
  // PackageEntries returns an empty list on failure, and two empty lists would compare equal.
  ASSERT_EQ(first.size(), FilterPack::Recipes().size());
  EXPECT_TRUE(first == second);
  CxImage a = FilterPack::RenderSamplePortrait(), b = FilterPack::RenderSamplePortrait();
  EXPECT_EQ(FilterPack::EncodeJpeg(a), FilterPack::EncodeJpeg(b));
}

TEST(FilterPack, UnknownMaskNameRendersNothing) {
  EXPECT_FALSE(FilterPack::RenderMask("missing.jpg").IsValid());
  EXPECT_FALSE(FilterPack::RenderMask("").IsValid());
}

}  // namespace
