#include "trellis/Md5Digest.h"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

namespace trellis {

struct Md5Digest::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool failed = false;
};

Md5Digest::Md5Digest() : m_state(std::make_unique<State>()) {
  State& s = *m_state;
  s.failed = BCryptOpenAlgorithmProvider(&s.algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0) < 0 ||
             BCryptCreateHash(s.algorithm, &s.hash, nullptr, 0, nullptr, 0, 0) < 0;
}

Md5Digest::~Md5Digest() {
  if (m_state->hash) BCryptDestroyHash(m_state->hash);
  if (m_state->algorithm) BCryptCloseAlgorithmProvider(m_state->algorithm, 0);
}

bool Md5Digest::Update(const void* data, std::size_t size) {
  State& s = *m_state;
  if (s.failed || (!data && size)) return false;
  // CNG takes 32-bit lengths: feed larger blocks in pieces.
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size) {
    const ULONG piece = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
    if (BCryptHashData(s.hash, const_cast<PUCHAR>(bytes), piece, 0) < 0) {
      s.failed = true;
      return false;
    }
    bytes += piece;
    size -= piece;
  }
  return true;
}

bool Md5Digest::Finish(std::uint8_t out[kSize]) {
  State& s = *m_state;
  if (s.failed || !out) return false;
  s.failed = true;  // spent
  return BCryptFinishHash(s.hash, out, kSize, 0) >= 0;
}

}  // namespace trellis
