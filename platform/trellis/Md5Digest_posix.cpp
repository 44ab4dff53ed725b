#include "trellis/Md5Digest.h"

#include <nettle/md5.h>

namespace trellis {

struct Md5Digest::State {
  md5_ctx context;
  bool finished = false;
};

Md5Digest::Md5Digest() : m_state(std::make_unique<State>()) { md5_init(&m_state->context); }
Md5Digest::~Md5Digest() = default;

bool Md5Digest::Update(const void* data, std::size_t size) {
  if (m_state->finished || (!data && size)) return false;
  if (size) md5_update(&m_state->context, size, static_cast<const std::uint8_t*>(data));
  return true;
}

bool Md5Digest::Finish(std::uint8_t out[kSize]) {
  if (m_state->finished || !out) return false;
  m_state->finished = true;
  md5_digest(&m_state->context, kSize, out);
  return true;
}

}  // namespace trellis
