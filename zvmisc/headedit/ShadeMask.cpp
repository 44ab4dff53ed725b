/*
 * Blurs a picture except where a painted mask lets the sharp original show through. Enter and
 * ApplyTo keep a sharp copy, blur the picture and blend the two by the mask; Dab paints into the
 * working picture and the mask, and EndStroke softens the mask and rebuilds the working picture
 * from m_base. m_bounds encloses the painted area and limits the blending. The working picture
 * belongs to the caller and is held by pointer from Enter until Reset or the next Enter, so it has
 * to live that long.
 */
#include "headedit/ShadeMask.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "headedit/PictureHelper.h"
#include "headedit/PixelKernels.h"

namespace {
void ClearPicture(CxImage& picture) {
  if (picture.IsValid()) std::memset(picture.GetBits(0), 0, picture.GetSize());
}
}  // namespace

// An inside-out rectangle stands for nothing painted: left >= right makes Compose return at once,
// and growing it by minimum and maximum yields exactly the first area added.
void CShadeMask::ClearBounds() {
  constexpr LONG kMax = std::numeric_limits<LONG>::max(), kMin = std::numeric_limits<LONG>::min();
  m_bounds = RECT{kMax, kMax, kMin, kMin};
}

void CShadeMask::Blur(CxImage* picture) const {
  // The window is odd, so it is centred on its pixel: degree 3 gives 7.
  PixelKernels::BoxBlur(picture->GetBits(0), static_cast<int>(picture->GetWidth()),
                        static_cast<int>(picture->GetHeight()), static_cast<int>(picture->GetEffWidth()),
                        2 * m_degree + 1);
}

void CShadeMask::Compose(CxImage* picture, CxImage* sharp, CxImage* mask, RECT bounds) const {
  if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) return;  // nothing painted
  CPictureHelper().BlendByAlpha(picture, sharp, mask, &bounds);
}

// Returns 0 only when both values are unchanged. A radius of 0 or less and a negative degree leave
// the stored value alone. A new radius affects later dabs only, while a new degree rebuilds the
// working picture, and only then does reset count.
int CShadeMask::SetParams(int radius, int degree, bool reset) {
  if (radius == m_radius && degree == m_degree) return 0;
  if (radius > 0) m_radius = radius;
  if (degree == m_degree) return 1;
  if (degree >= 0) m_degree = degree;
  if (m_working && m_sharp.IsValid() && m_sharp.GetWidth() == m_working->GetWidth() &&
      m_sharp.GetHeight() == m_working->GetHeight()) {
    // Starts again from the sharp pixels, since blurring the blurred picture would add to the old
    // degree. With degree 0 ApplyTo does nothing and the picture stays sharp.
    m_working->Copy(m_sharp);
    if (reset) {
      ClearPicture(m_mask);
      ClearBounds();
      m_base.Copy(*m_working);
    } else {
      ApplyTo(m_working);
    }
  }
  return 1;
}

bool CShadeMask::Enter(CxImage* picture, bool* firstEntry) {
  if (firstEntry) *firstEntry = false;
  if (!picture || !picture->IsValid()) return false;
  // Copied before any blur, as this is what the brush reveals.
  m_sharp.Copy(*picture);
  m_working = picture;
  if (!m_maskExists) {
    // If this fails, m_maskExists stays false and the next Enter tries to create the mask again.
    if (!m_mask.Create(picture->GetWidth(), picture->GetHeight(), picture->GetBpp())) return false;
    ClearPicture(m_mask);
    ClearBounds();
    if (m_degree > 0) {
      Blur(picture);
      m_base.Copy(*picture);
    }
    if (firstEntry) *firstEntry = true;
  } else {
    ApplyTo(picture);
  }
  m_maskExists = true;
  return true;
}

int CShadeMask::ApplyTo(CxImage* picture) {
  if (!m_maskExists || !picture || !picture->IsValid() || m_degree <= 0 || !m_mask.IsValid()) return 0;
  // The mask is matched pixel by pixel, so a picture of another size is left untouched;
  // ApplyScaled serves those.
  if (m_mask.GetWidth() != picture->GetWidth() || m_mask.GetHeight() != picture->GetHeight()) return 0;
  m_sharp.Copy(*picture);
  Blur(picture);
  Compose(picture, &m_sharp, &m_mask, m_bounds);
  m_base.Copy(*picture);
  return 1;
}

