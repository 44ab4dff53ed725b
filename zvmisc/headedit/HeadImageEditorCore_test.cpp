#include "headedit/HeadImageEditorCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModuleWorldTest.h"
#include "canvex/Canvex.h"
#include "headedit/CHFrameConfig.h"
#include "headedit/FSImageFile.h"
#include "lw/standin/LWStandin.h"
#include "trellis/FS.h"

namespace {

// Counts the calls and keeps the latest shade width, where -1 means none came. Sources are stored
// as mode and width, such as 0:375, because the picture itself is valid during the call only.
class RecordingHost : public IHeadEditorCoreHost {
 public:
  void OnEditChanged() override { ++changes; }
  void ResetPanels() override { ++resets; }
  void SetShadeSelectionWidth(LONG width) override { shadeWidth = width; }
  void SetDecorateSource(LONG mode, CxImage* picture) override {
    sources.push_back(std::to_string(mode) + ":" + std::to_string(picture->GetWidth()));
  }
  int changes = 0, resets = 0;
  LONG shadeWidth = -1;
  std::vector<std::string> sources;
};

// A picture whose pixels tell where they are: red x, green y (mod 256), blue 90.
CxImage Gradient(DWORD w, DWORD h) {
  // RGBQUAD lists blue first, so the braces below set blue 90, green y * 7 and red x * 3, the last
  // two wrapping at 256: red at x = 200 is 600 - 512 = 88.
  CxImage picture(w, h, 24);
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w; ++x)
      picture.SetPixelColor(x, y, RGBQUAD{90, static_cast<BYTE>(y * 7), static_cast<BYTE>(x * 3), 0});
  return picture;
}

std::u16string WritePicture(const CxImage& picture, const std::u16string& name) {
  const std::u16string path = u"UserSysTemp:" + name;
  // PNG is lossless, so the core decodes exactly the pixels that were generated.
  CFSImageFile file(path.c_str(), CFSImageFile::kModeCreateWrite);
  EXPECT_TRUE(file.IsOpen() && const_cast<CxImage&>(picture).Encode(&file, CXIMAGE_FORMAT_PNG));
  return path;
}

CxImage ReadPicture(const std::u16string& path) {
  CxImage picture;
  CFSImageFile file(path.c_str(), CFSImageFile::kModeReadPicture);
  picture.Decode(&file, CXIMAGE_FORMAT_UNKNOWN);
  return picture;
}

RECT RectOf(IUnknown* element) {
  RECT r{};
  QueryAs<ILWElementOps>(element)->GetRect(&r);
  return r;
}

class HeadImageEditorCoreTest : public ModuleWorldTest {
 protected:
  void SetUp() override {
    ModuleWorldTest::SetUp();
    Util::LW::CreateObject(IID_OF(ILWObject), IID_OF(ILWElementOps), container.ReleaseAndGetVoidAddressOf());
    Util::LW::CreateObject(IID_OF(ILWObject), IID_OF(ILWElementOps), picture.ReleaseAndGetVoidAddressOf());
    const RECT area{0, 0, 400, 400};
    container->SetRect(&area);
    container->AppendChild(picture.Get());
    // No filter engine is passed, so ApplyHueAndFilter skips the filter step in these tests.
    core = std::make_unique<CHeadImageEditorCore>(&host, nullptr, frames.get());
    ASSERT_TRUE(core->Attach(container.Get(), picture.Get()));
  }
  // The core goes first: its destructor still unbinds from the elements and cancels the timer, and
  // it holds a plain pointer to frames. The module world ends last.
  void TearDown() override {
    core.reset();
    frames.reset();  // its texts count as the world's
    LWStandin::Destroy(container.Get());
    container.Reset();
    picture.Reset();
    ModuleWorldTest::TearDown();
  }
  HRESULT Load(DWORD w, DWORD h) { return core->LoadPicture(WritePicture(Gradient(w, h), u"in.png").c_str()); }

  RecordingHost host;
  std::unique_ptr<CCHFrameConfig> frames = std::make_unique<CCHFrameConfig>();
  ComPtr<ILWElementOps> container, picture;
  std::unique_ptr<CHeadImageEditorCore> core;
};

