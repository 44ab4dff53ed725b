#include "headedit/PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "headedit/PixelRows.h"
#include "ximage/XImage.h"

namespace PixelKernels {

namespace {

inline int ClampInt(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
// Clamp to 0..255, then truncate toward zero.
inline BYTE ClampTrunc(float v) { return static_cast<BYTE>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v); }
inline BYTE ClampTrunc(double v) { return static_cast<BYTE>(v < 0.0 ? 0.0 : v > 255.0 ? 255.0 : v); }

// Contrast slope of the tone table: the angle in whole degrees, radians with the constant
// 3.14159 rounded to float, tangent rounded to float.
float ToneSlope(int contrast) {
  const int angle = contrast >= 0 ? contrast * 44 / 240 + 45 : contrast * 44 / 100 + 45;
  const float radians = static_cast<float>(angle * 3.14159 / 180);
  return static_cast<float>(std::tan(static_cast<double>(radians)));
}

bool Valid24(const CxImage* p) { return p && p->IsValid() && p->GetBpp() == 24; }

// A work buffer of at least n entries, kept from call to call by its owner.
template <class T>
T* Kept(std::vector<T>& buffer, std::size_t n) {
  if (buffer.size() < n) buffer.resize(n);
  return buffer.data();
}

// Calls fn(src, dst, pixels) for the 24-bit rows: once for all of them when the rows have
// no padding, else row by row (the padding is never touched).
template <class Fn>
void EachPixelRun(const BYTE* src, BYTE* dst, int width, int height, int stride, Fn fn) {
  if (stride == 3 * width) {
    fn(src, dst, width * height);
    return;
  }
  for (int y = 0; y < height; ++y)
    fn(src + static_cast<std::ptrdiff_t>(y) * stride, dst + static_cast<std::ptrdiff_t>(y) * stride, width);
}

}  // namespace

int ApplyChannelLuts(const BYTE* src, BYTE* dst, int width, int height, int stride, const BYTE* table,
                     int byLuminance) {
  if (!src || !dst || !table || width <= 0 || height <= 0) return 0;
  EachPixelRun(src, dst, width, height, stride, [table, byLuminance](const BYTE* s, BYTE* d, int pixels) {
    if (!byLuminance) ApplyChannelTablesRow(s, d, pixels, table, table + 256, table + 512);
    else PixelRows::LookupByLuminance(s, d, pixels, table);
  });
  return 0;
}

int BuildToneLut(BYTE* table, int brightness, int contrast, int localContrast) {
  if (!table) return 0;
  const int offset = brightness * 255 / 100;
  // Evaluated in double with the float slope, as the table is fixed to the bit.
  const double slope = ToneSlope(contrast);
  BYTE* tableR = table + 512;
  for (int i = 0; i < 256; ++i) {
    const int v = ClampInt(i + offset);
    const int t = static_cast<int>((v - 128) * slope + 128);
    tableR[i] = static_cast<BYTE>(ClampInt(t));
  }
  std::memcpy(table + 256, tableR, 256);
  std::memcpy(table, tableR, 256);
  if (localContrast != 0) {
    const double slope2 = ToneSlope(localContrast);
    for (int k = 0; k < 64; ++k) {
      BYTE* block = table + 768 + 768 * k;
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
          block[256 * c + i] =
              static_cast<BYTE>(ClampInt(static_cast<int>((table[256 * c + i] - 4 * k) * slope2 + 4 * k)));
    }
  }
  return 0;
}

void BrightnessContrastTable(int brightness, int contrast, BYTE table[256]) {
  BYTE k[256];
  for (int j = 0; j < 256; ++j) k[j] = static_cast<BYTE>(ClampInt(contrast * (j - 128) / 100 + 128));
  for (int i = 0; i < 256; ++i) table[i] = k[ClampInt(i + brightness)];
}

void ApplyTable(BYTE* bits, int width, int height, int stride, const BYTE table[256]) {
  if (!bits || width <= 0 || height <= 0) return;
  EachPixelRun(bits, bits, width, height, stride, [table](const BYTE*, BYTE* d, int pixels) {
    PixelRows::LookupBytes(d, d, static_cast<std::size_t>(pixels) * 3, table);
  });
}

void ApplyChannelTablesRow(const BYTE* src, BYTE* dst, int width, const BYTE* tableB, const BYTE* tableG,
                           const BYTE* tableR) {
  PixelRows::LookupChannels(src, dst, width, tableB, tableG, tableR);
}

namespace {
double g_highlightsAdd[256], g_highlightsSub[256];
double g_midtonesAdd[256], g_midtonesSub[256];
double g_shadowsAdd[256], g_shadowsSub[256];
bool g_colorBalanceReady = false;
}  // namespace

void InitColorBalanceTables() {
  if (g_colorBalanceReady) return;
  for (int i = 0; i < 256; ++i) {
    const double lift = 1.075 - 1 / (i * 0.0625 + 1);
    g_highlightsAdd[i] = lift;
    g_shadowsSub[255 - i] = lift;
    const double q = (i - 127) / 127.0;
    const double mid = 0.667 * (1 - q * q);
    g_midtonesAdd[i] = g_midtonesSub[i] = g_shadowsAdd[i] = g_highlightsSub[i] = mid;
  }
  g_colorBalanceReady = true;
}

void ColorBalance(BYTE* bits, int width, int height, int bytesPerPixel, int range, int cyanRed, int magentaGreen,
                  int yellowBlue, bool preserveLuminosity) {
  auto inRange = [](int v) { return v >= -100 && v <= 100; };
  if (!bits || !inRange(cyanRed) || !inRange(magentaGreen) || !inRange(yellowBlue)) return;
  double values[3][3] = {};  // [axis][range]; axes cyan-red, magenta-green, yellow-blue
  if (range >= 0 && range <= 2) {
    values[0][range] = cyanRed;
    values[1][range] = magentaGreen;
    values[2][range] = yellowBlue;
  }
  InitColorBalanceTables();
  BYTE tables[3][256];
  for (int axis = 0; axis < 3; ++axis) {
    const double* shadows = values[axis][0] > 0 ? g_shadowsAdd : g_shadowsSub;
    const double* midtones = values[axis][1] > 0 ? g_midtonesAdd : g_midtonesSub;
    const double* highlights = values[axis][2] > 0 ? g_highlightsAdd : g_highlightsSub;
    for (int i = 0; i < 256; ++i) {
      const double sum =
          values[axis][0] * shadows[i] + values[axis][1] * midtones[i] + values[axis][2] * highlights[i];
      tables[axis][i] = static_cast<BYTE>(ClampInt(static_cast<int>(sum) + i));
    }
  }
  if (preserveLuminosity) ApplyRgbLutsKeepLightness(bits, width, height, bytesPerPixel, tables[0], tables[1], tables[2]);
  else ApplyRgbLuts(bits, width, height, bytesPerPixel, tables[0], tables[1], tables[2]);
}

void ApplyRgbLuts(BYTE* bits, int width, int height, int bytesPerPixel, const BYTE* tableR, const BYTE* tableG,
                  const BYTE* tableB) {
  if (!bits || width <= 0 || height <= 0 || bytesPerPixel < 3) return;
  const int stride = (width * bytesPerPixel + 3) / 4 * 4;
  if (bytesPerPixel == 3) {
    EachPixelRun(bits, bits, width, height, stride, [=](const BYTE* s, BYTE* d, int pixels) {
      ApplyChannelTablesRow(s, d, pixels, tableB, tableG, tableR);
    });
    return;
  }
  for (int y = 0; y < height; ++y) {
    BYTE* p = bits + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x, p += bytesPerPixel) {
      p[0] = tableB[p[0]];
      p[1] = tableG[p[1]];
      p[2] = tableR[p[2]];
    }
  }
}

