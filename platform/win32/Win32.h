// The few operating-system calls the module makes, in their Win32 shapes. The module
// never calls the operating system directly; it goes through these.
#pragma once

#include "com/Com.h"

extern "C" {
// Per-thread locale; starts at the system default (0x800) on every thread.
LCID GetThreadLocale();
BOOL SetThreadLocale(LCID locale);
DWORD GetCurrentThreadId();
// Milliseconds since an arbitrary start (the host loop's clock in the stand-in host).
DWORD GetTickCount();
BOOL QueryPerformanceCounter(LONGLONG* counter);
// Seconds since 1970.
LONGLONG _time64(LONGLONG* out);
}

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x800;
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;
