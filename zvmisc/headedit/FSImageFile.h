// The picture library's file over the host file system: every picture the head editor
// decodes or encodes goes through it. A plain operating-system path gets the storage
// prefix "OSRoot:"; a name that already starts with a storage prefix is used as it is.
//
// Results follow the picture library's conventions and never throw: on a closed file
// Read/Write answer 0, Seek and Flush false, Tell 0, Size -1. Read answers whole items
// only: bytes that leave a partial item make it answer 0 (the bytes are consumed).
#pragma once

#include <memory>

#include "trellis/FS.h"
#include "trellis/RZString.h"
#include "ximage/XFile.h"

class CFSImageFile : public CxFile {
 public:
  // Host open modes used by the editor.
  static constexpr DWORD kModeReadPicture = 0x20;
  static constexpr DWORD kModeRereadPicture = 0x8000;
  static constexpr DWORD kModeCreateWrite = 0x9001;

  // Opens path at once when it is not empty.
  CFSImageFile(const char16_t* path, DWORD mode);
  ~CFSImageFile() override;
  CFSImageFile(const CFSImageFile&) = delete;
  CFSImageFile& operator=(const CFSImageFile&) = delete;

  // False when a file is already open (the open one is kept) or the file cannot be opened.
  bool Open(const char16_t* path, DWORD mode);
  bool IsOpen() const { return m_file != nullptr; }
  const CRZStringW& GetPath() const { return m_path; }

  bool Close() override;
  std::size_t Read(void* buffer, std::size_t size, std::size_t count) override;
  // Answers size * count when the whole block was written, 0 otherwise.
  std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override;
  bool Seek(LONG offset, int origin) override;
  LONG Tell() override;
  LONG Size() override;
  bool Flush() override { return false; }
  bool Eof() override { return false; }
  LONG Error() override { return 0; }
  bool PutC(BYTE c) override;
  LONG GetC() override;

  // True when name starts with a storage prefix ("res:", "OSRoot:", "ZelvoZipStorage:",
  // ...): two or more characters before the first ':' and no folder separator among
  // them. A drive path ("C:\...") and a rooted path ("/tmp/...") are plain paths.
  static bool IsStorageName(std::u16string_view name);
  // The trellis FS open mode for a host mode: 0x9001 creates and writes, a mode with the
  // write bit (2) opens for reading and writing, every other mode (0x20, 0x8000) reads.
  static DWORD ToFsMode(DWORD mode);

 private:
  std::unique_ptr<FS::IFile> m_file;
  bool m_closeOnDestroy;
  CRZStringW m_path;
};
