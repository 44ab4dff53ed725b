/*
 * Writes and reads wire fields on top of the two Number functions, which handle the most
 * significant byte first. The reader's failure is lasting: once m_failed is set, reads return zero
 * or empty values and m_pos stays put.
 */
#include "host/WireBytes.h"

namespace host {

WireWriter& WireWriter::Number(std::uint64_t v, int width) {
  // Number(0x187, 2) appends 01 and then 87. Bits above the width are dropped.
  for (int i = width - 1; i >= 0; --i) m_bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
  return *this;
}

WireWriter& WireWriter::StringW(std::u16string_view text, Head head) {
  // The head counts bytes, so two UTF-16 units give 4.
  LenHead(text.size() * 2, head);
  for (char16_t c : text) Number(c, 2);
  return *this;
}

WireWriter& WireWriter::StringA(std::string_view text, Head head) {
  LenHead(text.size(), head);
  m_bytes.insert(m_bytes.end(), text.begin(), text.end());
  return *this;
}

WireWriter& WireWriter::Buffer(const std::vector<BYTE>& bytes, Head head) {
  LenHead(bytes.size(), head);
  return Raw(bytes);
}

WireWriter& WireWriter::Raw(const std::vector<BYTE>& bytes) {
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

std::uint64_t WireReader::Number(int width) {
  // m_pos never exceeds the size, so this subtraction cannot wrap, as adding a large width or
  // count to m_pos could.
  if (m_failed || m_bytes.size() - m_pos < static_cast<std::size_t>(width)) {
    m_failed = true;
    return 0;
  }
  std::uint64_t v = 0;
  for (int i = 0; i < width; ++i) v = v << 8 | m_bytes[m_pos++];
  return v;
}

std::vector<BYTE> WireReader::Raw(std::size_t n) {
  if (m_failed || m_bytes.size() - m_pos < n) {
    m_failed = true;
    return {};
  }
  std::vector<BYTE> out(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos),
                        m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos + n));
  m_pos += n;
  return out;
}

std::vector<BYTE> WireReader::Buffer(Head head) {
  std::size_t n = HeadValue(head);
  return m_failed ? std::vector<BYTE>{} : Raw(n);
}

std::string WireReader::StringA(Head head) {
  std::vector<BYTE> bytes = Buffer(head);
  return std::string(bytes.begin(), bytes.end());
}

std::u16string WireReader::StringW(Head head) {
  std::vector<BYTE> bytes = Buffer(head);
  // An odd byte count cannot be UTF-16, so the reader is failed although the bytes were there.
  if (bytes.size() % 2) {
    m_failed = true;
    return {};
  }
  std::u16string text;
  for (std::size_t i = 0; i < bytes.size(); i += 2) text.push_back(static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]));
  return text;
}

}  // namespace host
