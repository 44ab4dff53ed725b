// Highway compiles this file once per instruction set (foreach_target re-includes it);
// the per-set code lives in PixelRows::HWY_NAMESPACE, and the dispatching entry points at
// the end pick the best set the machine has.
#include "headedit/PixelRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "headedit/PixelRows.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace PixelRows {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

void LookupBytesScalar(const BYTE* src, BYTE* dst, std::size_t n, const BYTE* table) {
  for (std::size_t i = 0; i < n; ++i) dst[i] = table[src[i]];
}

void LookupChannelsScalar(const BYTE* src, BYTE* dst, int width, const BYTE* tableB, const BYTE* tableG,
                          const BYTE* tableR) {
  for (int x = 0; x < width; ++x, src += 3, dst += 3) {
    const BYTE b = src[0], g = src[1], r = src[2];
    dst[0] = tableB[b];
    dst[1] = tableG[g];
    dst[2] = tableR[r];
  }
}

#if HWY_TARGET == HWY_AVX3_DL
// A 256-entry byte table in four registers: two two-register permutes look up the low
// and the high half by the index's low seven bits, its top bit picks the half.
struct ByteTable {
  __m512i t0, t1, t2, t3;
  explicit ByteTable(const BYTE* table)
      : t0(_mm512_loadu_si512(table)), t1(_mm512_loadu_si512(table + 64)), t2(_mm512_loadu_si512(table + 128)),
        t3(_mm512_loadu_si512(table + 192)) {}
  __m512i operator()(__m512i index) const {
    const __m512i lo = _mm512_permutex2var_epi8(t0, index, t1);
    const __m512i hi = _mm512_permutex2var_epi8(t2, index, t3);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), lo, hi);
  }
};
#endif

void LookupBytes(const BYTE* src, BYTE* dst, std::size_t n, const BYTE* table) {
  std::size_t i = 0;
#if HWY_TARGET == HWY_AVX3_DL
  const ByteTable lookup(table);
  for (; i + 64 <= n; i += 64) _mm512_storeu_si512(dst + i, lookup(_mm512_loadu_si512(src + i)));
#endif
  LookupBytesScalar(src + i, dst + i, n - i, table);
}

void LookupChannels(const BYTE* src, BYTE* dst, int width, const BYTE* tableB, const BYTE* tableG,
                    const BYTE* tableR) {
  int x = 0;
#if HWY_TARGET == HWY_AVX3_DL
  // Three registers hold 64 pixels; the k-th starts at channel k (64 = 1 mod 3). kMaskB[k]
  // and kMaskG[k] mark its B and G bytes (bit j: byte 64 k + j).
  static constexpr std::uint64_t kMaskB[3] = {0x9249249249249249u, 0x4924924924924924u, 0x2492492492492492u};
  static constexpr std::uint64_t kMaskG[3] = {0x2492492492492492u, 0x9249249249249249u, 0x4924924924924924u};
  const ByteTable lookB(tableB), lookG(tableG), lookR(tableR);
  for (; x + 64 <= width; x += 64) {
    const BYTE* s = src + 3 * x;
    BYTE* d = dst + 3 * x;
    for (int k = 0; k < 3; ++k) {
      const __m512i v = _mm512_loadu_si512(s + 64 * k);
      const __m512i gr = _mm512_mask_blend_epi8(kMaskG[k], lookR(v), lookG(v));
      _mm512_storeu_si512(d + 64 * k, _mm512_mask_blend_epi8(kMaskB[k], gr, lookB(v)));
    }
  }
#endif
  LookupChannelsScalar(src + 3 * x, dst + 3 * x, width - x, tableB, tableG, tableR);
}

// grey = (R * 19595 + G * 38470 + B * 7471) >> 16 in 16-bit lanes: with each weight split
// into bytes (19595 = 76 * 256 + 139, 38470 = 150 * 256 + 70, 7471 = 29 * 256 + 47),
// H = 76 R + 150 G + 29 B and L = 139 R + 70 G + 47 B both fit, and (256 H + L) >> 16 =
// (H + (L >> 8)) >> 8.
template <class D16>
hn::Vec<D16> Grey16(D16 d16, hn::Vec<D16> r, hn::Vec<D16> g, hn::Vec<D16> b) {
  const auto high = hn::Add(hn::Add(hn::Mul(r, hn::Set(d16, 76)), hn::Mul(g, hn::Set(d16, 150))),
                            hn::Mul(b, hn::Set(d16, 29)));
  const auto low = hn::Add(hn::Add(hn::Mul(r, hn::Set(d16, 139)), hn::Mul(g, hn::Set(d16, 70))),
                           hn::Mul(b, hn::Set(d16, 47)));
  return hn::ShiftRight<8>(hn::Add(high, hn::ShiftRight<8>(low)));
}

void GreyRow(BYTE* row, int width, bool dim) {
  // trunc(g * 0.9) is g * 9 / 10, and v / 10 is (v * 6554) >> 16 for every v = g * 9.
  const hn::ScalableTag<std::uint16_t> d16;
  const hn::Rebind<std::uint8_t, decltype(d16)> d8;
  const int lanes = static_cast<int>(hn::Lanes(d16));
  const auto nine = hn::Set(d16, 9), tenth = hn::Set(d16, 6554);
  int x = 0;
#if HWY_TARGET == HWY_AVX3_DL
  // 64 pixels in three registers: byte permutes take the channels apart (bytes 3 j + c of
  // the 192, from the first two registers or the last two) and put the grey back.
  static const struct Patterns {
    alignas(64) std::uint8_t low[3][64], high[3][64], out[3][64];
    std::uint64_t fromHigh[3];
    Patterns() {
      for (int c = 0; c < 3; ++c) {
        fromHigh[c] = 0;
        for (int j = 0; j < 64; ++j) {
          const int at = 3 * j + c;
          low[c][j] = static_cast<std::uint8_t>(at < 128 ? at : 0);
          high[c][j] = static_cast<std::uint8_t>(at >= 128 ? at - 64 : 64);
          if (at >= 128) fromHigh[c] |= std::uint64_t{1} << j;
          out[c][j] = static_cast<std::uint8_t>((64 * c + j) / 3);
        }
      }
    }
  } kPatterns;
  auto channel = [&](__m512i v0, __m512i v1, __m512i v2, int c) {
    const __m512i lo = _mm512_permutex2var_epi8(v0, _mm512_load_si512(kPatterns.low[c]), v1);
    const __m512i hi = _mm512_permutex2var_epi8(v1, _mm512_load_si512(kPatterns.high[c]), v2);
    return _mm512_mask_blend_epi8(kPatterns.fromHigh[c], lo, hi);
  };
  auto half = [&](__m512i v, bool upper) {
    return hn::Vec512<std::uint16_t>{_mm512_cvtepu8_epi16(upper ? _mm512_extracti64x4_epi64(v, 1) : _mm512_castsi512_si256(v))};
  };
  for (; x + 64 <= width; x += 64) {
    BYTE* p = row + 3 * x;
    const __m512i v0 = _mm512_loadu_si512(p), v1 = _mm512_loadu_si512(p + 64), v2 = _mm512_loadu_si512(p + 128);
    const __m512i b = channel(v0, v1, v2, 0), g = channel(v0, v1, v2, 1), r = channel(v0, v1, v2, 2);
    auto lo = Grey16(d16, half(r, false), half(g, false), half(b, false));
    auto hi = Grey16(d16, half(r, true), half(g, true), half(b, true));
    if (dim) {
      lo = hn::MulHigh(hn::Mul(lo, nine), tenth);
      hi = hn::MulHigh(hn::Mul(hi, nine), tenth);
    }
    const __m512i grey = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(lo.raw)), _mm512_cvtepi16_epi8(hi.raw), 1);
    for (int k = 0; k < 3; ++k)
      _mm512_storeu_si512(p + 64 * k, _mm512_permutexvar_epi8(_mm512_load_si512(kPatterns.out[k]), grey));
  }
