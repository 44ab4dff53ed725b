// The picture library's abstract file: codecs read and write through it, so a picture
// can come from any storage. Counts and positions are 32-bit, as in the library's
// Windows build. Implementations answer failures with the values documented per method
// instead of throwing.
#pragma once

#include <cstddef>

#include "com/Types.h"

class CxFile {
 public:
  virtual ~CxFile() = default;
  virtual bool Close() = 0;
  // Reads up to count items of size bytes; answers the number of whole items read.
  virtual std::size_t Read(void* buffer, std::size_t size, std::size_t count) = 0;
  // Writes count items of size bytes; answers what the implementation documents.
  virtual std::size_t Write(const void* buffer, std::size_t size, std::size_t count) = 0;
  // origin: 0 start, 1 current, 2 end (as SEEK_SET, SEEK_CUR, SEEK_END).
  virtual bool Seek(LONG offset, int origin) = 0;
  virtual LONG Tell() = 0;
  // The file's size in bytes, -1 when unknown.
  virtual LONG Size() = 0;
  virtual bool Flush() = 0;
  virtual bool Eof() = 0;
  virtual LONG Error() = 0;
  virtual bool PutC(BYTE c) {
    return Write(&c, 1, 1) == 1;
  }
  // The next byte, or -1 when none could be read.
  virtual LONG GetC() {
    BYTE c = 0;
    return Read(&c, 1, 1) == 1 ? static_cast<LONG>(c) : -1;
  }
};
