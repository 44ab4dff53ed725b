/*
 * Runs one picture through the filter engine in a HostWorld of its own, with no module involved.
 * The command line becomes a PictureOptions, the filter package is copied into the world's
 * storage, and the engine built after that hands out the menu rows from which one is chosen. The
 * picture is then decoded, brought to 24 bits, filtered in place and encoded as a JPEG. The order
 * matters: the engine looks for the package when it is constructed, and it must be gone before the
 * world is.
 */
#include "PictureScenario.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Scenario.h"
#include "headedit/FSImageFile.h"
#include "headedit/PictureFilterEngine.h"
#include "headedit/PictureHelper.h"
#include "host/HostWorld.h"
#include "trellis/RZString.h"
#include "ximage/XImage.h"

namespace {

// Cut from a row's key to get the short name: Zelvo_NewCustomHead_Decorate_Filter_GrayLomo is
// listed as GrayLomo.
constexpr std::u16string_view kKeyPrefix = u"Zelvo_NewCustomHead_Decorate_Filter_";

struct PictureOptions {
  bool list = false;
  std::string in = ZV_SAMPLE_PICTURE;
  std::string filter;  // empty: the first row that filters
  std::string out = "zvhost-picture.jpg";
};

std::string Utf8(std::u16string_view text) { return Util::Convert::Utf16ToUtf8(text).str(); }

// The menu name of a row: its bundle key without the common prefix.
std::string ShortName(const FilterMenuRow& row) {
  std::u16string_view key = row.nameKey;
  // A key shorter than the prefix is no problem, because substr clamps its count; a key without
  // the prefix is kept whole.
  if (key.substr(0, kKeyPrefix.size()) == kKeyPrefix) key.remove_prefix(kKeyPrefix.size());
  return Utf8(key);
}

// Folds only the letters A to Z, so bytes of non-ASCII UTF-8 characters have to match exactly.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Starts at 2 because argv[1] is the scenario's name. An option that lacks its value falls through
// to the last else and is refused like an unknown one; when an option is repeated, the later value
// wins.
bool Parse(int argc, char** argv, PictureOptions* options) {
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--list") options->list = true;
    else if (arg == "--in" && hasValue) options->in = argv[++i];
    else if (arg == "--filter" && hasValue) options->filter = argv[++i];
    else if (arg == "--out" && hasValue) options->out = argv[++i];
    else return false;
  }
  return true;
}

// A storage name for a local path: "OSRoot:" and the absolute path.
CRZStringW OsName(const std::string& path) {
  // The error_code overload does not throw for a path that cannot be made absolute; the path is
  // then used as it was given.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return CRZStringW(u"OSRoot:") + Util::Convert::Utf8ToUtf16(error ? path : absolute.string());
}

