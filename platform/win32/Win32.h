// The few operating-system calls the module makes, in their Win32 shapes. The module
// never calls the operating system directly; it goes through these.
//
// On Windows the thread, locale and clock calls are the system's own (kernel32 and the C
// runtime); elsewhere this library implements them. GetTickCount is the stand-in's on
// both: it is the host loop's clock, which tests advance by hand.
#pragma once

#include "com/Com.h"

#if defined(_WIN32)
#define ZV_WINBASEAPI __declspec(dllimport) WINAPI
#define ZV_CRTAPI __declspec(dllimport)
#else
#define ZV_WINBASEAPI
#define ZV_CRTAPI
#endif

extern "C" {
// Per-thread locale; the stand-in starts at the system default (0x800) on every thread.
LCID ZV_WINBASEAPI GetThreadLocale();
BOOL ZV_WINBASEAPI SetThreadLocale(LCID locale);
DWORD ZV_WINBASEAPI GetCurrentThreadId();
BOOL ZV_WINBASEAPI QueryPerformanceCounter(LONGLONG* counter);
// Seconds since 1970.
ZV_CRTAPI LONGLONG _time64(LONGLONG* out);
// Milliseconds since an arbitrary start (the host loop's clock in the stand-in host).
DWORD GetTickCount();
}

// Cursors. The stand-in's on both targets (the stand-in host shows no cursor): each call
// is journaled under library "win32". LoadCursorW with a null instance and a system
// cursor id (IDC_ARROW, IDC_CROSS) gives that cursor's handle, any other name null; SetCursor
// answers the cursor set before (null at first).
struct HICON__;
using HCURSOR = HICON__*;
inline const LPCWSTR IDC_ARROW = reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(32512));
inline const LPCWSTR IDC_CROSS = reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(32515));
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR SetCursor(HCURSOR cursor);

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x800;
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;
