/*
 * Stores the adjustment values and plays them onto a picture. The setters touch no picture: they
 * record a value and answer 1 when it differs, so the caller knows to render again.
 * ApplyHueAndFilter and ApplyFrame read those values later, the first ahead of the shade and the
 * second on finished results.
 */
#include "headedit/HeadEditParams.h"

#include <algorithm>

#include "headedit/CHFrameConfig.h"
#include "headedit/PictureFilterEngine.h"
#include "ximage/XImage.h"

int CHeadEditParams::SetHue(double s, double c, double l) {
  if (s == saturation && c == contrast && l == lightness) return 0;
  saturation = s;
  contrast = c;
  lightness = l;
  // Going back to all zeros leaves an earlier pending flag as it is; ApplyHueAndFilter clears it.
  if (s != 0 || c != 0 || l != 0) huePending = 1;
  return 1;
}

int CHeadEditParams::SetFilter(LONG index) {
  if (index == filterIndex) return 0;
  filterIndex = index;
  filterSet = 1;
  return 1;
}

int CHeadEditParams::SetFrame(LONG index) {
  if (index == frameIndex) return 0;
  frameIndex = index;
  frameSet = 1;
  return 1;
}

void CHeadEditParams::ApplyHueAndFilter(CxImage* picture, CPictureFilterEngine* engine) {
  if (!picture) return;
  if (huePending || saturation != 0 || contrast != 0 || lightness != 0) {
    AdjustSaturation(picture, saturation);
    picture->Light(static_cast<LONG>(lightness * 50), 0);
    picture->Light(0, static_cast<LONG>(contrast * 50));
    huePending = 0;
  }
  if (filterSet && filterIndex >= 0 && engine) engine->ApplyFilter(picture, static_cast<int>(filterIndex));
}

void CHeadEditParams::ApplyFrame(CxImage* picture, CCHFrameConfig* catalogue) const {
  if (frameSet && catalogue) catalogue->DrawFrame(picture, static_cast<int>(frameIndex));
}

void CHeadEditParams::AdjustSaturation(CxImage* picture, double s) {
  if (!picture || !picture->IsValid()) return;
  const LONG w = static_cast<LONG>(picture->GetWidth()), h = static_cast<LONG>(picture->GetHeight());
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      // The HSL triple travels in an RGBQUAD, with saturation in the green byte.
      RGBQUAD hsl = CxImage::RGBtoHSL(picture->GetPixelColor(x, y, false));
      // S = 100 becomes 178 at s = 0.5 (100 + trunc(78.0)) and 50 at s = -0.5 (100 +
      // trunc(-50.5)).
      const int S = hsl.rgbGreen;
      int out;
      if (s >= 0)
        out = S + static_cast<int>(s * (255 - S) + 0.5);
      else if (s > -1.001 && s < -0.999)
        out = 0;
      else
        out = S + static_cast<int>(s * S - 0.5);
      hsl.rgbGreen = static_cast<BYTE>(std::clamp(out, 0, 255));
      picture->SetPixelColor(x, y, CxImage::HSLtoRGB(hsl));
    }
}
