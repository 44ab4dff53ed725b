// What the fuzz targets (X_fuzz.cpp, beside the code they feed) share: the libFuzzer
// entry point, a check that ends the run on a broken invariant, and a reader that cuts
// one input into the values a target needs.
//
// A target defines ZV_FUZZ_TARGET(data, size) { ... } and must stay deterministic and
// quick: the same input always takes the same path, nothing outlives the call but what
// a static world keeps, and no input may take more than a second in the optimised build.
// Each input runs in two programs built from the same code: the libFuzzer program
// (scripts/fuzz.sh) and the replay program that the test command runs over the target's
// seeds and past failures (tests/fuzz/ReplayMain.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define ZV_FUZZ_TARGET(data, size) \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)

// Ends the run (a crash the engine records, a failed replay) when cond is false.
#define ZV_FUZZ_CHECK(cond)                                                                 \
  do {                                                                                      \
    if (!(cond)) {                                                                          \
      std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #cond);   \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

namespace zvfuzz {

// Takes values from the front of an input; past its end every value is zero or empty.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return v;
  }
  // Up to n bytes.
  std::string_view Bytes(std::size_t n) {
    n = n < m_size - m_pos ? n : m_size - m_pos;
    std::string_view out(reinterpret_cast<const char*>(m_data + m_pos), n);
    m_pos += n;
    return out;
  }
  // A piece whose length is the next byte.
  std::string_view Piece() { return Bytes(Byte()); }
  std::string_view Rest() { return Bytes(m_size - m_pos); }
  // The rest as UTF-16 units (two bytes each, little-endian).
  std::u16string Rest16() {
    std::u16string out;
    while (m_size - m_pos >= 2) {
      const std::uint8_t lo = Byte();
      out.push_back(static_cast<char16_t>(lo | (Byte() << 8)));
    }
    return out;
  }
  bool Empty() const { return m_pos >= m_size; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

}  // namespace zvfuzz
