// Tests of the UI framework stand-in's renderer, by the pixels it leaves: a text's ink
// stays inside its rectangle, theme fonts and sizes change it, its colour is the
// element's, and a window is written whole as a picture. Every test starts and ends with
// no framework object alive.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorldTest.h"
#include "canvex/Canvex.h"
#include "canvex/standin/Surface.h"
#include "lw/LW.h"
#include "lw/standin/LWStandin.h"
#include "trellis/FS.h"
#include "ximage/XImage.h"
#include "ximage/XMemFile.h"

namespace {

constexpr char16_t kLongText[] = u"The quick brown fox jumps over the lazy dog, 敏捷的棕色狐狸跳过了懒狗 and runs on";

class LWRenderTest : public WorldTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(LWStandin::LiveObjectCount(), 0u) << "framework objects left alive:\n"
                                                << LWStandin::LiveObjectReport();
    WorldTest::TearDown();
  }
};

// A page (a 200 x 120 panel without a background) holding the text element "Label"
// with text and the given metadata (fields with an empty value left out).
struct Page {
  ComPtr<ILWObject> root;
  ComPtr<ILWObject> label;
  ~Page() { LWStandin::Destroy(root.Get()); }
};
void MakePage(Page* page, std::u16string_view text,
              const std::vector<std::pair<const char16_t*, std::u16string>>& metadata = {}) {
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(u"test/LWTest.xml|Page", page->root.ReleaseAndGetAddressOf(), nullptr,
                                               u"ZVMisc", 0),
            S_OK);
  page->label = LWStandin::Find(page->root.Get(), u"Label");
  ASSERT_TRUE(page->label);
  QueryAs<ILWElementOps>(page->label.Get())->SetText(std::u16string(text).c_str());
  ComPtr<IRZData> bag;
  Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
  for (const auto& [key, value] : metadata)
    if (!value.empty()) bag->SetStr(key, value.c_str());
  page->label->SetMetadata(bag.Get());
}

// What a render left on a transparent canvas: the inked pixels, their total coverage,
// the box around them, their colours and their highest alpha.
struct Ink {
  int pixels = 0;
  long coverage = 0;
  RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  std::vector<DWORD> colours;  // distinct RGB values
  DWORD maxAlpha = 0;
};
Ink Render(IUnknown* root) {
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(300, 150, 0);
  EXPECT_TRUE(LWStandin::Render(root, canvas));
  Canvex::Standin::Surface s;
  Canvex::Standin::GetDCSurface(Canvex::GetCanvasHandle(canvas), &s);
  Ink ink;
  for (LONG y = 0; y < s.height; ++y)
    for (LONG x = 0; x < s.width; ++x) {
      const DWORD p = reinterpret_cast<const DWORD*>(s.bits + y * s.pitch)[x];
      if (!(p >> 24)) continue;
      ++ink.pixels;
      ink.coverage += p >> 24;
      ink.box = {std::min(ink.box.left, x), std::min(ink.box.top, y), std::max(ink.box.right, x + 1),
                 std::max(ink.box.bottom, y + 1)};
      if (std::find(ink.colours.begin(), ink.colours.end(), p & 0xFFFFFF) == ink.colours.end())
        ink.colours.push_back(p & 0xFFFFFF);
      ink.maxAlpha = std::max(ink.maxAlpha, p >> 24);
    }
  Canvex::DeleteCanvas(canvas);
  return ink;
}

