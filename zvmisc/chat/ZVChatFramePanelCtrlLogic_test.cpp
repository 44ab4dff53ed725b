/*
 * Drives the panel logic through its interfaces against fakes of the host, checking what reaches
 * the fakes and how often calls are forwarded to the default logic. The fixture builds one
 * initialised panel logic per test, and World() hands out the latest fake of a class. Where a test
 * sets S_FALSE as the fake's answer, that value proves the result came from the default logic,
 * because the module's own paths answer S_OK, E_INVALIDARG or E_FAIL.
 */
#include "chat/ZVChatFramePanelCtrlLogic.h"

#include "ChatWorldTest.h"
#include "chat/ChatClassInterfaces.h"
#include "module/ClassList.h"

namespace {

// Holds the panel logic under test and the frame type it was initialised with; tests compare
// against that same object to see that it was passed on.
class ZVChatFramePanelCtrlLogicTest : public ChatWorldTest {
 protected:
  void SetUp() override {
    ChatWorldTest::SetUp();
    m_frameType = MakeFrameType();
    m_panel = World().Create<IChatFramePanelCtrlLogic>(ClassIds::CZVChatFramePanelCtrlLogic);
    // Creation can fail, so a null panel is skipped here and left for a test's own ASSERT_TRUE to
    // report.
    if (m_panel) m_panel->Initialize(m_frameType.Get(), 0);
  }
  void TearDown() override {
    // The panel and the frame type are released before the base fixture tears its world down.
    m_panel.Reset();
    m_frameType.Reset();
    ChatWorldTest::TearDown();
  }
  ComPtr<IUnknown> m_frameType;
  ComPtr<IChatFramePanelCtrlLogic> m_panel;
};

TEST_F(ZVChatFramePanelCtrlLogicTest, TitlesTheWindowWithTheCombinedNameAndTheIcons) {
  ASSERT_TRUE(m_panel);
  // S_FALSE is a success code that differs from S_OK, so the check below fails if the logic
  // returned its own result in place of the forwarded one.
  World().Last<host::CPanelLogicDefaultFake>()->SetAnswer("SetFrameTitle", S_FALSE);
  ZelvoStandin::SetAccountInfo(kPeer, u"Ada", u"Ada (ada.l)", u"ada.l");
  ComPtr<host::CChatTitleFake> title = com::MakeCom<host::CChatTitleFake>();
  EXPECT_EQ(m_panel->SetFrameTitle(title.Get()), S_FALSE) << "the default logic's result";
  EXPECT_EQ(title->m_text, u"Ada (ada.l)");
  EXPECT_EQ(title->m_largeIcon, u"ZVMiscres:Zelvo\\ZVTitleIcon\\ZelvoIcon32.ico");
  EXPECT_EQ(title->m_smallIcon, u"ZVMiscres:Zelvo\\ZVTitleIcon\\ZelvoIcon16.ico");
  EXPECT_EQ(World().Last<host::CPanelLogicDefaultFake>()->CallCount("SetFrameTitle"), 1u);

  ZelvoStandin::SetAccountInfo(kPeer, nullptr);
  ComPtr<host::CChatTitleFake> unknown = com::MakeCom<host::CChatTitleFake>();
  // The old text shows that an unknown peer's title is really overwritten with an empty one and
  // not merely left untouched.
  unknown->m_text = u"stale";
  m_panel->SetFrameTitle(unknown.Get());
  EXPECT_EQ(unknown->m_text, u"") << "an unknown peer gets an empty title, the icons all the same";
  EXPECT_FALSE(unknown->m_smallIcon.empty());
  EXPECT_EQ(m_panel->SetFrameTitle(nullptr), E_INVALIDARG);
}

TEST_F(ZVChatFramePanelCtrlLogicTest, TheMessageAreaGetsAnInitialisedMessageLogic) {
  ComPtr<host::CMsgAreaFake> area = com::MakeCom<host::CMsgAreaFake>();
  // The area goes in as IChatMsgArea, and CreateMsgLogic has to find that interface again by
  // QueryInterface.
  EXPECT_EQ(m_panel->CreateAreaLogic(static_cast<IChatMsgArea*>(area.Get())), S_OK);
  ComPtr<IChatFrameMsgCtrlLogic> logic = QueryAs<IChatFrameMsgCtrlLogic>(area->m_logic.Get());
  ASSERT_TRUE(logic) << "the area holds the module's message logic";
  EXPECT_TRUE(QueryAs<IZVChatFrameMsgOwn>(logic.Get()));
  host::CMsgLogicDefaultFake* msgDefault = World().Last<host::CMsgLogicDefaultFake>();
  ASSERT_TRUE(msgDefault);
  // The same object, not an equal one: the frame type given to the panel in SetUp travels through
  // GetChatFrameType into the new logic's Initialize and on to its default logic.
  EXPECT_EQ(msgDefault->FrameType(), m_frameType.Get());
  EXPECT_EQ(msgDefault->CallCount("SetMsgHostObject"), 1u);
  EXPECT_EQ(World().Last<host::CChatMsgHostObjectFake>()->CallCount("SetFrameType"), 1u);
  // Zero forwards show that the message path ended the search with S_OK.
  EXPECT_EQ(World().Last<host::CPanelLogicDefaultFake>()->CallCount("CreateAreaLogic"), 0u);
  // The test lets go of its own references to the logic and the area before the fakes are dropped.
  // The raw msgDefault pointer must not be used after that.
  logic.Reset();
  area.Reset();
  World().DropFakes();
}

TEST_F(ZVChatFramePanelCtrlLogicTest, EveryOtherAreaKindGetsTheModulesLogicOfItsKind) {
  // Each logic answers its kind and the module's own interface of its class.
  auto check = [&](auto area, REFIID kind, REFIID own, const char* what) {
    // The area is passed as the common base interface, so its kind can be found only through
    // QueryInterface, as in AreaOfKind.
    EXPECT_EQ(m_panel->CreateAreaLogic(static_cast<IChatFrameArea*>(area.Get())), S_OK) << what;
    // A failed ASSERT_TRUE returns from this lambda only, so the remaining area kinds are still
    // checked.
    ASSERT_TRUE(area->m_logic) << what;
    void* answer = nullptr;
    for (const GUID* iid : {&kind, &own}) {
      EXPECT_EQ(area->m_logic->QueryInterface(*iid, &answer), S_OK) << what;
      // QueryInterface added a reference for the test; without this Release the logic would
      // outlive its area.
      if (answer) static_cast<IUnknown*>(answer)->Release();
    }
    area->m_logic.Reset();
  };
  check(com::MakeCom<host::CChatAreaFake<IChatProfileArea>>(), IID_OF(IChatFrameProfileCtrlLogic),
        MakeGuid("372DE35D-FCA7-4076-9E1F-D8E4291F7A74"), "profile");
  check(com::MakeCom<host::CChatAreaFake<IChatToolbarArea>>(), IID_OF(IChatFrameToolbarCtrlLogic),
        MakeGuid("98C504BC-9D89-4D1A-B094-F9B382FFF467"), "tool bar");
  check(com::MakeCom<host::CChatAreaFake<IChatPromptArea>>(), IID_OF(IChatFramePromptCtrlLogic),
        MakeGuid("5557792B-2295-4B11-90E1-B7D3500D49E6"), "prompt");
  check(com::MakeCom<host::CChatAreaFake<IChatSidebarArea>>(), IID_OF(IChatFrameSidebarLogic),
        MakeGuid("1CD29286-1FC9-45CE-9DA2-205FF0FA14C1"), "side bar");
  // One count after all four kinds: none of them may have reached the default logic.
  EXPECT_EQ(World().Last<host::CPanelLogicDefaultFake>()->CallCount("CreateAreaLogic"), 0u);
}

TEST_F(ZVChatFramePanelCtrlLogicTest, AreasWithoutAModuleLogicGoToTheDefaultLogic) {
  World().Last<host::CPanelLogicDefaultFake>()->SetAnswer("CreateAreaLogic", S_FALSE);
  // A bag answers none of the area interfaces, so every row of the table is passed over and the
  // call is forwarded.
  ComPtr<IUnknown> plain = host::NewBag();
  EXPECT_EQ(m_panel->CreateAreaLogic(plain.Get()), S_FALSE);

  // A logic that cannot be completed is dropped and the area tried further.
  World().UnregisterHostClass(IID_OF(IChatMsgHostObject));
  ComPtr<host::CMsgAreaFake> area = com::MakeCom<host::CMsgAreaFake>();
  EXPECT_EQ(m_panel->CreateAreaLogic(static_cast<IChatMsgArea*>(area.Get())), S_FALSE);
  EXPECT_FALSE(area->m_logic);
  World().UnregisterHostClass(IID_OF(IChatFrameSidebarLogic));
  ComPtr<host::CChatAreaFake<IChatSidebarArea>> sidebar = com::MakeCom<host::CChatAreaFake<IChatSidebarArea>>();
  EXPECT_EQ(m_panel->CreateAreaLogic(static_cast<IChatSidebarArea*>(sidebar.Get())), S_FALSE);
  EXPECT_FALSE(sidebar->m_logic) << "no default side-bar logic to initialise it";
  // The three forwards are the plain bag, the message area and the side bar. The null area below
  // is refused before any forwarding.
  EXPECT_EQ(World().Last<host::CPanelLogicDefaultFake>()->CallCount("CreateAreaLogic"), 3u);
  EXPECT_EQ(m_panel->CreateAreaLogic(nullptr), E_INVALIDARG);
}

TEST_F(ZVChatFramePanelCtrlLogicTest, ItsOwnSecondInterfaceReachesTheDefaultPanelLogic) {
  // Other logics ask the window's panel logic for the side bar's size under the module's
  // GUID: the host's default panel logic answers.
  World().Last<host::CPanelLogicDefaultFake>()->m_sidebarSize = SIZE{190, 320};
  ComPtr<IZVChatFramePanelCtrlLogicEx2> ex2 = QueryAs<IZVChatFramePanelCtrlLogicEx2>(m_panel.Get());
  ASSERT_TRUE(ex2);
  SIZE size{};
  EXPECT_EQ(ex2->GetSidebarSize(TRUE, &size), S_OK);
  EXPECT_EQ(size.cx, 190);
  // The recorded argument "1" is the TRUE passed above, so the flag arrived as given.
  EXPECT_EQ(World().Last<host::CPanelLogicDefaultFake>()->Calls().back().args, "1");
  // The module's changes answer there too.
  SIZE sidebar{};
  EXPECT_EQ(ex2->GetDefaultSidebarSize(&sidebar), S_OK);
  EXPECT_EQ(sidebar.cx, 190);
}

TEST_F(ZVChatFramePanelCtrlLogicTest, DefaultSizesComeFromTheTempChatConfiguration) {
  // Starting from 1 by 1 makes sure that both members are really written by the call.
  SIZE size{1, 1};
  EXPECT_EQ(m_panel->GetDefaultSizeWithSidebar(0, &size), S_OK);
  EXPECT_EQ(size.cx, 730);
  EXPECT_EQ(size.cy, 560);
  EXPECT_EQ(m_panel->GetDefaultSidebarSize(&size), S_OK);
  EXPECT_EQ(size.cx, 190);
  EXPECT_EQ(m_panel->GetDefaultSizeWithSidebar(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(m_panel->GetDefaultSidebarSize(nullptr), E_INVALIDARG);

  // The new bag replaces the configuration and holds a width only. With 200 set and no height, the
  // result is 200 by 0, although size still carried a height from the earlier call.
  ComPtr<IRZData> partial = host::NewBag();
  partial->SetDWord(u"SidebarDefaultWidth", 200);
  TrellisStandin::SetConfigFieldData(u"platform", u"TempChatAIOCfg", partial.Get());
  EXPECT_EQ(m_panel->GetDefaultSidebarSize(&size), S_OK);
  EXPECT_EQ(size.cx, 200);
  EXPECT_EQ(size.cy, 0) << "a missing field gives 0";

  // With no configuration at all the answer is E_FAIL, unlike the missing field above, which still
  // counts as success.
  TrellisStandin::ClearConfig();
  EXPECT_EQ(m_panel->GetDefaultSizeWithSidebar(0, &size), E_FAIL);
  EXPECT_EQ(m_panel->GetDefaultSidebarSize(&size), E_FAIL);
}

}  // namespace
