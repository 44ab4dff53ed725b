/*
 * Builds frame packages in memory: FramePackageEntries draws two pictures per name and writes the
 * catalogue that lists them, and ZipBytes turns such entries into the bytes of a zip. Md5Hex gives
 * the digest text for bytes like these. No state is kept between calls.
 */
#include "host/FramePackageMaker.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/TempFolder.h"
#include "standin/LocalPath.h"
#include "trellis/Md5Digest.h"
#include "ximage/XImage.h"
#include "ximage/XMemFile.h"

namespace host {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::vector<std::uint8_t> FramePicturePng(DWORD side, RGBQUAD colour) {
  CxImage picture(side, side, 24);
  picture.AlphaCreate();
  for (DWORD y = 0; y < side; ++y)
    for (DWORD x = 0; x < side; ++x) {
      picture.SetPixelColor(x, y, colour);
      // The window runs from one quarter up to, but not including, three quarters: for side 40
      // that is pixels 10 to 29 both ways.
      const bool window = x >= side / 4 && x < side * 3 / 4 && y >= side / 4 && y < side * 3 / 4;
      picture.AlphaSet(x, y, window ? 0 : 255);
    }
  CxMemFile file;
  if (!picture.Encode(&file, CXIMAGE_FORMAT_PNG)) return {};
  return file.Data();
}

PackageEntries FramePackageEntries(const std::vector<std::string>& names) {
  // RGBQUAD stores blue, green, red, so the first entry is a red: blue 40, green 40, red 200.
  static const RGBQUAD kColours[] = {{40, 40, 200, 0}, {40, 160, 40, 0}, {200, 120, 40, 0}, {160, 40, 160, 0}};
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list>\n";
  PackageEntries entries;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    xml += "  <frame vip=\"" + std::to_string(i % 2) + "\" description=\"Frame " + name + "\" name=\"" + name +
           "\" bigT=\"\" angle=\"0\" startx=\"10\" starty=\"10\" width=\"20\" height=\"20\" aplpha=\"255\"/>\n";
    // The colours repeat after four names: the fifth frame gets the first colour again.
    const RGBQUAD colour = kColours[i % std::size(kColours)];
    entries.push_back({name + ".png", FramePicturePng(40, colour), 0});
    entries.push_back({name + "_600.png", FramePicturePng(240, colour), 0});
  }
  xml += "</list>\n";
  // Put in front once the loop has completed the text, so the catalogue is the package's first
  // entry.
  entries.insert(entries.begin(), {"CHFrameConfig.xml", Bytes(xml), 0});
  return entries;
}

std::string ZipBytes(const PackageEntries& entries) {
  const std::string folder = MakeTempFolder("framepack");
  const std::string path = folder + "/package.zip";
  std::string bytes;
  if (FS::ZipFileSystem::WritePackage(path, entries)) {
    // The stream closes at the end of this block, before the folder is removed; Windows refuses to
    // delete a file opened this way.
    std::ifstream in(Standin::LocalPath(path), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::error_code ignored;
  std::filesystem::remove_all(Standin::LocalPath(folder), ignored);
  return bytes;
}

std::string Md5Hex(std::string_view bytes) {
  trellis::Md5Digest digest;
  std::uint8_t out[trellis::Md5Digest::kSize] = {};
  if (!digest.Update(bytes.data(), bytes.size()) || !digest.Finish(out)) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : out) {
    // High half first: 0xAF gives "a", then "f".
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

}  // namespace host
