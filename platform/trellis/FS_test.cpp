/*
 * Exercises the FS functions against real files in a temporary folder, checking results through FS
 * itself and, in places, through std::filesystem. The fixture resets the shared TrellisStandin
 * state, points the storage root at a new folder and registers the storages, so a name such as
 * "res:a" maps to a path below that folder. Tests pass storage names in and compare local paths,
 * return values and file contents. One test mounts an in-memory file system over a prefix to see
 * which paths it is handed. The last test works on plain text and needs no fixture.
 */
#include "trellis/FS.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/TempFolder.h"
#include "trellis/standin/TrellisStandin.h"

namespace {

namespace stdfs = std::filesystem;

// Gives each test its own storage root. Mounts, prefixes and the root are state shared between
// tests, so it is reset both before and after a test.
class FSTest : public ::testing::Test {
 protected:
  // Reset runs first so that a mount left by earlier code cannot hide a storage registered here.
  // AddPluginStorages is what makes "zvmiscres:" and "zvmiscxtml:" resolve below plugins/zvmisc.
  void SetUp() override {
    TrellisStandin::Reset();
    root = host::MakeTempFolder("fs_test");
    TrellisStandin::SetStorageRoot(root);
    TrellisStandin::AddDefaultStorages();
    TrellisStandin::AddPluginStorages(u"zvmisc");
  }
  // remove_all without an error_code throws when an entry cannot be deleted. The files a test
  // opens are locals of its body, so they are closed before this runs.
  void TearDown() override {
    TrellisStandin::Reset();
    stdfs::remove_all(root);
  }
  // Kept without a trailing separator, as the expectations append "/" themselves.
  std::string root;
};

TEST_F(FSTest, NamesResolveInsideTheirStorageOrNotAtAll) {
  // Segments are resolved one by one. In "res:a\b\..\c" the ".." takes back b and leaves a/c. In
  // "res:a/../../etc/passwd" the first ".." returns to the storage's root and the second would
  // climb above it, so the whole name is invalid.
  struct Case {
    const char16_t* name;
    const char* local;  // relative to the root; nullptr = invalid; "/..." = absolute
  } cases[] = {
      {u"res:Zelvo\\ZVTitleIcon\\ZelvoIcon16.ico", "res/Zelvo/ZVTitleIcon/ZelvoIcon16.ico"},
      {u"res:Zelvo/Mixed\\seps.png", "res/Zelvo/Mixed/seps.png"},
      {u"res:\\\\Zelvo//doubled\\/x", "res/Zelvo/doubled/x"},
      {u"res:./a/./b", "res/a/b"},
      {u"res:a\\b\\..\\c", "res/a/c"},
      {u"res:a/..", "res"},
      {u"res:", "res"},
      {u"res:..", nullptr},
      {u"res:..\\xtml\\secret.xml", nullptr},
      {u"res:a/../../etc/passwd", nullptr},
      {u"res:a\\..\\..\\..\\x", nullptr},
      {u"UserDataImage:head\\1.jpg", "UserDataImage/head/1.jpg"},
      {u"zvmiscres:Zelvo\\x.png", "plugins/zvmisc/res/Zelvo/x.png"},
      {u"zvmiscxtml:ZVChatFrame.xml", "plugins/zvmisc/xtml/ZVChatFrame.xml"},
      {u"OSRoot:/tmp/x", "/tmp/x"},
      {u"OSRoot:\\tmp\\..\\..\\..\\etc", "/etc"},  // the whole file system is its root
      {u"unknown:x", nullptr},
      {u"Res:x", nullptr},  // prefixes are exact
      {u"/etc/passwd", nullptr},
      {u":x", nullptr},
      {u"res:a/\u89e3.txt", "res/a/\xe8\xa7\xa3.txt"},
#if defined(_WIN32)
      {u"OSRoot:C:\\x\\..\\..\\y", "C:/y"},  // a drive is a root
      {u"OSRoot:d:", "d:/"},
#endif
  };
  for (const auto& c : cases) {
    // An expectation that starts with '/' or has ':' as its second character is compared as it
    // stands; "res/a/c" is first put below root. Testing local[0] before local[1] keeps an empty
    // text from being read past its end.
    const bool absolute = c.local && (c.local[0] == '/' || (c.local[0] && c.local[1] == ':'));
    std::string expected = !c.local ? "" : absolute ? c.local : root + "/" + c.local;
    EXPECT_EQ(FS::ToLocalPath(c.name), expected) << Util::Convert::Utf16ToUtf8(c.name).str();
  }
  const char16_t withNul[] = {u'r', u'e', u's', u':', u'a', 0, u'b'};
  // The length is given because a view built from the pointer alone would end at the NUL and test
  // the valid name "res:a".
  EXPECT_EQ(FS::ToLocalPath(std::u16string_view(withNul, 7)), "");
}

TEST_F(FSTest, InvalidNamesFailEveryOperation) {
  // A file outside the storage that an escaping name would reach.
  std::ofstream(root + "/outside.txt") << "secret";
  // "res:" lives in root/res, so one ".." lands in root, where the file really exists. A failure
  // below therefore comes from the name and not from a missing file.
  const std::u16string escape = u"res:..\\outside.txt";
  std::vector<BYTE> bytes;
  EXPECT_FALSE(FS::OpenFile(escape, FS::Read));
  EXPECT_FALSE(FS::FileExists(escape));
  EXPECT_FALSE(FS::ReadWholeFile(escape, &bytes));
  EXPECT_FALSE(FS::WriteWholeFile(escape, "x", 1));
  EXPECT_FALSE(FS::DeleteFile(escape));
  EXPECT_FALSE(FS::MoveFile(escape, u"res:stolen.txt"));
  EXPECT_FALSE(FS::MoveFile(u"res:a", u"res:../a"));
  EXPECT_FALSE(FS::CreateDirectory(u"res:../made"));
  EXPECT_TRUE(FS::ListDirectory(u"res:..").empty());
  // Looks at the disk as well, since a false result alone would not show that nothing was moved,
  // deleted or made.
  EXPECT_TRUE(stdfs::exists(root + "/outside.txt"));
  EXPECT_FALSE(stdfs::exists(root + "/made"));

  // Without a root, only OSRoot: resolves.
  TrellisStandin::ClearStorageRoot();
  EXPECT_EQ(FS::ToLocalPath(u"res:x"), "");
  EXPECT_EQ(FS::ToLocalPath(u"OSRoot:" + Util::Convert::Utf8ToUtf16(root).str()), root);
}

TEST_F(FSTest, CreateWriteMakesParentsAndOpenModesBehave) {
  const char16_t* name = u"UserSysTemp:ZelvoHead\\edit\\head.jpg";
  EXPECT_FALSE(FS::OpenFile(name, FS::Read));   // missing
  EXPECT_FALSE(FS::OpenFile(name, FS::Write));  // Write alone does not create
  {
    // CreateWrite is 0x9001: the Create bit 0x1000 makes the file and its parents, and 0x8000
    // allows writing. The inner block closes the file before it is looked up and reopened.
    auto f = FS::OpenFile(name, FS::CreateWrite);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Write("hello", 5), 5u);
    EXPECT_TRUE(f->Flush());
  }
  EXPECT_TRUE(FS::FileExists(name));
  EXPECT_TRUE(FS::DirectoryExists(u"UserSysTemp:ZelvoHead/edit"));
  EXPECT_FALSE(FS::FileExists(u"UserSysTemp:ZelvoHead/edit"));
  {
    auto f = FS::OpenFile(name, FS::ReadWrite);  // no truncation
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Size(), 5);
    // Origin 2 counts from the end: 5 - 2 = 3, where "lo" of "hello" begins. The third, zeroed
    // byte of tail ends the string for the comparison.
    EXPECT_TRUE(f->Seek(-2, 2));
    char tail[3] = {};
    EXPECT_EQ(f->Read(tail, 2), 2u);
    EXPECT_STREQ(tail, "lo");
    // Origin 1 counts from the current position: 5 - 100 is negative, so the seek fails and the
    // position stays at 5.
    EXPECT_FALSE(f->Seek(-100, 1));
    EXPECT_EQ(f->Tell(), 5);
  }
  {
    auto f = FS::OpenFile(name, FS::Write);  // truncates
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Size(), 0);
  }
  EXPECT_FALSE(FS::OpenFile(u"UserSysTemp:ZelvoHead", FS::Read));  // a folder is not a file
  // The file exists, but mode 0 asks for neither reading nor writing.
  EXPECT_FALSE(FS::OpenFile(name, 0));
}