void ApplyRgbLutsKeepLightness(BYTE* bits, int width, int height, int bytesPerPixel, const BYTE* tableR,
                               const BYTE* tableG, const BYTE* tableB) {
  if (!bits || width <= 0 || height <= 0 || bytesPerPixel < 3) return;
  const int stride = (width * bytesPerPixel + 3) / 4 * 4;
  std::vector<BYTE> tabled(bytesPerPixel == 3 ? static_cast<std::size_t>(width) * 3 : 0);
  for (int y = 0; y < height; ++y) {
    BYTE* p = bits + static_cast<std::ptrdiff_t>(y) * stride;
    int x = 0;
    if (bytesPerPixel == 3) {
      ApplyChannelTablesRow(p, tabled.data(), width, tableB, tableG, tableR);
      x = PixelRows::KeepLightnessRow(p, tabled.data(), p, width);
      p += 3 * x;
    }
    for (; x < width; ++x, p += bytesPerPixel) {
      const int lightness = RgbLightness(p[2], p[1], p[0]);
      int r = tableR[p[2]], g = tableG[p[1]], b = tableB[p[0]];
      RgbToHsl(r, g, b);  // r, g, b now hold h, s, l
      int h = r, s = g, l = lightness;
      HslToRgb(h, s, l);  // h, s, l now hold r, g, b
      p[0] = static_cast<BYTE>(l);
      p[1] = static_cast<BYTE>(s);
      p[2] = static_cast<BYTE>(h);
    }
  }
}

void RgbToHsl(int& r, int& g, int& b) {
  const float fr = r / 255.0f, fg = g / 255.0f, fb = b / 255.0f;
  const float mx = std::max({fr, fg, fb}), mn = std::min({fr, fg, fb});
  const float l = (mx + mn) / 2;
  float h = 0, s = 0;
  if (mx != mn) {
    const float d = mx - mn;
    s = l <= 0.5f ? d / (mx + mn) : d / (2 - mx - mn);
    if (fr == mx) {
      h = 60 * (fg - fb) / d;
      if (fg < fb) h += 360;
    } else if (fg == mx) {
      h = 60 * (fb - fr) / d + 120;
    } else {
      h = 60 * (fr - fg) / d + 240;
    }
  }
  h = std::clamp(h, 0.0f, 360.0f);
  r = static_cast<int>(h);
  g = static_cast<int>(std::clamp(s, 0.0f, 1.0f) * 100);
  b = static_cast<int>(std::clamp(l, 0.0f, 1.0f) * 100);
}

void HslToRgb(int& h, int& s, int& l) {
  const float fh = h / 360.0f, fs = s / 100.0f, fl = l / 100.0f;
  if (fs == 0) {
    const int v = static_cast<int>(std::clamp(fl * 255, 0.0f, 255.0f));
    h = s = l = v;
    return;
  }
  const float q = fl < 0.5f ? fl * (1 + fs) : fl + fs - fl * fs;
  const float p = 2 * fl - q;
  constexpr float kThird = 1.0f / 3.0f, kTwoThirds = 2.0f / 3.0f;
  auto channel = [&](float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    float v;
    if (6 * t < 1) v = p + (q - p) * 6 * t;
    else if (2 * t < 1) v = q;
    else if (3 * t < 2) v = p + (q - p) * (kTwoThirds - t) * 6;
    else v = p;
    return static_cast<int>(std::clamp(v * 255, 0.0f, 255.0f));
  };
  const int r = channel(fh + kThird), g = channel(fh), b = channel(fh - kThird);
  h = r;
  s = g;
  l = b;
}

