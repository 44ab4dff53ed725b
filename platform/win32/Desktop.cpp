// The desktop and the shell of the stand-in, on both targets: the cursor, the focus
// window, the foreground window and the work area are values that the stand-in host and tests set; shell
// requests are recorded and answered with a set result.
#include <mutex>
#include <string>

#include "standin/Journal.h"
#include "standin/Utf.h"
#include "win32/ShellApi.h"
#include "win32/WinUser.h"
#include "win32/standin/Win32Standin.h"

namespace {

constexpr RECT kInitialWorkArea{0, 0, 1920, 1040};
constexpr std::uintptr_t kDesktopWindow = 0x1F000000;

struct Desktop {
  std::mutex mutex;
  POINT cursor{-1, -1};
  HWND focus = nullptr;
  HWND foreground = nullptr;
  RECT workArea = kInitialWorkArea;
  std::vector<Win32Standin::ShellRequest> requests;
  INT_PTR shellResult = 42;
};
Desktop& TheDesktop() {
  static auto* desktop = new Desktop();  // reachable for the whole run
  return *desktop;
}

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

}  // namespace

extern "C" {

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lock(TheDesktop().mutex);
  *point = TheDesktop().cursor;
  return TRUE;
}

BOOL SetCursorPos(INT x, INT y) {
  std::lock_guard<std::mutex> lock(TheDesktop().mutex);
  TheDesktop().cursor = POINT{x, y};
  return TRUE;
}

HWND GetFocus() {
  std::lock_guard<std::mutex> lock(TheDesktop().mutex);
  return TheDesktop().focus;
}

HWND SetFocus(HWND window) {
  std::lock_guard<std::mutex> lock(TheDesktop().mutex);
  HWND before = TheDesktop().focus;
  TheDesktop().focus = window;
  return before;
}

HWND GetForegroundWindow() {
  std::lock_guard<std::mutex> lock(TheDesktop().mutex);
  return TheDesktop().foreground;
}

BOOL SetForegroundWindow(HWND window) {
  std::lock_guard<std::mutex> lock(TheDesktop().mutex);
  TheDesktop().foreground = window;
  return TRUE;
}

BOOL SystemParametersInfoW(UINT action, UINT, void* pvParam, UINT) {
  if (action != SPI_GETWORKAREA || !pvParam) return FALSE;
  std::lock_guard<std::mutex> lock(TheDesktop().mutex);
  *static_cast<RECT*>(pvParam) = TheDesktop().workArea;
  return TRUE;
}

HWND GetDesktopWindow() { return reinterpret_cast<HWND>(kDesktopWindow); }

BOOL PtInRect(const RECT* rect, POINT point) {
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT showCommand) {
  Standin::Record("win32", "ShellExecuteW", Standin::Utf8(Text(operation)) + " " + Standin::Utf8(Text(file)));
  std::lock_guard<std::mutex> lock(TheDesktop().mutex);
  TheDesktop().requests.push_back({Text(operation), Text(file), Text(parameters), showCommand});
  return reinterpret_cast<HINSTANCE>(TheDesktop().shellResult);
}

}  // extern "C"

namespace Win32Standin {

void SetWorkArea(const RECT& area) {
  std::lock_guard<std::mutex> lock(TheDesktop().mutex);
  TheDesktop().workArea = area;
}

std::vector<ShellRequest> ShellRequests() {
  std::lock_guard<std::mutex> lock(TheDesktop().mutex);
  return TheDesktop().requests;
}

void SetShellExecuteResult(INT_PTR result) {
  std::lock_guard<std::mutex> lock(TheDesktop().mutex);
  TheDesktop().shellResult = result;
}

void ResetDesktop() {
  std::lock_guard<std::mutex> lock(TheDesktop().mutex);
  Desktop& d = TheDesktop();
  d.cursor = POINT{-1, -1};
  d.focus = nullptr;
  d.foreground = nullptr;
  d.workArea = kInitialWorkArea;
  d.requests.clear();
  d.shellResult = 42;
}

}  // namespace Win32Standin
