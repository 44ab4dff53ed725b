/*
 * Tests the zip storage with small packages written to a temporary folder by WritePackage. They
 * are opened from their path or, where a test needs to alter or cut the bytes, read into memory
 * and passed to OpenMemory. The tests cover lookup by checked name, the size cap, seeking, refusal
 * of broken archives and access through an FS mount.
 */
#include "trellis/ZipFileSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/TempFolder.h"
#include "tests/support/HeapProbe.h"
#include "trellis/FS.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

std::vector<std::uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// Reads from the current position, so after a seek only the rest comes back. The small buffer
// makes texts over 7 bytes take several reads.
std::string ReadAll(FS::IFile* file) {
  std::string out;
  char buf[7];
  for (std::size_t n; (n = file->Read(buf, sizeof buf)) > 0;) out.append(buf, n);
  return out;
}

class ZipStorage : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = host::MakeTempFolder("zvzip"); }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string Package(const Entries& entries) {
    const std::string path = m_dir + "/pkg.zip";
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(FS::ZipFileSystem::WritePackage(path, entries));
    return path;
  }
  std::string m_dir;
};

// The package's bytes with every size field of its one entry rewritten to claim size.
std::vector<std::uint8_t> ClaimSize(std::vector<std::uint8_t> zip, std::uint32_t size) {
  // Writes the four bytes in little-endian order, as zip headers store them: 60 MiB, 0x03C00000,
  // becomes 00 00 C0 03.
  auto put = [&](std::size_t at) {
    for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
  };
  // 46 is the fixed length of a central directory header, so each write at offset 22 or 24 stays
  // inside the vector. The scan goes by signature alone and suits only tiny packages whose data
  // does not happen to contain one.
  for (std::size_t i = 0; i + 46 <= zip.size(); ++i) {
    if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 3 && zip[i + 3] == 4) put(i + 22);  // local header
    if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2) put(i + 24);  // central directory
  }
  return zip;
}

TEST_F(ZipStorage, AnEntryClaimingAHugeSizeCostsOnlyWhatItHolds) {
  std::ifstream in(Package({{"a.txt", Text("tiny")}}), std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The claimed 60 MiB stays under the 64 MiB cap, so Open gets past its header check and really
  // starts to read.
  auto fs = FS::ZipFileSystem::OpenMemory(ClaimSize(bytes, 60u << 20), 64u << 20);
  ASSERT_NE(fs, nullptr);
  zvtest::HeapProbe heap;
  EXPECT_EQ(fs->Open("a.txt", FS::Read), nullptr);  // the data does not match its header
  // Open reserves at most 1 MiB on the strength of the header, so 2 MiB leaves some room while a
  // 60 MiB request would fail the test.
  EXPECT_LT(heap.LargestRequest(), 2u << 20);
}

TEST_F(ZipStorage, SeeksNearTheLimitsFailAndKeepThePosition) {
  auto fs = FS::ZipFileSystem::OpenLocal(Package({{"a.txt", Text("alpha")}}));
  ASSERT_NE(fs, nullptr);
  auto file = fs->Open("a.txt", FS::Read);
  ASSERT_NE(file, nullptr);
  // A position above 0 is needed: from 0, INT64_MAX would not overflow and the first seek below
  // would succeed.
  ASSERT_TRUE(file->Seek(2, 0));
  EXPECT_FALSE(file->Seek(INT64_MAX, 1));
  EXPECT_FALSE(file->Seek(INT64_MAX, 2));
  // This sum does not overflow; it is refused because INT64_MIN + 2 is negative.
  EXPECT_FALSE(file->Seek(INT64_MIN, 1));
  EXPECT_EQ(file->Tell(), 2);
  EXPECT_EQ(ReadAll(file.get()), "pha");
}

TEST_F(ZipStorage, ServesEntriesByCheckedName) {
  auto fs = FS::ZipFileSystem::OpenLocal(Package({{"FilterResources/CustomHead/a.jpg", Text("alpha")},
                                                  {"FilterResources\\CustomHead\\B.jpg", Text("bravo")},
                                                  {"top.txt", Text("top")}}));
  ASSERT_NE(fs, nullptr);
  auto a = fs->Open("FilterResources/CustomHead/a.jpg", FS::Read);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Size(), 5);
  EXPECT_EQ(ReadAll(a.get()), "alpha");
  // Two back from the end of 5 bytes is position 3, which leaves "ha".
  EXPECT_TRUE(a->Seek(-2, 2));
  EXPECT_EQ(ReadAll(a.get()), "ha");
  EXPECT_FALSE(a->Seek(-1, 0));
  EXPECT_EQ(a->Write("x", 1), 0u);
  // Backslashes and case do not matter.
  auto b = fs->Open("filterresources/customhead/b.JPG", FS::Read);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ReadAll(b.get()), "bravo");
  EXPECT_TRUE(fs->Exists("FilterResources/CustomHead"));
  // A folder has to match as a whole part, not as the beginning of a longer name.
  EXPECT_FALSE(fs->Exists("Filter"));
  EXPECT_EQ(fs->List(""), (std::vector<std::string>{"FilterResources", "top.txt"}));
  // The order comes from the original spelling, in which the capital B sorts before a.
  EXPECT_EQ(fs->List("FilterResources/CustomHead"), (std::vector<std::string>{"B.jpg", "a.jpg"}));
  EXPECT_EQ(fs->Open("missing.jpg", FS::Read), nullptr);
}

