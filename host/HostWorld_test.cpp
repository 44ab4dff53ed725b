// The stand-in host: its registry as the module enumerates it, creation of the module's
// classes through the entry points, services, shutdown and leftovers, storage and skin.
#include "host/HostWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/ModuleLoader.h"
#include "host/fakes/EjutilFakes.h"
#include "tests/support/WorldTest.h"
#include "trellis/FS.h"
#include "trellis/RZData.h"
#include "trellis/Trellis.h"
#include "zelvo/Zelvo.h"

namespace {

using host::HostWorld;

// Tag() tells a test which object it was handed. Both CListener and CMadeBy implement it, so
// registry tests and creation tests identify objects the same way.
ZV_INTERFACE(IListener, IUnknown, "419029C6-A178-4BCF-A2A6-7B45FDAE71C1")
virtual int STDMETHODCALLTYPE Tag() = 0;
ZV_INTERFACE_END
ZV_INTERFACE(IOther, IUnknown, "0E67DAD1-0F65-48CA-BC5E-CCF798A5436B")
ZV_INTERFACE_END

class CListener : public com::ComObject<IListener> {
 public:
  explicit CListener(int tag) : m_tag(tag) {}
  int STDMETHODCALLTYPE Tag() override { return m_tag; }

 private:
  int m_tag;
};
// Answers IOther and not IListener, so asking its registry item for IListener fails and Enumerate
// records -1 for it.
class COther : public com::ComObject<IOther> {};

// What the module sees, step by step as it enumerates (reserved 0, a key).
std::vector<int> Enumerate(LPCWSTR key) {
  // Stays empty on each early return, so an empty result can mean no core, no registry or no list
  // as well as a list without items.
  std::vector<int> tags;
  ComPtr<IRZCore> core;
  if (FAILED(ZVCommon::API::GetPluginCore(core.ReleaseAndGetAddressOf()))) return tags;
  ComPtr<IExtRegistry> registry;
  // Fails while nothing is registered for IListener, which is how the first check of the registry
  // test gets an empty result.
  if (FAILED(core->QueryObject(IID_OF(IListener), registry.ReleaseAndGetVoidAddressOf()))) return tags;
  ComPtr<IExtRegistrationList> list;
  if (FAILED(registry->GetRegistrations(0, key, list.ReleaseAndGetAddressOf()))) return tags;
  DWORD count = 0;
  list->GetCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IExtRegistryItem> item;
    if (FAILED(list->GetItem(i, IID_OF(IExtRegistryItem), item.ReleaseAndGetVoidAddressOf()))) break;
    ComPtr<IListener> listener;
    // A registrant that doesn't answer IListener is recorded as -1 instead of being skipped, so
    // its place in the order stays visible. The null check guards the Tag() call.
    if (SUCCEEDED(item->GetObject(IID_OF(IListener), listener.ReleaseAndGetVoidAddressOf())) && listener)
      tags.push_back(listener->Tag());
    else
      tags.push_back(-1);
  }
  return tags;
}

using HostWorldTest = WorldTest;

