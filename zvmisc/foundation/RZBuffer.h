// CRZBuffer: a value holder of one byte buffer (IRZBuffer). It holds at most one counted
// buffer of its own and never shares it: construction and assignment from another
// buffer copy that buffer's bytes into the held one. Empty means no buffer (null).
#pragma once

#include "com/Com.h"
#include "trellis/RZData.h"

class CRZBuffer {
 public:
  CRZBuffer() = default;
  // A copy of source's bytes; empty for a null source.
  explicit CRZBuffer(IRZBuffer* source);
  CRZBuffer(const CRZBuffer& other);
  CRZBuffer(CRZBuffer&& other) noexcept;
  ~CRZBuffer();

  // From a buffer: nothing when source is the held buffer; a null source empties this
  // holder; otherwise the held buffer is created when there is none and source's bytes
  // are copied into it (source is not kept).
  CRZBuffer& operator=(IRZBuffer* source);
  // The same with the other holder's buffer; nothing for self-assignment.
  CRZBuffer& operator=(const CRZBuffer& other);
  CRZBuffer& operator=(CRZBuffer&& other) noexcept;

  // Releases the held buffer and empties the holder; the count the release gave, 0 when
  // it was empty.
  ULONG Release();
  // The held buffer (not referenced for the caller), created empty first when there is
  // none; null only when no buffer can be made.
  IRZBuffer* EnsureBuffer();
  // Releases and clears, then gives the address of the pointer for an out-parameter
  // (IRZData::GetBuffer and friends); the holder owns what is written there. The address
  // of a holder itself is therefore taken with std::addressof.
  IRZBuffer** operator&();
  // Makes the held buffer (created when there is none) exactly size bytes, all zero, and
  // gives the block's address for the caller to fill; null when that fails. A block the
  // caller does not write stays zero.
  BYTE* Query(DWORD size);

  // The held buffer, not referenced; null when empty.
  IRZBuffer* Get() const { return m_buffer; }
  operator IRZBuffer*() const { return m_buffer; }
  bool IsEmpty() const { return m_buffer == nullptr; }

 private:
  void CopyFrom(IRZBuffer* source);

  IRZBuffer* m_buffer = nullptr;
};
