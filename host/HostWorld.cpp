#include "host/HostWorld.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "coreaid/standin/CoreAidStandin.h"
#include "ejbase/standin/ChatSessionStandin.h"
#include "host/HostKit.h"
#include "host/TempFolder.h"
#include "lw/LW.h"
#include "lw/standin/LWStandin.h"
#include "standin/LocalPath.h"
#include "trellis/FS.h"
#include "trellis/RZData.h"
#include "trellis/Trellis.h"
#include "trellis/standin/TrellisStandin.h"
#include "win32/standin/Win32Standin.h"
#include "zelvo/CsNetworkService.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"
#include "zelvo/standin/ZVUserInfoStandin.h"
#include "zelvo/standin/ZVVideoStandin.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace host {

namespace {

// Not owned. It is set as the constructor's last step and cleared as the destructor's last, so
// Current() still finds the world while Shutdown releases objects.
HostWorld* g_current = nullptr;

// The constructor maps these two to makers of an empty bag and an empty array in hostClasses,
// which State::CreateObject reaches when the module does not offer the class.
constexpr GUID kRZDataClass = MakeGuid("2C3F29CA-F983-4897-A545-2221773BC5A6");
constexpr GUID kRZArrayClass = MakeGuid("45B22163-C1A9-483D-9657-0B6E8CA607C9");

// Interface GUIDs the module uses as class identifiers for its own classes.
struct ClassIdAlias {
  // What the module passes as the class to create.
  GUID id;
  // What the module's getClassObject is asked for instead.
  GUID clsid;
};
// The video entry object: the core's singleton for its interface, and its class.
constexpr GUID kVideoEntrySingleton = MakeGuid("FA3AE87D-7648-4C79-B5FC-BCD67D950770");
// Has no alias in kModuleClassIds: the singleton maker set in the constructor asks for this class
// directly.
constexpr GUID kVideoEntryClass = MakeGuid("82B997BB-CF52-4155-8D58-FA40D04995A7");

// The constructor copies these pairs into State::classIds, where MapClassId can add to them or
// replace them.
constexpr ClassIdAlias kModuleClassIds[] = {
    // the chat-frame type object
    {MakeGuid("68B69F57-61BF-4C9D-BD62-D80FE8D31A3F"), MakeGuid("C5FDAB29-0B59-4B03-99B8-E00E175EBEAA")},
    // the microblog chat session
    {MakeGuid("74AD5E56-9A7E-4856-A81C-A464BBC39CCE"), MakeGuid("740AC748-FF26-4946-82CD-42CE16062B82")},
    // the chat-frame panel logic
    {MakeGuid("12192738-2F39-4F4D-A1C0-2A512F26E157"), MakeGuid("4BDEF6C8-F2AC-4EF4-8D6B-5176813BD921")},
    // the settings window (IRZZelvoSettingWndHost)
    {MakeGuid("F7832224-70E8-40BC-ACB3-21A7D359B1DA"), MakeGuid("65C18AA0-86BC-4E62-9D4C-C706D8B9AE5D")},
    // the recent list's contact node
    {MakeGuid("B145A72A-D18A-4314-8A1A-CB942FC08039"), MakeGuid("0C6ECC22-6A12-46B0-A0DE-884E32F1FB45")},
};

// Objects of the UI framework that the plug-in core makes for plug-ins by their class
// identifier (the framework's own class and interface identifiers).
constexpr GUID kUiFrameworkClasses[] = {IID_OF(ILWTabButton), IID_OF(ILWFont)};

std::string G(const GUID& g) { return GuidToString(g); }
std::string U8(std::u16string_view text) { return Util::Convert::Utf16ToUtf8(text).str(); }

// COM identity: the objects' IUnknown pointers compared.
bool SameObject(IUnknown* a, IUnknown* b) {
  // Also makes two nulls equal, and spares the queries for equal pointers.
  if (a == b) return true;
  if (!a || !b) return false;
  // An object may have a different address for each of its interfaces, but COM requires the same
  // pointer whenever IUnknown is queried, so only these can be compared.
  ComPtr<IUnknown> ia = QueryAs<IUnknown>(a);
  ComPtr<IUnknown> ib = QueryAs<IUnknown>(b);
  return ia && ia == ib;
}

// A file that cannot be opened gives an empty text, which LoadSkin takes as no document.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(Standin::LocalPath(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// What the core must reach lives here and not in HostWorld itself, so that a weak pointer can tell
// whether the world still exists. References to module objects should be released only after their
// table is consistent, because a destructor may call back into it.
struct HostWorld::State {
  ModuleEntry module;
  std::u16string pluginId = u"ZVMisc";
  bool noCore = false;
  // Set late in Shutdown; from then on CPluginCore::Live gives null.
  bool shutDown = false;
  // Applied only when the module is asked; hostClasses is searched with the identifier as the
  // caller gave it.
  std::map<GUID, GUID> classIds;
  std::map<GUID, ClassFactory> hostClasses;
  std::map<GUID, ComPtr<IUnknown>> services;
  std::vector<Registration> registrations;  // every interface, in registration order
  // Appended to on each call, so setting the same key again adds an entry and does not replace the
  // earlier one.
  std::vector<ExtensionState> extensionStates;
  ComPtr<IRZCore> core;
  ScriptedServer server;
  std::string root;
  // The text of Leftovers() at Shutdown, kept because the tables it is drawn from are emptied
  // right afterwards.
  std::string leftoversAtShutdown;
  struct KeptFake {
    std::type_index type;
    ComPtr<IUnknown> object;
    // The fake as a pointer to its own class. LastFake returns it untyped, so it must be cast back
    // to the type it was stored under.
    void* typed;
    // Run by DropFakes while object still holds its reference.
    std::function<void()> drop;
  };
  std::vector<KeptFake> fakes;  // in the order they were made
  // Several hooks may share a type; equal keys keep the order in which they were added.
  std::multimap<std::type_index, std::function<void(void*)>> makeHooks;

