// The video player host with the real player stand-in as its child process.
#include "publish/ZVVideoPlayerHost.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ModuleWorldTest.h"
#include "player/PlayerLog.h"
#include "standin/Utf.h"
#include "zelvo/Zelvo.h"
#include "zelvo/ZVVideo.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder for the logs of its child players, and fakes that record reports
// and chat messages. The test body plays the user-interface thread, so a player's requests to the
// host are handled only while it pumps or waits in a send.
class VideoPlayerHostTest : public ModuleWorldTest {
 protected:
  void SetUp() override {
    ModuleWorldTest::SetUp();
    folder = host::MakeTempFolder("zv-video");
    // PlayerPaths takes only the folder of this path and appends the player's program name, so
    // this line decides which program a launch starts.
    Win32Standin::SetLoadedModule(u"Arbor.dll", std::string(PlayerLog::ArborFolder()) + "/Arbor.dll");
    Win32Standin::SetChildEnvironment("ZV_PLAYER_LOG", folder);
    Script("");
    reports = host::InstallReportListener(World());
    chat = host::InstallChatSendExt(World());
  }
  void TearDown() override {
    // The host goes first because its destructor waits for the launch threads; only then is the
    // child count settled and the folder free to be removed. A test that already destroyed the
    // host is fine, since deleting null does nothing.
    DestroyVideoPlayerHost();
    // Destruction leaves no player behind, ended or running.
    EXPECT_EQ(Win32Standin::LiveChildCount(), 0u);
    // The check above does not stop the test, so a player that was left behind is ended here and
    // cannot disturb the next test.
    Win32Standin::KillLiveChildren();
    Win32Standin::ClearChildEnvironment();
    Win32Standin::ClearLoadedModules();
    fs::remove_all(folder);
    ModuleWorldTest::TearDown();
  }

  // The steps travel in the child's environment, so they apply to players started afterwards, not
  // to one that already runs.
  static void Script(const std::string& steps) { Win32Standin::SetChildEnvironment("ZV_PLAYER_SCRIPT", steps); }
  // Makes the host when there is none. After a destruction this is a new host with an empty
  // request map, whose keys begin at 1 again.
  static CZVVideoPlayerHost& Host() { return *GetVideoPlayerHost(); }
  // A result of 1 means the request was passed on or a launch thread was started; it does not
  // prove that a player received the record.
  static int Play(std::u16string title, std::u16string page, std::u16string video) {
    return Host().RequestPlay({std::move(title), std::move(page), std::move(video)});
  }
  // Runs the loop until done holds or the time is up. With a condition that is never true it
  // serves as a plain wait of ms.
  bool Pump(const std::function<bool()>& done, std::uint64_t ms = 10000) { return World().Loop().RunRealTime(done, ms); }
  // The pending flag also clears when a launch fails, so a test that needs a player checks
  // IsPlayerRunning or the log as well.
  bool LaunchDone() {
    return Pump([] { return !Host().IsLaunchPending(); });
  }
  // The id outlives its player, so the log of an ended player can still be read, until the next
  // launch replaces the id. Calling this after a destruction would make a new host.
  std::string Id() const { return Standin::Utf8(GetVideoPlayerHost()->PlayerId()); }
  std::vector<std::string> Lines(const std::string& prefix) { return PlayerLog::Lines(folder, Id(), prefix); }
  bool WaitForLines(const std::string& prefix, std::size_t n) {
    return Pump([&] { return Lines(prefix).size() >= n; });
  }
  // The pid is that of the host's process, which here is the test itself, not the player's.
  std::string PlayLine(int key, const std::string& title, const std::string& page, const std::string& video) {
    return "play key=" + std::to_string(key) + " cmd=1 pid=" + std::to_string(getpid()) + " title=" + title +
           " page=" + page + " video=" + video + " tails=zero";
  }
  std::vector<std::u16string> Reports() const { return reports->m_ids; }

  std::string folder;
  host::CReportListenerFake* reports = nullptr;
  host::CZVChatSendExtFake* chat = nullptr;
};