#endif
  for (; x + lanes <= width; x += lanes) {
    BYTE* p = row + 3 * x;
    hn::Vec<decltype(d8)> b8, g8, r8;
    hn::LoadInterleaved3(d8, p, b8, g8, r8);
    auto grey = Grey16(d16, hn::PromoteTo(d16, r8), hn::PromoteTo(d16, g8), hn::PromoteTo(d16, b8));
    if (dim) grey = hn::MulHigh(hn::Mul(grey, nine), tenth);
    const auto out = hn::DemoteTo(d8, hn::BitCast(hn::RebindToSigned<decltype(d16)>(), grey));
    hn::StoreInterleaved3(out, out, out, d8, p);
  }
  for (BYTE* p = row + 3 * x; x < width; ++x, p += 3) {
    std::uint32_t grey = (p[2] * 19595u + p[1] * 38470u + p[0] * 7471u) >> 16;
    if (dim) grey = grey * 9 / 10;
    p[0] = p[1] = p[2] = static_cast<BYTE>(grey);
  }
}

void SaturateRow(BYTE* row, int width) {
  const hn::ScalableTag<std::int32_t> d32;
  const hn::Rebind<std::uint16_t, decltype(d32)> d16;
  const hn::Rebind<std::uint8_t, decltype(d32)> d8;
  const int lanes = static_cast<int>(hn::Lanes(d32));
  const auto gain = hn::Set(d32, 1484), zero = hn::Zero(d32), top = hn::Set(d32, 255);
  int x = 0;
  for (; x + lanes <= width; x += lanes) {
    BYTE* p = row + 3 * x;
    hn::Vec<decltype(d8)> b8, g8, r8;
    hn::LoadInterleaved3(d8, p, b8, g8, r8);
    const auto grey = hn::PromoteTo(d32, Grey16(d16, hn::PromoteTo(d16, r8), hn::PromoteTo(d16, g8), hn::PromoteTo(d16, b8)));
    const auto base = hn::ShiftLeft<10>(grey);
    auto boost = [&](hn::Vec<decltype(d8)> c8) {
      const auto v = hn::ShiftRight<10>(hn::Add(hn::Mul(hn::Sub(hn::PromoteTo(d32, c8), grey), gain), base));
      return hn::DemoteTo(d8, hn::Min(hn::Max(v, zero), top));
    };
    hn::StoreInterleaved3(boost(b8), boost(g8), boost(r8), d8, p);
  }
  for (BYTE* p = row + 3 * x; x < width; ++x, p += 3) {
    const int b = p[0], g = p[1], r = p[2];
    const int grey = (r * 19595 + g * 38470 + b * 7471) >> 16;
    auto boost = [grey](int c) {
      const int v = ((c - grey) * 1484 + grey * 1024) >> 10;
      return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    p[0] = boost(b);
    p[1] = boost(g);
    p[2] = boost(r);
  }
}

void InvertBytes(BYTE* bytes, std::size_t n) {
  const hn::ScalableTag<std::uint8_t> d;
  const std::size_t lanes = hn::Lanes(d);
  std::size_t i = 0;
  for (; i + lanes <= n; i += lanes) hn::StoreU(hn::Not(hn::LoadU(d, bytes + i)), d, bytes + i);
  for (; i < n; ++i) bytes[i] = static_cast<BYTE>(255 - bytes[i]);
}

// Gathers four bytes at table + index and keeps the first: the table's result for index.
template <class D32, class V>
hn::Vec<hn::Rebind<std::uint8_t, D32>> GatherBytes(D32 d32, const BYTE* table, V index) {
  const hn::RebindToUnsigned<D32> du;
  const auto words = hn::GatherOffset(d32, reinterpret_cast<const std::int32_t*>(table), index);
  return hn::U8FromU32(hn::And(hn::BitCast(du, words), hn::Set(du, 0xFFu)));
}

void ScreenBytes(BYTE* p, const BYTE* m, std::size_t n) {
  const hn::ScalableTag<std::uint16_t> d16;
  const hn::Rebind<std::uint8_t, decltype(d16)> d8;
  const std::size_t lanes = hn::Lanes(d16);
  const auto full = hn::Set(d16, 255);
  std::size_t i = 0;
  for (; i + lanes <= n; i += lanes) {
    const auto pv = hn::PromoteTo(d16, hn::LoadU(d8, p + i)), mv = hn::PromoteTo(d16, hn::LoadU(d8, m + i));
    const auto x = hn::Sub(full, hn::ShiftRight<8>(hn::Mul(hn::Sub(full, mv), hn::Sub(full, pv))));
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(hn::RebindToSigned<decltype(d16)>(), x)), d8, p + i);
  }
  for (; i < n; ++i) p[i] = static_cast<BYTE>(255 - (((255 - m[i]) * (255 - p[i])) >> 8));
}

void LookupByLuminance(const BYTE* src, BYTE* dst, int width, const BYTE* table) {
  const hn::ScalableTag<std::int32_t> d32;
  const hn::RebindToUnsigned<decltype(d32)> du;
  const hn::Rebind<std::uint8_t, decltype(d32)> d8;
  const int lanes = static_cast<int>(hn::Lanes(d32));
  // Each gather reads the four bytes that end at the entry (every entry lies at 768 or
  // later, and the last one ends the table) and keeps the top one.
  const auto* words = reinterpret_cast<const std::int32_t*>(table);
  auto entry = [&](hn::Vec<decltype(d32)> index) {
    const auto word = hn::BitCast(du, hn::GatherOffset(d32, words, hn::Sub(index, hn::Set(d32, 3))));
    return hn::U8FromU32(hn::ShiftRight<24>(word));
  };
  int x = 0;
  for (; x + lanes <= width; x += lanes) {
    hn::Vec<decltype(d8)> b8, g8, r8;
    hn::LoadInterleaved3(d8, src + 3 * x, b8, g8, r8);
    const auto b = hn::PromoteTo(d32, b8), g = hn::PromoteTo(d32, g8), r = hn::PromoteTo(d32, r8);
    const auto block = hn::Add(hn::Set(d32, 768),
                               hn::Mul(hn::Set(d32, 768), hn::ShiftRight<4>(hn::Add(hn::Add(b, r), hn::Add(g, g)))));
    hn::StoreInterleaved3(entry(hn::Add(block, b)), entry(hn::Add(block, hn::Add(g, hn::Set(d32, 256)))),
                          entry(hn::Add(block, hn::Add(r, hn::Set(d32, 512)))), d8, dst + 3 * x);
  }
  const BYTE* s = src + 3 * x;
  BYTE* d = dst + 3 * x;
  for (; x < width; ++x, s += 3, d += 3) {
    const BYTE b = s[0], g = s[1], r = s[2];
    const BYTE* block = table + 768 + 768 * ((b + r + 2 * g) >> 4);
    d[0] = block[b];
    d[1] = block[256 + g];
    d[2] = block[512 + r];
  }
}

void LookupPairs(BYTE* p, const BYTE* m, std::size_t n, const BYTE* table) {
  const hn::ScalableTag<std::int32_t> d32;
  const hn::Rebind<std::uint8_t, decltype(d32)> d8;
  const std::size_t lanes = hn::Lanes(d32);
  std::size_t i = 0;
  for (; i + lanes <= n; i += lanes) {
    const auto index = hn::Or(hn::ShiftLeft<8>(hn::PromoteTo(d32, hn::LoadU(d8, p + i))),
                              hn::PromoteTo(d32, hn::LoadU(d8, m + i)));
    hn::StoreU(GatherBytes(d32, table, index), d8, p + i);
  }
  for (; i < n; ++i) p[i] = table[(p[i] << 8) | m[i]];
}

