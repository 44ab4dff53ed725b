/*
 * Turns a 24-bit picture into its filtered form in place by running a fixed recipe of pixel steps.
 * ApplyFilter checks the arguments and hands over to RunFilter, whose switch holds one recipe per
 * index. A recipe with masks first has LoadMasks decode them from the mounted package into
 * m_masks, then takes picture-sized versions from ResampledMask, and only then blends them in.
 * Both stages keep what they made in the engine, so repeated calls at the same size skip the
 * decoding and resampling. Nothing is rolled back: once a recipe has changed pixels, a later
 * failure leaves those changes in the picture.
 */
#include "headedit/PictureFilterEngine.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "headedit/FSImageFile.h"
#include "headedit/PixelKernels.h"
#include "trellis/FS.h"
#include "trellis/ZipFileSystem.h"
#include "ximage/XImage.h"

namespace {

// The first column is the index to pass to ApplyFilter, not the row's position: row 2 runs filter
// 19. ApplyFilter refuses the -1 of the first row, so a caller handles that choice itself. Filters
// without a row, such as 1 or 8, can still be run by index.
const FilterMenuRow kFilterMenuTable[CPictureFilterEngine::kMenuRows] = {
    {-1, 0, u"Zelvo_NewCustomHead_Decorate_Filter_Original", u""},
    {0, 0, u"Zelvo_NewCustomHead_Decorate_Filter_GrayLomo", u"0x8002266"},
    {19, 0, u"Zelvo_NewCustomHead_Decorate_Filter_Fall", u"0x8002267"},
    {12, 0, u"Zelvo_NewCustomHead_Decorate_Filter_Coffee", u"0x800226a"},
    {3, 0, u"Zelvo_NewCustomHead_Decorate_Filter_OldTV", u"0x800226c"},
    {4, 0, u"Zelvo_NewCustomHead_Decorate_Filter_Suncoast", u"0x800226d"},
    {5, 0, u"Zelvo_NewCustomHead_Decorate_Filter_Sunshine", u"0x800226e"},
    {6, 0, u"Zelvo_NewCustomHead_Decorate_Filter_Movie", u"0x800226f"},
    {7, 0, u"Zelvo_NewCustomHead_Decorate_Filter_Glass", u"0x8002270"},
    {9, 0, u"Zelvo_NewCustomHead_Decorate_Filter_OldLomo", u"0x8002271"},
    {11, 0, u"Zelvo_NewCustomHead_Decorate_Filter_ClassicLomo", u"0x8002273"},
    {14, 0, u"Zelvo_NewCustomHead_Decorate_Filter_Postcard", u"0x8002274"},
    {16, 0, u"Zelvo_NewCustomHead_Decorate_Filter_Mosha", u"0x8002276"},
};

// A name's position is its slot number, and the recipes in RunFilter use those numbers directly:
// slot 24 is mosha_mask0.jpg, the mask of filter 16. Inserting or reordering names gives recipes
// the wrong masks, so a new name belongs at the end, together with a larger kMaskSlots.
const char16_t* const kMaskFiles[CPictureFilterEngine::kMaskSlots] = {
    u"GrayLomo_mask1.jpg",      u"OldTV_mask0.jpg",       u"OldTV_mask1.jpg",       u"SunCoast_mask0.jpg",
    u"SunCoast_mask1.jpg",      u"sand.jpg",              u"yellotogreen.jpg",      u"sunshine_alpha_pc.jpg",
    u"light_effect.jpg",        u"movie_frame_pc.jpg",    u"habi_mask0.jpg",        u"habi_mask1.jpg",
    u"fengxinzi_mask0.jpg",     u"fengxinzi_mask1.jpg",   u"OldLomo.jpg",           u"snow_alpha_pc.jpg",
    u"classical_mask0.jpg",     u"coffee.jpg",            u"ColorBuble.jpg",        u"filter_postcard.jpg",
    u"filter_whiteframe.jpg",   u"filter_postmark.jpg",   u"film_pc.jpg",           u"film_alpha_pc.jpg",
    u"mosha_mask0.jpg",         u"abysm_mask0.jpg",       u"ColorLomo.jpg",         u"fall.jpg",
    u"sumiao_mask0.jpg",        u"sumiao_mask1.jpg",
};

// The tone table and its application to the picture's own buffer.
void ToneStep(CxImage* picture, int brightness, int contrast, int localContrast, bool byLuminance) {
  static BYTE table[PixelKernels::kToneLutSize];  // UI thread only; rebuilt on every use
  PixelKernels::BuildToneLut(table, brightness, contrast, localContrast);
  PixelKernels::ApplyChannelLuts(picture->GetBits(0), picture->GetBits(0), picture->GetWidth(), picture->GetHeight(),
                                 picture->GetEffWidth(), table, byLuminance ? 1 : 0);
}

// Builds one 256-entry table and uses it for the whole picture, in place. Unlike ToneStep it has
// no local contrast or luminance choice.
void TableStep(CxImage* picture, int brightness, int contrast) {
  BYTE table[256];
  PixelKernels::BrightnessContrastTable(brightness, contrast, table);
  PixelKernels::ApplyTable(picture->GetBits(0), picture->GetWidth(), picture->GetHeight(), picture->GetEffWidth(),
                           table);
}

// Filter 11's channel curves, one table per channel (each result depends on one byte).
void ClassicLomoCurves(CxImage* picture) {
  BYTE tb[256], tg[256], tr[256];
  // Limits the value before the cast, because converting an out-of-range double to a BYTE is
  // undefined. Fractions are cut off, not rounded.
  auto clamp = [](double v) { return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v); };
  for (int v = 0; v < 256; ++v) {
    // The factor is 1/128. The two halves meet in the middle (128 gives 127, 129 gives about
    // 128.02), shadows are lifted and highlights lowered: 64 gives 95.5 and 192 gives 160.5. Blue
    // then mixes in 40% of this, so 64 becomes 95.5 * 0.4 + 64 * 0.6 = 76.6, stored as 76.
    const double curve = v <= 128 ? v * (255.0 - v) * 0.0078125 : 255 - v * (255.0 - v) * 0.0078125;
    tb[v] = clamp(curve * 0.4 + v * 0.6);
    tg[v] = clamp(curve * 0.3 + v * 0.7);
    // Red gets a much harder curve that crushes the shadows. Dividing by v + 1 avoids a division
    // by zero at 0. At 127 the curve term is exactly 0, which leaves 127 * 0.3 = 38; below that it
    // is negative, and dark values such as 100 are clamped to 0.
    tr[v] = clamp((255 - (255.0 - v) * 255 / (v + 1)) * 0.7 + v * 0.3);
  }
  PixelKernels::ApplyRgbLuts(picture->GetBits(0), picture->GetWidth(), picture->GetHeight(), 3, tr, tg, tb);
}