TEST_F(VideoPlayerHostTest, TheFirstRequestStartsThePlayerBesideArborWhichGetsItAsItsFirstRecord) {
  EXPECT_EQ(Play(u"Title", u"http://page/1", u"http://video/1"), 1);
  // RequestPlay sets the flag before it creates the launch thread, so it needs no pumping to show.
  EXPECT_TRUE(Host().IsLaunchPending());
  ASSERT_TRUE(LaunchDone());
  EXPECT_TRUE(Host().IsPlayerRunning());
  ASSERT_TRUE(WaitForLines("play", 1));
  EXPECT_EQ(Lines("play"), std::vector<std::string>{PlayLine(1, "Title", "http://page/1", "http://video/1")});

  const std::string id = Id();
  GUID parsed{};
  EXPECT_TRUE(GuidFromString(id.c_str(), &parsed)) << id;
  const auto started = World().JournalFind("win32", "CreateProcessW");
  ASSERT_EQ(started.size(), 1u);
  // The working directory comes from the host's own program, here the test binary, while the
  // player's path comes from the folder of Arbor.dll.
  const std::string programFolder = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(started[0].args, std::string("path=") + PlayerLog::ArborFolder() + "/Vidora.exe; cmdline=" + id +
                                 "@Zelvo; cwd=" + programFolder);
  // The command line holds no program path, so the id with its suffix arrives as argv0. The player
  // logs its directory without the final separator, which is why one character is cut from the
  // expected folder.
  const std::string start = Lines("start")[0];
  EXPECT_EQ(start.substr(0, start.find(" pid=")),
            "start argv0=" + id + "@Zelvo cwd=" + programFolder.substr(0, programFolder.size() - 1) + " fds=0");
  // The player, and only it, may bring its window to the front.
  const auto allowed = World().JournalFind("win32", "AllowSetForegroundWindow");
  ASSERT_EQ(allowed.size(), 1u);
  EXPECT_EQ(allowed[0].args, start.substr(start.find(" pid=") + 5));
}

// The keys run 1, 2, 1, 3, 4: a known address finds its old key, a new one gets the highest key
// plus one, and addresses are compared with case.
TEST_F(VideoPlayerHostTest, KeysFollowTheVideoAddressAndARunningPlayerGetsRequestsDirectly) {
  ASSERT_EQ(Play(u"A", u"pa", u"http://v/A"), 1);
  ASSERT_TRUE(LaunchDone());
  EXPECT_EQ(Play(u"B", u"pb", u"http://v/B"), 1);
  EXPECT_EQ(Play(u"A again", u"pa2", u"http://v/A"), 1);
  EXPECT_EQ(Play(u"C", u"pc", u"http://v/C"), 1);
  EXPECT_EQ(Play(u"case", u"pc", u"http://v/c"), 1);  // another address: another video
  ASSERT_TRUE(WaitForLines("play", 5));
  const std::vector<std::string> plays = Lines("play");
  EXPECT_EQ(plays[1], PlayLine(2, "B", "pb", "http://v/B"));
  // The same video keeps its key; the record carries this request's strings.
  EXPECT_EQ(plays[2], PlayLine(1, "A again", "pa2", "http://v/A"));
  EXPECT_EQ(plays[3], PlayLine(3, "C", "pc", "http://v/C"));
  EXPECT_EQ(plays[4], PlayLine(4, "case", "pc", "http://v/c"));
  // The filed strings are those of the first request of the video.
  const auto filed = Host().Requests();
  ASSERT_EQ(filed.size(), 4u);
  EXPECT_EQ(filed.at(1).title, u"A");
  EXPECT_EQ(filed.at(1).pageAddress, u"pa");
  EXPECT_EQ(Host().LastRequestKey(), 4);
}