void LookupPairsByChannel(BYTE* p, const BYTE* m, int width, const BYTE* tables, bool maskRedOnly) {
  const hn::ScalableTag<std::int32_t> d32;
  const hn::Rebind<std::uint8_t, decltype(d32)> d8;
  const int lanes = static_cast<int>(hn::Lanes(d32));
  // Byte by byte in lanes: three vectors hold `lanes` pixels, and lane j of the k-th
  // reads the table of channel (k * lanes + j) % 3. With maskRedOnly the mask pixels'
  // R bytes are spread over their three bytes first.
  HWY_ALIGN std::int32_t offsets[3 * HWY_MAX_BYTES / 4];
  for (int j = 0; j < 3 * lanes; ++j) offsets[j] = (j % 3) << 16;
  HWY_ALIGN BYTE reds[3 * HWY_MAX_BYTES / 4];
  // With 16 lanes the R bytes the k-th vector needs lie in the 16 mask bytes from
  // 3 floor(16 k / 3) + 2 on, so one byte shuffle of those spreads them.
  constexpr bool kShuffleReds = hn::MaxLanes(d32) == 16;
  static constexpr int kRedsFrom[3] = {2, 17, 32};
  HWY_ALIGN BYTE spread[3][16];
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 16; ++j) spread[k][j] = static_cast<BYTE>(3 * ((16 * k + j) / 3) + 2 - kRedsFrom[k]);
  int x = 0;
  for (; x + lanes <= width; x += lanes) {
    const BYTE* mask = m + 3 * x;
    if (maskRedOnly && !kShuffleReds) {
      hn::Vec<decltype(d8)> mb, mg, mr;
      hn::LoadInterleaved3(d8, mask, mb, mg, mr);
      hn::StoreInterleaved3(mr, mr, mr, d8, reds);
      mask = reds;
    }
    for (int k = 0; k < 3; ++k) {
      BYTE* pk = p + 3 * x + k * lanes;
      auto maskBytes = hn::LoadU(d8, mask + k * lanes);
      if (maskRedOnly && kShuffleReds)
        maskBytes = hn::TableLookupBytes(hn::LoadU(d8, mask + kRedsFrom[k]), hn::Load(d8, spread[k]));
      const auto index = hn::Or(hn::Or(hn::ShiftLeft<8>(hn::PromoteTo(d32, hn::LoadU(d8, pk))),
                                       hn::PromoteTo(d32, maskBytes)),
                                hn::Load(d32, offsets + k * lanes));
      hn::StoreU(GatherBytes(d32, tables, index), d8, pk);
    }
  }
  for (; x < width; ++x)
    for (int c = 0; c < 3; ++c) {
      BYTE& v = p[3 * x + c];
      v = tables[(c << 16) | (v << 8) | m[3 * x + (maskRedOnly ? 2 : c)]];
    }
}

void LookupPairsGrey(BYTE* p, const BYTE* m, int width, const BYTE* table) {
  const hn::ScalableTag<std::int32_t> d32;
  const hn::Rebind<std::uint8_t, decltype(d32)> d8;
  const int lanes = static_cast<int>(hn::Lanes(d32));
  int x = 0;
  for (; x + lanes <= width; x += lanes) {
    hn::Vec<decltype(d8)> pb, pg, pr, mb, mg, mr;
    hn::LoadInterleaved3(d8, p + 3 * x, pb, pg, pr);
    hn::LoadInterleaved3(d8, m + 3 * x, mb, mg, mr);
    const auto index = hn::Or(hn::ShiftLeft<8>(hn::PromoteTo(d32, pb)), hn::PromoteTo(d32, mb));
    const auto out = GatherBytes(d32, table, index);
    hn::StoreInterleaved3(out, out, out, d8, p + 3 * x);
  }
  for (BYTE* q = p + 3 * x; x < width; ++x, q += 3) q[0] = q[1] = q[2] = table[(q[0] << 8) | m[3 * x]];
}

// Outputs [start, n): at(i) for the vector of `lanes` outputs from i, the last one
// overlapping the one before it (outputs that never alias their inputs are written twice
// the same), or tail(i) for each output when n is shorter than a vector.
template <class At, class Tail>
void OverlappingVectors(std::size_t start, std::size_t n, std::size_t lanes, const At& at, const Tail& tail) {
  std::size_t i = start;
  for (; i + lanes <= n; i += lanes) at(i);
  if (i == n) return;
  if (n >= lanes) {
    at(n - lanes);
    return;
  }
  for (; i < n; ++i) tail(i);
}

// The weighted sum of the taps at i, tap 0 first: each product rounded to single
// precision, then added in order (the first product starts the sum: 0 + p is p).
template <class DF>
hn::Vec<DF> TapSum(DF df, const float* const* taps, int count, const float* weights, std::size_t i) {
  auto sum = hn::Mul(hn::Set(df, weights[0]), hn::LoadU(df, taps[0] + i));
  for (int k = 1; k < count; ++k) sum = hn::Add(sum, hn::Mul(hn::Set(df, weights[k]), hn::LoadU(df, taps[k] + i)));
  return sum;
}

// The weighted taps of outputs [start, n), each divided by divisors[i] when given,
// clamped to 0..255 and handed to store(value, i) (a vector of lanes i.. or, for the last
// few of a short run, one float). The last vector of a run may overlap the one before
// it: the outputs never alias the taps, so an output computed twice is written twice the
// same.
template <class Store>
void WeightedTapsTo(const float* const* taps, int count, const float* weights, std::size_t start, std::size_t n,
                    const float* divisors, const Store& store) {
  const hn::ScalableTag<float> df;
  const std::size_t lanes = hn::Lanes(df);
  const auto zero = hn::Zero(df), top = hn::Set(df, 255.0f);
  auto finish = [&](hn::Vec<decltype(df)> sum, std::size_t at) {
    if (divisors) sum = hn::Div(sum, hn::LoadU(df, divisors + at));
    store(hn::Min(hn::Max(sum, zero), top), at);
  };
  std::size_t i = start;
  // Eight vectors at a time: eight independent chains of additions hide their latency.
  constexpr int kChains = 8;
  for (; i + kChains * lanes <= n; i += kChains * lanes) {
    hn::Vec<decltype(df)> sums[kChains];
    const auto w0 = hn::Set(df, weights[0]);
    for (int c = 0; c < kChains; ++c) sums[c] = hn::Mul(w0, hn::LoadU(df, taps[0] + i + c * lanes));
    for (int k = 1; k < count; ++k) {
      const auto wk = hn::Set(df, weights[k]);
      const float* t = taps[k] + i;
      for (int c = 0; c < kChains; ++c) sums[c] = hn::Add(sums[c], hn::Mul(wk, hn::LoadU(df, t + c * lanes)));
    }
    for (int c = 0; c < kChains; ++c) finish(sums[c], i + c * lanes);
  }
  OverlappingVectors(
      i, n, lanes, [&](std::size_t at) { finish(TapSum(df, taps, count, weights, at), at); },
      [&](std::size_t at) {
        float sum = weights[0] * taps[0][at];
        for (int k = 1; k < count; ++k) sum += weights[k] * taps[k][at];
        if (divisors) sum /= divisors[at];
        store(sum < 0.0f ? 0.0f : sum > 255.0f ? 255.0f : sum, at);
      });
}

void WeightedTaps(const float* const* taps, int count, const float* weights, BYTE* out, std::size_t n,
                  const float* divisors) {
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  const hn::Rebind<std::uint8_t, decltype(df)> d8;
  WeightedTapsTo(taps, count, weights, 0, n, divisors, [&](auto v, std::size_t at) {
    if constexpr (std::is_same_v<decltype(v), float>) out[at] = static_cast<BYTE>(v);
    else hn::StoreU(hn::DemoteTo(d8, hn::ConvertTo(di, v)), d8, out + at);
  });
}

void WeightedTapsToFloats(const float* const* taps, int count, const float* weights, float* out, std::size_t n,
                          const float* divisors) {
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  WeightedTapsTo(taps, count, weights, 0, n, divisors, [&](auto v, std::size_t at) {
    if constexpr (std::is_same_v<decltype(v), float>) out[at] = static_cast<float>(static_cast<BYTE>(v));
    else hn::StoreU(hn::ConvertTo(df, hn::ConvertTo(di, v)), df, out + at);
  });
}

