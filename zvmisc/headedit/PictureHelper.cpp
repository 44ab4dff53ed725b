/*
 * Blends 24-bit pictures in place with a mask or a colour, copies brush discs between pictures,
 * and moves pictures to and from textures and device contexts. A blend is written as a small
 * function of two bytes, or of a byte and a channel. Helper templates check the shapes, walk the
 * rows and run that function directly or through a lookup table. The pair tables live in one
 * process-wide store keyed by blend, strength and colour, so a later call with the same key skips
 * the filling. The frame composition at the end combines the texture conversions with the
 * library's resampling and drawing, and writes to the caller's picture only in its last step.
 */
#include "headedit/PictureHelper.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "canvex/Gdi.h"
#include "headedit/PixelKernels.h"
#include "headedit/PixelRows.h"
#include "ximage/XImage.h"

namespace {

// Clamping comes before the cast because converting a floating value outside 0..255 to BYTE is
// undefined. The cast drops the fraction, so 254.9 becomes 254.
inline BYTE ClampTrunc(double v) { return static_cast<BYTE>(v < 0.0 ? 0.0 : v > 255.0 ? 255.0 : v); }
inline BYTE ClampTrunc(float v) { return static_cast<BYTE>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v); }

inline bool NearOne(double s) { return std::fabs(s - 1.0) < 0.000001; }

// The mix of the blends: x itself at strength 1, else trunc(p * (1 - s) + x * s).
inline BYTE Mix(int p, double x, double s) {
  // Without this shortcut a strength just under 1 would lose a step to truncation: p = 0, x = 200,
  // s = 0.9999999 mixes to 199.99998, which becomes 199 instead of 200.
  if (NearOne(s)) return ClampTrunc(x);
  // For p = 100 and x = 200, s = 0.5 gives 150. A strength of 2 extrapolates to 300 and is clamped
  // to 255.
  return ClampTrunc(p * (1 - s) + x * s);
}

// The null test has to come first, since the other two calls go through the pointer. SameShape
// relies on this before it reads any size.
bool Valid24(const CxImage* p) { return p && p->IsValid() && p->GetBpp() == 24; }
bool SameShape(const CxImage* a, const CxImage* b) {
  return Valid24(a) && Valid24(b) && a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight();
}

// A mask blend's result depends only on the picture byte and the mask byte (and the
// blend's fixed parameters), so a picture is blended through a table of all 65536
// results, filled by the very same expression: identical bytes, one gathered lookup per
// byte. The filters run the same blends with the same strengths over and over, so the
// tables are kept for the process, the most recently used kKeptTables of them (at most
// about 2 MB). A small picture with no kept table, or a table that cannot be allocated,
// evaluates the expression directly.
constexpr std::size_t kPairTableSize = 256 * 256;
// For byte blends this is reached at about 105 x 105 pixels (33075 colour bytes). One filling
// evaluates the expression 65536 times, twice the count of the smallest picture that triggers it,
// so such a picture gains mainly when the table is used again.
constexpr std::size_t kPairTableMinBytes = 32 * 1024;
constexpr std::size_t kKeptTables = 32;

// Which expression a table holds, with the parameters it was filled for.
enum class Blend { kScreen, kOverlay, kSoftLight, kMultiply, kNormal, kDarken, kShade, kTint, kWhiten, kDodge, kBurn,
                   kOverlayColorByMask };
struct PairKey {
  Blend blend;
  double s = 0;
  DWORD colour = 0;
  bool operator==(const PairKey& o) const {
    // The strength is compared by its bits, so a kept table answers only for exactly the strength
    // it was filled with. A NaN also matches itself, where == would miss it and fill a new table
    // on each call.
    return blend == o.blend && std::memcmp(&s, &o.s, sizeof s) == 0 && colour == o.colour;
  }
};

DWORD Rgb(BYTE r, BYTE g, BYTE b) { return (DWORD(r) << 16) | (DWORD(g) << 8) | b; }

