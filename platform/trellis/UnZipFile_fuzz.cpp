// A downloaded zip package unpacked into a folder: whatever the bytes, either every entry
// lands inside the target, or the package is refused and nothing of it stays; nothing
// is ever written beside the target.
#include <filesystem>
#include <string>

#include "FuzzTarget.h"
#include "host/TempFolder.h"
#include "trellis/FS.h"
#include "trellis/UnZipFile.h"
#include "trellis/standin/TrellisStandin.h"

namespace {

struct Root {
  Root() : path(host::MakeTempFolder("unzip_fuzz")) {
    TrellisStandin::SetStorageRoot(path);
    TrellisStandin::SetStoragePrefix(u"Fuzz:", "fuzz");
  }
  ~Root() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

// The names under the storage folder, relative to it.
std::size_t CountOutside(const std::filesystem::path& folder) {
  std::size_t outside = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().filename() != "p.zip" && e.path().filename() != "out") ++outside;
  return outside;
}

}  // namespace

ZV_FUZZ_TARGET(data, size) {
  static Root root;
  ZV_FUZZ_CHECK(FS::WriteWholeFile(u"Fuzz:p.zip", data, size));
  const BOOL ok = CUnZipFile::UnZipFile(u"Fuzz:p.zip", u"Fuzz:out", {64, 4u << 20});
  const std::filesystem::path folder = std::filesystem::path(root.path) / "fuzz";
  ZV_FUZZ_CHECK(CountOutside(folder) == 0);
  if (!ok) ZV_FUZZ_CHECK(!FS::DirectoryExists(u"Fuzz:out"));
  std::error_code ignored;
  std::filesystem::remove_all(folder / "out", ignored);
  return 0;
}
