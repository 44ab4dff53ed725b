/*
 * Opens local files with the wide Win32 calls and serves them through the IFile interface. Open
 * turns the UTF-8 path into UTF-16, checks that the handle is a disk file and gives it to a
 * LocalFile, which closes it on destruction. Reads, writes and seeks share the handle's one file
 * position.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>

#include "standin/WinText.h"
#include "trellis/LocalFile.h"

namespace {

// A local file through a Win32 handle. Transfers go in pieces of at most 1 GiB, as the
// calls take 32-bit counts.
class LocalFile final : public FS::IFile {
 public:
  explicit LocalFile(HANDLE file) : m_file(file) {}
  ~LocalFile() override { CloseHandle(m_file); }
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;

  std::size_t Read(void* data, std::size_t size) override {
    if (!data) return 0;
    std::size_t done = 0;
    while (done < size) {
      DWORD got = 0;
      // Limiting before the cast keeps the count within 32 bits; a read of 2.5 GiB takes pieces of
      // 1, 1 and 0.5 GiB.
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, kPiece));
      // At the end of a file ReadFile succeeds with zero bytes, so without the second test the
      // loop would never end.
      if (!ReadFile(m_file, static_cast<char*>(data) + done, want, &got, nullptr) || got == 0) break;
      done += got;
    }
    return done;
  }
  std::size_t Write(const void* data, std::size_t size) override {
    if (!data) return 0;
    std::size_t done = 0;
    while (done < size) {
      DWORD put = 0;
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, kPiece));
      if (!WriteFile(m_file, static_cast<const char*>(data) + done, want, &put, nullptr) || put == 0) break;
      done += put;
    }
    return done;
  }
  bool Seek(std::int64_t offset, int origin) override {
    const DWORD method = origin == 0 ? FILE_BEGIN : origin == 1 ? FILE_CURRENT : origin == 2 ? FILE_END : ~0ul;
    if (method == ~0ul) return false;
    const std::int64_t base = origin == 0 ? 0 : origin == 1 ? Tell() : Size();
    // Seeking back 5 from the end of a 3-byte file gives -2 and is refused.
    if (base < 0 || (offset < 0 && base + offset < 0)) return false;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    return SetFilePointerEx(m_file, distance, nullptr, method) != 0;
  }
  std::int64_t Tell() override {
    LARGE_INTEGER zero{}, position{};
    // A move by zero from the current position changes nothing and reports where the handle
    // stands.
    return SetFilePointerEx(m_file, zero, &position, FILE_CURRENT) ? position.QuadPart : -1;
  }
  std::int64_t Size() override {
    LARGE_INTEGER size{};
    return GetFileSizeEx(m_file, &size) ? size.QuadPart : -1;
  }
  // A handle opened for reading only cannot be flushed; there is nothing to flush then.
  bool Flush() override { return FlushFileBuffers(m_file) != 0 || GetLastError() == ERROR_ACCESS_DENIED; }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 30;
  HANDLE m_file;
};

}  // namespace

namespace FS::Local {

std::unique_ptr<IFile> Open(const std::string& path, bool read, bool write, bool create, bool truncate) {
  const std::wstring wide = Standin::WideFromUtf8(path);
  // An empty conversion result cannot name a file, so it ends here.
  if (wide.empty()) return nullptr;
  const DWORD access = (read ? GENERIC_READ : 0) | (write ? GENERIC_WRITE : 0);
  const DWORD disposition =
      create ? (truncate ? CREATE_ALWAYS : OPEN_ALWAYS) : (truncate ? TRUNCATE_EXISTING : OPEN_EXISTING);
  // Full sharing lets others read, write, rename or delete the file while it is open.
  HANDLE file = CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // Devices and pipes can be opened by name too; they are closed again here.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<LocalFile>(file);
}

}  // namespace FS::Local
