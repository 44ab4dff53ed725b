#include "contacts/RecentContactNodeLogic.h"

#include <gtest/gtest.h>

#include "RecentWorldTest.h"
#include "contacts/ContactMenu.h"
#include "contacts/ContactNode.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"

namespace {

constexpr DWORD kPeer = 50005;
constexpr DWORD kOther = 60006;

class NodeLogicTest : public RecentWorldTest {
 protected:
  void SetUp() override {
    RecentWorldTest::SetUp();
    logic = World().Create<IRecentContactNodeLogic>(ClassIds::CRecentContactNodeLogic);
    ASSERT_TRUE(logic);
    list = MakeList();
  }
  void TearDown() override {
    logic.Reset();
    list.Reset();
    RecentWorldTest::TearDown();
  }
  // A node filed with the logic.
  ComPtr<IContactNodeHost> AddNode(DWORD uin, ILWObject* in = nullptr) {
    ComPtr<IContactNodeHost> node = MakeNode(in ? in : list.Get(), uin, logic.Get());
    EXPECT_EQ(logic->AddNode(node.Get()), S_OK);
    return node;
  }
  bool Has(DWORD uin) {
    BOOL has = FALSE;
    logic->HasNode(uin, &has);
    return has != FALSE;
  }
  IContactStatusEvt* StatusEvents() {
    auto regs = World().Registrations(IID_OF(IContactStatusEvt));
    return regs.empty() ? nullptr : QueryAs<IContactStatusEvt>(regs[0].object.Get()).Get();
  }
  HRESULT Status(DWORD uin, WORD now, WORD previous) {
    return StatusEvents()->OnContactStatusChange(1, uin, StatusBag(now, previous).Get());
  }
  static bool Grey(IUnknown* node) {
    const auto calls = CallsOf(node, "ILWElementStyle::SetGrayed(");
    return !calls.empty() && calls.back() == "ILWElementStyle::SetGrayed(1)";
  }
  // Whether the node's online flash is running (its texts are coloured on a timer).
  bool FlashRunning(IContactNodeHost* node) {
    node->SetNick(u"n");
    Standin::ClearJournal();
    World().Advance(ZVContactNode::kFlashMs);
    return World().JournalCount("lw", "ILWTextElement::SetTextColor") > 0;
  }

  ComPtr<IRecentContactNodeLogic> logic;
  ComPtr<ILWObject> list;
};

TEST_F(NodeLogicTest, ANodeThatIsReplacedCannotTakeItsSuccessorOutWhenItGoes) {
  ComPtr<IContactNodeHost> first = AddNode(kPeer);
  ComPtr<IContactNodeHost> second = AddNode(kPeer);
  LWStandin::Destroy(first.Get());
  EXPECT_TRUE(Has(kPeer)) << "the live node stays filed";
  LWStandin::Destroy(second.Get());
  EXPECT_FALSE(Has(kPeer));
  EXPECT_EQ(logic->AddNode(nullptr), E_INVALIDARG);
  EXPECT_EQ(logic->HasNode(kPeer, nullptr), E_POINTER);
}

TEST_F(NodeLogicTest, StatusesGetTheirSortRanks) {
  EXPECT_EQ(ZVRecentNodes::StatusOrderSize(), 0u) << "filled with the first node";
  CoreAidStandin::SetStatus(kPeer, 50);
  ComPtr<IContactNodeHost> node = AddNode(kPeer);
  ContactSortRecord* record = nullptr;
  ASSERT_EQ(node->GetSortRecord(&record), S_OK);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->size, 52u);
  EXPECT_EQ(record->rank, 2);
  struct Case {
    WORD status;
    BYTE rank;
  } cases[] = {{60, 0}, {10, 1}, {50, 2}, {30, 3}, {70, 4}, {20, 5}, {40, 5}, {0, 5}, {80, 0}};
  for (const Case& c : cases) EXPECT_EQ(ZVRecentNodes::StatusRank(c.status), c.rank) << c.status;
  EXPECT_EQ(ZVRecentNodes::StatusOrderSize(), 9u) << "a status the table lacks joins it";
}

