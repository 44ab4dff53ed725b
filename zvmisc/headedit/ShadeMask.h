// The picture work of the editor's shade (focus blur): the whole selection is blurred and
// the user paints with a round brush the parts that stay sharp. The mask remembers the
// painted parts: its first byte per pixel is the weight, 0 blurred, 255 sharp, values
// between blend. The shade brush view (ShadeBrushView.h) drives it from the pointer; the
// editor has it re-apply the mask to every preview and scale it onto larger results.
//
// The blur is the separable box blur of the pixel kernels (PixelKernels::BoxBlur) of
// size 2 x degree + 1; the feather after a stroke is the same box blur on the mask,
// limited to the painted bounds, of size (min(radius, 50) / 4) x 2 + 1. Blending the sharp
// copy back through the mask is evaluated in double (CPictureHelper::BlendByAlpha).
//
// The working picture is the editor's preview: not owned; Reset forgets it, and the
// editor resets the mask before it deletes the preview. UI thread only.
#pragma once

#include "com/Types.h"
#include "ximage/XImage.h"

class CShadeMask {
 public:
  static constexpr int kDefaultRadius = 50;

  CShadeMask() { ClearBounds(); }
  CShadeMask(const CShadeMask&) = delete;
  CShadeMask& operator=(const CShadeMask&) = delete;

  int Radius() const { return m_radius; }
  int Degree() const { return m_degree; }
  bool HasMask() const { return m_maskExists; }
  bool IsPainting() const { return m_painting; }
  const RECT& Bounds() const { return m_bounds; }
  CxImage* Working() const { return m_working; }
  const CxImage& Sharp() const { return m_sharp; }
  const CxImage& Mask() const { return m_mask; }

  // Radius taken when above 0, degree when 0 or more. 0 when both equal the stored values
  // (a reset alone does nothing); 1 otherwise. A new degree restores the working picture
  // from its sharp copy and then either clears the mask (reset) or applies it anew.
  int SetParams(int radius, int degree, bool reset);

  // The shade panel's entry with the preview P: the sharp copy becomes a copy of P and P
  // the working picture. The first time (no mask yet) the mask is made clear and, with a
  // degree above 0, P is blurred whole and kept as the base copy; answers true then (the
  // caller repaints). Later entries re-apply the mask. False for a null or invalid P.
  bool Enter(CxImage* picture, bool* firstEntry);
  // Re-applies the stored mask to P (every render outside the shade panel): blurs P and
  // blends its sharp copy back through the mask. 0 without a mask, with degree 0, or when
  // the mask is not exactly P's size.
  int ApplyTo(CxImage* picture);
  // The same on a result picture of another size: the mask and its bounds are scaled to
  // it; the blur keeps the preview's kernel.
  int ApplyScaled(CxImage* result);

  // One dab of the brush at (x, y) relative to the selection of height selectionHeight
  // (in picture-element pixels, as the overlay lies on the selection): the working
  // picture's pixels within the brush radius take the sharp ones and their weight
  // becomes 255. start begins a stroke. Nothing while no stroke runs, with degree 0, or
  // for a selection of no height. True when the dab was painted.
  bool Dab(int x, int y, int selectionHeight, bool start);
  // Ends a stroke: feathers the mask and composes the working picture anew from its base
  // copy. True when a stroke was running (the editor then tells its host of the change).
  bool EndStroke();

  // Forgets the mask, its bounds, the copies and the working picture.
  void Reset();

 private:
  void Blur(CxImage* picture) const;
  void Compose(CxImage* picture, CxImage* sharp, CxImage* mask, RECT bounds) const;
  void ClearBounds();

  int m_radius = kDefaultRadius;
  int m_degree = 0;
  CxImage* m_working = nullptr;  // not owned
  CxImage m_sharp;
  CxImage m_base;
  CxImage m_mask;
  RECT m_bounds{};
  bool m_maskExists = false;
  bool m_painting = false;
};