TEST_F(ZipStorage, ReadOnly) {
  auto fs = FS::ZipFileSystem::OpenLocal(Package({{"a.txt", Text("a")}}));
  ASSERT_NE(fs, nullptr);
  EXPECT_EQ(fs->Open("a.txt", FS::Write), nullptr);
  EXPECT_EQ(fs->Open("a.txt", FS::CreateWrite), nullptr);
  EXPECT_FALSE(fs->Remove("a.txt"));
  // The refused calls above must leave the entry readable.
  EXPECT_NE(fs->Open("a.txt", FS::Read), nullptr);
}

TEST_F(ZipStorage, HostileEntryNamesAreLeftOut) {
  auto fs = FS::ZipFileSystem::OpenLocal(Package({{"../escape.txt", Text("x")},
                                                  {"/etc/abs.txt", Text("x")},
                                                  {"C:\\win.txt", Text("x")},
                                                  {"a/../../up.txt", Text("x")},
                                                  {"a//double.txt", Text("x")},
                                                  {"./dot.txt", Text("x")},
                                                  {"ok/fine.txt", Text("fine")}}));
  ASSERT_NE(fs, nullptr);
  // The other entries are dropped one by one and the package still opens, unlike in CUnZipFile,
  // where one bad entry refuses the whole package.
  EXPECT_EQ(fs->EntryNames(), (std::vector<std::string>{"ok/fine.txt"}));
  // Lookups are checked as well: ok/../ok/fine.txt would lead to a real entry but is refused for
  // its "..". Plain escape.txt shows that a bad name is not stored in a shortened form.
  for (const char* name : {"../escape.txt", "/etc/abs.txt", "C:/win.txt", "a/../../up.txt", "ok/../ok/fine.txt",
                           "escape.txt", ""})
    EXPECT_EQ(fs->Open(name, FS::Read), nullptr) << name;
}

TEST_F(ZipStorage, DecompressedSizeIsCapped) {
  const std::string path = Package({{"big.bin", std::vector<std::uint8_t>(5000, 0)},
                                    {"small.bin", std::vector<std::uint8_t>(100, 1)}});
  auto fs = FS::ZipFileSystem::OpenLocal(path, 1000);
  ASSERT_NE(fs, nullptr);
  // The header already gives 5000 bytes against a cap of 1000, so this is refused before anything
  // is unpacked.
  EXPECT_EQ(fs->Open("big.bin", FS::Read), nullptr);
  auto small = fs->Open("small.bin", FS::Read);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->Size(), 100);
}

TEST_F(ZipStorage, BrokenPackagesAreRefused) {
  EXPECT_EQ(FS::ZipFileSystem::OpenLocal(m_dir + "/none.zip"), nullptr);
  const std::string junk = m_dir + "/junk.zip";
  // Starts with the signature of a local header, so looking at the first four bytes would not be
  // enough to refuse it.
  std::ofstream(junk) << "PK\x03\x04 this is not a zip at all";
  EXPECT_EQ(FS::ZipFileSystem::OpenLocal(junk), nullptr);
  EXPECT_EQ(FS::ZipFileSystem::OpenMemory(Text("garbage")), nullptr);
  // A truncated package: the central directory is gone.
  std::ifstream in(Package({{"a.txt", Text(std::string(300, 'a'))}}), std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The directory that libzip needs to open a package lies at the end of the file, so the first
  // half is no use without it.
  bytes.resize(bytes.size() / 2);
  EXPECT_EQ(FS::ZipFileSystem::OpenMemory(bytes), nullptr);
}

TEST_F(ZipStorage, MountedUnderAPrefix) {
  std::ifstream in(Package({{"FilterResources/CustomHead/m.jpg", Text("mask")}}), std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // OpenMemory takes its argument by value, so the storage keeps a copy of its own and does not
  // depend on this vector.
  auto fs = FS::ZipFileSystem::OpenMemory(bytes);
  ASSERT_NE(fs, nullptr);
  ASSERT_TRUE(FS::AddFileSystem(u"ZipTestStorage:", fs));
  auto file = FS::OpenFile(u"ZipTestStorage:FilterResources\\CustomHead\\m.jpg", FS::Read);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(file.get()), "mask");
  EXPECT_EQ(FS::OpenFile(u"ZipTestStorage:..\\..\\etc\\passwd", FS::Read), nullptr);
  EXPECT_TRUE(FS::RemoveFileSystem(u"ZipTestStorage:"));
  // The test still holds the storage through fs, so null here means that the prefix no longer
  // leads to it.
  EXPECT_EQ(FS::OpenFile(u"ZipTestStorage:FilterResources\\CustomHead\\m.jpg", FS::Read), nullptr);
}

}  // namespace