int RgbLightness(int r, int g, int b) {
  const float fr = r / 255.0f, fg = g / 255.0f, fb = b / 255.0f;
  const float mx = std::max({fr, fg, fb}), mn = std::min({fr, fg, fb});
  return static_cast<int>((mx + mn) / 2 * 100);
}

void RgbToHsv(BYTE r, BYTE g, BYTE b, float* h, float* s, float* v) {
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  *v = static_cast<float>(mx);
  if (mx == 0) {
    *s = 0;
    *h = -1;
    return;
  }
  *s = static_cast<float>(mx - mn) / static_cast<float>(mx);
  // A grey pixel (max = min) has no hue; 0 instead of a division by zero.
  if (mx == mn) {
    *h = 0;
    return;
  }
  const float d = static_cast<float>(mx - mn);
  float hue;
  if (r == mx) hue = static_cast<float>(g - b) / d;
  else if (g == mx) hue = 2 + static_cast<float>(b - r) / d;
  else hue = 4 + static_cast<float>(r - g) / d;
  hue *= 60;
  if (hue < 0) hue += 360;
  *h = hue;
}

void HsvToRgb(float h, float s, float v, float* r, float* g, float* b) {
  if (s == 0) {
    *r = *g = *b = v;
    return;
  }
  const float hh = h / 60;
  const int i = static_cast<int>(std::floor(hh));
  const float f = hh - i;
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: *r = v; *g = t; *b = p; break;
    case 1: *r = q; *g = v; *b = p; break;
    case 2: *r = p; *g = v; *b = t; break;
    case 3: *r = p; *g = q; *b = v; break;
    case 4: *r = t; *g = p; *b = v; break;
    default: *r = v; *g = p; *b = q; break;
  }
}

void ToGrey(BYTE* bits, int width, int height, int stride) {
  if (!bits || width <= 0 || height <= 0) return;
  EachPixelRun(bits, bits, width, height, stride,
               [](const BYTE*, BYTE* d, int pixels) { PixelRows::GreyRow(d, pixels, false); });
}

void Invert(BYTE* bits, int width, int height, int stride) {
  if (!bits || width <= 0 || height <= 0) return;
  EachPixelRun(bits, bits, width, height, stride, [](const BYTE*, BYTE* d, int pixels) {
    PixelRows::InvertBytes(d, static_cast<std::size_t>(pixels) * 3);
  });
}

void SquareLevels(BYTE* bits, int width, int height, int stride) {
  if (!bits || width <= 0 || height <= 0) return;
  BYTE table[256];
  for (int v = 0; v < 256; ++v) table[v] = static_cast<BYTE>(v * v / 255);
  ApplyTable(bits, width, height, stride, table);
}

namespace {

// Box averages are trunc(float(sum) / float(count)), sum the integer total of `count`
// bytes. For count <= kExactBoxCount this is floor(sum / count) (a quotient that is not
// a whole number lies at least 1 / count below the next one, more than half a float step
// at 255), and floor(sum / count) is (sum * BoxReciprocal(count)) >> 24 for every sum up
// to 255 * count (the reciprocal's excess adds less than 1 / count; the product stays
// below 2^32). Larger counts keep the float division itself.
constexpr int kExactBoxCount = 256;

constexpr std::uint32_t BoxReciprocal(int count) {
  return ((1u << 24) + static_cast<std::uint32_t>(count) - 1) / static_cast<std::uint32_t>(count);
}

constexpr struct BoxReciprocals {
  std::uint32_t m[kExactBoxCount + 1] = {};
  constexpr BoxReciprocals() {
    for (int c = 1; c <= kExactBoxCount; ++c) m[c] = BoxReciprocal(c);
  }
} kBoxReciprocals;

inline BYTE BoxAverage(std::uint32_t sum, int count) {
  if (count <= kExactBoxCount) return static_cast<BYTE>((sum * kBoxReciprocals.m[count]) >> 24);
  return ClampTrunc(static_cast<float>(static_cast<int>(sum)) / static_cast<float>(count));
}

// Row sums are 16 bits wide while a window of `size` bytes cannot pass 65535.
template <class T>
ZV_VECTOR_CLONES void DivideRow(const T* sum, BYTE* out, int n, int count) {
  if (count <= kExactBoxCount) {
    const std::uint32_t m = kBoxReciprocals.m[count];
    for (int i = 0; i < n; ++i) out[i] = static_cast<BYTE>((static_cast<std::uint32_t>(sum[i]) * m) >> 24);
  } else {
    const float c = static_cast<float>(count);
    for (int i = 0; i < n; ++i) out[i] = ClampTrunc(static_cast<float>(static_cast<int>(sum[i])) / c);
  }
}

template <class T>
ZV_VECTOR_CLONES void WidenRow(const BYTE* s, T* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = s[i];
}

template <class T>
ZV_VECTOR_CLONES void AddRow(T* __restrict a, const T* __restrict b, int n) {
  for (int i = 0; i < n; ++i) a[i] = static_cast<T>(a[i] + b[i]);
}

// out[i] = a[i] + a[i + shift]: the next level of the doubling, into the other buffer.
template <class T>
ZV_VECTOR_CLONES void NextLevel(T* __restrict out, const T* __restrict a, int shift, int n) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<T>(a[i] + a[i + shift]);
}

