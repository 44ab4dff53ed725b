// The recent-contacts list through the built module: the recent page extension makes a
// contact node for a microblog chat peer in the host's list, the node logic fills it and
// the module fills its process-wide tables (the backgrounds all nodes share, the status
// order). The host then shuts the plug-in down and unloads it: the shutdown queue leaves
// the module holding nothing of the host, and the unload finds nothing to release.
//
// The module is loaded here from a copy of its file, so that this test's load and unload
// are its own and not those of the other tests of the program.
#include <gtest/gtest.h>

#include <filesystem>

#include "com/Bstr.h"
#include "coreaid/standin/CoreAidStandin.h"
#include "ejbase/RecentContacts.h"
#include "host/HostKit.h"
#include "host/HostWorld.h"
#include "host/ModuleLoader.h"
#include "host/fakes/EjbaseFakes.h"
#include "lw/LWList.h"
#include "lw/standin/LWStandin.h"
#include "standin/LocalPath.h"
#include "trellis/standin/TrellisStandin.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

constexpr GUID kRecentPageExt = MakeGuid("C620FFAB-6059-4E0C-9CC6-E4E33C86E68B");
constexpr DWORD kPeer = 20110517;

// A copy of the module's file beside it, removed when the test is done.
class ModuleCopy {
 public:
  ModuleCopy() {
    const std::filesystem::path original = Standin::LocalPath(ZV_MODULE_PATH);
    m_path = original.parent_path() / (original.stem().string() + "-unload-test" + original.extension().string());
    std::error_code error;
    std::filesystem::copy_file(original, m_path, std::filesystem::copy_options::overwrite_existing, error);
  }
  ~ModuleCopy() {
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }
  std::string Path() const { return Standin::Utf8Path(m_path); }

 private:
  std::filesystem::path m_path;
};

TEST(RecentContactsUnloadTest, TheShutdownQueueLeavesNothingForTheUnload) {
  ModuleCopy copy;
  const std::size_t liveAtStart = LWStandin::LiveObjectCount();
  const long bstrsAtStart = com::LiveBstrCount();
  {
    host::ModuleLoader module(copy.Path());
    ASSERT_TRUE(module.IsLoaded()) << module.Error();
    {
      host::HostWorld world(module.Entry());
      host::InstallRecentContacts(world);
      ZelvoStandin::SetChatSessionExists(kPeer, true);
      world.Last<host::CContactDataServiceFake>()->SetContactType(kPeer, u"zvtmp");
      CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOnline);

      ComPtr<IPageExt> page = world.Create<IPageExt>(kRecentPageExt);
      ASSERT_TRUE(page);
      ASSERT_EQ(page->Init(), S_OK);
      ComPtr<ILWObject> list;
      Util::LW::CreateObject(IID_OF(IListLayout), IID_OF(ILWObject), list.ReleaseAndGetVoidAddressOf());
      ComPtr<IContactNodeHost> node = host::RouteRecentNode(page.Get(), list.Get(), kPeer);
      ASSERT_TRUE(node) << "the module made the peer's node";
      EXPECT_EQ(TrellisStandin::DeadQueueSize(), 2u) << "the shared backgrounds and the status order";

      node.Reset();
      page->Uninit();
      page.Reset();
      LWStandin::Destroy(list.Get());  // the host's page goes with its nodes
      list.Reset();
      world.Shutdown();
      EXPECT_EQ(world.LeftoverReferences(), "");
      EXPECT_EQ(TrellisStandin::DeadQueueSize(), 0u);
      EXPECT_EQ(LWStandin::LiveObjectCount(), liveAtStart) << LWStandin::LiveObjectReport();
      EXPECT_EQ(module.Entry().canUnloadNow(), S_OK);
    }
  }  // the module is detached and unloaded here
  EXPECT_EQ(LWStandin::LiveObjectCount(), liveAtStart);
  EXPECT_EQ(com::LiveBstrCount(), bstrsAtStart);
}

}  // namespace
