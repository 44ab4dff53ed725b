/*
 * Tests the side bar logic against fakes of the host, from outside: through its interface, through
 * the sinks it registers and through raised clicks. The fixture builds a window, a side bar with a
 * tab strip, and the logic attached to a fake area, but leaves the page to each test, because some
 * need state seeded or elements removed first. Results are read from element texts and tooltips,
 * from the call lists of the fakes and from the journal. Many counts are exact, so an additional
 * host call in the logic can fail a test whose visible result is unchanged.
 */
#include "chat/ZVChatFrameSidebarLogic.h"

#include "ChatWindowTest.h"
#include "chat/ChatFunctions.h"
#include "coreaid/ContactEvents.h"
#include "module/ClassList.h"
#include "trellis/MainPanelExtPoints.h"

namespace {

// The user's uin unless a test sets another one.
constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;

// A chat-frame extension: keeps the events it receives.
class CFrameExtListener : public com::ComObject<IChatFrameExtEvt> {
 public:
  HRESULT STDMETHODCALLTYPE OnChatFrameEvent(DWORD uin, LONG event, IRZData* data) override {
    // The bag goes through host::CopyBag instead of being kept as the pointer received, so the
    // checks after the call don't depend on the bag the logic used.
    events.push_back({uin, event, host::CopyBag(data)});
    return S_OK;
  }
  struct Event {
    DWORD uin;
    LONG event;
    ComPtr<IRZData> data;
  };
  std::vector<Event> events;
};

// A page of the main panel: keeps the pages it is asked to bring up.
class CPageListener : public com::ComObject<IMainPanelPageExt> {
 public:
  HRESULT STDMETHODCALLTYPE ActivePage(LPCWSTR page) override {
    // A null page is recorded as an empty string, because a std::u16string must not be built from
    // a null pointer.
    pages.push_back(page ? page : u"");
    return S_OK;
  }
  std::vector<std::u16string> pages;
};

// Holds the pieces the logic looks up while it runs: the panel for the width, the strip and the
// button for the tab count, and the area that owns the logic.
class SidebarLogicTest : public ChatWindowTest {
 protected:
  // The order matters: panel and side bar must be in place before the logic is attached and asked
  // for its button. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ChatWindowTest::SetUp();
    // The window's panel logic, whose default answers the side bar's size.
    panel = World().Create<IChatFramePanelCtrlLogic>(ClassIds::CZVChatFramePanelCtrlLogic);
    ASSERT_TRUE(panel);
    panel->Initialize(m_frameType.Get(), 0);
    // This is where the walk in SidebarWidth ends: it takes the panel from the window and asks it
    // for the side bar's size.
    m_window->m_panel = panel;
    // The side bar: an element with the host's tab strip, below the window.
    Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), sidebar.ReleaseAndGetVoidAddressOf());
    Util::LW::CreateObject(LWKind::TabsPanel, IID_OF(ILWObject), strip.ReleaseAndGetVoidAddressOf());
    // The logic finds the strip by this name, so it must match ZVSidebar::kTabStrip.
    QueryAs<ILWElementOps>(strip.Get())->SetName(u"EJSidebarTabCtrl");
    QueryAs<ILWElementOps>(sidebar.Get())->AppendChild(strip.Get());
    area = com::MakeCom<host::CSidebarAreaFake>();
    area->m_element = sidebar;
    // The window is the area's direct parent, so the width is found at the first step unless a
    // test changes the parent.
    area->m_parent = static_cast<ILWObject*>(m_window.Get());
    logic = Attach<IChatFrameSidebarLogic, host::CSidebarLogicDefaultFake>(
        &NewAreaLogic<CZVChatFrameSidebarLogic, IChatFrameSidebarLogic>, area.Get());
    ASSERT_TRUE(logic);
    // The button is made inside the strip, hence below the side bar, where Child can find it.
    ASSERT_EQ(logic->CreateTabButton(strip.Get(), 0), S_OK);
  }
  // The raw pointer is cleared first, since the area owns the logic. The logic is then released
  // before the elements it refers to and before the base fixture is torn down.
  void TearDown() override {
    logic = nullptr;
    if (area) area->m_logic.Reset();
    area.Reset();
    page.Reset();
    strip.Reset();
    sidebar.Reset();
    panel.Reset();
    ChatWindowTest::TearDown();
  }

  // The host makes the microblog page from its layout and tells the logic.
  void CreatePage() {
    ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(u"ZVChatFrame.xml|ContactControl", page.ReleaseAndGetAddressOf(),
                                                 sidebar.Get(), World().PluginId().c_str(), 0),
              S_OK);
    EXPECT_EQ(logic->OnSidebarPageCreated(0, page.Get()), S_OK);
  }
  // Searches from the side bar down, so one helper serves both the tab button and the elements of
  // the page.
  ComPtr<ILWObject> Child(LPCWSTR name) { return LWStandin::Find(sidebar.Get(), name); }
  std::u16string TextOf(LPCWSTR name) { return LWStandin::Text(Child(name).Get()); }
  std::u16string TooltipOf(LPCWSTR name) { return LWStandin::Metadata(Child(name).Get(), u"tooltip"); }
  // Builds the expected tooltip from the real bundle text, so the tests don't repeat its wording.
  // A template without the placeholder makes replace throw, which fails the test.
  std::u16string Fill(LPCWSTR key, const char16_t* property, const char16_t* value) {
    std::u16string text = host::BundleText(World(), key);
    const std::u16string placeholder = std::u16string(u"{") + property + u"}";
    text.replace(text.find(placeholder), placeholder.size(), value);
    return text;
  }
  // The head pictures the side bar's heads were given, in order.
  std::vector<std::string> HeadFiles() {
    std::vector<std::string> files;
    // Pictures with "headMask" in their arguments are left out. Of the rest, the part after the
    // first space is kept, so "x peer.png" yields "peer.png".
    for (const auto& e : World().JournalFind("lw", "ILWControlCore::SetPictureFile"))
      if (e.args.find("headMask") == std::string::npos) files.push_back(e.args.substr(e.args.find(' ') + 1));
    return files;
  }
  // The first object registered for the interface, or null. Tests use it to raise host events on
  // the logic's own sinks.
  template <class I>
  ComPtr<I> Registered() {
    auto registrations = World().Registrations(IID_OF(I));
    return registrations.empty() ? nullptr : QueryAs<I>(registrations[0].object.Get());
  }
  std::string LastCall(host::CSidebarLogicDefaultFake* fake, const std::string& method) {
    std::string args = "<none>";
    for (const auto& c : fake->Calls())
      if (c.method == method) args = c.args;
    return args;
  }

  ComPtr<IChatFramePanelCtrlLogic> panel;
  ComPtr<ILWObject> sidebar, strip, page;
  ComPtr<host::CSidebarAreaFake> area;
  IChatFrameSidebarLogic* logic = nullptr;  // owned by the area
};

