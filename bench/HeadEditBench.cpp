// The head editor's redraw at its working size, beside the picture engine's own
// benchmarks: the editor rebuilds its preview on its timer after every change, so one
// redraw should take well under a frame at 60 Hz (16.7 ms) on one core.
//
//   HeadEditRedraw/full:    decode the file, fit it into the 400 x 400 editing area, cut
//                           the 375-pixel selection, one filter, the shade mask, one frame
//   HeadEditLoadAndFit:     the decode and fit alone (once per picture, not per redraw)
//   HeadEditRedraw/preview: what the redraw timer does on a loaded picture (cut, filter,
//                           shade)
//   HeadEditFrame:          the frame drawn onto the 375-pixel head (results only)
//   HeadEditSaveJpeg:       the 800 x 800 result encoded as the saved JPEG
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "headedit/CHFrameConfig.h"
#include "headedit/FSImageFile.h"
#include "headedit/HeadEditParams.h"
#include "headedit/PictureFilterEngine.h"
#include "headedit/ShadeMask.h"
#include "host/FramePackageMaker.h"
#include "host/TempFolder.h"
#include "trellis/FS.h"
#include "ximage/XMemFile.h"

namespace {

constexpr LONG kArea = 400, kSelection = 375, kSource = 1600;

std::u16string OsName(const std::string& path) {
  const std::string name = "OSRoot:" + path;
  return std::u16string(name.begin(), name.end());
}

struct Editor {
  std::vector<BYTE> file;  // the picture as the user picked it: a 1600 x 1600 JPEG
  CPictureFilterEngine filters{OsName(ZV_FILTER_PACKAGE)};
  CCHFrameConfig frames;
  CHeadEditParams params;
  CShadeMask shade;
  CxImage display;
  std::string folder = host::MakeTempFolder("headedit_bench");

  Editor() {
    CxImage sample;
    {
      CFSImageFile in(OsName(ZV_SAMPLE_PICTURE).c_str(), CFSImageFile::kModeReadPicture);
      sample.Decode(&in, CXIMAGE_FORMAT_UNKNOWN);
    }
    sample.Resample(kSource, kSource, 0);
    CxMemFile jpeg;
    sample.Encode(&jpeg, CXIMAGE_FORMAT_JPG);
    file = jpeg.Data();
    for (const auto& entry : host::FramePackageEntries({"gold"}))
      FS::WriteWholeFile(OsName(folder + "/" + entry.name), entry.bytes.data(), entry.bytes.size());
    frames.Load(OsName(folder + "/").c_str(), 0);
    params.SetFilter(1);
    params.SetFrame(0);
    // A painted mask as after one stroke in the shade panel.
    CxImage preview(sample);
    preview.Resample(kSelection, kSelection, 0);
    shade.SetParams(40, 4, false);
    shade.Enter(&preview, nullptr);
    shade.Dab(kSelection / 2, kSelection / 2, kSelection, true);
    shade.EndStroke();
    display = Fit(sample);
  }
  ~Editor() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  static CxImage Fit(CxImage& source) {
    CxImage out;
    source.Resample(kArea, kArea, 0, &out);
    return out;
  }
  void Preview(CxImage& from, CxImage* preview) {
    const LONG m = (kArea - kSelection) / 2;
    from.Crop(m, m, m + kSelection, m + kSelection, preview);
    params.ApplyHueAndFilter(preview, &filters);
    shade.ApplyTo(preview);
  }
};

Editor& TheEditor() {
  static Editor* editor = new Editor();
  return *editor;
}

void FullRedraw(benchmark::State& state) {
  Editor& e = TheEditor();
  for (auto _ : state) {
    CxImage source;
    source.Decode(e.file.data(), static_cast<DWORD>(e.file.size()), CXIMAGE_FORMAT_UNKNOWN);
    CxImage display = Editor::Fit(source), preview;
    e.Preview(display, &preview);
    e.params.ApplyFrame(&preview, &e.frames);
    benchmark::DoNotOptimize(preview.GetBits(0));
  }
}

void LoadAndFit(benchmark::State& state) {
  Editor& e = TheEditor();
  for (auto _ : state) {
    CxImage source;
    source.Decode(e.file.data(), static_cast<DWORD>(e.file.size()), CXIMAGE_FORMAT_UNKNOWN);
    CxImage display = Editor::Fit(source);
    benchmark::DoNotOptimize(display.GetBits(0));
  }
}

void PreviewRedraw(benchmark::State& state) {
  Editor& e = TheEditor();
  for (auto _ : state) {
    CxImage preview;
    e.Preview(e.display, &preview);
    benchmark::DoNotOptimize(preview.GetBits(0));
  }
}

void Frame(benchmark::State& state) {
  Editor& e = TheEditor();
  CxImage preview;
  e.Preview(e.display, &preview);
  for (auto _ : state) {
    CxImage framed(preview);
    e.params.ApplyFrame(&framed, &e.frames);
    benchmark::DoNotOptimize(framed.GetBits(0));
  }
}

void SaveJpeg(benchmark::State& state) {
  Editor& e = TheEditor();
  CxImage result;
  e.display.Resample(800, 800, 0, &result);
  for (auto _ : state) {
    CxMemFile out;
    result.Encode(&out, CXIMAGE_FORMAT_JPG);
    benchmark::DoNotOptimize(out.Data().data());
  }
}

BENCHMARK(FullRedraw)->Name("HeadEditRedraw/full")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAndFit)->Name("HeadEditLoadAndFit")->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewRedraw)->Name("HeadEditRedraw/preview")->Unit(benchmark::kMillisecond);
BENCHMARK(Frame)->Name("HeadEditFrame")->Unit(benchmark::kMillisecond);
BENCHMARK(SaveJpeg)->Name("HeadEditSaveJpeg")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