template <class T>
ZV_VECTOR_CLONES void AddBytes(T* a, const BYTE* b, int n) {
  for (int i = 0; i < n; ++i) a[i] = static_cast<T>(a[i] + b[i]);
}

template <class T>
ZV_VECTOR_CLONES void SubtractBytes(T* a, const BYTE* b, int n) {
  for (int i = 0; i < n; ++i) a[i] = static_cast<T>(a[i] - b[i]);
}

// out[i] = floor(sum[i] / count) by the reciprocal of each byte's count (counts up to
// kExactBoxCount).
template <class T>
ZV_VECTOR_CLONES void DivideEach(const T* sum, BYTE* out, int n, const std::uint32_t* reciprocals) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<BYTE>((static_cast<std::uint32_t>(sum[i]) * reciprocals[i]) >> 24);
}

// The row pass of the box blur for one row: out[3 * (x - x0) + c] is the average of the
// pixels of [x - radius, x + radius] inside the row, for x in [x0, x1). `level`
// and `spare` (swapped) and `sum` are work rows of at least 3 * (x1 - x0 + 2 * radius)
// entries. The window sums run over a copy of the row with zeros outside it, which add
// nothing, so the pixels near the ends, whose windows the row's ends cut, take the same
// sums as the rest and are divided by the number of pixels inside: counts[x - x0] (or
// reciprocals[3 (x - x0) + c] of them, where every count is at most kExactBoxCount).
template <class T>
void BoxRow(const BYTE* s, BYTE* out, int width, int radius, int x0, int x1, T* level, T* spare, T* sum,
            const int* counts, const std::uint32_t* reciprocals) {
  const int size = 2 * radius + 1;
  const int n = 3 * (x1 - x0);
  int valid = n + 3 * (size - 1);  // entries of level that are whole sums
  // Pixels x0 - radius .. x1 + radius - 1, zero outside the row.
  const int from = std::max(x0 - radius, 0), to = std::min(x1 + radius, width);
  const int before = 3 * (from - (x0 - radius)), inside = 3 * (to - from);
  std::fill(level, level + before, T(0));
  WidenRow(s + 3 * from, level + before, inside);
  std::fill(level + before + inside, level + valid, T(0));
  // Window sums by doubling: level holds sums of 2^b consecutive pixels; the set bits of
  // size pick the levels that make up the window, left to right.
  std::fill(sum, sum + n, T(0));
  int offset = 0;
  for (int span = 1; span <= size; span *= 2) {
    if (size & span) {
      AddRow(sum, level + 3 * offset, n);
      offset += span;
    }
    if (2 * span > size) break;
    valid -= 3 * span;
    NextLevel(spare, level, 3 * span, valid);
    std::swap(level, spare);
  }
  // Pixels whose whole window lies in the row, then the ends.
  const int i0 = std::clamp(radius, x0, x1), i1 = std::clamp(width - radius, i0, x1);
  DivideRow(sum + 3 * (i0 - x0), out + 3 * (i0 - x0), 3 * (i1 - i0), size);
  auto ends = [&](int a, int b) {
    if (reciprocals) {
      DivideEach(sum + 3 * (a - x0), out + 3 * (a - x0), 3 * (b - a), reciprocals + 3 * (a - x0));
      return;
    }
    for (int i = 3 * (a - x0); i < 3 * (b - x0); ++i) out[i] = BoxAverage(sum[i], counts[i / 3]);
  };
  ends(x0, i0);
  ends(i1, x1);
}

template <class T>
void BoxBlurRows(BYTE* bits, int width, int height, int stride, int radius, int left, int top, int right,
                 int bottom) {
  // Separable: the row pass makes bytes (truncated averages) of the rectangle's rows; the
  // column pass averages them down the columns, where rows outside the rectangle count
  // with their unblurred bytes. The row results live in a ring of the rows the column
  // window still needs: a buffer row is written only after the row pass has read it and
  // every later row it feeds, so no copy of the picture is needed.
  const int n = 3 * (right - left);
  const int rectRows = bottom - top;
  const int ringRows = radius < rectRows / 2 ? 2 * radius + 2 : rectRows;
  std::vector<BYTE> ring(static_cast<std::size_t>(ringRows) * n);
  const std::size_t work = 3 * (static_cast<std::size_t>(right - left) + 2 * static_cast<std::size_t>(radius));
  std::vector<T> level(work), spare(work), rowSum(work), colSum(n, T(0));
  // Each pixel's count of window pixels inside its row (the same for every row).
  std::vector<int> counts(right - left);
  for (int x = left; x < right; ++x) counts[x - left] = std::min(x + radius, width - 1) - std::max(x - radius, 0) + 1;
  std::vector<std::uint32_t> reciprocals;
  if (2 * radius + 1 <= kExactBoxCount) {
    reciprocals.resize(3 * counts.size());
    for (std::size_t i = 0; i < reciprocals.size(); ++i) reciprocals[i] = kBoxReciprocals.m[counts[i / 3]];
  }
  auto rowOf = [&](int y) -> BYTE* { return bits + static_cast<std::ptrdiff_t>(y) * stride; };
  auto ringOf = [&](int y) -> BYTE* { return ring.data() + static_cast<std::size_t>((y - top) % ringRows) * n; };
  // The row the column pass reads for buffer row y (computing it on first use).
  int computed = top;  // rows [top, computed) of the rectangle have their row pass done
  auto source = [&](int y) -> const BYTE* {
    if (y < top || y >= bottom) return rowOf(y) + 3 * left;
    while (computed <= y) {
      BoxRow(rowOf(computed), ringOf(computed), width, radius, left, right, level.data(), spare.data(),
             rowSum.data(), counts.data(), reciprocals.empty() ? nullptr : reciprocals.data());
      ++computed;
    }
    return ringOf(y);
  };
  int lo = std::max(top - radius, 0), hi = std::min(top + radius, height - 1);
  for (int y = lo; y <= hi; ++y) AddBytes(colSum.data(), source(y), n);
  for (int y = top; y < bottom; ++y) {
    // Every row the window of y needs is done before y is overwritten.
    DivideRow(colSum.data(), rowOf(y) + 3 * left, n, hi - lo + 1);
    if (y - radius >= 0) {
      SubtractBytes(colSum.data(), source(lo), n);
      ++lo;
    }
    if (y + 1 + radius <= height - 1) {
      ++hi;
      AddBytes(colSum.data(), source(hi), n);
    }
  }
}

}  // namespace