TEST_F(NodeLogicTest, ABurstOfChangesCostsOneRefreshPerList) {
  ComPtr<ILWObject> second = MakeList();
  std::vector<ComPtr<IContactNodeHost>> nodes;
  for (DWORD i = 0; i < 4; ++i) nodes.push_back(AddNode(kPeer + i, i % 2 ? second.Get() : list.Get()));
  World().RunUntilIdle();
  EXPECT_EQ(World().Loop().PendingCount(), 0u) << "nothing is queued until queueing is switched on";
  EXPECT_TRUE(CallsOf(list.Get(), "IListLayout::Relayout").empty());

  logic->SetUpdateQueueing(TRUE);
  for (int burst = 0; burst < 10; ++burst) Status(kPeer + burst % 4, burst % 2 ? 10 : 30, 10);
  EXPECT_EQ(World().Loop().PendingCount(), 1u) << "one idle callback for the burst";
  World().RunUntilIdle();
  for (IUnknown* layout : {static_cast<IUnknown*>(list.Get()), static_cast<IUnknown*>(second.Get())}) {
    EXPECT_EQ(CallsOf(layout, "IExtensionHost::RefreshExtensions").size(), 1u);
    EXPECT_EQ(CallsOf(layout, "IListLayout::Relayout").size(), 1u);
  }
  Status(kPeer, 30, 10);
  World().RunUntilIdle();
  EXPECT_EQ(CallsOf(list.Get(), "IListLayout::Relayout").size(), 2u) << "the next burst refreshes again";
  EXPECT_EQ(CallsOf(second.Get(), "IListLayout::Relayout").size(), 1u) << "an untouched list is not refreshed";
}

TEST_F(NodeLogicTest, ContactsAnimateComingOnlineOnlyOutsideTheLoginQuietTime) {
  ComPtr<IContactNodeHost> node = AddNode(kPeer);
  // The user comes back online: for 5 s no node animates.
  CoreAidStandin::SetStatus(kSelf, CoreAidStandin::kStatusOnline);
  ASSERT_EQ(Status(kSelf, 10, 20), S_OK);
  ASSERT_EQ(Status(kPeer, 10, 20), S_OK);
  EXPECT_FALSE(FlashRunning(node.Get()));
  World().Advance(ZVRecentNodes::kLoginQuietMs);
  ASSERT_EQ(Status(kPeer, 60, 20), S_OK);
  EXPECT_TRUE(FlashRunning(node.Get()));
  World().Advance(ZVContactNode::kFlashMs * 30);
  ASSERT_EQ(Status(kPeer, 10, 30), S_OK);
  EXPECT_FALSE(FlashRunning(node.Get())) << "from away to online never animates";
  ASSERT_EQ(Status(kPeer, 30, 20), S_OK);
  EXPECT_FALSE(FlashRunning(node.Get())) << "coming back away does not animate";

  // While the user is offline, another contact's change changes nothing.
  CoreAidStandin::SetStatus(kSelf, CoreAidStandin::kStatusOffline);
  LWStandin::ClearCalls(node.Get());
  EXPECT_EQ(Status(kPeer, 10, 20), S_FALSE);
  EXPECT_FALSE(FlashRunning(node.Get()));
  EXPECT_EQ(StatusEvents()->OnContactStatusChange(1, kPeer, nullptr), E_POINTER);
  EXPECT_EQ(StatusEvents()->OnContactStatusChange(2, kPeer, nullptr), S_OK) << "other codes are not read";
}

TEST_F(NodeLogicTest, OfflineContactsTurnGreyWhileTheOptionIsOn) {
  CoreAidStandin::SetStatus(kPeer, 10);
  ComPtr<IContactNodeHost> node = AddNode(kPeer);
  logic->SetOfflineGray(TRUE);
  EXPECT_FALSE(Grey(node.Get()));
  CoreAidStandin::SetStatus(kPeer, 20);
  Status(kPeer, 20, 10);
  EXPECT_TRUE(Grey(node.Get()));
  CoreAidStandin::SetStatus(kPeer, 10);
  Status(kPeer, 10, 20);
  EXPECT_FALSE(Grey(node.Get()));
  CoreAidStandin::SetStatus(kPeer, 20);
  Status(kPeer, 20, 10);
  logic->SetOfflineGray(FALSE);
  EXPECT_FALSE(Grey(node.Get())) << "switching the option off clears every grey node";
}

