// Control surface of the operating-system stand-in, for the stand-in host, tests and the
// helper programs they start: the modules that count as loaded, what children get in
// their environment, the children started, the window station's name and windows, the
// idle report of a child's message loop, the desktop (work area; the cursor, the focus
// and the foreground window are set with the Win32 calls themselves) and the shell's
// answers. Module code never includes this header. Thread-safe.
//
// On Windows, modules, processes and windows are the system's: the controls of those
// three do nothing there and their counts and lists are empty. The desktop and the shell
// are the stand-in's on both targets.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "com/Com.h"

namespace Win32Standin {

// ---- Modules ----------------------------------------------------------------------
// GetModuleHandleW(name) finds the module and GetModuleFileNameW gives localPath (the
// file need not exist). Replaces an earlier path of the same name.
void SetLoadedModule(const std::u16string& name, const std::string& localPath);
void ClearLoadedModules();

// ---- Child processes --------------------------------------------------------------
// Every child started from now on gets name=value in its environment (on top of the
// caller's, which the process's own environment stays untouched by).
void SetChildEnvironment(const std::string& name, const std::string& value);
void ClearChildEnvironment();
// Children started and not yet reaped (whether or not a handle to them is still open).
std::size_t LiveChildCount();
// Kills every child started and not yet reaped, through its own process descriptor, and
// reaps it: the count killed. A handle still open to one of them then sees it ended.
std::size_t KillLiveChildren();
// Called by a child program when its message loop starts waiting for input: the parent's
// WaitForInputIdle returns. Does nothing in a process that no stand-in parent started.
void ReportInputIdle();

// ---- Window station ---------------------------------------------------------------
// Windows of processes on one station find each other; children join their parent's.
// The name comes from ZV_WINDOW_STATION when set, else is made from the process id.
std::string StationName();
// Windows of this process not yet destroyed, with their class names.
std::vector<std::u16string> LiveWindowClasses();

// ---- Desktop ----------------------------------------------------------------------
// The work area SystemParametersInfoW answers (at first 0, 0, 1920, 1040).
void SetWorkArea(const RECT& area);

// ---- Shell ------------------------------------------------------------------------
struct ShellRequest {
  std::u16string operation;
  std::u16string file;
  std::u16string parameters;
  INT showCommand = 0;
};
// The requests ShellExecuteW was given, in order; it answers result (at first 42).
std::vector<ShellRequest> ShellRequests();
void SetShellExecuteResult(INT_PTR result);

// The desktop and the shell as at first: work area, cursor (-1, -1), no
// focus or foreground window, no shell request, result 42.
void ResetDesktop();

}  // namespace Win32Standin