int Width(const CxImage* p) { return static_cast<int>(p->GetWidth()); }
int Height(const CxImage* p) { return static_cast<int>(p->GetHeight()); }
int Stride(const CxImage* p) { return static_cast<int>(p->GetEffWidth()); }

}  // namespace

CPictureFilterEngine* CPictureFilterEngine::GetInstance() {
  static CPictureFilterEngine engine;
  return &engine;
}

CPictureFilterEngine::CPictureFilterEngine(std::u16string_view packageName) {
  // The header gives m_masks no initial value. Null has to mean "not loaded" here, since
  // LoadFilterMask tests for it and the destructor deletes whatever is stored.
  for (CxImage*& mask : m_masks) mask = nullptr;
  // The package is opened once, here; a package that appears later is not picked up.
  const std::string local = FS::ToLocalPath(packageName);
  std::shared_ptr<FS::ZipFileSystem> package = FS::ZipFileSystem::OpenLocal(local);
  // Stays false when there is no package or the mount is refused, so the destructor removes only a
  // mount that this engine made.
  if (package) m_mounted = FS::AddFileSystem(kMountPrefix, package);
}

CPictureFilterEngine::~CPictureFilterEngine() {
  for (CxImage*& mask : m_masks) {
    delete mask;
    mask = nullptr;
  }
  for (auto& sizes : m_resampled)
    for (Resampled& r : sizes) {
      delete r.picture;
      r.picture = nullptr;
    }
  if (m_mounted) FS::RemoveFileSystem(kMountPrefix);
}

// Either pointer may be null when the caller wants only the other value.
BOOL CPictureFilterEngine::GetFilterMenu(const FilterMenuRow** rows, int* count) const {
  if (rows) *rows = kFilterMenuTable;
  if (count) *count = kMenuRows;
  return TRUE;
}