// Covers the differences 1, 2 and a wrapped one, then a null answer and a missing button.
TEST_F(SidebarLogicTest, TabCountShowsTheMicroblogTabAloneAndTheStripForMore) {
  ComPtr<ILWObject> button = Child(u"ContactControlTabBtn");
  ASSERT_TRUE(button);
  LONG value = 0;
  QueryAs<ILWTabButton>(button.Get())->GetTabValue(&value);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(World().Last<host::CSidebarLogicDefaultFake>()->CallCount("CreateTabButton"), 1u);

  // Before the page exists: E_FAIL, with the answer filled.
  BOOL many = FALSE;
  // 4 - 2 is 2, more than one, so the answer is TRUE although the missing page makes the call
  // fail.
  EXPECT_EQ(logic->OnSidebarTabCount(4, 2, &many), E_FAIL);
  EXPECT_TRUE(many);
  CreatePage();
  struct Case {
    DWORD a, b;
    bool shown, many, strip;
  } cases[] = {{3, 2, true, false, true}, {4, 2, false, true, false}, {1, 2, false, true, true}};
  // In the last case 1 - 2 wraps to 0xFFFFFFFF: more than one tab, yet not 2, so the strip gets 1
  // as it does for a single tab.
  for (const Case& c : cases) {
    // Cleared each round, so the comparison below also proves that the strip is called exactly
    // once.
    LWStandin::ClearCalls(strip.Get());
    // Starts as the opposite of the expected answer, so an answer that is never written fails the
    // check.
    many = !c.many;
    EXPECT_EQ(logic->OnSidebarTabCount(c.a, c.b, &many), S_OK) << c.a;
    EXPECT_EQ(many != FALSE, c.many) << c.a;
    EXPECT_EQ(LWStandin::Visible(button.Get()), c.shown) << c.a;
    EXPECT_EQ(LWStandin::Visible(page.Get()), c.shown) << c.a;
    EXPECT_EQ(LWStandin::Calls(strip.Get()),
              std::vector<std::string>{std::string("ILWTabsPanel::ShowTabStrip(") + (c.strip ? "1" : "0") + ")"})
        << c.a;
  }
  EXPECT_EQ(logic->OnSidebarTabCount(3, 2, nullptr), S_OK) << "a null answer is skipped";
  // One call before the page, three cases and the null answer make five: the default logic is
  // called even when the result is E_FAIL.
  EXPECT_EQ(World().Last<host::CSidebarLogicDefaultFake>()->CallCount("OnSidebarTabCount"), 5u);

  // The page is still there, so this E_FAIL comes from the button lookup alone.
  LWStandin::Destroy(button.Get());
  EXPECT_EQ(logic->OnSidebarTabCount(3, 2, &many), E_FAIL) << "no tab button";
}