TEST_F(HostWorldTest, TheRegistryListsEveryRegistrantInOrderForAnyKey) {
  EXPECT_TRUE(Enumerate(u"OnReport").empty());  // nothing registered: no registry
  auto first = com::MakeCom<CListener>(1);
  auto second = com::MakeCom<CListener>(2);
  auto stranger = com::MakeCom<COther>();
  IRZCore* core = World().Core();
  ASSERT_EQ(core->RegisterObject(IID_OF(IListener), GUID_NULL, nullptr, first.Get()), S_OK);
  ASSERT_EQ(core->RegisterObject(IID_OF(IListener), GUID_NULL, nullptr, static_cast<IOther*>(stranger.Get())), S_OK);
  // Goes in through the host's own entry instead of IRZCore::RegisterObject, yet lands in the same
  // registry, behind the two earlier ones.
  World().Register(IID_OF(IListener), second.Get());

  // The key filters nothing: three different keys, the empty one included, give the same list in
  // registration order.
  for (LPCWSTR key : {u"OnReport", u"OnEvent", u""}) EXPECT_EQ(Enumerate(key), (std::vector<int>{1, -1, 2}));
  auto journal = World().JournalFind("host", "IExtRegistry::GetRegistrations");
  ASSERT_FALSE(journal.empty());
  // Entry 0 belongs to the first pass of the loop above. The Enumerate call at the top of the test
  // ended at QueryObject and never reached GetRegistrations.
  EXPECT_EQ(journal[0].args, "{419029C6-A178-4BCF-A2A6-7B45FDAE71C1}, reserved=0, key=OnReport");

  EXPECT_EQ(core->UnregisterObject(IID_OF(IListener), first.Get()), S_OK);
  // The single registration of this object is already gone, so a second removal reports failure.
  EXPECT_EQ(core->UnregisterObject(IID_OF(IListener), first.Get()), E_FAIL);
  EXPECT_EQ(core->UnregisterObject(IID_OF(IListener), stranger.Get()), S_OK);
  EXPECT_EQ(Enumerate(u"OnReport"), (std::vector<int>{2}));
}

// A plain world: the fixture would fail on the leftover this test makes on purpose.
TEST(HostWorldShutdown, ModuleRegistrationsStillHeldAreLeftoversAndAreReleased) {
  // The listener and the bag are made outside the inner block, so their reference counts can still
  // be checked once the world has let go of them.
  auto listener = com::MakeCom<CListener>(1);
  ComPtr<IRZData> config;
  ASSERT_TRUE(Util::Data::CreateRZData(config.ReleaseAndGetAddressOf()));
  {
    HostWorld world;
    // Registered twice, unregistered once: one registration is left.
    world.Core()->RegisterObject(IID_OF(IListener), GUID_NULL, config.Get(), listener.Get());
    // Same object, but no bag this time: the config is what tells the two registrations apart
    // after one is removed.
    world.Core()->RegisterObject(IID_OF(IListener), GUID_NULL, nullptr, listener.Get());
    world.Core()->UnregisterObject(IID_OF(IListener), listener.Get());
    world.Register(IID_OF(IOther), listener.Get());  // the host's own: not a leftover
    ASSERT_EQ(world.Registrations(IID_OF(IListener)).size(), 1u);
    EXPECT_EQ(world.Registrations(IID_OF(IListener))[0].config.Get(), nullptr);  // the first one went
    EXPECT_EQ(world.LeftoverReferences(), "registration of {419029C6-A178-4BCF-A2A6-7B45FDAE71C1} still held\n");

    world.Shutdown();
    // Shutdown has released the registration by now; this text is the list taken before that.
    EXPECT_EQ(world.LeftoverReferences(), "registration of {419029C6-A178-4BCF-A2A6-7B45FDAE71C1} still held\n");
    // One reference means the local ComPtr is the last holder.
    EXPECT_EQ(listener->RefCount(), 1);
  }
  // IRZData is held through its interface here, so the count is read from what Release returns:
  // the extra AddRef makes it 2, and Release then gives 1 when nobody else holds the bag.
  config->AddRef();
  EXPECT_EQ(config->Release(), 1u);  // the world let go of the bag as well
}

// A module stand-in: answers two CLSIDs with objects that remember which one made them.
constexpr GUID kFrameTypeClsid = MakeGuid("C5FDAB29-0B59-4B03-99B8-E00E175EBEAA");
constexpr GUID kModuleOnlyClsid = MakeGuid("DC6CD8D4-A376-44CE-AAEF-EDE640C871EA");
constexpr GUID kHostClsid = MakeGuid("7C90AC24-62E6-495F-888C-3A4C76F5E196");
// Number of CMadeBy objects alive, kept by their constructor and destructor and read by
// FakeCanUnloadNow. Factories are not counted.
LONG g_liveModuleObjects = 0;