TEST_F(FSTest, WholeFilesFoldersAndMoves) {
  ASSERT_TRUE(FS::WriteWholeFile(u"GlobalDataMisc:frames/CHFrameConfig.xml", "<a/>", 4));
  std::vector<BYTE> bytes;
  ASSERT_TRUE(FS::ReadWholeFile(u"GlobalDataMisc:frames\\CHFrameConfig.xml", &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<a/>");
  // The file has 4 bytes and the cap is 3. bytes still holds the earlier "<a/>", so the next check
  // shows that a failure clears it.
  EXPECT_FALSE(FS::ReadWholeFile(u"GlobalDataMisc:frames/CHFrameConfig.xml", &bytes, 3));  // over the cap
  EXPECT_TRUE(bytes.empty());

  ASSERT_TRUE(FS::CreateDirectory(u"GlobalDataMisc:frames/unpacked/deep"));
  ASSERT_TRUE(FS::WriteWholeFile(u"GlobalDataMisc:frames/b.bin", "", 0));
  auto names = FS::ListDirectory(u"GlobalDataMisc:frames");
  ASSERT_EQ(names.size(), 3u);
  // Sorting is by character code: 'C' comes before 'b', which comes before 'u'.
  EXPECT_EQ(names[0], u"CHFrameConfig.xml");
  EXPECT_EQ(names[2], u"unpacked");

  EXPECT_FALSE(FS::RemoveEmptyDirectory(u"GlobalDataMisc:frames/unpacked"));  // not empty
  EXPECT_TRUE(FS::RemoveEmptyDirectory(u"GlobalDataMisc:frames/unpacked/deep"));
  EXPECT_FALSE(FS::DeleteFile(u"GlobalDataMisc:frames/unpacked"));  // a folder
  // Moving never replaces an existing target.
  EXPECT_FALSE(FS::MoveFile(u"GlobalDataMisc:frames/b.bin", u"GlobalDataMisc:frames/CHFrameConfig.xml"));
  EXPECT_TRUE(FS::MoveFile(u"GlobalDataMisc:frames/b.bin", u"GlobalDataMisc:frames/c.bin"));
  EXPECT_FALSE(FS::FileExists(u"GlobalDataMisc:frames/b.bin"));
  EXPECT_TRUE(FS::DeleteFile(u"GlobalDataMisc:frames/c.bin"));
  EXPECT_FALSE(FS::DeleteFile(u"GlobalDataMisc:frames/c.bin"));

  // Folders move whole and are deleted with their content.
  ASSERT_TRUE(FS::WriteWholeFile(u"GlobalDataMisc:frames/unpacked/x/y.png", "y", 1));
  ASSERT_TRUE(FS::MoveFile(u"GlobalDataMisc:frames/unpacked", u"GlobalDataMisc:frames/moved"));
  EXPECT_TRUE(FS::FileExists(u"GlobalDataMisc:frames/moved/x/y.png"));
  EXPECT_FALSE(FS::DeleteDirectory(u"GlobalDataMisc:frames/CHFrameConfig.xml"));  // a file
  EXPECT_TRUE(FS::DeleteDirectory(u"GlobalDataMisc:frames/moved"));
  EXPECT_FALSE(FS::DirectoryExists(u"GlobalDataMisc:frames/moved"));
  EXPECT_TRUE(FS::FileExists(u"GlobalDataMisc:frames/CHFrameConfig.xml"));
}

// Names outside any narrow code page reach the system whole: the system's own listing of
// the folder shows the very names written, and every operation finds them again.
TEST_F(FSTest, NamesOutsideTheNarrowCodePageReachTheSystemWhole) {
  const std::u16string folder = u"GlobalDataMisc:\u5934\u50cf";  // 头像
  ASSERT_TRUE(FS::WriteWholeFile(folder + u"/\u7f16\u8f91.jpg", "jpg", 3));  // 编辑.jpg
  EXPECT_TRUE(FS::DirectoryExists(folder));
  auto names = FS::ListDirectory(folder);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], u"\u7f16\u8f91.jpg");
  std::vector<std::u16string> seen;
  // The path is built from UTF-16 pieces and listed without FS, so a name garbled the same way on
  // writing and listing would still show up here.
  for (const auto& entry : stdfs::directory_iterator(stdfs::path(root) / u"GlobalDataMisc" / u"\u5934\u50cf"))
    seen.push_back(entry.path().filename().u16string());
  EXPECT_EQ(seen, std::vector<std::u16string>{u"\u7f16\u8f91.jpg"});

  ASSERT_TRUE(FS::MoveFile(folder + u"/\u7f16\u8f91.jpg", folder + u"\\\u88c1\u526a.jpg"));  // 裁剪.jpg
  std::vector<BYTE> bytes;
  ASSERT_TRUE(FS::ReadWholeFile(folder + u"/\u88c1\u526a.jpg", &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "jpg");
  EXPECT_TRUE(FS::DeleteFile(folder + u"/\u88c1\u526a.jpg"));
  EXPECT_TRUE(FS::RemoveEmptyDirectory(folder));
}

// Positions and sizes are 64-bit: a file written past 4 GiB (sparse, so it costs no disk)
// reports its true size and reads back where it was written.
TEST_F(FSTest, PositionsAndSizesPastFourGibibytes) {
  auto file = FS::OpenFile(u"UserSysTemp:large.bin", FS::CreateWrite);
  ASSERT_TRUE(file);
  // 5 GiB + 3 does not fit 32 bits: cut to its low 32 bits it would become 1 GiB + 3, so a
  // truncated position cannot pass for the right one.
  const std::int64_t far = (std::int64_t{5} << 30) + 3;
  ASSERT_TRUE(file->Seek(far, 0));
  EXPECT_EQ(file->Tell(), far);
  EXPECT_EQ(file->Write("z", 1), 1u);
  EXPECT_EQ(file->Size(), far + 1);
  ASSERT_TRUE(file->Seek(-1, 2));
  EXPECT_EQ(file->Tell(), far);
  char c = 0;
  EXPECT_EQ(file->Read(&c, 1), 1u);
  EXPECT_EQ(c, 'z');
  // The read left the position at far + 1, so this asks for -1, one byte before the start.
  EXPECT_FALSE(file->Seek(-far - 2, 1));  // before the start
  EXPECT_EQ(file->Tell(), far + 1);
}

// A mounted storage that answers from a map of paths.
class MapFileSystem final : public FS::IFileSystem {
 public:
  std::map<std::string, std::string> files;
  // The paths Open was given, in call order. Open returns null, so the path received is all a test
  // can learn from it.
  std::vector<std::string> opened;
  std::unique_ptr<FS::IFile> Open(const std::string& path, DWORD) override {
    opened.push_back(path);
    return nullptr;
  }
  bool Exists(const std::string& path) override { return files.count(path) != 0; }
  bool Remove(const std::string&) override { return false; }
  // Deliberately out of order, so a sorted result shows that ListDirectory does the sorting.
  std::vector<std::string> List(const std::string&) override { return {"b", "a"}; }
};

TEST_F(FSTest, MountedFileSystemsTakePrecedenceWithNormalisedPaths) {
  auto zip = std::make_shared<MapFileSystem>();
  zip->files["filters/lomo.png"] = "";
  ASSERT_TRUE(FS::AddFileSystem(u"res:", zip));
  EXPECT_FALSE(FS::AddFileSystem(u"res:", zip));  // already mounted
  EXPECT_TRUE(FS::FileExists(u"res:filters\\\\lomo.png"));
  EXPECT_FALSE(FS::FileExists(u"res:filters/../../lomo.png"));  // still checked
  // The leading separator and "." vanish and ".." cancels x, leaving "filters/lomo.png".
  FS::OpenFile(u"res:\\filters/./x/../lomo.png", FS::Read);
  EXPECT_EQ(zip->opened, (std::vector<std::string>{"filters/lomo.png"}));
  EXPECT_EQ(FS::ToLocalPath(u"res:filters/lomo.png"), "");  // virtual
  // IFileSystem has no operation that makes folders.
  EXPECT_FALSE(FS::CreateDirectory(u"res:new"));
  auto names = FS::ListDirectory(u"res:filters");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], u"a");

  EXPECT_TRUE(FS::RemoveFileSystem(u"res:"));
  EXPECT_FALSE(FS::RemoveFileSystem(u"res:"));
  EXPECT_EQ(FS::ToLocalPath(u"res:filters/lomo.png"), root + "/res/filters/lomo.png");

  ASSERT_TRUE(FS::AddFileSystem(u"ZelvoZipStorage:", zip));
  EXPECT_TRUE(FS::FileExists(u"ZelvoZipStorage:filters/lomo.png"));
  TrellisStandin::Reset();  // unmounts
  EXPECT_FALSE(FS::FileExists(u"ZelvoZipStorage:filters/lomo.png"));
  // Only the local zip still owns the object, so unmounting released the reference held by the
  // mount.
  EXPECT_EQ(zip.use_count(), 1);
}

// Called through the Util::FS alias, which names the same functions.
TEST(FSPathTest, TheParentFolderKeepsItsLastSeparatorOfEitherKind) {
  EXPECT_EQ(Util::FS::GetParentFolder(u"C:\\Host\\bin\\Arbor.dll"), u"C:\\Host\\bin\\");
  EXPECT_EQ(Util::FS::GetParentFolder(u"/opt/host/bin/Arbor.dll"), u"/opt/host/bin/");
  EXPECT_EQ(Util::FS::GetParentFolder(u"C:/Host\\bin/Arbor.dll"), u"C:/Host\\bin/");
  EXPECT_EQ(Util::FS::GetParentFolder(u"Arbor.dll"), u"");
}

}  // namespace