TEST_F(VideoPlayerHostTest, ARequestMadeWhileThePlayerStartsIsDroppedAndNeverReachesIt) {
  // The delay holds the launch thread in WaitForInputIdle, where the pending flag is still set and
  // the player does not yet count as running, so the second request returns 0.
  Script("idle-delay=300");
  ASSERT_EQ(Play(u"first", u"p1", u"v1"), 1);
  EXPECT_EQ(Play(u"second", u"p2", u"v2"), 0);
  ASSERT_TRUE(LaunchDone());
  ASSERT_TRUE(WaitForLines("play", 1));
  EXPECT_EQ(Play(u"third", u"p3", u"v3"), 1);
  ASSERT_TRUE(WaitForLines("play", 2));
  // The third request gets key 2, not 3, because the dropped one was never filed.
  EXPECT_EQ(Lines("play"), (std::vector<std::string>{PlayLine(1, "first", "p1", "v1"), PlayLine(2, "third", "p3", "v3")}));
}

TEST_F(VideoPlayerHostTest, ARequestMadeWhileTheFirstRecordIsBeingSentStartsNoSecondPlayer) {
  // The player shares from inside its handler of the launch's first record; the chat
  // asks for another video right then, on the user-interface thread.
  Script("request=1:share:inside");
  // Starts at -1 so that a callback that never ran cannot pass for a dropped request, which gives
  // 0.
  int second = -1;
  chat->afterSend = [&] { second = Play(u"second", u"p2", u"v2"); };
  ASSERT_EQ(Play(u"first", u"p1", u"v1"), 1);
  ASSERT_TRUE(LaunchDone());
  // The launch thread clears the pending flag only after its send returns. Were it cleared before
  // the send, this nested request would find neither a launch nor a running player and start a
  // second one.
  EXPECT_EQ(second, 0);
  EXPECT_EQ(World().JournalCount("win32", "CreateProcessW"), 1u);
  EXPECT_EQ(Lines("play"), std::vector<std::string>{PlayLine(1, "first", "p1", "v1")});
  EXPECT_TRUE(Host().IsPlayerRunning());
  // The callback refers to a local variable of this test, while the fake belongs to the fixture
  // and is used beyond it.
  chat->afterSend = nullptr;
}

TEST_F(VideoPlayerHostTest, LongTextsReachThePlayerAsTheirFirst512UnitsWithoutAHalfPair) {
  const std::u16string title(600, u'T');
  // The page has 513 units: 511 letters and a surrogate pair. A cut at 512 would keep half of the
  // pair, so the record carries only the 511 letters.
  std::u16string page(511, u'p');
  page += u"\U0001F600";  // a pair across the cut
  ASSERT_EQ(Play(title, page, std::u16string(2000, u'v')), 1);
  ASSERT_TRUE(LaunchDone());
  ASSERT_TRUE(WaitForLines("play", 1));
  EXPECT_EQ(Lines("play")[0], PlayLine(1, std::string(512, 'T'), std::string(511, 'p'), std::string(512, 'v')));
  // What is filed is cut to the block's 1023 units.
  EXPECT_EQ(Host().Requests().at(1).videoAddress, std::u16string(1023, u'v'));
}


