/*
 * Checks the catalogue against a temporary storage: what a load reads from XML, what it leaves
 * behind when it fails, which picture a draw picks and which names it refuses. The helpers write
 * the catalogue and its pictures into kFolder; a test loads that folder and then looks at the
 * items or at pixels of a drawn picture. The fixture sets the storage up before each test and
 * holds a catalogue of its own rather than the process-wide one, so no frames pass from test to
 * test.
 */
#include "headedit/CHFrameConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "headedit/FSImageFile.h"
#include "host/FramePackageMaker.h"
#include "host/TempFolder.h"
#include "standin/Journal.h"
#include "trellis/FS.h"
#include "trellis/standin/TrellisStandin.h"

namespace {

constexpr char16_t kFolder[] = u"GlobalDataMisc:ZVMisc\\\\CustomHead\\FrameRes\\";

void WriteFramePicture(const std::u16string& name, DWORD side, RGBQUAD colour) {
  const std::vector<std::uint8_t> png = host::FramePicturePng(side, colour);
  ASSERT_TRUE(FS::WriteWholeFile(std::u16string(kFolder) + name, png.data(), png.size()));
}

// The text is pasted in as it is, so a test can pass broken markup such as "<frame".
void WriteCatalogue(const std::string& frames) {
  const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><list>" + frames + "</list>";
  ASSERT_TRUE(FS::WriteWholeFile(std::u16string(kFolder) + u"CHFrameConfig.xml", xml.data(), xml.size()));
}

// The head window covers 25 to 75 of a picture 100 wide, so the corner shows the frame and the
// centre shows the head.
std::string Frame(const std::string& name, const std::string& extra = "") {
  return "<frame name=\"" + name + "\" description=\"d-" + name + "\" vip=\"0\" angle=\"0\" startx=\"25\" starty=\"25\"" +
         " width=\"50\" height=\"50\" aplpha=\"255\" " + extra + "/>";
}

// Grey 128 differs in each channel from the pure colours of the frame pictures, so a pixel tells
// which picture it came from.
CxImage Grey(DWORD w, DWORD h) {
  CxImage picture(w, h, 24);
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w; ++x) picture.SetPixelColor(x, y, RGBQUAD{128, 128, 128, 0});
  return picture;
}

class Listener : public ICHFrameConfigListener {
 public:
  void OnFrameConfigLoaded() override { ++calls; }
  int calls = 0;
};

class FrameConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TrellisStandin::Reset();
    Standin::ClearJournal();
    m_root = host::MakeTempFolder("frames_test");
    TrellisStandin::SetStorageRoot(m_root);
    TrellisStandin::AddDefaultStorages();
    ASSERT_TRUE(FS::CreateDirectory(kFolder));
  }
  void TearDown() override {
    TrellisStandin::Reset();
    std::filesystem::remove_all(m_root);
  }
  // The reference points into the catalogue's array and ends with the next Load. EXPECT_LT does
  // not stop on failure, so i has to be in range already.
  const CCHFrameItem& Item(int i) {
    const CCHFrameItem* items = nullptr;
    int count = 0, failed = 0;
    EXPECT_TRUE(catalogue.GetFrames(&items, &count, &failed));
    EXPECT_LT(i, count);
    return items[i];
  }
  CCHFrameConfig catalogue;
  std::string m_root;
};

