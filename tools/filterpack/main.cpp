// filterpack: writes the filter package the picture filter engine mounts, or the sample
// portrait of the stand-in host.
//
//   filterpack --package OUT.zip     all masks, as JPEG, in OUT.zip
//   filterpack --sample OUT.jpg      the sample portrait
//   filterpack --masks FOLDER        every mask as a loose JPEG (for looking at them)
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "filterpack/FilterMasks.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return !bytes.empty() && static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: filterpack --package OUT.zip | --sample OUT.jpg | --masks FOLDER\n");
    return 2;
  }
  const std::string mode = argv[1], out = argv[2];
  if (mode == "--package") {
    if (!FilterPack::WriteFilterPackage(out)) {
      std::fprintf(stderr, "filterpack: cannot write the package %s\n", out.c_str());
      return 1;
    }
    return 0;
  }
  if (mode == "--sample") {
    CxImage sample = FilterPack::RenderSamplePortrait();
    if (!WriteFile(out, FilterPack::EncodeJpeg(sample))) {
      std::fprintf(stderr, "filterpack: cannot write the sample %s\n", out.c_str());
      return 1;
    }
    return 0;
  }
  if (mode == "--masks") {
    std::error_code error;
    std::filesystem::create_directories(out, error);
    for (const FilterPack::MaskRecipe& recipe : FilterPack::Recipes()) {
      CxImage mask = FilterPack::RenderMask(recipe.fileName);
      const std::string path = (std::filesystem::path(out) / recipe.fileName).string();
      if (!WriteFile(path, FilterPack::EncodeJpeg(mask))) {
        std::fprintf(stderr, "filterpack: cannot write %s\n", path.c_str());
        return 1;
      }
    }
    return 0;
  }
  std::fprintf(stderr, "filterpack: unknown mode %s\n", mode.c_str());
  return 2;
}
