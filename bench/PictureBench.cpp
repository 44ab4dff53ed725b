// Benchmarks of the head-picture engine: pixel kernels, blends, the 24 filters and the
// picture codecs. Every row runs our operation and the nearest operation of the
// comparison library on the same picture, alternately in each iteration, so both see
// the same caches and clock; the reported time is ours, and the counters carry both
// times and their ratio (ours over the reference: below 1 we are faster).
//
// The comparison library runs on one thread (setNumThreads(1)), as our code does.
// Inputs are reset from a pristine copy before every timed call, outside the timing.
// Where our operation works in place, the reference does too (same memory traffic).
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/xphoto.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "headedit/FSImageFile.h"
#include "headedit/PictureFilterEngine.h"
#include "headedit/PictureHelper.h"
#include "headedit/PixelKernels.h"
#include "trellis/ZipFileSystem.h"
#include "ximage/XImage.h"
#include "ximage/XMemFile.h"

namespace {

using Clock = std::chrono::steady_clock;
using Fn = std::function<void()>;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// One paired measurement. reset runs untimed before each side.
void Paired(benchmark::State& state, const Fn& reset, const Fn& ours, const Fn& reference) {
  double oursTotal = 0, refTotal = 0;
  for (auto _ : state) {
    reset();
    const auto t0 = Clock::now();
    ours();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    reset();
    const auto t2 = Clock::now();
    reference();
    benchmark::ClobberMemory();
    const auto t3 = Clock::now();
    oursTotal += Seconds(t0, t1);
    refTotal += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = oursTotal / n * 1e6;
  state.counters["ref_us"] = refTotal / n * 1e6;
  state.counters["ratio"] = refTotal > 0 ? oursTotal / refTotal : 0;
}

// ---- inputs

CxImage LoadSample() {
  CxImage sample;
  const std::string name = std::string("OSRoot:") + ZV_SAMPLE_PICTURE;
  CFSImageFile file(std::u16string(name.begin(), name.end()).c_str(), CFSImageFile::kModeReadPicture);
  sample.Decode(&file, CXIMAGE_FORMAT_UNKNOWN);
  return sample;
}

// The sample portrait at width x height with a little deterministic grain, so blends see
// photo-like values rather than flat areas.
CxImage MakePicture(int width, int height, int seed = 1) {
  static const CxImage sample = LoadSample();
  CxImage picture;
  if (!sample.IsValid() || !const_cast<CxImage&>(sample).Resample(width, height, 0, &picture)) {
    picture.Create(width, height, 24);
  }
  std::uint32_t state = 0x9e3779b9u * static_cast<std::uint32_t>(seed);
  for (int y = 0; y < height; ++y) {
    BYTE* row = picture.GetBits(y);
    for (int i = 0; i < width * 3; ++i) {
      state = state * 1664525u + 1013904223u;
      const int v = row[i] + static_cast<int>((state >> 24) & 15) - 8;
      row[i] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  }
  return picture;
}

cv::Mat View(CxImage& picture) {
  return cv::Mat(static_cast<int>(picture.GetHeight()), static_cast<int>(picture.GetWidth()), CV_8UC3,
                 picture.GetBits(0), picture.GetEffWidth());
}

// A picture for our side and a matrix for the reference side, both reset from one
// pristine copy.
struct Work {
  CxImage pristine, ours;
  cv::Mat source, ref, out;
  Work(int w, int h, int seed = 1) : pristine(MakePicture(w, h, seed)), ours(pristine) {
    source = View(pristine).clone();
    ref = source.clone();
    out = cv::Mat(source.size(), source.type());
  }
  void Reset() {
    std::memcpy(ours.GetBits(0), pristine.GetBits(0), pristine.GetSize());
    source.copyTo(ref);
  }
  BYTE* Bits() { return ours.GetBits(0); }
  int W() const { return static_cast<int>(ours.GetWidth()); }
  int H() const { return static_cast<int>(ours.GetHeight()); }
  int Stride() const { return static_cast<int>(ours.GetEffWidth()); }
};

struct Size {
  int w, h;
  std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};
const Size kKernelSizes[] = {{48, 48}, {375, 375}, {800, 800}, {799, 800}, {4000, 3000}};

void Tune(benchmark::internal::Benchmark* b, const Size& size) {
  b->UseManualTime()->Unit(benchmark::kMicrosecond);
  if (size.w * size.h >= 4000 * 3000) b->Iterations(3);
  else b->MinTime(0.2);
}

// Registers one row per kernel size.
void KernelRows(const std::string& name, const std::string& reference,
                std::function<void(benchmark::State&, Work&)> body) {
  for (const Size& size : kKernelSizes) {
    auto* b = benchmark::RegisterBenchmark((name + "/" + size.Name()).c_str(), [=](benchmark::State& state) {
      Work work(size.w, size.h);
      state.SetLabel(reference);
      body(state, work);
    });
    Tune(b, size);
  }
}

cv::Mat LutOf(const BYTE* table) { return cv::Mat(1, 256, CV_8U, const_cast<BYTE*>(table)).clone(); }
cv::Mat Lut3(const BYTE* b, const BYTE* g, const BYTE* r) {
  std::vector<cv::Mat> planes = {LutOf(b), LutOf(g), LutOf(r)};
  cv::Mat lut;
  cv::merge(planes, lut);
  return lut;
}

void RegisterKernels() {
  static std::vector<BYTE> tone(PixelKernels::kToneLutSize);
  PixelKernels::BuildToneLut(tone.data(), 10, 15, -75);
  static const cv::Mat toneLut = Lut3(tone.data(), tone.data() + 256, tone.data() + 512);

  KernelRows("ToneTable/channels", "cv::LUT", [](benchmark::State& s, Work& w) {
    Paired(s, [&] { w.Reset(); },
           [&] { PixelKernels::ApplyChannelLuts(w.Bits(), w.Bits(), w.W(), w.H(), w.Stride(), tone.data(), 0); },
           [&] { cv::LUT(w.ref, toneLut, w.ref); });
  });
  KernelRows("ToneTable/luminance", "cv::LUT", [](benchmark::State& s, Work& w) {
    Paired(s, [&] { w.Reset(); },
           [&] { PixelKernels::ApplyChannelLuts(w.Bits(), w.Bits(), w.W(), w.H(), w.Stride(), tone.data(), 1); },
           [&] { cv::LUT(w.ref, toneLut, w.ref); });
  });
  KernelRows("BrightnessContrastTable", "cv::LUT", [](benchmark::State& s, Work& w) {
    static BYTE table[256];
    PixelKernels::BrightnessContrastTable(-5, 125, table);
    const cv::Mat lut = LutOf(table);
    Paired(s, [&] { w.Reset(); }, [&] { PixelKernels::ApplyTable(w.Bits(), w.W(), w.H(), w.Stride(), table); },
           [&] { cv::LUT(w.ref, lut, w.ref); });
  });
  KernelRows("ColorBalance", "cv::LUT", [](benchmark::State& s, Work& w) {
    BYTE r[256], g[256], b[256];
    for (int i = 0; i < 256; ++i) r[i] = g[i] = b[i] = static_cast<BYTE>(255 - i);
    const cv::Mat lut = Lut3(b, g, r);
    Paired(s, [&] { w.Reset(); },
           [&] { PixelKernels::ColorBalance(w.Bits(), w.W(), w.H(), 3, 0, 20, 20, -50, false); },
           [&] { cv::LUT(w.ref, lut, w.ref); });
  });
  KernelRows("ColorBalance/keepLightness", "cv::cvtColor BGR2HLS+HLS2BGR", [](benchmark::State& s, Work& w) {
    Paired(s, [&] { w.Reset(); },
           [&] { PixelKernels::ColorBalance(w.Bits(), w.W(), w.H(), 3, 1, 20, -10, 30, true); },
           [&] {
             cv::cvtColor(w.ref, w.out, cv::COLOR_BGR2HLS);
             cv::cvtColor(w.out, w.ref, cv::COLOR_HLS2BGR);
           });
  });
  KernelRows("ToGrey", "cv::cvtColor BGR2GRAY+GRAY2BGR", [](benchmark::State& s, Work& w) {
    cv::Mat grey;
    Paired(s, [&] { w.Reset(); }, [&] { PixelKernels::ToGrey(w.Bits(), w.W(), w.H(), w.Stride()); },
           [&] {
             cv::cvtColor(w.ref, grey, cv::COLOR_BGR2GRAY);
             cv::cvtColor(grey, w.ref, cv::COLOR_GRAY2BGR);
           });
  });
  KernelRows("GreyDim", "cv::cvtColor BGR2GRAY+GRAY2BGR", [](benchmark::State& s, Work& w) {
    cv::Mat grey;
    Paired(s, [&] { w.Reset(); }, [&] { PixelKernels::GreyDim(&w.ours); },
           [&] {
             cv::cvtColor(w.ref, grey, cv::COLOR_BGR2GRAY);
             cv::cvtColor(grey, w.ref, cv::COLOR_GRAY2BGR);
           });
  });
  KernelRows("Invert", "cv::bitwise_not", [](benchmark::State& s, Work& w) {
    Paired(s, [&] { w.Reset(); }, [&] { PixelKernels::Invert(w.Bits(), w.W(), w.H(), w.Stride()); },
           [&] { cv::bitwise_not(w.ref, w.ref); });
  });
  KernelRows("SquareLevels", "cv::LUT", [](benchmark::State& s, Work& w) {
    BYTE table[256];
    for (int v = 0; v < 256; ++v) table[v] = static_cast<BYTE>(v * v / 255);
    const cv::Mat lut = LutOf(table);
    Paired(s, [&] { w.Reset(); }, [&] { PixelKernels::SquareLevels(w.Bits(), w.W(), w.H(), w.Stride()); },
           [&] { cv::LUT(w.ref, lut, w.ref); });
  });
  for (int size : {5, 21}) {
    KernelRows("BoxBlur/" + std::to_string(size), "cv::blur", [size](benchmark::State& s, Work& w) {
      Paired(s, [&] { w.Reset(); }, [&] { PixelKernels::BoxBlur(w.Bits(), w.W(), w.H(), w.Stride(), size); },
             [&] { cv::blur(w.ref, w.ref, cv::Size(size, size)); });
    });
  }
  for (int size : {3, 21}) {
    KernelRows("GaussianBlur/" + std::to_string(size), "cv::GaussianBlur", [size](benchmark::State& s, Work& w) {
      Paired(s, [&] { w.Reset(); },
             [&] { PixelKernels::GaussianBlur(w.Bits(), w.W(), w.H(), w.Stride(), size, 0); },
             [&] { cv::GaussianBlur(w.ref, w.ref, cv::Size(size, size), 0); });
    });
  }
  KernelRows("CurveToneBoost", "cv::LUT", [](benchmark::State& s, Work& w) {
    BYTE t[256];
    PixelKernels::BrightnessContrastTable(10, 110, t);
    const cv::Mat lut = LutOf(t);
    Paired(s, [&] { w.Reset(); }, [&] { PixelKernels::CurveToneBoost(&w.ours); },
           [&] { cv::LUT(w.ref, lut, w.ref); });
  });
  KernelRows("OilPaint", "cv::xphoto::oilPainting", [](benchmark::State& s, Work& w) {
    Paired(s, [&] { w.Reset(); }, [&] { PixelKernels::OilPaint(&w.ours, 3, 1); },
           [&] { cv::xphoto::oilPainting(w.ref, w.out, 7, 8, cv::COLOR_BGR2GRAY); });
  });
  // The distortions against a remap whose maps are made once, outside the timing.
  auto distortion = [](const char* name, int (*kernel)(CxImage*, const CxImage*)) {
    KernelRows(name, "cv::remap (nearest)", [kernel](benchmark::State& s, Work& w) {
      cv::Mat mapX(w.H(), w.W(), CV_32FC1), mapY(w.H(), w.W(), CV_32FC1);
      for (int y = 0; y < w.H(); ++y)
        for (int x = 0; x < w.W(); ++x) {
          mapX.at<float>(y, x) = static_cast<float>(w.W() / 2 + (x - w.W() / 2) * 0.8);
          mapY.at<float>(y, x) = static_cast<float>(w.H() / 2 + (y - w.H() / 2) * 0.8);
        }
      Paired(s, [&] { w.Reset(); }, [&] { kernel(&w.ours, &w.pristine); },
             [&] { cv::remap(w.ref, w.out, mapX, mapY, cv::INTER_NEAREST); });
    });
  };
  distortion("BulgeDistort", PixelKernels::BulgeDistort);
  distortion("SqueezeDistort", PixelKernels::SqueezeDistort);
}

// ---- blends at 800 x 800

void BlendRow(const std::string& name, const std::string& reference,
              std::function<void(benchmark::State&, Work&, CxImage&, CxImage&, cv::Mat&)> body) {
  auto* b = benchmark::RegisterBenchmark(("Blend/" + name + "/800x800").c_str(), [=](benchmark::State& state) {
    Work work(800, 800, 1);
    CxImage mask = MakePicture(800, 800, 2), alpha = MakePicture(800, 800, 3);
    cv::Mat maskMat = View(mask).clone();
    state.SetLabel(reference);
    body(state, work, mask, alpha, maskMat);
  });
  b->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.2);
}

void RegisterBlends() {
  using MaskBlend = int (CPictureHelper::*)(CxImage*, CxImage*, double);
  static CPictureHelper hp;
  const std::pair<const char*, MaskBlend> withStrength[] = {
      {"BlendWithMask", &CPictureHelper::BlendWithMask},     {"ScreenGrey", &CPictureHelper::ScreenGrey},
      {"OverlayWithMask", &CPictureHelper::OverlayWithMask}, {"SoftLightWithMask", &CPictureHelper::SoftLightWithMask},
      {"NormalWithMask", &CPictureHelper::NormalWithMask},   {"DarkenWithMask", &CPictureHelper::DarkenWithMask},
      {"ColorDodgeGrey", &CPictureHelper::ColorDodgeGrey},   {"ColorBurnGrey", &CPictureHelper::ColorBurnGrey},
  };
  for (const auto& [name, fn] : withStrength) {
    for (double strength : {1.0, 0.5}) {
      const MaskBlend blend = fn;
      BlendRow(std::string(name) + (strength == 1.0 ? "/s1" : "/s0.5"), "cv::addWeighted",
               [blend, strength](benchmark::State& s, Work& w, CxImage& mask, CxImage&, cv::Mat& m) {
                 Paired(s, [&] { w.Reset(); }, [&] { (hp.*blend)(&w.ours, &mask, strength); },
                        [&] { cv::addWeighted(w.ref, 1 - strength, m, strength, 0, w.ref); });
               });
    }
  }
  for (double strength : {1.0, 0.5}) {
    BlendRow(std::string("MultiplyWithMask") + (strength == 1.0 ? "/s1" : "/s0.5"), "cv::multiply",
             [strength](benchmark::State& s, Work& w, CxImage& mask, CxImage&, cv::Mat& m) {
               Paired(s, [&] { w.Reset(); }, [&] { hp.MultiplyWithMask(&w.ours, &mask, strength); },
                      [&] { cv::multiply(w.ref, m, w.ref, 1.0 / 255); });
             });
  }
  BlendRow("MultiplyWithMaskTurned", "cv::rotate+cv::multiply",
           [](benchmark::State& s, Work& w, CxImage& mask, CxImage&, cv::Mat& m) {
             cv::Mat turned;
             Paired(s, [&] { w.Reset(); }, [&] { hp.MultiplyWithMaskTurned(&w.ours, &mask, 1.0); },
                    [&] {
                      cv::rotate(m, turned, cv::ROTATE_90_CLOCKWISE);
                      cv::multiply(w.ref, turned, w.ref, 1.0 / 255);
                    });
           });
  BlendRow("ShadeWithMask", "cv::multiply", [](benchmark::State& s, Work& w, CxImage& mask, CxImage&, cv::Mat& m) {
    Paired(s, [&] { w.Reset(); }, [&] { hp.ShadeWithMask(&w.ours, &mask); },
           [&] { cv::multiply(w.ref, m, w.ref, 1.0 / 255); });
  });
  BlendRow("TintWithMask", "cv::addWeighted", [](benchmark::State& s, Work& w, CxImage& mask, CxImage&, cv::Mat& m) {
    Paired(s, [&] { w.Reset(); }, [&] { hp.TintWithMask(&w.ours, &mask, 24, 21, 12); },
           [&] { cv::addWeighted(w.ref, 0.5, m, 0.5, 0, w.ref); });
  });
  BlendRow("WhitenWithMask", "cv::addWeighted", [](benchmark::State& s, Work& w, CxImage& mask, CxImage&, cv::Mat& m) {
    Paired(s, [&] { w.Reset(); }, [&] { hp.WhitenWithMask(&w.ours, &mask); },
           [&] { cv::addWeighted(w.ref, 0.5, m, 0.5, 0, w.ref); });
  });
  BlendRow("MixThroughMask", "cv::blendLinear",
           [](benchmark::State& s, Work& w, CxImage& mask, CxImage& alpha, cv::Mat& m) {
             cv::Mat a, wa, wb;
             cv::cvtColor(View(alpha), a, cv::COLOR_BGR2GRAY);
             a.convertTo(wa, CV_32F, 1.0 / 255);
             wb = 1.0 - wa;
             Paired(s, [&] { w.Reset(); }, [&] { hp.MixThroughMask(&w.ours, &mask, &alpha); },
                    [&] { cv::blendLinear(m, w.ref, wa, wb, w.out); });
           });
  BlendRow("BlendByAlpha", "cv::blendLinear",
           [](benchmark::State& s, Work& w, CxImage& mask, CxImage& alpha, cv::Mat& m) {
             cv::Mat a, wa, wb;
             cv::cvtColor(View(alpha), a, cv::COLOR_BGR2GRAY);
             a.convertTo(wa, CV_32F, 1.0 / 255);
             wb = 1.0 - wa;
             Paired(s, [&] { w.Reset(); },
                    [&] {
                      RECT bounds{0, 0, 800, 800};
                      hp.BlendByAlpha(&w.ours, &mask, &alpha, &bounds);
                    },
                    [&] { cv::blendLinear(m, w.ref, wa, wb, w.out); });
           });
  using ColorBlend = int (CPictureHelper::*)(CxImage*, BYTE, BYTE, BYTE, double);
  const std::pair<const char*, ColorBlend> withColor[] = {
      {"OverlayColor", &CPictureHelper::OverlayColor},
      {"ExclusionColor", &CPictureHelper::ExclusionColor},
      {"LightenColor", &CPictureHelper::LightenColor},
  };
  for (const auto& [name, fn] : withColor) {
    const ColorBlend blend = fn;
    BlendRow(std::string(name) + "/s0.5", "cv::addWeighted",
             [blend](benchmark::State& s, Work& w, CxImage&, CxImage&, cv::Mat&) {
               const cv::Mat colour(w.ref.size(), CV_8UC3, cv::Scalar(128, 156, 171));
               Paired(s, [&] { w.Reset(); }, [&] { (hp.*blend)(&w.ours, 171, 156, 128, 0.5); },
                      [&] { cv::addWeighted(w.ref, 0.5, colour, 0.5, 0, w.ref); });
             });
  }
  BlendRow("OverlayColorByMask", "cv::addWeighted",
           [](benchmark::State& s, Work& w, CxImage& mask, CxImage&, cv::Mat& m) {
             Paired(s, [&] { w.Reset(); }, [&] { hp.OverlayColorByMask(&w.ours, 255, 254, 232, &mask); },
                    [&] { cv::addWeighted(w.ref, 0.5, m, 0.5, 0, w.ref); });
           });
  BlendRow("ValueFromColor/s0.2", "cv::cvtColor BGR2HSV+HSV2BGR",
           [](benchmark::State& s, Work& w, CxImage&, CxImage&, cv::Mat&) {
             Paired(s, [&] { w.Reset(); }, [&] { hp.ValueFromColor(&w.ours, 142, 62, 0, 0.2); },
                    [&] {
                      cv::cvtColor(w.ref, w.out, cv::COLOR_BGR2HSV);
                      cv::cvtColor(w.out, w.ref, cv::COLOR_HSV2BGR);
                    });
           });
}

// ---- the filters

std::u16string PackageName() {
  const std::string name = std::string("OSRoot:") + ZV_FILTER_PACKAGE;
  return std::u16string(name.begin(), name.end());
}

// The masks of the package as the reference side sees them (decoded once).
struct ReferenceMasks {
  std::map<int, std::vector<std::uint8_t>> bytes;
  std::map<int, cv::Mat> mats;
  ReferenceMasks() {
    auto package = FS::ZipFileSystem::OpenLocal(ZV_FILTER_PACKAGE);
    for (int slot = 0; package && slot < CPictureFilterEngine::kMaskSlots; ++slot) {
      const std::u16string file = CPictureFilterEngine::MaskFileName(slot);
      auto entry = package->Open("FilterResources/CustomHead/" + std::string(file.begin(), file.end()), 1);
      if (!entry) continue;
      std::vector<std::uint8_t> data(static_cast<std::size_t>(entry->Size()));
      entry->Read(data.data(), data.size());
      mats[slot] = cv::imdecode(data, cv::IMREAD_COLOR);
      bytes[slot] = std::move(data);
    }
  }
};
ReferenceMasks& Masks() {
  static ReferenceMasks masks;
  return masks;
}

// The slots each filter reads; filters without masks get their nearest single operation.
const std::vector<int>& FilterSlots(int index) {
  static const std::map<int, std::vector<int>> slots = {
      {0, {0}},       {3, {1, 2}},   {4, {3, 4}},   {5, {5, 6, 7}}, {6, {8, 9}},         {7, {10, 11}},
      {8, {12, 13}},  {9, {14}},     {10, {15}},    {11, {16}},     {12, {17}},          {13, {18}},
      {14, {19, 20, 21}}, {15, {22, 23}}, {16, {24}}, {17, {25}},   {18, {26}},          {19, {27}},
      {20, {28, 29}},
  };
  static const std::vector<int> none;
  auto it = slots.find(index);
  return it == slots.end() ? none : it->second;
}

// The reference of a filter: per mask a resize to the picture's size and one
// addWeighted (decoding the mask first when `decode`); mask-less filters their kernel.
void ReferenceFilter(int index, cv::Mat& picture, cv::Mat& out, bool decode) {
  ReferenceMasks& masks = Masks();
  cv::Mat resized, decoded;
  switch (index) {
    case 1:
    case 23:
      cv::resize(picture, resized, cv::Size(), 1.25, 1.25, cv::INTER_NEAREST);
      return;
    case 2: cv::xphoto::oilPainting(picture, out, 7, 8, cv::COLOR_BGR2GRAY); return;
    case 21:
      cv::GaussianBlur(picture, out, cv::Size(21, 21), 0);
      cv::addWeighted(picture, 0.15, out, 0.85, 0, picture);
      return;
    case 22: {
      static const cv::Mat lut = [] {
        cv::Mat l(1, 256, CV_8U);
        for (int i = 0; i < 256; ++i) l.at<BYTE>(i) = static_cast<BYTE>(255 - i);
        return l;
      }();
      cv::LUT(picture, lut, out);
      return;
    }
    default: break;
  }
  for (int slot : FilterSlots(index)) {
    const cv::Mat* mask = &masks.mats[slot];
    if (decode) {
      decoded = cv::imdecode(masks.bytes[slot], cv::IMREAD_COLOR);
      mask = &decoded;
    }
    cv::resize(*mask, resized, picture.size(), 0, 0, cv::INTER_AREA);
    cv::addWeighted(picture, 0.5, resized, 0.5, 0, picture);
  }
}

const Size kFilterSizes[] = {{48, 48}, {375, 375}, {800, 800}};
const char* const kFilterSizeNames[] = {"thumbnail", "preview", "result"};

void RegisterFilters() {
  for (int i = 0; i < 3; ++i) {
    const Size size = kFilterSizes[i];
    for (int index = 0; index < CPictureFilterEngine::kFilterCount; ++index) {
      const std::string name =
          "ApplyFilter/" + std::to_string(index) + "/" + kFilterSizeNames[i] + "/" + size.Name();
      auto* b = benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        Work work(size.w, size.h);
        CPictureFilterEngine engine(PackageName());
        engine.ApplyFilter(&work.ours, index);  // loads the masks: timed apart below
        state.SetLabel(FilterSlots(index).empty() ? "nearest kernel" : "cv::resize+cv::addWeighted per mask");
        Paired(state, [&] { work.Reset(); }, [&] { engine.ApplyFilter(&work.ours, index); },
               [&] { ReferenceFilter(index, work.ref, work.out, false); });
      });
      b->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.1);
    }
  }
  // The first call of a fresh engine decodes the filter's masks before it resamples them.
  for (int index = 0; index < CPictureFilterEngine::kFilterCount; ++index) {
    if (FilterSlots(index).empty()) continue;
    const Size size = kFilterSizes[0];
    const std::string name = "ApplyFilterFirstCall/" + std::to_string(index) + "/thumbnail/" + size.Name();
    auto* b = benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
      Work work(size.w, size.h);
      std::unique_ptr<CPictureFilterEngine> engine;
      state.SetLabel("cv::imdecode+cv::resize+cv::addWeighted per mask");
      Paired(state,
             [&] {
               work.Reset();
               engine.reset();  // one engine holds the mount at a time
               engine = std::make_unique<CPictureFilterEngine>(PackageName());
             },
             [&] { engine->ApplyFilter(&work.ours, index); },
             [&] { ReferenceFilter(index, work.ref, work.out, true); });
    });
    b->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.1);
  }
}