// Everything is seeded before CreatePage, because the page's setup reads pictures, counts and
// gender at once.
TEST_F(SidebarLogicTest, ThePageShowsBothHeadsAndThePeersCounts) {
  ZelvoStandin::SetCustomHead(kPeer, 32, u"UserDataImage:heads/peer32.png");
  ZelvoStandin::SetCustomHead(kSelf, 32, u"UserDataImage:heads/self32.png");
  ZelvoStandin::SetFansCount(kPeer, 1234);
  ZelvoStandin::SetIdolCount(kPeer, 56);
  ZVUserInfoStandin::SetUserInfo(kPeer, u"", 2);
  CreatePage();
  EXPECT_EQ(World().Last<host::CSidebarLogicDefaultFake>()->CallCount("OnSidebarPageCreated"), 1u);

  for (LPCWSTR container : {u"other_header_container", u"self_header_container"}) {
    auto heads = LWStandin::Children(Child(container).Get());
    ASSERT_EQ(heads.size(), 1u) << host::Utf8(container);
    EXPECT_TRUE(QueryAs<IZVChatHeadCtrl>(heads[0].Get())) << "the module's masked head";
  }
  EXPECT_EQ(HeadFiles(),
            (std::vector<std::string>{"UserDataImage:heads/peer32.png", "UserDataImage:heads/self32.png"}));
  const auto& refreshes = World().Last<host::CCustomHeadServiceFake>()->Calls();
  // One refresh for each head, the peer's first, although both pictures were already known.
  ASSERT_EQ(refreshes.size(), 2u);
  EXPECT_EQ(refreshes[0].args, std::to_string(kPeer) + ", 32");
  EXPECT_EQ(refreshes[1].args, std::to_string(kSelf) + ", 32");
  const auto& fetches = World().Last<host::CZVUserInfoServiceFake>()->m_fetches;
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_EQ(fetches[0].uin, kPeer);
  EXPECT_EQ(fetches[0].fields, 0x1B1CFCu);
  // The fetch is made without a completion callback; the counts checked below come from the seeded
  // values.
  EXPECT_FALSE(fetches[0].done);

  EXPECT_EQ(TextOf(u"fans_count"), u"1234");
  EXPECT_EQ(TextOf(u"idols_count"), u"56");
  EXPECT_EQ(TextOf(u"fans_str"), host::BundleText(World(), u"ZVChat_Fans"));
  EXPECT_EQ(TextOf(u"idols_str"), host::BundleText(World(), u"ZVChat_Idols"));
  EXPECT_EQ(TooltipOf(u"fans_count"), Fill(u"ZVChat_HerFansCountTip", u"FansCount", u"1234"));
  EXPECT_EQ(TooltipOf(u"idols_count"), Fill(u"ZVChat_IdolsCountTip", u"IdolsCount", u"56"));

  // The heads are made once.
  logic->OnSidebarPageCreated(0, page.Get());
  EXPECT_EQ(LWStandin::Children(Child(u"other_header_container").Get()).size(), 1u);
}

