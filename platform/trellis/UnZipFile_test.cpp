#include "trellis/UnZipFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/TempFolder.h"
#include "trellis/FS.h"
#include "trellis/ZipFileSystem.h"
#include "trellis/standin/TrellisStandin.h"

namespace {

namespace stdfs = std::filesystem;
using Entry = FS::ZipFileSystem::PackageEntry;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class UnZipTest : public ::testing::Test {
 protected:
  // The order matters: GlobalDataMisc: lies under the storage root, and CreateDirectory needs that
  // prefix to resolve. CustomHead has to exist before Package runs, because libzip does not create
  // missing folders.
  void SetUp() override {
    TrellisStandin::Reset();
    m_root = host::MakeTempFolder("unzip_test");
    TrellisStandin::SetStorageRoot(m_root);
    TrellisStandin::AddDefaultStorages();
    FS::CreateDirectory(u"GlobalDataMisc:CustomHead");
  }
  void TearDown() override {
    // Drops the storage root first, so that no storage path leads into the folder while it is
    // deleted.
    TrellisStandin::Reset();
    stdfs::remove_all(m_root);
  }
  // Writes the package as GlobalDataMisc:CustomHead\p.zip.
  void Package(const std::vector<Entry>& entries) {
    // A fatal assertion leaves only this helper; the calling test runs on after a failed write.
    ASSERT_TRUE(FS::ZipFileSystem::WritePackage(FS::ToLocalPath(kZip), entries));
  }
  // Every file and folder under the storage root, relative to it.
  std::vector<std::string> Tree() const {
    std::vector<std::string> names;
    for (const auto& e : stdfs::recursive_directory_iterator(m_root))
      names.push_back(stdfs::relative(e.path(), m_root).generic_string());
    // Directory iteration has no fixed order, so the names are sorted to compare with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }
  static constexpr const char16_t* kZip = u"GlobalDataMisc:CustomHead\\p.zip";
  static constexpr const char16_t* kTarget = u"GlobalDataMisc:CustomHead\\FrameRes.new\\";
  std::string m_root;
};

// The package mixes the ways an entry can bring its folders: an explicit folder entry, a backslash
// in the name, and deep/er, which no entry announces.
TEST_F(UnZipTest, UnpacksFilesAndFoldersUnderTheTarget) {
  Package({{"CHFrameConfig.xml", Bytes("<list/>"), 0},
           {"frames/", {}, 0},
           {"frames\\a.png", Bytes("a"), 0100644},
           {"deep/er/b_600.png", Bytes("bb"), 0}});
  ASSERT_TRUE(CUnZipFile::UnZipFile(kZip, kTarget));
  std::vector<BYTE> bytes;
  ASSERT_TRUE(FS::ReadWholeFile(u"GlobalDataMisc:CustomHead/FrameRes.new/frames/a.png", &bytes));
  EXPECT_EQ(bytes, Bytes("a"));
  EXPECT_TRUE(FS::FileExists(u"GlobalDataMisc:CustomHead/FrameRes.new/deep/er/b_600.png"));
  EXPECT_TRUE(FS::FileExists(u"GlobalDataMisc:CustomHead/FrameRes.new/CHFrameConfig.xml"));
}

// Each hostile form is refused as a whole: the good entry beside it is not written, no
// file appears outside the target, and the target folder is gone again.
TEST_F(UnZipTest, AnyUnsafeEntryRefusesTheWholePackage) {
  // The last row holds two names that are acceptable alone but fall on one file where case is
  // ignored. The rows with a mode carry Unix type bits for a symbolic link, a FIFO and a character
  // device.
  const std::vector<Entry> cases[] = {
      {{"../escape.png", Bytes("x"), 0}},
      {{"frames/../../escape.png", Bytes("x"), 0}},
      {{"..\\escape.png", Bytes("x"), 0}},
      {{"/tmp/escape.png", Bytes("x"), 0}},
      {{"\\escape.png", Bytes("x"), 0}},
      {{"C:\\escape.png", Bytes("x"), 0}},
      {{"GlobalDataMisc:escape.png", Bytes("x"), 0}},
      {{"a/./b.png", Bytes("x"), 0}},
      {{"nul.png", Bytes("x"), 0}},
      {{"frames/COM1", Bytes("x"), 0}},
      {{"link.png", Bytes("/etc/passwd"), 0120777}},
      {{"fifo", {}, 0010644}},
      {{"device", {}, 0020644}},
      {{"same.png", Bytes("1"), 0}, {"SAME.png", Bytes("2"), 0}},
  };
  for (const auto& hostile : cases) {
    SCOPED_TRACE(hostile.back().name);
    // The good entry goes first, so unpacking that wrote entries as it met them would leave this
    // file behind.
    std::vector<Entry> entries = {{"CHFrameConfig.xml", Bytes("<list/>"), 0}};
    entries.insert(entries.end(), hostile.begin(), hostile.end());
    Package(entries);
    EXPECT_FALSE(CUnZipFile::UnZipFile(kZip, kTarget));
    EXPECT_EQ(Tree(), (std::vector<std::string>{"GlobalDataMisc", "GlobalDataMisc/CustomHead",
                                                "GlobalDataMisc/CustomHead/p.zip"}));
  }
}

TEST_F(UnZipTest, CountAndTotalSizeAreCappedByWhatComesOut) {
  // A bomb: 8 MiB of zeros packs into a few kilobytes.
  Package({{"CHFrameConfig.xml", Bytes("<list/>"), 0}, {"bomb.png", std::vector<std::uint8_t>(8u << 20), 0}});
  // The braces give the entry limit, then the limit on unpacked bytes. Two entries are well under
  // 16, so only the 8 MiB total can break the 4 MiB limit.
  EXPECT_FALSE(CUnZipFile::UnZipFile(kZip, kTarget, {16, 4u << 20}));
  EXPECT_FALSE(FS::DirectoryExists(kTarget));
  // The same package and target pass once 8 MiB plus 7 bytes fit under 9 MiB, so the refusal above
  // also left the target usable.
  EXPECT_TRUE(CUnZipFile::UnZipFile(kZip, kTarget, {16, 9u << 20}));

  std::vector<Entry> many;
  for (int i = 0; i < 17; ++i) many.push_back({"f" + std::to_string(i), Bytes("x"), 0});
  Package(many);
  // Seventeen one-byte entries are far below 1 MiB, so only the count limit of 16 can refuse them.
  // A new target is used because kTarget now holds the files unpacked above.
  EXPECT_FALSE(CUnZipFile::UnZipFile(kZip, u"GlobalDataMisc:CustomHead\\other", {16, 1u << 20}));
  EXPECT_FALSE(FS::DirectoryExists(u"GlobalDataMisc:CustomHead\\other"));
}

TEST_F(UnZipTest, BrokenPackagesAndBusyTargetsAreRefused) {
  Package({{"CHFrameConfig.xml", std::vector<std::uint8_t>(4096, 'x'), 0}});
  std::vector<BYTE> bytes;
  ASSERT_TRUE(FS::ReadWholeFile(kZip, &bytes));
  // Cut short: the central directory is gone.
  ASSERT_TRUE(FS::WriteWholeFile(kZip, bytes.data(), bytes.size() / 2));
  EXPECT_FALSE(CUnZipFile::UnZipFile(kZip, kTarget));
  // Data corrupted in place: the checksum no longer matches.
  bytes[50] ^= 0xFF;  // past the local header (30 bytes) and the name (17)
  // Only half of bytes was written before, but the vector itself is still whole, so this package
  // differs from the good one in a single byte.
  ASSERT_TRUE(FS::WriteWholeFile(kZip, bytes.data(), bytes.size()));
  EXPECT_FALSE(CUnZipFile::UnZipFile(kZip, kTarget));
  EXPECT_FALSE(FS::DirectoryExists(kTarget));
  EXPECT_FALSE(CUnZipFile::UnZipFile(u"GlobalDataMisc:CustomHead\\missing.zip", kTarget));

  // A target that already holds something is neither used nor removed.
  Package({{"CHFrameConfig.xml", Bytes("<list/>"), 0}});
  // Each earlier call was refused, so the target does not exist yet and this write has to bring
  // the folder into being.
  ASSERT_TRUE(FS::WriteWholeFile(u"GlobalDataMisc:CustomHead\\FrameRes.new\\keep.txt", "k", 1));
  EXPECT_FALSE(CUnZipFile::UnZipFile(kZip, kTarget));
  EXPECT_TRUE(FS::FileExists(u"GlobalDataMisc:CustomHead\\FrameRes.new\\keep.txt"));
  EXPECT_FALSE(CUnZipFile::UnZipFile(kZip, u""));
  EXPECT_FALSE(CUnZipFile::UnZipFile(nullptr, kTarget));
}

}  // namespace
