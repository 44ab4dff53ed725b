// Stand-in control surface of canvex: the pixel surface behind a device context, for
// the picture library's drawing and for tests. Module code never includes this header.
#pragma once

#include "com/Types.h"

namespace Canvex::Standin {

// Top-down rows of 32-bit BGRA pixels. clip is the part that drawing through the device
// context may change: the whole surface unless SetDCClip narrowed it.
struct Surface {
  BYTE* bits = nullptr;
  LONG width = 0;
  LONG height = 0;
  LONG pitch = 0;
  RECT clip{0, 0, 0, 0};
};

// The surface of a canvas's device context; false for anything that is not one.
bool GetDCSurface(HDC dc, Surface* surface);
// Limits what every drawing call on dc changes (lines, fills, pixels, textures, pictures,
// text) to clip within the surface; null gives the whole surface back. The UI
// framework's renderer clips each element's drawing to its rectangle this way.
bool SetDCClip(HDC dc, const RECT* clip);
// Live pens and brushes, canvases and textures, so tests can check that drawing code
// frees what it creates.
int LiveGdiObjects();
int LiveCanvases();
int LiveTextures();

}  // namespace Canvex::Standin