class CMadeBy : public com::ComObject<IListener> {
 public:
  explicit CMadeBy(int tag) : m_tag(tag) { ++g_liveModuleObjects; }
  ~CMadeBy() override { --g_liveModuleObjects; }
  int STDMETHODCALLTYPE Tag() override { return m_tag; }

 private:
  int m_tag;
};

class CFakeFactory : public com::ComObject<IClassFactory> {
 public:
  explicit CFakeFactory(int tag) : m_tag(tag) {}
  // Clears *out before the other failure paths. The local pointer drops its reference on return,
  // so after a successful QueryInterface the caller holds the object, and after a failed one it is
  // destroyed.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto object = com::MakeCom<CMadeBy>(m_tag);
    return object ? object->QueryInterface(iid, out) : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  int m_tag;
};

HRESULT WINAPI FakeGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // The tag travels from here through the factory into the object: kModuleOnlyClsid gives
  // CFakeFactory(11), whose CreateInstance makes CMadeBy(11), whose Tag() returns 11. Zero marks a
  // CLSID this module doesn't answer.
  int tag = clsid == kFrameTypeClsid ? 10 : clsid == kModuleOnlyClsid ? 11 : 0;
  if (!tag) return CLASS_E_CLASSNOTAVAILABLE;
  // The temporary pointer lasts until the end of the statement; the reference taken by
  // QueryInterface keeps the factory alive after it.
  return com::MakeCom<CFakeFactory>(tag)->QueryInterface(iid, out);
}
HRESULT WINAPI FakeCanUnloadNow() { return g_liveModuleObjects == 0 ? S_OK : S_FALSE; }

// Runs each test in a world whose module is the pair of fake entry points above.
class ModuleCreationTest : public WorldTest {
 protected:
  ModuleCreationTest() : WorldTest(host::ModuleEntry{&FakeGetClassObject, &FakeCanUnloadNow}) {}
};

TEST_F(ModuleCreationTest, CreateObjectTriesTheClassIdMapThenTheModuleThenHostClasses) {
  World().RegisterHostClass(kHostClsid, [](REFIID iid, void** out) {
    return com::MakeCom<CListener>(20)->QueryInterface(iid, out);
  });
  struct Case {
    GUID clsid;
    int tag;  // 0: not created
  };
  // FakeGetClassObject doesn't know the first GUID and would refuse it, so getting tag 10 shows
  // that the class-id map turned it into kFrameTypeClsid first.
  const Case cases[] = {
      {MakeGuid("68B69F57-61BF-4C9D-BD62-D80FE8D31A3F"), 10},  // interface id -> the module's CLSID
      {kFrameTypeClsid, 10},
      {kModuleOnlyClsid, 11},
      {kHostClsid, 20},
      {MakeGuid("09E2D210-EB0D-4D40-96CD-95C563503959"), 0},  // nobody's: "missing"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GuidToString(c.clsid));
    ComPtr<IListener> made;
    HRESULT hr = World().Core()->CreateObject(c.clsid, IID_OF(IListener), made.ReleaseAndGetVoidAddressOf());
    if (c.tag) {
      ASSERT_EQ(hr, S_OK);
      EXPECT_EQ(made->Tag(), c.tag);
    } else {
      EXPECT_EQ(hr, E_FAIL);
      EXPECT_EQ(made.Get(), nullptr);
    }
  }
  auto journal = World().JournalFind("host", "IRZCore::CreateObject");
  // Five cases, five entries: the failed creation is journaled too.
  ASSERT_EQ(journal.size(), std::size(cases));
  EXPECT_EQ(journal[0].args, "{68B69F57-61BF-4C9D-BD62-D80FE8D31A3F}, {419029C6-A178-4BCF-A2A6-7B45FDAE71C1}");
}

