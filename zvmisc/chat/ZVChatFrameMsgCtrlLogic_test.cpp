/*
 * Runs the message-area logic against a scripted host and checks what it sends on, changes or
 * leaves alone. The fixture creates the logic through the module's class id, attaches it to a
 * frame type for kPeer and gives the default-logic fake an area, so forwarded calls and area calls
 * can both be read from logs. Timer behaviour is driven by advancing the world's clock, with no
 * real waiting. Tests that need the extension strip call ReadyArea before OnAreaReady, because the
 * logic reads the container and the host option at that moment.
 */
#include "chat/ZVChatFrameMsgCtrlLogic.h"

#include "ChatWorldTest.h"
#include "chat/ChatClassInterfaces.h"
#include "module/ClassList.h"

namespace {

constexpr DWORD kSelf = 10001;

// A content listener that offers update content (an array "arUpdateContent") or nothing.
class CContentListener : public com::ComObject<IChatFrameContentExtEvt> {
 public:
  explicit CContentListener(bool offers) : m_offers(offers) {}
  HRESULT STDMETHODCALLTYPE OnEvent(DWORD uin, LONG event, IRZData* extra) override {
    // Recorded even when nothing is offered, so a test can tell a listener that was asked from one
    // that was not; seenEvent stays 0 for the latter.
    seenUin = uin;
    seenEvent = event;
    ComPtr<IRZArray> list;
    // The array is empty: the logic looks only at the field's type, so its presence is enough to
    // count as content.
    if (m_offers && extra && Util::Data::CreateRZArray(list.ReleaseAndGetAddressOf()))
      extra->SetArray(u"arUpdateContent", list.Get());
    return S_OK;
  }
  DWORD seenUin = 0;
  LONG seenEvent = 0;

