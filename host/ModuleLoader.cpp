/*
 * Loads a shared library, resolves its entry points by name and runs DllMain itself where the
 * system does not. The constructor does all of this and ends with either a usable module or a null
 * m_handle and a text in m_error. Unload, which the destructor also runs, goes the other way:
 * detach, free, then clear the pointers, as they lead into the freed library.
 */
#include "host/ModuleLoader.h"

#include "host/DynamicLibrary.h"

namespace host {

namespace {
template <class Fn>
Fn Resolve(void* handle, const char* name) {
  return reinterpret_cast<Fn>(os::FindExport(handle, name));
}
}  // namespace

ModuleLoader::ModuleLoader(const std::string& path) {
  m_handle = os::LoadSharedLibrary(path, &m_error);
  if (!m_handle) return;
  m_getClassObject = Resolve<DllGetClassObjectFn>(m_handle, "DllGetClassObject");
  m_canUnloadNow = Resolve<DllCanUnloadNowFn>(m_handle, "DllCanUnloadNow");
  m_register = Resolve<RegisterFn>(m_handle, "DllRegisterServer");
  m_unregister = Resolve<RegisterFn>(m_handle, "DllUnregisterServer");
  // Where the system runs DllMain at load and unload, it is not an export of the module.
  if (!os::LoaderRunsDllMain()) m_dllMain = Resolve<DllMainFn>(m_handle, "DllMain");
  // When several entry points are missing, the first in this order is the one reported.
  const char* missing = !m_getClassObject ? "DllGetClassObject"
                        : !m_canUnloadNow ? "DllCanUnloadNow"
                        : !m_register     ? "DllRegisterServer"
                        : !m_unregister   ? "DllUnregisterServer"
                                          : nullptr;
  if (missing) {
    m_error = std::string("entry point missing: ") + missing;
    // Not done through Unload: DllMain has had no attach yet, so it must not get a detach.
    os::FreeSharedLibrary(m_handle);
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
  // Makes a second call harmless, such as the destructor's after a failed load.
  if (!m_handle) return;
  if (m_dllMain) m_dllMain(reinterpret_cast<HINSTANCE>(m_handle), kProcessDetach, nullptr);
  os::FreeSharedLibrary(m_handle);
  m_handle = nullptr;
  m_getClassObject = nullptr;
  m_canUnloadNow = nullptr;
  m_register = m_unregister = nullptr;
  m_dllMain = nullptr;
}

HRESULT ModuleLoader::RegisterServer() const { return m_register ? m_register() : E_FAIL; }
HRESULT ModuleLoader::UnregisterServer() const { return m_unregister ? m_unregister() : E_FAIL; }

// m_dllMain stays set only after an accepted attach, so a refused one gives false here.
bool ModuleLoader::RanDllMain() const { return m_handle && (os::LoaderRunsDllMain() || m_dllMain); }

}  // namespace host
