/*
 * Tests the recent-contacts logic through its host interfaces, inside a faked host world. The
 * fixture creates one logic object per test and gives one peer, 90009, a nickname and an account.
 * The tests then call the logic as the host would, swap or remove services to reach the failure
 * paths, and check return codes together with what the fakes recorded: journal entries, call
 * counts, log lines and reports. Several tests depend on the order of their calls, because the
 * logic remembers peers and the block flag stays set.
 */
#include "contacts/Logic4Zelvo.h"

#include <gtest/gtest.h>

#include "RecentWorldTest.h"
#include "lw/ReportEvt.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"

namespace {

constexpr DWORD kPeer = 90009;
constexpr char16_t kKey[] = u"90009";

class Logic4ZelvoTest : public RecentWorldTest {
 protected:
  void SetUp() override {
    // The base set-up comes first and the base tear-down last, so the logic lives wholly inside
    // the faked world.
    RecentWorldTest::SetUp();
    reports = host::InstallReportListener(World());
    logic = World().Create<ILogic4ZelvoHost>(ClassIds::CLogic4Zelvo);
    ASSERT_TRUE(logic);
    ZelvoStandin::SetAccountInfo(kPeer, u"Breeze", u"", u"breeze");
  }
  void TearDown() override {
    // Released before the world goes, because the logic's destructor still unregisters its
    // block-flag listener from the host.
    logic.Reset();
    RecentWorldTest::TearDown();
  }
  ComPtr<IPageExt> Page() { return QueryAs<IPageExt>(logic.Get()); }
  // Asks for the handler through the page interface, as the host does. It works before Init too;
  // the slot is then simply unanswered.
  ComPtr<IRecentLogicHandler> Handler() {
    ComPtr<IUnknown> handler;
    Page()->QueryHandler(IID_OF(IRecentLogicHandler), 0, 0, handler.ReleaseAndGetAddressOf());
    return QueryAs<IRecentLogicHandler>(handler.Get());
  }
  // Wraps the command name in a bag. The key can be replaced to test how its text is passed on.
  HRESULT Command(LPCWSTR name, LPCWSTR key = kKey) {
    ComPtr<IRZData> bag = host::NewBag();
    bag->SetStr(u"name", name);
    return logic->DoContactMenuCommand(0, 0, key, bag.Get(), 0);
  }

