/*
 * Opens local files with POSIX calls and serves them through the IFile interface. Open checks on
 * the descriptor that it has a regular file, then hands the descriptor to a LocalFile, which
 * closes it on destruction. Reads, writes and seeks share the descriptor's one file position.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "trellis/LocalFile.h"

namespace {

// A local file through a POSIX descriptor.
class LocalFile final : public FS::IFile {
 public:
  explicit LocalFile(int fd) : m_fd(fd) {}
  ~LocalFile() override { ::close(m_fd); }
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;

  std::size_t Read(void* data, std::size_t size) override {
    if (!data) return 0;
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::read(m_fd, static_cast<char*>(data) + done, size - done);
      // A signal may interrupt the call before any byte has moved; that is retried and not taken
      // for an error.
      if (n < 0 && errno == EINTR) continue;
      // End of file and errors both end the loop, so the caller sees only a short count.
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }
  std::size_t Write(const void* data, std::size_t size) override {
    if (!data) return 0;
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::write(m_fd, static_cast<const char*>(data) + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }
  bool Seek(std::int64_t offset, int origin) override {
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) return false;
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ::lseek(m_fd, 0, SEEK_CUR) : Size();
    // Seeking back 5 from the end of a 3-byte file gives -2 and is refused. Positions past the end
    // are allowed.
    if (base < 0 || (offset < 0 && base + offset < 0)) return false;
    return ::lseek(m_fd, static_cast<off_t>(offset), whence) >= 0;
  }
  std::int64_t Tell() override { return ::lseek(m_fd, 0, SEEK_CUR); }
  std::int64_t Size() override {
    struct stat st {};
    return ::fstat(m_fd, &st) == 0 ? st.st_size : -1;
  }
  // EINVAL means the descriptor does not support syncing, which counts as success.
  bool Flush() override { return ::fsync(m_fd) == 0 || errno == EINVAL; }

 private:
  int m_fd;
};

}  // namespace

namespace FS::Local {

std::unique_ptr<IFile> Open(const std::string& path, bool read, bool write, bool create, bool truncate) {
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  if (truncate) flags |= O_TRUNC;
  if (create) flags |= O_CREAT;
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Needed because opening a directory for reading succeeds.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<LocalFile>(fd);
}

}  // namespace FS::Local