// The kept tables, most recently used first (UI thread only, like every blend).
class PairTables {
 public:
  // The pointer returned stays good until a later Add evicts that table. Reordering the list moves
  // only the owning pointers, not the bytes they own.
  const BYTE* Find(const PairKey& key) {
    for (std::size_t i = 0; i < m_kept.size(); ++i) {
      if (!(m_kept[i].key == key)) continue;
      // Moves entry i to the front and shifts the ones before it back by one: with i = 2, A B C D
      // becomes C A B D. The last entry is therefore the one unused for longest.
      std::rotate(m_kept.begin(), m_kept.begin() + static_cast<std::ptrdiff_t>(i),
                  m_kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return m_kept.front().table.get();
    }
    return nullptr;
  }
  // A new table of `channels` consecutive pair tables (and the gathers' spare bytes),
  // filled by fill(table), kept in place of the least recently used; null without memory.
  template <class Fill>
  const BYTE* Add(const PairKey& key, int channels, const Fill& fill) {
    // Only the last table needs the spare bytes behind it, because the earlier ones are followed
    // by another table. With three channels this is 2 * 65536 bytes plus one kPairTableBytes.
    std::unique_ptr<BYTE[]> table(new (std::nothrow) BYTE[kPairTableSize * (channels - 1) + PixelRows::kPairTableBytes]);
    if (!table) return nullptr;
    // new leaves the bytes uninitialised and fill writes only the tables proper, so the spare tail
    // is zeroed here.
    std::memset(table.get() + kPairTableSize * channels, 0, PixelRows::kPairTableBytes - kPairTableSize);
    fill(table.get());
    // Evicting before the insertion keeps the list at kKeptTables entries or fewer. It also ends
    // the life of the evicted table, so a pointer from an earlier Find or Add must not be held
    // across this call.
    if (m_kept.size() == kKeptTables) m_kept.pop_back();
    m_kept.insert(m_kept.begin(), Kept{key, std::move(table)});
    return m_kept.front().table.get();
  }

 private:
  struct Kept {
    PairKey key;
    std::unique_ptr<BYTE[]> table;
  };
  std::vector<Kept> m_kept;
};

PairTables& Tables() {
  static PairTables tables;
  return tables;
}

// table[p << 8 | m] = fn(p, m); the inner loop runs over m so that it vectorises.
template <class Fn>
ZV_VECTOR_CLONES void FillPairTable(BYTE* table, const Fn& fn) {
  // The picture byte selects the row and the mask byte the column: p = 2, m = 5 is entry 517.
  // Swapping the two would break the blends that are not symmetric, such as overlay.
  for (int p = 0; p < 256; ++p) {
    BYTE* row = table + (p << 8);
    for (int m = 0; m < 256; ++m) row[m] = fn(p, m);
  }
}

std::size_t ColourBytes(const CxImage* picture) {
  return static_cast<std::size_t>(picture->GetWidth()) * 3 * picture->GetHeight();
}

// The kept table of key, or a new one for a picture of `bytes` colour bytes, or null to
// evaluate directly. fill(table) fills a new one.
template <class Fill>
const BYTE* TableFor(const PairKey& key, std::size_t bytes, int channels, const Fill& fill) {
  // The kept tables are searched before the size test, so even a tiny picture uses a table that a
  // larger one has already paid for.
  if (const BYTE* kept = Tables().Find(key)) return kept;
  if (bytes < kPairTableMinBytes) return nullptr;
  return Tables().Add(key, channels, fill);
}

template <class Fn>
const BYTE* PairTableFor(const PairKey& key, std::size_t bytes, const Fn& fn) {
  // Capturing fn by reference is enough, because the table is filled before TableFor returns and
  // the lambda is not kept.
  return TableFor(key, bytes, 1, [&fn](BYTE* table) { FillPairTable(table, fn); });
}

// Calls fn(pictureByte, maskByte) for every colour byte of two pictures of one shape.
template <class Fn>
int EachByte(CxImage* picture, CxImage* mask, const PairKey& key, Fn fn) {
  if (!SameShape(picture, mask)) return 0;
  // n counts colour bytes only. Rows may be padded in memory, which is why each row's address is
  // asked for separately instead of running on from the previous one.
  const DWORD h = picture->GetHeight(), n = picture->GetWidth() * 3;
  // Whatever fn captures that can change its result must be part of key. Otherwise a table filled
  // for other parameters would be found and used.
  const BYTE* table = PairTableFor(key, ColourBytes(picture), fn);
  for (DWORD y = 0; y < h; ++y) {
    BYTE* p = picture->GetBits(y);
    const BYTE* m = mask->GetBits(y);
    if (table) {
      PixelRows::LookupPairs(p, m, n, table);
    } else {
      for (DWORD i = 0; i < n; ++i) p[i] = fn(p[i], m[i]);
    }
  }
  return 1;
}

// Blends whose result depends on the channel as well: fn(pictureByte, maskByte,
// channel), one table per channel; the mask byte is the one at the picture byte's
// offset, or the pixel's R byte for all three when maskRedOnly.
template <class Fn>
int EachByteByChannel(CxImage* picture, CxImage* mask, const PairKey& key, bool maskRedOnly, Fn fn) {
  if (!SameShape(picture, mask)) return 0;
  const DWORD h = picture->GetHeight(), w = picture->GetWidth();
  const BYTE* tables = TableFor(key, ColourBytes(picture), 3, [&fn](BYTE* table) {
    // The tables lie in byte order B, G, R, so channel 2 starts at offset 131072. c is captured by
    // value to bind each filling to its own channel.
    for (int c = 0; c < 3; ++c) FillPairTable(table + kPairTableSize * c, [&fn, c](int p, int m) { return fn(p, m, c); });
  });
  for (DWORD y = 0; y < h; ++y) {
    BYTE* p = picture->GetBits(y);
    const BYTE* m = mask->GetBits(y);
    if (tables) {
      PixelRows::LookupPairsByChannel(p, m, static_cast<int>(w), tables, maskRedOnly);
      continue;
    }
    for (DWORD x = 0; x < w; ++x, p += 3, m += 3) {
      // Index 2 is the R byte, as pixels are stored B, G, R.
      for (int c = 0; c < 3; ++c) p[c] = fn(p[c], maskRedOnly ? m[2] : m[c], c);
    }
  }
  return 1;
}

// Colour blends: fn(pictureByte, channel) through one 256-entry table per channel
// (channel 0 B, 1 G, 2 R), filled by the expression itself.
template <class Fn>
int EachChannel(CxImage* picture, Fn fn) {
  if (!Valid24(picture)) return 0;
  // These take only 768 evaluations whatever the picture's size, so they are rebuilt on the stack
  // for each call and need no key.
  BYTE tables[3][256];
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) tables[c][v] = fn(static_cast<BYTE>(v), c);
  // The tables are indexed B, G, R but handed over in the order R, G, B, hence the descending
  // indices.
  PixelKernels::ApplyRgbLuts(picture->GetBits(0), static_cast<int>(picture->GetWidth()),
                             static_cast<int>(picture->GetHeight()), 3, tables[2], tables[1], tables[0]);
  return 1;
}