void WeightedTapRows(const float* const* rows, int count, const float* weights, BYTE* const* outs, std::size_t n) {
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  const hn::Rebind<std::uint8_t, decltype(df)> d8;
  const std::size_t lanes = hn::Lanes(df);
  const auto zero = hn::Zero(df), top = hn::Set(df, 255.0f);
  constexpr int kRows = kTapRowsAtOnce;
  auto store = [&](hn::Vec<decltype(df)> sum, BYTE* out) {
    hn::StoreU(hn::DemoteTo(d8, hn::ConvertTo(di, hn::Min(hn::Max(sum, zero), top))), d8, out);
  };
  // Each tap row is loaded once for the kRows outputs it feeds (the rows come from far
  // apart in memory; loading each once per output row would wait on the cache). Output
  // m takes row t with weight t - m; its first tap starts its sum.
  constexpr int kChains = 2;
  std::size_t i = 0;
  for (; i + kChains * lanes <= n; i += kChains * lanes) {
    hn::Vec<decltype(df)> sums[kRows][kChains];
    for (auto& chains : sums)
      for (auto& sum : chains) sum = zero;  // each is set by its first tap
    for (int t = 0; t < count + kRows - 1; ++t) {
      hn::Vec<decltype(df)> v[kChains];
      for (int c = 0; c < kChains; ++c) v[c] = hn::LoadU(df, rows[t] + i + c * lanes);
      for (int m = 0; m < kRows; ++m) {
        const int k = t - m;
        if (k < 0 || k >= count) continue;
        const auto wk = hn::Set(df, weights[k]);
        for (int c = 0; c < kChains; ++c)
          sums[m][c] = k == 0 ? hn::Mul(wk, v[c]) : hn::Add(sums[m][c], hn::Mul(wk, v[c]));
      }
    }
    for (int m = 0; m < kRows; ++m)
      for (int c = 0; c < kChains; ++c) store(sums[m][c], outs[m] + i + c * lanes);
  }
  // The rest output by output, as the single-row pass does.
  for (int m = 0; m < kRows; ++m) {
    BYTE* out = outs[m];
    WeightedTapsTo(rows + m, count, weights, i, n, nullptr, [&](auto v, std::size_t at) {
      if constexpr (std::is_same_v<decltype(v), float>) out[at] = static_cast<BYTE>(v);
      else store(v, out + at);
    });
  }
}

void BytesToFloats(const BYTE* in, float* out, std::size_t n) {
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  const hn::Rebind<std::uint8_t, decltype(df)> d8;
  const std::size_t lanes = hn::Lanes(df);
  std::size_t i = 0;
  for (; i + lanes <= n; i += lanes) hn::StoreU(hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(d8, in + i))), df, out + i);
  for (; i < n; ++i) out[i] = in[i];
}

// Binomial sums in 16-bit lanes (below 2^14), shifted.
void BinomialShifted(const BYTE* const* taps, int count, const std::uint16_t* weights, int shift, BYTE* out,
                     std::size_t n) {
  const hn::ScalableTag<std::uint16_t> d16;
  const hn::Rebind<std::uint8_t, decltype(d16)> d8;
  const std::size_t lanes = hn::Lanes(d16);
  auto at = [&](std::size_t i) {
    auto sum = hn::Mul(hn::Set(d16, weights[0]), hn::PromoteTo(d16, hn::LoadU(d8, taps[0] + i)));
    for (int k = 1; k < count; ++k)
      sum = hn::Add(sum, hn::Mul(hn::Set(d16, weights[k]), hn::PromoteTo(d16, hn::LoadU(d8, taps[k] + i))));
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(hn::RebindToSigned<decltype(d16)>(), hn::ShiftRightSame(sum, shift))), d8,
               out + i);
  };
  OverlappingVectors(0, n, lanes, at, [&](std::size_t i) {
    unsigned sum = 0;
    for (int k = 0; k < count; ++k) sum += weights[k] * taps[k][i];
    out[i] = static_cast<BYTE>(sum >> shift);
  });
}

// The same sums times reciprocals[i], shifted right by 24 (the ends of a pass), in
// 32-bit lanes.
void BinomialScaled(const BYTE* const* taps, int count, const std::uint16_t* weights, BYTE* out, std::size_t n,
                    const std::uint32_t* reciprocals) {
  const hn::ScalableTag<std::uint32_t> d32;
  const hn::Rebind<std::uint8_t, decltype(d32)> d8;
  const std::size_t lanes = hn::Lanes(d32);
  auto at = [&](std::size_t i) {
    auto sum = hn::Mul(hn::Set(d32, weights[0]), hn::PromoteTo(d32, hn::LoadU(d8, taps[0] + i)));
    for (int k = 1; k < count; ++k)
      sum = hn::Add(sum, hn::Mul(hn::Set(d32, weights[k]), hn::PromoteTo(d32, hn::LoadU(d8, taps[k] + i))));
    const auto q = hn::ShiftRight<24>(hn::Mul(sum, hn::LoadU(d32, reciprocals + i)));
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(hn::RebindToSigned<decltype(d32)>(), q)), d8, out + i);
  };
  OverlappingVectors(0, n, lanes, at, [&](std::size_t i) {
    std::uint32_t sum = 0;
    for (int k = 0; k < count; ++k) sum += weights[k] * taps[k][i];
    out[i] = static_cast<BYTE>((sum * reciprocals[i]) >> 24);
  });
}

void BinomialTaps(const BYTE* const* taps, int count, const std::uint16_t* weights, int shift, BYTE* out,
                  std::size_t n, const std::uint32_t* reciprocals) {
  if (reciprocals) BinomialScaled(taps, count, weights, out, n, reciprocals);
  else BinomialShifted(taps, count, weights, shift, out, n);
}

// x / 60 for the hues of the colour model: x * (1 / 60) in double, rounded to float.
template <class DF>
hn::Vec<DF> OverSixty(DF df, hn::Vec<DF> x) {
#if HWY_TARGET == HWY_SCALAR
  const hn::Rebind<double, DF> dd;
  return hn::DemoteTo(df, hn::Mul(hn::PromoteTo(dd, x), hn::Set(dd, 1.0 / 60.0)));
#else
  const hn::Half<DF> dfh;
  const hn::Repartition<double, DF> dd;
  const auto k = hn::Set(dd, 1.0 / 60.0);
  const auto lo = hn::DemoteTo(dfh, hn::Mul(hn::PromoteTo(dd, hn::LowerHalf(dfh, x)), k));
  const auto hi = hn::DemoteTo(dfh, hn::Mul(hn::PromoteTo(dd, hn::UpperHalf(dfh, x)), k));
  return hn::Combine(df, hi, lo);
#endif
}

// The blends' mix of picture bytes p with values x (floats, one lane per byte) in
// double: trunc(p * keep + x * take), or x itself when whole, clamped to 0..255. `clamp`
// false skips the clamp where the caller knows every result lies in 0..256 (truncation
// then gives the same byte).
template <class DF>
struct MixInDouble {
  using VF = hn::Vec<DF>;
  using V8 = hn::Vec<hn::Rebind<std::uint8_t, DF>>;
  double keep, take;
  bool whole, clamp;

#if HWY_TARGET == HWY_SCALAR
  V8 operator()(V8 p8, VF x) const {
    const hn::Rebind<double, DF> dd;
    const hn::RebindToSigned<DF> di;
    return hn::DemoteTo(hn::Rebind<std::uint8_t, DF>(), hn::DemoteTo(di, Half(dd, hn::PromoteTo(di, p8), x)));
  }
#else
  // Each half of the lanes in double lanes.
  V8 operator()(V8 p8, VF x) const {
    const hn::RebindToSigned<DF> di;
    const hn::Half<decltype(di)> dih;
    const hn::Half<DF> dfh;
    const hn::Repartition<double, DF> dd;
    const auto p = hn::PromoteTo(di, p8);
    const auto lo = hn::DemoteTo(dih, Half(dd, hn::LowerHalf(dih, p), hn::LowerHalf(dfh, x)));
    const auto hi = hn::DemoteTo(dih, Half(dd, hn::UpperHalf(dih, p), hn::UpperHalf(dfh, x)));
    return hn::DemoteTo(hn::Rebind<std::uint8_t, DF>(), hn::Combine(di, hi, lo));
  }
#endif

  template <class DD, class VI, class VH>
  hn::Vec<DD> Half(DD dd, VI p, VH x) const {
    const auto xd = hn::PromoteTo(dd, x);
    auto mixed = whole ? xd : hn::Add(hn::Mul(hn::PromoteTo(dd, p), hn::Set(dd, keep)), hn::Mul(xd, hn::Set(dd, take)));
    if (clamp) mixed = hn::Min(hn::Max(mixed, hn::Zero(dd)), hn::Set(dd, 255.0));
    return mixed;
  }
};

