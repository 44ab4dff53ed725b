/*
 * Serves the files of a zip archive through the IFileSystem interface, using libzip. Opening a
 * package builds an index from lower-case checked names to archive positions; Open, Exists and
 * List pass their argument through the same NormaliseName and Lower steps, so stored and requested
 * names meet in one form. Open unpacks a whole entry into a MemoryFile, which from then on needs
 * neither the archive nor the lock. WritePackage stands apart: it is static and creates archives
 * without touching an index.
 */
#include "trellis/ZipFileSystem.h"

#include <zip.h>

#include <algorithm>
#include <set>

namespace FS {

namespace {

// What an entry's announced size may reserve before any byte of it has been read.
constexpr std::uint64_t kReserveBytes = 1u << 20;

// Changes ASCII letters only and keeps the length, so an offset into a lowered name also fits the
// original. List relies on this.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// An entry decompressed into memory.
class MemoryFile : public IFile {
 public:
  explicit MemoryFile(std::vector<std::uint8_t> data) : m_data(std::move(data)) {}
  std::size_t Read(void* data, std::size_t size) override {
    // Seek may leave the position past the end. Returning here keeps the subtraction below from
    // wrapping around.
    if (!data || m_pos >= static_cast<std::int64_t>(m_data.size())) return 0;
    // With 5 bytes, position 3 and a request for 7, this gives 2.
    const std::size_t n = std::min(size, m_data.size() - static_cast<std::size_t>(m_pos));
    std::copy_n(m_data.data() + m_pos, n, static_cast<std::uint8_t*>(data));
    m_pos += n;
    return n;
  }
  std::size_t Write(const void*, std::size_t) override { return 0; }
  bool Seek(std::int64_t offset, int origin) override {
    std::int64_t base = origin == 0 ? 0 : origin == 1 ? m_pos : origin == 2 ? static_cast<std::int64_t>(m_data.size()) : -1;
    // An origin other than 0, 1 or 2 gives -1 above and is refused here; the real bases are never
    // negative.
    if (base < 0) return false;
    std::int64_t target = 0;
    // The sum goes to a local first, so a refused seek leaves m_pos as it was. There is no upper
    // bound: a target past the end is accepted, and reads there return 0.
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return false;
    m_pos = target;
    return true;
  }
  std::int64_t Tell() override { return m_pos; }
  std::int64_t Size() override { return static_cast<std::int64_t>(m_data.size()); }
  bool Flush() override { return false; }

 private:
  std::vector<std::uint8_t> m_data;
  std::int64_t m_pos = 0;
};

}  // namespace

// Splits the name at its separators and rebuilds it from the checked parts, writing *out only on
// success. For example, "a\b/" becomes "a/b/", while "a//b" and "a/../b" are refused rather than
// simplified.
bool ZipFileSystem::NormaliseName(const std::string& raw, std::string* out) {
  // Names from libzip arrive as C strings, so the NUL test matters for lookup names, which could
  // otherwise be cut short in a C call.
  if (raw.empty() || raw.find('\0') != std::string::npos) return false;
  std::string s = raw;
  std::replace(s.begin(), s.end(), '\\', '/');
  if (s.front() == '/') return false;                       // absolute
  if (s.size() >= 2 && s[1] == ':') return false;           // drive letter
  if (s.find(':') != std::string::npos) return false;       // stream or device names
  std::string result;
  std::size_t start = 0;
  bool folder = false;
  // The bound includes s.size() so that the empty part after a trailing '/' is still seen: for
  // "a/" the second round starts at 2, the length, and marks a folder.
  while (start <= s.size()) {
    std::size_t end = s.find('/', start);
    if (end == std::string::npos) end = s.size();
    const std::string part = s.substr(start, end - start);
    if (end == s.size() && part.empty() && !result.empty()) {
      folder = true;  // a trailing '/' names a folder entry
      break;
    }
    if (part.empty() || part == "." || part == "..") return false;
    if (!result.empty()) result += '/';
    result += part;
    start = end + 1;
  }
  if (result.empty()) return false;
  *out = folder ? result + "/" : result;
  return true;
}

std::shared_ptr<ZipFileSystem> ZipFileSystem::OpenLocal(const std::string& path, std::uint64_t maxEntryBytes) {
  if (path.empty()) return nullptr;
  int error = 0;
  zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!archive) return nullptr;
  std::shared_ptr<ZipFileSystem> fs(new ZipFileSystem(archive, {}, maxEntryBytes));
  return fs;
}

std::shared_ptr<ZipFileSystem> ZipFileSystem::OpenMemory(std::vector<std::uint8_t> bytes,
                                                         std::uint64_t maxEntryBytes) {
  if (bytes.empty()) return nullptr;
  zip_error_t error;
  zip_error_init(&error);
  // The 0 means libzip neither copies nor frees the buffer, so the bytes must outlive the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    return nullptr;
  }
  zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (!archive) {
    // A source belongs to the archive only once the open succeeds; after a failure it must be
    // freed here.
    zip_source_free(source);
    return nullptr;
  }
  // The buffer moves into the storage; its heap block (and so the source's pointer) stays.
  return std::shared_ptr<ZipFileSystem>(new ZipFileSystem(archive, std::move(bytes), maxEntryBytes));
}

ZipFileSystem::ZipFileSystem(zip* archive, std::vector<std::uint8_t> bytes, std::uint64_t maxEntryBytes)
    : m_archive(archive), m_bytes(std::move(bytes)), m_maxEntryBytes(maxEntryBytes) {
  // Runs without the lock, since no other thread can hold the object during construction.
  BuildIndex();
}