 private:
  bool m_offers;
};

class ZVChatFrameMsgCtrlLogicTest : public ChatWorldTest {
 protected:
  void SetUp() override {
    ChatWorldTest::SetUp();
    m_frameType = MakeFrameType();
    m_area = com::MakeCom<host::CMsgAreaFake>();
    m_logic = World().Create<IChatFrameMsgCtrlLogic>(ClassIds::CZVChatFrameMsgCtrlLogic);
    // Set-up stops here without a logic; the ASSERT_TRUE(m_logic) of the first test then reports
    // it.
    if (!m_logic) return;
    m_logic->Initialize(m_frameType.Get(), 0);
    // The logic gets its area through the default logic, so setting it on the fake is what makes
    // MsgArea() succeed.
    Default()->SetArea(static_cast<IChatMsgArea*>(m_area.Get()));
    CoreAidStandin::SetSelfUin(kSelf);
    ZelvoStandin::SetAccountInfo(kSelf, u"Me", u"Me (me)", u"me");
    // A fixed time, so that the once-a-day rule for the tail does not depend on when the test
    // runs.
    TrellisStandin::SetRegulatedTime(1'700'000'000);
  }
  void TearDown() override {
    // The logic is released first, while the area and frame type it works with still exist, and
    // all three go before the base class takes the world down.
    m_logic.Reset();
    m_area.Reset();
    m_frameType.Reset();
    ChatWorldTest::TearDown();
  }
  host::CMsgLogicDefaultFake* Default() { return World().Last<host::CMsgLogicDefaultFake>(); }
  ComPtr<IChatFrameExtEvt> EventSink() {
    auto registrations = World().Registrations(IID_OF(IChatFrameExtEvt));
    // Takes the first registration, which in these tests is the logic's own sink; null when there
    // is none.
    return registrations.empty() ? nullptr : QueryAs<IChatFrameExtEvt>(registrations[0].object.Get());
  }
  // The area's container with its extension strip, and host option 12 on.
  ComPtr<host::CAreaElementFake> ReadyArea() {
    ComPtr<host::CAreaElementFake> element = com::MakeCom<host::CAreaElementFake>();
    ComPtr<host::CExtStripFake> strip = com::MakeCom<host::CExtStripFake>();
    ComPtr<host::CAreaElementFake> stripParent = com::MakeCom<host::CAreaElementFake>();
    strip->m_parent = static_cast<IChatAreaElement*>(stripParent.Get());
    element->m_strip = static_cast<IChatExtStrip*>(strip.Get());
    // 5 and 6 differ from each other and from the 0 the logic writes meanwhile, so a swapped or
    // forgotten restore shows up.
    element->m_first = 5;
    element->m_second = 6;
    // The left edge is not 0, so a width taken from the right edge alone would give 410 instead of
    // 400.
    element->m_rect = RECT{10, 0, 410, 300};
    m_area->m_container = static_cast<IChatAreaElement*>(element.Get());
    m_strip = strip;
    m_stripParent = stripParent;
    // This switches the option on; a test that wants it off must do so after calling ReadyArea.
    World().Last<host::CHostOptionServiceFake>()->SetOption(12, 0, 1);
    return element;
  }
  // Turns logged calls into "method(args)" strings, so that order and arguments are compared
  // together. Taking a range lets a test skip calls it has already checked.
  static std::vector<std::string> CallsOf(const host::FakeCall* begin, const host::FakeCall* end) {
    std::vector<std::string> out;
    for (auto* c = begin; c != end; ++c) out.push_back(c->method + "(" + c->args + ")");
    return out;
  }
  template <class Fake>
  static std::vector<std::string> CallsOf(const Fake& fake) {
    return CallsOf(fake.Calls().data(), fake.Calls().data() + fake.Calls().size());
  }

  ComPtr<IUnknown> m_frameType;
  ComPtr<host::CMsgAreaFake> m_area;
  ComPtr<IChatFrameMsgCtrlLogic> m_logic;
  ComPtr<host::CExtStripFake> m_strip;
  ComPtr<host::CAreaElementFake> m_stripParent;
};

TEST_F(ZVChatFrameMsgCtrlLogicTest, MessageNodesOfThePeerAreMarkedAsMicroblogNodes) {
  ASSERT_TRUE(m_logic);
  ComPtr<IChatFrameExtEvt> sink = EventSink();
  ASSERT_TRUE(sink);
  IRZData* config = World().Registrations(IID_OF(IChatFrameExtEvt))[0].config.Get();
  ASSERT_TRUE(config);
  EXPECT_EQ(host::DWordOf(config, u"dwEventCount"), 1u);

  ComPtr<IRZData> own = host::NewBag();
  EXPECT_EQ(sink->OnChatFrameEvent(kPeer, 40, own.Get()), S_OK);
  EXPECT_EQ(Util::Data::GetRZDataStr(own.Get(), u"bsTypeCreateMsgNode"), u"Zelvo");
  BOOL handled = FALSE;
  own->GetBool(u"bHandled", &handled);
  EXPECT_TRUE(handled);

  // Each case changes one thing only: another uin with the right event, then the right uin with
  // another event.
  for (auto [uin, event] : {std::pair<DWORD, LONG>{kPeer + 1, 40}, {kPeer, 41}}) {
    ComPtr<IRZData> other = host::NewBag();
    EXPECT_EQ(sink->OnChatFrameEvent(uin, event, other.Get()), S_OK);
    // Starts at 1, so a count that is never written fails the check for 0.
    DWORD fields = 1;
    other->GetFieldCount(&fields);
    EXPECT_EQ(fields, 0u) << uin << "/" << event;
  }
  // The same null bag is refused for event 40 and ignored for 41, since the event is judged first.
  EXPECT_EQ(sink->OnChatFrameEvent(kPeer, 40, nullptr), E_INVALIDARG);
  EXPECT_EQ(sink->OnChatFrameEvent(kPeer, 41, nullptr), S_OK);
}

TEST_F(ZVChatFrameMsgCtrlLogicTest, SendingStampsTheNameReportsAndAddsTheTailOnceADay) {
  World().Last<host::CServerConfigStoreFake>()->SetMsgTail("sent from the microblog");
  ComPtr<host::CChatMessageFake> message = com::MakeCom<host::CChatMessageFake>();
  message->AddTextItem(u"hello");
  ComPtr<IRZData> data = host::NewBag();
  // The logic does not produce S_FALSE itself, so getting it back shows that the default logic's
  // result is passed through.
  Default()->m_sendResult = S_FALSE;
  EXPECT_EQ(m_logic->OnSendMessage(message.Get(), data.Get()), S_FALSE) << "the default logic's result";
  EXPECT_EQ(Util::Data::GetRZDataStr(data.Get(), u"bsShowNameByForce"), u"Me");
  // Item 0 is still the user's text and item 1 is the tail.
  ASSERT_EQ(message->m_items.size(), 2u);
  EXPECT_EQ(message->m_items[1]->m_kind, 1);
  EXPECT_EQ(message->m_items[1]->m_text, u"\r\nsent from the microblog");
  BOOL tail = FALSE;
  ASSERT_TRUE(message->m_items[1]->m_extra);
  message->m_items[1]->m_extra->GetBool(u"bIsZVChatMsgTail", &tail);
  EXPECT_TRUE(tail);
  EXPECT_EQ(Default()->Calls().back().method, "OnSendMessage");

  // A new message to the same peer with the time unchanged: no tail is added, but the send is
  // still reported, hence two equal ids below.
  ComPtr<host::CChatMessageFake> second = com::MakeCom<host::CChatMessageFake>();
  second->AddTextItem(u"again");
  m_logic->OnSendMessage(second.Get(), host::NewBag().Get());
  EXPECT_EQ(second->m_items.size(), 1u) << "at most once a day per peer";
  EXPECT_EQ(World().Last<host::CReportListenerFake>()->m_ids,
            (std::vector<std::u16string>{u"0x8001f0e", u"0x8001f0e"}));

  EXPECT_EQ(m_logic->OnSendMessage(nullptr, data.Get()), E_INVALIDARG);
  EXPECT_EQ(m_logic->OnSendMessage(message.Get(), nullptr), E_INVALIDARG);
}

TEST_F(ZVChatFrameMsgCtrlLogicTest, NoTailForABuddyOrAnEmptyTailText) {
  struct Case {
    const char* name;
    bool buddy;
    std::string tail;
  };
  const Case cases[] = {{"buddy", true, "tail"}, {"empty tail text", false, ""}};
  for (const Case& c : cases) {
    // Set back to 0 for each case, so that the tail is held back by the case's own reason and not
    // by an earlier send.
    ZelvoStandin::SetAspect(kPeer, u"dwAddMsgTailTime", 0);
    CoreAidStandin::SetBuddy(kPeer, c.buddy);
    World().Last<host::CServerConfigStoreFake>()->SetMsgTail(c.tail);
    ComPtr<host::CChatMessageFake> message = com::MakeCom<host::CChatMessageFake>();
    message->AddTextItem(u"hi");
    m_logic->OnSendMessage(message.Get(), host::NewBag().Get());
    EXPECT_EQ(message->m_items.size(), 1u) << c.name;
    // Shows that no item was even requested, which the item count alone would not prove.
    EXPECT_EQ(message->CallCount("NewItem"), 0u) << c.name;
  }
}

TEST_F(ZVChatFrameMsgCtrlLogicTest, StoringAMessageDropsATrailingTailItemOnly) {
  struct Case {
    const char* name;
    std::vector<bool> tailFlags;  // one per item
    std::size_t itemsLeft;
  };
  // Only the first case loses an item, going from 2 to 1, because its flagged item is last and has
  // another before it. The others keep their count.
  const Case cases[] = {
      {"tail after text", {false, true}, 1},
      {"only item is a tail", {true}, 1},
      {"tail not last", {true, false}, 2},
      {"no tail", {false, false}, 2},
  };
  for (const Case& c : cases) {
    ComPtr<host::CChatMessageFake> message = com::MakeCom<host::CChatMessageFake>();
    // An unflagged item is made with no flag name at all, which also covers items that lack the
    // mark.
    for (bool flag : c.tailFlags) message->AddTextItem(u"x", flag ? u"bIsZVChatMsgTail" : nullptr);
    EXPECT_EQ(m_logic->OnStoreMessage(message.Get(), host::NewBag().Get()), S_OK) << c.name;
    EXPECT_EQ(message->m_items.size(), c.itemsLeft) << c.name;
  }
  EXPECT_EQ(m_logic->OnStoreMessage(nullptr, host::NewBag().Get()), E_INVALIDARG);
  EXPECT_EQ(Default()->CallCount("OnStoreMessage"), 0u) << "not forwarded";
}

TEST_F(ZVChatFrameMsgCtrlLogicTest, ShowNameComesFromADecimalKeyOnly) {
  ZelvoStandin::SetAccountInfo(kPeer, u"Ada", u"", u"");
  struct Case {
    std::u16string key;
    std::u16string expected;
  };
  // The expected text is empty wherever no name may be stamped. 4294967296 is 2 to the power of
  // 32, which cut to 32 bits would become 0.
  const Case cases[] = {
      {u"20110517", u"Ada"}, {u"2011x0517", u""}, {u"-20110517", u""}, {u"", u""},
      {u"4294967296", u""},  // past 32 bits: not wrapped to another uin
      {u"24575", u""},       // a uin without account information
  };
  for (const Case& c : cases) {
    ComPtr<IRZData> data = host::NewBag();
    data->SetStr(u"key", c.key.c_str());
    EXPECT_EQ(m_logic->GetShowName(data.Get()), S_OK);
    // A field that was not set reads as an empty string, so an empty expectation means that
    // nothing was stamped.
    EXPECT_EQ(Util::Data::GetRZDataStr(data.Get(), u"bsShowNameByForce").str(), c.expected)
        << std::string(c.key.begin(), c.key.end());
  }
  EXPECT_EQ(Default()->CallCount("GetShowName"), std::size(cases)) << "always forwarded";
  EXPECT_EQ(m_logic->GetShowName(nullptr), E_INVALIDARG);
}

TEST_F(ZVChatFrameMsgCtrlLogicTest, AreaReadyMakesTheStripAndFillsUpdateContentASecondLater) {
  ComPtr<host::CAreaElementFake> element = ReadyArea();
  ComPtr<CContentListener> listener = com::MakeCom<CContentListener>(true);
  World().Register(IID_OF(IChatFrameContentExtEvt), listener.Get());

  EXPECT_EQ(m_logic->OnAreaReady(), S_OK);
  EXPECT_EQ(Default()->CallCount("OnAreaReady"), 1u);
  // The order matters: the pair is zeroed before the strip is made and 5, 6 come back last. The
  // triple's second value is 0 because it is read while the pair is zeroed, and its 1 is TRUE.
  const std::vector<std::string> ready = {
      "GetLayoutValues()",    "SetLayoutValues(0, 0)", "CreateExtStrip(ZVMisc, {00000000-0000-0000-0000-000000000000})",
      "GetLayoutValues()",    "SetLayoutValue(0)",     "SetLayoutTriple(0, 0, 1)",
      "SetLayoutValues(5, 6)"};
  EXPECT_EQ(CallsOf(*element), ready);

  // 999 ms and then 1 ms meet the delay of 1000 ms exactly, so a timer that fires too early or too
  // late fails.
  World().Advance(999);
  EXPECT_EQ(listener->seenEvent, 0) << "nothing before the second has passed";
  World().Advance(1);
  EXPECT_EQ(listener->seenUin, kPeer);
  EXPECT_EQ(listener->seenEvent, 10);
  // The last area element made is now the panel container that UpdateContent created, not the
  // element from ReadyArea; its log is checked below.
  ASSERT_TRUE(World().Last<host::CChatContentCtrlFake>() && World().Last<host::CAreaElementFake>());
  EXPECT_EQ(CallsOf(*World().Last<host::CChatContentLogicFake>()),
            (std::vector<std::string>{"SetContentCtrl(ctrl)", "SetPeerUin(20110517)"}));
  EXPECT_EQ(CallsOf(*World().Last<host::CChatContentCtrlFake>()),
            (std::vector<std::string>{"SwitchOn()", "SetContentGuid({0E67DAD1-0F65-48CA-BC5E-CCF798A5436B})",
                                      "EnableCtrl(1)", "AttachTo(container)"}));
  EXPECT_EQ(
      CallsOf(*World().Last<host::CAreaElementFake>()),
      (std::vector<std::string>{"SetAnchor(TOPLEFT,RIGHT)", "SetVisible(1)", "SetMargins(0, 0, 0, 24)", "DoLayout()"}));
  // The new container hangs under the strip's parent, not directly under the area's container.
  EXPECT_EQ(m_stripParent->m_children.size(), 1u);
  EXPECT_EQ(CallsOf(*m_strip), (std::vector<std::string>{"Show(1)", "ShowContent(1)", "SetWidth(400)"}));
  const auto& calls = element->Calls();
  // Starts after the seven calls already compared in ready, so only those made by the timer's tick
  // are left.
  EXPECT_EQ(CallsOf(calls.data() + ready.size(), calls.data() + calls.size()),
            (std::vector<std::string>{"GetRect()", "SetLayoutValues(-1, -1)", "Refresh()"}));
  // Taken out by hand, since the test registered the listener and the logic does not remove it.
  World().Unregister(IID_OF(IChatFrameContentExtEvt), listener.Get());
}

TEST_F(ZVChatFrameMsgCtrlLogicTest, NoStripWithoutTheOptionAndNoUpdateWithoutContent) {
  ComPtr<host::CAreaElementFake> element = ReadyArea();
  ComPtr<CContentListener> silent = com::MakeCom<CContentListener>(false);
  World().Register(IID_OF(IChatFrameContentExtEvt), silent.Get());
  m_logic->OnAreaReady();
  World().Advance(1000);
  // Shows that the timer did run and the listener was asked, so the missing control below can only
  // come from the lack of content.
  EXPECT_EQ(silent->seenEvent, 10);
  EXPECT_FALSE(World().Last<host::CChatContentCtrlFake>()) << "no content: the strip stays hidden";
  EXPECT_TRUE(m_strip->Calls().empty());
  World().Unregister(IID_OF(IChatFrameContentExtEvt), silent.Get());

  World().Last<host::CHostOptionServiceFake>()->SetOption(12, 0, 0);
  ComPtr<host::CAreaElementFake> again = ReadyArea();
  // ReadyArea has just switched the option on again, so it has to be switched off once more before
  // the call.
  World().Last<host::CHostOptionServiceFake>()->SetOption(12, 0, 0);
  m_logic->OnAreaReady();
  // Not even the layout values are read: the logic returns before its first call on the element.
  EXPECT_TRUE(again->Calls().empty());
  EXPECT_EQ(World().Loop().PendingCount(), 0u) << "no timer without the option";
}

TEST_F(ZVChatFrameMsgCtrlLogicTest, ALogicGoneBeforeItsTimerLeavesNoTimerBehind) {
  ReadyArea();
  m_logic->OnAreaReady();
  EXPECT_EQ(World().Loop().PendingCount(), 1u);
  // Releases the fixture's reference before any time has passed, so the destructor has to deal
  // with a timer that is still pending.
  m_logic.Reset();
  EXPECT_EQ(World().Loop().PendingCount(), 0u) << "timer 3477 is erased with its own id";
  EXPECT_TRUE(World().Registrations(IID_OF(IChatFrameExtEvt)).empty());
}

TEST_F(ZVChatFrameMsgCtrlLogicTest, QuickBarIsLoadedIntoTheArea) {
  EXPECT_EQ(m_logic->AddQuickBar(), E_INVALIDARG) << "no quick-bar element";
  // The layout is loaded before the elements are looked up, so this call is logged although
  // AddQuickBar failed.
  EXPECT_EQ(m_area->Calls().front().args, "platformxtml:ChatFrame\\Quickbar.xml|Quickbar_TempChat");
  // Plain bags can act as elements, because the logic only hands them on as IUnknown.
  m_area->m_quickBarElement = host::NewBag();
  m_area->m_inputElement = host::NewBag();
  EXPECT_EQ(m_logic->AddQuickBar(), S_OK);
  EXPECT_EQ(World().Last<host::CChatQuickBarFake>()->Calls().back().args, "quickBar, input");
  EXPECT_EQ(Default()->CallCount("SetQuickBar"), 1u);
  // The elements are still there, so E_FAIL comes from creating the quick bar and not from the
  // earlier checks.
  World().UnregisterHostClass(IID_OF(IChatQuickBar));
  EXPECT_EQ(m_logic->AddQuickBar(), E_FAIL);
  // Without an area the method returns before it tries to create anything, so the answer changes
  // back to E_INVALIDARG although the class is still unregistered.
  Default()->SetArea(nullptr);
  EXPECT_EQ(m_logic->AddQuickBar(), E_INVALIDARG);
}

}  // namespace
