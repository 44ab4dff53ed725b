#include "chat/ZVChatFramePromptCtrlLogic.h"

#include "ChatWindowTest.h"
#include "chat/ChatFunctions.h"
#include "coreaid/ContactEvents.h"

namespace {

constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;

class PromptLogicTest : public ChatWindowTest {
 protected:
  void SetUp() override {
    ChatWindowTest::SetUp();
    // The logic leaves the bars alone while the user is offline, so without this line status
    // changes of the peer would show nothing.
    CoreAidStandin::SetStatus(kSelf, CoreAidStandin::kStatusOnline);
    OpenWindow();
  }
  void TearDown() override {
    CloseWindow();
    ChatWindowTest::TearDown();
  }
  // A window's prompt area with a new prompt logic (the one before goes).
  void OpenWindow() {
    // The old logic goes first and takes its sinks with it, so the newest registration belongs to
    // the current window.
    CloseWindow();
    area = com::MakeCom<host::CPromptAreaFake>();
    logic = Attach<IChatFramePromptCtrlLogic, host::CPromptLogicDefaultFake>(
        &NewAreaLogic<CZVChatFramePromptCtrlLogic, IChatFramePromptCtrlLogic>, area.Get());
    ASSERT_TRUE(logic);
  }
  void CloseWindow() {
    // The borrowed pointer is cleared before the area drops the logic. With no window open the
    // call does nothing, which the first OpenWindow relies on.
    logic = nullptr;
    if (area) area->m_logic.Reset();
    area.Reset();
  }
  std::u16string Text(LPCWSTR key) { return host::BundleText(World(), key); }
  // The bar's text is the tip with the link's text directly after it.
  std::u16string OfflineText() { return Text(u"ZVChat_Offline_Tip") + Text(u"ZVChat_Offline_Tip_PrivateMsg"); }
  // Null until InitPrompt has run; StatusChange uses the result unchecked, so it needs that call
  // first.
  ComPtr<IContactStatusEvt> StatusSink() {
    auto registrations = World().Registrations(IID_OF(IContactStatusEvt));
    return registrations.empty() ? nullptr : QueryAs<IContactStatusEvt>(registrations.back().object.Get());
  }
  // The status is stored before the event is sent, because the logic asks for it again instead of
  // reading it from the bag. The bag may be empty but not null.
  HRESULT StatusChange(DWORD uin, DWORD status) {
    CoreAidStandin::SetStatus(uin, status);
    return StatusSink()->OnContactStatusChange(1, uin, host::NewBag().Get());
  }
  void PromptEvent(LONG code) {
    auto registrations = World().Registrations(IID_OF(IChatFramePromptEvt));
    ASSERT_FALSE(registrations.empty());
    // The answer is S_OK whether or not a notice is shown, so callers look at the bars.
    EXPECT_EQ(QueryAs<IChatFramePromptEvt>(registrations.back().object.Get())->OnPromptEvent(0, code, nullptr), S_OK);
  }

