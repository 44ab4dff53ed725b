/*
 * Adapts the host file system to the picture library's file interface. Open turns the path into a
 * storage name and the host mode into a file system mode, and the other calls work on the handle
 * it leaves. A null handle means closed, which each of them checks first, so a failed open needs
 * no special care from the picture code.
 */
#include "headedit/FSImageFile.h"

#include <limits>

CFSImageFile::CFSImageFile(const char16_t* path, DWORD mode) : m_closeOnDestroy(path == nullptr) {
  if (path && *path) Open(path, mode);
}

CFSImageFile::~CFSImageFile() { Close(); }

bool CFSImageFile::IsStorageName(std::u16string_view name) {
  // In "C:\a.jpg" the colon is at index 1, so it is a drive; in "res:a" it is at 3, so it is a
  // prefix.
  const std::size_t colon = name.find(u':');
  if (colon == std::u16string_view::npos || colon < 2) return false;
  return name.substr(0, colon).find_first_of(u"\\/") == std::u16string_view::npos;
}

DWORD CFSImageFile::ToFsMode(DWORD mode) {
  // 0x9001 lacks the write bit (2), so it is compared as a whole before that bit is tested.
  if (mode == kModeCreateWrite || (mode & FS::Create)) return FS::CreateWrite;
  if (mode & FS::Write) return FS::ReadWrite;
  return FS::Read;
}

bool CFSImageFile::Open(const char16_t* path, DWORD mode) {
  if (m_file || !path) return false;
  m_path = path;
  CRZStringW name = IsStorageName(m_path.view()) ? m_path : CRZStringW(u"OSRoot:") + m_path;
  // A throwing open becomes a plain false, as callers expect no exceptions.
  try {
    m_file = FS::OpenFile(name.view(), ToFsMode(mode));
  } catch (...) {
    m_file.reset();
  }
  if (!m_file) return false;
  m_closeOnDestroy = true;
  return true;
}

bool CFSImageFile::Close() {
  m_file.reset();
  m_path.Empty();
  return true;
}

std::size_t CFSImageFile::Read(void* buffer, std::size_t size, std::size_t count) {
  if (!m_file || !buffer || size == 0 || count == 0) return 0;
  // Dividing first keeps size * count from wrapping to a small number.
  if (count > std::numeric_limits<std::size_t>::max() / size) return 0;
  const std::size_t bytes = m_file->Read(buffer, size * count);
  if (bytes == 0 || bytes % size != 0) return 0;
  return bytes / size;
}

std::size_t CFSImageFile::Write(const void* buffer, std::size_t size, std::size_t count) {
  if (!m_file || !buffer || size == 0 || count == 0) return 0;
  if (count > std::numeric_limits<std::size_t>::max() / size) return 0;
  const std::size_t bytes = size * count;
  return m_file->Write(buffer, bytes) == bytes ? bytes : 0;
}

bool CFSImageFile::Seek(LONG offset, int origin) {
  if (!m_file || origin < 0 || origin > 2) return false;
  return m_file->Seek(offset, origin);
}

LONG CFSImageFile::Tell() {
  if (!m_file) return 0;
  const std::int64_t pos = m_file->Tell();
  // Positions beyond LONG are held at its maximum, whereas Size answers -1 for such a file.
  return pos < 0 ? 0 : pos > std::numeric_limits<LONG>::max() ? std::numeric_limits<LONG>::max() : static_cast<LONG>(pos);
}

LONG CFSImageFile::Size() {
  if (!m_file) return -1;
  const std::int64_t size = m_file->Size();
  if (size < 0 || size > std::numeric_limits<LONG>::max()) return -1;
  return static_cast<LONG>(size);
}

bool CFSImageFile::PutC(BYTE c) { return Write(&c, 1, 1) == 1; }

LONG CFSImageFile::GetC() {
  BYTE c = 0;
  return Read(&c, 1, 1) == 1 ? static_cast<LONG>(c) : -1;
}
