// Local file names are UTF-8 in std::string throughout the stand-ins. On Windows a
// std::filesystem::path made from a plain std::string reads it in the system's narrow
// code page, so names cross to and from std::filesystem through these, which keep the
// whole name on both targets. Header only: any layer may use it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Standin {

inline std::filesystem::path LocalPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// With '/' between folders on every target (Windows takes it as well as a backslash).
inline std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace Standin
