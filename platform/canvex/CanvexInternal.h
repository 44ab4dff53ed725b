// Private to canvex: the objects behind the handles.
#pragma once

#include <vector>

#include "canvex/Canvex.h"
#include "canvex/Gdi.h"

namespace Canvex::detail {

struct Pixels {
  LONG width = 0;
  LONG height = 0;
  std::vector<DWORD> words;  // top-down, width words per row
};

struct GdiObject;

}  // namespace Canvex::detail

// A device context: drawing state over the pixels of the canvas that owns it.
struct HDC__ {
  Canvex::detail::Pixels* pixels = nullptr;
  HGDIOBJ pen = nullptr;    // null = the default pen (solid, 1 pixel, black)
  HGDIOBJ brush = nullptr;  // null = the default brush (white)
  int bkMode = OPAQUE;
  COLORREF bkColor = 0x00FFFFFFu;
  POINT position{0, 0};
  bool clipped = false;  // clip narrows what drawing may change (Standin::SetDCClip)
  RECT clip{0, 0, 0, 0};
};

namespace Canvex {
struct Texture {
  detail::Pixels pixels;
  DWORD filter = kFilterNone;
  bool locked = false;
};
struct Canvas {
  detail::Pixels pixels;
  HDC__ dc;
  DWORD filter = kFilterNone;  // of the texture CanvasToTexture makes
  HWND window = nullptr;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
};
}  // namespace Canvex

namespace Canvex::detail {
constexpr LONG kMaxSide = 16384;
bool Allocate(Pixels* pixels, LONG width, LONG height);
// Drops the context's selections (its canvas is going away).
void ReleaseDc(HDC__* dc);
// What drawing through dc may change: its clip within its pixels (empty without pixels).
RECT DrawableArea(const HDC__& dc);
}  // namespace Canvex::detail