  ComPtr<host::CPromptAreaFake> area;
  IChatFramePromptCtrlLogic* logic = nullptr;  // owned by the area
};

TEST_F(PromptLogicTest, TheFirstNoticeFollowsThePeersStatusAndClientVersion) {
  // A version passes when its remainder by 6 is 0 or 1: 13 gives 1 and 18 gives 0, while 14 gives
  // 2 and 17 gives 5. Status 40 still reaches the version test and gets its notice from the later
  // status check. That check stops at once when the user is offline, so the last case shows no
  // bar.
  struct Case {
    const char* what;
    DWORD selfStatus, peerStatus;
    WORD version;
    const char* expected;  // the notice shown: "offline", "version" or none
  } cases[] = {
      {"peer offline", 10, 20, 14, "offline"},       {"status 40 counts as offline", 10, 40, 12, "offline"},
      {"online, version 13", 10, 10, 13, ""},        {"online, version 14", 10, 10, 14, "version"},
      {"online, version 17", 10, 10, 17, "version"}, {"online, version 18", 10, 10, 18, ""},
      {"the user offline", 20, 40, 12, ""},
  };
  for (const Case& c : cases) {
    CoreAidStandin::SetStatus(kSelf, c.selfStatus);
    CoreAidStandin::SetStatus(kPeer, c.peerStatus);
    CoreAidStandin::SetIMVersion(kPeer, c.version);
    OpenWindow();
    const std::size_t versionReads = World().JournalCount("coreaid", "Util::Contact::GetIMVersion");
    EXPECT_EQ(logic->InitPrompt(), S_OK) << c.what;
    const std::string expected = c.expected;
    std::vector<std::u16string> bars;
    if (expected == "offline") bars = {OfflineText()};
    if (expected == "version") bars = {Text(u"IDS_IMPROPER_VERSION_TIP")};
    EXPECT_EQ(area->Texts(), bars) << c.what;
    // Status 20 takes the offline branch before the version is ever asked for, so the count must
    // not move.
    if (c.peerStatus == 20) {
      EXPECT_EQ(World().JournalCount("coreaid", "Util::Contact::GetIMVersion"), versionReads) << "no version test";
    }
  }
  // Each window has its own default logic, so the newest one has seen a single call although the
  // loop opened seven windows.
  EXPECT_EQ(World().Last<host::CPromptLogicDefaultFake>()->CallCount("InitPrompt"), 1u);
}

TEST_F(PromptLogicTest, TheOfflineNoticeCarriesItsLinkAndLifetime) {
  CoreAidStandin::SetStatus(kPeer, 20);
  logic->InitPrompt();
  ASSERT_EQ(area->m_bars.size(), 1u);
  // Borrowed from the bar, so it is valid only while the area keeps that bar.
  IRZData* bag = area->m_bars[0].bag.Get();
  EXPECT_EQ(host::StrOf(bag, u"strText"), OfflineText());
  LONG icon = 0, lines = 0, life = 0;
  bag->GetInt(u"nIconIndex", &icon);
  bag->GetInt(u"nMaxLineCount", &lines);
  bag->GetInt(u"nLifetime", &life);
  EXPECT_EQ(icon, 2);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(life, 120000);
  EXPECT_TRUE(host::BoolOf(bag, u"bCloseButton"));
  EXPECT_FALSE(host::BoolOf(bag, u"bAutoLink"));
  ComPtr<IRZArray> links;
  ASSERT_EQ(bag->GetArray(u"parrSubItems", links.ReleaseAndGetAddressOf()), S_OK);
  DWORD count = 0;
  links->GetCount(&count);
  CRZBSTR link;
  links->GetStr(0, &link);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(std::u16string(link.view()), Text(u"ZVChat_Offline_Tip_PrivateMsg"));
  // The area writes the new bar's id into the bag, and the logic reads it back after showing the
  // bar.
  EXPECT_EQ(static_cast<CZVChatFramePromptCtrlLogic*>(logic)->BlueBarId(), area->m_bars[0].id);
}

TEST_F(PromptLogicTest, StatusChangesOfThePeerOrTheUserMoveTheOfflineNotice) {
  CoreAidStandin::SetStatus(kPeer, 10);
  // Version 12 leaves remainder 0, so an online peer gives no notice and the test starts without
  // bars.
  CoreAidStandin::SetIMVersion(kPeer, 12);
  logic->InitPrompt();
  ASSERT_TRUE(area->m_bars.empty());

  EXPECT_EQ(StatusChange(kPeer, 20), S_OK);
  ASSERT_EQ(area->m_bars.size(), 1u);
  const LONG first = area->m_bars[0].id;
  // A second notice removes the stored bar first, then takes the new id.
  EXPECT_EQ(StatusChange(kPeer, 40), S_OK);
  ASSERT_EQ(area->m_bars.size(), 1u);
  EXPECT_NE(area->m_bars[0].id, first);
  const auto& notes = area->Calls();
  std::vector<std::string> codes;
  for (const auto& n : notes)
    if (n.method == "Notify") codes.push_back(n.args.substr(0, 3));
  // The first three characters of the arguments are the code: 101 shows a bar and 143 removes one.
  // The first notice sends only 101, as no id is stored yet; the second sends 143 for the old bar,
  // then 101.
  EXPECT_EQ(codes, (std::vector<std::string>{"101", "143", "101"}));

  EXPECT_EQ(StatusChange(kPeer, 10), S_OK);
  EXPECT_TRUE(area->m_bars.empty());
  // The user's own status counts too; another contact's does not.
  CoreAidStandin::SetStatus(kPeer, 20);
  // The peer is already stored as offline, so reacting to the other contact's event would bring up
  // a bar.
  EXPECT_EQ(StatusChange(kPeer + 1, 10), S_OK);
  EXPECT_TRUE(area->m_bars.empty());
  EXPECT_EQ(StatusChange(kSelf, 10), S_OK);
  EXPECT_EQ(area->m_bars.size(), 1u);

  // Not a status change: E_FAIL, nothing done.
  EXPECT_EQ(StatusSink()->OnContactStatusChange(2, kPeer, host::NewBag().Get()), E_FAIL);
  EXPECT_EQ(StatusSink()->OnContactStatusChange(1, kPeer, nullptr), E_FAIL);
}

TEST_F(PromptLogicTest, ThePrivateMessageLinkOpensTheInputWindow) {
  // The default logic answers S_FALSE, so the result tells a forwarded click from one handled
  // here, which gives S_OK.
  World().Last<host::CPromptLogicDefaultFake>()->SetAnswer("OnPromptLinkClick", S_FALSE);
  ComPtr<IRZData> click = host::NewBag();
  click->SetStr(u"strId", u"1");
  click->SetStr(u"strText", Text(u"ZVChat_Offline_Tip_PrivateMsg").c_str());
  EXPECT_EQ(logic->OnPromptLinkClick(click.Get()), S_OK);
  EXPECT_EQ(World().JournalFind("zelvo", "ZVMsg::API::OpenInputWnd_PrivateMsg").at(0).args,
            "uin=" + std::to_string(kPeer) + ", null");
  EXPECT_EQ(World().Last<host::CPromptLogicDefaultFake>()->CallCount("OnPromptLinkClick"), 0u);

  click->SetStr(u"strText", u"another link");
  EXPECT_EQ(logic->OnPromptLinkClick(click.Get()), S_FALSE);
  // A null bag cannot match the link, so it is forwarded like any unknown click.
  EXPECT_EQ(logic->OnPromptLinkClick(nullptr), S_FALSE);
  EXPECT_EQ(World().Last<host::CPromptLogicDefaultFake>()->CallCount("OnPromptLinkClick"), 2u);
  EXPECT_EQ(World().JournalCount("zelvo", "ZVMsg::API::OpenInputWnd_PrivateMsg"), 1u);
}

TEST_F(PromptLogicTest, TheEncryptionNoticeShowsOncePerUser) {
  host::CUserDataStoreFake* store = World().Last<host::CUserDataStoreFake>();
  CoreAidStandin::SetStatus(kPeer, 10);
  // An online peer with an accepted version leaves the area empty, so any bar below is the
  // encryption notice.
  CoreAidStandin::SetIMVersion(kPeer, 12);
  logic->InitPrompt();
  PromptEvent(502);
  EXPECT_TRUE(area->m_bars.empty()) << "another code";
  // The user has no mark yet: it is written, the notice shown.
  ASSERT_FALSE(store->Entry(u"SafePrompt", u"SafePrompt", u"SafePrompt_MsgEncrypt"));
  PromptEvent(501);
  ASSERT_EQ(area->Texts(), std::vector<std::u16string>{Text(u"SafePrompt_MsgEncrypt")});
  LONG icon = -1, life = 0;
  area->m_bars[0].bag->GetInt(u"nIconIndex", &icon);
  area->m_bars[0].bag->GetInt(u"nLifetime", &life);
  EXPECT_EQ(icon, 0);
  EXPECT_EQ(life, 10000);
  // This notice is sent to the area directly, without storing its id, so later offline updates do
  // not remove it.
  EXPECT_EQ(static_cast<CZVChatFramePromptCtrlLogic*>(logic)->BlueBarId(), ZVPrompt::kNoBar) << "its id is not kept";
  IRZData* mark = store->Entry(u"SafePrompt", u"SafePrompt", u"SafePrompt_MsgEncrypt");
  ASSERT_TRUE(mark);
  EXPECT_TRUE(host::BoolOf(mark, u"SafePrompt_MsgEncrypt"));

  // Later, in this window or another one, the notice stays away.
  PromptEvent(501);
  OpenWindow();
  logic->InitPrompt();
  // The new logic has no memory of the earlier notice; only the mark in the user's store holds it
  // back.
  PromptEvent(501);
  EXPECT_TRUE(area->m_bars.empty());

  // Without the store every window shows it.
  World().RegisterService(IID_OF(IUserDataStore), nullptr);
  // With no store the mark can be neither read nor written, so each event counts as the first.
  // Both bars stay because neither id is kept for replacement.
  PromptEvent(501);
  PromptEvent(501);
  EXPECT_EQ(area->m_bars.size(), 2u);
}

TEST_F(PromptLogicTest, SinksAreRegisteredOnceFromInitPromptUntilTheLogicGoes) {
  // Creating the logic only binds its handlers; registration waits for InitPrompt.
  EXPECT_TRUE(World().Registrations(IID_OF(IContactStatusEvt)).empty());
  logic->InitPrompt();
  logic->InitPrompt();
  EXPECT_EQ(World().Registrations(IID_OF(IContactStatusEvt)).size(), 1u);
  EXPECT_EQ(World().Registrations(IID_OF(IChatFramePromptEvt)).size(), 1u);
  // This reference keeps the sink object alive beyond the logic. The destructor detaches the sink,
  // so a late event gets E_UNEXPECTED and does not reach the destroyed logic.
  ComPtr<IContactStatusEvt> sink = StatusSink();
  CloseWindow();
  EXPECT_TRUE(World().Registrations(IID_OF(IContactStatusEvt)).empty());
  EXPECT_TRUE(World().Registrations(IID_OF(IChatFramePromptEvt)).empty());
  EXPECT_EQ(sink->OnContactStatusChange(1, kPeer, host::NewBag().Get()), E_UNEXPECTED);
}

}  // namespace
