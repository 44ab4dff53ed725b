// The head editor's adjustments and the fixed order in which they are applied: hue
// (saturation, then brightness, then contrast), one picture filter, and, on results only,
// one custom-head frame. The shade lies between filter and frame (ShadeMask.h).
#pragma once

#include "com/Types.h"

class CCHFrameConfig;
class CPictureFilterEngine;
class CxImage;

class CHeadEditParams {
 public:
  // Each in [-1, 1], 0 unchanged; a panel's slider value v (0..100) is (v - 50) / 50.
  double saturation = 0, contrast = 0, lightness = 0;
  LONG huePending = 0;
  LONG filterSet = 0;
  LONG filterIndex = -1;  // -1: no filter
  LONG frameSet = 0;
  LONG frameIndex = -1;  // -1: no frame

  // 0 when all three equal the stored values; else stores them (hue pending when one is
  // non-zero) and answers 1.
  int SetHue(double saturation, double contrast, double lightness);
  // 0 when equal to the stored index; else stores it, marks it set and answers 1.
  int SetFilter(LONG index);
  int SetFrame(LONG index);

  // Saturation, brightness trunc(lightness x 50), contrast trunc(contrast x 50), then the
  // filter of the engine.
  void ApplyHueAndFilter(CxImage* picture, CPictureFilterEngine* engine);
  // The chosen frame of the catalogue, when one was chosen.
  void ApplyFrame(CxImage* picture, CCHFrameConfig* catalogue) const;

  // Changes each pixel's HSL saturation byte S: s >= 0 gives S + trunc(s x (255 - S) +
  // 0.5); s within (-1.001, -0.999) gives 0; other negative s give S + trunc(s x S - 0.5).
  static void AdjustSaturation(CxImage* picture, double s);
};