// ---- codecs

std::string TempPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::u16string OsName(const std::string& path) {
  const std::string name = "OSRoot:" + path;
  return std::u16string(name.begin(), name.end());
}

void RegisterCodecs() {
  auto* decode = benchmark::RegisterBenchmark("Codec/JpegDecode/CFSImageFile/4000x3000", [](benchmark::State& state) {
    const std::string path = TempPath("zvbench-12mp.jpg");
    {
      CxImage picture = MakePicture(4000, 3000);
      CxMemFile file;
      picture.Encode(&file, CXIMAGE_FORMAT_JPG);
      WriteBytes(path, file.Data());
    }
    const std::u16string name = OsName(path);
    state.SetLabel("cv::imread");
    Paired(state, [] {},
           [&] {
             CxImage picture;
             CFSImageFile file(name.c_str(), CFSImageFile::kModeReadPicture);
             picture.Decode(&file, CXIMAGE_FORMAT_UNKNOWN);
             benchmark::DoNotOptimize(picture.GetBits(0));
           },
           [&] {
             cv::Mat m = cv::imread(path, cv::IMREAD_COLOR);
             benchmark::DoNotOptimize(m.data);
           });
    std::filesystem::remove(path);
  });
  decode->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

  auto* encode = benchmark::RegisterBenchmark("Codec/JpegEncode/800x800", [](benchmark::State& state) {
    CxImage picture = MakePicture(800, 800);
    const cv::Mat mat = View(picture).clone();
    const std::vector<int> params = {cv::IMWRITE_JPEG_QUALITY, 90};
    state.SetLabel("cv::imencode");
    Paired(state, [] {},
           [&] {
             CxMemFile file;
             picture.Encode(&file, CXIMAGE_FORMAT_JPG);
             benchmark::DoNotOptimize(file.Data().data());
           },
           [&] {
             std::vector<uchar> out;
             cv::imencode(".jpg", mat, out, params);
             benchmark::DoNotOptimize(out.data());
           });
  });
  encode->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.2);

  auto* png = benchmark::RegisterBenchmark("Codec/PngFrameDecode/600x600", [](benchmark::State& state) {
    // A frame picture as the catalogue holds them: opaque border, transparent window.
    CxImage frame = MakePicture(600, 600);
    frame.AlphaCreate();
    for (LONG y = 0; y < 600; ++y)
      for (LONG x = 0; x < 600; ++x)
        frame.AlphaSet(x, y, x > 90 && x < 510 && y > 90 && y < 510 ? 0 : 255);
    CxMemFile file;
    frame.Encode(&file, CXIMAGE_FORMAT_PNG);
    const std::vector<BYTE> bytes = file.Data();
    state.SetLabel("cv::imdecode");
    Paired(state, [] {},
           [&] {
             CxImage picture;
             picture.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_PNG);
             benchmark::DoNotOptimize(picture.GetBits(0));
           },
           [&] {
             cv::Mat m = cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
             benchmark::DoNotOptimize(m.data);
           });
  });
  png->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.2);
}

}  // namespace

int main(int argc, char** argv) {
  cv::setNumThreads(1);
  benchmark::Initialize(&argc, argv);
  RegisterKernels();
  RegisterBlends();
  RegisterFilters();
  RegisterCodecs();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