TEST_F(FrameConfigTest, FramesAreReadInOrderWithTheirValuesAndTheirDefaults) {
  // Six elements give five frames, since note is skipped. The first number that fails ends the
  // reading: "yes" for vip leaves zeros and alpha 255, while "x" for alpha, the last one, costs
  // nothing but alpha itself.
  WriteCatalogue(
      "<frame vip=\"1\" description=\"Gold\" name=\"gold\" bigT=\"b\" angle=\"-15\" startx=\"-3\" starty=\"4\""
      " width=\"40\" height=\"30\" aplpha=\"200\"/>"
      "<note name=\"not a frame\"/>"
      "<frame name=\"noalpha\" vip=\"0\" angle=\"5\" startx=\"1\" starty=\"2\" width=\"3\" height=\"4\" aplpha=\"x\"/>"
      "<frame name=\"badvip\" vip=\"yes\" angle=\"5\" startx=\"1\" starty=\"2\" width=\"3\" height=\"4\"/>"
      "<frame name=\"badstart\" vip=\"1\" angle=\"7\" startx=\"1\" starty=\"2.5\" width=\"3\"/>"
      "<frame name=\"missing\" vip=\"1\"/>");
  Listener listener;
  catalogue.SetListener(&listener);
  EXPECT_EQ(catalogue.Load(kFolder, 0), 1);
  EXPECT_EQ(listener.calls, 1);
  ASSERT_EQ(catalogue.Count(), 5);
  struct Want {
    const char16_t* name;
    LONG vip, angle, startx, starty, width, height, alpha;
  } want[] = {
      {u"gold", 1, -15, -3, 4, 40, 30, 200},  {u"noalpha", 0, 5, 1, 2, 3, 4, 255},
      {u"badvip", 0, 0, 0, 0, 0, 0, 255},    // nothing numeric after the first that fails
      {u"badstart", 1, 7, 0, 0, 0, 0, 255},  // both starts or neither
      {u"missing", 1, 0, 0, 0, 0, 0, 255},
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const CCHFrameItem& item = Item(i);
    const Want& w = want[i];
    EXPECT_EQ(item.name.view(), w.name);
    EXPECT_EQ((std::vector<LONG>{item.vip, item.angle, item.startx, item.starty, item.width, item.height, item.alpha}),
              (std::vector<LONG>{w.vip, w.angle, w.startx, w.starty, w.width, w.height, w.alpha}));
  }
  EXPECT_EQ(Item(0).description.view(), u"Gold");
  EXPECT_EQ(Item(0).bigT.view(), u"b");
  // The fixture's catalogue outlives the local listener and does not own it, so the pointer has to
  // go before the listener does.
  catalogue.SetListener(nullptr);
}

TEST_F(FrameConfigTest, TheFrameCountIsCapped) {
  std::string frames;
  // 517 frames are written for a cap of 512; the last one kept must be named "511", which shows
  // that the surplus is cut from the end.
  for (int i = 0; i < CCHFrameConfig::kMaxFrames + 5; ++i) frames += Frame(std::to_string(i));
  WriteCatalogue(frames);
  catalogue.Load(kFolder, 0);
  EXPECT_EQ(catalogue.Count(), CCHFrameConfig::kMaxFrames);
  const std::string last = std::to_string(CCHFrameConfig::kMaxFrames - 1);
  EXPECT_EQ(Item(CCHFrameConfig::kMaxFrames - 1).name.view(), std::u16string(last.begin(), last.end()));
}

// What each load leaves: the items change only with a readable list; the failed flag
// follows the fallback rule; the listener hears every load.
TEST_F(FrameConfigTest, LoadsReplaceItemsOnlyFromAListAndMarkFailedFallbacks) {
  Listener listener;
  catalogue.SetListener(&listener);
  const CCHFrameItem* items = nullptr;
  // The -1 shows what GetFrames writes: without items, count stays -1 while failed becomes 0.
  int count = -1, failed = -1;
  EXPECT_EQ(catalogue.GetFrames(&items, &count, &failed), 0);  // nothing loaded yet
  EXPECT_EQ(count, -1);
  EXPECT_EQ(failed, 0);

  WriteCatalogue(Frame("a") + Frame("b"));
  catalogue.Load(kFolder, 0);
  const CRZStringW missing = u"GlobalDataMisc:nowhere\\";
  // The steps share one catalogue, so their order matters: frames a and b survive the first four,
  // the empty list brings the count to 0, and frame c brings it to 1.
  struct Step {
    const char* what;
    std::function<void()> prepare;
    CRZStringW folder;
    int fallback;
    int count;
    int failed;
  } steps[] = {
      {"missing file, fallback", [] {}, missing, 1, 2, 1},
      {"missing file, no fallback", [] {}, missing, 0, 2, 0},
      {"malformed file", [] { WriteCatalogue("<frame"); }, kFolder, 1, 2, 1},
      {"a document without a list", [] { FS::WriteWholeFile(std::u16string(kFolder) + u"CHFrameConfig.xml", "<x/>", 4); },
       kFolder, 0, 2, 0},
      {"a list without frames empties the catalogue", [] { WriteCatalogue("<other/>"); }, kFolder, 1, 0, 1},
      {"a new list", [] { WriteCatalogue(Frame("c")); }, kFolder, 1, 1, 0},
  };
  int loads = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.prepare();
    catalogue.Load(step.folder, step.fallback);
    EXPECT_EQ(listener.calls, ++loads);
    EXPECT_EQ(catalogue.Count(), step.count);
    EXPECT_EQ(catalogue.Failed() ? 1 : 0, step.failed);
    // The folder changes even when the read fails, because Load stores it before parsing.
    EXPECT_EQ(catalogue.Folder(), step.folder);
  }
  catalogue.SetListener(nullptr);
}

