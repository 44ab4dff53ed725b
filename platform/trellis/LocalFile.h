// An open file, and local files opened in the operating system's own way (POSIX calls
// here, the wide Win32 file calls on Windows, 64-bit offsets on both). Only standard
// types cross this header, so its Windows form can include <windows.h>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace FS {

// An open file. Read and Write answer the bytes moved.
class IFile {
 public:
  virtual ~IFile() = default;
  virtual std::size_t Read(void* data, std::size_t size) = 0;
  virtual std::size_t Write(const void* data, std::size_t size) = 0;
  // origin: 0 begin, 1 current, 2 end. False when the position would be invalid.
  virtual bool Seek(std::int64_t offset, int origin) = 0;
  virtual std::int64_t Tell() = 0;
  virtual std::int64_t Size() = 0;
  virtual bool Flush() = 0;
};

namespace Local {
// Opens the regular file at a UTF-8 local path; null when it cannot be opened or is not a
// regular file. create makes a missing file (its folder must exist); truncate empties it.
std::unique_ptr<IFile> Open(const std::string& path, bool read, bool write, bool create, bool truncate);
}  // namespace Local

}  // namespace FS