int ValueFromColorRow(BYTE* row, int width, float value, double s, bool whole) {
  // The target's float lanes at a time: one lane per pixel, floats for the colour model,
  // doubles for the mix. With 0 <= s <= 1 every mix lies in 0..255 (both values do), so
  // it needs no clamp.
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  const hn::Rebind<std::uint8_t, decltype(df)> d8;
  const int lanes = static_cast<int>(hn::Lanes(df));
  const auto v = hn::Set(df, value), one = hn::Set(df, 1.0f), sixty = hn::Set(df, 60.0f);
  const MixInDouble<decltype(df)> mix{1 - s, s, whole, !(whole || (s >= 0 && s <= 1))};
  int x = 0;
  for (; x + lanes <= width; x += lanes) {
    BYTE* p = row + 3 * x;
    hn::Vec<decltype(d8)> b8, g8, r8;
    hn::LoadInterleaved3(d8, p, b8, g8, r8);
    const auto r = hn::PromoteTo(di, r8), g = hn::PromoteTo(di, g8), b = hn::PromoteTo(di, b8);
    const auto mx = hn::Max(hn::Max(r, g), b), mn = hn::Min(hn::Min(r, g), b);
    const auto fmx = hn::ConvertTo(df, mx), d = hn::ConvertTo(df, hn::Sub(mx, mn));
    // Saturation (0 for black) and hue (black and grey pixels are never read: s = 0).
    const auto black = hn::RebindMask(df, hn::Eq(mx, hn::Zero(di)));
    const auto sat = hn::IfThenZeroElse(black, hn::Div(d, fmx));
    // One division: the numerator and the sector's offset are chosen first.
    const auto redMax = hn::Eq(r, mx), greenMax = hn::AndNot(redMax, hn::Eq(g, mx));
    const auto numerator = hn::IfThenElse(redMax, hn::Sub(g, b), hn::IfThenElse(greenMax, hn::Sub(b, r), hn::Sub(r, g)));
    const auto quotient = hn::Div(hn::ConvertTo(df, numerator), d);
    const auto offset = hn::IfThenElse(hn::RebindMask(df, greenMax), hn::Set(df, 2.0f), hn::Set(df, 4.0f));
    auto hue = hn::IfThenElse(hn::RebindMask(df, redMax), quotient, hn::Add(offset, quotient));
    // Grey and black lanes divided 0 by 0: their hue is 0 (and never read, s = 0).
    hue = hn::IfThenZeroElse(hn::RebindMask(df, hn::Eq(mx, mn)), hue);
    hue = hn::Mul(hue, sixty);
    hue = hn::IfThenElse(hn::Lt(hue, hn::Zero(df)), hn::Add(hue, hn::Set(df, 360.0f)), hue);
    // Back to R, G, B with the new value. hue / 60 in single precision is the product
    // with 1 / 60 in double rounded to single, for every hue this model makes (the
    // products lie far from the midpoints between floats; the tests check every one).
    const auto hh = OverSixty(df, hue);
    const auto fl = hn::Floor(hh);  // the sector, a whole number
    const auto f = hn::Sub(hh, fl);
    const auto pv = hn::Mul(v, hn::Sub(one, sat));
    const auto qv = hn::Mul(v, hn::Sub(one, hn::Mul(sat, f)));
    const auto tv = hn::Mul(v, hn::Sub(one, hn::Mul(sat, hn::Sub(one, f))));
    auto sector = [&](int k) { return hn::Eq(fl, hn::Set(df, static_cast<float>(k))); };
    const auto s0 = sector(0), s1 = sector(1), s2 = sector(2), s3 = sector(3), s4 = sector(4);
    // Sectors 0..4, then every other one.
    auto pick = [&](auto a0, auto a1, auto a2, auto a3, auto a4, auto other) {
      return hn::IfThenElse(
          s0, a0,
          hn::IfThenElse(s1, a1, hn::IfThenElse(s2, a2, hn::IfThenElse(s3, a3, hn::IfThenElse(s4, a4, other)))));
    };
    const auto grey = hn::RebindMask(df, hn::Eq(sat, hn::Zero(df)));
    const auto nr = hn::IfThenElse(grey, v, pick(v, qv, pv, pv, tv, v));
    const auto ng = hn::IfThenElse(grey, v, pick(tv, v, v, qv, pv, pv));
    const auto nb = hn::IfThenElse(grey, v, pick(pv, pv, tv, v, v, qv));
    hn::StoreInterleaved3(mix(b8, nb), mix(g8, ng), mix(r8, nr), d8, p);
  }
  return x;
}

void BlendByAlpha(BYTE* dst, const BYTE* src, const BYTE* alpha, int width) {
  // The double lanes at a time, one pixel per lane; s * a is exact in 32 bits.
  const hn::ScalableTag<double> dd;
  const hn::Rebind<std::int32_t, decltype(dd)> di;
  const hn::Rebind<std::uint8_t, decltype(dd)> d8;
  const int lanes = static_cast<int>(hn::Lanes(dd));
  const auto k255 = hn::Set(dd, 255.0), one = hn::Set(dd, 1.0), zero = hn::Zero(dd);
  int x = 0;
  for (; x + lanes <= width; x += lanes) {
    hn::Vec<decltype(d8)> db, dg, dr, sb, sg, sr, ab, ag, ar;
    hn::LoadInterleaved3(d8, dst + 3 * x, db, dg, dr);
    hn::LoadInterleaved3(d8, src + 3 * x, sb, sg, sr);
    hn::LoadInterleaved3(d8, alpha + 3 * x, ab, ag, ar);
    const auto a = hn::PromoteTo(di, ab);
    const auto keep = hn::Sub(one, hn::Div(hn::PromoteTo(dd, a), k255));
    auto mix = [&](hn::Vec<decltype(d8)> d, hn::Vec<decltype(d8)> s) {
      const auto taken = hn::Div(hn::PromoteTo(dd, hn::Mul(hn::PromoteTo(di, s), a)), k255);
      const auto sum = hn::Add(taken, hn::Mul(hn::PromoteTo(dd, hn::PromoteTo(di, d)), keep));
      return hn::DemoteTo(d8, hn::DemoteTo(di, hn::Min(hn::Max(sum, zero), k255)));
    };
    hn::StoreInterleaved3(mix(db, sb), mix(dg, sg), mix(dr, sr), d8, dst + 3 * x);
  }
  for (; x < width; ++x) {
    const int a = alpha[3 * x];
    for (int c = 0; c < 3; ++c) {
      BYTE& d = dst[3 * x + c];
      const double v = src[3 * x + c] * a / 255.0 + d * (1 - a / 255.0);
      d = static_cast<BYTE>(v < 0.0 ? 0.0 : v > 255.0 ? 255.0 : v);
    }
  }
}

void DistortFactors(int dy, int count, int R, double* k, double* twoOverK) {
  const hn::ScalableTag<double> dd;
  const hn::Rebind<std::int32_t, decltype(dd)> di;
  const int lanes = static_cast<int>(hn::Lanes(dd));
  HWY_ALIGN std::int32_t first[HWY_MAX_BYTES / 8];
  for (int i = 0; i < lanes; ++i) first[i] = i;
  const auto iota = hn::Load(di, first);
  // Squared distances are exact in 32 bits (sides up to 32768) and in double.
  const auto dy2 = hn::Set(di, dy * dy);
  const auto r = hn::Set(dd, R), two = hn::Set(dd, 2.0);
  int a = 0;
  for (; a + lanes <= count; a += lanes) {
    const auto dx = hn::Add(iota, hn::Set(di, a));
    const auto factor = hn::Div(hn::Add(hn::Sqrt(hn::PromoteTo(dd, hn::Add(hn::Mul(dx, dx), dy2))), r), r);
    hn::StoreU(factor, dd, k + a);
    hn::StoreU(hn::Div(two, factor), dd, twoOverK + a);
  }
  for (; a < count; ++a) {
    k[a] = (std::sqrt(static_cast<double>(a * a + dy * dy)) + R) / R;
    twoOverK[a] = 2 / k[a];
  }
}

