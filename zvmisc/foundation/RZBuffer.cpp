#include "foundation/RZBuffer.h"

#include <cstring>
#include <memory>
#include <utility>

CRZBuffer::CRZBuffer(IRZBuffer* source) { CopyFrom(source); }

CRZBuffer::CRZBuffer(const CRZBuffer& other) { CopyFrom(other.m_buffer); }

CRZBuffer::CRZBuffer(CRZBuffer&& other) noexcept : m_buffer(std::exchange(other.m_buffer, nullptr)) {}

CRZBuffer::~CRZBuffer() { Release(); }

CRZBuffer& CRZBuffer::operator=(IRZBuffer* source) {
  if (source != m_buffer) CopyFrom(source);
  return *this;
}

CRZBuffer& CRZBuffer::operator=(const CRZBuffer& other) {
  if (this != std::addressof(other)) *this = other.m_buffer;
  return *this;
}

CRZBuffer& CRZBuffer::operator=(CRZBuffer&& other) noexcept {
  if (this != std::addressof(other)) {
    Release();
    m_buffer = std::exchange(other.m_buffer, nullptr);
  }
  return *this;
}

ULONG CRZBuffer::Release() {
  IRZBuffer* held = std::exchange(m_buffer, nullptr);
  return held ? held->Release() : 0;
}

IRZBuffer* CRZBuffer::EnsureBuffer() {
  if (!m_buffer && !Util::Data::CreateRZBuffer(&m_buffer)) m_buffer = nullptr;
  return m_buffer;
}

IRZBuffer** CRZBuffer::operator&() {
  Release();
  return &m_buffer;
}

BYTE* CRZBuffer::Query(DWORD size) {
  IRZBuffer* buffer = EnsureBuffer();
  if (!buffer) return nullptr;
  BYTE* block = nullptr;
  if (FAILED(buffer->QueryBlock(size, &block))) return nullptr;
  // Bytes kept from earlier contents must not reach a caller that expects a fresh block.
  if (block && size) std::memset(block, 0, size);
  return block;
}

void CRZBuffer::CopyFrom(IRZBuffer* source) {
  if (!source) {
    Release();
    return;
  }
  if (IRZBuffer* own = EnsureBuffer()) own->CopyFrom(source);
}
