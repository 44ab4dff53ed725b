// A zip package from outside (a downloaded resource pack): open it, list it, and open
// and read every entry, each within the entry cap.
#include <memory>
#include <vector>

#include "FuzzTarget.h"
#include "trellis/FS.h"
#include "trellis/ZipFileSystem.h"

ZV_FUZZ_TARGET(data, size) {
  constexpr std::uint64_t kEntryCap = 1u << 20;
  auto fs = FS::ZipFileSystem::OpenMemory(std::vector<std::uint8_t>(data, data + size), kEntryCap);
  if (!fs) return 0;
  for (const std::string& name : fs->EntryNames()) {
    ZV_FUZZ_CHECK(fs->Exists(name));
    const std::string folder = name.substr(0, name.rfind('/') == std::string::npos ? 0 : name.rfind('/'));
    ZV_FUZZ_CHECK(!fs->List(folder).empty());
    std::unique_ptr<FS::IFile> file = fs->Open(name, FS::Read);
    if (!file) continue;  // refused: over the cap, or data that does not match its header
    ZV_FUZZ_CHECK(file->Size() >= 0 && static_cast<std::uint64_t>(file->Size()) <= kEntryCap);
    std::uint8_t buffer[4096];
    std::int64_t total = 0;
    for (std::size_t n; (n = file->Read(buffer, sizeof buffer)) > 0;) total += static_cast<std::int64_t>(n);
    ZV_FUZZ_CHECK(total == file->Size());
    // Positions that overflow are refused and leave the position where it was.
    ZV_FUZZ_CHECK(file->Seek(1, 0) && !file->Seek(INT64_MAX, 1) && !file->Seek(INT64_MIN, 1) && file->Tell() == 1);
  }
  return 0;
}
