// Text drawn with the font file: the glyphs of both scripts, and the layout flags that
// change what is drawn (end ellipsis, word breaks). Pixel checks of elements (ink inside
// the rectangle, weight, colour) are in the UI framework's tests.
#include "canvex/standin/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvex/Canvex.h"
#include "canvex/standin/Surface.h"

namespace {

using namespace Canvex::Standin;

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// The inked pixels of a canvas: how many, and the rightmost column with ink.
struct Ink {
  int pixels = 0;
  LONG right = -1;
};
Ink InkOf(Canvex::HCANVAS canvas) {
  Surface s;
  GetDCSurface(Canvex::GetCanvasHandle(canvas), &s);
  Ink ink;
  for (LONG y = 0; y < s.height; ++y)
    for (LONG x = 0; x < s.width; ++x)
      if (reinterpret_cast<const DWORD*>(s.bits + y * s.pitch)[x] >> 24) {
        ++ink.pixels;
        ink.right = std::max(ink.right, x);
      }
  return ink;
}

struct Drawn {
  TextLayout layout;
  Ink ink;
};
Drawn Draw(std::u16string_view text, const RECT& rect, DWORD format) {
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(400, 120, 0);
  TextStyle style;
  style.format = format;
  Drawn drawn;
  EXPECT_TRUE(DrawTextIn(Canvex::GetCanvasHandle(canvas), text, rect, style, &drawn.layout)) << TextFontError();
  drawn.ink = InkOf(canvas);
  Canvex::DeleteCanvas(canvas);
  return drawn;
}

// Both scripts have glyphs in the font; a character it lacks (outside the basic plane,
// so one surrogate pair) counts once as missing.
TEST(CanvexText, ChineseAndEnglishTextDrawWithoutMissingGlyphs) {
  const struct {
    std::u16string text;
    int missing;
  } cases[] = {
      {u"Hello, world", 0},
      {u"你好，微博私信", 0},
      {u"a\U0001F600b", 1},
  };
  for (const auto& c : cases) {
    const Drawn drawn = Draw(c.text, {0, 0, 400, 40}, kTextSingleLine);
    EXPECT_EQ(drawn.layout.missingGlyphs, c.missing) << Narrow(c.text);
    EXPECT_GT(drawn.ink.pixels, 20) << Narrow(c.text);
    ASSERT_EQ(drawn.layout.lines.size(), 1u);
    EXPECT_EQ(drawn.layout.lines[0], c.text);
  }
}

// The end ellipsis shortens only a line that does not fit, to one that ends near the
// rectangle's right edge; without the flag the line is laid out whole and clipped.
TEST(CanvexText, EndEllipsisShortensALineThatDoesNotFit) {
  const std::u16string english = u"Type the characters shown in the picture";
  const std::u16string chinese = u"请输入图片中的字符后发布";
  const struct {
    std::u16string text;
    LONG width;
    DWORD format;
    bool shortened;
  } cases[] = {
      {english, 80, kTextSingleLine | kTextEndEllipsis, true},
      {chinese, 60, kTextSingleLine | kTextEndEllipsis, true},
      {english, 380, kTextSingleLine | kTextEndEllipsis, false},
      {english, 80, kTextSingleLine, false},
  };
  for (const auto& c : cases) {
    const RECT rect{10, 0, 10 + c.width, 30};
    const Drawn drawn = Draw(c.text, rect, c.format);
    ASSERT_EQ(drawn.layout.lines.size(), 1u);
    const std::u16string& line = drawn.layout.lines[0];
    EXPECT_LT(drawn.ink.right, rect.right) << "nothing is drawn past the rectangle";
    if (!c.shortened) {
      EXPECT_EQ(line, c.text);
      continue;
    }
    ASSERT_GT(line.size(), 3u) << "some of the text stays";
    EXPECT_LT(line.size(), c.text.size() + 3) << Narrow(line);
    EXPECT_EQ(line.substr(line.size() - 3), u"...");
    EXPECT_EQ(c.text.substr(0, line.size() - 3), line.substr(0, line.size() - 3)) << Narrow(line);
    EXPECT_GT(drawn.ink.right, rect.right - 12) << "the ellipsis ends near the edge";
  }
}

// Word breaks wrap at spaces and between Chinese characters; a line feed always breaks
// without the single-line flag, and with it the text stays on one line.
TEST(CanvexText, LinesBreakAtSpacesBetweenChineseCharactersAndAtLineFeeds) {
  const struct {
    std::u16string text;
    LONG width;
    DWORD format;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"alpha beta gamma", 50, kTextWordBreak, {u"alpha", u"beta", u"gamma"}},
      {u"你好世界", 30, kTextWordBreak, {u"你好", u"世界"}},
      {u"one\ntwo", 200, 0, {u"one", u"two"}},
      {u"one\r\ntwo", 200, kTextWordBreak, {u"one", u"two"}},
      {u"one\ntwo", 200, kTextSingleLine, {u"one two"}},
      {u"alpha beta gamma", 50, 0, {u"alpha beta gamma"}},
  };
  for (const auto& c : cases) {
    const Drawn drawn = Draw(c.text, {0, 0, c.width, 120}, c.format);
    EXPECT_EQ(drawn.layout.lines, c.lines) << Narrow(c.text) << " in " << c.width;
  }
}

}  // namespace