TEST_F(HeadImageEditorCoreTest, APictureIsFittedWithoutEnlargingCentredAndGivenASquareSelection) {
  // A fitted 600 x 300 picture is 400 x 200, whose shorter side less 25 gives 175; at 30 the side
  // isn't above 40 and stays whole.
  struct Case {
    DWORD w, h;
    RECT placed;
    LONG side;
  } cases[] = {
      {600, 300, {0, 100, 400, 300}, 175},   // fills the width
      {300, 600, {100, 0, 300, 400}, 175},   // fills the height
      {300, 200, {50, 100, 350, 300}, 175},  // smaller: its own size
      {30, 30, {185, 185, 215, 215}, 30},    // too small to shrink the selection
      {400, 400, {0, 0, 400, 400}, 375},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ASSERT_EQ(Load(c.w, c.h), S_OK);
    const RECT r = RectOf(picture.Get());
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{c.placed.left, c.placed.top, c.placed.right, c.placed.bottom}));
    EXPECT_EQ(core->Display()->GetWidth(), static_cast<DWORD>(r.right - r.left));
    const RECT s = core->Selection();
    EXPECT_EQ(s.right - s.left, c.side);
    EXPECT_EQ(s.bottom - s.top, c.side);
    EXPECT_EQ(s.left, (r.right - r.left - c.side) / 2);
    EXPECT_EQ(host.shadeWidth, c.side);
    EXPECT_EQ(core->Preview()->GetWidth(), static_cast<DWORD>(c.side));
  }
  // One report and one panel reset for each of the five loads.
  EXPECT_EQ(host.changes, 5);
  EXPECT_EQ(host.resets, 5);
}

