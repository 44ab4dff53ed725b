// Benchmarks of the head-picture engine: pixel kernels, blends, the 24 filters, the
// thumbnail strip and the picture codecs. Every row runs our operation and the nearest
// operation of a reference library on the same picture, alternately in each iteration,
// so both see the same caches and clock; the reported time is ours, and the counters
// carry both times and their ratio (ours over the reference: below 1 we are faster).
//
// Each row runs five repetitions and reports their medians. A row carries its goal as a
// counter (goal_ratio: at most this ratio; goal_ms: at most this many milliseconds;
// goal_pass: at least this fraction of a plain in-place pass over the same picture,
// timed in the same iterations); scripts/bench.sh marks the rows that miss it.
//
// The comparison library runs on one thread (setNumThreads(1)), as our code does.
// Inputs are reset from a pristine copy before every timed call, outside the timing.
// Where our operation works in place, the reference does too (same memory traffic).
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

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

constexpr int kRepetitions = 5;

// What a row must reach; zero fields set no goal.
struct Goal {
  double ratio = 0;  // ours / reference at most
  double ms = 0;     // our time at most
  double pass = 0;   // plain pass / ours at least
};
constexpr Goal kAtMostReference{1.0, 0, 0};

// The plain in-place pass: every byte of the buffer read, changed and written back once,
// 64 bytes at a time in the widest registers the machine has (as fast as one core
// streams the picture in and out).
#if defined(__x86_64__)
__attribute__((target_clones("default", "avx2", "arch=x86-64-v4")))
#endif
void PlainPass(BYTE* bits, std::size_t bytes) {
  typedef unsigned char Block __attribute__((vector_size(64)));
  std::size_t i = 0;
  for (; i + 64 <= bytes; i += 64) {
    Block v;
    std::memcpy(&v, bits + i, 64);
    v ^= 0x5A;
    std::memcpy(bits + i, &v, 64);
  }
  for (; i < bytes; ++i) bits[i] ^= 0x5A;
}

