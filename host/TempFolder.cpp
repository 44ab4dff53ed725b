/*
 * Makes a new folder by trying random name suffixes until one did not exist before.
 */
#include "host/TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "standin/LocalPath.h"

namespace host {

std::string MakeTempFolder(const std::string& prefix) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path temp = fs::temp_directory_path(error);
  if (error) throw std::runtime_error("no temporary folder");
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    // The mask keeps 48 bits, which is 12 hex digits; with the dash and the terminator that takes
    // 14 of the 16 characters.
    std::snprintf(suffix, sizeof suffix, "-%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    const fs::path folder = temp / Standin::LocalPath(prefix + suffix);
    // False also for a folder that already exists, so another user's folder is not shared and the
    // next suffix is tried.
    if (fs::create_directory(folder, error)) return Standin::Utf8Path(folder);
  }
  throw std::runtime_error("cannot make a temporary folder for " + prefix);
}

}  // namespace host