// Grey blends: computed on the B byte of picture and mask, written to B, G and R.
template <class Fn>
int EachGreyPixel(CxImage* picture, CxImage* mask, const PairKey& key, Fn fn) {
  if (!SameShape(picture, mask)) return 0;
  const DWORD h = picture->GetHeight(), w = picture->GetWidth();
  // There is one lookup per pixel here, so the pixel count and not the colour byte count is
  // weighed against the table threshold.
  const BYTE* table = PairTableFor(key, static_cast<std::size_t>(w) * h, fn);
  for (DWORD y = 0; y < h; ++y) {
    BYTE* p = picture->GetBits(y);
    const BYTE* m = mask->GetBits(y);
    if (table) {
      PixelRows::LookupPairsGrey(p, m, static_cast<int>(w), table);
    } else {
      // fn reads p[0] before the assignments overwrite it, so the order within the pixel is sound.
      for (DWORD x = 0; x < w; ++x, p += 3, m += 3) p[0] = p[1] = p[2] = fn(p[0], m[0]);
    }
  }
  return 1;
}

// sqrt(p / 255) in single precision for every byte, for the soft light blend.
const float* SqrtOfBytes() {
  // A function-local static, built on the first call and shared by the later ones. Entry 255 is 1.
  static const struct Table {
    float v[256];
    Table() {
      for (int p = 0; p < 256; ++p) v[p] = std::sqrt(p / 255.0f);
    }
  } table;
  return table.v;
}

inline BYTE Screen(int p, int m, double s) {
  // The shift divides by 256 rather than 255, so the result can lie slightly above the exact
  // screen. p = m = 100 gives 255 - (24025 >> 8) = 162, and black on black gives 255 - (65025 >>
  // 8) = 1.
  const int x = 255 - (((255 - m) * (255 - p)) >> 8);
  // This is the plain weighted sum without Mix's shortcut near strength 1, so only s = 1 exactly
  // is sure to return x itself.
  return ClampTrunc(x * s + p * (1 - s));
}

// Both bytes are scaled to 0..1, multiplied and truncated back before mixing: p = 200, m = 128
// gives 0.3937 * 255 = 100.39, so x = 100.
inline BYTE Multiply(int p, int m, double s) {
  const float x = (m / 255.0f) * (p / 255.0f);
  return Mix(p, static_cast<int>(x * 255), s);
}

// Integer overlay, with the shift by 7 standing for 2 / 256. p = 100, c = 100 gives 10000 >> 7 =
// 78; p = 200, c = 100 gives 255 - (8525 >> 7) = 189. p = 128 still takes the lower branch and
// yields c itself, so that branch peaks at 255 and neither one leaves the byte range.
inline int OverlayInt(int p, int c) { return p > 128 ? 255 - (((255 - p) * (255 - c)) >> 7) : (c * p) >> 7; }

}  // namespace

// Row by row over two pictures of one shape: fn(pictureRow, maskRow, colourBytes).
template <class Fn>
int EachRow(CxImage* picture, CxImage* mask, Fn fn) {
  if (!SameShape(picture, mask)) return 0;
  const DWORD h = picture->GetHeight(), n = picture->GetWidth() * 3;
  for (DWORD y = 0; y < h; ++y) fn(picture->GetBits(y), mask->GetBits(y), n);
  return 1;
}

int CPictureHelper::BlendWithMask(CxImage* picture, CxImage* mask, double s) {
  // At strength 1 exactly, x * 1 + p * 0 is x: the integer screen itself.
  if (s == 1.0) return EachRow(picture, mask, PixelRows::ScreenBytes);
  // Strengths merely close to 1 come here too, because Screen does not treat them as 1.
  return EachByte(picture, mask, {Blend::kScreen, s}, [s](BYTE p, BYTE m) { return Screen(p, m, s); });
}

int CPictureHelper::ScreenGrey(CxImage* picture, CxImage* mask, double s) {
  return EachGreyPixel(picture, mask, {Blend::kScreen, s}, [s](BYTE p, BYTE m) { return Screen(p, m, s); });
}

int CPictureHelper::OverlayWithMask(CxImage* picture, CxImage* mask, double s) {
  return EachByte(picture, mask, {Blend::kOverlay, s}, [s](BYTE p, BYTE m) {
    const float pf = p / 255.0f, mf = m / 255.0f;
    // Bytes 0..127 are doubled and multiplied, 128 and up are screened. The split differs by one
    // from OverlayInt, which still multiplies at 128, so the two are not interchangeable.
    const float x = pf <= 0.5f ? 2 * mf * pf : 1 - 2 * (1 - mf) * (1 - pf);
    return Mix(p, static_cast<int>(x * 255), s);
  });
}

