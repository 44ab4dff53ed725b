/*
 * Checks the file adapter against real files in a temporary folder, which also serves as the
 * host's storage root. Files are written with the standard library and read through the adapter,
 * or the other way round, so each side checks the other. The last test sends a whole picture
 * through the picture library's encoder and decoder.
 */
#include "headedit/FSImageFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/TempFolder.h"
#include "trellis/FS.h"
#include "trellis/standin/TrellisStandin.h"
#include "ximage/XImage.h"

namespace {

class FSImageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = host::MakeTempFolder("zvfsimg");
    // Storage names resolve below this folder, and the added prefix maps to its "wintemp"
    // subfolder. TearDown undoes both before it deletes the folder.
    TrellisStandin::SetStorageRoot(m_dir);
    TrellisStandin::SetStoragePrefix(u"UserSysWinTemp:", "wintemp");
  }
  void TearDown() override {
    TrellisStandin::RemoveStoragePrefix(u"UserSysWinTemp:");
    TrellisStandin::ClearStorageRoot();
    std::filesystem::remove_all(m_dir);
  }
  std::u16string PlainPath(const std::string& name) const {
    const std::string p = m_dir + "/" + name;
    // Widens byte by byte, so the temporary path has to be ASCII.
    return std::u16string(p.begin(), p.end());
  }
  void WriteLocal(const std::string& name, const std::string& bytes) {
    std::ofstream(m_dir + "/" + name, std::ios::binary) << bytes;
  }
  std::string m_dir;
};

TEST_F(FSImageFileTest, PrefixRule) {
  EXPECT_TRUE(CFSImageFile::IsStorageName(u"OSRoot:/tmp/x"));
  EXPECT_TRUE(CFSImageFile::IsStorageName(u"ZelvoZipStorage:FilterResources\\a.jpg"));
  EXPECT_FALSE(CFSImageFile::IsStorageName(u"C:\\pictures\\me.jpg"));
  EXPECT_FALSE(CFSImageFile::IsStorageName(u"/tmp/me.jpg"));
  EXPECT_FALSE(CFSImageFile::IsStorageName(u"dir\\odd:name.jpg"));
  // A plain path is opened under "OSRoot:"; a storage name as it is.
  WriteLocal("plain.bin", "0123456789");
  CFSImageFile plain(PlainPath("plain.bin").c_str(), CFSImageFile::kModeReadPicture);
  EXPECT_TRUE(plain.IsOpen());
  EXPECT_EQ(plain.GetPath(), CRZStringW(PlainPath("plain.bin")));
  // The folder is made first; the test then expects the create mode to add only the file.
  ASSERT_TRUE(FS::CreateDirectory(u"UserSysWinTemp:BigHead"));
  CFSImageFile stored(u"UserSysWinTemp:BigHead\\new.jpg", CFSImageFile::kModeCreateWrite);
  EXPECT_TRUE(stored.IsOpen());
  EXPECT_EQ(stored.Write("abc", 1, 3), 3u);
  stored.Close();
  EXPECT_TRUE(std::filesystem::exists(m_dir + "/wintemp/BigHead/new.jpg"));
}

TEST_F(FSImageFileTest, ReadCountsWholeItemsOnly) {
  WriteLocal("ten.bin", "0123456789");
  CFSImageFile file(PlainPath("ten.bin").c_str(), CFSImageFile::kModeReadPicture);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Size(), 10);
  char buf[16] = {};
  EXPECT_EQ(file.Read(buf, 4, 2), 2u);  // 8 bytes as two items of 4
  EXPECT_EQ(std::string(buf, 8), "01234567");
  EXPECT_EQ(file.Tell(), 8);
  // Back to the start, so that the next read meets all 10 bytes: two items of 4 and 2 bytes over,
  // hence 0.
  EXPECT_TRUE(file.Seek(0, 0));
  EXPECT_EQ(file.Read(buf, 4, 3), 0u);  // 10 bytes leave a partial item
  // Three before the end is position 7. Reading '7' moves to 8, one step on gives 9, and after '9'
  // the file is used up, so GetC answers -1.
  EXPECT_TRUE(file.Seek(-3, 2));
  EXPECT_EQ(file.GetC(), '7');
  EXPECT_TRUE(file.Seek(1, 1));
  EXPECT_EQ(file.GetC(), '9');
  EXPECT_EQ(file.GetC(), -1);
  EXPECT_FALSE(file.Eof()) << "Eof never reports the end";
  EXPECT_FALSE(file.Seek(0, 7));
  EXPECT_EQ(file.Read(buf, 0, 4), 0u);
}

