// On Windows windows and sent messages are the system's own (see WinUser.h); only the
// call that Win32 lacks is defined here.
#include "win32/WinUser.h"
#include "win32/standin/Win32Standin.h"

extern "C" {
// Windows does not tell who sent a message.
BOOL GetSentMessageSenderProcessId(DWORD*) { return FALSE; }
}

namespace Win32Standin {
std::string StationName() { return {}; }
std::vector<std::u16string> LiveWindowClasses() { return {}; }
}  // namespace Win32Standin
