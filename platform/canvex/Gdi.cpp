/*
 * Creates pens and brushes, tracks which of them are alive, and rasterises lines, arcs, fills and
 * single pixels straight into a context's 32-bit words. An object is registered on creation,
 * counted while SelectObject holds it in a context, and freed by DeleteObject once that count is
 * back to zero. LineTo and AngleArc go down through Line, PlotPen and Plot, which clips pixel by
 * pixel, while FillRect clips its loop bounds once. The set of live objects is shared by the whole
 * process and guarded by g_lock.
 */
#include "canvex/Gdi.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <set>

#include "canvex/CanvexInternal.h"
#include "canvex/standin/Surface.h"

namespace {
enum class Kind { Pen, Brush };
}  // namespace

struct HPEN__ {
  Kind kind = Kind::Pen;
  int style = PS_SOLID;
  int width = 1;
  COLORREF colour = 0;
  int selections = 0;
};
struct HBRUSH__ {
  Kind kind = Kind::Brush;
  COLORREF colour = 0;
  int selections = 0;
};

namespace {

// Live objects, so that a stale or foreign handle is refused instead of dereferenced.
std::mutex g_lock;
std::set<void*> g_objects;

// Takes g_lock itself, and std::mutex is not recursive, so code already holding the lock must look
// in g_objects directly, as DeleteObject does.
bool IsLive(void* object) {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_objects.count(object) != 0;
}
Kind KindOf(void* object) { return *static_cast<Kind*>(object); }  // first member of both

// The two defaults are never put in g_objects: DeleteObject and FillRect refuse them, and
// LiveGdiObjects does not count them.
HPEN__ g_defaultPen{};
HBRUSH__ g_defaultBrush{Kind::Brush, 0x00FFFFFFu, 0};

bool IsDc(HDC dc) {
  Canvex::Standin::Surface s;
  return Canvex::Standin::GetDCSurface(dc, &s);
}

// Swaps red and blue on the way from 0x00BBGGRR to an opaque pixel word: 0x00112233 becomes
// 0xFF332211.
DWORD Word(COLORREF c) {
  return 0xFF000000u | (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) |
         GetBValue(c);
}

// Silently drops pixels outside the clip, so callers may pass coordinates that lie off the canvas,
// negative ones included.
void Plot(HDC dc, int x, int y, DWORD word) {
  const RECT area = Canvex::detail::DrawableArea(*dc);
  if (x < area.left || y < area.top || x >= area.right || y >= area.bottom) return;
  dc->pixels->words[static_cast<std::size_t>(y) * dc->pixels->width + x] = word;
}

const HPEN__& PenOf(HDC dc) { return dc->pen ? *static_cast<HPEN__*>(dc->pen) : g_defaultPen; }

// One pixel of a line at step index i along it, honouring the pen's pattern.
void PlotPen(HDC dc, const HPEN__& pen, int x, int y, long i) {
  bool on = true;
  if (pen.style == PS_DOT) on = (i % 2) == 0;
  if (pen.style == PS_DASH) on = (i % 8) < 6;
  if (pen.style == PS_NULL) return;
  DWORD word;
  if (on) {
    word = Word(pen.colour);
  } else {
    if (dc->bkMode != OPAQUE) return;
    word = Word(dc->bkColor);
  }
  if (pen.width <= 1) {
    Plot(dc, x, y, word);
    return;
  }
  // The span holds exactly width pixels; even widths reach one further right and down. Width 3
  // gives -1..1, width 4 gives -1..2.
  const int lo = -(pen.width - 1) / 2, hi = pen.width / 2;
  for (int dy = lo; dy <= hi; ++dy)
    for (int dx = lo; dx <= hi; ++dx) Plot(dc, x + dx, y + dy, word);
}

// Bresenham from (x0, y0) to (x1, y1) without the end point; step continues the pattern.
void Line(HDC dc, int x0, int y0, int x1, int y1, long* step) {
  const HPEN__& pen = PenOf(dc);
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  // dy is kept negative, so err holds the sum of both axis errors and the two tests below need no
  // separate cases for steep and flat lines.
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  // Equal end points draw nothing and leave step as it was.
  while (!(x0 == x1 && y0 == y1)) {
    PlotPen(dc, pen, x0, y0, (*step)++);
    // Both tests must use this one value; err changes in between, and a diagonal step needs both
    // branches to run.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace

HPEN CreatePen(int style, int width, COLORREF colour) {
  auto* pen = new (std::nothrow) HPEN__();
  if (!pen) return nullptr;
  pen->style = style;
  // A width of zero or less becomes one pixel, so PlotPen can count on at least 1.
  pen->width = width < 1 ? 1 : width;
  pen->colour = colour & 0x00FFFFFFu;
  std::lock_guard<std::mutex> guard(g_lock);
  g_objects.insert(pen);
  return pen;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  auto* brush = new (std::nothrow) HBRUSH__();
  if (!brush) return nullptr;
  brush->colour = colour & 0x00FFFFFFu;
  std::lock_guard<std::mutex> guard(g_lock);
  g_objects.insert(brush);
  return brush;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!IsDc(dc) || !object) return nullptr;
  // The defaults must be recognised before the IsLive test, which would refuse them.
  const bool isDefault = object == &g_defaultPen || object == &g_defaultBrush;
  if (!isDefault && !IsLive(object)) return nullptr;
  const bool pen = KindOf(object) == Kind::Pen;
  HGDIOBJ* slot = pen ? &dc->pen : &dc->brush;
  HGDIOBJ previous = *slot;
  if (previous) {
    // The old object's count drops before the new one's rises, so selecting the same object again
    // leaves its count unchanged.
    if (pen) --static_cast<HPEN__*>(previous)->selections;
    else --static_cast<HBRUSH__*>(previous)->selections;
  } else {
    // The context's default objects stand for "nothing selected yet"; selecting one of
    // them back restores that state.
    previous = pen ? static_cast<HGDIOBJ>(&g_defaultPen) : static_cast<HGDIOBJ>(&g_defaultBrush);
  }
  if (isDefault) {
    *slot = nullptr;
  } else {
    *slot = object;
    if (pen) ++static_cast<HPEN__*>(object)->selections;
    else ++static_cast<HBRUSH__*>(object)->selections;
  }
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  // Held to the end, so no other thread can look up or delete the object between the check and the
  // erase.
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_objects.count(object)) return FALSE;
  if (KindOf(object) == Kind::Pen) {
    auto* pen = static_cast<HPEN__*>(object);
    if (pen->selections > 0) return FALSE;
    delete pen;
  } else {
    auto* brush = static_cast<HBRUSH__*>(object);
    if (brush->selections > 0) return FALSE;
    delete brush;
  }
  g_objects.erase(object);
  return TRUE;
}

int SetBkMode(HDC dc, int mode) {
  if (!IsDc(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = dc->bkMode;
  dc->bkMode = mode;
  return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  if (!IsDc(dc)) return CLR_INVALID;
  const COLORREF previous = dc->bkColor;
  dc->bkColor = colour & 0x00FFFFFFu;
  return previous;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  if (!IsDc(dc)) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!IsDc(dc)) return FALSE;
  // The dash or dot pattern starts afresh with each LineTo.
  long step = 0;
  Line(dc, dc->position.x, dc->position.y, x, y, &step);
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL AngleArc(HDC dc, int x, int y, DWORD radius, float startAngle, float sweepAngle) {
  if (!IsDc(dc)) return FALSE;
  constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
  const double r = static_cast<double>(radius);
  auto at = [&](double degrees, int* px, int* py) {
    *px = x + static_cast<int>(std::lround(r * std::cos(degrees * kDegToRad)));
    *py = y - static_cast<int>(std::lround(r * std::sin(degrees * kDegToRad)));
  };
  int sx, sy;
  at(startAngle, &sx, &sy);
  // One counter runs through the connecting line and all chords, so a dashed pattern does not
  // restart at each joint.
  long step = 0;
  Line(dc, dc->position.x, dc->position.y, sx, sy, &step);
  // Chords short enough (about one pixel) that the polyline is the rasterised circle.
  const int segments = std::max(8, static_cast<int>(std::ceil(std::fabs(sweepAngle) * kDegToRad * (r + 1.0))));
  int cx = sx, cy = sy;
  for (int i = 1; i <= segments; ++i) {
    int nx, ny;
    // Each point is computed from the start angle, not from the previous point, so rounding errors
    // do not add up along the arc.
    at(startAngle + sweepAngle * static_cast<double>(i) / segments, &nx, &ny);
    Line(dc, cx, cy, nx, ny, &step);
    cx = nx;
    cy = ny;
  }
  // A closed sweep ends where it began, so its last pixel is drawn by the first chord.
  if (std::fabs(sweepAngle) < 360.0f) PlotPen(dc, PenOf(dc), cx, cy, step);
  dc->position = POINT{cx, cy};
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!IsDc(dc) || !rect || !brush || !IsLive(brush) || KindOf(brush) != Kind::Brush) return 0;
  const DWORD word = Word(brush->colour);
  const RECT area = Canvex::detail::DrawableArea(*dc);
  // An empty overlap runs no iterations, yet the call still returns 1.
  for (LONG y = std::max(rect->top, area.top); y < std::min(rect->bottom, area.bottom); ++y)
    for (LONG x = std::max(rect->left, area.left); x < std::min(rect->right, area.right); ++x)
      dc->pixels->words[static_cast<std::size_t>(y) * dc->pixels->width + x] = word;
  return 1;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  if (!IsDc(dc)) return CLR_INVALID;
  const RECT area = Canvex::detail::DrawableArea(*dc);
  // Plot would drop the pixel anyway; the test is repeated here because the caller must be told
  // with CLR_INVALID.
  if (x < area.left || y < area.top || x >= area.right || y >= area.bottom) return CLR_INVALID;
  Plot(dc, x, y, Word(colour));
  return colour & 0x00FFFFFFu;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  // Reading is bounded by the whole surface, not by the clip, so pixels outside a narrowed clip
  // can still be read.
  if (!IsDc(dc) || x < 0 || y < 0 || x >= dc->pixels->width || y >= dc->pixels->height) return CLR_INVALID;
  const DWORD w = dc->pixels->words[static_cast<std::size_t>(y) * dc->pixels->width + x];
  return MakeColorRef(static_cast<BYTE>(w >> 16), static_cast<BYTE>(w >> 8), static_cast<BYTE>(w));
}

namespace Canvex::detail {
void ReleaseDc(HDC__* dc) {
  // Gives up the context's hold on its objects without freeing them; afterwards their creator can
  // pass them to DeleteObject.
  if (dc->pen) --static_cast<HPEN__*>(dc->pen)->selections;
  if (dc->brush) --static_cast<HBRUSH__*>(dc->brush)->selections;
  dc->pen = dc->brush = nullptr;
  dc->pixels = nullptr;
}
}  // namespace Canvex::detail

namespace Canvex::Standin {
int LiveGdiObjects() {
  std::lock_guard<std::mutex> guard(g_lock);
  return static_cast<int>(g_objects.size());
}
}  // namespace Canvex::Standin
