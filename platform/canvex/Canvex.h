// The graphics library: textures (32-bit pixel buffers the UI draws from) and canvases
// (drawing surfaces with a device context for GDI-style drawing).
//
// Pixels are 32-bit words, blue in the lowest byte, then green, red and alpha; rows run
// top to bottom. Textures and canvases are owned by whoever created them and freed with
// DeleteTexture / DeleteCanvas, except that CanvasToTexture consumes its canvas.
// The library is used on the UI thread only.
#pragma once

#include "com/Types.h"

namespace Canvex {

struct Texture;
struct Canvas;
using HTEXTURE = Texture*;
using HCANVAS = Canvas*;

// What LockTextureBits gives: size, row pitch in bytes and the address of the top row.
// The address stays valid until UnlockTextureBits.
struct TextureBits {
  LONG width = 0;
  LONG height = 0;
  LONG pitch = 0;
  BYTE* bits = nullptr;
};

// Texture filter values: the highest byte selects the kind, the lower three bytes carry
// a colour (red, green, blue from high to low) for the colour key.
constexpr DWORD kFilterNone = 0x00000000u;       // opaque: alpha ignored when drawing
constexpr DWORD kFilterAlpha = 0x01000000u;      // per-pixel alpha
constexpr DWORD kFilterColorKey = 0x02000000u;   // pixels of the key colour are not drawn
constexpr DWORD kFilterKindMask = 0xFF000000u;

// A new texture of width x height, every pixel 0 (transparent black); null when a side
// is not positive or too large (over 16384), or memory runs out.
HTEXTURE CreateTexture(LONG width, LONG height);
// Frees the texture; false for null. A locked texture may be deleted.
bool DeleteTexture(HTEXTURE texture);
bool SetTextureFilter(HTEXTURE texture, DWORD filter);
DWORD GetTextureFilter(HTEXTURE texture);
bool GetTextureSize(HTEXTURE texture, SIZE* size);
// Locks the pixels for direct access; false for null, a null description or a texture
// that is already locked. flags are reserved (0).
bool LockTextureBits(HTEXTURE texture, TextureBits* bits, DWORD flags);
bool UnlockTextureBits(HTEXTURE texture, DWORD flags);

// A new canvas of width x height, transparent black; null as CreateTexture. flags are
// reserved (0).
HCANVAS CreateCanvas(LONG width, LONG height, DWORD flags);
// The canvas's device context for the GDI-style calls of canvex/Gdi.h; owned by the
// canvas and valid while it lives.
HDC GetCanvasHandle(HCANVAS canvas);
bool GetCanvasSize(HCANVAS canvas, SIZE* size);
bool DeleteCanvas(HCANVAS canvas);
// Turns the canvas into a texture with its pixels and its filter (SetCanvasFilter) and
// frees the canvas (its device context becomes invalid). Null for a null canvas; on
// failure the canvas stays.
HTEXTURE CanvasToTexture(HCANVAS canvas);

// Draws the texture stretched (nearest pixel) over dest on the target canvas, clipped to
// the canvas (and to its device context's clip); src (null = the whole texture) selects the texture part. The texture's
// filter decides how its pixels combine: none copies them opaque, alpha blends by the
// pixel alpha, colour key skips the key colour. opacity (0..255) scales the coverage.
bool DrawTexture(HCANVAS target, HTEXTURE texture, const RECT* dest, const RECT* src = nullptr,
                 BYTE opacity = 255);

// What a canvas keeps besides its pixels (each false for a null canvas):
// - its filter (kFilter... above, kFilterNone at first), the filter of the texture that
//   CanvasToTexture makes of it;
// - the window it draws for (null at first), which a canvas composed for a drawing
//   takes over from the canvas it is drawn onto;
// - the GDI origins of its device context, window and viewport ((0, 0) at first), each
//   set giving back the one before in *old (when old is given). GDI maps a logical point
//   p to p - window origin + viewport origin. The stand-in's drawing calls draw in device
//   coordinates and only keep the origins, which is where GDI draws as long as both are
//   the same point (as the module's composed canvases set them).
// The four setters are journaled under library "canvex".
bool SetCanvasFilter(HCANVAS canvas, DWORD filter);
HWND GetCanvasWindow(HCANVAS canvas);
bool SetCanvasWindow(HCANVAS canvas, HWND window);
bool SetWindowOrg(HCANVAS canvas, LONG x, LONG y, POINT* old);
bool SetViewportOrg(HCANVAS canvas, LONG x, LONG y, POINT* old);

}  // namespace Canvex