  // A plain pointer that the fixture never releases; it is read for the reported ids.
  host::CReportListenerFake* reports = nullptr;
  ComPtr<ILogic4ZelvoHost> logic;
};

TEST_F(Logic4ZelvoTest, ItServesTheTemporaryContactTypeAndLogsEachQuestion) {
  // Only the exact type is served; empty and null types are refused without a crash.
  struct Case {
    LPCWSTR type;
    HRESULT expected;
  } cases[] = {{u"zvtmp", S_OK}, {u"contact", E_FAIL}, {u"", E_FAIL}, {nullptr, E_FAIL}};
  for (const Case& c : cases) EXPECT_EQ(logic->HasContactType(c.type), c.expected);
  std::size_t logged = 0;
  // Each question is logged before the type is examined, so the refused and null cases count too:
  // four cases, four lines.
  for (const auto& line : TrellisStandin::LogLines())
    logged += line.tag == u"SessionPanel.Msg" && line.text == u"Zelvo Has This Sub Type Test" && line.level == 3;
  EXPECT_EQ(logged, std::size(cases));
  CRZBSTR name;
  EXPECT_EQ(logic->GetLogicName(&name), S_OK);
  EXPECT_EQ(name.view(), u"Zelvo");
  EXPECT_EQ(logic->GetLogicName(nullptr), E_POINTER);
  EXPECT_EQ(logic->GetNodeText(0, 0, kKey, nullptr), E_POINTER);
  EXPECT_EQ(logic->GetTagHeadFile(0, 0, kKey, nullptr, nullptr), E_POINTER);
}

TEST_F(Logic4ZelvoTest, TheFirstChatRequestForAPeerOnlyAsksForItsInformation) {
  ZelvoStandin::SetOpenChatFrameAnswer(TRUE);
  // The peer is new, so this call only requests its information. The journal check below proves
  // that no chat was opened.
  EXPECT_EQ(logic->OpenContactChat(0, 0, kKey, 0, 0), S_FALSE);
  EXPECT_EQ(World().JournalCount("zelvo", "ZVCommon::API::OpenZVChatFrameForRencentContanct"), 0u);
  // The first call put the uin on the list, so this one goes on to open the chat without a second
  // fetch.
  EXPECT_EQ(logic->OpenContactChat(0, 0, kKey, 0, 0), S_OK);
  auto* fetch = World().Last<host::CZVUserInfoServiceFake>();
  EXPECT_EQ(fetch->CallCount("FetchUserInfo"), 1u) << "one fetch per peer";
  // The peer is known by now, so the refusal comes from the chat API and shows as E_FAIL, not
  // S_FALSE.
  ZelvoStandin::SetOpenChatFrameAnswer(FALSE);
  EXPECT_EQ(logic->OpenContactChat(0, 0, kKey, 0, 0), E_FAIL);

  // With no fetch service the uin is never remembered, so a second request for a new peer gives
  // S_FALSE again.
  World().RegisterService(IID_OF(IZVUserInfoService), nullptr);
  EXPECT_EQ(logic->OpenContactChat(0, 0, u"12345", 0, 0), S_FALSE);
  EXPECT_EQ(logic->OpenContactChat(0, 0, u"12345", 0, 0), S_FALSE) << "without the fetch service never known";
}

TEST_F(Logic4ZelvoTest, EntriesShowTheNicknameTheHeadAndTheBlockMark) {
  CRZBSTR text, first, second;
  ASSERT_EQ(logic->GetNodeText(0, 0, kKey, &text), S_OK);
  EXPECT_EQ(text.view(), u"Breeze");
  // A key that is not a number becomes uin 0, which has no nickname, so the text is "-".
  ASSERT_EQ(logic->GetNodeText(0, 0, u"not a uin", &text), S_OK);
  EXPECT_EQ(text.view(), u"-");
  // The 8 must equal kCustomHeadSize in the logic, the size GetHeadFile asks for.
  ZelvoStandin::SetCustomHead(kPeer, 8, u"UserDataImage:heads/90009.png");
  ASSERT_EQ(logic->GetHeadFile(0, 0, kKey, &text), S_OK);
  EXPECT_EQ(text.view(), u"UserDataImage:heads/90009.png");

  // One pointer is preset and the other null, so a write to either would be noticed.
  BSTR kept = SysAllocString(u"keep"), none = nullptr;
  ASSERT_EQ(logic->GetTagHeadFile(0, 0, kKey, &kept, &none), S_OK);
  EXPECT_EQ(std::u16string_view(kept), u"keep") << "a peer that is not blocked: untouched";
  EXPECT_EQ(none, nullptr);
  SysFreeString(kept);
  SetZVChatPreventFlag(kPeer, TRUE);
  ASSERT_EQ(logic->GetTagHeadFile(0, 0, kKey, &first, &second), S_OK);
  EXPECT_EQ(first.view(), u"sysres:ContactHead\\prevent.png");
  EXPECT_EQ(second.view(), u"sysres:ContactHead\\prevent.png");
}

TEST_F(Logic4ZelvoTest, TheHandlerAnswersTemporaryChatsBetweenInitAndUninit) {
  // Fetched once, before Init, and used to the end: the same pointer goes from E_NOTIMPL to real
  // answers and back.
  ComPtr<IRecentLogicHandler> handler = Handler();
  ASSERT_TRUE(handler);
  BOOL allowed = -1;
  EXPECT_EQ(handler->IsTempPeerAllowed(kPeer, 119, &allowed), E_NOTIMPL) << "before Init";
  EXPECT_EQ(Page()->Init(), S_OK) << "the default logic's answer";
  EXPECT_EQ(World().Last<host::CLogic4ZelvoDefaultFake>()->CallCount("LogicInit"), 1u);
  EXPECT_EQ(handler->IsTempPeerAllowed(kPeer, 119, &allowed), S_OK);
  EXPECT_EQ(allowed, TRUE);
  // The flag is read at each question, so blocking the peer changes the answer without another
  // Init.
  SetZVChatPreventFlag(kPeer, TRUE);
  EXPECT_EQ(handler->IsTempPeerAllowed(kPeer, 119, &allowed), S_OK);
  EXPECT_EQ(allowed, FALSE);
  // Neither TRUE nor FALSE, so the check below shows that another service type leaves the value
  // unwritten.
  allowed = -1;
  EXPECT_EQ(handler->IsTempPeerAllowed(kPeer, 1, &allowed), S_FALSE);
  EXPECT_EQ(allowed, -1);
  EXPECT_EQ(handler->IsTempPeerAllowed(kPeer, 119, nullptr), S_FALSE);
  Page()->Uninit();
  EXPECT_EQ(handler->IsTempPeerAllowed(kPeer, 119, &allowed), E_NOTIMPL);

  ComPtr<IUnknown> other;
  // An interface other than IRecentLogicHandler is passed to the default logic, which counts the
  // call.
  Page()->QueryHandler(IID_OF(IDataRouteFilter), 0, 0, other.ReleaseAndGetAddressOf());
  EXPECT_EQ(World().Last<host::CLogic4ZelvoDefaultFake>()->CallCount("LogicQueryHandler"), 1u);
}

TEST_F(Logic4ZelvoTest, BlockingTakesThePeerOutOfTheTemporaryContacts) {
  auto* contacts = World().Last<host::CContactDataServiceFake>();
  contacts->SetContactType(kPeer, u"zvtmp");
  // With the flag off the contact stays filed, so the removal below is due to blocking alone.
  SetZVChatPreventFlag(kPeer, FALSE);
  EXPECT_EQ(contacts->m_values.size(), 1u);
  SetZVChatPreventFlag(kPeer, TRUE);
  EXPECT_TRUE(contacts->m_values.empty());
  SetZVChatPreventFlag(kPeer, FALSE);
  EXPECT_TRUE(contacts->m_values.empty()) << "unblocking adds nothing back";
  // Three flag calls lead to one removal, since the logic calls RemoveValue only when it reads the
  // flag as set.
  EXPECT_EQ(contacts->CallCount("RemoveValue"), 1u);
}

TEST_F(Logic4ZelvoTest, TheTipCardTakesTheEntrysRectangles) {
  auto* tip = World().Last<host::CContactTipServiceFake>();
  // Without metadata all eight values are 0, yet the offsets still apply, which gives the node
  // rectangle {0, -5, 14, 0}.
  EXPECT_EQ(logic->ShowContactTip(0, 0, kKey, nullptr, 0), S_OK);
  ComPtr<IRZData> bag = host::NewBag();
  bag->SetInt(u"node_left", 3);
  bag->SetInt(u"node_right", 100);
  bag->SetInt(u"left", 7);
  bag->SetInt(u"top", 40);  // "right" and "bottom" repeat the values read before them
  logic->ShowContactTip(0, 0, kKey, bag.Get(), 0);
  ASSERT_EQ(tip->m_shown.size(), 2u);
  // In the second case node_top and node_bottom repeat 100, right repeats 7 and bottom repeats 40.
  // The node is then {3, 40 - 5, 100 + 14, 40} and the anchor {7, 40, 7, 40}.
  struct Expected {
    RECT node, anchor;
  } expected[] = {{{0, -5, 14, 0}, {0, 0, 0, 0}}, {{3, 35, 114, 40}, {7, 40, 7, 40}}};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& shown = tip->m_shown[i];
    EXPECT_EQ(shown.uin, kPeer);
    EXPECT_EQ(std::vector<LONG>({shown.node.left, shown.node.top, shown.node.right, shown.node.bottom}),
              std::vector<LONG>({expected[i].node.left, expected[i].node.top, expected[i].node.right,
                                 expected[i].node.bottom}));
    EXPECT_EQ(std::vector<LONG>({shown.anchor.left, shown.anchor.top, shown.anchor.right, shown.anchor.bottom}),
              std::vector<LONG>({expected[i].anchor.left, expected[i].anchor.top, expected[i].anchor.right,
                                 expected[i].anchor.bottom}));
  }
  EXPECT_EQ(logic->HideContactTip(0, 0, 0, 0, 0), S_OK);
  EXPECT_EQ(tip->CallCount("HideTip"), 1u);
  // Without the tip service SetContactTipRect passes the failure on, while ShowContactTip ignores
  // the result and still answers S_OK.
  World().RegisterService(IID_OF(IContactTipService), nullptr);
  EXPECT_EQ(logic->SetContactTipRect(0, 0, 0, bag.Get(), 0), E_FAIL);
  EXPECT_EQ(logic->ShowContactTip(0, 0, kKey, bag.Get(), 0), S_OK);
}

