// One complete stand-in host: the plug-in core (IRZCore) with its registry, services and
// host classes; creation of the module's classes through its entry points; the UI loop;
// the call journal; a storage root in a fresh temporary folder; the skin (string bundle,
// module configuration, layouts and pictures under host/skin/); the scripted microblog
// server behind the microblog core's transport.
//
// One world exists at a time (the stand-in libraries are process-wide); a test makes one
// per test, zvhost one per run. Unscripted calls answer what the module treats as
// "missing": E_FAIL, null, FALSE, an empty text.
//
// Journal: every IRZCore call is recorded as ("host", "IRZCore::<Method>", args) with
// GUIDs in their braced text form.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "com/Com.h"
#include "host/ModuleEntry.h"
#include "host/ScriptedServer.h"
#include "standin/Journal.h"
#include "standin/UiLoop.h"
#include "trellis/RZCore.h"

namespace host {

class HostWorld {
 public:
  // Creates a host object for iid (one reference in *out). Called with a cleared *out.
  using ClassFactory = std::function<HRESULT(REFIID iid, void** out)>;

  struct Registration {
    GUID iid{};
    GUID qualifier{};
    ComPtr<IRZData> config;   // as registered (null when none)
    ComPtr<IUnknown> object;  // as registered
    bool byModule = false;    // made through IRZCore::RegisterObject (not by the host itself)
  };

  struct ExtensionState {
    GUID point{};
    GUID extension{};
    std::u16string key;
    ComPtr<IRZData> value;
  };

  explicit HostWorld(ModuleEntry module = {});
  ~HostWorld();  // shuts down (when not done yet) and removes the storage root
  HostWorld(const HostWorld&) = delete;
  HostWorld& operator=(const HostWorld&) = delete;

  // The world alive now, or null.
  static HostWorld* Current();

  // ---- plug-in core
  IRZCore* Core() const;  // not referenced; valid until shutdown
  // With true, ZVCommon::API::GetPluginCore answers none.
  void SetNoCore(bool none);
  // Default "ZVMisc". Re-maps the plug-in's storages ("<id>res:", "<id>xtml:") and
  // reloads the skin's plug-in bundle keys under the new id.
  void SetPluginId(std::u16string id);
  const std::u16string& PluginId() const;

  // ---- the module
  const ModuleEntry& Module() const;
  void SetModule(ModuleEntry module);
  // Interface GUIDs the module uses as class identifiers, mapped to its CLSIDs.
  void MapClassId(REFGUID id, REFCLSID moduleClsid);
  // The creation path of IRZCore::CreateObject, without journaling: the class-id map,
  // then the module's class factory (any CLSID it answers), then the host classes;
  // E_FAIL otherwise.
  HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** out);
  template <class I>
  ComPtr<I> Create(REFCLSID clsid) {
    ComPtr<I> out;
    CreateObject(clsid, IID_OF(I), out.ReleaseAndGetVoidAddressOf());
    return out;
  }

  // ---- host classes and services
  void RegisterHostClass(REFCLSID clsid, ClassFactory factory);
  // A host class made with com::CreateComInstance<T>.
  template <class T>
  void RegisterHostClass(REFCLSID clsid) {
    RegisterHostClass(clsid, [](REFIID iid, void** out) { return com::CreateComInstance<T>(nullptr, iid, out); });
  }
  void UnregisterHostClass(REFCLSID clsid);
  // The object IRZCore::GetObject(guid) answers: queried for guid, or handed out as
  // registered when it does not answer guid (register the pointer of the interface the
  // caller expects). Null removes it.
  void RegisterService(REFGUID guid, IUnknown* service);
  ComPtr<IUnknown> Service(REFGUID guid) const;

