/*
 * Runs the whole package check against a faked host: a scripted query server, a loopback HTTP
 * server and an in-memory user store. A test first scripts the reply and the file it points to,
 * then starts a check and waits until the catalogue's listener hears of a load. After that it
 * compares the frames, the files left on disk and the stored time stamp. The frame catalogue is
 * process-wide, so the fixture empties it before and after each test. Replies and time-outs are
 * driven by the world's own loop and clock, while downloads need the loop to run in real time.
 */
#include "headedit/CHFramePackage.h"

#include <gtest/gtest.h>

#include "ModuleWorldTest.h"
#include "foundation/PluginCore.h"
#include "headedit/CHFrameConfig.h"
#include "module/ClassList.h"
#include "trellis/FS.h"

namespace {

using Reply = host::LoopbackHttpServer::Reply;
using host::PackageEntries;

// Counts loads without regard to their result, so a fallback load counts as well as that of a new
// package. The waits in the tests rely on this.
class CountingListener : public ICHFrameConfigListener {
 public:
  void OnFrameConfigLoaded() override { ++loads; }
  int loads = 0;
};

std::u16string U16(const std::string& text) { return Util::Convert::Utf8ToUtf16(text).str(); }

// Changes ASCII letters only, which is enough for hex digits. It gives the served hash the other
// letter case, so that a digest comparison that minds case would fail the tests.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

class FramePackageTest : public ModuleWorldTest {
 protected:
  void SetUp() override {
    ModuleWorldTest::SetUp();
    ASSERT_TRUE(http.IsRunning());
    // The store fake goes in before the storage and manager objects are made, and both are
    // registered before a check, because RequestFramePackageUpdate answers FALSE without them.
    store = World().InstallFakeService<host::CUserDataStoreFake>(HostGuids::UserDataStore);
    storage = World().Create<ICHDataStorage>(ClassIds::CCHDataStorageMgr);
    manager = World().Create<ICHNetWorkMgr>(ClassIds::CCHNetWorkMgr);
    ASSERT_TRUE(storage && manager);
    World().RegisterService(IID_OF(ICHDataStorage), storage.Get());
    World().RegisterService(IID_OF(ICHNetWorkMgr), manager.Get());
    // Without Init, replies and downloads would not reach the manager, and each wait for a load
    // would run out.
    ASSERT_EQ(QueryAs<IZVServiceObject>(manager.Get())->Init(), S_OK);
    // The catalogue is emptied before the listener is set, so this load is not counted and every
    // test starts with loads at 0.
    EmptyCatalogue();
    CCHFrameConfig::GetInstance()->SetListener(&listener);
  }
  void TearDown() override {
    // The listener is a member of the fixture and the catalogue outlives it, so the pointer is
    // taken back first. The loads below then go uncounted too.
    CCHFrameConfig::GetInstance()->SetListener(nullptr);
    EmptyCatalogue();
    // The process-wide catalogue outlives the world: it keeps no text of this one.
    CCHFrameConfig::GetInstance()->Load(CRZStringW(), 0);
    // The module objects are released while the world that made them still stands.
    storage.Reset();
    manager.Reset();
    ModuleWorldTest::TearDown();
  }
  // The process-wide catalogue without items and not failed, as at process start.
  static void EmptyCatalogue() {
    // A folder of its own under the temporary storage keeps this load away from the frame folder,
    // so an installed package stays on disk.
    const CRZStringW folder = u"UserSysTemp:empty-catalogue\\";
    ASSERT_TRUE(FS::CreateDirectory(folder.view()));
    // 13 is the length of the text: 6 characters for the opening tag and 7 for the closing one.
    ASSERT_TRUE(FS::WriteWholeFile((folder + CCHFrameConfig::kConfigFile).view(), "<list></list>", 13));
    CCHFrameConfig::GetInstance()->Load(folder, 0);
    ASSERT_EQ(CCHFrameConfig::GetInstance()->Count(), 0);
  }