void BoxBlur(BYTE* bits, int width, int height, int stride, int size) {
  BoxBlurRect(bits, width, height, stride, size, 0, 0, width, height);
}

void BoxBlurRect(BYTE* bits, int width, int height, int stride, int size, int left, int top, int right,
                 int bottom) {
  if (!bits || width <= 0 || height <= 0 || size < 3 || size % 2 == 0) return;
  if (left > right || top > bottom) return;
  // Callers pass rectangles inside the picture; clamp anyway so no access leaves it.
  left = std::clamp(left, 0, width);
  right = std::clamp(right, 0, width);
  top = std::clamp(top, 0, height);
  bottom = std::clamp(bottom, 0, height);
  if (left == right || top == bottom) return;
  const int radius = size / 2;
  if (size <= 257) BoxBlurRows<std::uint16_t>(bits, width, height, stride, radius, left, top, right, bottom);
  else BoxBlurRows<std::uint32_t>(bits, width, height, stride, radius, left, top, right, bottom);
}

double PowInt(double x, int n) {
  bool invert = n < 0;
  unsigned long long e = invert ? -static_cast<long long>(n) : n;
  double result = 1;
  while (e) {
    if (e & 1) result *= x;
    x *= x;
    e >>= 1;
  }
  return invert ? 1 / result : result;
}

// Computed kernels run their column pass several rows at once up to this many tap rows.
constexpr int kMaxTapRows = 128;

