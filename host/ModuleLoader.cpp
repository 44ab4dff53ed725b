#include "host/ModuleLoader.h"

#include <dlfcn.h>

namespace host {

namespace {
template <class Fn>
Fn Resolve(void* handle, const char* name) {
  return reinterpret_cast<Fn>(dlsym(handle, name));
}
}  // namespace

ModuleLoader::ModuleLoader(const std::string& path) {
  m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) {
    const char* why = dlerror();
    m_error = why ? why : "dlopen failed";
    return;
  }
  m_getClassObject = Resolve<DllGetClassObjectFn>(m_handle, "DllGetClassObject");
  m_canUnloadNow = Resolve<DllCanUnloadNowFn>(m_handle, "DllCanUnloadNow");
  m_register = Resolve<RegisterFn>(m_handle, "DllRegisterServer");
  m_unregister = Resolve<RegisterFn>(m_handle, "DllUnregisterServer");
  m_dllMain = Resolve<DllMainFn>(m_handle, "DllMain");
  const char* missing = !m_getClassObject ? "DllGetClassObject"
                        : !m_canUnloadNow ? "DllCanUnloadNow"
                        : !m_register     ? "DllRegisterServer"
                        : !m_unregister   ? "DllUnregisterServer"
                                          : nullptr;
  if (missing) {
    m_error = std::string("entry point missing: ") + missing;
    dlclose(m_handle);
    m_handle = nullptr;
    m_getClassObject = nullptr;
    m_canUnloadNow = nullptr;
    m_register = m_unregister = nullptr;
    m_dllMain = nullptr;
    return;
  }
  if (m_dllMain && !m_dllMain(reinterpret_cast<HINSTANCE>(m_handle), kProcessAttach, nullptr)) {
    m_error = "DllMain refused DLL_PROCESS_ATTACH";
    m_dllMain = nullptr;  // a refused attach gets no detach, as on Windows
    Unload();
  }
}

ModuleLoader::~ModuleLoader() { Unload(); }

void ModuleLoader::Unload() {
  if (!m_handle) return;
  if (m_dllMain) m_dllMain(reinterpret_cast<HINSTANCE>(m_handle), kProcessDetach, nullptr);
  dlclose(m_handle);
  m_handle = nullptr;
  m_getClassObject = nullptr;
  m_canUnloadNow = nullptr;
  m_register = m_unregister = nullptr;
  m_dllMain = nullptr;
}

HRESULT ModuleLoader::RegisterServer() const { return m_register ? m_register() : E_FAIL; }
HRESULT ModuleLoader::UnregisterServer() const { return m_unregister ? m_unregister() : E_FAIL; }

}  // namespace host
