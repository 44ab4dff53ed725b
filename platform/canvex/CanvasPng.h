// Writes the pixels of a canvas or a texture as a PNG (8-bit RGBA), so that what a
// control drew can be looked at. Stand-in tooling: the host's graphics library has no
// such call, and module code does not use it.
#pragma once

#include <string>
#include <vector>

#include "canvex/Canvex.h"

namespace Canvex {

// Encodes width x height pixels (rows top-down, pitch bytes apart, 32-bit words with blue
// in the lowest byte and alpha in the highest) into out. False for a null or empty
// image or when encoding fails; out is then empty.
bool EncodePng(const BYTE* bits, LONG width, LONG height, LONG pitch, std::vector<BYTE>* out);
// The same into a local file (replaced). False for a null handle, a locked texture, or a
// file that cannot be written.
bool WriteCanvasPng(HCANVAS canvas, const std::string& localPath);
bool WriteTexturePng(HTEXTURE texture, const std::string& localPath);

}  // namespace Canvex
