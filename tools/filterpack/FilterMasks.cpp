#include "filterpack/FilterMasks.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "trellis/ZipFileSystem.h"
#include "ximage/XMemFile.h"

namespace FilterPack {

namespace {

struct Rgb {
  double r, g, b;
};
Rgb Grey(double v) { return {v, v, v}; }

// A shader sees (u, v) in 0..1 with v growing downwards, as a person looks at the picture.
using Shader = std::function<Rgb(double u, double v)>;

BYTE ToByte(double v) { return static_cast<BYTE>(std::clamp(std::lround(v), 0L, 255L)); }

CxImage Render(int width, int height, const Shader& shade) {
  CxImage picture(static_cast<DWORD>(width), static_cast<DWORD>(height), 24);
  if (!picture.IsValid()) return picture;
  for (int y = 0; y < height; ++y) {
    // Buffer rows are stored bottom-up.
    BYTE* row = picture.GetBits(static_cast<DWORD>(height - 1 - y));
    const double v = (y + 0.5) / height;
    for (int x = 0; x < width; ++x) {
      const Rgb c = shade((x + 0.5) / width, v);
      row[3 * x] = ToByte(c.b);
      row[3 * x + 1] = ToByte(c.g);
      row[3 * x + 2] = ToByte(c.r);
    }
  }
  return picture;
}

// Integer hash of a lattice point and a seed, to 0..1.
double Hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                    static_cast<std::uint32_t>(seed) * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h & 0xFFFFFFu) / static_cast<double>(0xFFFFFFu);
}