void GaussianBlur(BYTE* bits, int width, int height, int stride, int size, double variance) {
  if (!bits || width <= 0 || height <= 0 || size < 3 || size % 2 == 0) return;
  static const float kFixed[4][7] = {
      {1.0f},
      {0.25f, 0.5f, 0.25f},
      {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f},
      {0.03125f, 0.109375f, 0.21875f, 0.28125f, 0.21875f, 0.109375f, 0.03125f},
  };
  // Work buffers kept from call to call (UI thread only): the editor blurs the same
  // sizes over and over, and for small pictures allocating them costs more than the
  // pixels. Zero rows and pads are only ever zero.
  static std::vector<float> s_weights, s_padded, s_ringFloats, s_zeroFloats, s_divisors, s_rowDivisors;
  static std::vector<std::uint32_t> s_reciprocals, s_rowReciprocals;
  static std::vector<BYTE> s_paddedBytes, s_ring, s_zeroBytes;
  static std::vector<const BYTE*> s_taps;
  static std::vector<const float*> s_floatTaps;
  float* w = Kept(s_weights, size);
  const bool binomial = size <= 7 && variance <= 0;
  if (binomial) {
    std::copy_n(kFixed[size / 2], size, w);
  } else {
    // Computed kernel: weights in double, normalised, then stored as float.
    const double var = variance > 0 ? variance : PowInt(((size - 1) * 0.5 - 1) * 0.3 + 0.8, 2);
    std::vector<double> wd(size);
    double sum = 0;
    for (int i = 0; i < size; ++i) {
      const double d = i - (size - 1) / 2;
      wd[i] = std::exp(-(d * d) / (2 * var));
      sum += wd[i];
    }
    for (int i = 0; i < size; ++i) w[i] = static_cast<float>(wd[i] / sum);
  }
  const int radius = size / 2;
  // The fixed kernels are whole multiples of 1/64: every product and partial sum of a
  // pass is then exact in single precision (at most 14 significant bits), so the sum is
  // the integer sum of the scaled weights over 2^shift, and truncating it is a shift.
  static const std::uint16_t kBinomial[4][7] = {{1}, {1, 2, 1}, {1, 4, 6, 4, 1}, {2, 7, 14, 18, 14, 7, 2}};
  static const int kBinomialShift[4] = {0, 2, 4, 6};
  const std::uint16_t* wInt = binomial ? kBinomial[size / 2] : nullptr;
  const int shift = binomial ? kBinomialShift[size / 2] : 0;
  // Where taps fall outside the picture the sum runs over the taps inside, in tap order,
  // and is divided by the weights used (their float sum in the same order). A tap outside
  // reads a zero instead and adds a product of zero, which leaves the sum exactly as it
  // was, so the ends are computed like the interior: the row pass over a copy of the row
  // with `radius` zero pixels at each end, the column pass with a zero row for rows
  // outside. For the binomial kernels that quotient of exact values is the integer sum S
  // over the integer weights used U, truncated: floor(S / U) (a quotient that is not a
  // whole number lies at least 1 / U <= 1 / 3 from one), which is the box blur's
  // multiply-and-shift (S <= 255 U).
  auto used = [&](int at, int extent) {
    float sum = 0;
    for (int k = 0; k < size; ++k)
      if (at + k - radius >= 0 && at + k - radius < extent) sum += w[k];
    return sum;
  };
  auto reciprocal = [&](int at, int extent) {
    int sum = 0;
    for (int k = 0; k < size; ++k)
      if (at + k - radius >= 0 && at + k - radius < extent) sum += wInt[k];
    return kBoxReciprocals.m[sum];
  };
  // The row pass writes a ring of the rows the column pass still needs, and each buffer
  // row is overwritten by the column pass only after the row pass has read it: rows
  // y - radius .. y + radius of the ring are ready when row y is written. Computed
  // kernels keep their ring as floats, the next pass's taps.
  const int rowBytes = width * 3, pad = 3 * radius;
  const std::size_t paddedBytes = static_cast<std::size_t>(rowBytes) + 2 * pad;
  const int ringRows = std::min(size + PixelRows::kTapRowsAtOnce - 1, height);
  const std::size_t ringSize = static_cast<std::size_t>(ringRows) * rowBytes;
  BYTE* padded8 = binomial ? Kept(s_paddedBytes, paddedBytes) : nullptr;
  float* paddedF = binomial ? nullptr : Kept(s_padded, paddedBytes);
  if (binomial) {
    std::fill_n(padded8, pad, BYTE{0});
    std::fill_n(padded8 + pad + rowBytes, pad, BYTE{0});
  } else {
    std::fill_n(paddedF, pad, 0.0f);
    std::fill_n(paddedF + pad + rowBytes, pad, 0.0f);
  }
  BYTE* ring = binomial ? Kept(s_ring, ringSize) : nullptr;
  float* ringF = binomial ? nullptr : Kept(s_ringFloats, ringSize);
  const BYTE* zero8 = binomial ? Kept(s_zeroBytes, rowBytes) : nullptr;
  const float* zeroF = binomial ? nullptr : Kept(s_zeroFloats, rowBytes);
  const BYTE** taps = Kept(s_taps, size);
  const float** floatTaps = Kept(s_floatTaps, size);
  auto ringRow = [&](int y) { return static_cast<std::size_t>(y % ringRows) * rowBytes; };
  // The divisors of the pixels near the row's ends, the same for every row.
  const int ix0 = std::min(radius, width), ix1 = std::max(width - radius, ix0);
  float* rowDivisors = binomial ? nullptr : Kept(s_rowDivisors, rowBytes);
  std::uint32_t* rowReciprocals = binomial ? Kept(s_rowReciprocals, rowBytes) : nullptr;
  for (int x = 0; x < width; ++x) {
    if (x == ix0) x = ix1;
    if (x >= width) break;
    for (int c = 0; c < 3; ++c) {
      if (binomial) rowReciprocals[3 * x + c] = reciprocal(x, width);
      else rowDivisors[3 * x + c] = used(x, width);
    }
  }
  // Row pass: pixels [x0, x1) of row y, their taps starting at the padded copy.
  auto rowRun = [&](int y, int x0, int x1) {
    if (x0 >= x1) return;
    const bool end = x0 < ix0 || x0 >= ix1;
    const std::size_t n = static_cast<std::size_t>(x1 - x0) * 3;
    if (binomial) {
      for (int k = 0; k < size; ++k) taps[k] = padded8 + 3 * (x0 + k);
      PixelRows::BinomialTaps(taps, size, wInt, shift, ring + ringRow(y) + 3 * x0, n,
                              end ? rowReciprocals + 3 * x0 : nullptr);
    } else {
      for (int k = 0; k < size; ++k) floatTaps[k] = paddedF + 3 * (x0 + k);
      PixelRows::WeightedTapsToFloats(floatTaps, size, w, ringF + ringRow(y) + 3 * x0, n,
                                      end ? rowDivisors + 3 * x0 : nullptr);
    }
  };
  auto rowPass = [&](int y) {
    const BYTE* s = bits + static_cast<std::ptrdiff_t>(y) * stride;
    if (binomial) std::memcpy(padded8 + pad, s, rowBytes);
    else PixelRows::BytesToFloats(s, paddedF + pad, static_cast<std::size_t>(rowBytes));
    rowRun(y, 0, ix0);
    rowRun(y, ix0, ix1);
    rowRun(y, ix1, width);
  };
  // Column pass from the ring back into the buffer; computed kernels a few rows at once
  // where no tap falls outside.
  float* divisors = binomial ? nullptr : Kept(s_divisors, rowBytes);
  std::uint32_t* reciprocals = binomial ? Kept(s_reciprocals, rowBytes) : nullptr;
  int rowsDone = 0;
  for (int y = 0; y < height;) {
    const int block = PixelRows::kTapRowsAtOnce;
    const bool together = !binomial && y >= radius && y + block - 1 + radius < height;
    const int last = together ? y + block - 1 : y;
    while (rowsDone < height && rowsDone <= last + radius) rowPass(rowsDone++);
    if (together) {
      const float* rows[kMaxTapRows];
      const int count = size + block - 1;
      if (count <= kMaxTapRows) {
        BYTE* outs[PixelRows::kTapRowsAtOnce];
        for (int k = 0; k < count; ++k) rows[k] = ringF + ringRow(y - radius + k);
        for (int m = 0; m < block; ++m) outs[m] = bits + static_cast<std::ptrdiff_t>(y + m) * stride;
        PixelRows::WeightedTapRows(rows, size, w, outs, static_cast<std::size_t>(rowBytes));
        y += block;
        continue;
      }
    }
    const bool edge = y < radius || y + radius >= height;
    if (edge && binomial) std::fill_n(reciprocals, rowBytes, reciprocal(y, height));
    if (edge && !binomial) std::fill_n(divisors, rowBytes, used(y, height));
    for (int k = 0; k < size; ++k) {
      const int yy = y + k - radius;
      const bool inside = yy >= 0 && yy < height;
      if (binomial) taps[k] = inside ? ring + ringRow(yy) : zero8;
      else floatTaps[k] = inside ? ringF + ringRow(yy) : zeroF;
    }
    BYTE* d = bits + static_cast<std::ptrdiff_t>(y) * stride;
    if (binomial) PixelRows::BinomialTaps(taps, size, wInt, shift, d, rowBytes, edge ? reciprocals : nullptr);
    else PixelRows::WeightedTaps(floatTaps, size, w, d, rowBytes, edge ? divisors : nullptr);
    ++y;
  }
}

