// Blending and conversion helpers shared by the filter engine, the editor, the
// thumbnail items and the frame catalogue. CPictureHelper holds no data: each helper
// behaves as a free function on what it is given.
//
// Pictures are 24-bit (bytes B, G, R, rows as the picture library stores them). A mask
// has the picture's width, height and depth (callers resample it first); each blend
// reads the mask byte at the offset of the picture byte it changes. A blend given a
// mask that does not match answers 0 and changes nothing. Notation of the comments:
// p picture byte, m mask byte, c colour component; p' = p / 255 etc. in single
// precision; s the strength (double). "Mix" is trunc(p * (1 - s) + x * s) in double, or x
// itself when |s - 1| < 1e-6; every result is clamped to 0..255 and truncated.
#pragma once

#include "canvex/Canvex.h"
#include "com/Types.h"

class CxImage;

// Placement of a head picture in a custom-head frame, as the frame catalogue holds it:
// window and angle in the normal frame picture's pixels, the head's alpha, and the two
// frame pictures (not owned; large may be null, normal may be null for a frame without
// pictures).
struct CHFramePlacement {
  LONG angle = 0;
  LONG startx = 0;
  LONG starty = 0;
  LONG width = 0;
  LONG height = 0;
  LONG alpha = 255;
  CxImage* normal = nullptr;
  CxImage* large = nullptr;  // six times the normal picture ("_600.png")
};

class CPictureHelper {
 public:
  // Blends with a mask (picture changed in place); 1 done, 0 nothing changed.
  int BlendWithMask(CxImage* picture, CxImage* mask, double s);         // screen, shift by 8
  int ScreenGrey(CxImage* picture, CxImage* mask, double s);            // screen on B, to B, G, R
  int OverlayWithMask(CxImage* picture, CxImage* mask, double s);
  int SoftLightWithMask(CxImage* picture, CxImage* mask, double s);
  int MultiplyWithMask(CxImage* picture, CxImage* mask, double s);
  int NormalWithMask(CxImage* picture, CxImage* mask, double s);
  int DarkenWithMask(CxImage* picture, CxImage* mask, double s);
  int ShadeWithMask(CxImage* picture, CxImage* mask);                   // trunc(p * (1 - m'))
  int TintWithMask(CxImage* picture, CxImage* mask, BYTE r, BYTE g, BYTE b);
  int WhitenWithMask(CxImage* picture, CxImage* mask);
  int MixThroughMask(CxImage* picture, CxImage* overlay, CxImage* alpha);
  // The mask turned a quarter: mask (j, r) meets picture (W - maskH + r, maskW - 1 - j);
  // mask pixels landing outside the picture are skipped. The mask may be any size.
  int MultiplyWithMaskTurned(CxImage* picture, CxImage* mask, double s);
  int ColorDodgeGrey(CxImage* picture, CxImage* mask, double s);
  int ColorBurnGrey(CxImage* picture, CxImage* mask, double s);

  // Blends with a colour given as R, G, B; 1 done, 0 for an invalid picture.
  int OverlayColor(CxImage* picture, BYTE r, BYTE g, BYTE b, double s);
  int OverlayColorByMask(CxImage* picture, BYTE r, BYTE g, BYTE b, CxImage* mask);
  int ExclusionColor(CxImage* picture, BYTE r, BYTE g, BYTE b, double s);
  int LightenColor(CxImage* picture, BYTE r, BYTE g, BYTE b, double s);
  int ValueFromColor(CxImage* picture, BYTE r, BYTE g, BYTE b, double s);

  // Region operations of the blur brush. Coordinates are buffer coordinates (rows as
  // stored); destination and source (and marks, alpha) share one size, else 0.
  int CopyDisc(CxImage* destination, CxImage* source, int cx, int cy, int radius);
  int PaintDisc(CxImage* destination, CxImage* source, int cx, int cy, int radius, CxImage* marks, RECT* bounds);
  // Per pixel of bounds (clamped to the picture and written back): alpha byte a = 255
  // copies the source, 0 keeps the destination, between gives
  // trunc(source * a / 255 + destination * (1 - a / 255)) evaluated in double.
  int BlendByAlpha(CxImage* destination, CxImage* source, CxImage* alpha, RECT* bounds);

  // Conversions.
  void ConvertTo24Bits(CxImage* picture);
  // (width, height) fitted into the box; see the tests for the width <= height case.
  SIZE FitSizeKeepAspect(LONG width, LONG height, LONG maxWidth, LONG maxHeight);
  Canvex::HTEXTURE ImageToTexture(CxImage* picture);
  int ImageToTextureBits(Canvex::HTEXTURE texture, CxImage* picture);
  int TextureToImage(Canvex::HTEXTURE texture, CxImage* picture);

  // Drawing aids on a device context.
  void DrawCircle(HDC dc, int cx, int cy, int radius, DWORD colour);
  void DrawThirdsGrid(HDC dc, int left, int top, int right, int bottom, DWORD colour);

  // Draws the picture into the frame and replaces the picture with the result; 1 on
  // success, 0 (picture unchanged unless the final resampling failed) otherwise.
  int ComposeFrame(CxImage* picture, const CHFramePlacement& frame);
};