TEST_F(VideoPlayerHostTest, ThePlayersShareRequestSharesTheFiledVideoUnderItsOwnAddress) {
  // The player asks from inside its handler of the second record, while the host's
  // thread waits in the send, and after the third one.
  Script("request=2:share:inside,request=3:share");
  struct Case {
    std::u16string video;
    std::u16string shared;
  } cases[] = {
      {u"Example.com/Watch?V=AbC", u"http://Example.com/Watch?V=AbC"},
      {u"HTTPS://Example.com/Clip", u"HTTPS://Example.com/Clip"},
      {u"http://example.com/x", u"http://example.com/x"},
  };
  // No script step follows the first record, so this address is checked only through
  // ShareAddressOf at the end.
  ASSERT_EQ(Play(u"t", u"p", cases[0].video), 1);
  ASSERT_TRUE(LaunchDone());
  ASSERT_EQ(Play(u"t", u"p", cases[1].video), 1);
  // No pumping is needed: a thread waiting in SendMessageW still handles messages sent to its
  // windows. The host's lock must be free during the send, since OnPlayerRequest takes it on this
  // same thread.
  ASSERT_EQ(chat->sent.size(), 1u);  // handled during the send
  ASSERT_EQ(Play(u"t", u"p", cases[2].video), 1);
  ASSERT_TRUE(Pump([&] { return chat->sent.size() == 2; }));
  EXPECT_EQ(host::StrOf(chat->sent[0].bag.Get(), u"strVideoUrl"), cases[1].shared);
  EXPECT_EQ(host::StrOf(chat->sent[1].bag.Get(), u"strVideoUrl"), cases[2].shared);
  EXPECT_EQ(host::StrOf(chat->sent[0].bag.Get(), u"strSence"), u"AIOShareZelvo");
  EXPECT_EQ(chat->sent[0].text, u"");
  EXPECT_EQ(chat->sent[0].items, 0u);
  // Each share reports three times: when the player's request arrives, before the right is
  // checked, and after the message is sent.
  EXPECT_EQ(Reports(), (std::vector<std::u16string>{u"0x8001c21", u"0x8001fa5", u"0x80026d7", u"0x8001c21",
                                                    u"0x8001fa5", u"0x80026d7"}));
  for (const Case& c : cases) EXPECT_EQ(CZVVideoPlayerHost::ShareAddressOf(c.video), c.shared);
}

TEST_F(VideoPlayerHostTest, WithoutTheRightToShareTheSignedHomePageOpensInstead) {
  Script("request=1:share");
  chat->allow = false;
  ComPtr<IRZData> sign;
  ASSERT_TRUE(Util::Data::CreateRZData(sign.ReleaseAndGetAddressOf()));
  sign->SetStr(u"Uin", u"10001");
  ZVChatExtrasStandin::SetSignFmt(sign.Get());
  // The sign's Uin property fills the placeholder, so u={Uin} becomes u=10001.
  TrellisStandin::SetBundleString(World().PluginId() + u":ZelvoHomePageWithoutReg_AIO", u"http://home/?u={Uin}");
  ASSERT_EQ(Play(u"t", u"p", u"v"), 1);
  ASSERT_TRUE(Pump([] { return !ZVChatExtrasStandin::OpenedUrls().empty(); }));
  EXPECT_EQ(ZVChatExtrasStandin::OpenedUrls()[0].url, u"http://home/?u=10001");
  EXPECT_EQ(ZVChatExtrasStandin::OpenedUrls()[0].kind, 0u);
  EXPECT_TRUE(chat->sent.empty());
  // The third report is missing because ShareVideoToChat returns after opening the page.
  EXPECT_EQ(Reports(), (std::vector<std::u16string>{u"0x8001c21", u"0x8001fa5"}));
}

TEST_F(VideoPlayerHostTest, RequestsForNoFiledVideoOrTooShortDoNothingMuch) {
  Script("request=1:short,request=1:share");
  ASSERT_EQ(Play(u"t", u"p", u"v"), 1);
  ASSERT_TRUE(LaunchDone());
  ASSERT_TRUE(WaitForLines("sent", 2));
  // An ignored request leaves nothing to wait for, so a fixed time is given for a wrong share to
  // show up.
  Pump([] { return false; }, 50);
  // The share names key 1, which is filed; the short block was ignored.
  EXPECT_EQ(chat->sent.size(), 1u);
  reports->m_ids.clear();
  // An unknown key returns before the first report, so even the report list stays empty.
  Host().ShareVideoToChat(7);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VideoPlayerHostTest, APlayerThatEndsIsReplacedByTheNextRequestWithANewIdAndTheSameKeys) {
  struct Case {
    const char* script;  // how the player ends: asks to be closed, exits, dies in a send
    int plays;           // the records it takes first
    std::size_t terminations;
  } cases[] = {{"request=2:close", 2, 1}, {"exit-after=1:0", 1, 0}, {"die-at=1", 1, 0}};
  for (const Case& c : cases) {
    Script(c.script);
    ASSERT_EQ(Play(u"a", u"p", u"va"), 1) << c.script;
    ASSERT_TRUE(LaunchDone());
    const std::string first = Id();
    if (c.plays == 2) {
      ASSERT_EQ(Play(u"b", u"p", u"vb"), 1);
    }
    // TerminatePlayer clears the running state itself, so the child count is needed too, to know
    // that the process is really gone.
    ASSERT_TRUE(Pump([] { return !Host().IsPlayerRunning() && Win32Standin::LiveChildCount() == 0; })) << c.script;
    Script("");
    ASSERT_EQ(Play(u"b again", u"p", u"vb"), 1);
    ASSERT_TRUE(LaunchDone());
    EXPECT_NE(Id(), first);
    ASSERT_TRUE(WaitForLines("play", 1));
    // Key 2 has two origins: in the first case vb was filed before the player ended, in the others
    // it is new after va. A player that dies during the send still leaves va filed, because filing
    // comes before sending.
    EXPECT_EQ(Lines("play")[0], PlayLine(2, "b again", "p", "vb")) << c.script;
    EXPECT_EQ(World().JournalCount("win32", "TerminateProcess"), c.terminations) << c.script;
    DestroyVideoPlayerHost();  // the next case starts with a new host and no filed video
    Standin::ClearJournal();
  }
}