TEST_F(ModuleCreationTest, TheCoreMakesDataBagsAndArrays) {
  ComPtr<IRZData> bag;
  ComPtr<IRZArray> array;
  // The interface ids double as class ids here. The fake module answers neither, so both objects
  // come from the host side.
  EXPECT_EQ(World().Core()->CreateObject(IID_OF(IRZData), IID_OF(IRZData), bag.ReleaseAndGetVoidAddressOf()), S_OK);
  EXPECT_EQ(World().Core()->CreateObject(IID_OF(IRZArray), IID_OF(IRZArray), array.ReleaseAndGetVoidAddressOf()),
            S_OK);
  EXPECT_TRUE(bag && array);
}

TEST_F(HostWorldTest, ServicesAreReachedByGuidAndReleasedAtShutdown) {
  // A non-null dummy that is never dereferenced; it lets the next lines show that a failed
  // GetObject clears the out pointer.
  IUnknown* none = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(World().Core()->GetObject(IID_OF(IEJDataReportService), reinterpret_cast<void**>(&none)), E_FAIL);
  EXPECT_EQ(none, nullptr);

  host::CEJDataReportServiceFake* fake =
      World().InstallFakeService<host::CEJDataReportServiceFake>(IID_OF(IEJDataReportService));
  // InstallFakeService returns an unreferenced pointer. Without this reference the fake could be
  // gone after Shutdown, when its count is read.
  ComPtr<host::CEJDataReportServiceFake> keep(fake);
  ComPtr<IEJDataReportService> service;
  ASSERT_EQ(World().Core()->GetObject(IID_OF(IEJDataReportService), service.ReleaseAndGetVoidAddressOf()), S_OK);
  CRZBSTR key(u"k");
  // The last value is the largest 16-bit one and must come back as 65535, not -1. The journal
  // prints the id in decimal as well: 0x1234 is 4660.
  EJDataReportRecord record{key, {1, 2, 3, 4, 5, 6, 0xFFFF}};
  EXPECT_EQ(service->Report(0x1234, &record), S_OK);
  ASSERT_EQ(fake->Reports().size(), 1u);
  EXPECT_EQ(fake->Reports()[0].key, u"k");
  EXPECT_EQ(fake->Reports()[0].values[6], 0xFFFF);
  EXPECT_EQ(World().JournalFind("host", "CEJDataReportServiceFake::Report")[0].args,
            "id=4660, key=k, values=1,2,3,4,5,6,65535");
  // Released before the shutdown check, which would otherwise count this reference too and find 2.
  service = nullptr;

  World().Shutdown();
  EXPECT_EQ(keep->RefCount(), 1);
}

TEST_F(HostWorldTest, ShutdownRunsTheDeadQueueBeforeTakingLeftovers) {
  auto listener = com::MakeCom<CListener>(1);
  // World().Core() is valid only until shutdown, so the test takes its own reference to call the
  // core afterwards.
  ComPtr<IRZCore> core(World().Core());
  core->RegisterObject(IID_OF(IListener), GUID_NULL, nullptr, listener.Get());
  // A module static released through the dead queue is not a leftover.
  Util::Misc::AddToDeadQueue([&] { core->UnregisterObject(IID_OF(IListener), listener.Get()); }, 102);
  // The queued lambda captures locals by reference, so it has to run while they are in scope, as
  // it does here. It removes the registration before the leftovers are listed.
  World().Shutdown();
  EXPECT_EQ(World().LeftoverReferences(), "");
  // A core kept past shutdown refuses every call; the microblog core hands out none.
  ComPtr<IUnknown> service;
  EXPECT_EQ(core->RegisterObject(IID_OF(IListener), GUID_NULL, nullptr, listener.Get()), E_FAIL);
  EXPECT_EQ(core->GetObject(IID_OF(IListener), service.ReleaseAndGetVoidAddressOf()), E_FAIL);
  ComPtr<IRZCore> none;
  EXPECT_EQ(ZVCommon::API::GetPluginCore(none.ReleaseAndGetAddressOf()), E_FAIL);
}

