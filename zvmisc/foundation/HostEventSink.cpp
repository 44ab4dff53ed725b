#include "foundation/HostEventSink.h"

CWeakRefBlock* CWeakRefBlock::Create() { return new CWeakRefBlock(); }

void CWeakRefBlock::AddRef() { InterlockedIncrement(&m_refs); }

void CWeakRefBlock::Release() {
  if (InterlockedDecrement(&m_refs) == 0) delete this;
}

void CWeakRefBlock::MarkDead() { InterlockedExchange(&m_live, 0); }

bool CWeakRefBlock::IsLive() const {
  // A compare-exchange that never changes the value: an interlocked read.
  return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_live), 0, 0) != 0;
}
