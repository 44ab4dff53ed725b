#include "foundation/ZVComObject.h"

namespace zvmisc {
namespace {
volatile LONG g_lockCount = 0;
}
LONG ModuleLock() { return InterlockedIncrement(&g_lockCount); }
LONG ModuleUnlock() { return InterlockedDecrement(&g_lockCount); }
LONG ModuleLockCount() { return g_lockCount; }
}  // namespace zvmisc