  // ---- fakes (host/fakes)
  // The host class clsid: each creation makes a new T(args...), hands it to the OnMake
  // hooks of T and keeps it as the last T made.
  template <class T, class... Args>
  void RegisterFakeClass(REFCLSID clsid, Args... args) {
    RegisterHostClass(clsid, [this, args...](REFIID iid, void** out) -> HRESULT {
      ComPtr<T> fake = com::MakeCom<T>(args...);
      if (!fake) return E_OUTOFMEMORY;
      Keep(fake.Get());
      return fake->QueryInterface(iid, out);
    });
  }
  // A new T(args...) registered as the service guid and kept as the last T made; not
  // referenced for the caller.
  template <class T, class... Args>
  T* InstallFakeService(REFGUID guid, Args... args) {
    ComPtr<T> fake = com::MakeCom<T>(args...);
    if (!fake) return nullptr;
    RegisterService(guid, fake->GetInnerUnknown());
    Keep(fake.Get());
    return fake.Get();
  }
  // A new T registered by the host itself as a listener of interface I, kept as the last
  // T made; not referenced for the caller.
  template <class T, class I>
  T* InstallListener() {
    ComPtr<T> fake = com::MakeCom<T>();
    if (!fake) return nullptr;
    Register(IID_OF(I), static_cast<I*>(fake.Get()));
    Keep(fake.Get());
    return fake.Get();
  }
  // Hands fake to the OnMake hooks of T and keeps it as the last T made (one reference).
  template <class T>
  void Keep(T* fake) {
    RunMakeHooks(typeid(T), fake);
    KeepFake(typeid(T), fake->GetInnerUnknown(), fake, [fake] { fake->DropModuleObjects(); });
  }
  // The last T made or kept (not referenced; the world keeps it until DropFakes), null
  // when there is none.
  template <class T>
  T* Last() const {
    return static_cast<T*>(LastFake(typeid(T)));
  }
  // hook(fake) for every T made from now on, before it is handed out.
  template <class T>
  void OnMake(std::function<void(T&)> hook) {
    AddMakeHook(typeid(T), [hook = std::move(hook)](void* fake) { hook(*static_cast<T*>(fake)); });
  }
  // Has every kept fake drop what it holds of the module, then releases the fakes and
  // the hooks (which may hold the caller's objects). Shutdown does it first.
  void DropFakes();

  // ---- registry behind IRZCore::QueryObject
  // A registration made by the host itself (a test's listener); not a leftover.
  void Register(REFGUID iid, IUnknown* object, IRZData* config = nullptr);
  bool Unregister(REFGUID iid, IUnknown* object);
  // The registrations of iid in registration order.
  std::vector<Registration> Registrations(REFGUID iid) const;
  // Every registration the module made and still holds.
  std::vector<Registration> ModuleRegistrations() const;
  const std::vector<ExtensionState>& ExtensionStates() const;

  // ---- UI loop and journal
  Standin::UiLoop& Loop() const { return Standin::UiLoop::Current(); }
  void Advance(std::uint64_t ms) { Loop().Advance(ms); }
  void RunUntilIdle() { Loop().RunUntilIdle(); }
  std::vector<Standin::JournalEntry> JournalFind(const std::string& library, const std::string& name) const {
    return Standin::JournalFind(library, name);
  }
  std::size_t JournalCount(const std::string& library, const std::string& name) const {
    return Standin::JournalCount(library, name);
  }

  // ---- storage
  // The local folder of the world's storages (removed when the world goes).
  const std::string& StorageRoot() const;
  // The local path of a storage name, empty when it maps to none.
  std::string LocalPath(std::u16string_view storageName) const;

  // ---- microblog server
  ScriptedServer& Server();

  // ---- shutdown
  // Drops the fakes, runs the trellis dead queue, notes what the module left behind,
  // then releases services, registrations and host classes and resets the stand-in
  // libraries and the UI loop. Idempotent; the destructor calls it.
  void Shutdown();
  bool IsShutDown() const;
  // What the module left in the host, one item per line: registrations it still holds,
  // pending UI-loop callbacks, client-server requests in flight. Empty when clean. After
  // Shutdown, the list taken at shutdown.
  std::string LeftoverReferences() const;

  struct State;  // shared with the host's COM objects (they may outlive the world)

 private:
  void MapStorages();
  void LoadSkin();
  void KeepFake(std::type_index type, IUnknown* object, void* typed, std::function<void()> drop);
  void* LastFake(std::type_index type) const;
  void AddMakeHook(std::type_index type, std::function<void(void*)> hook);
  void RunMakeHooks(std::type_index type, void* fake);

  std::shared_ptr<State> m_state;
};

}  // namespace host
