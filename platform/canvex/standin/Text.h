// Stand-in control surface of canvex: text drawn with real glyphs into a device context,
// for the UI framework's renderer and for tests. Module code never includes this header.
//
// Glyphs come from one font file that covers Latin and Chinese text, fixed at build time
// (ZV_TEXT_FONT in platform/CMakeLists.txt: Debian's fonts-wqy-microhei, which
// scripts/setup.sh installs). The font has one weight; bold is synthesised by thickening
// the outlines. UI thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "com/Types.h"

namespace Canvex::Standin {

// The Windows text-drawing format flags honoured here; the others are ignored. Without
// kTextSingleLine a line feed starts a new line and kTextWordBreak wraps lines at spaces
// and between Chinese characters; vertical alignment applies to the block of lines.
// Ampersands are always drawn as they stand (no prefix underlines).
constexpr DWORD kTextCenter = 0x1;
constexpr DWORD kTextRight = 0x2;
constexpr DWORD kTextVCenter = 0x4;
constexpr DWORD kTextBottom = 0x8;
constexpr DWORD kTextWordBreak = 0x10;
constexpr DWORD kTextSingleLine = 0x20;
constexpr DWORD kTextNoPrefix = 0x800;
constexpr DWORD kTextEndEllipsis = 0x8000;  // a line too wide ends in "..." within the rectangle

struct TextStyle {
  float pixels = 12.0f;     // the em size in pixels
  bool bold = false;
  DWORD argb = 0xFF000000u;  // the ink; its alpha scales the glyphs' coverage
  DWORD format = 0;          // kText* flags
};

// What DrawTextIn laid out: the lines as drawn (an ellipsis included) and the characters
// the font has no glyph for (drawn as the font's missing-glyph box).
struct TextLayout {
  std::vector<std::u16string> lines;
  int missingGlyphs = 0;
};

// The font file the text is drawn with.
const char* TextFontPath();
// Empty when the font loads; otherwise why it does not (the file and the package that
// brings it).
std::string TextFontError();

// Lays text out in rect as style says and blends its glyphs into dc, changing nothing
// outside rect (nor outside the context's clip). Control characters count as spaces.
// False when dc is no canvas context or the font does not load (TextFontError says why);
// layout, when given, is filled either way (empty on failure).
bool DrawTextIn(HDC dc, std::u16string_view text, const RECT& rect, const TextStyle& style,
                TextLayout* layout = nullptr);

// The size text takes on one line in style: the width of its glyphs and the font's line
// height. {0, 0} when the font does not load.
SIZE MeasureTextLine(std::u16string_view text, const TextStyle& style);

}  // namespace Canvex::Standin