void DistortRows(int t, int x0, int x1, int width, int height, int cx, int cy, int R, bool bulge, const double* k,
                 const double* twoOverK, const BYTE* from, std::ptrdiff_t stride, BYTE* above, BYTE* below) {
  const hn::ScalableTag<double> dd;
  const hn::Rebind<std::int32_t, decltype(dd)> di;
  const int lanes = static_cast<int>(hn::Lanes(dd));
  HWY_ALIGN std::int32_t first[HWY_MAX_BYTES / 8];
  for (int i = 0; i < lanes; ++i) first[i] = i;
  const auto iota = hn::Load(di, first);
  const auto dy2 = hn::Set(di, t * t), r2 = hn::Set(di, R * R);
  const auto half = hn::Set(dd, 0.5);
  // dy of the row above and the row below, 1 in the formula for the centre row.
  const auto dyAbove = hn::Set(dd, t == 0 ? 1 : -t), dyBelow = hn::Set(dd, t == 0 ? 1 : t);
  const auto none = hn::Set(di, -1), wide = hn::Set(di, width), tall = hn::Set(di, height), end = hn::Set(di, x1);
  const auto three = hn::Set(di, 3), pitch = hn::Set(di, static_cast<std::int32_t>(stride));
  const auto centreX = hn::Set(di, cx), centreY = hn::Set(di, cy);
  constexpr std::int32_t kKeep = std::numeric_limits<std::int32_t>::min();
  const auto keep = hn::Set(di, kKeep);
  const BYTE* centre = from + cy * stride;
  // Pixels [x, x + lanes) of both rows, written at out of each; lanes from x1 on are left
  // alone.
  auto run = [&](int x, BYTE* outAbove, BYTE* outBelow) {
    const auto xs = hn::Add(iota, hn::Set(di, x));
    const auto dxInt = hn::Sub(xs, centreX);
    const auto inRow = hn::Lt(xs, end);
    const auto inside = hn::Not(hn::Gt(hn::Add(hn::Mul(dxInt, dxInt), dy2), r2));
    // The factors of the run's pixels (lanes past x1 read spare entries and keep their
    // value). Both rows share them and so their source column.
    const auto kx = hn::LoadU(dd, k + (x - x0));
    const auto dxs = hn::PromoteTo(dd, hn::IfThenElse(hn::Eq(dxInt, hn::Zero(di)), hn::Set(di, 1), dxInt));
    const auto fx = bulge ? hn::Add(hn::Mul(hn::Mul(dxs, kx), half), half)
                          : hn::Add(hn::Mul(hn::LoadU(dd, twoOverK + (x - x0)), dxs), half);
    const auto px = hn::Add(hn::DemoteTo(di, fx), centreX);
    const auto column = hn::And(hn::And(inRow, inside), hn::And(hn::Gt(px, none), hn::Lt(px, wide)));
    auto one = [&](hn::Vec<decltype(dd)> dys, BYTE* out) {
      const auto fy = hn::Add(hn::Mul(hn::Mul(kx, dys), half), half);
      const auto py = hn::Add(hn::DemoteTo(di, fy), centreY);
      const auto take = hn::And(column, hn::And(hn::Gt(py, none), hn::Lt(py, tall)));
      // The source pixel's offset from the centre row, which fits 32 bits (sides up to
      // 32768), or kKeep; the bytes are copied one pixel at a time, which streams a large
      // source better than a gather of its scattered pixels does.
      HWY_ALIGN std::int32_t offsets[HWY_MAX_BYTES / 8];
      hn::Store(hn::IfThenElse(take, hn::Add(hn::Mul(hn::Sub(py, centreY), pitch), hn::Mul(px, three)), keep), di,
                offsets);
      for (int j = 0; j < lanes; ++j)
        if (offsets[j] != kKeep) std::memcpy(out + 3 * j, centre + offsets[j], 3);
    };
    if (outAbove) one(dyAbove, outAbove);
    if (outBelow) one(dyBelow, outBelow);
  };
  // Lanes past x1 keep their value: nothing past the run is written.
  for (int x = x0; x < x1; x += lanes) run(x, above ? above + 3 * x : nullptr, below ? below + 3 * x : nullptr);
}

int KeepLightnessRow(const BYTE* original, const BYTE* tabled, BYTE* out, int width) {
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  const hn::Rebind<std::uint8_t, decltype(df)> d8;
  const int lanes = static_cast<int>(hn::Lanes(df));
  using VF = hn::Vec<decltype(df)>;
  const auto zero = hn::Zero(df), one = hn::Set(df, 1.0f), half = hn::Set(df, 0.5f), two = hn::Set(df, 2.0f);
  const auto c255 = hn::Set(df, 255.0f), c100 = hn::Set(df, 100.0f), c60 = hn::Set(df, 60.0f);
  const auto c360 = hn::Set(df, 360.0f), c6 = hn::Set(df, 6.0f), c3 = hn::Set(df, 3.0f);
  const auto third = hn::Set(df, 1.0f / 3.0f), twoThirds = hn::Set(df, 2.0f / 3.0f);
  auto unit = [&](hn::Vec<decltype(d8)> v) { return hn::Div(hn::ConvertTo(df, hn::PromoteTo(di, v)), c255); };
  auto clamp = [&](VF v, VF lo, VF hi) { return hn::Min(hn::Max(v, lo), hi); };
  // A whole number from a float, truncated, back as a float (as the int steps do).
  auto whole = [&](VF v) { return hn::ConvertTo(df, hn::ConvertTo(di, v)); };
  int x = 0;
  for (; x + lanes <= width; x += lanes) {
    hn::Vec<decltype(d8)> b8, g8, r8;
    hn::LoadInterleaved3(d8, original + 3 * x, b8, g8, r8);
    const auto or_ = unit(r8), og = unit(g8), ob = unit(b8);
    const auto lightness = whole(hn::Mul(hn::Mul(hn::Add(hn::Max(hn::Max(or_, og), ob), hn::Min(hn::Min(or_, og), ob)), half), c100));
    hn::LoadInterleaved3(d8, tabled + 3 * x, b8, g8, r8);
    const auto fr = unit(r8), fg = unit(g8), fb = unit(b8);
    const auto mx = hn::Max(hn::Max(fr, fg), fb), mn = hn::Min(hn::Min(fr, fg), fb);
    const auto l = hn::Mul(hn::Add(mx, mn), half);
    const auto d = hn::Sub(mx, mn);
    const auto grey = hn::Eq(mx, mn);
    const auto sat = hn::IfThenZeroElse(
        grey, hn::Div(d, hn::IfThenElse(hn::Le(l, half), hn::Add(mx, mn), hn::Sub(hn::Sub(two, mx), mn))));
    const auto redMax = hn::Eq(fr, mx), greenMax = hn::AndNot(redMax, hn::Eq(fg, mx));
    const auto numerator = hn::IfThenElse(redMax, hn::Sub(fg, fb), hn::IfThenElse(greenMax, hn::Sub(fb, fr), hn::Sub(fr, fg)));
    auto hue = hn::Div(hn::Mul(c60, numerator), d);
    hue = hn::IfThenElse(redMax, hn::IfThenElse(hn::Lt(fg, fb), hn::Add(hue, c360), hue),
                         hn::Add(hue, hn::IfThenElse(greenMax, hn::Set(df, 120.0f), hn::Set(df, 240.0f))));
    hue = hn::IfThenZeroElse(grey, hue);
    const auto h = whole(clamp(hue, zero, c360));
    const auto s = whole(hn::Mul(clamp(sat, zero, one), c100));
    // Back to R, G, B with the original lightness.
    const auto fh = hn::Div(h, c360), fs = hn::Div(s, c100), fl = hn::Div(lightness, c100);
    const auto q = hn::IfThenElse(hn::Lt(fl, half), hn::Mul(fl, hn::Add(one, fs)),
                                  hn::Sub(hn::Add(fl, fs), hn::Mul(fl, fs)));
    const auto p = hn::Sub(hn::Mul(two, fl), q);
    auto channel = [&](VF t) {
      t = hn::IfThenElse(hn::Lt(t, zero), hn::Add(t, one), t);
      t = hn::IfThenElse(hn::Gt(t, one), hn::Sub(t, one), t);
      const auto rising = hn::Add(p, hn::Mul(hn::Mul(hn::Sub(q, p), c6), t));
      const auto falling = hn::Add(p, hn::Mul(hn::Mul(hn::Sub(q, p), hn::Sub(twoThirds, t)), c6));
      const auto v = hn::IfThenElse(hn::Lt(hn::Mul(c6, t), one), rising,
                                    hn::IfThenElse(hn::Lt(hn::Mul(two, t), one), q,
                                                   hn::IfThenElse(hn::Lt(hn::Mul(c3, t), two), falling, p)));
      return v;
    };
    const auto flat = hn::Eq(fs, zero);
    auto store = [&](VF v) {
      return hn::DemoteTo(d8, hn::ConvertTo(di, clamp(hn::Mul(hn::IfThenElse(flat, fl, v), c255), zero, c255)));
    };
    hn::StoreInterleaved3(store(channel(hn::Sub(fh, third))), store(channel(fh)), store(channel(hn::Add(fh, third))), d8,
                          out + 3 * x);
  }
  return x;
}

