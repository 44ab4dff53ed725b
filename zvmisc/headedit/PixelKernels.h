// Pixel kernels of the head-picture editor: tone and channel tables, colour balance,
// colour-space conversions, grey/invert/levels, box and Gaussian blurs, curves, oil paint
// and the two lens distortions.
//
// Buffers are rows of 24-bit pixels, bytes blue, green, red, rows `stride` bytes apart
// (the picture library's effective width). Where the arithmetic is fixed the results are
// exact: integer steps stay integers, single-precision steps are float, and every stored
// value is truncated toward zero after its clamp. Kernels check only what is documented
// and otherwise do nothing; a height of 0 is a no-op. UI thread only.
#pragma once

#include <cstddef>

#include "com/Types.h"

// The hot row loops are in PixelRows (Highway, dispatched at run time). The few plain
// loops left to the compiler's vectoriser (the box blur's sums, the filling of blend
// tables, the alpha mixes) are marked with this: GCC on x86-64 ELF builds each marked
// function for the baseline, AVX2 and AVX-512 and picks one at load time. The arithmetic
// is the same in every clone (IEEE operations, no contraction), so the results are
// identical; other compilers get the plain function. A ThreadSanitizer build gets it too:
// the loader runs the clones' resolvers before that runtime is up, and they crash there.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && !defined(__SANITIZE_THREAD__)
#define ZV_VECTOR_CLONES __attribute__((target_clones("default", "avx2", "arch=x86-64-v4")))
#else
#define ZV_VECTOR_CLONES
#endif

class CxImage;

namespace PixelKernels {

// Tone table: three channel tables (B, G, R) of 256 bytes, then 64 luminance blocks of
// three channel tables each.
constexpr std::size_t kToneLutSize = 768 + 64 * 768;

// B' = table[B], G' = table[256 + G], R' = table[512 + R]; by luminance the tables of
// block (B + R + 2G) >> 4 are used instead. src and dst may be the same buffer.
int ApplyChannelLuts(const BYTE* src, BYTE* dst, int width, int height, int stride, const BYTE* table,
                     int byLuminance);
// Fills a kToneLutSize table; the luminance blocks only when localContrast != 0.
int BuildToneLut(BYTE* table, int brightness, int contrast, int localContrast);
// T[i] = K[clamp(i + brightness)], K[j] = clamp(contrast * (j - 128) / 100 + 128).
void BrightnessContrastTable(int brightness, int contrast, BYTE table[256]);
// Applies one 256-entry table to every B, G and R byte.
void ApplyTable(BYTE* bits, int width, int height, int stride, const BYTE table[256]);
// One row of width pixels: dst B = tableB[src B] and so on; src and dst may be the same.
void ApplyChannelTablesRow(const BYTE* src, BYTE* dst, int width, const BYTE* tableB, const BYTE* tableG,
                           const BYTE* tableR);

// Three-range colour balance; range 0 shadows, 1 midtones, 2 highlights; each value in
// -100..100 or nothing happens. Rows step by (width * bytesPerPixel + 3) / 4 * 4.
void ColorBalance(BYTE* bits, int width, int height, int bytesPerPixel, int range, int cyanRed, int magentaGreen,
                  int yellowBlue, bool preserveLuminosity);
void InitColorBalanceTables();
void ApplyRgbLuts(BYTE* bits, int width, int height, int bytesPerPixel, const BYTE* tableR, const BYTE* tableG,
                  const BYTE* tableB);
void ApplyRgbLutsKeepLightness(BYTE* bits, int width, int height, int bytesPerPixel, const BYTE* tableR,
                               const BYTE* tableG, const BYTE* tableB);

// HSL with h 0..360, s and l 0..100 (in place).
void RgbToHsl(int& r, int& g, int& b);
void HslToRgb(int& h, int& s, int& l);
int RgbLightness(int r, int g, int b);
// HSV: h in degrees (-1 for black), s 0..1, v 0..255.
void RgbToHsv(BYTE r, BYTE g, BYTE b, float* h, float* s, float* v);
void HsvToRgb(float h, float s, float v, float* r, float* g, float* b);

void ToGrey(BYTE* bits, int width, int height, int stride);
void Invert(BYTE* bits, int width, int height, int stride);
void SquareLevels(BYTE* bits, int width, int height, int stride);

// Separable box blur of odd size >= 3 (else nothing), edges averaging only the pixels
// inside. BoxBlurRect writes only [left, right) x [top, bottom) (buffer rows), which must
// lie in the picture; it reads neighbours anywhere.
void BoxBlur(BYTE* bits, int width, int height, int stride, int size);
void BoxBlurRect(BYTE* bits, int width, int height, int stride, int size, int left, int top, int right,
                 int bottom);
// Separable Gaussian blur of odd size >= 3; the fixed binomial kernels for size <= 7 with
// variance <= 0, else computed weights.
void GaussianBlur(BYTE* bits, int width, int height, int stride, int size, double variance);
double PowInt(double x, int n);

// Piecewise-linear curve through (xs[k], ys[k]) into table[256]; -1 unless count >= 2,
// xs[0] == 0 and xs[count - 1] == 255.
int CurvesToLut(int count, const BYTE* xs, const BYTE* ys, BYTE* table);
int ApplyCurves(BYTE* bits, int width, int height, int bytesPerPixel, int stride, int countB, const BYTE* xsB,
                const BYTE* ysB, int countG, const BYTE* xsG, const BYTE* ysG, int countR, const BYTE* xsR,
                const BYTE* ysR);

// Picture kernels (24-bit pictures); 1 unless stated, 0 for an invalid picture.
int GreyDim(CxImage* picture);
int OilPaint(CxImage* picture, int radius, int step);
int CurveToneBoost(CxImage* picture);
// source: an unchanged copy of picture, of the same size (0 otherwise).
int BulgeDistort(CxImage* picture, const CxImage* source);
int SqueezeDistort(CxImage* picture, const CxImage* source);

}  // namespace PixelKernels