ZipFileSystem::~ZipFileSystem() {
  // Closes without writing anything back. Members are destroyed after this body, so m_bytes is
  // still there while libzip lets go of its source.
  if (m_archive) zip_discard(m_archive);
}

void ZipFileSystem::BuildIndex() {
  const zip_int64_t count = zip_get_num_entries(m_archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    std::string name;
    // Folder entries are skipped too; Exists and List work folders out from the paths of the
    // files.
    if (!NormaliseName(st.name, &name) || name.back() == '/') continue;
    // An unknown size counts as 0 and so passes the first check in Open; the read loop there still
    // applies the cap.
    const std::uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    // emplace keeps the first of two names that differ only in case, so "A.txt" hides a later
    // "a.txt". The entry keeps its own spelling for List and EntryNames.
    m_entries.emplace(Lower(name), Entry{name, static_cast<std::uint64_t>(i), size});
  }
}

std::unique_ptr<IFile> ZipFileSystem::Open(const std::string& path, DWORD mode) {
  if (mode & (Write | Create)) return nullptr;
  std::string name;
  if (!NormaliseName(path, &name)) return nullptr;
  // Held through the whole unpacking, because a libzip archive must not be used by two threads at
  // once. Opens of one package therefore run one after another.
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_entries.find(Lower(name));
  if (it == m_entries.end() || it->second.size > m_maxEntryBytes) return nullptr;
  zip_file_t* file = zip_fopen_index(m_archive, it->second.index, 0);
  if (!file) return nullptr;
  // Read no more than the cap plus one byte, whatever the header claimed; memory grows
  // with the bytes that actually come, not with the size the header announces.
  std::vector<std::uint8_t> data;
  bool ok = true;
  try {
    data.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(it->second.size, kReserveBytes)));
    std::uint8_t chunk[65536];
    for (;;) {
      const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
      // A checksum mismatch also shows up as a read error, after data has already come out, so the
      // bytes gathered so far must be dropped.
      if (got < 0) {
        ok = false;
        break;
      }
      if (got == 0) break;
      // Checked before the insert, so data never exceeds the cap. With a cap of 100000, one full
      // chunk of 65536 fits and a second is refused.
      if (data.size() + static_cast<std::uint64_t>(got) > m_maxEntryBytes) {
        ok = false;
        break;
      }
      data.insert(data.end(), chunk, chunk + got);
    }
  } catch (const std::bad_alloc&) {
    // Caught here so that the file handle is still closed below and the caller gets null.
    ok = false;
  }
  zip_fclose(file);
  if (!ok) return nullptr;
  return std::make_unique<MemoryFile>(std::move(data));
}

bool ZipFileSystem::Exists(const std::string& path) {
  std::string name;
  if (!NormaliseName(path, &name)) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  if (name.back() == '/') name.pop_back();
  if (m_entries.count(Lower(name))) return true;
  const std::string prefix = Lower(name) + "/";
  // Keys are sorted, so the first key not below the prefix shows whether the folder holds
  // anything. The '/' in the prefix keeps "filter" from matching "filterresources/a.jpg".
  auto it = m_entries.lower_bound(prefix);
  return it != m_entries.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

bool ZipFileSystem::Remove(const std::string&) { return false; }

std::vector<std::string> ZipFileSystem::List(const std::string& folder) {
  std::string prefix;
  if (!folder.empty() && folder != "/") {
    if (!NormaliseName(folder, &prefix)) return {};
    if (prefix.back() != '/') prefix += '/';
  }
  const std::string key = Lower(prefix);
  std::lock_guard<std::mutex> guard(m_lock);
  std::set<std::string> names;
  for (auto it = m_entries.lower_bound(key); it != m_entries.end() && it->first.compare(0, key.size(), key) == 0;
       ++it) {
    const std::string rest = it->second.name.substr(prefix.size());
    // Cuts at the next '/', so a subfolder appears by its own name, and the set merges the many
    // files below it into one.
    names.insert(rest.substr(0, rest.find('/')));
  }
  return {names.begin(), names.end()};
}

bool ZipFileSystem::WritePackage(const std::string& path,
                                 const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries) {
  std::vector<PackageEntry> plain;
  plain.reserve(entries.size());
  for (const auto& [name, bytes] : entries) plain.push_back({name, bytes, 0});
  return WritePackage(path, plain);
}

bool ZipFileSystem::WritePackage(const std::string& path, const std::vector<PackageEntry>& entries) {
  int error = 0;
  zip* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  for (const PackageEntry& entry : entries) {
    zip_int64_t index = -1;
    if (!entry.name.empty() && entry.name.back() == '/') {
      index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // libzip reads the buffer at zip_close, while `entries` is still alive.
      zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
      if (source) index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
      // zip_file_add takes over the source only when it succeeds.
      if (source && index < 0) zip_source_free(source);
    }
    // The Unix mode sits in the upper 16 bits of the external attributes: 0100644 is 0x81A4 and is
    // stored as 0x81A40000.
    if (index < 0 || (entry.unixMode && zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                                                         ZIP_OPSYS_UNIX, entry.unixMode << 16) != 0)) {
      zip_discard(archive);
      return false;
    }
  }
  // Compression and writing happen in this call, so disk errors appear here. A failed close leaves
  // the archive open, hence the discard.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return false;
  }
  return true;
}

std::vector<std::string> ZipFileSystem::EntryNames() const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<std::string> names;
  for (const auto& [key, entry] : m_entries) names.push_back(entry.name);
  return names;
}

}  // namespace FS
