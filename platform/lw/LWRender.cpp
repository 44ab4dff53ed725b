// The stand-in's renderer: an element's default look (background, border, picture, text),
// the draw pass over a tree with each element clipped to its rectangle, pictures of
// windows and pages as PNG files, and the skin's theme-font table.
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>

#include "canvex/CanvasPng.h"
#include "canvex/Canvex.h"
#include "canvex/Gdi.h"
#include "canvex/standin/Surface.h"
#include "canvex/standin/Text.h"
#include "lw/LWInternal.h"
#include "lw/standin/LWStandin.h"
#include "trellis/FS.h"
#include "ximage/XImage.h"

namespace lwimpl {
namespace {

namespace glyphs = Canvex::Standin;

// Draws element trees onto a canvas and keeps the table of theme fonts that their text uses.
// Render looks up the root and RenderCore walks down from it: each visible element gets the draw
// event through RaiseOn, then its message sinks get the draw message, then its children follow in
// order, so later siblings paint over earlier ones. DrawLook paints one element in layers from
// back to front, and TextStyleOf gives it and Measure the same font, so text is drawn at the size
// it was measured. The font table is shared by the whole process; LoadThemeFonts should run before
// anything is measured or drawn, or text falls back to the defaults below.
struct ThemeFont {
  float points = 9.0f;
  bool bold = false;
};
std::map<std::u16string, ThemeFont>& ThemeFonts() {
  static std::map<std::u16string, ThemeFont> fonts;
  return fonts;
}
// Returns a copy, so a style already built is unaffected when LoadThemeFonts replaces the table. A
// name that is not listed gets the table's fallback entry, and without one the defaults of 9
// points, not bold.
ThemeFont ThemeFontOf(const std::u16string& name) {
  const auto& fonts = ThemeFonts();
  auto it = fonts.find(name);
  if (it == fonts.end()) it = fonts.find(u"");
  return it == fonts.end() ? ThemeFont() : it->second;
}

// How each kind lays out its text unless its "textformat" says otherwise, and how far
// its text keeps from its left and right edges.
struct KindText {
  const char16_t* kind;
  DWORD format;
  // In pixels, taken off both the left and the right edge of the text box.
  LONG inset;
};
constexpr DWORD kOneLine = glyphs::kTextVCenter | glyphs::kTextSingleLine | glyphs::kTextNoPrefix;
constexpr KindText kKindTexts[] = {
    {u"button", glyphs::kTextCenter | kOneLine | glyphs::kTextEndEllipsis, 2},
    {u"tabbutton", glyphs::kTextCenter | kOneLine | glyphs::kTextEndEllipsis, 2},
    {u"check", kOneLine | glyphs::kTextEndEllipsis, 2},
    {u"radio", kOneLine | glyphs::kTextEndEllipsis, 2},
    {u"edit", kOneLine, 3},
    {u"richedit", kOneLine, 3},
};
// The box of check boxes and radio items: its side, its colours, and the gap to the text.
constexpr LONG kMarkSide = 13;
constexpr LONG kMarkGap = 5;
constexpr DWORD kMarkBorder = 0xFF7A8CA0u;
constexpr DWORD kMarkFill = 0xFF2A5DA8u;
// The text of a disabled element.
constexpr DWORD kDisabledText = 0xFF9AA0A8u;
constexpr KindText kOtherText{nullptr, glyphs::kTextWordBreak | glyphs::kTextNoPrefix, 0};

const KindText& TextOfKind(const std::u16string& kind) {
  for (const KindText& k : kKindTexts)
    if (kind == k.kind) return k;
  return kOtherText;
}

// A missing key gives nullopt and a stored empty string gives an empty value. Callers that treat
// the two alike use value_or.
std::optional<std::u16string> MetaText(IRZData* metadata, LPCWSTR key) {
  CRZBSTR value;
  if (!metadata || FAILED(metadata->GetStr(key, &value))) return std::nullopt;
  return std::u16string(value.view());
}

std::optional<DWORD> MetaColour(IRZData* metadata, LPCWSTR key) {
  void* value = nullptr;
  if (FAILED(Util::Metadata::Get(metadata, key, Util::Metadata::kColor, &value))) return std::nullopt;
  const DWORD argb = *static_cast<DWORD*>(value);
  // Get hands over a buffer that the caller must free, so the colour is copied out first.
  Util::Metadata::FreeData(value);
  return argb;
}

// A whole decimal or 0x-hexadecimal number of 32 bits.
std::optional<DWORD> ParseFlags(const std::u16string& value) {
  const std::string s = Utf8(value);
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  // Requiring a leading digit keeps out signs and blanks, which strtoull would accept: "-1" would
  // otherwise wrap to a huge number.
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  // The base is given explicitly, so a leading zero does not mean octal: "010" is 10, while "0x10"
  // is 16.
  const unsigned long long v = std::strtoull(s.c_str(), &end, hex ? 16 : 10);
  // errno was cleared above because strtoull sets it only on overflow. Trailing characters, as in
  // "12a", reject the whole value rather than yield its first digits.
  if (errno || *end || v > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<DWORD>(v);
}

std::optional<float> ParsePoints(const std::string& s) {
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.')) return std::nullopt;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // Rejects a unit suffix such as "9pt", a lone ".", zero, and sizes above 1000 points.
  if (*end || !(v > 0.0f) || v > 1000.0f) return std::nullopt;
  return v;
}

// Paints opaquely: the alpha byte of argb is dropped, so callers that treat alpha 0 as "no colour"
// test it before calling. The right and bottom edges of r are not painted.
void Fill(HDC dc, const RECT& r, DWORD argb) {
  HBRUSH brush = CreateSolidBrush(MakeColorRef(BYTE(argb >> 16), BYTE(argb >> 8), BYTE(argb)));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A picture that cannot be read or decoded is skipped silently and the rest of the look is still
// drawn. The picture is stretched to area, whatever its own proportions.
void DrawPicture(HDC dc, const std::u16string& file, const RECT& area) {
  std::vector<BYTE> bytes;
  if (!FS::ReadWholeFile(file, &bytes, 16u << 20) || bytes.empty()) return;
  CxImage picture;
  if (!picture.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_UNKNOWN)) return;
  picture.Draw(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, nullptr, true);
}

// Rectangles that do not overlap give an inverted result, which IsEmpty recognises.
RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}
bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Draws core and its visible subtree, core's top-left at (x, y), nothing of it outside
// within.
void RenderCore(ElementCore* core, Canvex::Canvas* canvas, LONG x, LONG y, const RECT& within) {
  if (!core->visible) return;
  // Sinks called below may release the element, so this reference keeps it alive until its subtree
  // is drawn.
  ComPtr<IUnknown> keep(core->Self());
  const RECT& r = core->rect;
  LWEventRecord record;
  record.id = LWEvent::Draw;
  record.canvas = canvas;
  // Only the size comes from the element's rectangle. The position is the caller's, so a root can
  // be drawn anywhere on the canvas.
  record.area = {x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
  const RECT clip = Intersect(record.area, within);
  // An element wholly outside its parent's clip gets no draw event, and its children are skipped
  // with it.
  if (IsEmpty(clip)) return;
  HDC dc = Canvex::GetCanvasHandle(canvas);
  Canvex::Standin::SetDCClip(dc, &clip);
  RaiseOn(core, LWEvent::Draw, nullptr, &record);
  if (!core->msgSinks.empty()) {
    // The draw message goes to the element's own sinks only.
    LWMsgRecord msg;
    msg.message = LWMsg::Draw;
    LONG_PTR a = 0, b = 0;
    const ComPtr<ILWObject> handed = core->Handed();
    // Iterates over a copy because a sink may add or remove sinks while it runs. The first nonzero
    // answer ends the round but does not stop the children from being drawn.
    auto sinks = core->msgSinks;
    for (auto& sink : sinks)
      if (sink->OnElementMessage(handed.Get(), &msg, &a, &b, reinterpret_cast<DWORD_PTR>(&record))) break;
  }
  // Holds references to all children up front, so a handler that changes the child list cannot
  // disturb the loop.
  std::vector<ComPtr<IUnknown>> kids;
  for (auto& ch : core->children) kids.push_back(ch.held);
  for (auto& kid : kids) {
    // Looks each child up again because drawing an earlier sibling may have destroyed it. Child
    // rectangles are relative to the parent, and clips nest: in a parent spanning x 10 to 110, a
    // child at left 90 and 50 wide starts at 100 and is cut off at 110.
    if (ElementCore* c = Lookup(kid.Get())) RenderCore(c, canvas, x + c->rect.left, y + c->rect.top, clip);
  }
}

void FrameOf(HDC dc, const RECT& area, DWORD argb) {
  Fill(dc, {area.left, area.top, area.right, area.top + 1}, argb);
  Fill(dc, {area.left, area.bottom - 1, area.right, area.bottom}, argb);
  Fill(dc, {area.left, area.top, area.left + 1, area.bottom}, argb);
  Fill(dc, {area.right - 1, area.top, area.right, area.bottom}, argb);
}

// The rows of area from top to bottom, each in the colour between the two.
void Gradient(HDC dc, const RECT& area, DWORD top, DWORD bottom) {
  const LONG rows = area.bottom - area.top;
  for (LONG y = 0; y < rows; ++y) {
    DWORD argb = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const LONG a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
      // Dividing by rows - 1 makes the last row reach the bottom colour exactly: from 0 to 255
      // over 4 rows gives 0, 85, 170, 255. A single row takes the top colour, which avoids a
      // division by zero. The channels are signed because b - a may be negative.
      const LONG c = rows > 1 ? a + (b - a) * y / (rows - 1) : a;
      argb |= static_cast<DWORD>(c) << shift;
    }
    Fill(dc, {area.left, area.top + y, area.right, area.top + y + 1}, argb);
  }
}

// The pixels of area as grey, lighter: the look of an offline contact's head.
void Grey(HDC dc, const RECT& area) {
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      // GetPixel reports pixels outside the clip this way; they are left alone.
      if (c == CLR_INVALID) continue;
      const int grey = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
      // Moves the grey a third of the way to white: 100 becomes 151, black becomes 85 and white
      // stays 255.
      const BYTE light = static_cast<BYTE>(grey + (255 - grey) / 3);
      SetPixel(dc, x, y, MakeColorRef(light, light, light));
    }
}

RECT Inset(const RECT& r, const RECT& by) {
  return {r.left + by.left, r.top + by.top, r.right - by.right, r.bottom - by.bottom};
}

}  // namespace

