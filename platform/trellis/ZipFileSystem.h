// A read-only storage over a zip package, for mounting with FS::AddFileSystem (the
// filter package is mounted as "ZelvoZipStorage:").
//
// Entry names are checked when the package is opened: '\' counts as '/', and an entry
// whose name is absolute, carries a drive letter, contains a NUL, an empty folder name,
// "." or "..", is left out, so no name can reach outside the mount. Lookups compare names
// without regard to ASCII case, as the package's Windows origin expects. An entry is
// decompressed into memory when opened; entries larger than the cap (by their header or
// by what actually comes out of them) cannot be opened. Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "trellis/FS.h"

struct zip;

namespace FS {

class ZipFileSystem : public IFileSystem {
 public:
  static constexpr std::uint64_t kDefaultMaxEntryBytes = 64u << 20;

  // The package at a local path; null when it is missing or not a zip.
  static std::shared_ptr<ZipFileSystem> OpenLocal(const std::string& path,
                                                  std::uint64_t maxEntryBytes = kDefaultMaxEntryBytes);
  // A package held in memory.
  static std::shared_ptr<ZipFileSystem> OpenMemory(std::vector<std::uint8_t> bytes,
                                                   std::uint64_t maxEntryBytes = kDefaultMaxEntryBytes);
  ~ZipFileSystem() override;

  // Read modes only: a mode with the write or create bit fails.
  std::unique_ptr<IFile> Open(const std::string& path, DWORD mode) override;
  bool Exists(const std::string& path) override;
  bool Remove(const std::string& path) override;  // always false: read-only
  // Names of the files and folders directly inside folder ("" is the root).
  std::vector<std::string> List(const std::string& folder) override;

  // The checked entry names (with '/' separators) that the storage serves.
  std::vector<std::string> EntryNames() const;
  // Writes a package (entries deflated) at a local path, replacing it; for the package
  // generator and tests, which need packages of their own. Names are stored as given.
  static bool WritePackage(const std::string& path,
                           const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries);
  // The same with the Unix file mode stored per entry (0: none stored), so that a test
  // can write links and devices; a name ending in '/' is written as a folder entry.
  struct PackageEntry {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t unixMode = 0;
  };
  static bool WritePackage(const std::string& path, const std::vector<PackageEntry>& entries);
  // Turns an entry or lookup name into its checked form; false when it must be refused.
  static bool NormaliseName(const std::string& raw, std::string* out);

 private:
  ZipFileSystem(zip* archive, std::vector<std::uint8_t> bytes, std::uint64_t maxEntryBytes);
  void BuildIndex();

  mutable std::mutex m_lock;
  zip* m_archive;
  std::vector<std::uint8_t> m_bytes;  // backing store of an in-memory package
  std::uint64_t m_maxEntryBytes;
  struct Entry {
    std::string name;
    std::uint64_t index;
    std::uint64_t size;
  };
  std::map<std::string, Entry> m_entries;  // key: lower-case checked name
};

}  // namespace FS
