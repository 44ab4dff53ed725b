// The shell32 call the module makes, in its Win32 shape. It is the stand-in's on both
// targets (Desktop.cpp): it records the request, opens nothing, and answers what the
// stand-in host set.
#pragma once

#include "com/Com.h"

extern "C" {
// Opens file with operation (for example "open": an address in the default browser),
// showCommand being one of the SW_ show commands. A result above 32 means success.
HINSTANCE ShellExecuteW(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT showCommand);
}