int CPictureHelper::SoftLightWithMask(CxImage* picture, CxImage* mask, double s) {
  const float* roots = SqrtOfBytes();
  return EachByte(picture, mask, {Blend::kSoftLight, s}, [s, roots](BYTE p, BYTE m) {
    const float pf = p / 255.0f, mf = m / 255.0f;
    // The mask moves p away from mid grey in proportion to 2 * mf - 1, which runs from -1 to 1.
    // For p = 64 a black mask gives pf squared, which is 16, and a white one gives the square
    // root, which is 127.
    const float d = mf <= 0.5f ? pf - pf * pf : roots[p] - pf;
    const float x = pf + (2 * mf - 1) * d;
    return Mix(p, static_cast<int>(ClampTrunc(x * 255)), s);
  });
}

int CPictureHelper::MultiplyWithMask(CxImage* picture, CxImage* mask, double s) {
  return EachByte(picture, mask, {Blend::kMultiply, s}, [s](BYTE p, BYTE m) { return Multiply(p, m, s); });
}

int CPictureHelper::NormalWithMask(CxImage* picture, CxImage* mask, double s) {
  // Near strength 1 the mix is the mask byte itself.
  if (NearOne(s)) return EachRow(picture, mask, [](BYTE* p, const BYTE* m, DWORD n) { std::memcpy(p, m, n); });
  return EachByte(picture, mask, {Blend::kNormal, s}, [s](BYTE p, BYTE m) { return Mix(p, m, s); });
}

int CPictureHelper::DarkenWithMask(CxImage* picture, CxImage* mask, double s) {
  return EachByte(picture, mask, {Blend::kDarken, s}, [s](BYTE p, BYTE m) {
    const float x = std::min(p / 255.0f, m / 255.0f);
    return Mix(p, static_cast<int>(x * 255), s);
  });
}

int CPictureHelper::ShadeWithMask(CxImage* picture, CxImage* mask) {
  // A black mask leaves p alone and a white one makes it 0. p = 200, m = 128 gives 99.6, stored as
  // 99.
  return EachByte(picture, mask, {Blend::kShade}, [](BYTE p, BYTE m) { return ClampTrunc(p * (1 - m / 255.0f)); });
}

int CPictureHelper::TintWithMask(CxImage* picture, CxImage* mask, BYTE r, BYTE g, BYTE b) {
  // Stored as B, G, R so that the channel number passed to the lambda indexes it directly.
  const int colour[3] = {b, g, r};
  return EachByteByChannel(picture, mask, {Blend::kTint, 0, Rgb(r, g, b)}, false, [colour](BYTE p, BYTE m, int c) {
    const float mf = m / 255.0f;
    // The mask byte is the weight of the colour: 0 keeps p, 255 gives the colour component.
    return ClampTrunc(mf * colour[c] + (1 - mf) * p);
  });
}

int CPictureHelper::WhitenWithMask(CxImage* picture, CxImage* mask) {
  return EachByte(picture, mask, {Blend::kWhiten}, [](BYTE p, BYTE m) {
    const float mf = m / 255.0f;
    // The mask works the other way round from ShadeWithMask: 255 keeps p and 0 turns it white. p =
    // 100, m = 128 gives 177.
    return ClampTrunc(p * mf + 255 * (1 - mf));
  });
}

namespace {

// Three bytes decide each result, which a pair table cannot index, so the expression is evaluated
// for every byte. Each colour byte has its own weight from the same offset in a: a = 128, o = 200,
// p = 100 gives 150.
ZV_VECTOR_CLONES void MixThroughMaskRow(BYTE* p, const BYTE* o, const BYTE* a, DWORD n) {
  for (DWORD i = 0; i < n; ++i) {
    const float af = a[i] / 255.0f;
    p[i] = ClampTrunc(af * o[i] + (1 - af) * p[i]);
  }
}

}  // namespace

int CPictureHelper::MixThroughMask(CxImage* picture, CxImage* overlay, CxImage* alpha) {
  if (!SameShape(picture, overlay) || !SameShape(picture, alpha)) return 0;
  const DWORD h = picture->GetHeight(), n = picture->GetWidth() * 3;
  for (DWORD y = 0; y < h; ++y) MixThroughMaskRow(picture->GetBits(y), overlay->GetBits(y), alpha->GetBits(y), n);
  return 1;
}

int CPictureHelper::MultiplyWithMaskTurned(CxImage* picture, CxImage* mask, double s) {
  if (!Valid24(picture) || !Valid24(mask)) return 0;
  const LONG W = picture->GetWidth(), H = picture->GetHeight();
  const LONG mw = mask->GetWidth(), mh = mask->GetHeight();
  auto multiply = [s](BYTE p, BYTE m) { return Multiply(p, m, s); };
  // The mask's size bounds the number of lookups here, so it is the mask's bytes that decide
  // whether a new table is worth filling. The key is that of MultiplyWithMask, so either method
  // can use the other's table.
  const BYTE* table = PairTableFor({Blend::kMultiply, s}, ColourBytes(mask), multiply);
  // Picture row py meets mask column j = mw - 1 - py, picture column px mask row
  // r = px - (W - mh). Row by row of the picture: the mask column turned into a row, then
  // one run of lookups.
  const LONG r0 = std::max<LONG>(0, mh - W), px0 = W - mh + r0;
  const LONG count = mh - r0;
  if (count <= 0) return 1;
  std::vector<BYTE> turned(static_cast<std::size_t>(count) * 3);
  const BYTE* maskBits = mask->GetBits(0);
  const std::ptrdiff_t maskStride = mask->GetEffWidth();
  // The last mask column meets picture row 0. With mw = 40 and H = 25, columns 39 down to 15 are
  // used; picture rows from mw onwards are left untouched.
  for (LONG py = 0; py < std::min(H, mw); ++py) {
    const LONG j = mw - 1 - py;
    const BYTE* column = maskBits + static_cast<std::ptrdiff_t>(r0) * maskStride + 3 * j;
    // Stepping by the full row length in bytes, padding included, moves down one mask row within
    // the same column. The buffer is overwritten for each picture row.
    for (LONG i = 0; i < count; ++i, column += maskStride) std::memcpy(&turned[3 * i], column, 3);
    BYTE* p = picture->GetBits(py) + 3 * px0;
    const std::size_t n = static_cast<std::size_t>(count) * 3;
    if (table) {
      PixelRows::LookupPairs(p, turned.data(), n, table);
    } else {
      for (std::size_t i = 0; i < n; ++i) p[i] = multiply(p[i], turned[i]);
    }
  }
  return 1;
}