TEST_F(HostWorldTest, TheSkinFillsTheBundleAndTheConfiguration) {
  LPCWSTR title = RZStringBundle::LoadStringW(u"ZVMisc:ChatBox_ZVChatSession_Title");
  ASSERT_NE(title, nullptr);
  EXPECT_NE(std::u16string(title), u"");
  ComPtr<IRZData> config;
  ASSERT_TRUE(ModuleConfig::GetConfigFieldData(u"platform", u"TempChatAIOCfg", config.ReleaseAndGetAddressOf()));
  for (LPCWSTR field : {u"TempDefaultWidthWithSidebar", u"TempDefaultHeightWithSidebar", u"SidebarDefaultWidth",
                        u"SidebarDefaultHeight"}) {
    // Starts at zero so that a read which leaves the value untouched also fails the check below.
    DWORD value = 0;
    EXPECT_EQ(config->GetDWord(field, &value), S_OK);
    EXPECT_GT(value, 0u);
  }

  World().SetPluginId(u"Other");
  // The bundle keys move with the plug-in id: the old prefix stops resolving and the new one takes
  // over.
  EXPECT_EQ(RZStringBundle::LoadStringW(u"ZVMisc:ChatBox_ZVChatSession_Title"), nullptr);
  EXPECT_NE(RZStringBundle::LoadStringW(u"Other:ChatBox_ZVChatSession_Title"), nullptr);
  CRZBSTR id;
  EXPECT_EQ(World().Core()->GetPluginId(&id), S_OK);
  EXPECT_EQ(id.view(), u"Other");
}

TEST(HostWorldStorage, DataStoragesLiveInTheRootAndGoWithTheWorld) {
  std::string root;
  {
    HostWorld world;
    // Copied, because StorageRoot returns a reference and the path is needed after the world is
    // gone.
    root = world.StorageRoot();
    ASSERT_TRUE(std::filesystem::is_directory(root));
    const char payload[] = "x";
    ASSERT_TRUE(FS::WriteWholeFile(u"UserSysTemp:sub\\head.jpg", payload, 1));
    std::string local = world.LocalPath(u"UserSysTemp:sub\\head.jpg");
    // rfind with position 0 can match only at the start, so a result of 0 means the local path
    // begins with the root.
    EXPECT_EQ(local.rfind(root, 0), 0u) << local;
    EXPECT_TRUE(std::filesystem::exists(local));
    // Two steps up from the storage would leave it, so the write is refused.
    EXPECT_FALSE(FS::WriteWholeFile(u"UserSysTemp:..\\..\\escape.txt", payload, 1));
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(HostWorldStorage, OneWorldAtATime) {
  HostWorld world;
  EXPECT_THROW(HostWorld second, std::logic_error);
  // The failed construction leaves the first world as the current one.
  EXPECT_EQ(HostWorld::Current(), &world);
}

TEST(ModuleLoader, ReportsWhyAModuleCannotBeUsed) {
  host::ModuleLoader missing("/nonexistent/libZVMisc.so");
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_FALSE(missing.Error().empty());
  // A loader that failed can still be called; it answers E_FAIL.
  EXPECT_EQ(missing.RegisterServer(), E_FAIL);
  // A library that is there but is no module.
  host::ModuleLoader notAModule(ZV_PLATFORM_LIBRARY_NAME);
  // Opening the library is not enough: without DllGetClassObject the loader counts as not loaded
  // and its entry stays unset.
  EXPECT_FALSE(notAModule.IsLoaded());
  EXPECT_EQ(notAModule.Error(), "entry point missing: DllGetClassObject");
  EXPECT_FALSE(notAModule.Entry().IsSet());
}

}  // namespace