// The modes of the pixels [x, x + lanes) from the column counts of their channel
// (counts(bin) + x is the column of pixel x), over the bins set in `bins` (any other
// counts nothing in these windows): per bin, in increasing order, the window's count is
// the sum of 2 radius + 1 columns, and a count above the best so far takes its place, so
// the highest count wins and on a tie the lowest bin. kRadius > 0 fixes the radius at
// compile time (the common ones), else `radius` holds it. Returns 8 x the mode.
template <int kRadius, class D, class Counts>
hn::Vec<D> ModesAt(D d, const Counts& counts, int x, int radius, std::uint32_t bins) {
  using T = hn::TFromD<D>;
  if (kRadius > 0) radius = kRadius;
  auto best = hn::Zero(d), bestBin = hn::Zero(d);
  for (; bins != 0; bins &= bins - 1) {
    const int bin = static_cast<int>(hwy::Num0BitsBelowLS1Bit_Nonzero32(bins));
    const T* col = counts(bin) + x;
    auto window = hn::LoadU(d, col - radius);
    for (int j = 1 - radius; j <= radius; ++j) window = hn::Add(window, hn::LoadU(d, col + j));
    bestBin = hn::IfThenElse(hn::Gt(window, best), hn::Set(d, static_cast<T>(bin)), bestBin);
    best = hn::Max(best, window);
  }
  return hn::ShiftLeft<3>(bestBin);
}

// The bins (as bits) of `count` lanes of bin planes a and b (either may be null; values
// of 32 and more are no bin).
template <class T>
std::uint32_t BinsIn(const T* a, const T* b, int count) {
  const hn::ScalableTag<std::uint32_t> d32;
  const hn::Rebind<T, decltype(d32)> dt;
  const int lanes = static_cast<int>(hn::Lanes(d32));
  const auto one = hn::Set(d32, 1u), limit = hn::Set(d32, 32u), low = hn::Set(d32, 31u);
  auto bits = [&](const T* plane) {
    const auto bin = hn::PromoteTo(d32, hn::LoadU(dt, plane));
    return hn::IfThenElseZero(hn::Lt(bin, limit), hn::Shl(one, hn::And(bin, low)));
  };
  auto acc = hn::Zero(d32);
  for (int i = 0; i < count; i += lanes) {
    if (a) acc = hn::Or(acc, bits(a + i));
    if (b) acc = hn::Or(acc, bits(b + i));
  }
  HWY_ALIGN std::uint32_t each[hn::MaxLanes(d32)];
  hn::Store(acc, d32, each);
  std::uint32_t all = 0;
  for (int i = 0; i < lanes; ++i) all |= each[i];
  return all;
}

// Running histograms, pixels in lanes: per channel, bin and column the count of the
// window's rows whose byte falls in the bin (one row leaves and one enters per picture
// row; only the bins of those rows' bytes change), and per run of lanes columns the bins
// present there, so the mode looks only at bins some window holds. T holds the window's
// counts. Each row's bins are kept from when it enters until it leaves, so a row of the
// picture is read once, before its own result is written over it.
template <class T>
void OilPaintRows(BYTE* bits, int width, int height, int stride, int radius) {
  const hn::ScalableTag<T> d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  // Columns [-radius, width + radius) and the lanes past the last whole vector; the
  // columns outside the picture count nothing, so the edges cut the window.
  const int span = (width + lanes - 1) / lanes * lanes, runs = span / lanes;
  const std::size_t columns = static_cast<std::size_t>(span) + 2 * radius;
  std::vector<T> counts(3 * 32 * columns, T{0});
  auto countsOf = [&](int c, int bin) { return counts.data() + (static_cast<std::size_t>(c) * 32 + bin) * columns + radius; };
  // Per channel and run: the window rows' bytes in the run's columns per bin, and the
  // bins with any.
  std::vector<int> inRun(static_cast<std::size_t>(3) * runs * 32, 0);
  std::vector<std::uint32_t> present(static_cast<std::size_t>(3) * runs, 0);
  // The bins per channel of the rows in the window and the one that leaves it next
  // (lanes past the picture: no bin, never counted).
  const int ringRows = 2 * radius + 2;
  const std::size_t planeSize = 3 * static_cast<std::size_t>(span);
  std::vector<T> ring(ringRows * planeSize, T{0xFF});
  auto planesOf = [&](int y) { return ring.data() + static_cast<std::size_t>(y % ringRows) * planeSize; };
  const hn::ScalableTag<std::uint8_t> d8;
  const int lanes8 = static_cast<int>(hn::Lanes(d8));
  auto binsOf = [&](int y) {
    T* planes = planesOf(y);
    const BYTE* p = bits + static_cast<std::ptrdiff_t>(y) * stride;
    int x = 0;
    if constexpr (sizeof(T) == 1) {
      for (; x + lanes8 <= width; x += lanes8, p += 3 * lanes8) {
        hn::Vec<decltype(d8)> b, g, r;
        hn::LoadInterleaved3(d8, p, b, g, r);
        hn::StoreU(hn::ShiftRight<3>(b), d8, planes + x);
        hn::StoreU(hn::ShiftRight<3>(g), d8, planes + span + x);
        hn::StoreU(hn::ShiftRight<3>(r), d8, planes + 2 * span + x);
      }
    }
    for (; x < width; ++x, p += 3)
      for (int c = 0; c < 3; ++c) planes[c * span + x] = static_cast<T>(p[c] >> 3);
  };
  // Adds the bins of `add` and takes away those of `remove` (either may be null).
  auto update = [&](int c, const T* add, const T* remove) {
    if (add) add += c * span;
    if (remove) remove += c * span;
    for (int run = 0; run < runs; ++run) {
      const int x = run * lanes;
      int* held = inRun.data() + (static_cast<std::size_t>(c) * runs + run) * 32;
      std::uint32_t& here = present[static_cast<std::size_t>(c) * runs + run];
      for (std::uint32_t bins = BinsIn(add ? add + x : nullptr, remove ? remove + x : nullptr, lanes); bins != 0;
           bins &= bins - 1) {
        const int bin = static_cast<int>(hwy::Num0BitsBelowLS1Bit_Nonzero32(bins));
        const auto b = hn::Set(d, static_cast<T>(bin));
        T* col = countsOf(c, bin) + x;
        auto v = hn::LoadU(d, col);
        if (add) {
          const auto in = hn::Eq(hn::LoadU(d, add + x), b);
          v = hn::Sub(v, hn::VecFromMask(d, in));
          held[bin] += static_cast<int>(hn::CountTrue(d, in));
        }
        if (remove) {
          const auto out = hn::Eq(hn::LoadU(d, remove + x), b);
          v = hn::Add(v, hn::VecFromMask(d, out));
          held[bin] -= static_cast<int>(hn::CountTrue(d, out));
        }
        hn::StoreU(v, d, col);
        if (held[bin] != 0) here |= 1u << bin;
        else here &= ~(1u << bin);
      }
    }
  };
  std::vector<T> modes(3 * static_cast<std::size_t>(span));
  for (int y = 0; y <= std::min(radius, height - 1); ++y) {
    binsOf(y);
    for (int c = 0; c < 3; ++c) update(c, planesOf(y), nullptr);
  }
  for (int y = 0; y < height; ++y) {
    const bool enters = y > 0 && y + radius < height, leaves = y > 0 && y - radius - 1 >= 0;
    if (enters) binsOf(y + radius);
    const T* entering = enters ? planesOf(y + radius) : nullptr;
    const T* leaving = leaves ? planesOf(y - radius - 1) : nullptr;
    for (int c = 0; c < 3; ++c) {
      if (enters || leaves) update(c, entering, leaving);
      const auto channel = [&](int bin) -> const T* { return countsOf(c, bin); };
      const std::uint32_t* held = present.data() + static_cast<std::size_t>(c) * runs;
      for (int run = 0; run < runs; ++run) {
        // The windows of this run reach the runs within `radius` columns of it.
        const int x = run * lanes;
        std::uint32_t bins = 0;
        for (int r = std::max(x - radius, 0) / lanes; r <= std::min(x + lanes - 1 + radius, span - 1) / lanes; ++r)
          bins |= held[r];
        const auto mode = radius == 2   ? ModesAt<2>(d, channel, x, radius, bins)
                          : radius == 3 ? ModesAt<3>(d, channel, x, radius, bins)
                                        : ModesAt<0>(d, channel, x, radius, bins);
        hn::StoreU(mode, d, modes.data() + c * span + x);
      }
    }
    BYTE* o = bits + static_cast<std::ptrdiff_t>(y) * stride;
    int x = 0;
    if constexpr (sizeof(T) == 1) {
      for (; x + lanes8 <= width; x += lanes8, o += 3 * lanes8)
        hn::StoreInterleaved3(hn::LoadU(d8, modes.data() + x), hn::LoadU(d8, modes.data() + span + x),
                              hn::LoadU(d8, modes.data() + 2 * span + x), d8, o);
    }
    for (; x < width; ++x, o += 3)
      for (int c = 0; c < 3; ++c) o[c] = static_cast<BYTE>(modes[c * span + x]);
  }
}