  // The server's answer: the package at path with stamp, hash given as the server does
  // (upper case) unless one is given.
  void ServePackage(const std::string& path, const std::string& zip, DWORD stamp, std::string hash = "@") {
    http.ServeBody(path, zip);
    // "@" stands for "use the zip's own digest". An empty string cannot have that role, because an
    // empty hash is itself a tested answer.
    if (hash == "@") hash = Upper(host::Md5Hex(zip));
    World().Server().Reply(host::kFramePackageCommand,
                           host::FramePackageReply(CoreAidStandin::kDefaultSelfUin, 0, 2, http.Url(path), stamp, hash));
  }
  // Runs a check until the catalogue was loaded once more.
  bool Check() {
    // The count is taken before the request, so a load that comes at once is still seen. The
    // result is false when the check cannot start or no load comes within 10 seconds; true says
    // only that a load happened, not that it found frames.
    const int before = listener.loads;
    if (!RequestFramePackageUpdate()) return false;
    return World().Loop().RunRealTime([&] { return listener.loads > before; }, 10000);
  }
  bool Install(const std::vector<std::string>& names, DWORD stamp) {
    // The stamp must differ from the stored one, or the check would load the local copy and never
    // ask for this zip.
    ServePackage("/frames.zip", host::ZipBytes(host::FramePackageEntries(names)), stamp);
    return Check() && CCHFrameConfig::GetInstance()->Count() == static_cast<int>(names.size());
  }
  DWORD StoredStamp() {
    // Read leaves the preset when nothing is stored, so this value keeps "nothing stored" apart
    // from a stored 0.
    DWORD stamp = 0xFFFFFFFF;
    CRZStringW url, hash;
    storage->Read(&stamp, &url, &hash);
    return stamp;
  }
  static std::u16string FrameFile(const char16_t* name) { return (CHFramePackage::FrameResFolder() + name).str(); }