// One paired measurement. reset runs untimed before each side; pass, when given, is the
// plain pass over our picture, timed after our side in the same iteration.
void Paired(benchmark::State& state, const Fn& reset, const Fn& ours, const Fn& reference, const Goal& goal = {},
            const Fn& pass = {}) {
  double oursTotal = 0, refTotal = 0, passTotal = 0;
  for (auto _ : state) {
    reset();
    const auto t0 = Clock::now();
    ours();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    if (pass) {
      const auto p0 = Clock::now();
      pass();
      benchmark::ClobberMemory();
      passTotal += Seconds(p0, Clock::now());
    }
    reset();
    const auto t2 = Clock::now();
    if (reference) reference();
    benchmark::ClobberMemory();
    const auto t3 = Clock::now();
    oursTotal += Seconds(t0, t1);
    refTotal += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = oursTotal / n * 1e6;
  if (reference) {
    state.counters["ref_us"] = refTotal / n * 1e6;
    state.counters["ratio"] = refTotal > 0 ? oursTotal / refTotal : 0;
  }
  if (pass) {
    state.counters["pass_us"] = passTotal / n * 1e6;
    state.counters["of_pass"] = oursTotal > 0 ? passTotal / oursTotal : 0;
  }
  if (goal.ratio > 0) state.counters["goal_ratio"] = goal.ratio;
  if (goal.ms > 0) state.counters["goal_ms"] = goal.ms;
  if (goal.pass > 0) state.counters["goal_pass"] = goal.pass;
}

// Manual time, five repetitions, medians only.
benchmark::internal::Benchmark* Repeated(benchmark::internal::Benchmark* b) {
  return b->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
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
  // Paired resets before our side, then before the reference's: each time the side that
  // runs next is copied last, so both start with their picture equally fresh in cache.
  void Reset() {
    if (m_oursNext) {
      source.copyTo(ref);
      std::memcpy(ours.GetBits(0), pristine.GetBits(0), pristine.GetSize());
    } else {
      std::memcpy(ours.GetBits(0), pristine.GetBits(0), pristine.GetSize());
      source.copyTo(ref);
    }
    m_oursNext = !m_oursNext;
  }
  bool m_oursNext = true;
  BYTE* Bits() { return ours.GetBits(0); }
  int W() const { return static_cast<int>(ours.GetWidth()); }
  int H() const { return static_cast<int>(ours.GetHeight()); }
  int Stride() const { return static_cast<int>(ours.GetEffWidth()); }
};

struct Size {
  int w, h;
  std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};
// Thumbnail, result, an odd row length, and a camera picture.
const Size kKernelSizes[] = {{48, 48}, {800, 800}, {799, 800}, {4000, 3000}};

void Tune(benchmark::internal::Benchmark* b, const Size& size) {
  Repeated(b);
  if (size.w * size.h >= 4000 * 3000) b->Iterations(1);
  else b->MinTime(0.05);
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

// A point kernel: our kernel against the reference, with the plain pass over our picture.
void PointRow(benchmark::State& s, Work& w, const Fn& ours, const Fn& reference, double passGoal) {
  Paired(s, [&] { w.Reset(); }, ours, reference, Goal{1.0, 0, passGoal},
         [&] { PlainPass(w.Bits(), static_cast<std::size_t>(w.Stride()) * w.H()); });
}

// The table kernels aim at a quarter of the plain pass, where byte shuffles do the lookups.
constexpr double kTablePass = 0.25;

void RegisterKernels() {
  static std::vector<BYTE> tone(PixelKernels::kToneLutSize);
  PixelKernels::BuildToneLut(tone.data(), 10, 15, -75);
  static const cv::Mat toneLut = Lut3(tone.data(), tone.data() + 256, tone.data() + 512);

  KernelRows("ToneTable/channels", "cv::LUT", [](benchmark::State& s, Work& w) {
    PointRow(s, w, [&] { PixelKernels::ApplyChannelLuts(w.Bits(), w.Bits(), w.W(), w.H(), w.Stride(), tone.data(), 0); },
             [&] { cv::LUT(w.ref, toneLut, w.ref); }, kTablePass);
  });
  // A table per pixel, chosen by its luminance: no shuffle does that, so no pass goal.
  KernelRows("ToneTable/luminance", "cv::LUT", [](benchmark::State& s, Work& w) {
    PointRow(s, w, [&] { PixelKernels::ApplyChannelLuts(w.Bits(), w.Bits(), w.W(), w.H(), w.Stride(), tone.data(), 1); },
             [&] { cv::LUT(w.ref, toneLut, w.ref); }, 0);
  });
  KernelRows("BrightnessContrastTable", "cv::LUT", [](benchmark::State& s, Work& w) {
    static BYTE table[256];
    PixelKernels::BrightnessContrastTable(-5, 125, table);
    static const cv::Mat lut = LutOf(table);
    PointRow(s, w, [&] { PixelKernels::ApplyTable(w.Bits(), w.W(), w.H(), w.Stride(), table); },
             [&] { cv::LUT(w.ref, lut, w.ref); }, kTablePass);
  });
  KernelRows("Curves", "cv::LUT", [](benchmark::State& s, Work& w) {
    static const BYTE xsB[] = {0, 85, 178, 255}, ysB[] = {0, 91, 160, 255};
    static const BYTE xsG[] = {0, 87, 174, 255}, ysG[] = {0, 94, 162, 255};
    static const BYTE xsR[] = {0, 112, 196, 255}, ysR[] = {0, 117, 216, 255};
    BYTE tb[256], tg[256], tr[256];
    PixelKernels::CurvesToLut(4, xsB, ysB, tb);
    PixelKernels::CurvesToLut(4, xsG, ysG, tg);
    PixelKernels::CurvesToLut(4, xsR, ysR, tr);
    const cv::Mat lut = Lut3(tb, tg, tr);
    PointRow(s, w,
             [&] {
               PixelKernels::ApplyCurves(w.Bits(), w.W(), w.H(), 3, w.Stride(), 4, xsB, ysB, 4, xsG, ysG, 4, xsR, ysR);
             },
             [&] { cv::LUT(w.ref, lut, w.ref); }, kTablePass);
  });
  KernelRows("ColorBalance", "cv::LUT", [](benchmark::State& s, Work& w) {
    BYTE r[256], g[256], b[256];
    for (int i = 0; i < 256; ++i) r[i] = g[i] = b[i] = static_cast<BYTE>(255 - i);
    const cv::Mat lut = Lut3(b, g, r);
    PointRow(s, w, [&] { PixelKernels::ColorBalance(w.Bits(), w.W(), w.H(), 3, 0, 20, 20, -50, false); },
             [&] { cv::LUT(w.ref, lut, w.ref); }, kTablePass);
  });
  KernelRows("ColorBalance/keepLightness", "cv::cvtColor BGR2HLS+HLS2BGR", [](benchmark::State& s, Work& w) {
    PointRow(s, w, [&] { PixelKernels::ColorBalance(w.Bits(), w.W(), w.H(), 3, 1, 20, -10, 30, true); },
             [&] {
               cv::cvtColor(w.ref, w.out, cv::COLOR_BGR2HLS);
               cv::cvtColor(w.out, w.ref, cv::COLOR_HLS2BGR);
             },
             0);
  });
  KernelRows("ToGrey", "cv::cvtColor BGR2GRAY+GRAY2BGR", [](benchmark::State& s, Work& w) {
    cv::Mat grey;
    PointRow(s, w, [&] { PixelKernels::ToGrey(w.Bits(), w.W(), w.H(), w.Stride()); },
             [&] {
               cv::cvtColor(w.ref, grey, cv::COLOR_BGR2GRAY);
               cv::cvtColor(grey, w.ref, cv::COLOR_GRAY2BGR);
             },
             kTablePass);
  });
  KernelRows("GreyDim", "cv::cvtColor BGR2GRAY+GRAY2BGR", [](benchmark::State& s, Work& w) {
    cv::Mat grey;
    PointRow(s, w, [&] { PixelKernels::GreyDim(&w.ours); },
             [&] {
               cv::cvtColor(w.ref, grey, cv::COLOR_BGR2GRAY);
               cv::cvtColor(grey, w.ref, cv::COLOR_GRAY2BGR);
             },
             kTablePass);
  });
  KernelRows("Invert", "cv::bitwise_not", [](benchmark::State& s, Work& w) {
    PointRow(s, w, [&] { PixelKernels::Invert(w.Bits(), w.W(), w.H(), w.Stride()); },
             [&] { cv::bitwise_not(w.ref, w.ref); }, kTablePass);
  });
  KernelRows("SquareLevels", "cv::LUT", [](benchmark::State& s, Work& w) {
    BYTE table[256];
    for (int v = 0; v < 256; ++v) table[v] = static_cast<BYTE>(v * v / 255);
    const cv::Mat lut = LutOf(table);
    PointRow(s, w, [&] { PixelKernels::SquareLevels(w.Bits(), w.W(), w.H(), w.Stride()); },
             [&] { cv::LUT(w.ref, lut, w.ref); }, kTablePass);
  });
  for (int size : {3, 5, 21, 51}) {
    KernelRows("BoxBlur/" + std::to_string(size), "cv::blur", [size](benchmark::State& s, Work& w) {
      Paired(s, [&] { w.Reset(); }, [&] { PixelKernels::BoxBlur(w.Bits(), w.W(), w.H(), w.Stride(), size); },
             [&] { cv::blur(w.ref, w.ref, cv::Size(size, size)); }, kAtMostReference);
    });
  }
  for (int size : {3, 5, 7, 21}) {
    KernelRows("GaussianBlur/" + std::to_string(size), "cv::GaussianBlur", [size](benchmark::State& s, Work& w) {
      Paired(s, [&] { w.Reset(); },
             [&] { PixelKernels::GaussianBlur(w.Bits(), w.W(), w.H(), w.Stride(), size, 0); },
             [&] { cv::GaussianBlur(w.ref, w.ref, cv::Size(size, size), 0); }, kAtMostReference);
    });
  }
  // The fair equivalent: its curves and tone table as one three-channel table, then the
  // saturation step as a colour matrix.
  KernelRows("CurveToneBoost", "cv::LUT (3 channels)+cv::transform", [](benchmark::State& s, Work& w) {
    static const BYTE xsB[] = {0, 85, 178, 255}, ysB[] = {0, 91, 160, 255};
    static const BYTE xsG[] = {0, 87, 174, 255}, ysG[] = {0, 94, 162, 255};
    static const BYTE xsR[] = {0, 112, 196, 255}, ysR[] = {0, 117, 216, 255};
    BYTE tb[256], tg[256], tr[256], t[256];
    PixelKernels::CurvesToLut(4, xsB, ysB, tb);
    PixelKernels::CurvesToLut(4, xsG, ysG, tg);
    PixelKernels::CurvesToLut(4, xsR, ysR, tr);
    PixelKernels::BrightnessContrastTable(10, 110, t);
    for (int i = 0; i < 256; ++i) {
      tb[i] = t[tb[i]];
      tg[i] = t[tg[i]];
      tr[i] = t[tr[i]];
    }
    const cv::Mat lut = Lut3(tb, tg, tr);
    // c' = grey + 1.449 (c - grey), grey = 0.114 B + 0.587 G + 0.299 R.
    const float k = 1484.0f / 1024.0f, wb = 7471.0f / 65536, wg = 38470.0f / 65536, wr = 19595.0f / 65536;
    cv::Matx33f m;
    for (int row = 0; row < 3; ++row) {
      const float wts[3] = {wb, wg, wr};
      for (int col = 0; col < 3; ++col) m(row, col) = (1 - k) * wts[col] + (row == col ? k : 0.0f);
    }
    Paired(s, [&] { w.Reset(); }, [&] { PixelKernels::CurveToneBoost(&w.ours); },
           [&] {
             cv::LUT(w.ref, lut, w.ref);
             cv::transform(w.ref, w.ref, m);
           },
           kAtMostReference);
  });
  KernelRows("OilPaint", "cv::xphoto::oilPainting", [](benchmark::State& s, Work& w) {
    Paired(s, [&] { w.Reset(); }, [&] { PixelKernels::OilPaint(&w.ours, 3, 1); },
           [&] { cv::xphoto::oilPainting(w.ref, w.out, 7, 8, cv::COLOR_BGR2GRAY); }, kAtMostReference);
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
             [&] { cv::remap(w.ref, w.out, mapX, mapY, cv::INTER_NEAREST); }, kAtMostReference);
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
    state.counters["goal_ratio"] = kAtMostReference.ratio;
  });
  Repeated(b)->MinTime(0.05);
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

// Each filter at the result size must take less than this on one core.
constexpr double kFilterGoalMs = 5.0;
// The 13 thumbnails of the filter strip, the shrink of the picture included.
constexpr double kStripGoalMs = 3.0;

void RegisterFilters() {
  for (int i = 0; i < 3; ++i) {
    const Size size = kFilterSizes[i];
    const bool result = size.w == 800;
    for (int index = 0; index < CPictureFilterEngine::kFilterCount; ++index) {
      const std::string name =
          "ApplyFilter/" + std::to_string(index) + "/" + kFilterSizeNames[i] + "/" + size.Name();
      auto* b = benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        Work work(size.w, size.h);
        CPictureFilterEngine engine(PackageName());
        engine.ApplyFilter(&work.ours, index);  // loads the masks: timed apart below
        state.SetLabel(FilterSlots(index).empty() ? "nearest kernel" : "cv::resize+cv::addWeighted per mask");
        Paired(state, [&] { work.Reset(); }, [&] { engine.ApplyFilter(&work.ours, index); },
               [&] { ReferenceFilter(index, work.ref, work.out, false); }, Goal{0, result ? kFilterGoalMs : 0, 0});
      });
      Repeated(b)->MinTime(0.05);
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
    Repeated(b)->MinTime(0.05);
  }
  // The filter strip as the editor draws it: the picture shrunk once to 48 x 48, then
  // every menu row's filter on a copy of the shrunk picture (the first row shows it as it
  // is). The engine has loaded its masks before, as it has after the first strip.
  auto* strip = benchmark::RegisterBenchmark("FilterStrip/13 thumbnails/800x800", [](benchmark::State& state) {
    Work work(800, 800);
    CPictureFilterEngine engine(PackageName());
    const FilterMenuRow* rows = nullptr;
    int count = 0;
    engine.GetFilterMenu(&rows, &count);
    auto render = [&] {
      CxImage source;
      work.ours.Resample(48, 48, 0, &source);
      for (int row = 0; row < count; ++row) {
        CxImage thumbnail(source, true, true, true);
        engine.ApplyFilter(&thumbnail, rows[row].filterIndex);
        benchmark::DoNotOptimize(thumbnail.GetBits(0));
      }
    };
    render();
    state.SetLabel("goal: under 3 ms");
    Paired(state, [] {}, render, {}, Goal{0, kStripGoalMs, 0});
  });
  Repeated(strip)->MinTime(0.05);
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

std::vector<BYTE> ReadBytes(const std::string& path) {
  std::vector<BYTE> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  BYTE chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(f);
  return bytes;
}

// JPEG through the file layer within 5% of the codec library called directly: its
// TurboJPEG API on the same file, to the same bottom-up BGR rows.
constexpr Goal kCodecGoal{1.05, 0, 0};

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
    tjhandle tj = tjInitDecompress();
    state.SetLabel("TurboJPEG tjDecompress2 of the file read with stdio");
    Paired(state, [] {},
           [&] {
             CxImage picture;
             CFSImageFile file(name.c_str(), CFSImageFile::kModeReadPicture);
             picture.Decode(&file, CXIMAGE_FORMAT_UNKNOWN);
             benchmark::DoNotOptimize(picture.GetBits(0));
           },
           [&] {
             const std::vector<BYTE> bytes = ReadBytes(path);
             int w = 0, h = 0, sub = 0, space = 0;
             tjDecompressHeader3(tj, bytes.data(), bytes.size(), &w, &h, &sub, &space);
             const int pitch = (w * 3 + 3) / 4 * 4;
             std::vector<BYTE> out(static_cast<std::size_t>(pitch) * h);
             tjDecompress2(tj, bytes.data(), bytes.size(), out.data(), w, pitch, h, TJPF_BGR, TJFLAG_BOTTOMUP);
             benchmark::DoNotOptimize(out.data());
           },
           kCodecGoal);
    tjDestroy(tj);
    std::filesystem::remove(path);
  });
  Repeated(decode)->Unit(benchmark::kMillisecond)->Iterations(3);

  auto* encode = benchmark::RegisterBenchmark("Codec/JpegEncode/CFSImageFile/800x800", [](benchmark::State& state) {
    CxImage picture = MakePicture(800, 800);
    const std::string path = TempPath("zvbench-encode.jpg");
    const std::u16string name = OsName(path);
    tjhandle tj = tjInitCompress();
    state.SetLabel("TurboJPEG tjCompress2, written with stdio");
    Paired(state, [] {},
           [&] {
             CFSImageFile file(name.c_str(), CFSImageFile::kModeCreateWrite);
             picture.Encode(&file, CXIMAGE_FORMAT_JPG);
           },
           [&] {
             unsigned char* jpeg = nullptr;
             unsigned long size = 0;
             tjCompress2(tj, picture.GetBits(0), 800, static_cast<int>(picture.GetEffWidth()), 800, TJPF_BGR, &jpeg,
                         &size, TJSAMP_420, picture.GetJpegQuality(), TJFLAG_BOTTOMUP);
             std::FILE* f = std::fopen(path.c_str(), "wb");
             if (f) {
               std::fwrite(jpeg, 1, size, f);
               std::fclose(f);
             }
             tjFree(jpeg);
           },
           kCodecGoal);
    tjDestroy(tj);
    std::filesystem::remove(path);
  });
  Repeated(encode)->MinTime(0.05);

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
  Repeated(png)->MinTime(0.05);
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
