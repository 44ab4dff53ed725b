// A CxFile over a growable memory block: decode from bytes already in memory, encode
// into memory. Read and Write move whole items and answer their count.
#pragma once

#include <algorithm>
#include <vector>

#include "ximage/XFile.h"

// One position serves both reading and writing. It may stand past the end after a Seek: Read then
// returns 0, and Write fills the gap with zero bytes.
class CxMemFile : public CxFile {
 public:
  CxMemFile() = default;
  // Reads from a copy of data.
  CxMemFile(const BYTE* data, std::size_t size) : m_data(data, data + size) {}
  explicit CxMemFile(std::vector<BYTE> data) : m_data(std::move(data)) {}

  // Closing discards the bytes, so take them from Data first.
  bool Close() override {
    m_data.clear();
    m_pos = 0;
    return true;
  }
  std::size_t Read(void* buffer, std::size_t size, std::size_t count) override {
    if (!buffer || size == 0 || count == 0 || m_pos >= m_data.size()) return 0;
    // Counts whole items only: with 10 bytes left, 5 items of 4 bytes yield 2, and the last 2
    // bytes stay unread.
    const std::size_t items = std::min(count, (m_data.size() - m_pos) / size);
    std::copy_n(m_data.data() + m_pos, items * size, static_cast<BYTE*>(buffer));
    m_pos += items * size;
    return items;
  }
  std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override {
    if (!buffer || size == 0 || count == 0) return 0;
    const std::size_t bytes = size * count;
    // Dividing back detects a product that wrapped around, before the block is resized.
    if (bytes / size != count) return 0;
    if (m_pos + bytes > m_data.size()) m_data.resize(m_pos + bytes);
    std::copy_n(static_cast<const BYTE*>(buffer), bytes, m_data.data() + m_pos);
    m_pos += bytes;
    return count;
  }
  bool Seek(LONG offset, int origin) override {
    // Origins 0, 1 and 2 mean start, current position and end. Any other origin, or a target
    // before the start, fails and leaves the position unchanged.
    long long base = origin == 0 ? 0 : origin == 1 ? static_cast<long long>(m_pos)
                                   : origin == 2 ? static_cast<long long>(m_data.size()) : -1;
    if (base < 0) return false;
    const long long target = base + offset;
    if (target < 0) return false;
    m_pos = static_cast<std::size_t>(target);
    return true;
  }
  LONG Tell() override { return static_cast<LONG>(m_pos); }
  LONG Size() override { return static_cast<LONG>(m_data.size()); }
  bool Flush() override { return true; }
  bool Eof() override { return m_pos >= m_data.size(); }
  LONG Error() override { return 0; }

  const std::vector<BYTE>& Data() const { return m_data; }

 private:
  std::vector<BYTE> m_data;
  std::size_t m_pos = 0;
};