  host::LoopbackHttpServer http;
  host::CUserDataStoreFake* store = nullptr;
  ComPtr<ICHDataStorage> storage;
  ComPtr<ICHNetWorkMgr> manager;
  CountingListener listener;
};

TEST_F(FramePackageTest, AsksTheServerThenDownloadsChecksUnpacksStoresAndLoadsThePackage) {
  CoreAidStandin::SetAccountFlag(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kMemberFlag);
  BYTE level = 0;
  EXPECT_EQ(manager->GetUserLevel(&level), S_FALSE);
  const std::string zip = host::ZipBytes(host::FramePackageEntries({"gold", "leaf"}));
  ServePackage("/frames.zip", zip, 77);  // the server's hash in upper case
  ASSERT_TRUE(Check());

  ASSERT_EQ(World().Server().Requests().size(), 1u);
  // The body is read in wire order: sub-command, uin, level, stored stamp. AtEnd then proves that
  // nothing follows them.
  host::WireReader request(World().Server().Requests()[0].body);
  EXPECT_EQ(request.Byte(), 1);
  EXPECT_EQ(request.DWord(), CoreAidStandin::kDefaultSelfUin);
  EXPECT_EQ(request.Byte(), 1);    // a member
  EXPECT_EQ(request.DWord(), 0u);  // nothing stored yet
  EXPECT_TRUE(request.AtEnd());

  CCHFrameConfig* catalogue = CCHFrameConfig::GetInstance();
  ASSERT_EQ(catalogue->Count(), 2);
  EXPECT_FALSE(catalogue->Failed());
  EXPECT_EQ(catalogue->Folder(), CHFramePackage::FrameResFolder());
  EXPECT_TRUE(FS::FileExists(FrameFile(u"gold_600.png")));
  // Success leaves neither the zip nor the unpack folder behind, since the unpacked folder has
  // taken the place of the frame folder.
  EXPECT_FALSE(FS::FileExists(CHFramePackage::PackageFile().view()));
  EXPECT_FALSE(FS::DirectoryExists(CHFramePackage::UnpackFolder().view()));

  IRZData* stored = store->Entry(u"RegCustomHead", u"RegCustomHead", u"RegDataFrameInfo");
  ASSERT_TRUE(stored);
  DWORD stamp = 0;
  stored->GetDWord(u"FrameTimeStamp", &stamp);
  EXPECT_EQ(stamp, 77u);
  // The hash is stored as the server spelled it, in upper case; letter case is ignored only when
  // digests are compared.
  EXPECT_EQ(Util::Data::GetRZDataStr(stored, u"FrameHash").str(), U16(Upper(host::Md5Hex(zip))));
  EXPECT_EQ(Util::Data::GetRZDataStr(stored, u"FrameUrl").str(), U16(http.Url("/frames.zip")));
  // The level 2 comes from the reply. The query itself sent 1, so the two cannot be confused.
  EXPECT_EQ(manager->GetUserLevel(&level), S_OK);
  EXPECT_EQ(level, 2);
}

TEST_F(FramePackageTest, AnEqualStampLoadsTheLocalCopyUnlessItIsMissingOrHasNoFrames) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    bool downloads;
  } cases[] = {
      {"intact", [] {}, false},
      {"folder gone", [] { ASSERT_TRUE(FS::DeleteDirectory(CHFramePackage::FrameResFolder().view())); }, true},
      {"no frames",
       [] {
         // 17 is the length of the text. The list holds one element that is no frame, so the file
         // is there but yields nothing.
         ASSERT_TRUE(FS::WriteWholeFile(FrameFile(CCHFrameConfig::kConfigFile), "<list><x/></list>", 17));
         // Install left one frame in the loaded catalogue; emptying it makes memory agree with the
         // damaged file.
         EmptyCatalogue();
       },
       true},
  };
  DWORD stamp = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round raises the stamp (101, 102, 103), which forces a real download and brings back a
    // one-frame copy whatever the round before left.
    ASSERT_TRUE(Install({"gold"}, ++stamp));
    c.damage();
    // The stamp is the one just stored but the zip has two frames, so the count tells which copy
    // was loaded: 1 for the local one, 2 for a download.
    ServePackage("/frames.zip", host::ZipBytes(host::FramePackageEntries({"gold", "leaf"})), stamp);
    // Drops the request made by Install, so that the count below covers this check alone.
    http.ClearRequests();
    ASSERT_TRUE(Check());
    if (c.downloads) {
      // Check returns at the first load, whatever it found, so this waits for the load that brings
      // both frames.
      ASSERT_TRUE(World().Loop().RunRealTime([&] { return CCHFrameConfig::GetInstance()->Count() == 2; }, 10000));
    }
    EXPECT_EQ(http.RequestsFor("/frames.zip").size(), c.downloads ? 1u : 0u);
    EXPECT_EQ(CCHFrameConfig::GetInstance()->Count(), c.downloads ? 2 : 1);
  }
}