  // Asks the module first. Once the module has supplied a class factory, the outcome of
  // CreateInstance is final, even a failure; the host's own makers are tried only when the module
  // supplies no factory.
  HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // For example, 68B69F57-... is passed to the module as C5FDAB29-..., while an identifier
    // without an alias goes through unchanged.
    GUID target = clsid;
    if (auto it = classIds.find(clsid); it != classIds.end()) target = it->second;
    if (module.getClassObject) {
      ComPtr<IClassFactory> factory;
      HRESULT hr = module.getClassObject(target, IID_OF(IClassFactory), factory.ReleaseAndGetVoidAddressOf());
      if (SUCCEEDED(hr) && factory) {
        hr = factory->CreateInstance(nullptr, iid, out);
        // A success without an object would lead the caller to use a null pointer, so it is turned
        // into a failure.
        if (SUCCEEDED(hr) && !*out) hr = E_FAIL;
        return hr;
      }
    }
    auto it = hostClasses.find(clsid);
    if (it == hostClasses.end() || !it->second) return E_FAIL;
    ClassFactory factory = it->second;  // a copy: the factory may register classes
    HRESULT hr = factory(iid, out);
    if (SUCCEEDED(hr) && !*out) hr = E_FAIL;
    // A maker may report failure after storing an object. Releasing it keeps the rule that a
    // failure leaves null in *out.
    if (FAILED(hr) && *out) {
      static_cast<IUnknown*>(*out)->Release();
      *out = nullptr;
    }
    return hr;
  }

  // Gives copies, so a caller can walk the list while the table itself changes.
  std::vector<Registration> RegistrationsOf(REFGUID iid) const {
    std::vector<Registration> out;
    for (const auto& r : registrations)
      if (r.iid == iid) out.push_back(r);
    return out;
  }

  // Removes the first match only: an object registered twice for iid needs two calls.
  bool Unregister(REFGUID iid, IUnknown* object) {
    for (auto it = registrations.begin(); it != registrations.end(); ++it) {
      if (it->iid == iid && SameObject(it->object.Get(), object)) {
        Registration gone = std::move(*it);
        registrations.erase(it);
        return true;  // gone releases here, after the table is consistent again
      }
    }
    return false;
  }

  // Lists what is still outstanding, one line for each finding; the text is empty when these
  // checks find nothing. Registrations made by the host itself are left out.
  std::string Leftovers() const {
    std::string out;
    for (const auto& r : registrations)
      if (r.byModule) out += "registration of " + G(r.iid) + " still held\n";
    if (std::size_t n = Standin::UiLoop::Current().PendingCount())
      out += std::to_string(n) + " UI-loop callback(s) pending\n";
    if (std::size_t n = ZelvoStandin::RequestsInFlight())
      out += std::to_string(n) + " client-server request(s) in flight\n";
    if (std::size_t n = TrellisStandin::ReportCodecCount())
      out += std::to_string(n) + " data-report codec(s) still registered\n";
    for (const std::u16string& window : Win32Standin::LiveWindowClasses())
      out += "window " + host::Utf8(window) + " not destroyed\n";
    if (std::size_t n = Win32Standin::LiveChildCount()) out += std::to_string(n) + " child process(es) not ended\n";
    return out;
  }
};

