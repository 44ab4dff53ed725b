// The two entry points through which the host reaches a module: creation of its classes
// and the unload query. Unit tests pass the statically linked functions; integration
// tests and zvhost pass the ones resolved from the loaded shared library. They have COM's
// calling convention, as the module declares them.
#pragma once

#include "com/Com.h"

namespace host {

using DllGetClassObjectFn = HRESULT(WINAPI*)(REFCLSID clsid, REFIID iid, void** out);
using DllCanUnloadNowFn = HRESULT(WINAPI*)();

struct ModuleEntry {
  DllGetClassObjectFn getClassObject = nullptr;
  DllCanUnloadNowFn canUnloadNow = nullptr;

  bool IsSet() const { return getClassObject != nullptr; }
};

}  // namespace host