TEST_F(FramePackageTest, HostilePackagesAndFailedDownloadsKeepTheOldFrames) {
  ASSERT_TRUE(Install({"gold", "leaf"}, 10));
  // Puts the bad entry after a complete, valid package named "evil". If unpacking kept what came
  // before the bad entry, evil.png would show up in the frame folder.
  auto with = [](PackageEntries extra) {
    PackageEntries entries = host::FramePackageEntries({"evil"});
    for (auto& e : extra) entries.push_back(std::move(e));
    return host::ZipBytes(entries);
  };
  auto png = [] { return std::vector<std::uint8_t>{'x'}; };
  const std::string good = host::ZipBytes(host::FramePackageEntries({"new"}));
  PackageEntries noCatalogue = host::FramePackageEntries({"new"});
  // Relies on the helper placing the catalogue first in the entry list.
  noCatalogue.erase(noCatalogue.begin());
  struct Case {
    const char* what;
    std::string zip;
    std::string hash = "@";  // the zip's own
    Reply reply = {};
    bool raw = false;
  } cases[] = {
      {"parent step", with({{"../escaped.png", png(), 0}})},
      {"parent step behind a backslash", with({{"a\\..\\..\\escaped.png", png(), 0}})},
      {"absolute", with({{"/tmp/escaped.png", png(), 0}})},
      {"drive", with({{"C:\\escaped.png", png(), 0}})},
      {"storage prefix", with({{"GlobalDataMisc:escaped.png", png(), 0}})},
      {"link", with({{"link.png", {'/', 'e', 't', 'c'}, 0120777}})},
      {"bomb", with({{"bomb.png", std::vector<std::uint8_t>((64u << 20) + 1, 0), 0}})},
      {"truncated", good.substr(0, good.size() / 2)},
      {"no catalogue", host::ZipBytes(noCatalogue)},
      {"wrong hash", good, host::Md5Hex("something else")},
      {"empty hash", good, ""},
      {"short body", good, "@", Reply{}, true},
      {"not found", good, "@", Reply{404, {}, "gone", 0}},
  };
  // The stored stamp stays 10 while 11 is offered, so each case starts a new download. The
  // truncated zip is served with the digest of its own shortened bytes; it passes the hash check
  // and has to be refused by the unpacking.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServePackage("/frames.zip", c.zip, 11, c.hash);
    // These replace the plain body that ServePackage has just put under the same path. The raw
    // answer announces the full length but sends 10 bytes fewer and closes.
    if (c.raw)
      http.ServeRaw("/frames.zip", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(c.zip.size()) +
                                       "\r\nConnection: close\r\n\r\n" + c.zip.substr(0, c.zip.size() - 10));
    else if (c.reply.status != 200)
      http.Serve("/frames.zip", c.reply);
    // A refused or failed package ends in a fallback load, so a load is expected in every case.
    ASSERT_TRUE(Check());
    CCHFrameConfig* catalogue = CCHFrameConfig::GetInstance();
    EXPECT_EQ(catalogue->Count(), 2);
    EXPECT_FALSE(catalogue->Failed());
    EXPECT_TRUE(FS::FileExists(FrameFile(u"leaf.png")));
    EXPECT_FALSE(FS::FileExists(FrameFile(u"evil.png")));
    EXPECT_FALSE(FS::FileExists(FrameFile(u"new.png")));
    EXPECT_FALSE(FS::FileExists((CHFramePackage::CustomHeadFolder() + u"escaped.png").view()));
    EXPECT_FALSE(FS::FileExists(u"GlobalDataMisc:escaped.png"));
    EXPECT_FALSE(FS::FileExists(CHFramePackage::PackageFile().view()));
    EXPECT_FALSE(FS::DirectoryExists(CHFramePackage::UnpackFolder().view()));
    EXPECT_EQ(StoredStamp(), 10u);  // the next check tries again
  }
}

TEST_F(FramePackageTest, ATimeOutOrAnUnfetchableAddressLoadsTheLocalCopyAndMarksAnEmptyOneFailed) {
  World().Server().Silence(host::kFramePackageCommand);
  ASSERT_TRUE(RequestFramePackageUpdate());
  // Moves the world's clock past the query's time-out. No local copy exists, so the fallback load
  // finds nothing and marks the catalogue failed.
  World().Advance(ZelvoStandin::kJobTimeoutMs);
  EXPECT_EQ(listener.loads, 1);
  EXPECT_TRUE(CCHFrameConfig::GetInstance()->Failed());

  for (const char* address : {"", "ftp://127.0.0.1/frames.zip"}) {
    SCOPED_TRACE(address);
    World().Server().Reply(host::kFramePackageCommand,
                           host::FramePackageReply(CoreAidStandin::kDefaultSelfUin, 0, 1, address, 3, "00"));
    ASSERT_TRUE(Check());
    EXPECT_TRUE(CCHFrameConfig::GetInstance()->Failed());
  }
}