int CPictureHelper::ColorDodgeGrey(CxImage* picture, CxImage* mask, double s) {
  return EachGreyPixel(picture, mask, {Blend::kDodge, s}, [s](BYTE p, BYTE m) {
    const float pf = p / 255.0f, rest = 1 - m / 255.0f;
    // A mask byte of 255 leaves nothing to divide by, so the result is taken as white, even for p
    // = 0. Otherwise p = 100, m = 128 gives 0.392 / 0.498 = 0.787, which is 200.
    float x = std::fabs(rest) < 0.00001f ? 1.0f : std::min(pf / rest, 1.0f);
    return Mix(p, static_cast<int>(x * 255), s);
  });
}

int CPictureHelper::ColorBurnGrey(CxImage* picture, CxImage* mask, double s) {
  return EachGreyPixel(picture, mask, {Blend::kBurn, s}, [s](BYTE p, BYTE m) {
    const float pf = p / 255.0f, mf = m / 255.0f;
    // A mask byte of 0 would divide by zero and is taken as black, even for p = 255. The clamp
    // catches the negative values of dark pictures under dark masks. p = 200, m = 128 gives
    // 0.5703, which is 145.
    const float x = mf < 0.0001f ? 0.0f : std::clamp(1 - (1 - pf) / mf, 0.0f, 1.0f);
    return Mix(p, static_cast<int>(x * 255), s);
  });
}

int CPictureHelper::OverlayColor(CxImage* picture, BYTE r, BYTE g, BYTE b, double s) {
  const int colour[3] = {b, g, r};
  return EachChannel(picture, [&](BYTE p, int c) { return Mix(p, OverlayInt(p, colour[c]), s); });
}

int CPictureHelper::OverlayColorByMask(CxImage* picture, BYTE r, BYTE g, BYTE b, CxImage* mask) {
  const int colour[3] = {b, g, r};
  // The mask's R byte is one weight for all three channels.
  return EachByteByChannel(picture, mask, {Blend::kOverlayColorByMask, 0, Rgb(r, g, b)}, true, [colour](BYTE p, BYTE m, int c) {
    const float a = m / 255.0f;
    // The integer overlay is weighted by the mask instead of a strength: R = 0 keeps p and R = 255
    // gives OverlayInt alone.
    return ClampTrunc(OverlayInt(p, colour[c]) * a + p * (1 - a));
  });
}

int CPictureHelper::ExclusionColor(CxImage* picture, BYTE r, BYTE g, BYTE b, double s) {
  const float colour[3] = {b / 255.0f, g / 255.0f, r / 255.0f};
  return EachChannel(picture, [&](BYTE p, int c) {
    const float pf = p / 255.0f, cf = colour[c];
    // A component of 0 leaves p as it is and 255 inverts it. p = 200, c = 100 gives 0.784 + 0.392
    // - 0.615 = 0.561, which is 143.
    const float x = std::min(pf + cf - 2 * pf * cf, 1.0f);
    return Mix(p, static_cast<int>(x * 255), s);
  });
}

int CPictureHelper::LightenColor(CxImage* picture, BYTE r, BYTE g, BYTE b, double s) {
  const int colour[3] = {b, g, r};
  // With a strength from 0 to 1 a channel can only rise: p = 100, c = 200, s = 0.25 gives 125,
  // while p = 220 stays 220.
  return EachChannel(picture, [&](BYTE p, int c) { return Mix(p, std::max<int>(p, colour[c]), s); });
}

int CPictureHelper::ValueFromColor(CxImage* picture, BYTE r, BYTE g, BYTE b, double s) {
  if (!Valid24(picture)) return 0;
  // Only the largest component of the colour matters, so (10, 200, 30) and (200, 0, 0) act alike.
  // Hue and saturation come from each pixel.
  const float value = static_cast<float>(std::max({r, g, b}));
  const DWORD h = picture->GetHeight(), w = picture->GetWidth();
  for (DWORD y = 0; y < h; ++y) {
    BYTE* row = picture->GetBits(y);
    // The row kernel reports how many pixels it has finished from the left, and the loop below
    // completes the row from there. Both must follow the same formula, or the tail of a row would
    // differ visibly from its start.
    const DWORD done = static_cast<DWORD>(PixelRows::ValueFromColorRow(row, static_cast<int>(w), value, s, NearOne(s)));
    BYTE* p = row + 3 * done;
    for (DWORD x = done; x < w; ++x, p += 3) {
      float hue, sat, v, nr, ng, nb;
      PixelKernels::RgbToHsv(p[2], p[1], p[0], &hue, &sat, &v);
      PixelKernels::HsvToRgb(hue, sat, value, &nr, &ng, &nb);
      p[0] = Mix(p[0], nb, s);
      p[1] = Mix(p[1], ng, s);
      p[2] = Mix(p[2], nr, s);
    }
  }
  return 1;
}

