// Text with real glyphs over FreeType. Everything FreeType stays in this file: the rest of
// the stand-ins see only canvex/standin/Text.h.
#include "canvex/standin/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "canvex/standin/Surface.h"

#ifndef ZV_TEXT_FONT
#error "ZV_TEXT_FONT (the font file the stand-ins draw text with) is set in platform/CMakeLists.txt"
#endif

namespace Canvex::Standin {
namespace {

// The one face, loaded on first use and kept for the process.
struct Font {
  // An error text is set whenever face stays null, so callers need only test face.
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::string error;

  Font() {
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      error = "FreeType could not be started";
      return;
    }
    // Opened only to tell a missing file from one FreeType cannot parse, since each has its own
    // message.
    std::FILE* probe = std::fopen(ZV_TEXT_FONT, "rb");
    if (!probe) {
      error = std::string("the text font ") + ZV_TEXT_FONT +
              " is missing: scripts/setup.sh installs it (Debian package fonts-wqy-microhei)";
      return;
    }
    std::fclose(probe);
    if (FT_New_Face(library, ZV_TEXT_FONT, 0, &face) != 0) {
      face = nullptr;
      error = std::string("the text font ") + ZV_TEXT_FONT + " is not a font FreeType can read";
    }
  }
  ~Font() {
    // The face belongs to the library and has to go first.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
};

Font& TheFont() {
  // Built once, on the first call. A failed load is kept as well and not retried.
  static Font font;
  return font;
}

struct Glyph {
  char32_t c = 0;
  FT_UInt index = 0;
  // Stays 0 when the glyph cannot be loaded. With bold it includes the thickening.
  FT_Pos advance = 0;  // 26.6 pixels
};
using Line = std::vector<Glyph>;

// Joins surrogate pairs: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired
// surrogate passes through as it is.
std::u32string CodePoints(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out += c;
  }
  return out;
}

void AppendUtf16(char32_t c, std::u16string* out) {
  if (c >= 0x10000) {
    // The reverse of CodePoints: 0x1F600 leaves 0xF600, which splits into D83D and DE00.
    c -= 0x10000;
    *out += static_cast<char16_t>(0xD800 + (c >> 10));
    *out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    *out += static_cast<char16_t>(c);
  }
}

// Chinese, Japanese and Korean characters (and their full-width punctuation): a line may
// break before and after each of them.
bool BreaksAround(char32_t c) { return c >= 0x2E80 && !(c >= 0xD800 && c < 0xE000); }

class Typesetter {
 public:
  Typesetter(FT_Face face, const TextStyle& style) : m_face(face), m_bold(style.bold) {
    // At 72 dpi a point equals a pixel, so the size is simply pixels in 26.6 units. It is set on
    // the shared face, so a second Typesetter would change the metrics and glyphs of the first.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(std::max(style.pixels, 1.0f) * 64.0f)), 72, 72);
    // Synthetic bold: outlines thickened by about a sixteenth of the em, at least a pixel.
    m_strength = std::max<FT_Pos>(64, std::lround(style.pixels * 4.0f));
  }

  // The glyph of c with its advance; control characters lay out as spaces.
  Glyph Make(char32_t c, int* missing) {
    if (c < 0x20 || c == 0x7F) c = U' ';
    Glyph g;
    g.c = c;
    g.index = FT_Get_Char_Index(m_face, c);
    // Index 0 is the font's missing-glyph box; it is counted but still laid out and drawn.
    if (g.index == 0) ++*missing;
    if (Load(g.index)) g.advance = m_face->glyph->advance.x;
    return g;
  }