// Value noise: the hash on a lattice of `cells` per unit, smoothly interpolated.
double Noise(double u, double v, double cells, int seed) {
  const double x = u * cells, y = v * cells;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  double fx = x - x0, fy = y - y0;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const double a = Hash(x0, y0, seed), b = Hash(x0 + 1, y0, seed);
  const double c = Hash(x0, y0 + 1, seed), d = Hash(x0 + 1, y0 + 1, seed);
  return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

// Two octaves of noise, 0..1.
double Grain(double u, double v, double cells, int seed) {
  return 0.65 * Noise(u, v, cells, seed) + 0.35 * Noise(u, v, cells * 3.1, seed + 7);
}

double Smooth(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

double Dist(double u, double v, double cu, double cv) { return std::hypot(u - cu, v - cv); }
// Distance from the centre, 1 at the corners.
double Radius(double u, double v) { return Dist(u, v, 0.5, 0.5) / std::sqrt(0.5); }
double Glow(double u, double v, double cu, double cv, double spread) {
  const double d = Dist(u, v, cu, cv);
  return std::exp(-d * d / spread);
}
Rgb Lerp(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Soft discs placed from the hash: the sum of their coverage, 0..1 each.
double Discs(double u, double v, int count, double minR, double maxR, int seed, int* which = nullptr) {
  double total = 0;
  for (int i = 0; i < count; ++i) {
    const double cu = Hash(i, 1, seed), cv = Hash(i, 2, seed);
    const double r = minR + (maxR - minR) * Hash(i, 3, seed);
    const double cover = 1 - Smooth(r * 0.75, r, Dist(u, v, cu, cv));
    if (cover > 0 && which) *which = i;
    total += cover;
  }
  return std::min(total, 1.0);
}

// Each recipe's shader, by the blend the engine uses the mask with.
Shader ShaderFor(const std::string& name) {
  // Screened light leak from the top-left corner (a black mask would change nothing).
  if (name == "GrayLomo_mask1.jpg")
    return [](double u, double v) { return Grey(80 * (1 - Smooth(0, 0.9, Dist(u, v, 0, 0))) + 12 * Grain(u, v, 24, 1)); };
  // Shade: darkened corners and faint scanlines.
  if (name == "OldTV_mask0.jpg")
    return [](double u, double v) {
      const double lines = static_cast<int>(v * 400) % 4 == 0 ? 40 : 0;
      return Grey(210 * Smooth(0.45, 1.05, Radius(u, v)) + lines);
    };
  // Tint: specks and a few vertical scratches on nothing.
  if (name == "OldTV_mask1.jpg")
    return [](double u, double v) {
      const int column = static_cast<int>(u * 400);
      const double scratch = (column == 61 || column == 242 || column == 333) && Noise(u, v, 6, 3) > 0.4 ? 170 : 0;
      const double speck = Hash(static_cast<int>(u * 200), static_cast<int>(v * 200), 4) > 0.995 ? 255 : 0;
      return Grey(std::max(scratch, speck));
    };
  if (name == "SunCoast_mask0.jpg")
    return [](double, double v) {
      const double t = 1 - v;
      return Rgb{190 * std::pow(t, 1.5), 105 * t * t, 30 * t * t * t};
    };
  if (name == "SunCoast_mask1.jpg")
    return [](double u, double v) {
      const double k = Glow(u, v, 0.8, 0.15, 0.06);
      return Rgb{255 * k, 200 * k, 120 * k};
    };
  // Overlay textures: centred on 128, which overlay leaves nearly unchanged.
  if (name == "sand.jpg")
    return [](double u, double v) {
      const double g = 128 + 70 * (Grain(u, v, 90, 5) - 0.5);
      return Rgb{g + 10, g, g - 12};
    };
  if (name == "yellotogreen.jpg")
    return [](double u, double v) { return Lerp({225, 205, 90}, {90, 175, 95}, std::clamp(v * 0.8 + u * 0.2, 0.0, 1.0)); };
  // Alpha of the sunshine colour (its R byte): a glow from the top-left.
  if (name == "sunshine_alpha_pc.jpg")
    return [](double u, double v) { return Grey(235 * Glow(u, v, 0.1, 0.05, 0.18)); };
  // Soft light: diagonal beams on mid grey.
  if (name == "light_effect.jpg")
    return [](double u, double v) {
      const double beam = std::pow(std::max(0.0, std::sin((u + v) * 11)), 6);
      return Grey(118 + 100 * beam * (1 - v * 0.6));
    };
  // Shade: black letterbox bars.
  if (name == "movie_frame_pc.jpg")
    return [](double, double v) { return Grey(255 * (1 - Smooth(0.115, 0.125, v) * (1 - Smooth(0.875, 0.885, v)))); };
  // Normal at 0.3: frosted glass.
  if (name == "habi_mask0.jpg")
    return [](double u, double v) {
      const double g = 175 + 80 * (Grain(u, v, 60, 6) - 0.5);
      return Rgb{g - 5, g, g + 15};
    };
  if (name == "habi_mask1.jpg")
    return [](double u, double v) {
      return Grey(70 * std::pow(std::max(0.0, std::sin(u * 28 + 6 * Noise(u, v, 4, 8))), 8));
    };
  // Screen: bokeh discs in warm pastels.
  if (name == "fengxinzi_mask0.jpg")
    return [](double u, double v) {
      int which = 0;
      const double d = Discs(u, v, 14, 0.03, 0.09, 9, &which);
      const Rgb tint = Lerp({150, 110, 60}, {90, 120, 150}, Hash(which, 4, 9));
      return Rgb{tint.r * d, tint.g * d, tint.b * d};
    };
  if (name == "fengxinzi_mask1.jpg")
    return [](double u, double v) {
      const double k = Glow(u, v, 1.0, 1.0, 0.25);
      return Rgb{170 * k, 140 * k, 100 * k};
    };
  // Overlay at 0.25: bright centre, dark warm corners.
  if (name == "OldLomo.jpg")
    return [](double u, double v) {
      const double g = 185 - 150 * Smooth(0.3, 1.0, Radius(u, v));
      return Rgb{g + 10, g, g - 12};
    };
  // Whiten (255 keeps the picture): snow flakes.
  if (name == "snow_alpha_pc.jpg")
    return [](double u, double v) {
      const int cu = static_cast<int>(u * 24), cv = static_cast<int>(v * 24);
      const double fu = Hash(cu, cv, 10), fv = Hash(cu, cv, 11), size = 0.006 + 0.012 * Hash(cu, cv, 12);
      const double d = Dist(u, v, (cu + fu) / 24, (cv + fv) / 24);
      const double flake = Hash(cu, cv, 13) > 0.45 ? 1 - Smooth(size * 0.4, size, d) : 0;
      return Grey(255 - 230 * flake);
    };
  // Multiply: sepia vignette, white in the middle.
  if (name == "classical_mask0.jpg")
    return [](double u, double v) {
      const double g = 255 - 165 * Smooth(0.35, 1.05, Radius(u, v));
      return Rgb{g, g * 0.95, g * 0.84};
    };
  if (name == "coffee.jpg")
    return [](double u, double v) {
      const double k = 0.55 + 0.45 * (1 - v) - 0.1 * u;
      return Rgb{95 * k, 58 * k, 30 * k};
    };
  // Soft light, overlay and screen: coloured bubbles on mid grey.
  if (name == "ColorBuble.jpg")
    return [](double u, double v) {
      int which = 0;
      const double d = Discs(u, v, 10, 0.05, 0.14, 14, &which);
      const double hue = Hash(which, 5, 14);
      const Rgb tint = hue < 0.33 ? Rgb{230, 120, 160} : hue < 0.66 ? Rgb{120, 200, 230} : Rgb{220, 220, 110};
      return Lerp(Grey(110), tint, d * 0.8);
    };
  // Multiply: cream paper with a thin printed border.
  if (name == "filter_postcard.jpg")
    return [](double u, double v) {
      const double g = 238 + 17 * (Grain(u, v, 70, 15) - 0.5);
      const double edge = std::min({u, v, 1 - u, 1 - v});
      const double line = std::fabs(edge - 0.085) < 0.004 ? 70 : 0;
      return Rgb{g - line, g - 4 - line, g - 18 - line};
    };
  // Whiten: a white border (0) around a kept inside (255).
  if (name == "filter_whiteframe.jpg")
    return [](double u, double v) {
      const double edge = std::min({u, v, 1 - u, 1 - v});
      return Grey(255 * Smooth(0.045, 0.06, edge));
    };
  // Multiply, turned a quarter: a round date stamp and wavy cancellation lines.
  if (name == "filter_postmark.jpg")
    return [](double u, double v) {
      const double x = u * 1.5, y = v;  // square units on the 3:2 picture
      const double d = Dist(x, y, 0.45, 0.5);
      const bool ring = std::fabs(d - 0.36) < 0.025 || std::fabs(d - 0.24) < 0.012;
      const bool wave = x > 0.85 && std::fabs(std::fmod(y + 0.05 * std::sin(x * 25), 0.16) - 0.08) < 0.012;
      return ring || wave ? Rgb{70, 60, 90} : Grey(255);
    };
  // Mixed in through film_alpha_pc: a film strip with sprocket holes along both sides.
  if (name == "film_pc.jpg")
    return [](double u, double v) {
      const bool strip = u < 0.1 || u > 0.9;
      if (!strip) return Grey(128);
      const double hu = u < 0.1 ? 0.05 : 0.95;
      const double hv = std::fmod(v, 0.08) - 0.04;
      const bool hole = std::fabs(u - hu) < 0.022 && std::fabs(hv) < 0.018;
      return hole ? Grey(235) : Rgb{22, 18, 14};
    };
  if (name == "film_alpha_pc.jpg")
    return [](double u, double) { return Grey(u < 0.1 || u > 0.9 ? 255 : 0); };
  // Screen: a soft central haze.
  if (name == "mosha_mask0.jpg")
    return [](double u, double v) { return Grey(75 * (1 - Smooth(0, 0.85, Radius(u, v))) + 15 * Grain(u, v, 40, 16)); };
  // The base the picture is screened onto: deep blue water, darker below.
  if (name == "abysm_mask0.jpg")
    return [](double u, double v) {
      const double k = 1 - 0.55 * v + 0.1 * (Noise(u, v, 5, 17) - 0.5);
      return Rgb{12 * k, 45 * k, 95 * k};
    };
  // Darken and overlay: warm light centre, violet corners.
  if (name == "ColorLomo.jpg")
    return [](double u, double v) { return Lerp({235, 222, 200}, {70, 45, 105}, Smooth(0.25, 1.0, Radius(u, v))); };
  // Soft light: autumn colours along the diagonal.
  if (name == "fall.jpg")
    return [](double u, double v) {
      const double t = std::clamp((u + v) / 2, 0.0, 1.0);
      return Lerp({235, 170, 60}, {190, 70, 40}, t);
    };
  // Colour burn on the B byte: white paper grain (white burns nothing).
  if (name == "sumiao_mask0.jpg")
    return [](double u, double v) { return Grey(228 + 27 * Grain(u, v, 120, 18)); };
  // Screen on the B byte: faint diagonal pencil hatching.
  if (name == "sumiao_mask1.jpg")
    return [](double u, double v) {
      return Grey(45 * std::pow(std::max(0.0, std::sin((u - v) * 140)), 6) * Noise(u, v, 8, 19));
    };
  return nullptr;
}

}  // namespace

const std::vector<MaskRecipe>& Recipes() {
  static const std::vector<MaskRecipe> recipes = {
      {"GrayLomo_mask1.jpg", 400, 400},    {"OldTV_mask0.jpg", 400, 400},       {"OldTV_mask1.jpg", 400, 400},
      {"SunCoast_mask0.jpg", 400, 400},    {"SunCoast_mask1.jpg", 400, 400},    {"sand.jpg", 400, 400},
      {"yellotogreen.jpg", 400, 400},      {"sunshine_alpha_pc.jpg", 400, 400}, {"light_effect.jpg", 400, 400},
      {"movie_frame_pc.jpg", 400, 400},    {"habi_mask0.jpg", 400, 400},        {"habi_mask1.jpg", 400, 400},
      {"fengxinzi_mask0.jpg", 400, 400},   {"fengxinzi_mask1.jpg", 400, 400},   {"OldLomo.jpg", 400, 400},
      {"snow_alpha_pc.jpg", 400, 400},     {"classical_mask0.jpg", 400, 400},   {"coffee.jpg", 400, 400},
      {"ColorBuble.jpg", 400, 400},        {"filter_postcard.jpg", 400, 400},   {"filter_whiteframe.jpg", 400, 400},
      {"filter_postmark.jpg", 240, 160},   {"film_pc.jpg", 400, 400},           {"film_alpha_pc.jpg", 400, 400},
      {"mosha_mask0.jpg", 400, 400},       {"abysm_mask0.jpg", 400, 400},       {"ColorLomo.jpg", 400, 400},
      {"fall.jpg", 400, 400},              {"sumiao_mask0.jpg", 400, 400},      {"sumiao_mask1.jpg", 400, 400},
  };
  return recipes;
}

CxImage RenderMask(const std::string& fileName) {
  for (const MaskRecipe& recipe : Recipes()) {
    if (fileName != recipe.fileName) continue;
    const Shader shader = ShaderFor(fileName);
    if (!shader) break;
    return Render(recipe.width, recipe.height, shader);
  }
  return CxImage();
}

std::vector<std::uint8_t> EncodeJpeg(CxImage& picture) {
  CxMemFile file;
  if (!picture.IsValid() || !picture.Encode(&file, CXIMAGE_FORMAT_JPG)) return {};
  return file.Data();
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> PackageEntries() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
  for (const MaskRecipe& recipe : Recipes()) {
    CxImage mask = RenderMask(recipe.fileName);
    std::vector<std::uint8_t> bytes = EncodeJpeg(mask);
    if (bytes.empty()) return {};
    entries.emplace_back(std::string(kMaskFolder) + recipe.fileName, std::move(bytes));
  }
  return entries;
}

bool WriteFilterPackage(const std::string& path) {
  const auto entries = PackageEntries();
  return !entries.empty() && FS::ZipFileSystem::WritePackage(path, entries);
}

CxImage RenderSamplePortrait() {
  return Render(400, 400, [](double u, double v) {
    // Sky with a sun, two hills, then the figure in front.
    Rgb c = Lerp({110, 160, 225}, {205, 225, 240}, v / 0.7);
    const double sun = 1 - Smooth(0.06, 0.075, Dist(u, v, 0.8, 0.17));
    c = Lerp(c, {255, 236, 170}, sun);
    const double hill1 = 0.62 + 0.06 * std::sin(u * 5 + 1), hill2 = 0.72 + 0.05 * std::sin(u * 7 + 3);
    if (v > hill1) c = Lerp({95, 150, 80}, {60, 110, 55}, std::clamp((v - hill1) * 3, 0.0, 1.0));
    if (v > hill2) c = Lerp({80, 135, 60}, {45, 85, 40}, std::clamp((v - hill2) * 3, 0.0, 1.0));
    // Shoulders: an ellipse cut at the bottom edge, a shirt with a soft fold.
    const double shoulders = std::hypot((u - 0.5) / 0.38, (v - 1.05) / 0.3);
    if (shoulders < 1) c = Lerp({200, 60, 55}, {140, 35, 40}, std::clamp(std::fabs(u - 0.5) * 2.2, 0.0, 1.0));
    // Neck, hair behind the head, face.
    if (std::fabs(u - 0.5) < 0.07 && v > 0.58 && v < 0.8 && shoulders >= 0.93) c = {222, 178, 150};
    const double hair = std::hypot((u - 0.5) / 0.19, (v - 0.41) / 0.22);
    if (hair < 1) c = Lerp({70, 45, 30}, {40, 25, 18}, hair);
    const double face = std::hypot((u - 0.5) / 0.15, (v - 0.46) / 0.19);
    if (face < 1 && v > 0.32) {
      c = Lerp({240, 200, 172}, {212, 165, 138}, face * face);
      // Eyes, brows, mouth and cheeks.
      for (double eu : {0.445, 0.555}) {
        const double eye = std::hypot((u - eu) / 0.022, (v - 0.43) / 0.012);
        if (eye < 1) c = eye < 0.55 ? Rgb{40, 30, 25} : Rgb{250, 248, 245};
        if (std::fabs(u - eu) < 0.03 && std::fabs(v - 0.395 + 0.01 * std::cos((u - eu) * 60)) < 0.005)
          c = {80, 55, 40};
        const double cheek = Dist(u, v, eu + (eu < 0.5 ? -0.02 : 0.02), 0.5);
        c = Lerp(c, {235, 150, 140}, 0.35 * (1 - Smooth(0, 0.04, cheek)));
      }
      const double mouth = std::fabs(v - (0.55 - 8 * (u - 0.5) * (u - 0.5)));
      if (std::fabs(u - 0.5) < 0.045 && mouth < 0.006) c = {170, 70, 70};
    }
    return c;
  });
}

}  // namespace FilterPack
