// The host file system: storages named by prefixes ("res:", "xtml:", "sysres:",
// "UserDataImage:", "GlobalDataMisc:", "UserSysTemp:", "UserSysWinTemp:", "OSRoot:",
// a plug-in's "<plugin id>res:" and "<plugin id>xtml:", ...). A storage name is
// prefix + path; '\' and '/' both separate folders and doubled separators collapse.
// No name may reach outside its storage: ".." that would climb above the storage's
// root makes the name invalid (every operation then fails), except under "OSRoot:",
// whose root is the whole file system.
//
// Virtual storages can be mounted under a prefix (AddFileSystem), for example a zip
// package mounted read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "com/Com.h"
#include "trellis/LocalFile.h"
#include "trellis/RZString.h"

namespace FS {

enum OpenMode : DWORD {
  Read = 0x0001,
  Write = 0x0002,     // truncates
  Create = 0x1000,    // creates the file (and its missing parent folders)
  ReadWrite = 0x0003,
  // The mode that writes a new file: create + write (0x9001 in the host's numbering).
  CreateWrite = 0x9001,
};
// How a mode opens a local file: Read alone needs the file; Write (or the 0x8000 bit of
// CreateWrite) writes and truncates, except that ReadWrite keeps the contents; Create
// also makes the file and its parents when missing (and allows writing). A name with a
// NUL inside is invalid. Folders are never opened as files.

// A mounted storage: paths are relative to the mount, with '/' separators, already
// normalised and checked.
class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  virtual std::unique_ptr<IFile> Open(const std::string& path, DWORD mode) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual bool Remove(const std::string& path) = 0;
  virtual std::vector<std::string> List(const std::string& folder) = 0;
};

std::unique_ptr<IFile> OpenFile(std::u16string_view name, DWORD mode);
bool FileExists(std::u16string_view name);
bool DirectoryExists(std::u16string_view name);
// Makes the folder with its missing parents; true when it exists afterwards.
bool CreateDirectory(std::u16string_view name);
bool DeleteFile(std::u16string_view name);
// Removes an empty folder; false when it is not empty or does not exist.
bool RemoveEmptyDirectory(std::u16string_view name);
// Removes a folder with everything in it (links inside are removed, never followed);
// false when it is not a folder or something stays.
bool DeleteDirectory(std::u16string_view name);
// Moves a file or a folder. As on Windows, an existing target is not replaced (false).
bool MoveFile(std::u16string_view from, std::u16string_view to);
// Names (not paths) of the entries of a folder, sorted.
std::vector<CRZStringW> ListDirectory(std::u16string_view name);
// A file larger than maxBytes fails rather than being cut short; out is empty on failure.
bool ReadWholeFile(std::u16string_view name, std::vector<BYTE>* out, std::size_t maxBytes = 64u << 20);
bool WriteWholeFile(std::u16string_view name, const void* data, std::size_t size);
// The local path behind a storage name, empty for a virtual storage or an invalid name.
std::string ToLocalPath(std::u16string_view name);

// The host's names of two of the above: IsFileExist is FileExists; ConvertToPureFile is
// ToLocalPath as text (empty for a virtual storage or an invalid name).
inline BOOL IsFileExist(std::u16string_view name) { return FileExists(name) ? TRUE : FALSE; }
CRZStringW ConvertToPureFile(std::u16string_view name);

// Mounts fs under prefix (for example u"ZelvoZipStorage:"); false when the prefix is
// already mounted. RemoveFileSystem unmounts it.
bool AddFileSystem(std::u16string_view prefix, std::shared_ptr<IFileSystem> fs);
bool RemoveFileSystem(std::u16string_view prefix);

// The folder part of a file name, up to and including its last separator ('\' or '/'),
// so that a file name can be put straight after it; empty when there is no separator.
CRZStringW GetParentFolder(std::u16string_view fileName);

}  // namespace FS

// The name callers of the host's helpers use for the same functions.
namespace Util {
namespace FS = ::FS;
}  // namespace Util