TEST_F(VideoPlayerHostTest, RequestsFromAProcessOtherThanThePlayerAreRefused) {
  ASSERT_EQ(Play(u"a", u"p", u"va"), 1);
  ASSERT_TRUE(LaunchDone());
  // Another copy of the player, not started by the host, asks to share key 1.
  Script("request=1:share,request=1:close");
  std::u16string app = Standin::Utf16(PlayerLog::Program()), line = u"{FOREIGN}@Zelvo";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION other{};
  ASSERT_TRUE(CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &other));
  ASSERT_EQ(WaitForInputIdle(other.hProcess, INFINITE), 0u);
  const HWND window = FindWindowW(u"VidoraWnd_{FOREIGN}", nullptr);
  ASSERT_NE(window, nullptr);
  // The content does not matter; the record only sets off the scripted requests and names this
  // process as the host.
  VideoPlayerRecords::Record record =
      VideoPlayerRecords::MakePlayRecord(1, GetCurrentProcessId(), VideoPlayerRecords::MakeRequestBlock({}));
  COPYDATASTRUCT data{1, static_cast<DWORD>(record.size()), record.data()};
  SendMessageW(window, WM_COPYDATA, 1, reinterpret_cast<LPARAM>(&data));
  ASSERT_TRUE(Pump([&] { return PlayerLog::Lines(folder, "{FOREIGN}", "sent").size() == 2; }));
  // Key 1 is filed and the right to share is there, so only the comparison of the sender's process
  // id keeps the message from being sent.
  EXPECT_TRUE(chat->sent.empty());
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(Host().IsPlayerRunning());
  TerminateProcess(other.hProcess, 0);
  WaitForSingleObject(other.hProcess, INFINITE);
  CloseHandle(other.hThread);
  CloseHandle(other.hProcess);
}

TEST_F(VideoPlayerHostTest, APlayerWithoutAWindowGetsNothingAndAMissingPlayerEndsTheLaunch) {
  Script("no-window");
  ASSERT_EQ(Play(u"a", u"p", u"va"), 1);
  ASSERT_TRUE(LaunchDone());
  EXPECT_TRUE(Host().Requests().empty());  // dropped, not filed
  // The player counts as running although it has no window, so the request takes the direct path
  // and returns 1, yet SendPlayRequest drops it before filing.
  EXPECT_EQ(Play(u"b", u"p", u"vb"), 1);
  EXPECT_TRUE(Host().Requests().empty());
  DestroyVideoPlayerHost();
  EXPECT_EQ(Win32Standin::LiveChildCount(), 0u);

  // No player program beside Arbor.dll, or no Arbor.dll at all: each request tries anew.
  Win32Standin::SetLoadedModule(u"Arbor.dll", folder + "/Arbor.dll");
  EXPECT_EQ(Play(u"c", u"p", u"vc"), 1);
  ASSERT_TRUE(LaunchDone());
  EXPECT_FALSE(Host().IsPlayerRunning());
  EXPECT_EQ(Play(u"c", u"p", u"vc"), 1);
  ASSERT_TRUE(LaunchDone());
  Win32Standin::ClearLoadedModules();
  EXPECT_EQ(Play(u"d", u"p", u"vd"), 1);
  ASSERT_TRUE(LaunchDone());
  // The attempts are those for a and twice for c. Without Arbor.dll, PlayerPaths fails before any
  // process is created, so d adds none.
  EXPECT_EQ(World().JournalCount("win32", "CreateProcessW"), 3u);
  EXPECT_TRUE(Host().Requests().empty());
}