TEST_F(Logic4ZelvoTest, TheHostsMenuHasNoDeleteItemAndGoesToTheHostFirst) {
  ComPtr<IRZData> out = host::NewBag();
  ASSERT_EQ(logic->BuildContactMenu(0, 0, kKey, out.Get(), 0), S_OK);
  ComPtr<IUnknown> held;
  ASSERT_EQ(out->GetUnknown(u"infMenu", held.ReleaseAndGetAddressOf()), S_OK);
  const auto items = LWStandin::MenuItems(QueryAs<ILWPopupMenu>(held.Get()).Get());
  ASSERT_EQ(items.size(), 8u);
  for (const auto& item : items) EXPECT_NE(item.text, host::BundleText(World(), u"ZVChat_RecentContactMenuDelete"));
  // The route data holds the uin that BuildContactMenu put in its own bag, so an extension can
  // tell which peer the menu belongs to.
  EXPECT_EQ(World().JournalFind("lw", "IMenuExtRoute::SetRouteData").back().args, ": dwUin=90009");
  EXPECT_EQ(World().JournalCount("lw", "IMenuExtRegistration::Register"), 0u);
  EXPECT_EQ(logic->BuildContactMenu(0, 0, kKey, nullptr, 0), E_INVALIDARG);

  // The route is missing: the menu is the host's already, the answer is a failure.
  World().UnregisterHostClass(IID_OF(IMenuExtRoute));
  out = host::NewBag();
  EXPECT_EQ(logic->BuildContactMenu(0, 0, kKey, out.Get(), 0), E_FAIL);
  EXPECT_EQ(out->HasField(u"infMenu"), S_OK);
}