void OilPaint(BYTE* bits, int width, int height, int stride, int radius) {
  // A window of at most 255 pixels counts in bytes.
  if ((2 * radius + 1) * (2 * radius + 1) <= 255) OilPaintRows<std::uint8_t>(bits, width, height, stride, radius);
  else OilPaintRows<std::uint16_t>(bits, width, height, stride, radius);
}

const char* ChosenTarget() { return hwy::TargetName(HWY_TARGET); }

}  // namespace HWY_NAMESPACE
}  // namespace PixelRows
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace PixelRows {

HWY_EXPORT(LookupBytes);
HWY_EXPORT(LookupChannels);
HWY_EXPORT(GreyRow);
HWY_EXPORT(InvertBytes);
HWY_EXPORT(SaturateRow);
HWY_EXPORT(ScreenBytes);
HWY_EXPORT(LookupByLuminance);
HWY_EXPORT(LookupPairs);
HWY_EXPORT(LookupPairsByChannel);
HWY_EXPORT(LookupPairsGrey);
HWY_EXPORT(WeightedTaps);
HWY_EXPORT(WeightedTapsToFloats);
HWY_EXPORT(WeightedTapRows);
HWY_EXPORT(BytesToFloats);
HWY_EXPORT(BinomialTaps);
HWY_EXPORT(ValueFromColorRow);
HWY_EXPORT(BlendByAlpha);
HWY_EXPORT(DistortFactors);
HWY_EXPORT(DistortRows);
HWY_EXPORT(KeepLightnessRow);
HWY_EXPORT(OilPaint);
HWY_EXPORT(ChosenTarget);

void LookupBytes(const BYTE* src, BYTE* dst, std::size_t n, const BYTE* table) {
  HWY_DYNAMIC_DISPATCH(LookupBytes)(src, dst, n, table);
}
void LookupChannels(const BYTE* src, BYTE* dst, int width, const BYTE* tableB, const BYTE* tableG,
                    const BYTE* tableR) {
  HWY_DYNAMIC_DISPATCH(LookupChannels)(src, dst, width, tableB, tableG, tableR);
}
void GreyRow(BYTE* row, int width, bool dim) { HWY_DYNAMIC_DISPATCH(GreyRow)(row, width, dim); }
void InvertBytes(BYTE* bytes, std::size_t n) { HWY_DYNAMIC_DISPATCH(InvertBytes)(bytes, n); }
void SaturateRow(BYTE* row, int width) { HWY_DYNAMIC_DISPATCH(SaturateRow)(row, width); }
void ScreenBytes(BYTE* p, const BYTE* m, std::size_t n) { HWY_DYNAMIC_DISPATCH(ScreenBytes)(p, m, n); }
void LookupByLuminance(const BYTE* src, BYTE* dst, int width, const BYTE* table) {
  HWY_DYNAMIC_DISPATCH(LookupByLuminance)(src, dst, width, table);
}
void LookupPairs(BYTE* p, const BYTE* m, std::size_t n, const BYTE* table) {
  HWY_DYNAMIC_DISPATCH(LookupPairs)(p, m, n, table);
}
void LookupPairsByChannel(BYTE* p, const BYTE* m, int width, const BYTE* tables, bool maskRedOnly) {
  HWY_DYNAMIC_DISPATCH(LookupPairsByChannel)(p, m, width, tables, maskRedOnly);
}
void LookupPairsGrey(BYTE* p, const BYTE* m, int width, const BYTE* table) {
  HWY_DYNAMIC_DISPATCH(LookupPairsGrey)(p, m, width, table);
}
void WeightedTaps(const float* const* taps, int count, const float* weights, BYTE* out, std::size_t n,
                  const float* divisors) {
  HWY_DYNAMIC_DISPATCH(WeightedTaps)(taps, count, weights, out, n, divisors);
}
void WeightedTapsToFloats(const float* const* taps, int count, const float* weights, float* out, std::size_t n,
                          const float* divisors) {
  HWY_DYNAMIC_DISPATCH(WeightedTapsToFloats)(taps, count, weights, out, n, divisors);
}
void WeightedTapRows(const float* const* rows, int count, const float* weights, BYTE* const* outs, std::size_t n) {
  HWY_DYNAMIC_DISPATCH(WeightedTapRows)(rows, count, weights, outs, n);
}
void BytesToFloats(const BYTE* in, float* out, std::size_t n) { HWY_DYNAMIC_DISPATCH(BytesToFloats)(in, out, n); }
void BinomialTaps(const BYTE* const* taps, int count, const std::uint16_t* weights, int shift, BYTE* out,
                  std::size_t n, const std::uint32_t* reciprocals) {
  HWY_DYNAMIC_DISPATCH(BinomialTaps)(taps, count, weights, shift, out, n, reciprocals);
}
int ValueFromColorRow(BYTE* row, int width, float value, double s, bool whole) {
  return HWY_DYNAMIC_DISPATCH(ValueFromColorRow)(row, width, value, s, whole);
}
void DistortFactors(int dy, int count, int R, double* k, double* twoOverK) {
  HWY_DYNAMIC_DISPATCH(DistortFactors)(dy, count, R, k, twoOverK);
}
void DistortRows(int t, int x0, int x1, int width, int height, int cx, int cy, int R, bool bulge, const double* k,
                 const double* twoOverK, const BYTE* from, std::ptrdiff_t stride, BYTE* above, BYTE* below) {
  HWY_DYNAMIC_DISPATCH(DistortRows)(t, x0, x1, width, height, cx, cy, R, bulge, k, twoOverK, from, stride, above, below);
}
void BlendByAlpha(BYTE* dst, const BYTE* src, const BYTE* alpha, int width) {
  HWY_DYNAMIC_DISPATCH(BlendByAlpha)(dst, src, alpha, width);
}
int KeepLightnessRow(const BYTE* original, const BYTE* tabled, BYTE* out, int width) {
  return HWY_DYNAMIC_DISPATCH(KeepLightnessRow)(original, tabled, out, width);
}
void OilPaint(BYTE* bits, int width, int height, int stride, int radius) {
  HWY_DYNAMIC_DISPATCH(OilPaint)(bits, width, height, stride, radius);
}
const char* ChosenTarget() { return HWY_DYNAMIC_DISPATCH(ChosenTarget)(); }

}  // namespace PixelRows
#endif