// The page is made by hand instead of with CreatePage, because the element has to be gone before
// the logic first sees the page.
TEST_F(SidebarLogicTest, APageLackingAnElementGetsNoHeadsOrCounts) {
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(u"ZVChatFrame.xml|ContactControl", page.ReleaseAndGetAddressOf(),
                                               sidebar.Get(), World().PluginId().c_str(), 0),
            S_OK);
  LWStandin::Destroy(Child(u"idols_str").Get());
  logic->OnSidebarPageCreated(0, page.Get());
  EXPECT_TRUE(LWStandin::Children(Child(u"other_header_container").Get()).empty());
  // No fetch shows that the setup stopped before the counts were requested.
  EXPECT_TRUE(World().Last<host::CZVUserInfoServiceFake>()->m_fetches.empty());
  // The label element was found, but it stays empty because the completeness check comes before
  // any text is set.
  EXPECT_EQ(TextOf(u"fans_str"), u"");
  // A page of another name is passed on only.
  ComPtr<ILWObject> other;
  Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), other.ReleaseAndGetVoidAddressOf());
  EXPECT_EQ(logic->OnSidebarPageCreated(0, other.Get()), S_OK);
  // A null page has no name to compare, so it is simply forwarded.
  EXPECT_EQ(logic->OnSidebarPageCreated(0, nullptr), S_OK);
}

// The count stays 7 throughout, so only the gender can change the tooltip. Each relation event
// must therefore read the gender again, not reuse what the page found.
TEST_F(SidebarLogicTest, GenderChoosesTheFansTooltip) {
  const std::pair<BYTE, LPCWSTR> cases[] = {
      {0, u"ZVChat_HisFansCountTip"}, {1, u"ZVChat_HisFansCountTip"}, {2, u"ZVChat_HerFansCountTip"}};
  ZelvoStandin::SetFansCount(kPeer, 7);
  CreatePage();
  ComPtr<IZVRelationEvt> relations = Registered<IZVRelationEvt>();
  ASSERT_TRUE(relations);
  for (auto [gender, key] : cases) {
    ZVUserInfoStandin::SetUserInfo(kPeer, u"", gender);
    const ZVRelationChanges changes{{kPeer, ZVSidebar::kFansChanged}};
    relations->OnRelationChange(&changes);
    EXPECT_EQ(TooltipOf(u"fans_count"), Fill(key, u"FansCount", u"7")) << int(gender);
  }
}