int CurvesToLut(int count, const BYTE* xs, const BYTE* ys, BYTE* table) {
  if (count < 2 || !xs || !ys || !table || xs[0] != 0 || xs[count - 1] != 255) return -1;
  for (int k = 0; k + 1 < count; ++k) {
    const int xa = xs[k], xb = xs[k + 1], ya = ys[k], yb = ys[k + 1];
    table[xa] = static_cast<BYTE>(ya);
    // Points are in ascending x; a repeated or descending x has no span to fill.
    for (int i = xa + 1; i < xb; ++i)
      table[i] = ClampTrunc(static_cast<double>(i - xa) * (yb - ya) / (xb - xa) + ya);
  }
  table[xs[count - 1]] = ys[count - 1];
  return 1;
}

int ApplyCurves(BYTE* bits, int width, int height, int bytesPerPixel, int stride, int countB, const BYTE* xsB,
                const BYTE* ysB, int countG, const BYTE* xsG, const BYTE* ysG, int countR, const BYTE* xsR,
                const BYTE* ysR) {
  BYTE tb[256], tg[256], tr[256];
  for (int i = 0; i < 256; ++i) tb[i] = tg[i] = tr[i] = static_cast<BYTE>(i);
  if (CurvesToLut(countB, xsB, ysB, tb) < 0 || CurvesToLut(countG, xsG, ysG, tg) < 0 ||
      CurvesToLut(countR, xsR, ysR, tr) < 0)
    return -1;
  if (!bits || width <= 0 || height <= 0 || bytesPerPixel < 3) return 0;
  if (bytesPerPixel == 3) {
    EachPixelRun(bits, bits, width, height, stride,
                 [&](const BYTE* s, BYTE* d, int pixels) { ApplyChannelTablesRow(s, d, pixels, tb, tg, tr); });
    return 0;
  }
  for (int y = 0; y < height; ++y) {
    BYTE* p = bits + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x, p += bytesPerPixel) {
      p[0] = tb[p[0]];
      p[1] = tg[p[1]];
      p[2] = tr[p[2]];
    }
  }
  return 0;
}

int GreyDim(CxImage* picture) {
  if (!picture || !picture->IsValid()) return 0;
  const int w = static_cast<int>(picture->GetWidth()), h = static_cast<int>(picture->GetHeight());
  BYTE table[256];
  for (int g = 0; g < 256; ++g) table[g] = static_cast<BYTE>(g * 0.9);
  if (picture->GetBpp() == 24) {
    // Same result as the per-pixel colour access, on the rows directly. The table holds
    // trunc(g * 0.9) in double, which is g * 9 / 10 in integers for every g (0.9 rounds
    // up in double, and a product at or above a whole number never rounds below it).
    EachPixelRun(picture->GetBits(0), picture->GetBits(0), w, h, static_cast<int>(picture->GetEffWidth()),
                 [](const BYTE*, BYTE* d, int pixels) { PixelRows::GreyRow(d, pixels, true); });
    return 1;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      RGBQUAD c = picture->GetPixelColor(x, y, true);
      const unsigned grey = (c.rgbRed * 19595u + c.rgbGreen * 38470u + c.rgbBlue * 7471u) >> 16;
      c.rgbBlue = c.rgbGreen = c.rgbRed = table[grey];
      picture->SetPixelColor(x, y, c, false);
    }
  return 1;
}