CRZStringW CPictureFilterEngine::MakeFilterResPath() {
  // The trailing backslash matters: LoadMasks appends the bare file name to this string.
  return CRZStringW(kMountPrefix) + u"FilterResources\\CustomHead\\";
}

const char16_t* CPictureFilterEngine::MaskFileName(int slot) {
  return slot >= 0 && slot < kMaskSlots ? kMaskFiles[slot] : nullptr;
}

// Does nothing for a slot that is already filled. The slot is set only after decoding and
// conversion have succeeded, so a failed load leaves it null and the next call tries again.
bool CPictureFilterEngine::LoadFilterMask(int slot, const CRZStringW& path) {
  if (slot < 0 || slot >= kMaskSlots) return false;
  if (m_masks[slot]) return true;
  CxImage* mask = new (std::nothrow) CxImage(0);
  if (!mask) return false;
  {
    CFSImageFile file(path.c_str(), CFSImageFile::kModeReadPicture);
    mask->Decode(&file, CXIMAGE_FORMAT_UNKNOWN);
    file.Close();
  }
  // The outcome of Decode is judged here, by whether the image holds a picture; a missing or
  // unreadable file ends up in this branch.
  if (!mask->IsValid()) {
    delete mask;
    return false;
  }
  m_helper.ConvertTo24Bits(mask);
  // Depth is checked again after the conversion, so each mask that reaches m_masks has 24 bits per
  // pixel.
  if (mask->GetBpp() != 24) {
    delete mask;
    return false;
  }
  m_masks[slot] = mask;
  return true;
}

// Stops at the first mask that fails, but those loaded before it stay cached for later calls.
// Slots must lie in 0..29, because the name is looked up before LoadFilterMask checks the range.
bool CPictureFilterEngine::LoadMasks(std::initializer_list<int> slots) {
  const CRZStringW prefix = MakeFilterResPath();
  for (int slot : slots)
    if (!LoadFilterMask(slot, prefix + kMaskFiles[slot])) return false;
  return true;
}

// The result belongs to the engine and must not be deleted or changed by the caller. It can be
// freed once enough other sizes of the same slot have been requested. Example: after sizes 30, 48
// and 20 the order is 20, 48, 30; asking for 25 drops 30 and leaves 25, 20, 48.
CxImage* CPictureFilterEngine::ResampledMask(int slot, LONG width, LONG height) {
  if (!m_masks[slot]) return nullptr;
  Resampled* sizes = m_resampled[slot];
  int found = 0;
  // An entry without a picture never matches. Empty entries stay behind the used ones, so nothing
  // is evicted until all places are filled.
  while (found < kSizesPerSlot && !(sizes[found].picture && sizes[found].width == width && sizes[found].height == height))
    ++found;
  if (found == kSizesPerSlot) {
    // A new size takes the place of the least recently used one.
    found = kSizesPerSlot - 1;
    CxImage* out = new (std::nothrow) CxImage();
    if (!out) return nullptr;
    if (!m_masks[slot]->Resample(width, height, 0, out) || !out->IsValid()) {
      delete out;
      return nullptr;
    }
    // The old picture is freed only after the new one is ready, so a failed resampling leaves the
    // cache as it was.
    delete sizes[found].picture;
    sizes[found] = Resampled{width, height, out};
  }
  // The one used now moves to the front.
  const Resampled used = sizes[found];
  // Moves the entries in front of the found one back by one place, which keeps their order and
  // frees place 0.
  for (int i = found; i > 0; --i) sizes[i] = sizes[i - 1];
  sizes[0] = used;
  return used.picture;
}