// The element's own theme font wins over its metadata, a valid "fontsize" wins over the font's
// size, and the disabled colour wins over any text colour set. Metadata that does not parse is
// treated as absent.
glyphs::TextStyle TextStyleOf(ElementCore* core) {
  IRZData* meta = core->metadata.Get();
  const ThemeFont font =
      ThemeFontOf(core->themeFont.empty() ? MetaText(meta, u"font").value_or(u"") : core->themeFont);
  const float points = ParsePoints(Utf8(MetaText(meta, u"fontsize").value_or(u""))).value_or(font.points);
  glyphs::TextStyle style;
  // Points to pixels at 96 dpi: 9 points are 12 pixels.
  style.pixels = points * 96.0f / 72.0f;
  style.bold = font.bold;
  style.argb = !core->enabled     ? kDisabledText
               : core->textColor ? *core->textColor
                                 : MetaColour(meta, u"textcolor").value_or(0xFF000000u);
  style.format = ParseFlags(MetaText(meta, u"textformat").value_or(u"")).value_or(TextOfKind(core->kind).format);
  return style;
}

void ElementCore::DrawLook(Canvex::Canvas* canvas, const RECT& area) {
  HDC dc = Canvex::GetCanvasHandle(canvas);
  if (!dc) return;
  // The background element is drawn over the same area with its whole look, before anything of
  // this element, so that it stays behind.
  if (ElementCore* behind = Lookup(backgroundElement.Get())) behind->DrawLook(canvas, area);
  IRZData* meta = metadata.Get();
  // A background of 0 means unset and lets the "bkcolor" metadata decide.
  const DWORD colour = background ? background : MetaColour(meta, u"bkcolor").value_or(0);
  if (fillBottom && colour && fillBottom != colour)
    Gradient(dc, area, colour, fillBottom);
  else if (colour >> 24)
    Fill(dc, area, colour);
  if (std::optional<DWORD> border = MetaColour(meta, u"bordercolor")) FrameOf(dc, area, *border);
  if (frameColor >> 24) {
    FrameOf(dc, area, frameColor);
    // The children fill the inside of the one-pixel frame less their own margins; their rectangles
    // are not used here.
    for (Child& ch : children)
      if (ch.core->visible) ch.core->DrawLook(canvas, Inset(Inset(area, {1, 1, 1, 1}), ch.core->margins));
  }
  const RECT inner = kind == u"head" ? Inset(area, margins) : area;
  if (!picture.empty()) DrawPicture(dc, picture, inner);
  if (kind == u"head") {
    // A contact without a picture shows the host's default head.
    if (picture.empty()) DrawPicture(dc, u"sysres:ContactHead\\default.png", inner);
    // Grey works on pixels already drawn, so it must follow the picture and precede the tags,
    // which keep their colours.
    if (grayed) Grey(dc, inner);
    // The marks sit in the bottom right corner, a third of the head's side each.
    const LONG side = std::max<LONG>((inner.right - inner.left) / 3, 8);
    const RECT corner{inner.right - side, inner.bottom - side, inner.right, inner.bottom};
    if (!statusTag.empty()) DrawPicture(dc, statusTag, corner);
    // Drawn last, so the block mark covers the status tag in the corner they share.
    if (!preventTag.empty()) DrawPicture(dc, preventTag, corner);
  }
  LONG textLeft = area.left;
  if (mark == Mark::Box) {
    // Centres the box vertically: in a row 23 pixels high it starts 5 pixels down. In a row lower
    // than the box it starts at the top edge.
    const LONG top = area.top + std::max(0L, static_cast<long>((area.bottom - area.top - kMarkSide) / 2));
    const RECT box{area.left + 2, top, area.left + 2 + kMarkSide, top + kMarkSide};
    Fill(dc, box, kMarkBorder);
    Fill(dc, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, 0xFFFFFFFFu);
    if (marked) Fill(dc, {box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, enabled ? kMarkFill : kMarkBorder);
    // The 2 subtracted is the text inset of check boxes and radio items, added back below: with
    // area.left 0 the box ends at 15 and the text starts at 20, a gap of kMarkGap.
    textLeft = box.right + kMarkGap - 2;
  }
  DrawContent(canvas, area);
  if (selection) {
    // A marquee: its selection framed by a dashed line.
    HPEN pen = CreatePen(PS_DASH, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    // Opaque mode fills the gaps between the white dashes with black, so the line shows on light
    // and dark pictures alike.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 0));
    const LONG l = area.left + selection->left, t = area.top + selection->top;
    // The selection's right and bottom are exclusive, so its last column and row lie one pixel
    // before them.
    const LONG r = area.left + selection->right - 1, b = area.top + selection->bottom - 1;
    MoveToEx(dc, l, t, nullptr);
    LineTo(dc, r, t);
    LineTo(dc, r, b);
    LineTo(dc, l, b);
    LineTo(dc, l, t);
    // The pen must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  if (text.empty()) return;

  const KindText& kindText = TextOfKind(kind);
  const RECT box{textLeft + kindText.inset, area.top, area.right - kindText.inset, area.bottom};
  glyphs::DrawTextIn(dc, text, box, TextStyleOf(this));
}

// Kinds other than head and text, and a text element without text, measure as their margins alone.
// A head of size 40 with margins of 2 all round measures 44 by 44.
SIZE ElementCore::Measure() {
  SIZE size{0, 0};
  if (kind == u"head") size = {headSize, headSize};
  if (kind == u"text" && !text.empty()) size = glyphs::MeasureTextLine(text, TextStyleOf(this));
  size.cx += margins.left + margins.right;
  size.cy += margins.top + margins.bottom;
  return size;
}

void FillArea(Canvex::Canvas* canvas, const RECT& area, DWORD argb) {
  if (HDC dc = Canvex::GetCanvasHandle(canvas)) Fill(dc, area, argb);
}

void DrawTextLine(Canvex::Canvas* canvas, const std::u16string& text, const RECT& box, DWORD argb) {
  HDC dc = Canvex::GetCanvasHandle(canvas);
  if (!dc || text.empty()) return;
  glyphs::TextStyle style;
  style.pixels = ThemeFontOf(u"").points * 96.0f / 72.0f;
  style.bold = ThemeFontOf(u"").bold;
  style.argb = argb;
  style.format = kOneLine | glyphs::kTextEndEllipsis;
  glyphs::DrawTextIn(dc, text, box, style);
}

}  // namespace lwimpl

namespace LWStandin {

using namespace lwimpl;

bool Render(IUnknown* root, Canvex::Canvas* canvas, LONG x, LONG y) {
  ElementCore* core = Lookup(root);
  SIZE size{};
  if (!core || !Canvex::GetCanvasSize(canvas, &size)) return false;
  RenderCore(core, canvas, x, y, RECT{0, 0, size.cx, size.cy});
  // Lifts the clip that the last drawn element left on the canvas; later drawing there would
  // otherwise be cut to it.
  Canvex::Standin::SetDCClip(Canvex::GetCanvasHandle(canvas), nullptr);
  return true;
}

bool WritePicture(IUnknown* root, const std::string& localPath, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  ElementCore* core = Lookup(root);
  if (!core) return fail("not an element of the UI framework");
  const std::string element = "the element '" + Utf8(core->name);
  if (!core->visible) return fail(element + "' is hidden");
  const LONG width = core->rect.right - core->rect.left, height = core->rect.bottom - core->rect.top;
  // An element without width or height takes the same path as a canvas that could not be created.
  Canvex::HCANVAS canvas = width > 0 && height > 0 ? Canvex::CreateCanvas(width, height, 0) : nullptr;
  if (!canvas) return fail(element + "' has no size to draw");
  const std::string fontError = Canvex::Standin::TextFontError();
  bool written = false;
  // Without a usable text font no file is written, rather than a picture that lacks its text.
  // Either way the canvas is deleted before returning.
  if (fontError.empty()) {
    Fill(Canvex::GetCanvasHandle(canvas), {0, 0, width, height}, 0xFFFFFFFFu);
    Render(root, canvas);
    written = Canvex::WriteCanvasPng(canvas, localPath);
  }
  Canvex::DeleteCanvas(canvas);
  if (!fontError.empty()) return fail(fontError);
  return written ? true : fail("cannot write " + localPath);
}

bool LoadThemeFonts(const std::string& localPath, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = localPath + ": " + why;
    return false;
  };
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(localPath.c_str());
  if (!parsed) return fail(parsed.description());
  const pugi::xml_node root = doc.child("ThemeFonts");
  if (!root) return fail("no <ThemeFonts>");
  // Collected in a local table, so a bad entry fails the load and leaves the fonts in use
  // untouched.
  std::map<std::u16string, ThemeFont> fonts;
  for (pugi::xml_node node = root.child("Font"); node; node = node.next_sibling("Font")) {
    const std::string name = node.attribute("name").value(), weight = node.attribute("weight").value();
    const std::optional<float> points = ParsePoints(node.attribute("size").value());
    if (!points) return fail("the font '" + name + "' has no positive size");
    if (weight != "normal" && weight != "bold") return fail("the font '" + name + "' has no weight normal or bold");
    // When a name occurs twice, the later entry wins.
    fonts[Utf16(name)] = ThemeFont{*points, weight == "bold"};
  }
  // Replaces the whole table: fonts from an earlier load that this file does not name are gone.
  ThemeFonts() = std::move(fonts);
  return true;
}

}  // namespace LWStandin