TEST_F(HeadImageEditorCoreTest, OperationsNeedAPictureAndAFailedLoadEmptiesTheEditor) {
  CxImage result;
  BSTR path = nullptr;
  EXPECT_EQ(core->RotateLeft(), E_ACCESSDENIED);
  EXPECT_EQ(core->FitPicture(), E_ACCESSDENIED);
  EXPECT_EQ(core->GetResultImage(nullptr, nullptr, &result), E_ACCESSDENIED);
  EXPECT_EQ(core->SaveResultPicture(nullptr, nullptr, &path), E_ACCESSDENIED);
  // The out pointer is checked ahead of the missing picture, hence a different error from the line
  // above.
  EXPECT_EQ(core->SaveResultPicture(nullptr, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(core->LoadPicture(nullptr), E_INVALIDARG);

  // A good picture comes first, so the null pointers below show that the failed load dropped it.
  ASSERT_EQ(Load(100, 80), S_OK);
  // The eight signature bytes of a PNG and ten bytes of text: the file opens but can't be decoded.
  ASSERT_TRUE(FS::WriteWholeFile(u"UserSysTemp:broken.png", "\x89PNG\r\n\x1a\nnot really", 18));
  EXPECT_EQ(core->LoadPicture(u"UserSysTemp:broken.png"), E_FAIL);
  EXPECT_FALSE(core->IsLoaded());
  EXPECT_EQ(core->Source(), nullptr);
  EXPECT_EQ(core->Display(), nullptr);
  EXPECT_EQ(core->Preview(), nullptr);
  EXPECT_EQ(core->RotateRight(), E_ACCESSDENIED);
}

TEST_F(HeadImageEditorCoreTest, FourQuarterTurnsRestoreThePictureAndEachResetsTheSelection) {
  ASSERT_EQ(Load(300, 200), S_OK);
  // A copy is needed because the turns change the source itself.
  const CxImage original(*core->Source());
  const RECT moved{10, 10, 60, 60};
  core->Marquee()->SetSelectRect(&moved);
  ASSERT_EQ(core->RotateLeft(), S_OK);
  EXPECT_EQ(core->Source()->GetWidth(), 200u);
  EXPECT_EQ(core->Selection().right - core->Selection().left, 175);  // reset, not the moved one
  ASSERT_EQ(core->RotateLeft(), S_OK);
  ASSERT_EQ(core->RotateRight(), S_OK);
  ASSERT_EQ(core->RotateRight(), S_OK);
  ASSERT_EQ(core->Source()->GetSize(), original.GetSize());
  EXPECT_TRUE(std::equal(original.GetBits(0), original.GetBits(0) + original.GetSize(), core->Source()->GetBits(0)));
  // One change from the load and four from the turns; setting the selection by hand adds none.
  EXPECT_EQ(host.changes, 5);
}

TEST_F(HeadImageEditorCoreTest, SavedResultsAreJpegsOfTheMappedSelectionWithinTheBound) {
  ASSERT_EQ(Load(2000, 2000), S_OK);
  const RECT whole{0, 0, 400, 400};
  core->Marquee()->SetSelectRect(&whole);
  const SIZE bound{800, 800};
  // The source is five times the display. The whole selection maps to 2000 pixels and is bounded
  // to 800; 100 pixels map to 500, under the bound, and aren't enlarged to it.
  struct Case {
    RECT selection;
    LONG side;
  } cases[] = {{{0, 0, 400, 400}, 800}, {{100, 100, 200, 200}, 500}};
  for (const Case& c : cases) {
    core->Marquee()->SetSelectRect(&c.selection);
    // Previews of 400 and 100 pixels are both smaller than the results, so both files are rebuilt
    // from the source.
    ASSERT_EQ(core->RenderPreview(TRUE), S_OK);
    BSTR path = nullptr;
    ASSERT_EQ(core->SaveResultPicture(nullptr, &bound, &path), S_OK);
    const std::u16string name(path);
    SysFreeString(path);
    EXPECT_EQ(name.rfind(u"UserSysWinTemp:ZVMisc\\\\BigHead\\{", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 5), u"}.jpg");
    const CxImage saved = ReadPicture(name);
    EXPECT_EQ(saved.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(saved.GetWidth(), static_cast<DWORD>(c.side));
    EXPECT_EQ(saved.GetHeight(), static_cast<DWORD>(c.side));
  }
}

TEST_F(HeadImageEditorCoreTest, HueReachesPreviewsAndResultsAndTheFrameOnlyResults) {
  // A one-frame catalogue: opaque blue around a transparent middle half.
  for (const auto& entry : host::FramePackageEntries({"blue"})) {
    ASSERT_TRUE(FS::WriteWholeFile(u"UserSysTemp:frames\\" + Util::Convert::Utf8ToUtf16(entry.name).str(),
                                   entry.bytes.data(), entry.bytes.size()));
  }
  frames->Load(u"UserSysTemp:frames\\", 0);
  ASSERT_EQ(frames->Count(), 1);
  ASSERT_EQ(Load(400, 400), S_OK);
  // A saturation of -1 sets S to 0 for all pixels, and the repeat answers 0 because nothing
  // differs.
  ASSERT_EQ(core->Params().SetHue(-1, 0, 0), 1);  // no saturation: grey
  EXPECT_EQ(core->Params().SetHue(-1, 0, 0), 0);
  ASSERT_EQ(core->Params().SetFrame(0), 1);
  // SetHue and SetFrame just store values; the preview changes with this render.
  ASSERT_EQ(core->RenderPreview(FALSE), S_OK);
  auto grey = [](const CxImage& p, LONG x, LONG y) {
    const RGBQUAD c = p.GetPixelColor(x, y);
    return c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue;
  };
  EXPECT_TRUE(grey(*core->Preview(), 3, 3));  // the frame never in the editing area
  for (LONG side : {100, 1000}) {             // from the preview, and rebuilt from the source
    SCOPED_TRACE(side);
    CxImage result;
    const SIZE size{side, side};
    ASSERT_EQ(core->GetResultImage(&size, nullptr, &result), S_OK);
    // The centre lies in the frame's transparent part and shows the head; the corner lies under
    // the opaque border.
    EXPECT_TRUE(grey(result, side / 2, side / 2));
    const RGBQUAD corner = result.GetPixelColor(1, 1);
    EXPECT_GT(corner.rgbRed, 150);  // the frame around the head (red 200)
  }
}

TEST_F(HeadImageEditorCoreTest, TheSelectionFollowsThePictureElementsSizeButNeverFromNothing) {
  ASSERT_EQ(Load(400, 400), S_OK);
  const RECT s{100, 100, 200, 200};
  core->Marquee()->SetSelectRect(&s);
  LWMsgRecord msg;
  msg.message = LWMsg::SizeChanged;
  // Old width, old height, new width, new height. A zero old size gives no ratio, so the selection
  // must stay put.
  const DWORD fromNothing[4] = {0, 0, 200, 200};
  std::copy(fromNothing, fromNothing + 4, msg.data);
  core->OnPictureSized(&msg, nullptr, nullptr, 0);
  EXPECT_EQ(core->Selection().right, 200);
  // The ratios are 0.5 and 0.75; the smaller one scales both axes, so the selection stays square
  // at 50 to 100.
  const DWORD halved[4] = {400, 400, 200, 300};
  std::copy(halved, halved + 4, msg.data);
  core->OnPictureSized(&msg, nullptr, nullptr, 0);
  const RECT r = core->Selection();
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{50, 50, 100, 100}));
  EXPECT_EQ(host.shadeWidth, 50);
}

TEST_F(HeadImageEditorCoreTest, TheEditingAreaIsDimmedOutsideTheSelectionAndTheContainersResizeRedrawsLater) {
  ASSERT_EQ(Load(400, 400), S_OK);
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(400, 400, 0);
  ASSERT_TRUE(LWStandin::Render(container.Get(), canvas));
  Canvex::HTEXTURE texture = Canvex::CanvasToTexture(canvas);
  Canvex::TextureBits bits;
  ASSERT_TRUE(Canvex::LockTextureBits(texture, &bits, 0));
  // Pixels are four bytes with blue first, so red is at offset 2.
  auto red = [&](LONG x, LONG y) { return bits.bits[y * bits.pitch + 4 * x + 2]; };
  // The selection spans 12 to 387, so x = 200 is inside it and x = 5 in the dimmed margin.
  const BYTE inside = red(200, 200), outside = red(5, 200);
  Canvex::UnlockTextureBits(texture, 0);
  Canvex::DeleteTexture(texture);
  EXPECT_NEAR(inside, 600 % 256, 2);  // x * 3 of the picture at x = 200
  // Red 15 at x = 5 under black at 100/255 keeps 155/255 of its value, about 9.
  EXPECT_NEAR(outside, 15 * 155 / 255, 2);

  const int before = host.changes;
  LWStandin::RaiseMessage(container.Get(), LWMsg::SizeChanged);
  EXPECT_EQ(host.changes, before);  // not inside the size change
  // Moving the world's clock on by the delay lets the timer run and rebuild the preview.
  World().Advance(CHeadImageEditorCore::kRedrawDelayMs);
  EXPECT_EQ(host.changes, before + 1);
  EXPECT_EQ(core->OnTimer(7), E_ACCESSDENIED);
}

TEST_F(HeadImageEditorCoreTest, TheShadeBrushPaintsInTheShadePanelAndAFinishedStrokeIsAChange) {
  ASSERT_EQ(Load(400, 400), S_OK);  // selection {12, 12, 387, 387}
  core->SetMode(CHeadImageEditorCore::kShade);
  ASSERT_EQ(core->Shade().SetShadeParams(40, 3, FALSE), 1);
  ASSERT_EQ(core->RenderPreview(FALSE), S_OK);
  // A copy, since the stroke below alters the preview in place.
  const CxImage blurred(*core->Preview());
  ILWObject* overlay = core->Shade().Overlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(RectOf(overlay).left, 12);

  LWStandin::PointerMessage(overlay, LWMsg::PointerMove, -5, -5);  // off the selection
  EXPECT_EQ(World().JournalFind("win32", "SetCursor").back().args, "32512");  // the arrow
  LWStandin::PointerMessage(overlay, LWMsg::PointerMove, 188, 188);
  EXPECT_EQ(World().JournalFind("win32", "SetCursor").back().args, "32515");  // the cross
  LWStandin::PointerMessage(overlay, LWMsg::LeftDown, 188, 188);
  LWStandin::PointerMessage(overlay, LWMsg::LeftUp, 188, 188);
  const CxImage& preview = *core->Preview();
  const LONG cx = 187, cy = 187;
  // Preview x = 187 is picture x = 199 because the selection starts at 12; 199 * 3 = 597 wraps to
  // 85.
  EXPECT_EQ(preview.GetPixelColor(cx, cy).rgbRed, static_cast<BYTE>((cx + 12) * 3));  // sharp again
  EXPECT_EQ(preview.GetPixelColor(5, 5).rgbRed, blurred.GetPixelColor(5, 5).rgbRed);

  const int before = host.changes;
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(400, 400, 0);
  // OnPictureDraw is where a finished stroke is reported, so the count waits for a paint.
  LWStandin::Render(container.Get(), canvas);
  Canvex::DeleteCanvas(canvas);
  EXPECT_EQ(host.changes, before + 1);  // the paint took the finished stroke
}

}  // namespace