namespace {
// The brush disc: the inner square of half-side radius / 1.414 or the circle.
struct Disc {
  int cx, cy, radius;
  int sqLeft, sqRight, sqTop, sqBottom;
  Disc(int x, int y, int r)
      : cx(x), cy(y), radius(r),
        sqLeft(static_cast<int>(x - r / 1.414)), sqRight(static_cast<int>(x + r / 1.414)),
        sqTop(static_cast<int>(y - r / 1.414)), sqBottom(static_cast<int>(y + r / 1.414)) {}
  // The square is not just a shortcut for the circle. With centre 50 and radius 10 it spans 42..57
  // after truncation, so the corner (42, 42), at squared distance 128, is included although the
  // circle ends at 100.
  bool Contains(int x, int y) const {
    if (x >= sqLeft && x <= sqRight && y >= sqTop && y <= sqBottom) return true;
    // The squares are formed in 64 bits, since a distance above 46340 squared would overflow an
    // int.
    const long long dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= static_cast<long long>(radius) * radius;
  }
};
}  // namespace

int CPictureHelper::CopyDisc(CxImage* destination, CxImage* source, int cx, int cy, int radius) {
  if (!SameShape(destination, source)) return 0;
  const int w = destination->GetWidth(), h = destination->GetHeight();
  const Disc disc(cx, cy, radius);
  // The loops are clipped to the picture, so the centre may lie outside it. The upper ends are
  // exclusive: centre 50 and radius 10 visit 40..59, and a radius of 0 copies nothing.
  for (int y = std::max(cy - radius, 0); y < std::min(cy + radius, h); ++y) {
    BYTE* d = destination->GetBits(y);
    const BYTE* s = source->GetBits(y);
    for (int x = std::max(cx - radius, 0); x < std::min(cx + radius, w); ++x) {
      if (!disc.Contains(x, y)) continue;
      d[3 * x] = s[3 * x];
      d[3 * x + 1] = s[3 * x + 1];
      d[3 * x + 2] = s[3 * x + 2];
    }
  }
  return 1;
}

int CPictureHelper::PaintDisc(CxImage* destination, CxImage* source, int cx, int cy, int radius, CxImage* marks,
                              RECT* bounds) {
  if (!marks || !marks->IsValid() || !bounds) return 0;
  if (!SameShape(destination, source) || !SameShape(destination, marks)) return 0;
  const int w = destination->GetWidth(), h = destination->GetHeight();
  // The rectangle grows by one and a half radii, more than the disc painted below: radius 10 gives
  // a reach of 15. It only ever widens, so the caller must set its starting value before the first
  // call, and it grows even when no pixel is painted.
  const int reach = radius + radius / 2;
  bounds->left = std::min<LONG>(bounds->left, std::max(cx - reach, 0));
  bounds->right = std::max<LONG>(bounds->right, std::min(cx + reach, w));
  bounds->top = std::min<LONG>(bounds->top, std::max(cy - reach, 0));
  bounds->bottom = std::max<LONG>(bounds->bottom, std::min(cy + reach, h));
  const Disc disc(cx, cy, radius);
  for (int y = std::max(cy - radius, 0); y < std::min(cy + radius, h); ++y) {
    BYTE* d = destination->GetBits(y);
    const BYTE* s = source->GetBits(y);
    BYTE* mk = marks->GetBits(y);
    for (int x = std::max(cx - radius, 0); x < std::min(cx + radius, w); ++x) {
      // Pixels already marked are passed over, so overlapping discs with the same marks copy each
      // pixel once. Only the B byte is tested, and any value below 255 counts as unmarked.
      if (!disc.Contains(x, y) || mk[3 * x] >= 255) continue;
      d[3 * x] = s[3 * x];
      d[3 * x + 1] = s[3 * x + 1];
      d[3 * x + 2] = s[3 * x + 2];
      mk[3 * x] = mk[3 * x + 1] = mk[3 * x + 2] = 255;
    }
  }
  return 1;
}

int CPictureHelper::BlendByAlpha(CxImage* destination, CxImage* source, CxImage* alpha, RECT* bounds) {
  if (!alpha || !alpha->IsValid() || !bounds) return 0;
  if (!SameShape(destination, source) || !SameShape(destination, alpha)) return 0;
  const LONG w = destination->GetWidth(), h = destination->GetHeight();
  bounds->left = std::clamp<LONG>(bounds->left, 0, w);
  bounds->right = std::clamp<LONG>(bounds->right, 0, w);
  bounds->top = std::clamp<LONG>(bounds->top, 0, h);
  bounds->bottom = std::clamp<LONG>(bounds->bottom, 0, h);
  // The clamped rectangle has already been written back. An empty width must stop here, before a
  // count of zero or less reaches the row routine; an empty height simply runs no rows.
  if (bounds->right <= bounds->left) return 1;
  // Alpha 0 and 255 need no branch: s * 0 / 255.0 + d * 1.0 is d and s * 255 / 255.0 +
  // d * 0.0 is s, exactly, in double.
  const std::ptrdiff_t at = 3 * static_cast<std::ptrdiff_t>(bounds->left);
  for (LONG y = bounds->top; y < bounds->bottom; ++y)
    PixelRows::BlendByAlpha(destination->GetBits(y) + at, source->GetBits(y) + at, alpha->GetBits(y) + at,
                            static_cast<int>(bounds->right - bounds->left));
  return 1;
}