int OilPaint(CxImage* picture, int radius, int step) {
  if (!Valid24(picture)) return 0;
  const int w = static_cast<int>(picture->GetWidth()), h = static_cast<int>(picture->GetHeight());
  const int stride = static_cast<int>(picture->GetEffWidth());
  if (w < 50 || h < 50) {
    radius = 2;
    step = 1;
  }
  if (radius < 0) radius = 0;
  if (step < 1) step = 1;
  BYTE* bits = picture->GetBits(0);
  if (step == 1 && radius <= PixelRows::kOilPaintMaxRadius) {
    PixelRows::OilPaint(bits, w, h, stride, radius);
    return 1;
  }
  std::vector<BYTE> out(static_cast<std::size_t>(stride) * h);
  std::copy_n(bits, out.size(), out.begin());
  std::vector<int> hist(3 * 32);
  auto best = [](const int* bins) {
    int top = 0;
    for (int b = 1; b < 32; ++b)
      if (bins[b] > bins[top]) top = b;
    return static_cast<BYTE>(top * 8);
  };
  for (int y = 0; y < h; ++y) {
    BYTE* d = out.data() + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      std::fill(hist.begin(), hist.end(), 0);
      for (int yy = y - radius; yy <= y + radius; yy += step) {
        if (yy < 0 || yy >= h) continue;
        for (int xx = x - radius; xx <= x + radius; xx += step) {
          if (xx < 0 || xx >= w) continue;
          const BYTE* p = bits + static_cast<std::ptrdiff_t>(yy) * stride + 3 * xx;
          ++hist[p[0] >> 3];
          ++hist[32 + (p[1] >> 3)];
          ++hist[64 + (p[2] >> 3)];
        }
      }
      d[3 * x] = best(hist.data());
      d[3 * x + 1] = best(hist.data() + 32);
      d[3 * x + 2] = best(hist.data() + 64);
    }
  }
  std::copy(out.begin(), out.end(), bits);
  return 1;
}

int CurveToneBoost(CxImage* picture) {
  if (!Valid24(picture)) return 0;
  const int w = static_cast<int>(picture->GetWidth()), h = static_cast<int>(picture->GetHeight());
  const int stride = static_cast<int>(picture->GetEffWidth());
  static const BYTE xsB[] = {0, 85, 178, 255}, ysB[] = {0, 91, 160, 255};
  static const BYTE xsG[] = {0, 87, 174, 255}, ysG[] = {0, 94, 162, 255};
  static const BYTE xsR[] = {0, 112, 196, 255}, ysR[] = {0, 117, 216, 255};
  // The curves and then the tone table are one table per channel: t[curve[v]].
  BYTE tb[256], tg[256], tr[256], t[256];
  CurvesToLut(4, xsB, ysB, tb);
  CurvesToLut(4, xsG, ysG, tg);
  CurvesToLut(4, xsR, ysR, tr);
  BrightnessContrastTable(10, 110, t);
  for (int v = 0; v < 256; ++v) {
    tb[v] = t[tb[v]];
    tg[v] = t[tg[v]];
    tr[v] = t[tr[v]];
  }
  BYTE* bits = picture->GetBits(0);
  for (int y = 0; y < h; ++y) {
    BYTE* p = bits + static_cast<std::ptrdiff_t>(y) * stride;
    ApplyChannelTablesRow(p, p, w, tb, tg, tr);
    PixelRows::SaturateRow(p, w);
  }
  return 1;
}

namespace {

// Both distortions. The zero-offset rule: the distance d and the factor k come from the
// true offsets; a zero dx (or dy) is then replaced by 1 in that axis's source formula, so
// the centre row and column sample one pixel off the centre instead of the centre itself.
// The source pixels are found and copied a row at a time in vector lanes.
int Distort(CxImage* picture, const CxImage* source, bool bulge) {
  if (!Valid24(picture) || !Valid24(source) || source->GetWidth() != picture->GetWidth() ||
      source->GetHeight() != picture->GetHeight() || source == picture)
    return 0;
  const int w = static_cast<int>(picture->GetWidth()), h = static_cast<int>(picture->GetHeight());
  const int R = std::max(w, h) / 2, cx = w / 2, cy = h / 2;
  if (R == 0) return 1;
  // Rows cy - t and cy + t share their factors; only the pixels inside the circle, |dx|
  // up to reach (the largest with dx^2 + t^2 <= R^2), move. Each row's factors are laid
  // out per pixel from those per |dx|.
  const int count = std::max(cx, w - 1 - cx) + 1;
  std::vector<double> k(count), twoOverK(count);
  std::vector<double> rowK(static_cast<std::size_t>(w) + PixelRows::kDistortSpare, 1.0), rowTwoOverK(rowK);
  const BYTE* from = source->GetBits(0);
  const std::ptrdiff_t stride = source->GetEffWidth();
  for (int t = 0; t <= std::min(std::max(cy, h - 1 - cy), R); ++t) {
    // The square root of a whole number below 2^52, truncated, is its integer root.
    const int reach = static_cast<int>(std::sqrt(static_cast<double>(R * R - t * t)));
    const int x0 = std::max(cx - reach, 0), x1 = std::min(cx + reach + 1, w);
    PixelRows::DistortFactors(t, std::min(count, reach + 1), R, k.data(), twoOverK.data());
    for (int x = x0; x < x1; ++x) {
      rowK[x - x0] = k[std::abs(x - cx)];
      rowTwoOverK[x - x0] = twoOverK[std::abs(x - cx)];
    }
    PixelRows::DistortRows(t, x0, x1, w, h, cx, cy, R, bulge, rowK.data(), rowTwoOverK.data(), from, stride,
                           cy - t >= 0 ? picture->GetBits(cy - t) : nullptr,
                           t > 0 && cy + t < h ? picture->GetBits(cy + t) : nullptr);
  }
  return 1;
}

}  // namespace

int BulgeDistort(CxImage* picture, const CxImage* source) { return Distort(picture, source, true); }

int SqueezeDistort(CxImage* picture, const CxImage* source) { return Distort(picture, source, false); }

}  // namespace PixelKernels