namespace {

using StateRef = std::weak_ptr<HostWorld::State>;

// Wraps one registrant, so that the list can hand it out as an item and leave the choice of
// interface to GetObject.
class CExtRegistryItem : public com::ComObject<IExtRegistryItem> {
 public:
  explicit CExtRegistryItem(ComPtr<IUnknown> object) : m_object(std::move(object)) {}
  HRESULT STDMETHODCALLTYPE GetObject(REFIID iid, void** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The query adds the caller's own reference, so the object may outlive this item.
    return m_object ? m_object->QueryInterface(iid, out) : E_FAIL;
  }

 private:
  ComPtr<IUnknown> m_object;
};

// A snapshot of the registrants of one interface, taken when the list is asked for.
class CExtRegistrationList : public com::ComObject<IExtRegistrationList> {
 public:
  explicit CExtRegistrationList(std::vector<ComPtr<IUnknown>> objects) : m_objects(std::move(objects)) {}
  HRESULT STDMETHODCALLTYPE GetCount(DWORD* count) override {
    if (!count) return E_INVALIDARG;
    *count = static_cast<DWORD>(m_objects.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetItem(DWORD index, REFIID itemIid, void** item) override {
    if (!item) return E_INVALIDARG;
    *item = nullptr;
    // Valid indexes run from 0 to the count less one: with two registrants, index 2 is refused.
    if (index >= m_objects.size()) return E_INVALIDARG;
    return com::Guarded([&] {
      ComPtr<CExtRegistryItem> entry = com::MakeCom<CExtRegistryItem>(m_objects[index]);
      if (!entry) return E_OUTOFMEMORY;
      // The query adds a reference for the caller. The one in entry ends with this scope, which
      // also frees the item when the query is refused.
      return entry->QueryInterface(itemIid, item);
    });
  }

 private:
  std::vector<ComPtr<IUnknown>> m_objects;
};

// The registrants of one interface, as QueryObject hands them out. The weak pointer lets the
// module keep a registry without keeping the world's state alive.
class CExtRegistry : public com::ComObject<IExtRegistry> {
 public:
  CExtRegistry(StateRef state, const GUID& iid) : m_state(std::move(state)), m_iid(iid) {}
  // Every key gives the whole list: the registry does not keep registrations per key.
  HRESULT STDMETHODCALLTYPE GetRegistrations(DWORD reserved, LPCWSTR key, IExtRegistrationList** out) override {
    Standin::Record("host", "IExtRegistry::GetRegistrations",
                    G(m_iid) + ", reserved=" + std::to_string(reserved) + ", key=" + (key ? U8(key) : "(null)"));
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto state = m_state.lock();
    if (!state) return E_FAIL;
    return com::Guarded([&] {
      std::vector<ComPtr<IUnknown>> objects;
      // Read from the table at each call, so a registry the module has kept also shows later
      // registrations, while lists already handed out stay as they were.
      for (const auto& r : state->RegistrationsOf(m_iid)) objects.push_back(r.object);
      ComPtr<CExtRegistrationList> list = com::MakeCom<CExtRegistrationList>(std::move(objects));
      if (!list) return E_OUTOFMEMORY;
      *out = list.Detach();
      return S_OK;
    });
  }

 private:
  StateRef m_state;
  GUID m_iid;
};

// The plug-in core. It reaches the world through a weak pointer: a core the module
// still holds after the world is gone answers E_FAIL.
class CPluginCore : public com::ComObject<IRZCore> {
 public:
  explicit CPluginCore(StateRef state) : m_state(std::move(state)) {}

  HRESULT STDMETHODCALLTYPE CreateObject(REFCLSID clsid, REFIID iid, void** out) override {
    Standin::Record("host", "IRZCore::CreateObject", G(clsid) + ", " + G(iid));
    // Cleared before the liveness check, so the caller finds null beside the E_FAIL of a dead
    // core.
    if (out) *out = nullptr;
    auto state = Live();
    if (!state) return E_FAIL;
    return com::Guarded([&] { return state->CreateObject(clsid, iid, out); });
  }

  HRESULT STDMETHODCALLTYPE GetObject(REFGUID guid, void** out) override {
    Standin::Record("host", "IRZCore::GetObject", G(guid));
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto state = Live();
    if (!state) return E_FAIL;
    auto it = state->services.find(guid);
    if (it == state->services.end() || !it->second) return E_FAIL;
    // The guid may name a service and not an interface it implements. The query then fails, and
    // the stored IUnknown is handed out as it is, with a reference added for the caller.
    if (SUCCEEDED(it->second->QueryInterface(guid, out)) && *out) return S_OK;
    *out = it->second.Get();
    it->second->AddRef();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE QueryObject(REFGUID iid, void** out) override {
    Standin::Record("host", "IRZCore::QueryObject", G(iid));
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto state = Live();
    if (!state) return E_FAIL;
    // Nothing registered for the interface: no registry (the caller's "missing" case).
    if (state->RegistrationsOf(iid).empty()) return E_FAIL;
    return com::Guarded([&] {
      // Only the emptiness test looks at the table now; the registry reads the registrants when it
      // is asked for them.
      ComPtr<CExtRegistry> registry = com::MakeCom<CExtRegistry>(m_state, iid);
      if (!registry) return E_OUTOFMEMORY;
      return registry->QueryInterface(IID_OF(IExtRegistry), out);
    });
  }

  HRESULT STDMETHODCALLTYPE RegisterObject(REFGUID iid, REFGUID qualifier, IRZData* config,
                                           IUnknown* object) override {
    Standin::Record("host", "IRZCore::RegisterObject",
                    G(iid) + ", " + G(qualifier) + ", config=" + (config ? "bag" : "null") +
                        ", object=" + (object ? "object" : "null"));
    if (!object) return E_INVALIDARG;
    auto state = Live();
    if (!state) return E_FAIL;
    return com::Guarded([&] {
      // Duplicates are not checked. The final true marks the entry as the module's own, which is
      // what ModuleRegistrations and Leftovers select by.
      state->registrations.push_back({iid, qualifier, config, object, true});
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE UnregisterObject(REFGUID iid, IUnknown* object) override {
    Standin::Record("host", "IRZCore::UnregisterObject", G(iid) + ", object=" + (object ? "object" : "null"));
    if (!object) return E_INVALIDARG;
    auto state = Live();
    if (!state) return E_FAIL;
    // E_FAIL means that no such registration was found, for instance when a single registration is
    // removed a second time.
    return state->Unregister(iid, object) ? S_OK : E_FAIL;
  }

  HRESULT STDMETHODCALLTYPE SetExtensionState(REFGUID point, REFGUID extension, LPCWSTR key,
                                              IRZData* value) override {
    Standin::Record("host", "IRZCore::SetExtensionState",
                    G(point) + ", " + G(extension) + ", key=" + (key ? U8(key) : "(null)") +
                        ", value=" + (value ? "bag" : "null"));
    if (!key) return E_INVALIDARG;
    auto state = Live();
    if (!state) return E_FAIL;
    return com::Guarded([&] {
      state->extensionStates.push_back({point, extension, key, value});
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE GetPluginId(BSTR* out) override {
    Standin::Record("host", "IRZCore::GetPluginId");
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto state = Live();
    if (!state) return E_FAIL;
    *out = SysAllocStringLen(state->pluginId.data(), static_cast<UINT>(state->pluginId.size()));
    // Null counts as success only for an empty identifier; otherwise it means that the allocation
    // failed.
    return *out || state->pluginId.empty() ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // Gives the state while the world is up, or null once it is shut down or gone. The shared
  // pointer keeps the state alive for the length of the caller's work, whatever that work
  // releases.
  std::shared_ptr<HostWorld::State> Live() const {
    auto state = m_state.lock();
    return state && !state->shutDown ? state : nullptr;
  }
  StateRef m_state;
};

}  // namespace

HostWorld::HostWorld(ModuleEntry module) : m_state(std::make_shared<State>()) {
  if (g_current) throw std::logic_error("one host world at a time");
  State& st = *m_state;
  st.module = module;

  // A fresh process as far as the stand-in libraries go.
  Standin::ClearJournal();
  Standin::ResetUiLoop();
  ZelvoStandin::Reset();
  ZVChatExtrasStandin::Reset();
  ZVUserInfoStandin::Reset();
  ChatSessionStandin::Reset();
  CoreAidStandin::Reset();
  LWStandin::Reset();
  TrellisStandin::Reset();
  ZVVideoStandin::Reset();
  Win32Standin::ResetDesktop();
  Win32Standin::ClearLoadedModules();
  Win32Standin::ClearChildEnvironment();

  for (const auto& alias : kModuleClassIds) st.classIds[alias.id] = alias.clsid;
  st.hostClasses[kRZDataClass] = [](REFIID iid, void** out) {
    ComPtr<IRZData> bag;
    if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
    // The local pointer gives up its reference on return, so the caller holds the only one; a
    // refused iid frees the bag.
    return bag->QueryInterface(iid, out);
  };
  for (const GUID& uiClass : kUiFrameworkClasses)
    st.hostClasses[uiClass] = [uiClass](REFIID iid, void** out) { return Util::LW::CreateObject(uiClass, iid, out); };
  st.hostClasses[kRZArrayClass] = [](REFIID iid, void** out) {
    ComPtr<IRZArray> array;
    if (!Util::Data::CreateRZArray(array.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
    return array->QueryInterface(iid, out);
  };
  // The UI framework's elements that the module creates through the core.
  for (const GUID& kind : {IID_OF(ILWObject), LWKind::ImageElement, IID_OF(ILWSelectionRect)})
    st.hostClasses[kind] = [kind](REFIID iid, void** out) { return Util::LW::CreateObject(kind, iid, out); };
  // The UI framework's pop-up menu, which the host makes for its plug-ins.
  st.hostClasses[IID_OF(ILWPopupMenu)] = [](REFIID iid, void** out) {
    return Util::LW::CreateObject(IID_OF(ILWPopupMenu), iid, out);
  };

  // The core hands out the module's video entry object as its singleton, made on the
  // first request through the module's class factory.
  ZelvoStandin::SetSingletonMaker(kVideoEntrySingleton, [weak = std::weak_ptr<State>(m_state)]() -> ComPtr<IUnknown> {
    ComPtr<IUnknown> made;
    // When the world is gone or the module lacks the class, made stays null and the request gets
    // no singleton.
    if (auto state = weak.lock()) state->CreateObject(kVideoEntryClass, IID_OF(IUnknown), made.ReleaseAndGetVoidAddressOf());
    return made;
  });

  // The root must be known before MapStorages, which creates the data folders beneath it.
  st.root = MakeTempFolder("zvworld");
  MapStorages();
  LoadSkin();

  // State owns the core, and the core points back weakly; a strong pointer would form a cycle that
  // keeps both alive.
  st.core = com::MakeCom<CPluginCore>(std::weak_ptr<State>(m_state));
  ZelvoStandin::SetPluginCore(st.core.Get());
  std::weak_ptr<State> weak = m_state;
  ZelvoStandin::SetTransport([weak](WORD command, const std::vector<BYTE>& body) {
    auto state = weak.lock();
    return state ? state->server.Handle(command, body) : ServerAnswer::Failure();
  });
  // The core's client-server send service, over the same transport as the jobs.
  st.services[IID_OF(ICsNetworkService)] = ZelvoStandin::CreateCsNetworkService();
  g_current = this;  // last: a constructor that throws leaves no world behind
}

HostWorld::~HostWorld() {
  // An exception leaving a destructor would end the program, so it stops here and the folder is
  // still removed.
  try {
    Shutdown();
  } catch (...) {
  }
  std::error_code ignored;
  // Removed after Shutdown, since module objects released there may still use their storages.
  if (!m_state->root.empty()) std::filesystem::remove_all(Standin::LocalPath(m_state->root), ignored);
  g_current = nullptr;
}

HostWorld* HostWorld::Current() { return g_current; }

// Null after Shutdown, which drops the world's reference; the module may still hold one of its
// own.
IRZCore* HostWorld::Core() const { return m_state->core.Get(); }

void HostWorld::SetNoCore(bool none) {
  m_state->noCore = none;
  if (!m_state->shutDown) ZelvoStandin::SetPluginCore(none ? nullptr : m_state->core.Get());
}

// Storages and texts must both be loaded again, because the identifier is part of the storage
// prefixes and of the plug-in's bundle keys.
void HostWorld::SetPluginId(std::u16string id) {
  m_state->pluginId = std::move(id);
  MapStorages();
  LoadSkin();
}

const std::u16string& HostWorld::PluginId() const { return m_state->pluginId; }

const ModuleEntry& HostWorld::Module() const { return m_state->module; }
void HostWorld::SetModule(ModuleEntry module) { m_state->module = module; }
void HostWorld::MapClassId(REFGUID id, REFCLSID moduleClsid) { m_state->classIds[id] = moduleClsid; }

HRESULT HostWorld::CreateObject(REFCLSID clsid, REFIID iid, void** out) {
  return com::Guarded([&] { return m_state->CreateObject(clsid, iid, out); });
}

// Replaces an earlier maker of the same class. It has no effect on a class that the module's own
// factory supplies.
void HostWorld::RegisterHostClass(REFCLSID clsid, ClassFactory factory) {
  m_state->hostClasses[clsid] = std::move(factory);
}
void HostWorld::UnregisterHostClass(REFCLSID clsid) {
  // Holds the maker until its entry is erased, so whatever it captured is released only when the
  // table is consistent.
  ClassFactory gone;
  if (auto it = m_state->hostClasses.find(clsid); it != m_state->hostClasses.end()) {
    gone = std::move(it->second);
    m_state->hostClasses.erase(it);
  }
}

void HostWorld::RegisterService(REFGUID guid, IUnknown* service) {
  // Keeps the old service alive until the table is up to date, since its destructor may call back
  // into the core. A null service removes the entry.
  ComPtr<IUnknown> previous;
  auto it = m_state->services.find(guid);
  if (it != m_state->services.end()) previous = std::move(it->second);
  if (service)
    m_state->services[guid] = service;
  else
    m_state->services.erase(guid);
}

ComPtr<IUnknown> HostWorld::Service(REFGUID guid) const {
  auto it = m_state->services.find(guid);
  return it == m_state->services.end() ? ComPtr<IUnknown>() : it->second;
}

void HostWorld::KeepFake(std::type_index type, IUnknown* object, void* typed, std::function<void()> drop) {
  m_state->fakes.push_back({type, object, typed, std::move(drop)});
}

void* HostWorld::LastFake(std::type_index type) const {
  // Searched from the newest, so a later fake of the same type hides the earlier ones.
  for (auto it = m_state->fakes.rbegin(); it != m_state->fakes.rend(); ++it)
    if (it->type == type) return it->typed;
  return nullptr;
}

void HostWorld::AddMakeHook(std::type_index type, std::function<void(void*)> hook) {
  m_state->makeHooks.emplace(type, std::move(hook));
}

void HostWorld::RunMakeHooks(std::type_index type, void* fake) {
  // Hooks run in the order they were added; one added by a running hook first applies to the next
  // fake of its type.
  auto [first, last] = m_state->makeHooks.equal_range(type);
  std::vector<std::function<void(void*)>> hooks;  // a copy: a hook may add hooks
  for (auto it = first; it != last; ++it) hooks.push_back(it->second);
  for (auto& hook : hooks) hook(fake);
}

void HostWorld::DropFakes() {
  // Taken out first: a module object released here may make new host objects.
  std::vector<State::KeptFake> fakes = std::move(m_state->fakes);
  auto hooks = std::move(m_state->makeHooks);
  // A container that has been moved from is valid but not certain to be empty, so both are cleared
  // before any object is released.
  m_state->fakes.clear();
  m_state->makeHooks.clear();
  // All drop functions run while the fakes are still referenced; the references go together
  // afterwards.
  for (State::KeptFake& fake : fakes) fake.drop();
  fakes.clear();
  hooks.clear();
}

// The host's own registration, marked as not made by the module so that it does not count as a
// leftover. A null object is ignored.
void HostWorld::Register(REFGUID iid, IUnknown* object, IRZData* config) {
  if (object) m_state->registrations.push_back({iid, GUID_NULL, config, object, false});
}

bool HostWorld::Unregister(REFGUID iid, IUnknown* object) { return m_state->Unregister(iid, object); }

std::vector<HostWorld::Registration> HostWorld::Registrations(REFGUID iid) const {
  return m_state->RegistrationsOf(iid);
}

std::vector<HostWorld::Registration> HostWorld::ModuleRegistrations() const {
  std::vector<Registration> out;
  for (const auto& r : m_state->registrations)
    if (r.byModule) out.push_back(r);
  return out;
}

const std::vector<HostWorld::ExtensionState>& HostWorld::ExtensionStates() const {
  return m_state->extensionStates;
}

const std::string& HostWorld::StorageRoot() const { return m_state->root; }

std::string HostWorld::LocalPath(std::u16string_view storageName) const { return FS::ToLocalPath(storageName); }

ScriptedServer& HostWorld::Server() { return m_state->server; }

bool HostWorld::IsShutDown() const { return m_state->shutDown; }

// Before Shutdown this is a live view, which can include things the module would still release in
// time; afterwards it is the text recorded then.
std::string HostWorld::LeftoverReferences() const {
  return m_state->shutDown ? m_state->leftoversAtShutdown : m_state->Leftovers();
}

// Lets go of the host's side first, then records what the module still holds, and only then clears
// the rest by force. The core goes on answering until the module's objects have been released.
void HostWorld::Shutdown() {
  State& st = *m_state;
  // Allows a second call, such as the destructor's after an explicit one.
  if (st.shutDown) return;
  DropFakes();
  // The module releases what it cached in statics.
  TrellisStandin::RunDeadQueue();
  // The core lets go of its singletons.
  ZelvoStandin::ReleaseSingletons();
  // Taken after the fakes, cached statics and singletons are gone, so what ended with them does
  // not count, and before the steps below remove child processes, registrations and callbacks
  // themselves.
  st.leftoversAtShutdown = st.Leftovers();
  Win32Standin::KillLiveChildren();

  // Released outside the tables, while the core still answers: a module object
  // destroyed here may call back into the core.
  std::vector<Registration> registrations = std::move(st.registrations);
  std::vector<ExtensionState> extensionStates = std::move(st.extensionStates);
  std::map<GUID, ComPtr<IUnknown>> services = std::move(st.services);
  std::map<GUID, ClassFactory> hostClasses = std::move(st.hostClasses);
  // Emptied explicitly, so that calls made from the destructors below meet empty tables and not
  // ones being destroyed.
  st.registrations.clear();
  st.extensionStates.clear();
  st.services.clear();
  st.hostClasses.clear();
  registrations.clear();
  extensionStates.clear();
  services.clear();
  hostClasses.clear();
  // Dropped callbacks release what they hold.
  Standin::ResetUiLoop();

  // Set only after the releases above, which need a core that answers; from here on it returns
  // E_FAIL.
  st.shutDown = true;
  // Repeats the constructor's resets, so clearing this world's settings does not wait for the next
  // world.
  ZelvoStandin::Reset();
  ZVChatExtrasStandin::Reset();
  ZVUserInfoStandin::Reset();
  ChatSessionStandin::Reset();
  CoreAidStandin::Reset();
  LWStandin::Reset();
  TrellisStandin::Reset();
  ZVVideoStandin::Reset();
  Win32Standin::ResetDesktop();
  Win32Standin::ClearLoadedModules();
  Win32Standin::ClearChildEnvironment();
  st.server.Clear();
  // If the module still holds the core, the object lives on after this and refuses its calls.
  st.core.Reset();
}

// Collects the full list first and then replaces all prefixes at once, so those of an earlier
// plug-in identifier disappear.
void HostWorld::MapStorages() {
  namespace fs = std::filesystem;
  const fs::path skin = Standin::LocalPath(ZV_SKIN_DIR);
  const fs::path root = Standin::LocalPath(m_state->root);
  std::vector<std::pair<std::u16string, std::string>> prefixes;
  // Read-only storages come straight from the skin.
  const std::u16string& id = m_state->pluginId;
  // With the identifier ZVMisc, "ZVMiscres:" and plain "res:" both lead to the skin's res folder.
  prefixes.push_back({id + u"res:", Standin::Utf8Path(skin / "res")});
  prefixes.push_back({id + u"xtml:", Standin::Utf8Path(skin / "xtml")});
  prefixes.push_back({u"res:", Standin::Utf8Path(skin / "res")});
  prefixes.push_back({u"xtml:", Standin::Utf8Path(skin / "xtml")});
  prefixes.push_back({u"sysres:", Standin::Utf8Path(skin / "sysres")});
  prefixes.push_back({u"sysxtml:", Standin::Utf8Path(skin / "sysxtml")});
  prefixes.push_back({u"platformres:", Standin::Utf8Path(skin / "platformres")});
  prefixes.push_back({u"platformxtml:", Standin::Utf8Path(skin / "platformxtml")});
  // Data storages live in the world's own folder.
  for (const char* name : {"UserDataImage", "GlobalDataMisc", "UserSysTemp", "UserSysWinTemp", "UserData",
                           "GlobalData"}) {
    fs::path folder = root / name;
    // A folder that already exists is not an error, as when SetPluginId maps the storages again.
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    // These names are plain ASCII, so copying them character by character into UTF-16 below is
    // enough.
    std::string prefix = std::string(name) + ":";
    prefixes.push_back({std::u16string(prefix.begin(), prefix.end()), Standin::Utf8Path(folder)});
  }
  TrellisStandin::SetStorageRoot(m_state->root);
  TrellisStandin::ClearStoragePrefixes();
  for (const auto& [prefix, folder] : prefixes) TrellisStandin::SetStoragePrefix(prefix, folder);
}

// The skin's string bundle (bundle.xml), module configuration (config.xml) and theme
// fonts (fonts.xml); their shapes are described in the files themselves.
void HostWorld::LoadSkin() {
  std::string fontError;
  // Tried before anything is cleared, so a failure leaves the present texts and configuration in
  // place. Thrown from the constructor, it means that no world comes to be.
  if (!LWStandin::LoadThemeFonts((std::filesystem::path(ZV_SKIN_DIR) / "fonts.xml").string(), &fontError))
    throw std::runtime_error("the skin's theme fonts do not load: " + fontError);
  TrellisStandin::ClearBundle();
  TrellisStandin::ClearConfig();
  auto parse = [](const char* file) {
    ComPtr<IRZData> doc;
    std::string text = ReadFileText(Standin::Utf8Path(Standin::LocalPath(ZV_SKIN_DIR) / file));
    // A missing or empty file gives a null document, and its part of the skin is then left empty.
    if (text.empty()) return doc;
    Util::Convert::ConvertXMLStrToRZData(Util::Convert::Utf8ToUtf16(text).view(), doc.ReleaseAndGetAddressOf());
    return doc;
  };
  // The child elements of a node in their order. A node without a "#children" array gives an empty
  // list, which simply ends the loops below.
  auto children = [](IRZData* node) {
    std::vector<ComPtr<IRZData>> out;
    ComPtr<IRZArray> array;
    DWORD count = 0;
    if (!node || FAILED(node->GetArray(u"#children", array.ReleaseAndGetAddressOf())) || !array ||
        FAILED(array->GetCount(&count)))
      return out;
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<IRZData> child;
      if (SUCCEEDED(array->GetData(i, child.ReleaseAndGetAddressOf())) && child) out.push_back(child);
    }
    return out;
  };
  auto attr = [](IRZData* node, LPCWSTR name) { return Util::Data::GetRZDataStr(node, name).str(); };

  // The document bag stands above the root element, so the texts lie three levels down: root,
  // group, item.
  if (ComPtr<IRZData> doc = parse("bundle.xml")) {
    for (const auto& root : children(doc.Get()))
      for (const auto& group : children(root.Get())) {
        // In the group named Plugin, key "open" becomes "ZVMisc:open", the form BundleText asks
        // for; keys of other groups stay as written.
        std::u16string prefix = attr(group.Get(), u"#name") == u"Plugin" ? m_state->pluginId + u":" : u"";
        for (const auto& item : children(group.Get()))
          TrellisStandin::SetBundleString(prefix + attr(item.Get(), u"key"), attr(item.Get(), u"text"));
      }
  }

  // One level deeper than the bundle: root, configuration, field, value. The values of one field
  // are gathered into one bag.
  if (ComPtr<IRZData> doc = parse("config.xml")) {
    for (const auto& root : children(doc.Get()))
      for (const auto& config : children(root.Get()))
        for (const auto& field : children(config.Get())) {
          ComPtr<IRZData> bag;
          if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) continue;
          for (const auto& value : children(field.Get())) {
            std::u16string key = attr(value.Get(), u"key");
            std::u16string type = attr(value.Get(), u"type");
            std::u16string text = attr(value.Get(), u"value");
            std::string narrow = U8(text);
            // Base 0 follows the number's own prefix: "16", "0x10" and "020" all give sixteen.
            // Text that is no number gives 0, which is why "true" is compared separately for a
            // bool.
            unsigned long long number = std::strtoull(narrow.c_str(), nullptr, 0);
            // The casts keep only the low bits, so 300 as a byte is stored as 44. A type not named
            // here, or none at all, is stored as a DWORD.
            if (type == u"str")
              bag->SetStr(key.c_str(), text.c_str());
            else if (type == u"bool")
              bag->SetBool(key.c_str(), number != 0 || text == u"true");
            else if (type == u"byte")
              bag->SetByte(key.c_str(), static_cast<BYTE>(number));
            else if (type == u"word")
              bag->SetWord(key.c_str(), static_cast<WORD>(number));
            else
              bag->SetDWord(key.c_str(), static_cast<DWORD>(number));
          }
          // Set once the field's values are all in the bag; a field without values gets an empty
          // one.
          TrellisStandin::SetConfigFieldData(attr(config.Get(), u"name"), attr(field.Get(), u"name"), bag.Get());
        }
  }
}

}  // namespace host
