#include "win32/Win32.h"

#include "standin/UiLoop.h"

extern "C" {
DWORD GetTickCount() { return static_cast<DWORD>(Standin::UiLoop::Current().Now()); }
}