TEST_F(NodeLogicTest, UpdateNodeFillsTheNodeWithoutQueueingItself) {
  ComPtr<IContactNodeHost> node = AddNode(kPeer);
  ZelvoStandin::SetCustomHead(kPeer, 8, u"UserDataImage:heads/50005.png");
  ZelvoStandin::SetAspect(kPeer, u"IsPreventZVChatBuddy", 1);
  EXPECT_EQ(logic->UpdateNode(node.Get()), S_OK);
  CRZBSTR nick;
  node->GetNick(&nick);
  EXPECT_EQ(nick.view(), u"-") << "no account information";
  LONG prevented = 0;
  node->GetPrevented(&prevented);
  EXPECT_EQ(prevented, TRUE);
  ComPtr<IUnknown> head;
  ASSERT_EQ(node->GetHead(head.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(CallsOf(head.Get(), "IContactHead::SetHeadFile(").back(),
            "IContactHead::SetHeadFile(UserDataImage:heads/50005.png)");
  auto* fetch = World().Last<host::CZVUserInfoServiceFake>();
  ASSERT_EQ(fetch->Calls().size(), 2u);
  EXPECT_EQ(fetch->Calls()[0].args, "0, 50005, 3072, null, null");
  EXPECT_EQ(fetch->Calls()[1].args, "1, 50005, 2, null, null") << "the introduction is asked for";
  EXPECT_EQ(World().Last<host::CZVNewestMsgServiceFake>()->Calls().back().args, "50005, 0");
  World().RunUntilIdle();
  EXPECT_TRUE(CallsOf(list.Get(), "IListLayout::Relayout").empty()) << "the fill itself is not queued";

  // The introduction arrives.
  ZVUserInfoStandin::SetUserInfo(kPeer, u"Tom &amp; Jerry", 0);
  ComPtr<IRZData> info = host::NewBag();
  info->SetDWord(u"dwUin", kPeer);
  QueryAs<IContactUinEvt>(World().Registrations(IID_OF(IContactUinEvt))[0].object.Get())->OnContactInfoChanged(info.Get());
  CRZBSTR intro;
  ASSERT_EQ(node->GetTooltipText(&intro), S_OK);
  EXPECT_EQ(intro.view(), u"Tom & Jerry");

  World().RegisterService(IID_OF(IZVNewestMsgService), nullptr);
  EXPECT_EQ(logic->UpdateNode(node.Get()), E_FAIL);
  ComPtr<IContactNodeHost> stranger = MakeNode(list.Get(), kOther, logic.Get());
  EXPECT_EQ(logic->UpdateNode(stranger.Get()), E_INVALIDARG) << "a node that is not filed";
}

TEST_F(NodeLogicTest, TrayAndBlockEventsReachTheirNode) {
  ComPtr<IContactNodeHost> node = AddNode(kPeer);
  logic->UpdateNode(node.Get());  // gives the node its head
  ComPtr<IBuddyListEvt> tray = QueryAs<IBuddyListEvt>(World().Registrations(IID_OF(IBuddyListEvt))[0].object.Get());
  const std::size_t before = World().Loop().PendingCount();
  EXPECT_EQ(tray->OnTrayItemAdded(u"group", 0, u"50005"), E_NOTIMPL);
  EXPECT_EQ(World().Loop().PendingCount(), before);
  EXPECT_EQ(tray->OnTrayItemAdded(u"buddy", 0, u"50005"), S_OK);
  EXPECT_EQ(World().Loop().PendingCount(), before + 1) << "the head shakes";
  EXPECT_EQ(tray->OnTrayItemRemoved(u"buddy", 0, u"50005"), S_OK);
  EXPECT_EQ(World().Loop().PendingCount(), before);

  SetZVChatPreventFlag(kPeer, TRUE);  // the broadcast reaches the logic
  LONG prevented = 0;
  node->GetPrevented(&prevented);
  EXPECT_EQ(prevented, TRUE);
  SetZVChatPreventFlag(kPeer, FALSE);
  node->GetPrevented(&prevented);
  EXPECT_EQ(prevented, FALSE);
}

TEST_F(NodeLogicTest, TheTipCardFollowsTheNodeAndItsMetadata) {
  ComPtr<IContactNodeHost> node = AddNode(kPeer);
  logic->UpdateNode(node.Get());  // gives the node its head, whose events these are
  ComPtr<IUnknown> head;
  ASSERT_EQ(node->GetHead(head.ReleaseAndGetAddressOf()), S_OK);
  auto* tip = World().Last<host::CContactTipServiceFake>();
  ComPtr<IRZData> bag = host::NewBag();
  bag->SetInt(u"left", 10);
  bag->SetInt(u"top", 30);  // no "right", no "bottom": each repeats the value read before it
  LWStandin::RaiseEvent(head.Get(), ZVContactNode::kHeadTipShow, bag.Get());
  ASSERT_EQ(tip->m_shown.size(), 1u);
  const auto& shown = tip->m_shown[0];
  EXPECT_EQ(shown.uin, kPeer);
  EXPECT_EQ(shown.node.left, 0);
  EXPECT_EQ(shown.node.right, 240 + 14);
  EXPECT_EQ(shown.node.top, 25);
  EXPECT_EQ(shown.node.bottom, 30);
  EXPECT_EQ(shown.anchor.left, 10);
  EXPECT_EQ(shown.anchor.right, 10);
  EXPECT_EQ(shown.anchor.top, 30);
  EXPECT_EQ(shown.anchor.bottom, 30);
  LWStandin::RaiseEvent(head.Get(), ZVContactNode::kHeadTipRect, bag.Get());
  ASSERT_EQ(tip->m_tipRects.size(), 1u);
  EXPECT_EQ(tip->m_tipRects[0].left, 15);
  EXPECT_EQ(tip->m_tipRects[0].right, 8);
}

TEST_F(NodeLogicTest, TheHostsTooltipOfANodeShowsItsIntroduction) {
  host::RegisterFrameworkClass(World(), IID_OF(ILWPanelElement));
  ComPtr<IContactNodeHost> node = AddNode(kPeer);
  node->SetIntro(u"Night owl");
  ComPtr<IRZData> bag = host::NewBag();
  LWStandin::RaiseEvent(node.Get(), ZVContactNode::kTooltip, bag.Get());
  ComPtr<IUnknown> frame;
  ASSERT_EQ(bag->GetUnknown(u"pToolTipFrame", frame.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_TRUE(QueryAs<ILWElementOps>(frame.Get()));
  EXPECT_EQ(host::BoolOf(bag.Get(), u"bShare"), FALSE);
  const auto texts = LWStandin::Children(frame.Get());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(LWStandin::Text(texts[0].Get()), u"Night owl");
  EXPECT_EQ(LWStandin::Metadata(frame.Get(), u"margin"), u"5,5,5,5");
}

// The menu of a node, as the user opens it on the node and picks an item.
class NodeMenuTest : public NodeLogicTest {
 protected:
  void SetUp() override {
    NodeLogicTest::SetUp();
    node = AddNode(kPeer);
    ZelvoStandin::SetAccountInfo(kPeer, u"Breeze", u"", u"breeze 01");
    host::KeepMadeMenus(World(), &shown);
  }
  void TearDown() override {
    shown.Reset();
    node.Reset();
    NodeLogicTest::TearDown();
  }
  // Opens the node's menu at (300, 400); the user picks the item of text (none when empty).
  void OpenMenu(const std::u16string& pick = {}) {
    if (!pick.empty()) LWStandin::QueueMenuChoiceByText(pick);
    ComPtr<IRZData> at = host::NewBag();
    at->SetInt(u"nX", 300);
    at->SetInt(u"nY", 400);
    LWStandin::RaiseEvent(node.Get(), ZVContactNode::kContextClick, at.Get());
  }
  std::u16string Text(LPCWSTR key) { return host::BundleText(World(), key); }

  ComPtr<IContactNodeHost> node;
  ComPtr<ILWPopupMenu> shown;  // the last menu the world made
};

TEST_F(NodeMenuTest, TheMenuShowsItsItemsEnabledByTheConnection) {
  struct Case {
    DWORD selfStatus;
    bool blocked;
  } cases[] = {{CoreAidStandin::kStatusOnline, false}, {CoreAidStandin::kStatusOffline, true}};
  for (const Case& c : cases) {
    CoreAidStandin::SetStatus(kSelf, c.selfStatus);
    ZelvoStandin::SetAspect(kPeer, u"IsPreventZVChatBuddy", c.blocked);
    OpenMenu();
    ASSERT_TRUE(shown);
    const auto items = LWStandin::MenuItems(shown.Get());
    const bool online = c.selfStatus == CoreAidStandin::kStatusOnline;
    struct Expected {
      std::u16string text;
      bool enabled, checked;
    } expected[] = {
        {Text(u"ZVChat_RecentContactMenuSendMsg"), online, false},
        {u"", true, false},
        {Text(u"ZVChat_RecentContactMenuWebHome"), true, false},
        {Text(u"ZVChat_RecentContactMenuPrevent"), online, c.blocked},
        {Text(u"ZVChat_RecentContactMenuPeach"), online, false},
        {Text(u"ZVChat_RecentContactMenuDelete"), online, false},
        {u"", true, false},
        {Text(u"ZVChat_RecentContactMenuMsgRecord"), online, false},
        {Text(u"ZVChat_RecentContactMenuViewInfo"), true, false},
    };
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].text, expected[i].text) << i;
      EXPECT_EQ(items[i].enabled, expected[i].enabled) << i << (online ? " online" : " offline");
      EXPECT_EQ(items[i].checked, expected[i].checked) << i;
    }
    EXPECT_EQ(World().JournalFind("lw", "Util::Misc::TrackPopupMenuForAppbar").back().args, "300,400, 1");
    shown.Reset();
  }
  EXPECT_EQ(World().JournalCount("lw", "IMenuExtRegistration::Register"), 2u) << "made at the first menu only";
}

TEST_F(NodeMenuTest, CommandsActOnTheNodeWhoseMenuWasBuiltLast) {
  OpenMenu(Text(u"ZVChat_RecentContactMenuPrevent"));
  EXPECT_EQ(ZelvoStandin::Aspect(kPeer, u"IsPreventZVChatBuddy"), 1u);
  LONG prevented = 0;
  node->GetPrevented(&prevented);
  EXPECT_EQ(prevented, 1) << "the broadcast reached the node logic, which marked the node";
  OpenMenu(Text(u"ZVChat_RecentContactMenuPrevent"));
  EXPECT_EQ(ZelvoStandin::Aspect(kPeer, u"IsPreventZVChatBuddy"), 0u) << "twice restores";
  EXPECT_EQ(World().JournalCount("zelvo", "ZVUser::API::SetAspectBool"), 2u);

  OpenMenu(Text(u"ZVChat_RecentContactMenuDelete"));
  EXPECT_EQ(recentListener->deleted, std::vector<DWORD>{kPeer});
  OpenMenu(Text(u"ZVChat_RecentContactMenuSendMsg"));  // the chat cannot be opened
  EXPECT_EQ(recentListener->deleted, (std::vector<DWORD>{kPeer, kPeer}));
  OpenMenu(Text(u"ZVChat_RecentContactMenuMsgRecord"));
  EXPECT_EQ(World().Last<host::CMsgRecordServiceFake>()->Calls().back().args, "Zelvo, 50005");
  OpenMenu(Text(u"ZVChat_RecentContactMenuViewInfo"));
  ASSERT_EQ(World().JournalFind("zelvo", "ZVUser::API::ShowUserInfoWnd").size(), 1u);
  EXPECT_EQ(World().JournalFind("zelvo", "ZVUser::API::ShowUserInfoWnd")[0].args, "uin=50005");
  OpenMenu(Text(u"ZVChat_RecentContactMenuWebHome"));
  ASSERT_EQ(ZVChatExtrasStandin::OpenedUrls().size(), 1u);
  EXPECT_EQ(ZVChatExtrasStandin::OpenedUrls()[0].url, u"https://zelvo.example/u/breeze%2001?from=im.Zelvo.guest&sig={sig}");

  // A command for a node that is no longer filed does nothing.
  LWStandin::QueueMenuChoiceByText(Text(u"ZVChat_RecentContactMenuDelete"));
  ComPtr<IContactNodeHost> gone = node;
  ComPtr<IRZData> at = host::NewBag();
  World().RegisterHostClass(IID_OF(ILWPopupMenu), [this](REFIID iid, void** out) {
    LWStandin::Destroy(node.Get());  // the node goes while its menu is built
    return Util::LW::CreateObject(IID_OF(ILWPopupMenu), iid, out);
  });
  LWStandin::RaiseEvent(gone.Get(), ZVContactNode::kContextClick, at.Get());
  EXPECT_EQ(recentListener->deleted.size(), 2u);
}

TEST_F(NodeMenuTest, ExtensionItemsFollowTheirOfflineImpact) {
  struct Case {
    std::u16string name;
    std::optional<BOOL> enable, offlineImpact;
    bool enabledOnline, enabledOffline;
  } cases[] = {
      {u"plain", TRUE, std::nullopt, true, false},
      {u"any", TRUE, FALSE, true, true},
      {u"off", FALSE, std::nullopt, false, false},
      {u"bare", std::nullopt, std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    ComPtr<IRZData> properties = host::NewBag();
    if (c.enable) properties->SetBool(u"enable", *c.enable);
    if (c.offlineImpact) properties->SetBool(u"bOfflineImpact", *c.offlineImpact);
    LWStandin::AddMenuExtension(ZVContactMenu::kNodeLogicRouteKey, c.name, c.name, properties.Get());
  }
  LWStandin::AddMenuExtension(MakeGuid("00000000-0000-0000-0000-000000000001"), u"other", u"other", nullptr);
  for (bool online : {true, false}) {
    CoreAidStandin::SetStatus(kSelf, online ? CoreAidStandin::kStatusOnline : CoreAidStandin::kStatusOffline);
    OpenMenu();
    const auto items = LWStandin::MenuItems(shown.Get());
    ASSERT_EQ(items.size(), 9u + std::size(cases)) << "the route's items come right after the first";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(items[1 + i].text, cases[i].name);
      EXPECT_EQ(items[1 + i].enabled, online ? cases[i].enabledOnline : cases[i].enabledOffline)
          << host::Utf8(cases[i].name) << (online ? " online" : " offline");
    }
    EXPECT_EQ(World().JournalFind("lw", "IMenuExtRoute::SetRouteData").back().args, ": dwUin=50005,dwPageType=20111");
    shown.Reset();
  }
}

TEST_F(NodeLogicTest, NothingOfTheLogicOutlivesIt) {
  ComPtr<IContactNodeHost> node = AddNode(kPeer);
  logic->SetUpdateQueueing(TRUE);
  Status(kSelf, 10, 20);  // the login timer and an idle refresh are pending
  EXPECT_EQ(World().Loop().PendingCount(), 2u);
  LWStandin::Destroy(node.Get());
  node.Reset();
  logic.Reset();
  EXPECT_EQ(World().Loop().PendingCount(), 0u);
  EXPECT_TRUE(World().ModuleRegistrations().empty());
}

TEST_F(NodeLogicTest, TheProcessWideTablesGoWithTheShutdownQueue) {
  ComPtr<IContactNodeHost> node = AddNode(kPeer);
  EXPECT_GT(ZVRecentNodes::StatusOrderSize(), 0u);
  EXPECT_TRUE(ZVContactNode::SharedElementsHeld());
  TrellisStandin::RunDeadQueue();
  EXPECT_EQ(ZVRecentNodes::StatusOrderSize(), 0u);
  EXPECT_FALSE(ZVContactNode::SharedElementsHeld());
  // A later node fills them again and queues their release again.
  ComPtr<IContactNodeHost> again = AddNode(kOther);
  EXPECT_TRUE(ZVContactNode::SharedElementsHeld());
  EXPECT_EQ(TrellisStandin::DeadQueueSize(), 2u);
}

}  // namespace
