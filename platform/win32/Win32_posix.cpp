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
DWORD GetCurrentThreadId() { return static_cast<DWORD>(std::hash<std::thread::id>()(std::this_thread::get_id())); }
BOOL QueryPerformanceCounter(LONGLONG* counter) {
  if (!counter) return FALSE;
  *counter =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  return TRUE;
}
HRESULT CoCreateGuid(GUID* out) {
  if (!out) return E_INVALIDARG;
  static std::mt19937_64 engine{std::random_device{}()};
  const std::uint64_t a = engine(), b = engine();
  std::memcpy(out, &a, 8);
  std::memcpy(reinterpret_cast<char*>(out) + 8, &b, 8);
  out->Data3 = static_cast<WORD>((out->Data3 & 0x0FFF) | 0x4000);
  out->Data4[0] = static_cast<BYTE>((out->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}
LONGLONG _time64(LONGLONG* out) {
  LONGLONG now = static_cast<LONGLONG>(std::time(nullptr));
  if (out) *out = now;
  return now;
}
}