TEST_F(Logic4ZelvoTest, CommandsRunForTheEntryAndTheSessionCommandsReport) {
  EXPECT_EQ(logic->DoContactMenuCommand(0, 0, kKey, nullptr, 0), E_FAIL);
  EXPECT_EQ(Command(u"MENU_SETTOPSESSION"), S_OK);
  EXPECT_EQ(reports->m_ids, std::vector<std::u16string>{u"0x8002ee3"});
  Command(u"MENU_REMOVESESSION");
  Command(u"MENU_UNSETTOPSESSION");
  // An unknown name runs through the same path but adds no report, so three ids remain.
  Command(u"Unknown");
  EXPECT_EQ(reports->m_ids, (std::vector<std::u16string>{u"0x8002ee3", u"0x8002edf", u"0x8002ee7"}));

  Command(u"DeleteContact");
  EXPECT_EQ(recentListener->deleted, std::vector<DWORD>{kPeer}) << "the host's menu lacks it, its command runs";
  // The command toggles the flag: the first call blocks the peer and the second unblocks it, hence
  // two writes and a final value of 0.
  Command(u"PreventMessage");
  Command(u"PreventMessage");
  EXPECT_EQ(World().JournalCount("zelvo", "ZVUser::API::SetAspectBool"), 2u);
  EXPECT_EQ(ZelvoStandin::Aspect(kPeer, u"IsPreventZVChatBuddy"), 0u);
  // The leading zeros parse to the same uin, so only the text can show that the key was passed on
  // unchanged.
  Command(u"MsgRecord", u"0090009");
  EXPECT_EQ(World().Last<host::CMsgRecordServiceFake>()->Calls().back().args, "Zelvo, 0090009")
      << "the key as the host passed it";

  ComPtr<IRZData> sign = host::NewBag();
  sign->SetStr(u"sig", u"S1G");
  ZVChatExtrasStandin::SetSignFmt(sign.Get());
  // The & would split the query string, so the URL must carry the account as a%26b.
  ZelvoStandin::SetAccountInfo(kPeer, u"Breeze", u"", u"a&b");
  Command(u"PeachUser");
  ASSERT_EQ(ZVChatExtrasStandin::OpenedUrls().size(), 1u);
  EXPECT_EQ(ZVChatExtrasStandin::OpenedUrls()[0].url, u"https://zelvo.example/report?account=a%26b&sig=S1G");
  EXPECT_EQ(ZVChatExtrasStandin::OpenedUrls()[0].kind, 0u);
  // The signature belongs in the opened URL only; no log line may contain it.
  for (const auto& line : TrellisStandin::LogLines()) EXPECT_EQ(line.text.find(u"S1G"), std::u16string::npos);
}

}  // namespace
