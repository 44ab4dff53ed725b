/*
 * Keeps textures and canvases as heap objects over the same kind of pixel buffer and draws
 * textures onto canvases. Creation and freeing go through a few helpers that keep two live counts
 * in step, and CanvasToTexture moves a buffer from one kind of object to the other. Whatever draws
 * through a device context is bounded by DrawableArea, which DrawTexture and GetDCSurface both
 * use.
 */
#include "canvex/Canvex.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <string>

#include "canvex/CanvexInternal.h"
#include "canvex/standin/Surface.h"
#include "standin/Journal.h"

namespace Canvex {

namespace {
std::atomic<int> g_liveCanvases{0};
std::atomic<int> g_liveTextures{0};

// A texture with its count; null when memory runs out.
Texture* NewTexture() {
  auto* texture = new (std::nothrow) Texture();
  if (texture) ++g_liveTextures;
  return texture;
}
// Callers must rule out null first, since the count drops regardless.
void FreeTexture(Texture* texture) {
  --g_liveTextures;
  delete texture;
}
// Selections are released while the context still exists, because it is a member of the canvas
// being deleted.
void FreeCanvas(Canvas* canvas) {
  detail::ReleaseDc(&canvas->dc);
  --g_liveCanvases;
  delete canvas;
}

std::string PointText(LONG x, LONG y) { return std::to_string(x) + "," + std::to_string(y); }
// One body serves both origins through a pointer to member. The call is journaled before the null
// check, so refused calls are recorded too.
bool SetOrigin(Canvas* canvas, POINT Canvas::*origin, const char* name, LONG x, LONG y, POINT* old) {
  ::Standin::Record("canvex", name, PointText(x, y));
  if (!canvas) return false;
  if (old) *old = canvas->*origin;
  canvas->*origin = POINT{x, y};
  return true;
}
}  // namespace

namespace detail {
bool Allocate(Pixels* pixels, LONG width, LONG height) {
  // The limit also keeps later arithmetic in range: a full-width row is 16384 * 4 = 65536 bytes.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  try {
    pixels->words.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The size is stored only once the buffer exists, so it never describes pixels that could not be
  // allocated.
  pixels->width = width;
  pixels->height = height;
  return true;
}

// A clip lying outside the pixels gives an inverted rectangle, not a zero one: 8 pixels wide with
// a clip of 10..12 gives left 10, right 8. Callers must treat left >= right as empty, as the loops
// in DrawTexture do.
RECT DrawableArea(const HDC__& dc) {
  if (!dc.pixels) return RECT{0, 0, 0, 0};
  RECT area{0, 0, dc.pixels->width, dc.pixels->height};
  if (dc.clipped) {
    area.left = std::max(area.left, dc.clip.left);
    area.top = std::max(area.top, dc.clip.top);
    area.right = std::min(area.right, dc.clip.right);
    area.bottom = std::min(area.bottom, dc.clip.bottom);
  }
  return area;
}
}  // namespace detail

HTEXTURE CreateTexture(LONG width, LONG height) {
  Texture* texture = NewTexture();
  if (!texture) return nullptr;
  if (!detail::Allocate(&texture->pixels, width, height)) {
    FreeTexture(texture);
    return nullptr;
  }
  return texture;
}

bool DeleteTexture(HTEXTURE texture) {
  if (!texture) return false;
  FreeTexture(texture);
  return true;
}

bool SetTextureFilter(HTEXTURE texture, DWORD filter) {
  if (!texture) return false;
  texture->filter = filter;
  return true;
}

DWORD GetTextureFilter(HTEXTURE texture) { return texture ? texture->filter : kFilterNone; }

bool GetTextureSize(HTEXTURE texture, SIZE* size) {
  if (!texture || !size) return false;
  size->cx = texture->pixels.width;
  size->cy = texture->pixels.height;
  return true;
}

bool LockTextureBits(HTEXTURE texture, TextureBits* bits, DWORD) {
  if (!texture || !bits || texture->locked) return false;
  texture->locked = true;
  bits->width = texture->pixels.width;
  bits->height = texture->pixels.height;
  bits->pitch = texture->pixels.width * 4;
  bits->bits = reinterpret_cast<BYTE*>(texture->pixels.words.data());
  return true;
}

bool UnlockTextureBits(HTEXTURE texture, DWORD) {
  if (!texture || !texture->locked) return false;
  texture->locked = false;
  return true;
}

HCANVAS CreateCanvas(LONG width, LONG height, DWORD) {
  auto* canvas = new (std::nothrow) Canvas();
  if (!canvas) return nullptr;
  // Counted before the allocation, because the failure path below goes through FreeCanvas, which
  // counts down.
  ++g_liveCanvases;
  if (!detail::Allocate(&canvas->pixels, width, height)) {
    FreeCanvas(canvas);
    return nullptr;
  }
  // The context points into its own canvas, so a Canvas must not be copied or moved as an object.
  canvas->dc.pixels = &canvas->pixels;
  return canvas;
}

HDC GetCanvasHandle(HCANVAS canvas) { return canvas ? &canvas->dc : nullptr; }

bool GetCanvasSize(HCANVAS canvas, SIZE* size) {
  if (!canvas || !size) return false;
  size->cx = canvas->pixels.width;
  size->cy = canvas->pixels.height;
  return true;
}

bool DeleteCanvas(HCANVAS canvas) {
  if (!canvas) return false;
  FreeCanvas(canvas);
  return true;
}

HTEXTURE CanvasToTexture(HCANVAS canvas) {
  if (!canvas) return nullptr;
  // The texture is obtained first, so running out of memory leaves the canvas intact. After that
  // the buffer is moved, not copied, and the filter is read before the canvas is freed.
  Texture* texture = NewTexture();
  if (!texture) return nullptr;
  texture->pixels = std::move(canvas->pixels);
  texture->filter = canvas->filter;
  FreeCanvas(canvas);
  return texture;
}

bool SetCanvasFilter(HCANVAS canvas, DWORD filter) {
  ::Standin::Record("canvex", "SetCanvasFilter", std::to_string(filter));
  if (!canvas) return false;
  canvas->filter = filter;
  return true;
}

HWND GetCanvasWindow(HCANVAS canvas) { return canvas ? canvas->window : nullptr; }

bool SetCanvasWindow(HCANVAS canvas, HWND window) {
  ::Standin::Record("canvex", "SetCanvasWindow", std::to_string(reinterpret_cast<std::uintptr_t>(window)));
  if (!canvas) return false;
  canvas->window = window;
  return true;
}

bool SetWindowOrg(HCANVAS canvas, LONG x, LONG y, POINT* old) {
  return SetOrigin(canvas, &Canvas::windowOrg, "SetWindowOrg", x, y, old);
}

bool SetViewportOrg(HCANVAS canvas, LONG x, LONG y, POINT* old) {
  return SetOrigin(canvas, &Canvas::viewportOrg, "SetViewportOrg", x, y, old);
}

// Walks the visible destination pixels and looks up a source pixel for each, so enlarging repeats
// pixels and shrinking skips some.
bool DrawTexture(HCANVAS target, HTEXTURE texture, const RECT* dest, const RECT* src, BYTE opacity) {
  if (!target || !texture || !dest) return false;
  const detail::Pixels& from = texture->pixels;
  detail::Pixels& to = target->pixels;
  RECT s = src ? *src : RECT{0, 0, from.width, from.height};
  // A src reaching past the texture is cut to it, and what is left is stretched over the whole of
  // dest.
  s.left = std::max<LONG>(s.left, 0);
  s.top = std::max<LONG>(s.top, 0);
  s.right = std::min<LONG>(s.right, from.width);
  s.bottom = std::min<LONG>(s.bottom, from.height);
  const LONG dw = dest->right - dest->left, dh = dest->bottom - dest->top;
  const LONG sw = s.right - s.left, sh = s.bottom - s.top;
  // Nothing to draw counts as success; the test also keeps dw and dh from being zero divisors
  // below.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return true;
  const DWORD kind = texture->filter & kFilterKindMask;
  const DWORD key = texture->filter & 0x00FFFFFFu;  // R, G, B high to low: same order as a pixel word
  const RECT area = detail::DrawableArea(target->dc);
  const LONG y0 = std::max(dest->top, area.top), y1 = std::min(dest->bottom, area.bottom);
  const LONG x0 = std::max(dest->left, area.left), x1 = std::min(dest->right, area.right);
  for (LONG y = y0; y < y1; ++y) {
    // Measured from dest->top, not from the clipped y0, so clipping hides rows without shifting
    // the image. With 8 source rows over dest rows 5..7, y = 5, 6, 7 reads rows 0, 2, 5. The
    // product is 64-bit because dest may extend far beyond the canvas.
    const LONG sy = s.top + static_cast<LONG>(static_cast<LONGLONG>(y - dest->top) * sh / dh);
    const DWORD* srow = from.words.data() + static_cast<std::size_t>(sy) * from.width;
    DWORD* drow = to.words.data() + static_cast<std::size_t>(y) * to.width;
    for (LONG x = x0; x < x1; ++x) {
      const LONG sx = s.left + static_cast<LONG>(static_cast<LONGLONG>(x - dest->left) * sw / dw);
      const DWORD p = srow[sx];
      if (kind == kFilterColorKey && (p & 0x00FFFFFFu) == key) continue;
      DWORD a = kind == kFilterAlpha ? (p >> 24) : 255u;
      // Adding 127 rounds to the nearest value, and opacity 255 leaves a unchanged. Alpha 128 at
      // opacity 128 gives 16511 / 255 = 64.
      a = (a * opacity + 127) / 255;
      if (a == 255) {
        // Alpha is forced to 255, so a texture whose alpha bytes are 0 still draws solid without
        // the alpha filter.
        drow[x] = p | 0xFF000000u;
        continue;
      }
      if (a == 0) continue;
      const DWORD q = drow[x];
      DWORD out = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        // Each colour byte is mixed separately: white at a = 128 over black gives (255 * 128 +
        // 127) / 255 = 128.
        const DWORD c = (((p >> shift) & 0xFF) * a + ((q >> shift) & 0xFF) * (255 - a) + 127) / 255;
        out |= c << shift;
      }
      const DWORD qa = q >> 24;
      // Coverage adds up but cannot pass 255: a = 128 over an opaque pixel gives 128 + 127 = 255,
      // and over a transparent one 128.
      out |= (a + (qa * (255 - a) + 127) / 255) << 24;
      drow[x] = out;
    }
  }
  return true;
}

namespace Standin {
bool GetDCSurface(HDC dc, Surface* surface) {
  if (!dc || !surface || !dc->pixels) return false;
  // Points at the canvas's own pixels, so writes through it change the canvas, and it must not
  // outlive them.
  surface->bits = reinterpret_cast<BYTE*>(dc->pixels->words.data());
  surface->width = dc->pixels->width;
  surface->height = dc->pixels->height;
  surface->pitch = dc->pixels->width * 4;
  surface->clip = detail::DrawableArea(*dc);
  return true;
}

int LiveCanvases() { return g_liveCanvases.load(); }
int LiveTextures() { return g_liveTextures.load(); }

bool SetDCClip(HDC dc, const RECT* clip) {
  if (!dc || !dc->pixels) return false;
  dc->clipped = clip != nullptr;
  // Stored as given and cut to the canvas only in DrawableArea. A null clip just clears the flag,
  // leaving the old rectangle unused.
  if (clip) dc->clip = *clip;
  return true;
}
}  // namespace Standin

}  // namespace Canvex
