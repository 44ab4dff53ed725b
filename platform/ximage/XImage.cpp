/*
 * Holds a picture in memory and changes its depth, size, orientation and colours. Pixels are
 * either 8-bit indexes into a 256-entry palette or 24-bit blue, green, red; rows run bottom-up and
 * are padded to four bytes, while the optional alpha plane has one unpadded byte per pixel.
 * Allocate sets up the buffers and Destroy empties them. Operations that change depth or geometry
 * build a second picture and take it over with Transfer once it is complete, so a refusal leaves
 * the source pixels as they were. Those that accept iDst put the result there instead and leave
 * this picture alone.
 */
#include "ximage/XImage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// One limit for the whole process, atomic so that threads can read it while another sets it.
// Allocate does not consult it; it checks only the side lengths.
std::atomic<std::size_t> g_maxPixels{CxImage::kDefaultMaxPixels};

// Bytes per row, rounded up to a multiple of four: 5 pixels at 24 bits are 120 bits, (120 + 31) /
// 32 = 4 words, 16 bytes. The product is 32-bit, so Allocate limits the width before calling this.
DWORD EffWidth(DWORD width, DWORD bpp) { return ((width * bpp + 31) / 32) * 4; }

// Limits before the cast, because converting an out-of-range double to BYTE is undefined. The cast
// truncates, so callers add 0.5 first to round.
BYTE Clamp255(double v) { return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

void CxImage::SetMaxDecodePixels(std::size_t pixels) { g_maxPixels = pixels; }
std::size_t CxImage::GetMaxDecodePixels() { return g_maxPixels; }

CxImage::CxImage(DWORD imagetype) : m_type(imagetype) {}

// A constructor cannot answer failure: a refused size or depth leaves an empty picture.
CxImage::CxImage(DWORD width, DWORD height, DWORD bpp, DWORD imagetype) { Create(width, height, bpp, imagetype); }

CxImage::CxImage(const CxImage& src, bool copypixels, bool copyselection, bool copyalpha) {
  Copy(src, copypixels, copyselection, copyalpha);
}

CxImage& CxImage::operator=(const CxImage& src) {
  if (this != &src) Copy(src);
  return *this;
}

CxImage::~CxImage() = default;

// The old content is gone even when this answers false. On success the pixels are zero, which is
// black at 24 bits and, through the gray palette, at 8 bits too.
bool CxImage::Allocate(DWORD width, DWORD height, DWORD bpp) {
  Destroy();
  if (width == 0 || height == 0 || (bpp != 8 && bpp != 24)) return false;
  if (width > kMaxSide || height > kMaxSide) return false;
  const DWORD eff = EffWidth(width, bpp);
  try {
    // Widened before multiplying, so that the byte count is not computed in 32 bits.
    m_bits.assign(static_cast<std::size_t>(eff) * height, 0);
    if (bpp == 8) m_palette.assign(256, RGBQUAD{0, 0, 0, 0});
  } catch (const std::bad_alloc&) {
    // The pixel buffer may already exist when the palette fails, so both are released.
    Destroy();
    SetError("out of memory");
    return false;
  }
  // The size is set only once the memory is there; a picture never claims rows it does not have.
  m_width = width;
  m_height = height;
  m_bpp = static_cast<WORD>(bpp);
  m_effWidth = eff;
  if (bpp == 8) SetGrayPalette();
  return true;
}

// The pointer is to the bottom row and holds only until the buffer is replaced, by Destroy,
// Transfer or another Create for example.
void* CxImage::Create(DWORD width, DWORD height, DWORD bpp, DWORD imagetype) {
  if (!Allocate(width, height, bpp)) return nullptr;
  m_type = imagetype;
  return m_bits.data();
}

bool CxImage::Destroy() {
  // clear alone would keep the capacity; shrink_to_fit asks for the memory back.
  m_bits.clear();
  m_bits.shrink_to_fit();
  m_alpha.clear();
  m_alpha.shrink_to_fit();
  m_palette.clear();
  m_width = m_height = m_effWidth = 0;
  m_bpp = 0;
  m_transIndex = -1;
  return true;
}

// The third parameter, for a selection, is accepted and ignored.
void CxImage::Copy(const CxImage& src, bool copypixels, bool, bool copyalpha) {
  if (this == &src) return;
  m_width = src.m_width;
  m_height = src.m_height;
  m_effWidth = src.m_effWidth;
  m_bpp = src.m_bpp;
  m_type = src.m_type;
  m_palette = src.m_palette;
  m_transIndex = src.m_transIndex;
  m_jpegQuality = src.m_jpegQuality;
  // Without the pixels the buffer still gets its full size, zeroed, so that row addresses computed
  // from the copied dimensions stay inside it.
  if (copypixels) m_bits = src.m_bits;
  else m_bits.assign(src.m_bits.size(), 0);
  if (copyalpha) m_alpha = src.m_alpha;
  else m_alpha.clear();
}

// Swaps instead of copying, so no pixels are moved and nothing is allocated. The former content
// ends up in from and is freed with it, usually a local picture of the caller.
void CxImage::Transfer(CxImage& from) {
  std::swap(m_width, from.m_width);
  std::swap(m_height, from.m_height);
  std::swap(m_effWidth, from.m_effWidth);
  std::swap(m_bpp, from.m_bpp);
  std::swap(m_type, from.m_type);
  m_bits.swap(from.m_bits);
  m_alpha.swap(from.m_alpha);
  m_palette.swap(from.m_palette);
  std::swap(m_transIndex, from.m_transIndex);
}

// Row 0 is the bottom row of the picture. A row past the top, or an empty picture, gives null.
BYTE* CxImage::GetBits(DWORD row) {
  if (!IsValid() || row >= m_height) return nullptr;
  return m_bits.data() + static_cast<std::size_t>(row) * m_effWidth;
}

const BYTE* CxImage::GetBits(DWORD row) const {
  if (!IsValid() || row >= m_height) return nullptr;
  return m_bits.data() + static_cast<std::size_t>(row) * m_effWidth;
}

// y counts from the bottom. Outside the picture the answer is all zero, the same as a black pixel
// read without alpha.
RGBQUAD CxImage::GetPixelColor(LONG x, LONG y, bool bGetAlpha) const {
  RGBQUAD c{0, 0, 0, 0};
  if (!IsValid() || !IsInside(x, y)) return c;
  const BYTE* p = m_bits.data() + static_cast<std::size_t>(y) * m_effWidth;
  if (m_bpp == 24) {
    p += static_cast<std::size_t>(x) * 3;
    c = RGBQUAD{p[0], p[1], p[2], 0};
  } else {
    c = m_palette[p[x]];
    // A palette entry's reserved byte can hold whatever SetPaletteColor was given; it must not
    // pass for alpha.
    c.rgbReserved = 0;
  }
  // A picture without an alpha plane counts as opaque.
  if (bGetAlpha) c.rgbReserved = AlphaIsValid() ? AlphaGet(x, y) : 255;
  return c;
}

// At 8 bits the nearest palette entry is stored, so reading the pixel back may give another
// colour. Alpha is written only if a plane already exists; none is created here.
void CxImage::SetPixelColor(LONG x, LONG y, RGBQUAD c, bool bSetAlpha) {
  if (!IsValid() || !IsInside(x, y)) return;
  BYTE* p = m_bits.data() + static_cast<std::size_t>(y) * m_effWidth;
  if (m_bpp == 24) {
    p += static_cast<std::size_t>(x) * 3;
    p[0] = c.rgbBlue;
    p[1] = c.rgbGreen;
    p[2] = c.rgbRed;
  } else {
    p[x] = GetNearestIndex(c);
  }
  if (bSetAlpha && AlphaIsValid()) AlphaSet(x, y, c.rgbReserved);
}

// 0 is also the answer for a refused call, so it does not prove that the pixel has index 0.
BYTE CxImage::GetPixelIndex(LONG x, LONG y) const {
  if (!IsValid() || m_bpp != 8 || !IsInside(x, y)) return 0;
  return m_bits[static_cast<std::size_t>(y) * m_effWidth + x];
}

void CxImage::SetPixelIndex(LONG x, LONG y, BYTE index) {
  if (!IsValid() || m_bpp != 8 || !IsInside(x, y)) return;
  m_bits[static_cast<std::size_t>(y) * m_effWidth + x] = index;
}

void CxImage::SetGrayPalette() {
  if (m_palette.size() != 256) return;
  for (int i = 0; i < 256; ++i) {
    const BYTE v = static_cast<BYTE>(i);
    m_palette[i] = RGBQUAD{v, v, v, 0};
  }
}

RGBQUAD CxImage::GetPaletteColor(BYTE index) const {
  if (m_palette.size() != 256) return RGBQUAD{0, 0, 0, 0};
  return m_palette[index];
}

bool CxImage::SetPaletteColor(BYTE index, RGBQUAD c) {
  if (m_palette.size() != 256) return false;
  m_palette[index] = c;
  return true;
}

// Compares squared distances over the three channels. The first of several equally near entries
// wins, and an exact match ends the search.
BYTE CxImage::GetNearestIndex(RGBQUAD c) const {
  if (m_palette.size() != 256) return 0;
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 256; ++i) {
    const long db = long(m_palette[i].rgbBlue) - c.rgbBlue;
    const long dg = long(m_palette[i].rgbGreen) - c.rgbGreen;
    const long dr = long(m_palette[i].rgbRed) - c.rgbRed;
    const long d = db * db + dg * dg + dr * dr;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return static_cast<BYTE>(best);
}

// An existing plane is kept as it is; a new one starts opaque. Its row stride is m_width, not
// m_effWidth, which matters wherever it is addressed directly.
bool CxImage::AlphaCreate() {
  if (!IsValid()) return false;
  if (AlphaIsValid()) return true;
  try {
    m_alpha.assign(static_cast<std::size_t>(m_width) * m_height, 255);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Creates the plane if needed, unlike the overload for one pixel, which does nothing without one.
bool CxImage::AlphaSet(BYTE level) {
  if (!AlphaCreate()) return false;
  std::fill(m_alpha.begin(), m_alpha.end(), level);
  return true;
}

void CxImage::AlphaSet(LONG x, LONG y, BYTE level) {
  if (AlphaIsValid() && IsInside(x, y)) m_alpha[static_cast<std::size_t>(y) * m_width + x] = level;
}

BYTE CxImage::AlphaGet(LONG x, LONG y) const {
  if (!AlphaIsValid() || !IsInside(x, y)) return 0;
  return m_alpha[static_cast<std::size_t>(y) * m_width + x];
}

BYTE* CxImage::AlphaGetPointer(LONG x, LONG y) {
  if (!AlphaIsValid() || !IsInside(x, y)) return nullptr;
  return m_alpha.data() + static_cast<std::size_t>(y) * m_width + x;
}

// Black is also the answer when there is no transparent index, so the caller has to look at the
// index to tell the two apart.
RGBQUAD CxImage::GetTransColor() const {
  if (m_transIndex >= 0 && m_transIndex < 256 && m_palette.size() == 256) return m_palette[m_transIndex];
  return RGBQUAD{0, 0, 0, 0};
}

// Widens 8 to 24 bits through the palette. Asking for the present depth succeeds without work;
// other combinations are refused.
bool CxImage::IncreaseBpp(DWORD nbit) {
  if (!IsValid()) return false;
  if (nbit == m_bpp) return true;
  if (nbit != 24 || m_bpp != 8) return false;
  CxImage out;
  if (!out.Allocate(m_width, m_height, 24)) return false;
  for (DWORD y = 0; y < m_height; ++y) {
    const BYTE* s = GetBits(y);
    BYTE* d = out.GetBits(y);
    for (DWORD x = 0; x < m_width; ++x) {
      const RGBQUAD& c = m_palette[s[x]];
      d[3 * x] = c.rgbBlue;
      d[3 * x + 1] = c.rgbGreen;
      d[3 * x + 2] = c.rgbRed;
    }
  }
  // A transparent index becomes transparency in the alpha plane, which 24 bits can carry.
  if (m_transIndex >= 0 && m_transIndex < 256) {
    // The plane is made on this picture, not on out, so that alpha already present survives and
    // only pixels with the transparent index are set to 0.
    if (!AlphaCreate()) return false;
    for (DWORD y = 0; y < m_height; ++y) {
      const BYTE* s = GetBits(y);
      for (DWORD x = 0; x < m_width; ++x)
        if (s[x] == m_transIndex) m_alpha[static_cast<std::size_t>(y) * m_width + x] = 0;
    }
  }
  // The plane goes to out here and comes back with the pixels in Transfer.
  out.m_alpha.swap(m_alpha);
  out.m_type = m_type;
  out.m_jpegQuality = m_jpegQuality;
  Transfer(out);
  m_transIndex = -1;
  return true;
}

// Reduces 24 to 8 bits. ppal must hold clrimportant entries, or 256 when clrimportant is 0 or
// above 255.
bool CxImage::DecreaseBpp(DWORD nbit, bool errordiffusion, RGBQUAD* ppal, DWORD clrimportant) {
  if (!IsValid()) return false;
  if (nbit == m_bpp) return true;
  if (nbit != 8 || m_bpp != 24) return false;
  CxImage out;
  if (!out.Allocate(m_width, m_height, 8)) return false;
  DWORD colours = (clrimportant > 0 && clrimportant < 256) ? clrimportant : 256;
  for (int i = 0; i < 256; ++i) {
    if (ppal) {
      // Entries past the given colours repeat the first one, so that the palette is defined
      // throughout; the search below does not reach them.
      out.m_palette[i] = ppal[i < static_cast<int>(colours) ? i : 0];
    } else {
      // 3-3-2: red and green in eight steps, blue in four.
      const int r = (i >> 5) & 7, g = (i >> 2) & 7, b = i & 3;
      // Index 146 is binary 100 100 10: red and green 4 * 255 / 7 = 145, blue 2 * 255 / 3 = 170.
      // Index 255 gives pure white.
      out.m_palette[i] = RGBQUAD{static_cast<BYTE>(b * 255 / 3), static_cast<BYTE>(g * 255 / 7),
                                 static_cast<BYTE>(r * 255 / 7), 0};
    }
  }
  // The 3-3-2 palette needs its whole range, so a caller's clrimportant has no effect without
  // ppal.
  if (!ppal) colours = 256;
  // Nearest entries among the first `colours`; a 32 x 32 x 32 cache keeps this linear.
  std::vector<short> cache(32 * 32 * 32, -1);
  auto nearest = [&](int b, int g, int r) {
    // Five bits per channel choose the cache cell: 200 falls in cell 25, which spans 200 to 207.
    const int key = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    if (cache[key] >= 0) return static_cast<BYTE>(cache[key]);
    long best = -1;
    int index = 0;
    // The search uses the middle of the cell, 204 for 200, so the cached index does not depend on
    // which colour of the cell came first. Colours in one cell share an entry even if one of them
    // has an exact match.
    const int qb = (b & ~7) + 4, qg = (g & ~7) + 4, qr = (r & ~7) + 4;
    for (DWORD i = 0; i < colours; ++i) {
      const long db = long(out.m_palette[i].rgbBlue) - qb, dg = long(out.m_palette[i].rgbGreen) - qg,
                 dr = long(out.m_palette[i].rgbRed) - qr;
      const long d = db * db + dg * dg + dr * dr;
      if (best < 0 || d < best) {
        best = d;
        index = static_cast<int>(i);
      }
    }
    cache[key] = static_cast<short>(index);
    return static_cast<BYTE>(index);
  };
  // Floyd-Steinberg error rows (top-down scan), in whole units per channel.
  std::vector<int> err(errordiffusion ? static_cast<std::size_t>(m_width + 2) * 3 * 2 : 0, 0);
  for (DWORD row = 0; row < m_height; ++row) {
    // Buffer rows are bottom-up, so counting down from the last one scans the picture from the
    // top.
    const DWORD y = m_height - 1 - row;
    const BYTE* s = GetBits(y);
    BYTE* d = out.GetBits(y);
    // Two error rows swap roles on each line. Pixel x uses slot x + 1, and the spare slot at each
    // end takes what spills over the edges, so the spreading needs no edge tests.
    int* cur = errordiffusion ? err.data() + (row % 2) * (m_width + 2) * 3 : nullptr;
    int* next = errordiffusion ? err.data() + ((row + 1) % 2) * (m_width + 2) * 3 : nullptr;
    // This buffer still holds the errors of the line before, which are used up.
    if (next) std::fill(next, next + (m_width + 2) * 3, 0);
    for (DWORD x = 0; x < m_width; ++x) {
      int c[3] = {s[3 * x], s[3 * x + 1], s[3 * x + 2]};
      if (cur)
        for (int k = 0; k < 3; ++k) c[k] = std::clamp(c[k] + cur[(x + 1) * 3 + k] / 16, 0, 255);
      const BYTE index = nearest(c[0], c[1], c[2]);
      d[x] = index;
      if (cur) {
        const RGBQUAD& p = out.m_palette[index];
        // The error is taken from the clamped colour, not from the source pixel, so what clamping
        // cut off is not passed on.
        const int e[3] = {c[0] - p.rgbBlue, c[1] - p.rgbGreen, c[2] - p.rgbRed};
        for (int k = 0; k < 3; ++k) {
          // The shares 7, 3, 5 and 1 add up to 16 and are stored undivided; the division comes
          // when a pixel reads its slot. An error of 10 adds 70 to the right neighbour, which then
          // shifts by 70 / 16 = 4.
          cur[(x + 2) * 3 + k] += e[k] * 7;
          next[x * 3 + k] += e[k] * 3;
          next[(x + 1) * 3 + k] += e[k] * 5;
          next[(x + 2) * 3 + k] += e[k];
        }
      }
    }
  }
  out.m_alpha.swap(m_alpha);
  out.m_type = m_type;
  out.m_jpegQuality = m_jpegQuality;
  Transfer(out);
  return true;
}

namespace {

// One output sample of a separable filter: taps [first, first + count) with weights.
struct Taps {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<float> weights;  // count[i] weights per output, concatenated
  std::vector<std::size_t> offset;
};

// Box weights where the axis shrinks, bilinear between pixel centres where it grows.
Taps MakeTaps(int from, int to) {
  Taps t;
  t.first.resize(to);
  t.count.resize(to);
  t.offset.resize(to);
  const double scale = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    t.offset[i] = t.weights.size();
    if (to < from) {
      // Output i covers source span [a, b). From 5 to 2 pixels the scale is 2.5: output 0 covers
      // pixels 0 and 1 whole and half of pixel 2, giving weights 0.4, 0.4 and 0.2.
      const double a = i * scale, b = (i + 1) * scale;
      const int lo = static_cast<int>(std::floor(a));
      // The bound keeps rounding in b from reaching past the last source pixel.
      const int hi = std::min(from, static_cast<int>(std::ceil(b)));
      double sum = 0;
      std::vector<double> w;
      for (int k = lo; k < hi; ++k) {
        const double cover = std::min<double>(b, k + 1) - std::max<double>(a, k);
        w.push_back(cover > 0 ? cover : 0);
        sum += w.back();
      }
      t.first[i] = lo;
      t.count[i] = hi - lo;
      // Weights are divided by their sum so that an even area keeps its brightness.
      for (double v : w) t.weights.push_back(static_cast<float>(v / sum));
    } else {
      // Maps the output pixel's centre to source coordinates. From 2 to 4 pixels the centres are
      // -0.25, 0.25, 0.75 and 1.25; the outer two are clamped to 0 and 1, and the second mixes
      // 0.75 of pixel 0 with 0.25 of pixel 1.
      double c = (i + 0.5) * scale - 0.5;
      c = std::clamp(c, 0.0, static_cast<double>(from - 1));
      const int lo = static_cast<int>(std::floor(c));
      const double f = c - lo;
      // A second tap is used only if that pixel exists and has weight; at equal size f is 0 and
      // pixels are simply copied.
      if (lo + 1 < from && f > 0) {
        t.first[i] = lo;
        t.count[i] = 2;
        t.weights.push_back(static_cast<float>(1 - f));
        t.weights.push_back(static_cast<float>(f));
      } else {
        t.first[i] = lo;
        t.count[i] = 1;
        t.weights.push_back(1.0f);
      }
    }
  }
  return t;
}

// Separable resampling of `channels` interleaved byte channels.
void ResamplePlane(const BYTE* src, int sw, int sh, std::size_t sstride, BYTE* dst, int dw, int dh,
                   std::size_t dstride, int channels) {
  const Taps tx = MakeTaps(sw, dw), ty = MakeTaps(sh, dh);
  // Horizontal pass into floats, one row of dw * channels per source row.
  std::vector<float> mid(static_cast<std::size_t>(dw) * channels * sh);
  for (int y = 0; y < sh; ++y) {
    const BYTE* s = src + static_cast<std::size_t>(y) * sstride;
    float* m = mid.data() + static_cast<std::size_t>(y) * dw * channels;
    for (int x = 0; x < dw; ++x) {
      const float* w = tx.weights.data() + tx.offset[x];
      const BYTE* p = s + static_cast<std::size_t>(tx.first[x]) * channels;
      for (int c = 0; c < channels; ++c) {
        float acc = 0;
        for (int k = 0; k < tx.count[x]; ++k) acc += w[k] * p[k * channels + c];
        m[x * channels + c] = acc;
      }
    }
  }
  // The vertical pass adds whole weighted rows of mid, and rounding to bytes happens only here,
  // once, after both passes.
  std::vector<float> acc(static_cast<std::size_t>(dw) * channels);
  for (int y = 0; y < dh; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    const float* w = ty.weights.data() + ty.offset[y];
    for (int k = 0; k < ty.count[y]; ++k) {
      const float* m = mid.data() + static_cast<std::size_t>(ty.first[y] + k) * dw * channels;
      const float wk = w[k];
      for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += wk * m[i];
    }
    BYTE* d = dst + static_cast<std::size_t>(y) * dstride;
    for (std::size_t i = 0; i < acc.size(); ++i) {
      const float v = acc[i] + 0.5f;
      d[i] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  }
}

}  // namespace

// Mode 1 takes the nearest pixel and keeps depth and palette. Any other mode blends, so an 8-bit
// picture is widened first, because an average of palette indexes is not a colour.
bool CxImage::Resample(LONG newx, LONG newy, int mode, CxImage* iDst) {
  if (!IsValid() || newx <= 0 || newy <= 0) return false;
  if (static_cast<DWORD>(newx) > kMaxSide || static_cast<DWORD>(newy) > kMaxSide) return false;
  const CxImage* src = this;
  CxImage wide;
  if (m_bpp != 24 && mode != 1) {
    wide.Copy(*this);
    if (!wide.IncreaseBpp(24)) return false;
    src = &wide;
  }
  CxImage out;
  if (!out.Allocate(newx, newy, src->m_bpp)) return false;
  // After widening, src has no palette and no transparent index, so these copies carry something
  // only for an 8-bit result.
  out.m_palette = src->m_palette;
  out.m_transIndex = src->m_transIndex;
  out.m_type = m_type;
  out.m_jpegQuality = m_jpegQuality;
  const int bytes = src->m_bpp / 8;
  if (src->AlphaIsValid() && !out.AlphaCreate()) return false;
  if (mode == 1) {
    std::vector<DWORD> sx(newx);
    // The 64-bit product avoids overflow. From 5 to 2 columns this picks 0 and 2; as x stays below
    // newx, the result stays below the source width.
    for (LONG x = 0; x < newx; ++x) sx[x] = static_cast<DWORD>((static_cast<ULONGLONG>(x) * src->m_width) / newx);
    for (LONG y = 0; y < newy; ++y) {
      const DWORD sy = static_cast<DWORD>((static_cast<ULONGLONG>(y) * src->m_height) / newy);
      const BYTE* s = src->GetBits(sy);
      BYTE* d = out.GetBits(y);
      for (LONG x = 0; x < newx; ++x) std::memcpy(d + x * bytes, s + sx[x] * bytes, bytes);
      if (src->AlphaIsValid()) {
        const BYTE* sa = src->m_alpha.data() + static_cast<std::size_t>(sy) * src->m_width;
        BYTE* da = out.m_alpha.data() + static_cast<std::size_t>(y) * newx;
        for (LONG x = 0; x < newx; ++x) da[x] = sa[sx[x]];
      }
    }
  } else {
    // The filter buffers grow with the picture; if they cannot be had, the call is refused and
    // this picture is unchanged.
    try {
      ResamplePlane(src->m_bits.data(), src->m_width, src->m_height, src->m_effWidth, out.m_bits.data(), newx, newy,
                    out.m_effWidth, 3);
      if (src->AlphaIsValid())
        ResamplePlane(src->m_alpha.data(), src->m_width, src->m_height, src->m_width, out.m_alpha.data(), newx,
                      newy, newx, 1);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  if (iDst) iDst->Transfer(out);
  else Transfer(out);
  return true;
}

// left and top are inclusive, right and bottom exclusive, counted from the top-left corner. The
// rectangle is cut to the picture, and one that is empty after that is refused.
bool CxImage::Crop(LONG left, LONG top, LONG right, LONG bottom, CxImage* iDst) {
  if (!IsValid()) return false;
  left = std::max<LONG>(left, 0);
  top = std::max<LONG>(top, 0);
  right = std::min<LONG>(right, static_cast<LONG>(m_width));
  bottom = std::min<LONG>(bottom, static_cast<LONG>(m_height));
  if (right <= left || bottom <= top) return false;
  const DWORD w = right - left, h = bottom - top;
  CxImage out;
  if (!out.Allocate(w, h, m_bpp)) return false;
  out.m_palette = m_palette;
  out.m_transIndex = m_transIndex;
  out.m_type = m_type;
  out.m_jpegQuality = m_jpegQuality;
  const int bytes = m_bpp / 8;
  // With height 100, top 10 and bottom 30, the copied buffer rows are 70 to 89, row 70 being the
  // lowest line kept.
  const DWORD firstRow = m_height - bottom;  // buffer rows run bottom-up
  for (DWORD y = 0; y < h; ++y)
    std::memcpy(out.GetBits(y), GetBits(firstRow + y) + static_cast<std::size_t>(left) * bytes,
                static_cast<std::size_t>(w) * bytes);
  if (AlphaIsValid()) {
    if (!out.AlphaCreate()) return false;
    for (DWORD y = 0; y < h; ++y)
      std::memcpy(out.m_alpha.data() + static_cast<std::size_t>(y) * w,
                  m_alpha.data() + static_cast<std::size_t>(firstRow + y) * m_width + left, w);
  }
  if (iDst) iDst->Transfer(out);
  else Transfer(out);
  return true;
}

namespace {
// Moves pixels for quarter turns: out(x', y') = in(map(x', y')), coordinates bottom-up.
template <class Map>
bool QuarterTurn(const CxImage& in, CxImage* out, DWORD w, DWORD h, Map map) {
  // out must not be the same picture as in, since Create discards its content first.
  if (!out->Create(w, h, in.GetBpp(), in.GetType())) return false;
  const int bytes = in.GetBpp() / 8;
  if (in.GetBpp() == 8)
    for (int i = 0; i < 256; ++i) out->SetPaletteColor(static_cast<BYTE>(i), in.GetPaletteColor(static_cast<BYTE>(i)));
  out->SetTransIndex(in.GetTransIndex());
  if (in.AlphaIsValid() && !out->AlphaCreate()) return false;
  for (DWORD y = 0; y < h; ++y) {
    BYTE* d = out->GetBits(y);
    for (DWORD x = 0; x < w; ++x) {
      DWORD sx, sy;
      // map has to answer coordinates inside in: the row pointer it leads to is used without a
      // null test.
      map(x, y, &sx, &sy);
      std::memcpy(d + x * bytes, in.GetBits(sy) + static_cast<std::size_t>(sx) * bytes, bytes);
      if (in.AlphaIsValid()) out->AlphaSet(x, y, in.AlphaGet(sx, sy));
    }
  }
  return true;
}
}  // namespace

// Hands a turned copy to iDst, or makes it this picture, keeping the encoding quality.
bool CxImage::FinishTurn(CxImage* turned, CxImage* iDst) {
  turned->m_jpegQuality = m_jpegQuality;
  if (iDst)
    iDst->Transfer(*turned);
  else
    Transfer(*turned);
  return true;
}

// For a 3 x 2 picture the result is 2 x 3, and its top-left pixel (0, 2) reads source (2, 1), the
// old top-right.
bool CxImage::RotateLeft(CxImage* iDst) {
  if (!IsValid()) return false;
  const DWORD w = m_width, h = m_height;
  CxImage out;
  // Counter-clockwise (bottom-up coordinates): the old top-right corner becomes the top-left.
  if (!QuarterTurn(*this, &out, h, w, [&](DWORD x, DWORD y, DWORD* sx, DWORD* sy) {
        *sx = y;
        *sy = h - 1 - x;
      }))
    return false;
  return FinishTurn(&out, iDst);
}

// For a 3 x 2 picture, the result's top-right pixel (1, 2) reads source (0, 1), the old top-left.
bool CxImage::RotateRight(CxImage* iDst) {
  if (!IsValid()) return false;
  const DWORD w = m_width, h = m_height;
  CxImage out;
  if (!QuarterTurn(*this, &out, h, w, [&](DWORD x, DWORD y, DWORD* sx, DWORD* sy) {
        *sx = w - 1 - y;
        *sy = x;
      }))
    return false;
  return FinishTurn(&out, iDst);
}

bool CxImage::Rotate180(CxImage* iDst) {
  if (!IsValid()) return false;
  const DWORD w = m_width, h = m_height;
  CxImage out;
  if (!QuarterTurn(*this, &out, w, h, [&](DWORD x, DWORD y, DWORD* sx, DWORD* sy) {
        *sx = w - 1 - x;
        *sy = h - 1 - y;
      }))
    return false;
  return FinishTurn(&out, iDst);
}

// Positive angles turn counter-clockwise. The angle is first brought into one turn, so -90 becomes
// 270 and is done by RotateRight.
bool CxImage::Rotate(float angle, CxImage* iDst) {
  if (!IsValid() || !std::isfinite(angle)) return false;
  double turns = std::fmod(static_cast<double>(angle), 360.0);
  if (turns < 0) turns += 360.0;
  if (turns == 0.0) {
    if (iDst) iDst->Copy(*this);
    return true;
  }
  // Quarter turns only move pixels: they lose nothing, keep 8-bit pictures at 8 bits and add no
  // alpha plane. Other angles give 24 bits with alpha.
  if (turns == 90.0) return RotateLeft(iDst);
  if (turns == 180.0) return Rotate180(iDst);
  if (turns == 270.0) return RotateRight(iDst);
  CxImage src24;
  const CxImage* src = this;
  // Interpolation needs colours instead of indexes; widening also turns a transparent index into
  // alpha, which is blended below.
  if (m_bpp != 24) {
    src24.Copy(*this);
    if (!src24.IncreaseBpp(24)) return false;
    src = &src24;
  }
  const double rad = turns * 3.14159265358979323846 / 180.0;
  const double c = std::cos(rad), s = std::sin(rad);
  const double w = m_width, h = m_height;
  // Size of the box around the turned picture: 100 x 50 at 30 degrees needs 86.6 + 25, so 112
  // wide, and 50 + 43.3, so 94 high. The small subtraction keeps rounding noise from adding a row
  // or column.
  const DWORD nw = static_cast<DWORD>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-9));
  const DWORD nh = static_cast<DWORD>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-9));
  CxImage out;
  // The plane is needed even for an opaque source, because the corners of the box lie outside the
  // turned picture.
  if (!out.Allocate(std::max<DWORD>(nw, 1), std::max<DWORD>(nh, 1), 24) || !out.AlphaCreate()) return false;
  out.m_type = m_type;
  out.m_jpegQuality = m_jpegQuality;
  const double ocx = out.m_width / 2.0, ocy = out.m_height / 2.0, icx = w / 2.0, icy = h / 2.0;
  for (DWORD y = 0; y < out.m_height; ++y) {
    BYTE* d = out.GetBits(y);
    BYTE* da = out.m_alpha.data() + static_cast<std::size_t>(y) * out.m_width;
    for (DWORD x = 0; x < out.m_width; ++x) {
      // Inverse rotation of the output pixel centre (y up, so counter-clockwise is positive).
      const double dx = x + 0.5 - ocx, dy = y + 0.5 - ocy;
      // Walking over output pixels and looking back into the source leaves no holes. The 0.5 terms
      // convert between pixel centres and indexes.
      const double sx = c * dx + s * dy + icx - 0.5, sy = -s * dx + c * dy + icy - 0.5;
      // Edge pixels reach half a pixel beyond their centres; only past that is the output
      // transparent black.
      if (sx < -0.5 || sy < -0.5 || sx > w - 0.5 || sy > h - 0.5) {
        d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = 0;
        da[x] = 0;
        continue;
      }
      // Within that half-pixel margin the edge pixel is repeated. The limits on x1 and y1 do the
      // same at the far sides, including for pictures one pixel wide or high.
      const double cx = std::clamp(sx, 0.0, w - 1), cy = std::clamp(sy, 0.0, h - 1);
      const int x0 = static_cast<int>(cx), y0 = static_cast<int>(cy);
      const int x1 = std::min<int>(x0 + 1, m_width - 1), y1 = std::min<int>(y0 + 1, m_height - 1);
      const double fx = cx - x0, fy = cy - y0;
      const BYTE* r0 = src->GetBits(y0);
      const BYTE* r1 = src->GetBits(y1);
      for (int k = 0; k < 3; ++k) {
        const double top = r0[3 * x0 + k] * (1 - fx) + r0[3 * x1 + k] * fx;
        const double bot = r1[3 * x0 + k] * (1 - fx) + r1[3 * x1 + k] * fx;
        d[3 * x + k] = Clamp255(top * (1 - fy) + bot * fy + 0.5);
      }
      if (src->AlphaIsValid()) {
        const double top = src->AlphaGet(x0, y0) * (1 - fx) + src->AlphaGet(x1, y0) * fx;
        const double bot = src->AlphaGet(x0, y1) * (1 - fx) + src->AlphaGet(x1, y1) * fx;
        da[x] = Clamp255(top * (1 - fy) + bot * fy + 0.5);
      } else {
        da[x] = 255;
      }
    }
  }
  if (iDst) iDst->Transfer(out);
  else Transfer(out);
  return true;
}

// Contrast scales the distance from 128, then brightness is added: contrast 50 and brightness 10
// turn 200 into 72 * 1.5 + 138 = 246, and 228 into 288, cut to 255. Contrast -100 makes everything
// one gray.
bool CxImage::Light(LONG brightness, LONG contrast) {
  if (!IsValid()) return false;
  brightness = std::clamp<LONG>(brightness, -255, 255);
  contrast = std::max<LONG>(contrast, -100);
  BYTE table[256];
  const double k = (100.0 + contrast) / 100.0;
  for (int i = 0; i < 256; ++i) table[i] = Clamp255(std::floor((i - 128) * k + 128 + brightness + 0.5));
  if (m_bpp == 8) {
    // At 8 bits changing the palette recolours the whole picture; the pixel indexes stay as they
    // are.
    for (RGBQUAD& c : m_palette) {
      c.rgbBlue = table[c.rgbBlue];
      c.rgbGreen = table[c.rgbGreen];
      c.rgbRed = table[c.rgbRed];
    }
    return true;
  }
  for (DWORD y = 0; y < m_height; ++y) {
    BYTE* p = GetBits(y);
    // Covers the pixel bytes of the row and leaves the padding alone.
    for (DWORD i = 0; i < m_width * 3; ++i) p[i] = table[p[i]];
  }
  return true;
}

// Packs hue into rgbRed, saturation into rgbGreen and lightness into rgbBlue, each scaled to
// 0..255. Pure green gives hue 85, saturation 255 and lightness 128. Grays get hue and saturation
// 0.
RGBQUAD CxImage::RGBtoHSL(RGBQUAD rgb) {
  const double r = rgb.rgbRed / 255.0, g = rgb.rgbGreen / 255.0, b = rgb.rgbBlue / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double l = (mx + mn) / 2;
  double h = 0, s = 0;
  if (mx > mn) {
    const double d = mx - mn;
    s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    // The largest channel picks the third of the colour circle and the other two the place within
    // it. Colours between magenta and red come out negative and are wrapped by adding a turn.
    if (mx == r) h = (g - b) / d;
    else if (mx == g) h = 2 + (b - r) / d;
    else h = 4 + (r - g) / d;
    h /= 6;
    if (h < 0) h += 1;
  }
  auto byte = [](double v) { return Clamp255(std::floor(v * 255 + 0.5)); };
  BYTE hb = byte(h);
  if (hb == 255) hb = 0;  // a full turn is hue 0
  return RGBQUAD{byte(l), byte(s), hb, rgb.rgbReserved};
}

// Expects the packing of RGBtoHSL. Rounding to bytes makes the round trip inexact: pure green
// comes back as red 1, green 255, blue 1.
RGBQUAD CxImage::HSLtoRGB(RGBQUAD hsl) {
  const double h = hsl.rgbRed / 255.0, s = hsl.rgbGreen / 255.0, l = hsl.rgbBlue / 255.0;
  auto byte = [](double v) { return Clamp255(std::floor(v * 255 + 0.5)); };
  if (s == 0) {
    const BYTE v = byte(l);
    return RGBQUAD{v, v, v, hsl.rgbReserved};
  }
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  // The three channels follow one curve over hue, a third of a turn apart: it rises from p to q,
  // stays at q, falls back and stays at p. t is wrapped first, since the shift can leave 0..1.
  auto channel = [&](double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (6 * t < 1) return p + (q - p) * 6 * t;
    if (2 * t < 1) return q;
    if (3 * t < 2) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
  };
  return RGBQUAD{byte(channel(h - 1.0 / 3)), byte(channel(h)), byte(channel(h + 1.0 / 3)), hsl.rgbReserved};
}
