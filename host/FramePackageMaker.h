// Custom-head frame packages as the server delivers them, made by the project for tests
// and zvhost: a zip with the catalogue "CHFrameConfig.xml" and, per frame, a normal
// (name + ".png") and a large (name + "_600.png") picture, plus the hostile packages the
// module must refuse. The pictures are opaque frames of one colour around a transparent
// head window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/ZipFileSystem.h"
#include "ximage/XImage.h"

namespace host {

using PackageEntries = std::vector<FS::ZipFileSystem::PackageEntry>;

// A frame picture as PNG bytes: side x side of colour around a transparent window in the
// middle half.
std::vector<std::uint8_t> FramePicturePng(DWORD side, RGBQUAD colour);
// The entries of a package with one frame per name; frame i has colour index i.
PackageEntries FramePackageEntries(const std::vector<std::string>& names);
// The zip of entries as bytes (written through a temporary file); empty on failure.
std::string ZipBytes(const PackageEntries& entries);
// The MD5 digest of bytes as lower-case hex text.
std::string Md5Hex(std::string_view bytes);

}  // namespace host