TEST_F(VideoPlayerHostTest, DestructionAsksARunningPlayerToQuit) {
  ASSERT_EQ(Play(u"a", u"p", u"va"), 1);
  ASSERT_TRUE(LaunchDone());
  // Read before the destruction, because asking afterwards would create a new host without an id.
  const std::string id = Id();
  DestroyVideoPlayerHost();
  EXPECT_EQ(PlayerLog::Lines(folder, id, "quit"), std::vector<std::string>{"quit key=0 cmd=2 pid=0 tails=zero"});
  EXPECT_EQ(PlayerLog::Lines(folder, id, "exit"), std::vector<std::string>{"exit code=0"});
  EXPECT_EQ(World().JournalCount("win32", "TerminateProcess"), 0u);
}

// The cases catch the launch thread at different points: before or around the start of the
// process, in WaitForInputIdle, and inside the send. Ending the process releases both waits; if
// the handle is not stored yet, the thread sees that the host is gone and ends the player itself.
TEST_F(VideoPlayerHostTest, DestructionWhileThePlayerStartsEndsItAndItsThread) {
  struct Case {
    const char* script;
    DWORD waitMs;
    bool untilFirstRecord = false;  // the player has it (and never answers it when hanging)
  } cases[] = {{"", 0},
               {"no-idle", 100},
               {"idle-delay=200", 50},
               {"request=1:share:inside", 0},
               {"hang-at=1", 0, true}};
  for (const Case& c : cases) {
    Script(c.script);
    ASSERT_EQ(Play(u"a", u"p", u"va"), 1) << c.script;
    Pump([] { return false; }, c.waitMs);
    if (c.untilFirstRecord) {
      ASSERT_TRUE(WaitForLines("play", 1)) << c.script;
    }
    DestroyVideoPlayerHost();  // returns once the launch thread has ended
    EXPECT_EQ(Win32Standin::LiveChildCount(), 0u) << c.script;
  }
}

TEST_F(VideoPlayerHostTest, TheVideoEntryPlaysInThePlayerOnlyOnlineAndWithAPageAddress) {
  ComPtr<IZelvoVideoLogicHelper> entry;
  ASSERT_TRUE(ZVCommon::API::GetSingletonObj(IID_OF(IZelvoVideoLogicHelper), IID_OF(IZelvoVideoLogicHelper),
                                             entry.ReleaseAndGetVoidAddressOf()));
  EXPECT_TRUE(entry->IsPlayerEnabled());
  entry->ShowInPlayer(u"t", u"http://page", u"http://video");  // the user is offline
  EXPECT_FALSE(Host().IsLaunchPending() || Host().IsPlayerRunning());
  CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOnline);
  entry->ShowInPlayer(u"t", u"", u"http://video");  // no page address
  EXPECT_FALSE(Host().IsLaunchPending());
  entry->ShowInPlayer(u"Clip", u"http://page/c", u"http://video/c");
  ASSERT_TRUE(LaunchDone());
  ASSERT_TRUE(WaitForLines("play", 1));
  // Key 1 shows that neither of the two refused calls filed a request.
  EXPECT_EQ(Lines("play")[0], PlayLine(1, "Clip", "http://page/c", "http://video/c"));
}

}  // namespace
