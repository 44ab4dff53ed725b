#include "module/ZVMiscModule.h"

#include <memory>
#include <mutex>
#include <vector>

#include "foundation/ZVComObject.h"
#include "win32/Win32.h"

namespace zvmisc {
namespace {

// The standard class factory, bound to one entry's instance creator. Cached factories
// are owned by the module, so a factory does not lock the module; LockServer does.
class CClassFactory final : public com::ComObject<IClassFactory> {
 public:
  explicit CClassFactory(InstanceCreator create) : m_create(create) {}

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
      return m_create(outer, iid, out);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      ModuleLock();
    else
      ModuleUnlock();
    return S_OK;
  }

 private:
  ~CClassFactory() override = default;

  InstanceCreator m_create;
};

class CZVMiscModule {
 public:
  CZVMiscModule() : m_factories(ClassTable().size()) {}

  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const ClassEntry* entry = FindClassEntry(clsid);
    if (!entry || !entry->create) return CLASS_E_CLASSNOTAVAILABLE;
    const std::size_t index = static_cast<std::size_t>(entry - ClassTable().data());
    ComPtr<IClassFactory> factory;
    {
      std::lock_guard<std::mutex> lock(m_cs);
      if (!m_factories[index]) {
        m_factories[index] = com::MakeCom<CClassFactory>(entry->create);
        if (!m_factories[index]) return E_OUTOFMEMORY;
      }
      factory = m_factories[index];
    }
    return factory->QueryInterface(iid, out);
  }

  BOOL InitFailed() const { return m_initFailed; }
  // Process attach hands the module its own instance, through which it finds what it
  // carries (the registration script); detach takes it back.
  void Attach(HINSTANCE instance) {
    m_instance = instance;
    m_attached = true;
  }
  void Detach() {
    m_instance = nullptr;
    m_attached = false;
  }
  bool Attached() const { return m_attached; }

 private:
  std::mutex m_cs;  // guards the lazy creation of class factories
  std::vector<ComPtr<IClassFactory>> m_factories;
  bool m_initFailed = false;
  HINSTANCE m_instance = nullptr;
  bool m_attached = false;
};

CZVMiscModule& Module() {
  static CZVMiscModule module;
  return module;
}

// Registration: the module carries no registration script and no type library, so the
// application-identifier step fails with the error of the missing script and nothing is
// written anywhere. The script would be looked up in the module's own instance: a module
// that was never attached to the process has none to look in.
HRESULT RegisterAppId(bool /*add*/) { return Module().Attached() ? HR_RESOURCE_TYPE_NOT_FOUND : E_UNEXPECTED; }
HRESULT RegisterClassHook(const ClassEntry& /*entry*/, bool /*add*/) { return HR_RESOURCE_TYPE_NOT_FOUND; }

// Runs body with the thread locale set to the system default, restoring it afterwards.
template <class Body>
HRESULT WithSystemLocale(Body&& body) {
  const LCID saved = GetThreadLocale();
  SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
  HRESULT hr = body();
  SetThreadLocale(saved);
  return hr;
}

}  // namespace

const ClassEntry* FindClassEntry(REFCLSID clsid) {
  for (const ClassEntry& entry : ClassTable())
    if (entry.clsid == clsid) return &entry;
  return nullptr;
}

}  // namespace zvmisc

using namespace zvmisc;

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) { return Module().GetClassObject(clsid, iid, out); }

STDAPI DllCanUnloadNow() { return ModuleLockCount() > 0 ? S_FALSE : S_OK; }

STDAPI DllRegisterServer() {
  return WithSystemLocale([] {
    HRESULT hr = RegisterAppId(true);
    if (FAILED(hr)) return hr;
    for (const ClassEntry& entry : ClassTable()) {
      hr = RegisterClassHook(entry, true);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  });
}

STDAPI DllUnregisterServer() {
  return WithSystemLocale([] {
    HRESULT first = S_OK;
    for (const ClassEntry& entry : ClassTable()) {
      HRESULT hr = RegisterClassHook(entry, false);
      if (FAILED(hr) && SUCCEEDED(first)) first = hr;
    }
    HRESULT hr = RegisterAppId(false);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
    return first;
  });
}

STDAPI_(BOOL) DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (Module().InitFailed()) return FALSE;
    Module().Attach(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    Module().Detach();
  }
  return TRUE;
}
