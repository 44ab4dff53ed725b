/*
 * Gives the module a clock and a cursor without asking the system: ticks come from the current UI
 * loop, and a cursor is a number remembered in one variable.
 */
#include "win32/Win32.h"

#include <string>

#include "standin/Journal.h"
#include "standin/UiLoop.h"

extern "C" {
DWORD GetTickCount() { return static_cast<DWORD>(Standin::UiLoop::Current().Now()); }
}

namespace {
HCURSOR g_cursor = nullptr;  // the UI thread's cursor
// System cursor ids are small numbers below 0x10000, as MAKEINTRESOURCE makes them.
bool IsResourceId(LPCWSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }
}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  const std::uintptr_t id = reinterpret_cast<std::uintptr_t>(name);
  Standin::Record("win32", "LoadCursorW", IsResourceId(name) ? std::to_string(id) : std::string("name"));
  if (instance || !name || !IsResourceId(name)) return nullptr;
  // The handle is the id itself, 32512 for IDC_ARROW, so it can be compared but must not be
  // dereferenced.
  return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
  Standin::Record("win32", "SetCursor", std::to_string(reinterpret_cast<std::uintptr_t>(cursor)));
  HCURSOR previous = g_cursor;
  g_cursor = cursor;
  return previous;
}