  // Loads (and, for bold, thickens) the glyph into the face's slot.
  bool Load(FT_UInt index) {
    if (FT_Load_Glyph(m_face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
    FT_GlyphSlot slot = m_face->glyph;
    if (m_bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_Embolden(&slot->outline, m_strength);
      slot->advance.x += m_strength;
    }
    return true;
  }

  // Rounded up to whole pixels, whereas the ascender is rounded to the nearest.
  LONG LineHeight() const { return static_cast<LONG>((m_face->size->metrics.height + 63) >> 6); }
  LONG Ascender() const { return static_cast<LONG>((m_face->size->metrics.ascender + 32) >> 6); }

 private:
  FT_Face m_face;
  bool m_bold;
  FT_Pos m_strength = 0;
};

FT_Pos Width(const Line& line) {
  FT_Pos w = 0;
  for (const Glyph& g : line) w += g.advance;
  return w;
}

void TrimTrailingSpaces(Line* line) {
  while (!line->empty() && line->back().c == U' ') line->pop_back();
}

// The index after which the line may break last, -1 for none.
long LastBreak(const Line& line) {
  // Starts at the last but one glyph, because a break after the last would split nothing off.
  for (long i = static_cast<long>(line.size()) - 2; i >= 0; --i) {
    const char32_t c = line[static_cast<std::size_t>(i)].c, next = line[static_cast<std::size_t>(i) + 1].c;
    if (c == U' ' || BreaksAround(c) || BreaksAround(next)) return i;
  }
  return -1;
}

// Greedy wrapping of one paragraph into lines no wider than avail where a break allows;
// a word wider than the whole line breaks where it overflows.
void Wrap(const Line& paragraph, FT_Pos avail, std::vector<Line>* lines) {
  Line line;
  FT_Pos width = 0;
  for (const Glyph& g : paragraph) {
    // Spaces never start a new line; they may run past the edge and are trimmed later. An empty
    // line accepts any glyph, so one wider than avail still gets placed and the loop moves on.
    if (!line.empty() && g.c != U' ' && width + g.advance > avail) {
      Line rest;
      // The overflowing glyph joins the line only for the search, so that a break right before it
      // is found too. For 你好 followed by 世 the answer is 1, and 你好 stays whole.
      line.push_back(g);
      const long at = LastBreak(line);
      line.pop_back();
      // Without a break the line is emitted as it stands and g opens the next one, which is how an
      // overlong word is cut.
      if (at >= 0) {
        rest.assign(line.begin() + at + 1, line.end());
        line.resize(static_cast<std::size_t>(at) + 1);
      }
      TrimTrailingSpaces(&line);
      lines->push_back(std::move(line));
      while (!rest.empty() && rest.front().c == U' ') rest.erase(rest.begin());
      line = std::move(rest);
      width = Width(line);
    }
    line.push_back(g);
    width += g.advance;
  }
  // Runs for an empty paragraph too, so a blank line keeps its height.
  lines->push_back(std::move(line));
}

// Cuts the line's end until it and "..." fit in avail, then appends "...".
void EndEllipsis(Typesetter* setter, FT_Pos avail, Line* line) {
  int ignored = 0;
  const Glyph dot = setter->Make(U'.', &ignored);
  const FT_Pos dots = dot.advance * 3;
  FT_Pos width = Width(*line);
  // If even the dots do not fit, all the text goes and "..." remains, to be clipped when drawn.
  while (!line->empty() && width + dots > avail) {
    width -= line->back().advance;
    line->pop_back();
  }
  line->insert(line->end(), 3, dot);
}

// Non-premultiplied "over": ink of alpha a onto the pixel.
void Blend(DWORD* pixel, DWORD rgb, DWORD a) {
  if (a == 0) return;
  const DWORD q = *pixel, qa = q >> 24;
  // Never 0 here, since a is at least 1, so the division below is sound. Half-covered black (a =
  // 128) on opaque white gives alpha 255 and channels of 127; on a transparent pixel the ink keeps
  // its full colour with alpha 128.
  const DWORD outA = a + (qa * (255 - a) + 127) / 255;
  DWORD out = outA << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const DWORD s = (rgb >> shift) & 0xFF, d = (q >> shift) & 0xFF;
    const DWORD num = s * a * 255 + d * qa * (255 - a);
    out |= ((num + outA * 255 / 2) / (outA * 255)) << shift;
  }
  *pixel = out;
}

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

}  // namespace

const char* TextFontPath() { return ZV_TEXT_FONT; }

std::string TextFontError() {
  Font& font = TheFont();
  return font.face ? std::string() : font.error;
}

bool DrawTextIn(HDC dc, std::u16string_view text, const RECT& rect, const TextStyle& style, TextLayout* layout) {
  // Cleared before anything can fail, so a failed call does not leave old results behind.
  if (layout) *layout = TextLayout();
  Surface surface;
  FT_Face face = TheFont().face;
  if (!GetDCSurface(dc, &surface) || !face) return false;

  Typesetter setter(face, style);
  int missing = 0;
  const bool single = style.format & kTextSingleLine;
  // In 26.6 units like the advances; an inverted rectangle counts as zero width.
  const FT_Pos avail = static_cast<FT_Pos>(std::max<LONG>(rect.right - rect.left, 0)) * 64;
  std::vector<Line> lines;
  Line paragraph;
  const std::u32string chars = CodePoints(text);
  // Runs one step past the end to flush the last paragraph, so empty text still yields one line.
  for (std::size_t i = 0; i <= chars.size(); ++i) {
    const bool end = i == chars.size();
    if (!end && (single || (chars[i] != U'\n' && chars[i] != U'\r'))) {
      // In single-line mode line feeds and carriage returns also come here, and Make turns them
      // into spaces.
      paragraph.push_back(setter.Make(chars[i], &missing));
      continue;
    }
    // A CR LF pair counts as one break.
    if (!end && chars[i] == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;
    if (!single && (style.format & kTextWordBreak)) {
      Wrap(paragraph, avail, &lines);
    } else {
      lines.push_back(std::move(paragraph));
    }
    paragraph.clear();
  }
  if (style.format & kTextEndEllipsis) {
    for (Line& line : lines)
      if (Width(line) > avail) EndEllipsis(&setter, avail, &line);
  }

  const LONG lineHeight = setter.LineHeight();
  const LONG block = lineHeight * static_cast<LONG>(lines.size());
  LONG top = rect.top;
  // A block taller than the rectangle starts above it, and the clip then cuts both ends.
  if (style.format & kTextVCenter) top = rect.top + (rect.bottom - rect.top - block) / 2;
  else if (style.format & kTextBottom) top = rect.bottom - block;
  const RECT clip = Intersect(rect, surface.clip);
  const DWORD rgb = style.argb & 0x00FFFFFFu, inkAlpha = style.argb >> 24;

  for (std::size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    FT_Pos pen = static_cast<FT_Pos>(rect.left) * 64;
    if (style.format & kTextCenter) pen += (avail - Width(line)) / 2;
    else if (style.format & kTextRight) pen += avail - Width(line);
    const LONG baseline = top + static_cast<LONG>(n) * lineHeight + setter.Ascender();
    for (const Glyph& g : line) {
      // The pen keeps its fraction and only the drawn origin is rounded, so rounding does not
      // build up along the line.
      const LONG originX = static_cast<LONG>((pen + 32) >> 6);
      // Advanced before any skip below, so a glyph that is not drawn still takes its space.
      pen += g.advance;
      if (clip.left >= clip.right || clip.top >= clip.bottom || !setter.Load(g.index)) continue;
      FT_GlyphSlot slot = face->glyph;
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
      const FT_Bitmap& bitmap = slot->bitmap;
      // bitmap_top counts upwards from the baseline while rows run downwards, hence the
      // subtraction.
      const LONG x0 = originX + slot->bitmap_left, y0 = baseline - slot->bitmap_top;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        const LONG y = y0 + static_cast<LONG>(row);
        if (y < clip.top || y >= clip.bottom) continue;
        const unsigned char* coverage = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        DWORD* pixels = reinterpret_cast<DWORD*>(surface.bits + static_cast<std::ptrdiff_t>(y) * surface.pitch);
        for (unsigned col = 0; col < bitmap.width; ++col) {
          const LONG x = x0 + static_cast<LONG>(col);
          if (x < clip.left || x >= clip.right) continue;
          // Coverage is scaled by the ink's alpha with rounding: full coverage at ink alpha 128
          // gives 128.
          Blend(&pixels[x], rgb, (coverage[col] * inkAlpha + 127) / 255);
        }
      }
    }
  }

  if (layout) {
    layout->missingGlyphs = missing;
    for (const Line& line : lines) {
      std::u16string shown;
      for (const Glyph& g : line) AppendUtf16(g.c, &shown);
      layout->lines.push_back(std::move(shown));
    }
  }
  return true;
}

SIZE MeasureTextLine(std::u16string_view text, const TextStyle& style) {
  FT_Face face = TheFont().face;
  if (!face) return SIZE{0, 0};
  Typesetter setter(face, style);
  int missing = 0;
  Line line;
  for (char32_t c : CodePoints(text)) line.push_back(setter.Make(c, &missing));
  // A part pixel rounds up: 641 units, just over 10 pixels, measure 11. Empty text still has the
  // line height.
  return SIZE{static_cast<LONG>((Width(line) + 63) >> 6), setter.LineHeight()};
}

}  // namespace Canvex::Standin