void CPictureHelper::ConvertTo24Bits(CxImage* picture) {
  // Nothing is reported back, and the results of the conversions are dropped. A caller that
  // depends on 24 bits has to check the depth afterwards, as the blends do through Valid24.
  if (!picture || !picture->IsValid()) return;
  if (picture->GetBpp() < 24) picture->IncreaseBpp(24);
  else if (picture->GetBpp() > 24) picture->DecreaseBpp(24, true, nullptr, 0);
}

SIZE CPictureHelper::FitSizeKeepAspect(LONG width, LONG height, LONG maxWidth, LONG maxHeight) {
  // Sizes that already fit are returned as they are, so nothing is ever enlarged.
  if (width <= maxWidth && height <= maxHeight) return SIZE{width, height};
  SIZE out{maxWidth, maxHeight};
  // A zero side cannot be fitted by ratio; the box itself is the answer.
  if (width <= 0 || height <= 0) return out;
  // The picture's orientation picks the side to compute, and the other one stays at the box's. 400
  // x 200 in a 100 x 100 box gives 100 x 50. The 64-bit product avoids overflow, and the division
  // rounds down, so a very thin picture can end with a side of 0.
  if (width <= height) out.cx = static_cast<LONG>(static_cast<LONGLONG>(maxHeight) * width / height);
  else out.cy = static_cast<LONG>(static_cast<LONGLONG>(maxWidth) * height / width);
  return out;
}

Canvex::HTEXTURE CPictureHelper::ImageToTexture(CxImage* picture) {
  if (!picture || !picture->IsValid()) return nullptr;
  Canvex::HTEXTURE texture = Canvex::CreateTexture(picture->GetWidth(), picture->GetHeight());
  if (!texture) return nullptr;
  // An alpha channel takes precedence; a transparent colour is considered only without one, and
  // its components fill the low 24 bits as R, G, B.
  if (picture->AlphaIsValid()) {
    Canvex::SetTextureFilter(texture, 0x01000000u);
  } else if (picture->GetTransIndex() >= 0) {
    const RGBQUAD t = picture->GetTransColor();
    Canvex::SetTextureFilter(texture, 0x02000000u | (DWORD(t.rgbRed) << 16) | (DWORD(t.rgbGreen) << 8) | t.rgbBlue);
  }
  if (!ImageToTextureBits(texture, picture)) return nullptr;  // the texture was deleted
  return texture;
}

int CPictureHelper::ImageToTextureBits(Canvex::HTEXTURE texture, CxImage* picture) {
  Canvex::TextureBits bits;
  // On a failed lock this method deletes the caller's texture, so the handle must not be used or
  // deleted again after a 0.
  if (!Canvex::LockTextureBits(texture, &bits, 0)) {
    Canvex::DeleteTexture(texture);
    return 0;
  }
  // An absent or invalid picture leaves the texels as they are and still counts as success.
  if (picture && picture->IsValid()) {
    const LONG h = picture->GetHeight();
    // Only the area common to both is copied, so a texture of another size is never written beyond
    // its edge.
    const LONG rows = std::min<LONG>(bits.height, h), cols = std::min<LONG>(bits.width, picture->GetWidth());
    const bool alpha = picture->AlphaIsValid();
    for (LONG y = 0; y < rows; ++y) {
      DWORD* row = reinterpret_cast<DWORD*>(bits.bits + static_cast<std::ptrdiff_t>(y) * bits.pitch);
      for (LONG x = 0; x < cols; ++x) {
        // The picture's rows run bottom up and the texture's top down: with h = 10, texture row 0
        // reads picture row 9.
        const RGBQUAD c = picture->GetPixelColor(x, h - 1 - y, true);
        const DWORD a = alpha ? c.rgbReserved : 255u;
        row[x] = (a << 24) | (DWORD(c.rgbRed) << 16) | (DWORD(c.rgbGreen) << 8) | c.rgbBlue;
      }
    }
  }
  Canvex::UnlockTextureBits(texture, 0);
  return 1;
}

int CPictureHelper::TextureToImage(Canvex::HTEXTURE texture, CxImage* picture) {
  Canvex::TextureBits bits;
  // The lock is tried last, so a bad picture returns without leaving the texture locked. Unlike
  // ImageToTextureBits, a failure here leaves the texture to the caller.
  if (!picture || !picture->IsValid() || !Canvex::LockTextureBits(texture, &bits, 0)) return 0;
  const LONG h = picture->GetHeight();
  const LONG rows = std::min<LONG>(bits.height, h), cols = std::min<LONG>(bits.width, picture->GetWidth());
  for (LONG y = 0; y < rows; ++y) {
    const DWORD* row = reinterpret_cast<const DWORD*>(bits.bits + static_cast<std::ptrdiff_t>(y) * bits.pitch);
    for (LONG x = 0; x < cols; ++x) {
      const DWORD v = row[x];
      // Undoes the packing and the row flip of ImageToTextureBits, but the texel's alpha byte is
      // dropped.
      picture->SetPixelColor(x, h - 1 - y,
                             RGBQUAD{static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), 0},
                             false);
    }
  }
  Canvex::UnlockTextureBits(texture, 0);
  return 1;
}

