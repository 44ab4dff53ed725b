/*
 * Unpacks a zip package with libzip in two passes: the first checks the names, kinds, encryption
 * and announced sizes of all entries before anything is written, the second writes them under the
 * target folder. UnZipFile calls Unpack, which hands back a reason and a flag telling whether it
 * has taken over the target; after a failure that flag decides whether the folder is deleted. One
 * byte budget is shared by all entries of a package. The outcome goes to the journal.
 */
#include "trellis/UnZipFile.h"

#include <zip.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "standin/Journal.h"
#include "trellis/FS.h"
#include "trellis/RZString.h"
#include "trellis/ZipFileSystem.h"

namespace {

std::string Utf8(LPCWSTR text) { return text ? Util::Convert::Utf16ToUtf8(text).str() : std::string("(null)"); }

// Folds ASCII letters only, whatever the locale; the bytes of other UTF-8 characters stay as they
// are.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A component Windows opens as a device, whatever follows its first dot.
bool IsDeviceName(const std::string& component) {
  // Cutting at the first dot turns "NUL.tar.gz" into "nul", and the loop below drops trailing
  // spaces, so "con .txt" is caught as "con".
  std::string base = Lower(component.substr(0, component.find('.')));
  while (!base.empty() && (base.back() == ' ')) base.pop_back();
  static const char* const kNames[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (const char* name : kNames)
    if (base == name) return true;
  return base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) && base[3] >= '0' &&
         base[3] <= '9';
}

// The kind of an entry by its stored attributes: 1 file, 2 folder, 0 refused.
int EntryKind(zip_t* archive, zip_uint64_t index, bool namedAsFolder) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return 0;
  if (system == ZIP_OPSYS_UNIX) {
    // Unix keeps the file mode in the upper 16 bits. Attributes of 0xA1FF0000 give mode 0120777
    // and type 0120000, a link, which is refused. Type 0 means none was recorded, and then the
    // name alone decides.
    const zip_uint32_t type = (attributes >> 16) & 0170000;
    if (type == 0120000 || (type != 0 && type != 0100000 && type != 0040000)) return 0;  // link, device, pipe
    if (type == 0040000 && !namedAsFolder) return 0;
    if (type == 0100000 && namedAsFolder) return 0;
  }
  return namedAsFolder ? 2 : 1;
}

struct Entry {
  zip_uint64_t index;
  std::string path;
  bool folder;
};

// Writes one entry into target; false when it cannot be read whole, when the bytes run
// past the budget, or when the file cannot be written.
bool WriteEntry(zip_t* archive, const Entry& entry, const std::u16string& target, std::uint64_t* budget) {
  const CRZStringW name = CRZStringW(target) + u"\\" + Util::Convert::Utf8ToUtf16(entry.path);
  if (entry.folder) return FS::CreateDirectory(name.view());
  zip_file_t* in = zip_fopen_index(archive, entry.index, 0);
  if (!in) return false;
  auto out = FS::OpenFile(name.view(), FS::CreateWrite);
  bool ok = static_cast<bool>(out);
  std::vector<std::uint8_t> chunk(1u << 16);
  while (ok) {
    const zip_int64_t got = zip_fread(in, chunk.data(), chunk.size());
    if (got < 0) ok = false;  // corrupt data or a checksum that does not match
    if (got <= 0) break;
    // Checked before the write, so bytes over the limit never reach the file: with 100 bytes left,
    // a chunk of 101 ends the unpacking.
    if (static_cast<std::uint64_t>(got) > *budget) {
      ok = false;
      break;
    }
    *budget -= static_cast<std::uint64_t>(got);
    ok = out->Write(chunk.data(), static_cast<std::size_t>(got)) == static_cast<std::size_t>(got);
  }
  // Every way out of the loop leads here, so the entry is closed after a failure too.
  zip_fclose(in);
  return ok;
}