// Checks which count each flag redraws, then the idols event, then a count that has become
// unknown.
TEST_F(SidebarLogicTest, RelationAndIdolEventsRefreshTheCountsTheyConcern) {
  CreatePage();
  ComPtr<IZVRelationEvt> relations = Registered<IZVRelationEvt>();
  ComPtr<IChatFrameSidebarEvt> idolsEvt = Registered<IChatFrameSidebarEvt>();
  ASSERT_TRUE(relations && idolsEvt);
  struct Case {
    DWORD uin, flags;
    bool fans, idols;
  } cases[] = {{kPeer, 0x60, true, true},
               {kPeer, 0x20, true, false},
               {kPeer, 0x40, false, true},
               {kPeer, 0x80, false, false},
               {kPeer + 1, 0x60, false, false}};
  DWORD round = 100;
  for (const Case& c : cases) {
    // New numbers every round, such as 101 and 1101, make any redraw change the text. An unchanged
    // text then proves that the count was not refreshed.
    ++round;
    ZelvoStandin::SetFansCount(kPeer, round);
    ZelvoStandin::SetIdolCount(kPeer, round + 1000);
    const std::u16string before[] = {TextOf(u"fans_count"), TextOf(u"idols_count")};
    // The last case carries both flags but belongs to another uin, so neither count may move.
    const ZVRelationChanges changes{{c.uin, c.flags}};
    EXPECT_EQ(relations->OnRelationChange(&changes), S_OK);
    EXPECT_EQ(TextOf(u"fans_count") != before[0], c.fans) << c.flags;
    EXPECT_EQ(TextOf(u"idols_count") != before[1], c.idols) << c.flags;
  }
  EXPECT_EQ(relations->OnRelationChange(nullptr), S_OK);

  ZelvoStandin::SetIdolCount(kPeer, 9);
  ComPtr<IRZArray> uins;
  Util::Data::CreateRZArray(uins.ReleaseAndGetAddressOf());
  // The first array holds only another uin, so the count of 9 must not appear yet.
  uins->AddDWord(kPeer + 1);
  idolsEvt->OnIdolsChanged(uins.Get());
  EXPECT_NE(TextOf(u"idols_count"), u"9");
  // Appended behind the other uin, so the peer is found only if the logic looks past the first
  // entry.
  uins->AddDWord(kPeer);
  idolsEvt->OnIdolsChanged(uins.Get());
  EXPECT_EQ(TextOf(u"idols_count"), u"9");
  EXPECT_EQ(idolsEvt->OnIdolsChanged(nullptr), S_OK);

  // A count the core no longer knows stays as it is.
  ZelvoStandin::SetFansCount(kPeer, std::nullopt);
  ZelvoStandin::SetIdolCount(kPeer, std::nullopt);
  const ZVRelationChanges both{{kPeer, 0x60}};
  relations->OnRelationChange(&both);
  EXPECT_EQ(TextOf(u"idols_count"), u"9");
}

// Only size 32 for the peer or the user may reach a head; wrong sizes, a stranger's uin and an
// empty path are sent as well and must leave no trace.
TEST_F(SidebarLogicTest, HeadEventsOfTheSideBarSizeUpdateTheHeads) {
  CreatePage();
  ComPtr<IPeerInfoEvt> heads = Registered<IPeerInfoEvt>();
  ASSERT_TRUE(heads);
  // Only pictures set after this point are compared, whatever the page's setup has already
  // recorded.
  const std::size_t before = HeadFiles().size();
  ZelvoStandin::SetCustomHead(kPeer, 32, u"peer.png");
  ZelvoStandin::SetCustomHead(kPeer, 2, u"small.png");
  heads->OnPeerHeadChanged(kPeer, 2);
  EXPECT_EQ(HeadFiles().size(), before) << "size 2 is the profile's";
  heads->OnPeerHeadChanged(kPeer, 32);
  // A uin that is neither the peer nor the user has no head here, so nothing is set.
  heads->OnPeerHeadChanged(kPeer + 1, 32);
  CRZBSTR path(u"self.png");
  CRZBSTR empty(u"");
  // Of these three calls only the first counts: the second has an empty path and the third has the
  // wrong size.
  heads->OnPeerHeadPath(kSelf, 32, path.Get());
  heads->OnPeerHeadPath(kSelf, 32, empty.Get());
  heads->OnPeerHeadPath(kSelf, 2, path.Get());
  const auto files = HeadFiles();
  EXPECT_EQ(std::vector<std::string>(files.begin() + before, files.end()),
            (std::vector<std::string>{"peer.png", "self.png"}));
}