// A text too long for its rectangle, in every placement, leaves ink only inside the
// rectangle, and inside its parent's where the rectangle runs past it.
TEST_F(LWRenderTest, ATextsInkLiesInsideItsRectangle) {
  const struct {
    const char* what;
    std::u16string format;  // "textformat"; empty: the text element's own
    RECT rect;
  } cases[] = {
      {"wrapped, left and top", u"", {40, 30, 120, 60}},
      {"one line, centred", u"0x25", {40, 30, 120, 60}},
      {"one line, right and bottom", u"42", {40, 30, 120, 60}},
      {"one line, end ellipsis", u"0x8020", {40, 30, 120, 60}},
      {"past the parent's right edge", u"", {150, 30, 260, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page page;
    MakePage(&page, kLongText, {{u"textformat", c.format}});
    QueryAs<ILWElementOps>(page.label.Get())->SetRect(&c.rect);
    const Ink ink = Render(page.root.Get());
    EXPECT_GT(ink.pixels, 50);
    EXPECT_GE(ink.box.left, c.rect.left);
    EXPECT_GE(ink.box.top, c.rect.top);
    EXPECT_LE(ink.box.right, std::min<LONG>(c.rect.right, 200));
    EXPECT_LE(ink.box.bottom, c.rect.bottom);
  }
}

// The skin's table makes the bold theme fonts bold; a font it lacks is the default
// (normal) one, and "fontsize" changes the size.
TEST_F(LWRenderTest, ThemeFontsAndSizesChangeTheInk) {
  auto inkWith = [](std::vector<std::pair<const char16_t*, std::u16string>> metadata,
                    std::u16string_view text = u"Zelvo 微博") {
    Page page;
    MakePage(&page, text, metadata);
    return Render(page.root.Get());
  };
  for (const auto& [normal, bold] : {std::pair{u"com.vendrix.zelvo:NormalStatic", u"com.vendrix.zelvo:BoldStatic"},
                                     std::pair{u"com.vendrix.zelvo:TabBtnNormalFont", u"com.vendrix.zelvo:TabBtnBoldFont"}}) {
    const Ink n = inkWith({{u"font", normal}}), b = inkWith({{u"font", bold}});
    EXPECT_GT(b.coverage, n.coverage * 12 / 10) << "bold draws heavier strokes";
    EXPECT_GT(b.box.right - b.box.left, n.box.right - n.box.left) << "and wider glyphs";
  }
  const Ink normal = inkWith({{u"font", u"com.vendrix.zelvo:NormalStatic"}});
  const Ink unknown = inkWith({{u"font", u"com.vendrix.zelvo:NoSuchFont"}});
  EXPECT_EQ(unknown.coverage, normal.coverage);
  const Ink small = inkWith({{u"font", u"com.vendrix.zelvo:NormalStatic"}}, u"微");
  const Ink large = inkWith({{u"font", u"com.vendrix.zelvo:NormalStatic"}, {u"fontsize", u"13.5"}}, u"微");
  EXPECT_GT(large.box.right - large.box.left, (small.box.right - small.box.left) * 13 / 10);
  EXPECT_GT(large.box.bottom - large.box.top, (small.box.bottom - small.box.top) * 13 / 10);
}

// Every inked pixel has the element's colour (on a transparent canvas the glyph coverage
// goes to alpha alone), whether the colour came from the element's setter or its
// metadata; the setter's wins, and the colour's alpha bounds the ink's.
TEST_F(LWRenderTest, AnElementsColourIsTheColourOfItsInk) {
  const struct {
    const char* what;
    std::u16string metadata;  // "textcolor", or empty
    std::optional<DWORD> set;  // ILWTextElement::SetTextColor
    DWORD ink;
  } cases[] = {
      {"by default", u"", std::nullopt, 0xFF000000u},
      {"from the setter", u"", 0xFF4A7C96u, 0xFF4A7C96u},
      {"from the metadata", u"#FFC03020", std::nullopt, 0xFFC03020u},
      {"the setter over the metadata", u"#FFC03020", 0xFF4A7C96u, 0xFF4A7C96u},
      {"half transparent", u"#80206080", std::nullopt, 0x80206080u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page page;
    MakePage(&page, u"Colour 颜色", {{u"textcolor", c.metadata}});
    if (c.set) QueryAs<ILWTextElement>(page.label.Get())->SetTextColor(*c.set);
    const Ink ink = Render(page.root.Get());
    EXPECT_EQ(ink.colours, std::vector<DWORD>{c.ink & 0xFFFFFFu});
    EXPECT_EQ(ink.maxAlpha, c.ink >> 24) << "fully covered pixels carry the colour's alpha";
  }
}

// A shown window is written whole at its size on a white page: its background, its
// buttons' captions and the picture of an image element; a picture that cannot be
// made says why.
TEST_F(LWRenderTest, AWindowIsWrittenAsAPictureOfItsSize) {
  ComPtr<ILWObject> dialog;
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(u"test/LWTest.xml|Dialog", dialog.ReleaseAndGetAddressOf(), nullptr,
                                               u"ZVMisc", 0),
            S_OK);
  ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(dialog.Get());
  // A picture element showing a red square, placed at the top-left.
  CxImage red;
  red.Create(8, 8, 24);
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 8; ++x) red.SetPixelColor(x, y, RGBQUAD{0, 0, 255, 0});
  CxMemFile encoded;
  ASSERT_TRUE(red.Encode(&encoded, CXIMAGE_FORMAT_PNG));
  ASSERT_TRUE(FS::WriteWholeFile(u"UserSysTemp:red.png", encoded.Data().data(), encoded.Data().size()));
  ComPtr<ILWImageElement> image;
  Util::LW::CreateObject(IID_OF(ILWImageElement), IID_OF(ILWImageElement), image.ReleaseAndGetVoidAddressOf());
  image->SetImageFile(u"UserSysTemp:red.png");
  const RECT place{10, 10, 42, 42};
  QueryAs<ILWElementOps>(image.Get())->SetRect(&place);
  QueryAs<ILWElementOps>(dialog.Get())->AppendChild(image.Get());

  const std::string path = World().StorageRoot() + "/dialog.png";
  std::string error;
  EXPECT_FALSE(LWStandin::WritePicture(dialog.Get(), path, &error)) << "a window not shown yet";
  EXPECT_NE(error.find("hidden"), std::string::npos) << error;
  window->CreateWnd(nullptr, nullptr, 0);
  window->ShowWnd(SW_SHOW);
  ASSERT_TRUE(LWStandin::WritePicture(dialog.Get(), path, &error)) << error;
  std::ifstream in(path, std::ios::binary);
  const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CxImage written;
  ASSERT_TRUE(written.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_PNG));
  EXPECT_EQ(written.GetWidth(), 300u);
  EXPECT_EQ(written.GetHeight(), 200u);
  auto at = [&](LONG x, LONG y) {
    const RGBQUAD c = written.GetPixelColor(x, static_cast<LONG>(written.GetHeight()) - 1 - y);  // rows bottom-up
    return (DWORD(c.rgbRed) << 16) | (DWORD(c.rgbGreen) << 8) | c.rgbBlue;
  };
  EXPECT_EQ(at(299, 199), 0xFFFFFFu) << "the white page";
  EXPECT_EQ(at(26, 26), 0xFF0000u) << "the picture, stretched over its element";
  int captionInk = 0;
  for (LONG y = 160; y < 184; ++y)
    for (LONG x = 150; x < 210; ++x) captionInk += at(x, y) != 0xFFFFFFu;
  EXPECT_GT(captionInk, 20) << "the OK button's caption";

  EXPECT_FALSE(LWStandin::WritePicture(dialog.Get(), World().StorageRoot() + "/no/such/folder/dialog.png", &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_FALSE(LWStandin::WritePicture(nullptr, path, &error));
  image.Reset();
  window.Reset();
  LWStandin::Destroy(dialog.Get());
}

// A broken table is refused whole: the skin's table stays in force.
TEST_F(LWRenderTest, ABrokenThemeFontTableChangesNothing) {
  auto boldCoverage = [] {
    Page page;
    MakePage(&page, u"Bold", {{u"font", u"com.vendrix.zelvo:BoldStatic"}});
    return Render(page.root.Get()).coverage;
  };
  const long bold = boldCoverage();
  const std::string file = World().StorageRoot() + "/fonts.xml";
  std::ofstream(file) << "<ThemeFonts><Font name='com.vendrix.zelvo:BoldStatic' size='9' weight='normal'/>"
                         "<Font name='Heavy' size='9' weight='heavy'/></ThemeFonts>";
  std::string error;
  EXPECT_FALSE(LWStandin::LoadThemeFonts(file, &error));
  EXPECT_NE(error.find("Heavy"), std::string::npos) << error;
  EXPECT_EQ(boldCoverage(), bold);
}

}  // namespace
