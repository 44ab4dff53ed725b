// Byte writer and reader in the client-server codec's wire format (trellis/CmdCodec.h):
// big-endian numbers at their width, BYTE or WORD length heads counting bytes for
// strings and buffers and elements for arrays, UTF-16BE or UTF-8 strings. Tests and
// zvhost write reply bodies with the writer and check request bodies with the reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "com/Com.h"

namespace host {

class WireWriter {
 public:
  enum Head { ByteHead = 1, WordHead = 2 };

  WireWriter& Byte(std::uint64_t v) { return Number(v, 1); }
  WireWriter& Word(std::uint64_t v) { return Number(v, 2); }
  WireWriter& DWord(std::uint64_t v) { return Number(v, 4); }
  WireWriter& Int64(std::uint64_t v) { return Number(v, 8); }
  // A length head of the given width; the value is written as given (a test may write a
  // head that lies about what follows).
  WireWriter& LenHead(std::size_t n, Head head) { return Number(n, head == ByteHead ? 1 : 2); }
  // UTF-16BE text with a head counting its bytes.
  WireWriter& StringW(std::u16string_view text, Head head);
  // UTF-8 (8-bit) text with a head counting its bytes.
  WireWriter& StringA(std::string_view text, Head head);
  WireWriter& Buffer(const std::vector<BYTE>& bytes, Head head);
  // Bytes without a head.
  WireWriter& Raw(const std::vector<BYTE>& bytes);

  const std::vector<BYTE>& Bytes() const { return m_bytes; }
  std::vector<BYTE> Take() { return std::move(m_bytes); }

 private:
  WireWriter& Number(std::uint64_t v, int width);
  std::vector<BYTE> m_bytes;
};

// Reads fields in order; every read after the data ends fails and sets Failed(), so a
// test can read a whole body and check once.
class WireReader {
 public:
  using Head = WireWriter::Head;
  explicit WireReader(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}

  std::uint8_t Byte() { return static_cast<std::uint8_t>(Number(1)); }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Number(2)); }
  std::uint32_t DWord() { return static_cast<std::uint32_t>(Number(4)); }
  std::uint64_t Int64() { return Number(8); }
  std::u16string StringW(Head head);
  std::string StringA(Head head);
  std::vector<BYTE> Buffer(Head head);
  std::vector<BYTE> Raw(std::size_t n);

  bool Failed() const { return m_failed; }
  std::size_t Remaining() const { return m_failed ? 0 : m_bytes.size() - m_pos; }
  bool AtEnd() const { return !m_failed && m_pos == m_bytes.size(); }

 private:
  std::uint64_t Number(int width);
  std::size_t HeadValue(Head head) { return static_cast<std::size_t>(Number(head == WireWriter::ByteHead ? 1 : 2)); }
  std::vector<BYTE> m_bytes;
  std::size_t m_pos = 0;
  bool m_failed = false;
};

}  // namespace host