// Answers -1 when the size cannot be read, which is then printed as the byte count.
long long FileBytes(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? -1 : static_cast<long long>(size);
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int RunPictureScenario(int argc, char** argv) {
  PictureOptions options;
  if (!Parse(argc, argv, &options)) {
    std::fprintf(stderr, "usage: zvhost picture --list\n"
                         "       zvhost picture [--in FILE] [--filter NAME] [--out FILE]\n");
    return 2;
  }

  host::HostWorld world;
  std::string copyError;
  // The result is not tested here, because --list and rows without a filter can go on without the
  // package. copyError is kept for the message after the IsMounted test.
  zvhost::PlaceFilterPackage(world, ZV_FILTER_PACKAGE, &copyError);

  // The engine mounts the package it finds now; it goes before the world does.
  std::optional<CPictureFilterEngine> engine(std::in_place);
  const FilterMenuRow* rows = nullptr;
  int count = 0;
  engine->GetFilterMenu(&rows, &count);

  if (options.list) {
    std::printf("The filter menu (%d rows):\n", count);
    std::printf("  %-4s %-14s %-7s %s\n", "row", "name", "filter", "string-bundle key");
    for (int i = 0; i < count; ++i)
      std::printf("  %-4d %-14s %-7d %s\n", i, ShortName(rows[i]).c_str(), static_cast<int>(rows[i].filterIndex),
                  Utf8(rows[i].nameKey).c_str());
    return 0;
  }

  const FilterMenuRow* chosen = nullptr;
  for (int i = 0; i < count && !chosen; ++i) {
    // Without --filter the first row with an index of 0 or more wins. A name may also pick a row
    // with a negative index, which passes the picture on unfiltered.
    if (options.filter.empty() ? rows[i].filterIndex >= 0
                               : SameText(options.filter, ShortName(rows[i])) ||
                                     SameText(options.filter, Utf8(rows[i].nameKey)))
      chosen = &rows[i];
  }
  if (!chosen) {
    std::fprintf(stderr, "zvhost picture: no filter named \"%s\" in the menu (zvhost picture --list shows it)\n",
                 options.filter.c_str());
    return 1;
  }
  if (chosen->filterIndex >= 0 && !engine->IsMounted()) {
    std::fprintf(stderr, "zvhost picture: the filter package %s could not be put in place (%s)\n", ZV_FILTER_PACKAGE,
                 copyError.empty() ? "not a package" : copyError.c_str());
    return 1;
  }

  std::printf("ZVMisc picture filter on the stand-in host (storage root %s)\n", world.StorageRoot().c_str());
  CPictureHelper helper;
  CxImage picture;
  {
    // The inner scope ends the input file object before the output one is made, even when --in and
    // --out name the same file.
    CFSImageFile file(OsName(options.in).c_str(), CFSImageFile::kModeReadPicture);
    if (!file.IsOpen()) {
      std::fprintf(stderr, "zvhost picture: cannot open %s\n", options.in.c_str());
      return 1;
    }
    // The outcome is judged by IsValid below, after the file object is gone.
    picture.Decode(&file, CXIMAGE_FORMAT_UNKNOWN);
  }
  if (!picture.IsValid()) {
    std::fprintf(stderr, "zvhost picture: %s is not a readable picture (%s)\n", options.in.c_str(),
                 picture.GetLastError());
    return 1;
  }
  std::printf("   in:     %s, %u x %u, %u bits, %lld bytes\n", options.in.c_str(),
              static_cast<unsigned>(picture.GetWidth()), static_cast<unsigned>(picture.GetHeight()),
              static_cast<unsigned>(picture.GetBpp()), FileBytes(options.in));
  // Done before the clock starts, so the time printed leaves out decoding and conversion.
  helper.ConvertTo24Bits(&picture);

  const auto start = std::chrono::steady_clock::now();
  // ApplyFilter works on picture itself, so the same object is encoded below. With a negative
  // index the call is skipped and the picture is just written again as a JPEG.
  if (chosen->filterIndex >= 0 && !engine->ApplyFilter(&picture, chosen->filterIndex)) {
    std::fprintf(stderr, "zvhost picture: filter %s (index %d) failed\n", ShortName(*chosen).c_str(),
                 static_cast<int>(chosen->filterIndex));
    return 1;
  }
  std::printf("   filter: %s (filter index %d, report id \"%s\"), %.1f ms\n", ShortName(*chosen).c_str(),
              static_cast<int>(chosen->filterIndex), Utf8(chosen->reportId).c_str(), MillisecondsSince(start));

  {
    CFSImageFile file(OsName(options.out).c_str(), CFSImageFile::kModeCreateWrite);
    if (!file.IsOpen() || !picture.Encode(&file, CXIMAGE_FORMAT_JPG)) {
      std::fprintf(stderr, "zvhost picture: cannot write %s\n", options.out.c_str());
      return 1;
    }
  }
  // The output file object has gone out of scope by now, so FileBytes looks at the file after
  // writing has ended.
  std::printf("   out:    %s, %u x %u JPEG (quality %u), %lld bytes\n", options.out.c_str(),
              static_cast<unsigned>(picture.GetWidth()), static_cast<unsigned>(picture.GetHeight()),
              static_cast<unsigned>(picture.GetJpegQuality()), FileBytes(options.out));
  // Early returns keep the same order without this call, since engine is declared after world and
  // locals are destroyed in reverse.
  engine.reset();
  return 0;
}
