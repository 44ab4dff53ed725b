// On Windows processes, threads, waits and module paths are the system's own (see
// Process.h); the stand-in's controls of them have nothing to act on.
#include "win32/standin/Win32Standin.h"

namespace Win32Standin {
void SetLoadedModule(const std::u16string&, const std::string&) {}
void ClearLoadedModules() {}
void SetChildEnvironment(const std::string&, const std::string&) {}
void ClearChildEnvironment() {}
std::size_t LiveChildCount() { return 0; }
std::size_t KillLiveChildren() { return 0; }
// The system sees a child's loop wait for input by itself.
void ReportInputIdle() {}
}  // namespace Win32Standin
