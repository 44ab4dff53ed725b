// An MD5 digest over a stream of bytes: nettle here, the system's own hash provider
// (CNG) on Windows. Only standard types cross this header, so its Windows form can
// include <windows.h>. MD5 serves as an integrity check of downloads, never as
// authentication.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace trellis {

class Md5Digest {
 public:
  static constexpr std::size_t kSize = 16;

  Md5Digest();
  ~Md5Digest();
  Md5Digest(const Md5Digest&) = delete;
  Md5Digest& operator=(const Md5Digest&) = delete;

  // False once the digest has failed (the provider is missing on Windows).
  bool Update(const void* data, std::size_t size);
  // The 16 bytes of the digest of everything given; false on failure. The digest is
  // spent afterwards.
  bool Finish(std::uint8_t out[kSize]);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace trellis