TEST_F(FramePackageTest, RefusedOrForeignRepliesEndTheCheckWithoutALoad) {
  // The first reply has the right sub-command but result 3; the second carries sub-command 2. An
  // accepted reply needs sub-command 1 and result 0.
  const std::vector<BYTE> replies[] = {
      host::FramePackageReply(CoreAidStandin::kDefaultSelfUin, 3, 1, "http://127.0.0.1/x.zip", 3, "00"),
      host::WireWriter().Byte(2).DWord(1).Take(),
  };
  for (const auto& reply : replies) {
    World().Server().Reply(host::kFramePackageCommand, reply);
    ASSERT_TRUE(RequestFramePackageUpdate());
    World().RunUntilIdle();
    // Going past the time-out shows that the refused reply had already ended the query: no late
    // fallback load follows.
    World().Advance(ZelvoStandin::kJobTimeoutMs);
  }
  EXPECT_EQ(listener.loads, 0);
  EXPECT_TRUE(http.Requests().empty());
}

TEST_F(FramePackageTest, ACheckWhileDownloadingWaitsAndEachDownloadIsCheckedAgainstItsOwnTask) {
  const std::string first = host::ZipBytes(host::FramePackageEntries({"one"}));
  const std::string second = host::ZipBytes(host::FramePackageEntries({"two", "three"}));
  http.Serve("/first.zip", Reply{200, {}, first, 300});
  World().Server().Reply(
      host::kFramePackageCommand,
      host::FramePackageReply(CoreAidStandin::kDefaultSelfUin, 0, 1, http.Url("/first.zip"), 1, host::Md5Hex(first)));
  ASSERT_TRUE(RequestFramePackageUpdate());
  // The second check has to fall into the running download, so the test waits until the server has
  // seen the first request before it changes the reply.
  ASSERT_TRUE(World().Loop().RunRealTime([&] { return !http.RequestsFor("/first.zip").empty(); }, 5000));
  ServePackage("/second.zip", second, 2);
  ASSERT_TRUE(RequestFramePackageUpdate());
  // Two loads are expected, one for each finished download. The waiting task runs last, so its two
  // frames and stamp 2 are what remains.
  ASSERT_TRUE(World().Loop().RunRealTime([&] { return listener.loads >= 2; }, 10000));

  EXPECT_EQ(http.RequestsFor("/second.zip").size(), 1u);
  EXPECT_EQ(CCHFrameConfig::GetInstance()->Count(), 2);
  EXPECT_FALSE(CCHFrameConfig::GetInstance()->Failed());
  EXPECT_EQ(StoredStamp(), 2u);
}

TEST_F(FramePackageTest, TheFirstReadOfTheStoreMakesTheRecordAndKeepsThePresets) {
  DWORD stamp = 9;
  CRZStringW url = u"preset", hash = u"preset";
  ASSERT_EQ(storage->Read(&stamp, &url, &hash), S_OK);
  EXPECT_EQ(stamp, 9u);
  EXPECT_EQ(url, u"preset");
  IRZData* made = store->Entry(u"RegCustomHead", u"RegCustomHead", u"RegDataFrameInfo");
  ASSERT_TRUE(made);
  // Preset to 1, so that the 0 expected below can only come from the new record.
  DWORD stored = 1;
  made->GetDWord(u"FrameTimeStamp", &stored);
  EXPECT_EQ(stored, 0u);
  EXPECT_TRUE(Util::Data::GetRZDataStr(made, u"FrameUrl").IsEmpty());
}

// The third pair is a digest and its own beginning: a match on the shorter length alone must not
// pass.
TEST(FramePackageDigest, IgnoresLetterCaseAndNeverMatchesAnEmptyDigest) {
  EXPECT_TRUE(CHFramePackage::SameDigest(u"0aFf", u"0AfF"));
  EXPECT_FALSE(CHFramePackage::SameDigest(u"0aff", u"0afe"));
  EXPECT_FALSE(CHFramePackage::SameDigest(u"0aff", u"0af"));
  EXPECT_FALSE(CHFramePackage::SameDigest(u"", u""));
}

}  // namespace
