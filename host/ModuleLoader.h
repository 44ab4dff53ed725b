// Loads a module shared library by path, as the host does, and resolves its entry
// points: DllGetClassObject, DllCanUnloadNow, DllRegisterServer and DllUnregisterServer
// are required. On Windows the system runs the DLL's DllMain at load and unload; here
// DllMain is an optional export that the loader calls with DLL_PROCESS_ATTACH after
// loading and DLL_PROCESS_DETACH before unloading.
#pragma once

#include <string>

#include "host/ModuleEntry.h"

namespace host {

class ModuleLoader {
 public:
  static constexpr DWORD kProcessDetach = 0;
  static constexpr DWORD kProcessAttach = 1;

  explicit ModuleLoader(const std::string& path);
  ~ModuleLoader();  // detaches and unloads
  ModuleLoader(const ModuleLoader&) = delete;
  ModuleLoader& operator=(const ModuleLoader&) = delete;

  bool IsLoaded() const { return m_handle != nullptr; }
  // Why loading failed (the loader's message or the missing entry point); empty when loaded.
  const std::string& Error() const { return m_error; }

  ModuleEntry Entry() const { return {m_getClassObject, m_canUnloadNow}; }
  // E_FAIL when the module is not loaded.
  HRESULT RegisterServer() const;
  HRESULT UnregisterServer() const;
  // The module's DllMain was run for the process attach (by the loader or the system).
  bool RanDllMain() const;
  // The loaded library's handle (its HMODULE on Windows); null when not loaded.
  void* Handle() const { return m_handle; }

 private:
  using RegisterFn = HRESULT(WINAPI*)();
  using DllMainFn = BOOL(WINAPI*)(HINSTANCE, DWORD, void*);
  void Unload();

  void* m_handle = nullptr;
  std::string m_error;
  DllGetClassObjectFn m_getClassObject = nullptr;
  DllCanUnloadNowFn m_canUnloadNow = nullptr;
  RegisterFn m_register = nullptr;
  RegisterFn m_unregister = nullptr;
  DllMainFn m_dllMain = nullptr;
};

}  // namespace host
