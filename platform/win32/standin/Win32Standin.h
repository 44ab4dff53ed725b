// Control surface of the stand-in operating-system calls, for the stand-in host and
// tests: where the pointer is and which frame is in front. The module never includes
// this header. UI thread only.
#pragma once

#include "com/Com.h"

namespace Win32Standin {
// What GetCursorPos answers ((-1, -1) until set) and GetForegroundWindow (null).
void SetCursorPos(POINT point);
void SetForegroundWindow(HWND frame);
void Reset();
}  // namespace Win32Standin