TEST_F(FrameConfigTest, DrawsTheNormalPictureUpTo150PixelsAndTheLargeOneAbove) {
  WriteCatalogue(Frame("both") + Frame("normalonly") + Frame("none"));
  WriteFramePicture(u"both.png", 100, RGBQUAD{0, 0, 255, 0});        // red
  WriteFramePicture(u"both_600.png", 600, RGBQUAD{255, 0, 0, 0});    // blue
  WriteFramePicture(u"normalonly.png", 100, RGBQUAD{0, 255, 0, 0});  // green
  catalogue.Load(kFolder, 0);
  // Index 0 at 150 and 151 pixels sits on both sides of the limit; index 1 has no large picture
  // and falls back to the normal one at 151.
  struct Case {
    int index;
    DWORD width;
    int result;
    RGBQUAD corner;  // the result's corner: the frame picture that was used
  } cases[] = {
      {0, 150, 1, {0, 0, 255, 0}}, {0, 151, 1, {255, 0, 0, 0}}, {1, 151, 1, {0, 255, 0, 0}},
      {2, 60, 0, {128, 128, 128, 0}},                             // no picture: untouched
      {-1, 60, 0, {128, 128, 128, 0}}, {3, 60, 0, {128, 128, 128, 0}},  // outside the items
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " at " + std::to_string(c.width));
    CxImage picture = Grey(c.width, c.width);
    EXPECT_EQ(catalogue.DrawFrame(&picture, c.index), c.result);
    const RGBQUAD corner = picture.GetPixelColor(0, 0, false);
    EXPECT_EQ((std::vector<int>{corner.rgbRed, corner.rgbGreen, corner.rgbBlue}),
              (std::vector<int>{c.corner.rgbRed, c.corner.rgbGreen, c.corner.rgbBlue}));
    // The head shows through the window.
    if (c.result) {
      // Half the width lies inside the window, and 128 is a green value none of the frame pictures
      // has.
      EXPECT_EQ(picture.GetPixelColor(c.width / 2, c.width / 2, false).rgbGreen, 128);
    }
  }
}

// A name from the package never names a file outside the catalogue's folder: such a
// frame stays listed and is never drawn, and nothing outside is opened.
TEST_F(FrameConfigTest, FrameNamesNeverLeaveTheFolder) {
  // This file exists outside the folder, so a result of 0 for the first name comes from the name
  // and not from a missing picture.
  WriteFramePicture(u"..\\outside.png", 100, RGBQUAD{0, 0, 255, 0});
  const char* names[] = {"..\\outside", "../outside", "sub/x", "C:\\x", "GlobalDataMisc:x", ".."};
  std::string frames;
  for (const char* name : names) frames += Frame(name);
  WriteCatalogue(frames);
  catalogue.Load(kFolder, 0);
  ASSERT_EQ(catalogue.Count(), 6);
  // Cleared after the load, so that the count below covers the draws alone.
  Standin::ClearJournal();
  for (int i = 0; i < 6; ++i) {
    CxImage picture = Grey(60, 60);
    EXPECT_EQ(catalogue.DrawFrame(&picture, i), 0) << names[i];
  }
  EXPECT_EQ(Standin::JournalCount("trellis", "FS::OpenFile"), 0u);
  EXPECT_TRUE(CCHFrameConfig::IsSafeFrameName(u"gold.v2"));
  EXPECT_FALSE(CCHFrameConfig::IsSafeFrameName(u""));
}

}  // namespace