int CShadeMask::ApplyScaled(CxImage* result) {
  if (!m_maskExists || !result || !result->IsValid() || m_degree <= 0 || !m_mask.IsValid()) return 0;
  // One ratio, that of the widths, scales both axes: a mask 400 wide on a result 1200 wide moves
  // left = 50 to 150.
  const LONGLONG scaleTo = result->GetWidth(), scaleFrom = m_mask.GetWidth();
  // A copy, so the stored bounds keep fitting the unscaled mask. Empty bounds are not scaled, as
  // their extreme values would not fit a LONG; Compose then skips them and the result is blurred
  // all over.
  RECT bounds = m_bounds;
  if (bounds.left < bounds.right && bounds.top < bounds.bottom) {
    // Multiplication first, in 64 bits: painted bounds are picture coordinates.
    bounds.left = static_cast<LONG>(bounds.left * scaleTo / scaleFrom);
    bounds.top = static_cast<LONG>(bounds.top * scaleTo / scaleFrom);
    bounds.right = static_cast<LONG>(bounds.right * scaleTo / scaleFrom);
    bounds.bottom = static_cast<LONG>(bounds.bottom * scaleTo / scaleFrom);
  }
  CxImage mask;
  if (!m_mask.Resample(static_cast<LONG>(result->GetWidth()), static_cast<LONG>(result->GetHeight()), 0, &mask))
    return 0;
  CxImage sharp(*result);
  Blur(result);
  Compose(result, &sharp, &mask, bounds);
  return 1;
}

bool CShadeMask::Dab(int x, int y, int selectionHeight, bool start) {
  if (start) m_painting = true;
  // An empty selection has no scale to the picture.
  if (!m_painting || m_degree < 1 || selectionHeight <= 0 || !m_working || !m_working->IsValid()) return false;
  // Selection to picture scale: 900 rows shown 300 high give k = 3, so x = 10 becomes column 30, y
  // = 100 becomes row (300 - 100) * 3 = 600, and radius 20 becomes 60.
  const double k = static_cast<double>(m_working->GetHeight()) / selectionHeight;
  const int px = static_cast<int>(x * k + 0.5);
  const int py = static_cast<int>((selectionHeight - y) * k);  // picture rows run bottom-up
  const int pr = static_cast<int>(k * m_radius);
  return CPictureHelper().PaintDisc(m_working, &m_sharp, px, py, pr, &m_mask, &m_bounds) != 0;
}

bool CShadeMask::EndStroke() {
  if (!m_painting) return false;
  m_painting = false;
  if (m_sharp.IsValid() && m_degree > 0 && m_working && m_base.IsValid() && m_mask.IsValid() &&
      m_bounds.left < m_bounds.right && m_bounds.top < m_bounds.bottom) {
    // The division comes first, which keeps the window odd: radius 10, if not above
    // kDefaultRadius, gives 10 / 4 = 2 and a size of 5.
    const int size = (std::min(m_radius, kDefaultRadius) / 4) * 2 + 1;
    PixelKernels::BoxBlurRect(m_mask.GetBits(0), static_cast<int>(m_mask.GetWidth()),
                              static_cast<int>(m_mask.GetHeight()), static_cast<int>(m_mask.GetEffWidth()), size,
                              m_bounds.left, m_bounds.top, m_bounds.right, m_bounds.bottom);
    // The dabs went into the working picture with the mask's hard edge, so it is put back to
    // m_base before the softened mask is blended in.
    m_working->Copy(m_base);
    Compose(m_working, &m_sharp, &m_mask, m_bounds);
  }
  return true;
}

void CShadeMask::Reset() {
  // Makes the next Enter count as a first entry, with a new, empty mask.
  m_maskExists = false;
  m_painting = false;
  ClearBounds();
  m_mask.Destroy();
  m_sharp.Destroy();
  m_base.Destroy();
  // Only the pointer is dropped; the picture is the caller's.
  m_working = nullptr;
}