// Clicks go through the bound elements, so the binding is tested together with the choice between
// main panel and web page.
TEST_F(SidebarLogicTest, CountClicksOpenTheListOnTheMainPanelOrTheWebPage) {
  CreatePage();
  ComPtr<CPageListener> pages = com::MakeCom<CPageListener>();
  World().Register(IID_OF(IMainPanelPageExt), static_cast<IMainPanelPageExt*>(pages.Get()));
  host::CMainPanelPageServiceFake* state = World().Last<host::CMainPanelPageServiceFake>();
  struct Case {
    const char* what;
    LPCWSTR count;
    // An empty value stands for a state the service does not supply; the logic then keeps its own
    // starting 1 and 0, which leads to the web page.
    std::optional<DWORD> first, second;
    bool pageService;
    const char* opened;  // the call expected, or the list page
  } cases[] = {
      {"fans, page ready", u"fans_count", 0, 1, true, "Util::Zelvo::OpenRelationListPage"},
      {"idols, page ready", u"idols_count", 0, 1, true, "Util::Zelvo::OpenRelationListPage"},
      {"fans, page not ready", u"fans_count", std::nullopt, std::nullopt, true, "Zelvo::URL::OpenFansPage"},
      {"idols, page busy", u"idols_count", 0, 2, true, "Zelvo::URL::OpenIdolPage"},
      {"no page service", u"fans_count", 0, 1, false, "Util::Zelvo::OpenRelationListPage"},
  };
  for (const Case& c : cases) {
    state->m_first = c.first;
    state->m_second = c.second;
    // Registering null takes the service away for the last case, where the list must open without
    // any page being brought up.
    World().RegisterService(IID_OF(IMainPanelPageService), c.pageService ? state->GetInnerUnknown() : nullptr);
    // Journal and listener grow across the cases, so each case looks only at what was added after
    // this point.
    const std::size_t journal = Standin::Journal().size(), activated = pages->pages.size();
    LWStandin::RaiseEvent(Child(c.count).Get(), LWEvent::Click);
    std::vector<std::string> opened;
    const auto entries = Standin::Journal();
    for (std::size_t i = journal; i < entries.size(); ++i)
      if (entries[i].name.find("Open") != std::string::npos) opened.push_back(entries[i].name);
    EXPECT_EQ(opened, std::vector<std::string>{c.opened}) << c.what;
    // The page is brought up only when the service exists and reports the ready state.
    const bool activates = c.pageService && std::string(c.opened).starts_with("Util::Zelvo");
    EXPECT_EQ(pages->pages.size() - activated, activates ? 1u : 0u) << c.what;
  }
  EXPECT_EQ(pages->pages.at(0), u"{131ACFD0-56D6-4BEE-BC2E-56ED3FB8F03A}");
  // One call for each of the five clicks: the main panel is shown even when the web page is
  // opened.
  EXPECT_EQ(World().Last<host::CMainPanelServiceFake>()->CallCount("ShowMainPanel"), 5u);
  const auto lists = World().JournalFind("zelvo", "Util::Zelvo::OpenRelationListPage");
  // The first two cases opened the list in order, fans with which=1 and idols with which=0.
  EXPECT_EQ(lists.at(0).args, "uin=" + std::to_string(kPeer) + ", which=1, newFans=0");
  EXPECT_EQ(lists.at(1).args, "uin=" + std::to_string(kPeer) + ", which=0, newFans=0");
  World().Unregister(IID_OF(IMainPanelPageExt), static_cast<IMainPanelPageExt*>(pages.Get()));
}

TEST_F(SidebarLogicTest, NewFansMarkTheUsersOwnFansList) {
  // Set before the page is made, so peer and user are the same uin, the only situation in which
  // new fans are asked for.
  CoreAidStandin::SetSelfUin(kPeer);  // the user chats with themself
  CreatePage();
  // Without the page service each click goes straight to the list, so the journal holds one entry
  // per click.
  World().RegisterService(IID_OF(IMainPanelPageService), nullptr);
  // Kind 8 equals ZVSidebar::kNewFansKind; any count other than 0 sets the mark.
  World().Last<host::CZVNewCountServiceFake>()->SetCount(8, 3);
  LWStandin::RaiseEvent(Child(u"fans_count").Get(), LWEvent::Click);
  LWStandin::RaiseEvent(Child(u"idols_count").Get(), LWEvent::Click);
  World().Last<host::CZVNewCountServiceFake>()->SetCount(8, 0);
  LWStandin::RaiseEvent(Child(u"fans_count").Get(), LWEvent::Click);
  std::vector<std::string> lists;
  for (const auto& e : World().JournalFind("zelvo", "Util::Zelvo::OpenRelationListPage")) lists.push_back(e.args);
  const std::string uin = "uin=" + std::to_string(kPeer);
  // The idols click carries 0 although three new fans are waiting, and the last fans click carries
  // 0 because the count was reset.
  EXPECT_EQ(lists, (std::vector<std::string>{uin + ", which=1, newFans=1", uin + ", which=0, newFans=0",
                                             uin + ", which=1, newFans=0"}));
}