// *touched becomes true once the target folder is ours to remove.
bool Unpack(LPCWSTR zipFile, const std::u16string& target, const CUnZipFile::Limits& limits, std::string* why,
            bool* touched) {
  const std::string local = FS::ToLocalPath(zipFile);
  // The comma form stores the reason and then returns false; the refusals below use it as well.
  if (local.empty()) return *why = "no local package", false;
  int error = 0;
  zip_t* archive = zip_open(local.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) return *why = "not a zip package", false;
  struct Closer {
    zip_t* archive;
    // Closes the archive on each return and on an exception, without writing any change to the
    // package.
    ~Closer() { zip_discard(archive); }
  } closer{archive};

  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries) return *why = "too many entries", false;
  std::vector<Entry> entries;
  std::set<std::string> seen;
  std::uint64_t announced = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) return *why = "unreadable entry", false;
    std::string path;
    if (!CUnZipFile::CheckEntryName(st.name, &path)) return *why = std::string("unsafe name ") + st.name, false;
    const bool folder = path.back() == '/';
    // Without its slash, a folder "a/" collides with a file "a" in the duplicate check below.
    if (folder) path.pop_back();
    // Names are compared in lower case, since "Readme.txt" and "README.TXT" would be one file on a
    // file system that ignores case.
    if (!seen.insert(Lower(path)).second) return *why = "duplicate name " + path, false;
    const int kind = EntryKind(archive, index, folder);
    if (kind == 0) return *why = "not a file or folder: " + path, false;
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
      return *why = "encrypted entry " + path, false;
    if (st.valid & ZIP_STAT_SIZE) announced += st.size;
    if (announced > limits.maxTotalBytes) return *why = "too large", false;
    entries.push_back({index, path, folder});
  }

  // An existing folder must be empty and a missing one is made. Until this passes, touched stays
  // false, so a folder that already held files is not deleted on refusal.
  if (FS::DirectoryExists(target) ? !FS::ListDirectory(target).empty() : !FS::CreateDirectory(target))
    return *why = "the target folder cannot be made or is not empty", false;
  *touched = true;
  // Starts from the full limit and not from the announced sizes, because the data may yield more
  // than its headers say.
  std::uint64_t budget = limits.maxTotalBytes;
  for (const Entry& entry : entries)
    if (!WriteEntry(archive, entry, target, &budget)) return *why = "cannot unpack " + entry.path, false;
  return true;
}

}  // namespace

bool CUnZipFile::CheckEntryName(const char* name, std::string* path) {
  std::string checked;
  if (!name || !path || !FS::ZipFileSystem::NormaliseName(name, &checked)) return false;
  std::size_t start = 0;
  while (start < checked.size()) {
    std::size_t end = checked.find('/', start);
    if (end == std::string::npos) end = checked.size();
    if (IsDeviceName(checked.substr(start, end - start))) return false;
    // After the last component this moves start past the end, and a folder's trailing slash leaves
    // it at the end; both stop the loop.
    start = end + 1;
  }
  *path = checked;
  return true;
}

BOOL CUnZipFile::UnZipFile(LPCWSTR zipFile, LPCWSTR targetFolder) { return UnZipFile(zipFile, targetFolder, Limits{}); }

BOOL CUnZipFile::UnZipFile(LPCWSTR zipFile, LPCWSTR targetFolder, const Limits& limits) {
  if (!zipFile || !targetFolder || !*targetFolder) {
    Standin::Record("trellis", "CUnZipFile::UnZipFile", "refused: no package or folder");
    return FALSE;
  }
  std::u16string target(targetFolder);
  while (!target.empty() && (target.back() == u'\\' || target.back() == u'/')) target.pop_back();
  std::string why;
  bool touched = false;
  bool ok = false;
  // An exception becomes an ordinary refusal, so a half-written target is still deleted and the
  // call still recorded.
  try {
    ok = Unpack(zipFile, target, limits, &why, &touched);
  } catch (...) {
    why = "out of memory";
  }
  if (!ok && touched) FS::DeleteDirectory(target);  // nothing of a refused package stays
  Standin::Record("trellis", "CUnZipFile::UnZipFile",
                  Utf8(zipFile) + " -> " + Utf8(targetFolder) + (ok ? ": unpacked" : ": refused, " + why));
  return ok ? TRUE : FALSE;
}
