/*
 * Paints a picture onto the 32-bit surface behind a device context, stretched to a target box and
 * blended by alpha. The box is first cut to the surface's clip and the caller's rectangle, then
 * the remaining destination pixels are mapped back to the source, by nearest pixel or by mixing
 * four neighbours. Source rows are stored bottom-up while surface rows run top-down, so both ways
 * flip the row number before one shared step blends the result.
 */
#include <algorithm>
#include <cmath>

#include "canvex/standin/Surface.h"
#include "ximage/XImage.h"

// A negative cx or cy selects the picture's own size, and a zero one draws nothing and returns 0.
// The result is 1 even when clipping leaves no pixel to paint.
LONG CxImage::Draw(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, RECT* pClipRect, bool bSmooth) {
  Canvex::Standin::Surface surface;
  if (!IsValid() || !Canvex::Standin::GetDCSurface(hdc, &surface)) return 0;
  if (cx < 0) cx = static_cast<LONG>(m_width);
  if (cy < 0) cy = static_cast<LONG>(m_height);
  if (cx == 0 || cy == 0) return 0;
  LONG x0 = std::max(x, surface.clip.left), y0 = std::max(y, surface.clip.top);
  // The sum is taken in 64 bits because x + cx may leave the LONG range; capped by the clip edge
  // it fits again.
  LONG x1 = static_cast<LONG>(std::min<LONGLONG>(static_cast<LONGLONG>(x) + cx, surface.clip.right));
  LONG y1 = static_cast<LONG>(std::min<LONGLONG>(static_cast<LONGLONG>(y) + cy, surface.clip.bottom));
  if (pClipRect) {
    x0 = std::max(x0, pClipRect->left);
    y0 = std::max(y0, pClipRect->top);
    x1 = std::min(x1, pClipRect->right);
    y1 = std::min(y1, pClipRect->bottom);
  }
  const bool stretched = static_cast<DWORD>(cx) != m_width || static_cast<DWORD>(cy) != m_height;
  const bool smooth = bSmooth && stretched;
  const double kx = static_cast<double>(m_width) / cx, ky = static_cast<double>(m_height) / cy;
  const bool hasAlpha = AlphaIsValid();
  for (LONG dy = y0; dy < y1; ++dy) {
    DWORD* row = reinterpret_cast<DWORD*>(surface.bits + static_cast<std::size_t>(dy) * surface.pitch);
    for (LONG dx = x0; dx < x1; ++dx) {
      double b, g, r, a;
      if (!smooth) {
        // Two source columns drawn 4 wide give 0, 0, 1, 1 for offsets 0 to 3. Clipping keeps dx -
        // x between 0 and cx - 1, so sx stays below m_width.
        const LONG sx = static_cast<LONG>((static_cast<LONGLONG>(dx - x) * m_width) / cx);
        const LONG syTop = static_cast<LONG>((static_cast<LONGLONG>(dy - y) * m_height) / cy);
        const LONG sy = static_cast<LONG>(m_height) - 1 - syTop;
        const RGBQUAD c = GetPixelColor(sx, sy, true);
        b = c.rgbBlue;
        g = c.rgbGreen;
        r = c.rgbRed;
        a = c.rgbReserved;
        if (m_bpp == 8 && m_transIndex >= 0 && GetPixelIndex(sx, sy) == m_transIndex) a = 0;
      } else {
        // Pixel centres are matched, hence the two halves: 2 columns drawn 4 wide give -0.25,
        // 0.25, 0.75 and 1.25, clamped to 0, 0.25, 0.75 and 1. Without the clamp the outer pixels
        // would read outside the picture.
        const double fxs = std::clamp((dx - x + 0.5) * kx - 0.5, 0.0, m_width - 1.0);
        const double fys = std::clamp((dy - y + 0.5) * ky - 0.5, 0.0, m_height - 1.0);
        const LONG sx0 = static_cast<LONG>(fxs), syt0 = static_cast<LONG>(fys);
        const LONG sx1 = std::min<LONG>(sx0 + 1, m_width - 1), syt1 = std::min<LONG>(syt0 + 1, m_height - 1);
        const double fx = fxs - sx0, fy = fys - syt0;
        const LONG ya = static_cast<LONG>(m_height) - 1 - syt0, yb = static_cast<LONG>(m_height) - 1 - syt1;
        const RGBQUAD c00 = GetPixelColor(sx0, ya), c10 = GetPixelColor(sx1, ya);
        const RGBQUAD c01 = GetPixelColor(sx0, yb), c11 = GetPixelColor(sx1, yb);
        auto mix = [&](BYTE RGBQUAD::*m) {
          return (c00.*m * (1 - fx) + c10.*m * fx) * (1 - fy) + (c01.*m * (1 - fx) + c11.*m * fx) * fy;
        };
        b = mix(&RGBQUAD::rgbBlue);
        g = mix(&RGBQUAD::rgbGreen);
        r = mix(&RGBQUAD::rgbRed);
        a = hasAlpha ? mix(&RGBQUAD::rgbReserved) : 255;
      }
      const DWORD ai = static_cast<DWORD>(std::lround(std::clamp(a, 0.0, 255.0)));
      if (ai == 0) continue;
      const DWORD bi = static_cast<DWORD>(std::lround(b)), gi = static_cast<DWORD>(std::lround(g)),
                  ri = static_cast<DWORD>(std::lround(r));
      if (ai == 255) {
        row[dx] = 0xFF000000u | (ri << 16) | (gi << 8) | bi;
        continue;
      }
      const DWORD q = row[dx];
      // Adding 127 rounds the division by 255: source 200 at alpha 128 over 100 gives (25600 +
      // 12700 + 127) / 255 = 150. Over an empty pixel it gives 100, so the surface holds colours
      // already multiplied by alpha.
      auto over = [&](DWORD s, int shift) { return (s * ai + ((q >> shift) & 0xFF) * (255 - ai) + 127) / 255; };
      const DWORD outA = ai + (((q >> 24) & 0xFF) * (255 - ai) + 127) / 255;
      row[dx] = (outA << 24) | (over(ri, 16) << 16) | (over(gi, 8) << 8) | over(bi, 0);
    }
  }
  return 1;
}
