// The vector row loops of the picture engine, dispatched at run time to the widest
// instruction set the machine has (Highway: the portable baseline, SSSE3, SSE4, AVX2,
// AVX-512, AVX-512 with byte permutes). Every lane computes what the scalar kernel
// computes for that byte or pixel, with the same operations in the same order and
// precision, so the results are the same whichever set runs; only the order across
// pixels changes. Rows are 24-bit pixels, bytes B, G, R. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "com/Types.h"

namespace PixelRows {

// dst[i] = table[src[i]] for n bytes; src and dst may be the same.
void LookupBytes(const BYTE* src, BYTE* dst, std::size_t n, const BYTE* table);
// width pixels: B through tableB, G through tableG, R through tableR; src and dst may be
// the same.
void LookupChannels(const BYTE* src, BYTE* dst, int width, const BYTE* tableB, const BYTE* tableG,
                    const BYTE* tableR);
// Each pixel becomes grey = (R * 19595 + G * 38470 + B * 7471) >> 16 in all three bytes,
// or trunc(grey * 0.9) when dim.
void GreyRow(BYTE* row, int width, bool dim);
// Each of n bytes becomes 255 - byte.
void InvertBytes(BYTE* bytes, std::size_t n);

// Tone tables by luminance over width pixels: block k = (B + R + 2 G) >> 4 of the tone
// table (768 + 768 k) gives B' = block[B], G' = block[256 + G], R' = block[512 + R]. src
// and dst may be the same.
void LookupByLuminance(const BYTE* src, BYTE* dst, int width, const BYTE* table);

// The screen blend at strength 1: p[i] = 255 - (((255 - m[i]) * (255 - p[i])) >> 8).
void ScreenBytes(BYTE* p, const BYTE* m, std::size_t n);

// Blends through a table of all results: table[p << 8 | m] for picture byte p and mask
// byte m. Tables hold kPairTableBytes: the 65536 results and three bytes more, which the
// gathers may read but never use.
constexpr std::size_t kPairTableBytes = 65536 + 3;
// p[i] = table[p[i] << 8 | m[i]] for n bytes.
void LookupPairs(BYTE* p, const BYTE* m, std::size_t n, const BYTE* table);
// width pixels; the bytes of channel c (0 B, 1 G, 2 R) use the table at tables + 65536 c
// (three tables and the three bytes more), with the mask byte of the same channel or,
// when maskRedOnly, the mask pixel's R byte.
void LookupPairsByChannel(BYTE* p, const BYTE* m, int width, const BYTE* tables, bool maskRedOnly);
// width pixels; each takes table[B of p << 8 | B of m] into its B, G and R bytes.
void LookupPairsGrey(BYTE* p, const BYTE* m, int width, const BYTE* table);

// One pass of a blur over n outputs: out[i] is the sum over k of weights[k] * taps[k][i]
// in single precision, tap 0 first, divided by divisors[i] when divisors is given (the
// pixels near the ends, whose taps outside the picture read zeros and so add nothing),
// clamped to 0..255 and truncated. The outputs must not overlap the taps.
void WeightedTaps(const float* const* taps, int count, const float* weights, BYTE* out, std::size_t n,
                  const float* divisors);
// The same, each truncated byte stored as a float (the next pass's taps).
void WeightedTapsToFloats(const float* const* taps, int count, const float* weights, float* out, std::size_t n,
                          const float* divisors);
// kTapRowsAtOnce outputs of the column pass at once, none near the ends: outs[m][i] is
// the weighted sum of rows[m + k][i] over k (weights[k], in order), as WeightedTaps
// computes it; rows holds count + kTapRowsAtOnce - 1 rows.
constexpr int kTapRowsAtOnce = 4;
void WeightedTapRows(const float* const* rows, int count, const float* weights, BYTE* const* outs, std::size_t n);
// out[i] = float(in[i]) for n bytes.
void BytesToFloats(const BYTE* in, float* out, std::size_t n);
// The same for weights that are whole multiples of 2^-shift (the binomial kernels): the
// float sums are then exact, and out[i] = (sum over k of weights[k] * taps[k][i]) >> shift
// with the weights scaled to integers (their total 2^shift, shift <= 8); with reciprocals,
// (sum * reciprocals[i]) >> 24 instead (the ends, divided by the weights used).
void BinomialTaps(const BYTE* const* taps, int count, const std::uint16_t* weights, int shift, BYTE* out,
                  std::size_t n, const std::uint32_t* reciprocals);

// The value-from-colour blend over the first pixels of a row, as many as whole vectors
// hold (the answer; the caller does the rest): each pixel's hue and saturation (as
// RgbToHsv makes them) with the value `value`, back to R, G, B (as HsvToRgb does), each
// mixed with the pixel's byte: the result itself when whole (strength 1), else
// trunc(p * (1 - s) + x * s) in double; clamped to 0..255.
int ValueFromColorRow(BYTE* row, int width, float value, double s, bool whole);

// The alpha mix of the blur brush over width pixels: each byte d of dst becomes
// trunc(s * a / 255.0 + d * (1 - a / 255.0)) in double, clamped to 0..255, with s the
// byte of src at its offset and a the B byte of the alpha pixel.
void BlendByAlpha(BYTE* dst, const BYTE* src, const BYTE* alpha, int width);

// Saturation times 1484 / 1024 around the grey over width pixels: grey = (R * 19595 + G *
// 38470 + B * 7471) >> 16, each byte c becomes clamp(((c - grey) * 1484 + grey * 1024) >>
// 10) (an arithmetic shift).
void SaturateRow(BYTE* row, int width);

// Colour balance keeping the lightness, over the first pixels of a row, as many as whole
// vectors hold (the answer; the caller does the rest): from the pixel's original bytes
// its lightness (as RgbLightness), from its bytes through the tables (`tabled`) hue and
// saturation (as RgbToHsl), and out = HslToRgb(hue, saturation, lightness).
int KeepLightnessRow(const BYTE* original, const BYTE* tabled, BYTE* out, int width);

// The lens distortions (centre cx, cy; radius R > 0; width x height pixels). Their factor
// k = (sqrt(dx^2 + dy^2) + R) / R depends on |dx| and |dy| only: DistortFactors fills k[a]
// and twoOverK[a] = 2 / k[a] for |dx| = a in [0, count) and one |dy|, in double.
void DistortFactors(int dy, int count, int R, double* k, double* twoOverK);
// Rows cy - t (above) and cy + t (below) of a distortion over pixels [x0, x1), from the
// factors of their |dy| = t per pixel (k[x - x0] and twoOverK[x - x0], holding x1 - x0 +
// kDistortSpare entries): each pixel takes the source pixel (sx, sy) of `from` (rows
// `stride` bytes apart) into its row, or keeps its value outside the circle (dx^2 + t^2 >
// R^2) or where the source lies outside the picture. Bulge: sx = trunc(dx k 0.5 + 0.5) +
// cx; squeeze: sx = trunc(2 / k dx + 0.5) + cx; both sy = trunc(k dy 0.5 + 0.5) + cy, a
// zero dx or dy counting as 1 in its formula. A null row is skipped (outside the picture,
// or below at t = 0). `from` holds height rows and is neither row's picture.
constexpr int kDistortSpare = 16;
void DistortRows(int t, int x0, int x1, int width, int height, int cx, int cy, int R, bool bulge, const double* k,
                 const double* twoOverK, const BYTE* from, std::ptrdiff_t stride, BYTE* above, BYTE* below);

// Oil paint with step 1, in place: each pixel and channel becomes 8 x the commonest of
// the 32 bins (value >> 3) over the (2 radius + 1)^2 window of the original picture cut
// by its edges, the lowest bin on a tie. radius 0..22.
constexpr int kOilPaintMaxRadius = 22;
void OilPaint(BYTE* bits, int width, int height, int stride, int radius);

// The name of the instruction set the dispatch chose ("AVX3_DL", "EMU128", ...).
const char* ChosenTarget();

}  // namespace PixelRows
