// Windows, sent messages and the desktop: the user32 calls the module makes, in their
// Win32 shapes.
//
// Windows and messages are the system's own on Windows; WindowStation_posix.cpp
// implements them elsewhere as a window station that spans the processes started from
// one another:
// - a window belongs to the thread that created it; its procedure runs on that thread;
// - top-level and message-only windows can be found by class from any process of the
//   station (FindWindowW finds top-level windows only, FindWindowExW with HWND_MESSAGE
//   message-only ones), and a message can be sent to them from there;
// - SendMessageW is synchronous: it returns the procedure's result once the owner
//   thread has handled the message, and 0 when the window or its process is gone. A
//   WM_COPYDATA block is copied to the receiver, which sees its own copy. While a
//   thread that owns windows waits inside SendMessageW it keeps handling messages sent
//   to its own windows, so two threads sending to each other's windows do not deadlock;
// - messages sent from other threads or processes are handled when the owner thread's
//   loop runs (the host's UI loop polls for them) or while it waits in SendMessageW.
//
// The desktop (the cursor, the focus and foreground windows, the work area, the desktop
// window's handle)
// is the stand-in's on both targets, like GetTickCount: tests and the stand-in host set
// it, and there is no screen to read (Desktop.cpp). All calls are thread-safe.
#pragma once

#include "com/Com.h"
#include "win32/Process.h"

using ATOM = WORD;
using WNDPROC = LRESULT(WINAPI*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The Win32 layout (48 bytes on the 32-bit target); the caller zeroes it and sets cbSize.
struct WNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  INT cbClsExtra;
  INT cbWndExtra;
  HINSTANCE hInstance;
  HANDLE hIcon;
  HANDLE hCursor;
  HANDLE hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HANDLE hIconSm;
};

struct COPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  void* lpData;
};

// The parent that makes a window message-only.
inline HWND const HWND_MESSAGE = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-3));

constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr WPARAM SB_LINEUP = 0;
constexpr WPARAM SB_LINEDOWN = 1;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000u;
constexpr UINT SPI_GETWORKAREA = 0x0030;

extern "C" {
// 0 when the class is registered already (in this process) or the record is incomplete.
ATOM ZV_WINBASEAPI RegisterClassExW(const WNDCLASSEXW* windowClass);
// FALSE while a window of the class exists.
BOOL ZV_WINBASEAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// A top-level (parent null) or message-only (HWND_MESSAGE) window of a class registered
// in this process; null for an unregistered class or another parent. Only the first live
// window of a class on the station can be found and sent to from other threads and
// processes; a later one of the same class serves its own thread only.
HWND ZV_WINBASEAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, INT x, INT y,
                            INT width, INT height, HWND parent, HANDLE menu, HINSTANCE instance, void* parameter);
// On the owner thread only: the window can no longer be found or sent to.
BOOL ZV_WINBASEAPI DestroyWindow(HWND window);
// The top-level window of the class (windowName must be null here), or null.
HWND ZV_WINBASEAPI FindWindowW(LPCWSTR className, LPCWSTR windowName);
// With parent HWND_MESSAGE and after null: the message-only window of the class (window
// name null); other forms answer null.
HWND ZV_WINBASEAPI FindWindowExW(HWND parent, HWND after, LPCWSTR className, LPCWSTR windowName);
LRESULT ZV_WINBASEAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ZV_WINBASEAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The owner thread's id (0 for another process's window) and the owner's process id.
DWORD ZV_WINBASEAPI GetWindowThreadProcessId(HWND window, DWORD* processId);
BOOL ZV_WINBASEAPI AllowSetForegroundWindow(DWORD processId);

// The desktop (the stand-in's): the cursor's screen position ((-1, -1) until set), the
// focus window (one for the process), the frame in front (kept apart from the focus), the
// work area of the screen (SystemParametersInfoW supports SPI_GETWORKAREA into a RECT
// only), the desktop window's handle.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(INT x, INT y);
HWND GetFocus();
// The window that had the focus before.
HWND SetFocus(HWND window);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT winIni);
HWND GetDesktopWindow();
// Whether point lies in rect: the left and top edges are inside, the right and bottom
// edges outside.
BOOL PtInRect(const RECT* rect, POINT point);

// Not a Win32 call: inside a window procedure, the id of the process that sent the
// message being handled (the own process's for a message sent from within it): TRUE.
// FALSE outside a sent message, and where the platform cannot tell the sender: Windows
// cannot, so its form (WindowStation_win.cpp) always answers FALSE and callers accept
// the message there.
BOOL GetSentMessageSenderProcessId(DWORD* processId);
}