TEST_F(FSImageFileTest, ClosedFileAnswersNeutralValues) {
  CFSImageFile none(PlainPath("missing.jpg").c_str(), CFSImageFile::kModeReadPicture);
  EXPECT_FALSE(none.IsOpen());
  char c = 0;
  EXPECT_EQ(none.Read(&c, 1, 1), 0u);
  EXPECT_EQ(none.Write(&c, 1, 1), 0u);
  EXPECT_FALSE(none.Seek(0, 0));
  EXPECT_EQ(none.Tell(), 0);
  EXPECT_EQ(none.Size(), -1);
  EXPECT_FALSE(none.PutC('x'));
  EXPECT_EQ(none.GetC(), -1);
  CxImage img;
  // The decoder has to fail on a closed file through these neutral answers alone.
  EXPECT_FALSE(img.Decode(&none, 0));
}

TEST_F(FSImageFileTest, SecondOpenKeepsTheFirstFile) {
  WriteLocal("a.bin", "A");
  WriteLocal("b.bin", "B");
  CFSImageFile file(PlainPath("a.bin").c_str(), CFSImageFile::kModeReadPicture);
  // The refused call must not disturb the open handle, so the next byte still comes from a.bin.
  // Only Close makes room for another file.
  EXPECT_FALSE(file.Open(PlainPath("b.bin").c_str(), CFSImageFile::kModeReadPicture));
  EXPECT_EQ(file.GetC(), 'A');
  EXPECT_TRUE(file.Close());
  EXPECT_TRUE(file.GetPath().IsEmpty());
  EXPECT_TRUE(file.Open(PlainPath("b.bin").c_str(), CFSImageFile::kModeRereadPicture));
  EXPECT_EQ(file.GetC(), 'B');
}

TEST_F(FSImageFileTest, PictureRoundTripThroughTheFileSystem) {
  CxImage img(30, 20, 24);
  // The factors keep the colours within a byte: at most 29 * 8 = 232 and 19 * 12 = 228.
  for (DWORD y = 0; y < 20; ++y)
    for (DWORD x = 0; x < 30; ++x) img.SetPixelColor(x, y, RGBQUAD{BYTE(x * 8), BYTE(y * 12), 90, 0});
  {
    // The inner block ends the writer's life, and so closes the file, before it is opened for
    // reading.
    CFSImageFile out(PlainPath("head.jpg").c_str(), CFSImageFile::kModeCreateWrite);
    ASSERT_TRUE(out.IsOpen());
    ASSERT_TRUE(img.Encode(&out, CXIMAGE_FORMAT_JPG));
  }
  CFSImageFile in(PlainPath("head.jpg").c_str(), CFSImageFile::kModeRereadPicture);
  CxImage back;
  ASSERT_TRUE(back.Decode(&in, CXIMAGE_FORMAT_UNKNOWN));
  EXPECT_EQ(back.GetWidth(), 30u);
  // Green at row 10 was 10 * 12 = 120. JPEG is lossy, so a difference of up to one row's step is
  // accepted.
  EXPECT_NEAR(back.GetPixelColor(15, 10).rgbGreen, 120, 12);
}

}  // namespace