bool CPictureFilterEngine::ApplyFilter(CxImage* picture, int index) {
  if (index < 0 || index >= kFilterCount) return false;
  if (!picture || !picture->IsValid() || picture->GetBpp() != 24) return false;
  // Running out of memory inside a recipe becomes an ordinary false, though steps already done
  // remain in the picture.
  try {
    return RunFilter(picture, index);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CPictureFilterEngine::RunFilter(CxImage* picture, int index) {
  const LONG w = picture->GetWidth(), h = picture->GetHeight();
  CPictureHelper& hp = m_helper;
  // Masks resampled to the picture's size, by slot (the engine's own: only read here).
  CxImage* m[kMaskSlots] = {};
  // Must follow LoadMasks for the same slots, since ResampledMask returns null for a slot that is
  // not loaded. Entries of m that were not prepared stay null.
  auto prepare = [&](std::initializer_list<int> slots) {
    for (int slot : slots)
      if (!(m[slot] = ResampledMask(slot, w, h))) return false;
    return true;
  };
  switch (index) {
    case 0:
      if (!LoadMasks({0})) return false;
      PixelKernels::GreyDim(picture);
      if (!prepare({0})) return false;
      hp.BlendWithMask(picture, m[0], 1.0);
      return true;
    case 1: {
      CxImage copy(*picture, true, true, true);
      // The distortion is given an unchanged copy besides the picture, as it moves pixels between
      // places.
      PixelKernels::BulgeDistort(picture, &copy);
      return true;
    }
    case 2:
      PixelKernels::OilPaint(picture, 3, 1);
      return true;
    case 3:
      if (!LoadMasks({1, 2})) return false;
      ToneStep(picture, 10, 15, -75, true);
      if (!prepare({1, 2})) return false;
      hp.OverlayColor(picture, 171, 156, 128, 0.6);
      hp.ShadeWithMask(picture, m[1]);
      hp.TintWithMask(picture, m[2], 24, 21, 12);
      return true;
    case 4:
      if (!LoadMasks({3, 4}) || !prepare({3, 4})) return false;
      hp.BlendWithMask(picture, m[3], 1.0);
      PixelKernels::ColorBalance(picture->GetBits(0), w, h, 3, 0, 20, 20, -50, false);
      hp.BlendWithMask(picture, m[4], 1.0);
      return true;
    case 5:
      if (!LoadMasks({5, 6, 7}) || !prepare({5, 6, 7})) return false;
      hp.OverlayWithMask(picture, m[5], 0.5);
      hp.OverlayWithMask(picture, m[6], 0.5);
      hp.OverlayColorByMask(picture, 255, 254, 232, m[7]);
      return true;
    case 6:
      if (!LoadMasks({8, 9}) || !prepare({8, 9})) return false;
      hp.ExclusionColor(picture, 0, 0, 231, 0.2);
      TableStep(picture, -5, 125);
      hp.SoftLightWithMask(picture, m[8], 0.5);
      hp.ShadeWithMask(picture, m[9]);
      return true;
    case 7:
      if (!LoadMasks({10, 11}) || !prepare({10, 11})) return false;
      hp.NormalWithMask(picture, m[10], 0.3);
      hp.BlendWithMask(picture, m[11], 1.0);
      return true;
    case 8:
      if (!LoadMasks({12, 13}) || !prepare({12, 13})) return false;
      hp.BlendWithMask(picture, m[12], 0.8);
      hp.BlendWithMask(picture, m[13], 1.0);
      return true;
    case 9:
      if (!LoadMasks({14}) || !prepare({14})) return false;
      hp.ExclusionColor(picture, 0, 27, 72, 1.0);
      hp.OverlayWithMask(picture, m[14], 0.25);
      TableStep(picture, -5, 115);
      return true;
    case 10:
      if (!LoadMasks({15}) || !prepare({15})) return false;
      ToneStep(picture, 0, 0, -10, true);
      hp.ExclusionColor(picture, 0, 54, 99, 0.5);
      hp.OverlayColor(picture, 0, 54, 99, 0.3);
      ToneStep(picture, 0, 10, 0, false);
      hp.WhitenWithMask(picture, m[15]);
      return true;
    case 11:
      if (!LoadMasks({16}) || !prepare({16})) return false;
      ClassicLomoCurves(picture);
      hp.MultiplyWithMask(picture, m[16], 1.0);
      return true;
    case 12:
      if (!LoadMasks({17}) || !prepare({17})) return false;
      ToneStep(picture, 10, 10, 10, true);
      hp.ValueFromColor(picture, 142, 62, 0, 0.2);
      hp.BlendWithMask(picture, m[17], 1.0);
      return true;
    case 13:
      if (!LoadMasks({18}) || !prepare({18})) return false;
      TableStep(picture, -10, 115);
      // The same mask is applied three times in different modes, each working on the result of the
      // one before, so the order affects the outcome.
      hp.SoftLightWithMask(picture, m[18], 1.0);
      hp.OverlayWithMask(picture, m[18], 0.3);
      hp.BlendWithMask(picture, m[18], 0.3);
      return true;
    case 14: {
      // Slot 21 is loaded but not prepared, because it needs its own size instead of the
      // picture's.
      if (!LoadMasks({19, 20, 21}) || !prepare({19, 20})) return false;
      // The postmark keeps its aspect and is scaled to two thirds of the picture's width.
      const CxImage* postmark = m_masks[21];
      const double s = static_cast<double>(w) / postmark->GetWidth();
      // With a picture 60 wide and a 30 x 10 postmark, s is 2, pw is 2 * 30 * 2 / 3 = 40 and ph is
      // 13.33, cut to 13.
      const LONG pw = static_cast<LONG>(2 * postmark->GetWidth() * s / 3);
      const LONG ph = static_cast<LONG>(2 * postmark->GetHeight() * s / 3);
      // Done before the first pixel step, so a failure here still leaves the picture untouched.
      if (!(m[21] = ResampledMask(21, pw, ph))) return false;
      ToneStep(picture, 5, 20, 0, false);
      hp.MultiplyWithMask(picture, m[19], 1.0);
      hp.WhitenWithMask(picture, m[20]);
      hp.MultiplyWithMaskTurned(picture, m[21], 1.0);
      return true;
    }
    case 15:
      if (!LoadMasks({22, 23}) || !prepare({22, 23})) return false;
      hp.ExclusionColor(picture, 95, 57, 135, 0.3);
      TableStep(picture, 0, 110);
      hp.MixThroughMask(picture, m[22], m[23]);
      return true;
    case 16:
      if (!LoadMasks({24}) || !prepare({24})) return false;
      hp.BlendWithMask(picture, m[24], 1.0);
      return true;
    case 17: {
      if (!LoadMasks({25}) || !prepare({25})) return false;
      // Roles swapped: a copy of the mask is changed with the picture as the blend source.
      CxImage blended(*m[25], true, true, true);
      if (!blended.IsValid()) return false;
      hp.BlendWithMask(&blended, picture, 0.7);
      // A crop to the full size serves to copy the blended image into the caller's picture.
      return blended.Crop(0, 0, w, h, picture) && picture->IsValid();
    }
    case 18:
      if (!LoadMasks({26}) || !prepare({26})) return false;
      TableStep(picture, 10, 110);
      hp.DarkenWithMask(picture, m[26], 0.6);
      hp.OverlayWithMask(picture, m[26], 0.6);
      return true;
    case 19:
      if (!LoadMasks({27}) || !prepare({27})) return false;
      hp.LightenColor(picture, 78, 46, 86, 0.4);
      hp.ExclusionColor(picture, 85, 48, 104, 0.2);
      ToneStep(picture, 5, 20, 0, false);
      hp.SoftLightWithMask(picture, m[27], 0.4);
      ToneStep(picture, 0, 0, 99, true);
      return true;
    case 20: {
      if (!LoadMasks({28, 29}) || !prepare({28, 29})) return false;
      // Pencil sketch: grey picture, colour-dodged with its blurred negative.
      CxImage d(*picture, true, true, true);
      PixelKernels::ToGrey(d.GetBits(0), Width(&d), Height(&d), Stride(&d));
      // Puts the grey version into the picture while d keeps its own pixels, which are then
      // inverted and blurred for the dodge.
      if (!d.Crop(0, 0, w, h, picture) || !picture->IsValid()) return false;
      PixelKernels::Invert(d.GetBits(0), Width(&d), Height(&d), Stride(&d));
      PixelKernels::GaussianBlur(d.GetBits(0), Width(&d), Height(&d), Stride(&d), 3, 0);
      hp.ColorDodgeGrey(picture, &d, 0.9);
      hp.ColorBurnGrey(picture, m[28], 0.9);
      hp.ScreenGrey(picture, m[29], 0.9);
      PixelKernels::SquareLevels(picture->GetBits(0), w, h, Stride(picture));
      return true;
    }
    case 21: {
      CxImage c(*picture, true, true, true);
      // Only the copy is blurred, so the picture keeps its sharp detail when the two are blended.
      PixelKernels::GaussianBlur(c.GetBits(0), Width(&c), Height(&c), Stride(&c), 21, 0);
      hp.BlendWithMask(picture, &c, 0.85);
      return true;
    }
    case 22:
      PixelKernels::CurveToneBoost(picture);
      return true;
    case 23: {
      CxImage copy(*picture, true, true, true);
      PixelKernels::SqueezeDistort(picture, &copy);
      return true;
    }
    // ApplyFilter already refuses indices outside the range, so this is reached only if
    // kFilterCount grows without a matching case.
    default:
      return false;
  }
}