void CPictureHelper::DrawCircle(HDC dc, int cx, int cy, int radius, DWORD colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  SetBkMode(dc, TRANSPARENT);
  // AngleArc first draws a line from the current position to the start of the arc. Starting at
  // angle 0, right of the centre, keeps that line from showing.
  MoveToEx(dc, cx + radius, cy, nullptr);
  AngleArc(dc, cx, cy, radius < 0 ? 0 : static_cast<DWORD>(radius), 0.0f, 360.0f);
  // The pen must be deselected before it can be deleted. The background mode and current position
  // set here remain on the device context.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void CPictureHelper::DrawThirdsGrid(HDC dc, int left, int top, int right, int bottom, DWORD colour) {
  HPEN pen = CreatePen(PS_DOT, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // Keeps the gaps of the dotted pen from being filled with the background colour.
  SetBkMode(dc, TRANSPARENT);
  // Multiplying before dividing keeps the second line accurate: a width of 101 puts the lines at
  // 33 and 67, where doubling the first would give 66.
  const int x1 = left + (right - left) / 3, x2 = left + 2 * (right - left) / 3;
  const int y1 = top + (bottom - top) / 3, y2 = top + 2 * (bottom - top) / 3;
  for (int x : {x1, x2}) {
    // Starts one pixel inside, and LineTo leaves out its end point, so the lines cover top + 1 to
    // bottom - 1 and stay off the border.
    MoveToEx(dc, x, top + 1, nullptr);
    LineTo(dc, x, bottom);
  }
  for (int y : {y1, y2}) {
    MoveToEx(dc, left + 1, y, nullptr);
    LineTo(dc, right, y);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

int CPictureHelper::ComposeFrame(CxImage* picture, const CHFramePlacement& frame) {
  if (!picture || !picture->IsValid()) return 0;
  const LONG W = picture->GetWidth(), H = picture->GetHeight();
  CxImage* framePicture = frame.normal;
  int k = 1;
  if (W > 150 && frame.large && frame.large->IsValid()) {
    framePicture = frame.large;
    // The placement is given in normal frame pixels, so it has to grow with the larger frame
    // picture. Without a usable large one, the normal picture serves wide heads as well.
    k = 6;
  }
  if (!framePicture || !framePicture->IsValid()) return 0;
  const LONG x = frame.startx * k, y = frame.starty * k, w = frame.width * k, h = frame.height * k;
  // A window without width or height has no ratio to fit the head into.
  if (w <= 0 || h <= 0) return 0;
  // Maps frame pixels to output pixels, with the width ratio used for both axes. For W = 300 a
  // startx of 10 lands at 30 either way: 10 * 3 with a normal frame 100 wide, 60 * 0.5 with a
  // large one of 600.
  const float scale = static_cast<float>(W) / static_cast<float>(framePicture->GetWidth());
  const bool wide = static_cast<float>(W) / static_cast<float>(w) > static_cast<float>(H) / static_cast<float>(h);
  LONG x0 = static_cast<LONG>(x * scale), y0 = static_cast<LONG>(y * scale);
  const LONG tw = static_cast<LONG>(w * scale), th = static_cast<LONG>(h * scale);
  LONG side;
  // The head is drawn as a square centred on the window. For tw = 40 and th = 60 with a square
  // picture, the side is 60 and x0 moves left by 10, so the window is covered in both directions.
  if (wide) {
    side = th;
    x0 -= (th - tw) / 2;
  } else {
    side = tw;
    y0 -= (tw - th) / 2;
  }
  CxImage head;
  if (!picture->Resample(side, side, 0, &head)) return 0;
  const LONG alpha = std::clamp<LONG>(frame.alpha, 0, 255);
  if (alpha != 255) head.AlphaSet(static_cast<BYTE>(alpha));
  head.Rotate(static_cast<float>(frame.angle), nullptr);
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(W, H, 0);
  if (!canvas) return 0;
  HDC dc = Canvex::GetCanvasHandle(canvas);
  // The head goes down first and the frame over it, so the head shows only where the frame lets it
  // through.
  head.Draw(dc, x0, y0, -1, -1, nullptr, true);
  framePicture->Draw(dc, 0, 0, W, H, nullptr, true);
  Canvex::HTEXTURE texture = Canvex::CanvasToTexture(canvas);
  // On failure the canvas is still there to be deleted; after success only the texture is released
  // below.
  if (!texture) {
    Canvex::DeleteCanvas(canvas);
    return 0;
  }
  CxImage composed(W, H, picture->GetBpp(), 0);
  const int copied = TextureToImage(texture, &composed);
  Canvex::DeleteTexture(texture);
  if (!copied) return 0;
  // Resampling at the same size serves as the copy back into the caller's picture, which no
  // earlier step has changed.
  return composed.Resample(W, H, 0, picture) && picture->IsValid() ? 1 : 0;
}
