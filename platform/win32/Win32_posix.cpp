// The Win32 calls that Windows itself provides there, implemented for other systems.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <thread>

#include "win32/Win32.h"

namespace {
thread_local LCID t_locale = LOCALE_SYSTEM_DEFAULT;
}

extern "C" {
LCID GetThreadLocale() { return t_locale; }
BOOL SetThreadLocale(LCID locale) {
  t_locale = locale;
  return TRUE;
}
// The hash is cut to 32 bits and is not the kernel's thread id. GetWindowThreadProcessId hashes a
// window's owner the same way, so the two agree for one thread and must change together.
DWORD GetCurrentThreadId() { return static_cast<DWORD>(std::hash<std::thread::id>()(std::this_thread::get_id())); }
// Counts nanoseconds of a monotonic clock, so only differences have meaning.
BOOL QueryPerformanceCounter(LONGLONG* counter) {
  if (!counter) return FALSE;
  *counter =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  return TRUE;
}
LONGLONG _time64(LONGLONG* out) {
  LONGLONG now = static_cast<LONGLONG>(std::time(nullptr));
  if (out) *out = now;
  return now;
}
}