TEST_F(SidebarLogicTest, FrameSizeAddsTheSideBarWidthAndExtraHeight) {
  World().Last<host::CPanelLogicDefaultFake>()->m_sidebarSize = SIZE{200, 330};
  host::CSidebarLogicDefaultFake* defaultLogic = World().Last<host::CSidebarLogicDefaultFake>();
  EXPECT_EQ(logic->AdjustFrameSize(500, 400), S_OK);
  // 500 + 200 is 700, and 400 + 85 is 485. The default logic receives the adjusted size, not the
  // one passed in.
  EXPECT_EQ(LastCall(defaultLogic, "AdjustFrameSize"), "700, 485");
  const auto& asked = World().Last<host::CPanelLogicDefaultFake>()->Calls();
  EXPECT_EQ(asked.back().method, "GetSidebarSize");
  EXPECT_EQ(asked.back().args, "1") << "asked with (state == FALSE)";
  area->m_sizeState = TRUE;
  logic->AdjustFrameSize(500, 400);
  // With the size state TRUE the width is the side bar's 200 alone, while the height still grows
  // by 85.
  EXPECT_EQ(LastCall(defaultLogic, "AdjustFrameSize"), "200, 485");
  EXPECT_EQ(World().Last<host::CPanelLogicDefaultFake>()->Calls().back().args, "0");

  // Through parents that are not the window, up to it; no window: no width.
  area->m_sizeState = FALSE;
  // The walk climbs from an element with no window above it, ends there and gives 0, so the width
  // stays 500.
  area->m_parent = sidebar;
  logic->AdjustFrameSize(500, 400);
  EXPECT_EQ(LastCall(defaultLogic, "AdjustFrameSize"), "500, 485");
  area->m_parent = nullptr;
  // Without a parent the side bar adds nothing, so a negative width passes through unchanged: -10
  // + 0 and 0 + 85.
  logic->AdjustFrameSize(-10, 0);
  EXPECT_EQ(LastCall(defaultLogic, "AdjustFrameSize"), "-10, 85");
}

TEST_F(SidebarLogicTest, RestorePageTellsTheExtensionsAndFrameTypeIsTwo) {
  ComPtr<CFrameExtListener> ext = com::MakeCom<CFrameExtListener>();
  World().Register(IID_OF(IChatFrameExtEvt), static_cast<IChatFrameExtEvt*>(ext.Get()));
  // For a null bag the logic must create one, since the checks below read both values from each
  // event.
  EXPECT_EQ(logic->RestorePage(nullptr), S_OK);
  ComPtr<IRZData> given = host::NewBag();
  given->SetStr(u"strKept", u"yes");
  EXPECT_EQ(logic->RestorePage(given.Get()), S_OK);
  ASSERT_EQ(ext->events.size(), 2u);
  for (const auto& e : ext->events) {
    EXPECT_EQ(e.uin, kPeer);
    EXPECT_EQ(e.event, 12);
    EXPECT_EQ(host::DWordOf(e.data.Get(), u"dwChatFrameID"), kPeer);
    LONG type = 0;
    e.data->GetInt(u"nChatFrameType", &type);
    EXPECT_EQ(type, 2);
  }
  // The caller's own value is still in the bag beside the two that were added.
  EXPECT_EQ(host::StrOf(ext->events[1].data.Get(), u"strKept"), u"yes");
  // Restoring is answered by the logic itself, so the default logic must not see the call.
  EXPECT_EQ(World().Last<host::CSidebarLogicDefaultFake>()->CallCount("RestorePage"), 0u);
  World().Unregister(IID_OF(IChatFrameExtEvt), static_cast<IChatFrameExtEvt*>(ext.Get()));

  ComPtr<IRZData> frame = host::NewBag();
  EXPECT_EQ(logic->FillFrameTypeBag(frame.Get()), S_OK);
  LONG type = 0;
  frame->GetInt(u"nChatFrameType", &type);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(logic->FillFrameTypeBag(nullptr), S_OK);
}

}  // namespace
