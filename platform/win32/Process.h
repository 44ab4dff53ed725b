// Processes, threads, waits and module paths: the kernel32 (and user32, for
// WaitForInputIdle) calls the module makes, in their Win32 shapes. On Windows they are
// the system's own; Process_posix.cpp implements them elsewhere, with these guarantees:
// - CreateProcessW runs exactly the program named (no search), in the folder given, with
//   the caller's environment, and hands the child its whole command line as argv[0].
//   The child inherits no handle or descriptor beyond 0 to 2. A program that cannot be
//   started fails the call (FALSE), synchronously.
// - A process handle keeps the child from being reaped until it is closed, and every
//   operation on it (wait, terminate) goes to that very process, never to a pid that the
//   system may have given to another process since.
// - CreateThread starts a real thread; its handle can be waited on.
// Handles are closed with CloseHandle. All calls are thread-safe.
#pragma once

#include "com/Com.h"
#include "win32/Win32.h"

struct SECURITY_ATTRIBUTES;
using SIZE_T = std::size_t;
using LPTHREAD_START_ROUTINE = DWORD(WINAPI*)(void* parameter);

// The Win32 layout (68 bytes on the 32-bit target); the caller zeroes it and sets cb.
struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

extern "C" {
// Starts application with commandLine (which may be changed by the call, as on Windows)
// in currentDirectory (null: the caller's). Supported here: no creation flags and the
// inherited environment (environment null); anything else fails.
BOOL ZV_WINBASEAPI CreateProcessW(LPCWSTR application, LPWSTR commandLine, SECURITY_ATTRIBUTES* processAttributes,
                           SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                           void* environment, LPCWSTR currentDirectory, STARTUPINFOW* startupInfo,
                           PROCESS_INFORMATION* processInformation);
// Waits until the process's message loop first waits for input: 0; WAIT_TIMEOUT after
// milliseconds; WAIT_FAILED when the process ended first or the handle is none.
DWORD ZV_WINBASEAPI WaitForInputIdle(HANDLE process, DWORD milliseconds);
// A process or thread handle: WAIT_OBJECT_0 once it has ended, WAIT_TIMEOUT after
// milliseconds, WAIT_FAILED for a handle that is none.
DWORD ZV_WINBASEAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Kills the process of the handle (one that has ended is not affected); FALSE for a
// handle that is none or a process reaped already.
BOOL ZV_WINBASEAPI TerminateProcess(HANDLE process, UINT exitCode);
BOOL ZV_WINBASEAPI CloseHandle(HANDLE handle);
// The process id of the handle; 0 for none.
DWORD ZV_WINBASEAPI GetProcessId(HANDLE process);
DWORD ZV_WINBASEAPI GetCurrentProcessId();
// Runs start(parameter) on a new thread. Supported here: creation flags 0.
HANDLE ZV_WINBASEAPI CreateThread(SECURITY_ATTRIBUTES* attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                           void* parameter, DWORD creationFlags, DWORD* threadId);
// null: the module of the process's executable; a name: that module when it is loaded
// (compared without regard to case), else null.
HMODULE ZV_WINBASEAPI GetModuleHandleW(LPCWSTR moduleName);
// The full file name of module (null: the executable's) into buffer, zero-terminated:
// the units written without the zero; a name that does not fit is cut to size - 1 units
// and the call answers size. 0 for a module that is none or a buffer of no size.
DWORD ZV_WINBASEAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
}
