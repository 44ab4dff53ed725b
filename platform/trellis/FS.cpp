/*
 * Resolves names made of a storage prefix and a path, such as "res:img/a.png", and carries out
 * file operations on the result. A prefix leads to a mounted file system, to the whole local file
 * system or to a folder, which may lie under a common root. The operations journal their call,
 * resolve the name and then work on the local path or ask the mount. Mounts, prefixes and root
 * share one mutex, which Resolve holds for the lookup but not for the file work. Folders given as
 * relative paths resolve only once the root is set.
 */
#include "trellis/FS.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "standin/Journal.h"
#include "standin/LocalPath.h"
#include "trellis/standin/TrellisStandin.h"

namespace fs = std::filesystem;

namespace {

constexpr char16_t kOsRoot[] = u"OSRoot:";

// Under OSRoot: on Windows a drive ("C:") is a root of its own, which ".." never climbs
// above; a name without one is rooted on the current drive. Elsewhere there are no drives.
bool IsDrive(std::u16string_view part) {
#if defined(_WIN32)
  return part.size() == 2 && part[1] == u':' &&
         ((part[0] >= u'a' && part[0] <= u'z') || (part[0] >= u'A' && part[0] <= u'Z'));
#else
  (void)part;
  return false;
#endif
}
// The bit of the host's numbering that CreateWrite (0x9001) carries for "write a new
// file": it writes and truncates like Write.
constexpr DWORD kWriteNew = 0x8000;

// The keys of both maps include the colon, since Resolve looks up the name up to and including it:
// "res:" is found, "res" would not be.
struct FsState {
  std::mutex mutex;
  std::string root;
  std::map<std::u16string, std::string> prefixes;
  std::map<std::u16string, std::shared_ptr<FS::IFileSystem>> mounts;
};

FsState& State() {
  static FsState* state = new FsState();  // never destroyed: files may be touched during static destruction
  return *state;
}

std::string Utf8(std::u16string_view text) { return Util::Convert::Utf16ToUtf8(text).str(); }

// A storage name resolved: either a local path or a path inside a mounted file system.
struct Resolved {
  // Shared ownership keeps the file system alive for the running operation even if it is unmounted
  // meanwhile.
  std::shared_ptr<FS::IFileSystem> mount;  // set for a virtual storage
  std::string path;                        // local path, or the mount-relative path with '/'
};

// Splits prefix + path, normalises the path and resolves it. Empty when the name is
// invalid: no prefix, an unknown prefix, a NUL inside, or ".." above the storage root
// (allowed only under OSRoot:, whose root is "/", or a drive's root on Windows).
std::optional<Resolved> Resolve(std::u16string_view name) {
  // The first colon ends the prefix, so "OSRoot:C:/a" splits into "OSRoot:" and "C:/a", and a
  // drive keeps its own colon.
  const std::size_t colon = name.find(u':');
  if (colon == std::u16string_view::npos || colon == 0) return std::nullopt;
  if (name.find(u'\0') != std::u16string_view::npos) return std::nullopt;  // would cut the local name short
  const std::u16string prefix(name.substr(0, colon + 1));
  const std::u16string_view rest = name.substr(colon + 1);
  const bool osRoot = prefix == kOsRoot;

  std::vector<std::u16string_view> parts;
  std::size_t start = 0;
  // The bound is inclusive so that a separator at the very end is followed by one last empty part,
  // which is dropped. With an empty rest the loop runs once and leaves no parts.
  while (start <= rest.size()) {
    std::size_t end = rest.find_first_of(u"\\/", start);
    if (end == std::u16string_view::npos) end = rest.size();
    std::u16string_view part = rest.substr(start, end - start);
    if (part.empty() || part == u".") {
      // doubled separators collapse
    } else if (part == u"..") {
      // "res:a/../b" becomes "b", while "res:../b" is refused. Under OSRoot: a ".." at the top is
      // ignored, so "OSRoot:/../etc" gives "/etc", and a leading drive is not popped.
      if (!parts.empty() && !(osRoot && parts.size() == 1 && IsDrive(parts[0])))
        parts.pop_back();
      else if (!osRoot)
        return std::nullopt;  // climbs out of the storage
    } else {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string relative;
  for (const auto& part : parts) {
    if (!relative.empty()) relative += '/';
    relative += Utf8(part);
  }

  Resolved r;
  FsState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Mounts are looked up first, so a mounted prefix hides a folder, or even the local root, of the
  // same name.
  auto mount = s.mounts.find(prefix);
  if (mount != s.mounts.end()) {
    r.mount = mount->second;
    r.path = relative;
    return r;
  }
  if (osRoot) {
    // The whole file system.
    const bool drive = !parts.empty() && IsDrive(parts[0]);
    // A drive alone gets a slash, because on Windows "C:" means the current directory of that
    // drive and "C:/" its root.
    r.path = drive ? relative + (parts.size() == 1 ? "/" : "") : "/" + relative;
    return r;
  }
  auto folder = s.prefixes.find(prefix);
  if (folder == s.prefixes.end()) return std::nullopt;
  std::string base = folder->second;
  // An absolute folder is used as it is. With the root "/data" and the folder "res", the name
  // "res:img\a.png" becomes "/data/res/img/a.png".
  if (base.empty() || !Standin::LocalPath(base).is_absolute()) {
    if (s.root.empty()) return std::nullopt;  // relative storages need a root
    base = s.root + "/" + base;
  }
  r.path = relative.empty() ? base : base + "/" + relative;
  return r;
}

// Records the name as the caller gave it. The operations call this before resolving, so names that
// turn out invalid are journalled as well.
void Note(const char* function, std::u16string_view name, const std::string& extra = {}) {
  Standin::Record("trellis", function, Utf8(name) + extra);
}

std::unique_ptr<FS::IFile> OpenLocal(const std::string& path, DWORD mode) {
  const bool read = mode & FS::Read;
  const bool create = mode & FS::Create;
  // Create implies writing, even without a write bit.
  const bool write = (mode & (FS::Write | kWriteNew)) || create;
  // Write alone empties the file, Read with Write keeps its content, and the new-file bit empties
  // it in either case. Create by itself does not truncate.
  const bool truncate = (mode & kWriteNew) || ((mode & FS::Write) && !read);
  if (!read && !write) return nullptr;
  if (create) {
    // The error is ignored here: if the folder could not be made, opening the file in it is what
    // fails.
    std::error_code ec;
    fs::create_directories(Standin::LocalPath(path).parent_path(), ec);
  }
  return FS::Local::Open(path, read, write, create, truncate);
}

}  // namespace

namespace FS {

std::unique_ptr<IFile> OpenFile(std::u16string_view name, DWORD mode) {
  char m[16];
  std::snprintf(m, sizeof m, "0x%X", static_cast<unsigned>(mode));
  Note("FS::OpenFile", name, std::string(", mode=") + m);
  auto r = Resolve(name);
  if (!r) return nullptr;
  // Turns exceptions from a mount or from the local open into a null result, the same answer as
  // for an invalid name.
  try {
    return r->mount ? r->mount->Open(r->path, mode) : OpenLocal(r->path, mode);
  } catch (...) {
    return nullptr;
  }
}

bool FileExists(std::u16string_view name) {
  Note("FS::FileExists", name);
  auto r = Resolve(name);
  if (!r) return false;
  if (r->mount) return r->mount->Exists(r->path);
  // The overloads that take an error code don't throw; a path that cannot be examined counts as
  // not existing.
  std::error_code ec;
  return fs::is_regular_file(Standin::LocalPath(r->path), ec);
}

bool DirectoryExists(std::u16string_view name) {
  Note("FS::DirectoryExists", name);
  auto r = Resolve(name);
  if (!r) return false;
  // An empty path is the root of the mount, which exists as long as the mount does, so the file
  // system is not asked.
  if (r->mount) return r->path.empty() || r->mount->Exists(r->path);
  std::error_code ec;
  return fs::is_directory(Standin::LocalPath(r->path), ec);
}

bool CreateDirectory(std::u16string_view name) {
  Note("FS::CreateDirectory", name);
  auto r = Resolve(name);
  if (!r || r->mount) return false;  // mounted storages are read-only here
  std::error_code ec;
  fs::create_directories(Standin::LocalPath(r->path), ec);
  // The answer comes from looking again, because create_directories returns false for a folder
  // that was already there, which is a success here.
  return fs::is_directory(Standin::LocalPath(r->path), ec);
}

bool DeleteFile(std::u16string_view name) {
  Note("FS::DeleteFile", name);
  auto r = Resolve(name);
  if (!r) return false;
  if (r->mount) return r->mount->Remove(r->path);
  std::error_code ec;
  // The status is taken without following links, so a link is deleted itself and its target stays,
  // even when the link is dangling. Directories are refused here, since remove would delete an
  // empty one.
  if (!fs::is_regular_file(fs::symlink_status(Standin::LocalPath(r->path), ec)) &&
      !fs::is_symlink(fs::symlink_status(Standin::LocalPath(r->path), ec)))
    return false;
  return fs::remove(Standin::LocalPath(r->path), ec);
}

bool RemoveEmptyDirectory(std::u16string_view name) {
  Note("FS::RemoveEmptyDirectory", name);
  auto r = Resolve(name);
  if (!r || r->mount) return false;
  std::error_code ec;
  // A link to a directory is refused. An error while looking inside also refuses, so a folder that
  // cannot be read is not taken for empty.
  if (!fs::is_directory(fs::symlink_status(Standin::LocalPath(r->path), ec)) ||
      !fs::is_empty(Standin::LocalPath(r->path), ec) || ec)
    return false;
  return fs::remove(Standin::LocalPath(r->path), ec);
}

bool DeleteDirectory(std::u16string_view name) {
  Note("FS::DeleteDirectory", name);
  auto r = Resolve(name);
  if (!r || r->mount) return false;
  std::error_code ec;
  const fs::path path = Standin::LocalPath(r->path);
  // Refuses a link to a directory as well as files, so the tree behind a link is not touched.
  if (!fs::is_directory(fs::symlink_status(path, ec))) return false;
  fs::remove_all(path, ec);
  // Success means that no error came up and that the folder is really gone.
  return !ec && !fs::exists(fs::symlink_status(path, ec));
}

bool MoveFile(std::u16string_view from, std::u16string_view to) {
  Note("FS::MoveFile", from, " -> " + Utf8(to));
  auto a = Resolve(from), b = Resolve(to);
  if (!a || !b || a->mount || b->mount) return false;
  std::error_code ec;
  // As on Windows, an existing target is not replaced.
  if (!fs::exists(Standin::LocalPath(a->path), ec) || fs::exists(fs::symlink_status(Standin::LocalPath(b->path), ec)))
    return false;
  fs::rename(Standin::LocalPath(a->path), Standin::LocalPath(b->path), ec);
  if (!ec) return true;
  // Rename cannot cross volumes. Only for that error is the move done as a copy followed by
  // deleting the source; other errors leave both sides as they were.
  if (ec != std::errc::cross_device_link) return false;
  ec.clear();
  fs::copy(Standin::LocalPath(a->path), Standin::LocalPath(b->path), fs::copy_options::recursive, ec);
  if (ec) {
    // Removes what was copied before the failure, so no partial target remains and the source is
    // still whole.
    fs::remove_all(Standin::LocalPath(b->path), ec);
    return false;
  }
  fs::remove_all(Standin::LocalPath(a->path), ec);
  return true;
}

std::vector<CRZStringW> ListDirectory(std::u16string_view name) {
  Note("FS::ListDirectory", name);
  std::vector<CRZStringW> result;
  auto r = Resolve(name);
  if (!r) return result;
  std::vector<std::string> names;
  if (r->mount) {
    names = r->mount->List(r->path);
  } else {
    std::error_code ec;
    // Steps with increment(ec) because the ++ operator throws on errors. A folder that cannot be
    // opened gives an empty list.
    for (fs::directory_iterator it(Standin::LocalPath(r->path), ec), end; !ec && it != end; it.increment(ec))
      names.push_back(Standin::Utf8Path(it->path().filename()));
  }
  // The order of a directory iterator is unspecified; sorting by the UTF-8 bytes makes the result
  // repeatable.
  std::sort(names.begin(), names.end());
  for (const auto& n : names) result.push_back(Util::Convert::Utf8ToUtf16(n));
  return result;
}

bool ReadWholeFile(std::u16string_view name, std::vector<BYTE>* out, std::size_t maxBytes) {
  Note("FS::ReadWholeFile", name);
  if (!out) return false;
  out->clear();
  auto file = OpenFile(name, Read);
  if (!file) return false;
  const std::int64_t size = file->Size();
  // The limit is checked before memory is reserved: with maxBytes 10, a file of 11 bytes gives
  // false and an empty vector.
  if (size < 0 || static_cast<std::uint64_t>(size) > maxBytes) return false;  // never cut a file short
  try {
    out->resize(static_cast<std::size_t>(size));
  } catch (...) {
    return false;
  }
  // A file that yields fewer bytes than its size promised counts as a failure, and the part read
  // is dropped.
  if (file->Read(out->data(), out->size()) != out->size()) {
    out->clear();
    return false;
  }
  return true;
}

bool WriteWholeFile(std::u16string_view name, const void* data, std::size_t size) {
  Note("FS::WriteWholeFile", name, ", size=" + std::to_string(size));
  // Null data is accepted with size 0, which leaves an empty file.
  if (!data && size) return false;
  auto file = OpenFile(name, CreateWrite);
  if (!file) return false;
  return file->Write(data, size) == size;
}

// Empty for an invalid name and for a mounted storage, which has no local path. Unlike the
// operations above, it leaves no journal entry.
std::string ToLocalPath(std::u16string_view name) {
  auto r = Resolve(name);
  if (!r || r->mount) return {};
  return r->path;
}

CRZStringW ConvertToPureFile(std::u16string_view name) {
  Note("FS::ConvertToPureFile", name);
  return Util::Convert::Utf8ToUtf16(ToLocalPath(name));
}

bool AddFileSystem(std::u16string_view prefix, std::shared_ptr<IFileSystem> fs) {
  Note("FS::AddFileSystem", prefix);
  if (prefix.empty() || !fs) return false;
  FsState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The first mount of a prefix stays: emplace does not replace it, and a second one gets false.
  // The parameter fs hides the namespace alias in this function.
  return s.mounts.emplace(std::u16string(prefix), std::move(fs)).second;
}

bool RemoveFileSystem(std::u16string_view prefix) {
  Note("FS::RemoveFileSystem", prefix);
  std::shared_ptr<IFileSystem> gone;  // destroyed outside the lock
  FsState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.mounts.find(std::u16string(prefix));
  if (it == s.mounts.end()) return false;
  gone = std::move(it->second);
  s.mounts.erase(it);
  return true;
}

CRZStringW GetParentFolder(std::u16string_view fileName) {
  const std::size_t last = fileName.find_last_of(u"\\/");
  // Keeps the separator: "res:img/a.png" gives "res:img/". A name without a separator, such as
  // "res:a.png", gives an empty string, not its prefix.
  return last == std::u16string_view::npos ? CRZStringW() : CRZStringW(fileName.substr(0, last + 1));
}

}  // namespace FS

namespace TrellisStandin {

void SetStorageRoot(const std::string& localPath) {
  FsState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Trailing slashes are then removed, as Resolve adds its own: "/data//" becomes "/data", while a
  // lone "/" stays.
  s.root = localPath;
  while (s.root.size() > 1 && s.root.back() == '/') s.root.pop_back();
}

// With an empty root, storages with a relative folder no longer resolve; absolute ones, OSRoot:
// and mounts still do.
void ClearStorageRoot() { SetStorageRoot({}); }

std::string StorageRoot() {
  FsState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.root;
}

void SetStoragePrefix(const std::u16string& prefix, const std::string& folder) {
  FsState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.prefixes[prefix] = folder;
}

void RemoveStoragePrefix(const std::u16string& prefix) {
  FsState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.prefixes.erase(prefix);
}

void ClearStoragePrefixes() {
  FsState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.prefixes.clear();
}

void AddDefaultStorages() {
  for (const char16_t* prefix : {u"res:", u"xtml:", u"sysres:", u"sysxtml:", u"platformres:", u"UserDataImage:",
                                 u"GlobalDataMisc:", u"UserSysTemp:", u"UserSysWinTemp:"}) {
    std::u16string p(prefix);
    // The folder is the prefix without its colon, so "res:" maps to "res" below the storage root.
    SetStoragePrefix(p, Utf8(std::u16string_view(p).substr(0, p.size() - 1)));
  }
}

void AddPluginStorages(const std::u16string& pluginId) {
  const std::string id = Utf8(pluginId);
  // The id is part of the prefix itself: for the id "abc", the name "abcres:x.png" leads to
  // "plugins/abc/res/x.png" under the root.
  SetStoragePrefix(pluginId + u"res:", "plugins/" + id + "/res");
  SetStoragePrefix(pluginId + u"xtml:", "plugins/" + id + "/xtml");
}

void UnmountAllFileSystems() {
  // Declared before the lock and therefore destroyed after it is released, so the destructor of a
  // file system may use these functions without blocking itself.
  std::map<std::u16string, std::shared_ptr<FS::IFileSystem>> gone;
  FsState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  gone.swap(s.mounts);
}

}  // namespace TrellisStandin
