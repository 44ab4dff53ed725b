/*
 * Drives one contact node through its interface and checks what comes out: return codes, the calls
 * recorded on the node and its head, the notifications it raises and the timers pending in the
 * loop. The fixture puts a fresh node into a list for each test. Tests move time with Advance, so
 * an effect is followed tick by tick. Where an exact list of calls matters, the journal or the
 * object's calls are cleared just before the step under test, so that earlier calls do not count.
 */
#include "contacts/ContactNode.h"

#include <gtest/gtest.h>

#include "RecentWorldTest.h"
#include "contacts/ContactHead.h"
#include "win32/WinUser.h"

namespace {

constexpr DWORD kPeer = 40004;

class ContactNodeTest : public RecentWorldTest {
 protected:
  void SetUp() override {
    RecentWorldTest::SetUp();
    list = MakeList();
    node = MakeNode(list.Get(), kPeer);
    // A fatal failure here makes gtest skip the test body, so the tests use node without checking
    // it for null.
    ASSERT_TRUE(node);
  }
  // Both references are dropped before the base's TearDown. Left to the fixture's destructor, they
  // would be released only after it.
  void TearDown() override {
    node.Reset();
    list.Reset();
    RecentWorldTest::TearDown();
  }
  // PartRect is on the class and not on the interface. The casts are unchecked, so they hold only
  // while MakeNode returns a CContactNode.
  CContactNode* Impl() { return static_cast<CContactNode*>(static_cast<IContactNode*>(node.Get())); }
  // Returns the same head the node was given, so that a test can read the calls the node makes on
  // it.
  ComPtr<IContactHead> GiveHead() {
    ComPtr<IContactHead> head = CreateContactHeadObject();
    node->SetHead(head.Get());
    return head;
  }
  // Counts what the whole loop has pending, not the node's timers alone. The exact numbers in the
  // tests hold only while nothing else is pending there.
  std::size_t Pending() { return World().Loop().PendingCount(); }
  // Renders the list rather than the node, so the node is drawn through its parent. The canvas is
  // 54 high, the height of one row in mode 2.
  void Paint() {
    Canvex::HCANVAS canvas = Canvex::CreateCanvas(240, 54, 0);
    LWStandin::Render(list.Get(), canvas);
    Canvex::DeleteCanvas(canvas);
  }

  ComPtr<ILWObject> list;
  ComPtr<IContactNodeHost> node;
};

// A node's mode defaults to 2 and the table ends with 2, so each pass of the loop is a real change
// of mode. The size and margin expectations are exact lists: one SetMode makes one SetHeadSize and
// one SetMargins call on the head.
TEST_F(ContactNodeTest, SizeModesGiveTheHeightsMeasuresAndHeadSizes) {
  ComPtr<IContactHead> head = GiveHead();
  ComPtr<ILWControlExt> ext = QueryAs<ILWControlExt>(node.Get());
  struct Case {
    LONG mode;
    LONG height;
    SIZE measure;
    std::string headSize, margins;
  } cases[] = {
      {0, 24, {-1, 24}, "16", "3,3,3,3"}, {1, 28, {-1, 28}, "20", "2,2,2,2"},   {3, 100, {68, 100}, "60", "4,4,4,4"},
      {4, 54, {-1, 54}, "40", "3,3,3,3"}, {2, 54, {-1, 54}, "40", "3,3,3,3"},
  };
  for (const Case& c : cases) {
    LWStandin::ClearCalls(head.Get());
    ASSERT_EQ(node->SetMode(c.mode, TRUE), S_OK);
    LONG height = 0;
    EXPECT_EQ(node->GetItemHeight(&height), S_OK);
    EXPECT_EQ(height, c.height) << c.mode;
    SIZE size{};
    EXPECT_EQ(ext->ExtCall(LWControlOp::Measure, reinterpret_cast<LONG_PTR>(&size), 0), S_OK);
    EXPECT_EQ(size.cx, c.measure.cx) << c.mode;
    EXPECT_EQ(size.cy, c.measure.cy) << c.mode;
    EXPECT_EQ(CallsOf(head.Get(), "IContactHead::SetHeadSize("),
              std::vector<std::string>{"IContactHead::SetHeadSize(" + c.headSize + ")"});
    EXPECT_EQ(CallsOf(head.Get(), "ILWElementOps::SetMargins("),
              std::vector<std::string>{"ILWElementOps::SetMargins(" + c.margins + ")"});
  }
  // Mode 0 shows the gender head, the others the picture.
  node->SetMode(0, TRUE);
  EXPECT_EQ(CallsOf(head.Get(), "IContactHead::SetHeadFile(").back(), "IContactHead::SetHeadFile(sysres:ContactHead\\tradition0.png)");

  // Mode 5 is just past the last valid mode. The result of SetMode is not checked here; the bad
  // mode must show as E_FAIL from both the height and the measure.
  node->SetMode(5, TRUE);
  LONG height = 0;
  SIZE size{};
  EXPECT_EQ(node->GetItemHeight(&height), E_FAIL);
  EXPECT_EQ(ext->ExtCall(LWControlOp::Measure, reinterpret_cast<LONG_PTR>(&size), 0), E_FAIL);
}

TEST_F(ContactNodeTest, TheOnlineFlashRunsItsColoursOnTheClockThenRestores) {
  node->SetNick(u"Breeze");
  node->SetIntro(u"Hello");
  node->SetNickColor(0x123456);
  ASSERT_EQ(node->StartOnlineAnimation(), S_OK);
  std::vector<DWORD> seen;
  Standin::ClearJournal();
  // The flash has 25 coloured ticks, step 24 down to step 0, and the 26th tick restores the
  // colours. No status text is set, so each tick colours two labels, the nickname first.
  for (int tick = 0; tick < 25; ++tick) {
    World().Advance(ZVContactNode::kFlashMs);
    auto colours = World().JournalFind("lw", "ILWTextElement::SetTextColor");
    ASSERT_EQ(colours.size(), 2u) << "nickname and introduction at tick " << tick;
    // The journal writes the colour as a decimal number after ": ", so the parse starts two
    // characters past the colon.
    seen.push_back(static_cast<DWORD>(std::stoul(colours[0].args.substr(colours[0].args.find(": ") + 2))));
    Standin::ClearJournal();
  }
  // These are kFlashColors from the last entry to the first, each passed through ArgbOf: step 24
  // takes entry 24 % 5 = 4, and 0x0000FF becomes 0xFFFF0000.
  const std::vector<DWORD> cycle = {0xFFFF0000, 0xFFFFC000, 0xFF25E4E2, 0xFF1CC51C, 0xFF006FE1};
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], cycle[i % 5]) << "tick " << i;
  EXPECT_EQ(Pending(), 1u) << "the flash is still running";
  World().Advance(ZVContactNode::kFlashMs);
  auto restored = World().JournalFind("lw", "ILWTextElement::SetTextColor");
  ASSERT_EQ(restored.size(), 2u);
  // The restored values went in as COLORREF and come back as opaque ARGB: 0x123456 is expected as
  // 0xFF563412. The introduction returns to its default grey, as no colour was set for it.
  EXPECT_NE(restored[0].args.find(std::to_string(ZVContactNode::ArgbOf(0x123456))), std::string::npos);
  EXPECT_NE(restored[1].args.find(std::to_string(ZVContactNode::ArgbOf(0x808080))), std::string::npos);
  EXPECT_EQ(Pending(), 0u) << "the timer goes when the flash is over";

  // A second start runs the whole flash again.
  node->StartOnlineAnimation();
  World().Advance(ZVContactNode::kFlashMs * 5);
  // Restarting after 5 ticks must begin the count again. Had the first run gone on, its 26th tick
  // would have come 21 ticks from here, and the timer would be gone at the check after 25. A count
  // of 1 also shows that the restart adds no second timer.
  node->StartOnlineAnimation();
  World().Advance(ZVContactNode::kFlashMs * 25);
  EXPECT_EQ(Pending(), 1u);
  World().Advance(ZVContactNode::kFlashMs);
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(ContactNodeTest, TheHeadShakesOnlyOutsideMode4) {
  GiveHead();
  node->SetMode(4, TRUE);
  node->SetFlashing(TRUE);
  EXPECT_EQ(Pending(), 0u) << "mode 4 does not shake";
  node->SetMode(2, TRUE);
  // SetFlashing is called again after the change of mode, because the call made in mode 4 started
  // no timer.
  node->SetFlashing(TRUE);
  EXPECT_EQ(Pending(), 1u);
  World().Advance(ZVContactNode::kShakeMs * 4);
  node->SetMode(4, TRUE);
  EXPECT_EQ(Pending(), 0u) << "changing to mode 4 stops the shake";
  node->SetFlashing(TRUE);
  node->SetMode(2, TRUE);
  node->SetFlashing(FALSE);
  EXPECT_EQ(Pending(), 0u);
}

// Checks of a running icon come after a Paint, while an empty frame list must stop the timer
// without one. Three frames run four times make 12 steps, or 2400 ms at 200 ms a frame.
TEST_F(ContactNodeTest, TheIconRunsItsFramesFourTimesAndStopsOnTheFirst) {
  node->SetIntroState(1);
  ComPtr<IRZArray> one, three, none;
  Util::Data::CreateRZArray(one.ReleaseAndGetAddressOf());
  Util::Data::CreateRZArray(three.ReleaseAndGetAddressOf());
  Util::Data::CreateRZArray(none.ReleaseAndGetAddressOf());
  one->AddStr(u"res:a.png");
  for (LPCWSTR f : {u"res:a.png", u"res:b.png", u"res:c.png"}) three->AddStr(f);

  node->SetIconAnimation(one.Get(), u"tip");
  Paint();
  EXPECT_EQ(Pending(), 0u) << "one frame never starts the timer";

  node->SetIconAnimation(three.Get(), u"tip");
  Paint();
  ASSERT_EQ(Pending(), 1u);
  World().Advance(ZVContactNode::kIconFrameMs * 11);
  EXPECT_EQ(Pending(), 1u) << "eleven steps: still running";
  World().Advance(ZVContactNode::kIconFrameMs);
  EXPECT_EQ(Pending(), 0u) << "twelve steps: four rounds of three frames";
  // Only the pictures set by the next Paint may count. Step 12 is frame 12 % 3 = 0, so the last of
  // them must be the first file.
  Standin::ClearJournal();
  Paint();
  auto shown = World().JournalFind("lw", "ILWControlCore::SetPictureFile");
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back().args.find("res:a.png"), std::string::npos) << "stopped on frame 0";

  node->SetIconAnimation(three.Get(), u"tip");
  Paint();
  ASSERT_EQ(Pending(), 1u);
  node->SetIconAnimation(none.Get(), u"");
  EXPECT_EQ(Pending(), 0u) << "an empty frame list stops the running icon";
}

// A missing nickname answers E_FAIL, while a missing introduction or status text answers
// E_INVALIDARG, the same code as a null out pointer.
TEST_F(ContactNodeTest, TextsAndTheirAbsence) {
  CRZBSTR text;
  EXPECT_EQ(node->GetNick(nullptr), E_INVALIDARG);
  EXPECT_EQ(node->GetNick(&text), E_FAIL);
  EXPECT_EQ(node->GetTooltipText(&text), E_INVALIDARG);
  EXPECT_EQ(node->GetStatusText(&text), E_INVALIDARG);
  EXPECT_EQ(node->SetStatus(10), E_FAIL) << "no head yet";

  GiveHead();
  // The client number decides the text of an online contact: 3 gives the iPhone wording and 1 the
  // general mobile one. It is set before SetStatus, and a new number is followed by another
  // SetStatus.
  CoreAidStandin::SetMobileClient(kPeer, 3);
  ASSERT_EQ(node->SetStatus(10), S_OK);
  ASSERT_EQ(node->GetStatusText(&text), S_OK);
  EXPECT_EQ(text.view(), u"[" + host::BundleText(World(), u"STATUS_ONLINE_IPHONE") + u"]");
  CoreAidStandin::SetMobileClient(kPeer, 1);
  node->SetStatus(10);
  node->GetStatusText(&text);
  EXPECT_EQ(text.view(), u"[" + host::BundleText(World(), u"STATUS_ONLINE_MOBILE") + u"]");
  node->SetStatus(30);
  EXPECT_EQ(node->GetStatusText(&text), E_INVALIDARG) << "any other status removes the status text";

  node->SetIntro(u"About me");
  ASSERT_EQ(node->GetTooltipText(&text), S_OK);
  EXPECT_EQ(text.view(), u"About me");
  node->SetNick(u"");
  EXPECT_EQ(node->GetNick(&text), E_FAIL) << "an empty nickname drops the label";
}

TEST_F(ContactNodeTest, TheNodeLogicIsSetOnce) {
  ComPtr<IRecentContactNodeLogic> logic = World().Create<IRecentContactNodeLogic>(ClassIds::CRecentContactNodeLogic);
  ComPtr<IRZData> notALogic = host::NewBag();
  // A refused object does not use up the single chance: the real logic is still accepted
  // afterwards, and only the second accepted one fails.
  EXPECT_EQ(node->SetNodeLogic(notALogic.Get()), E_FAIL);
  EXPECT_EQ(node->SetNodeLogic(logic.Get()), S_OK);
  EXPECT_EQ(node->SetNodeLogic(logic.Get()), E_FAIL);
}

TEST_F(ContactNodeTest, PointerActionsBecomeNotifications) {
  ComPtr<CNotificationRecorder> heard = RecordNotifications(node.Get());
  node->SetIntroState(1);
  Paint();  // lays the parts out
  // The part rectangles are all zero until a layout has run, so this must be read after Paint.
  const RECT icon = Impl()->PartRect(4);
  ComPtr<IRZData> inside = host::NewBag(), outside = host::NewBag();
  inside->SetInt(u"nX", icon.left + 1);
  inside->SetInt(u"nY", icon.top + 1);
  outside->SetInt(u"nX", 200);
  outside->SetInt(u"nY", 2);

  LWStandin::RaiseEvent(node.Get(), ZVContactNode::kClick, inside.Get());
  LWStandin::RaiseEvent(node.Get(), ZVContactNode::kClick, outside.Get());
  // Each click hides the tip. The two differ only in the bag, which is present when the point lies
  // on the icon.
  ASSERT_EQ(heard->Ids(), (std::vector<LONG>{0x10001, 0x10001}));
  EXPECT_TRUE(heard->raised[0].bag) << "a click on the icon carries a bag";
  EXPECT_FALSE(heard->raised[1].bag);

  heard->raised.clear();
  LWStandin::RaiseEvent(node.Get(), ZVContactNode::kContextClick, outside.Get());
  LWStandin::RaiseEvent(node.Get(), ZVContactNode::kDoubleClick, nullptr);
  // The tip is hidden before the menu or the chat is asked for, so the order of the codes matters.
  // The double click needs no event bag.
  ASSERT_EQ(heard->Ids(), (std::vector<LONG>{0x10001, 0x10005, 0x10001, 0x10004}));
  EXPECT_EQ(host::DWordOf(heard->raised[1].bag.Get(), u"nX"), 200u);
  EXPECT_EQ(host::DWordOf(heard->raised[1].bag.Get(), u"nY"), 2u);

  heard->raised.clear();
  ComPtr<IRZData> drag = host::NewBag();
  // The node puts its drop source into the event's own bag, so the test reads it back from the bag
  // it passed in.
  LWStandin::RaiseEvent(node.Get(), ZVContactNode::kDragBegin, drag.Get());
  EXPECT_EQ(heard->Ids(), std::vector<LONG>{0x10006});
  ComPtr<IUnknown> source;
  drag->GetUnknown(u"pDropSource", source.ReleaseAndGetAddressOf());
  ComPtr<IRZBuffer> bytes = QueryAs<IRZBuffer>(source.Get());
  ASSERT_TRUE(bytes);
  DWORD size = 0;
  BYTE* data = nullptr;
  bytes->GetSize(&size);
  bytes->GetData(&data);
  ASSERT_EQ(size, 32u);
  // The uin is stored low byte first: 40004 is 0x9C44, so byte 24 is 0x44 and byte 25 is 0x9C.
  EXPECT_EQ(data[24] | (data[25] << 8) | (data[26] << 16) | (data[27] << 24), static_cast<int>(kPeer))
      << "the uin is the seventh word";
  for (int i = 0; i < 24; ++i) EXPECT_EQ(data[i], 0) << i;
}

// Four calls give only three backgrounds, because setting state 2 again changes nothing. States 2
// and 1 each put a frame behind the node, and state 0 takes it away.
TEST_F(ContactNodeTest, VisualStatesSetTheBackgroundAndTheHeadOption) {
  ComPtr<IContactHead> head = GiveHead();
  LWStandin::ClearCalls(head.Get());
  node->SetVisualState(2);
  node->SetVisualState(2);
  node->SetVisualState(0);
  node->SetVisualState(1);
  EXPECT_EQ(CallsOf(head.Get(), "IContactHead::SetHeadOption("),
            (std::vector<std::string>{"IContactHead::SetHeadOption(33)", "IContactHead::SetHeadOption(0)",
                                      "IContactHead::SetHeadOption(76)", "IContactHead::SetHeadOption(76)"}));
  EXPECT_EQ(CallsOf(head.Get(), "ILWElementStyle::SetStyleName(").front(),
            "ILWElementStyle::SetStyleName(MainPanel_ContactHeadSelect)");
  EXPECT_EQ(CallsOf(node.Get(), "ILWElementStyle::SetBackgroundElement("),
            (std::vector<std::string>{"ILWElementStyle::SetBackgroundElement(frame)",
                                      "ILWElementStyle::SetBackgroundElement(null)",
                                      "ILWElementStyle::SetBackgroundElement(frame)"}));
  LONG state = -1;
  node->GetVisualState(&state);
  EXPECT_EQ(state, 1);
}

// The hover survives a leave event only if three things hold together: the pointer is within the
// node, its frame is in the foreground, and that frame is the top one under the pointer. Each
// later case breaks just one of them. With the window at (100, 200), the cursor (110, 210) is (10,
// 10) in the node, while (110, 290) is at y 90, past a row 54 high.
TEST_F(ContactNodeTest, LeavingKeepsTheHoverWhileThePointerIsStillOverTheNodeInFront) {
  // The list in a window at (100, 200) of the screen; the node at (0, 0) in the list.
  ComPtr<ILWObject> window;
  Util::LW::CreateObject(IID_OF(ILWWindowCore), IID_OF(ILWObject), window.ReleaseAndGetVoidAddressOf());
  ComPtr<ILWWindowCore> core = QueryAs<ILWWindowCore>(window.Get());
  const RECT at{100, 200, 400, 700};
  core->CreateWnd(nullptr, &at, 0);
  QueryAs<ILWElementOps>(window.Get())->AppendChild(list.Get());
  HWND frame = nullptr;
  core->GetWndHandle(&frame);

  struct Case {
    POINT cursor;
    HWND foreground, top;
    LONG after;
  } cases[] = {
      {{110, 210}, frame, frame, 1},    // still over the node in the front frame: stays
      {{110, 290}, frame, frame, 0},    // below the node
      {{110, 210}, nullptr, frame, 0},  // another frame is in front
      {{110, 210}, frame, nullptr, 0},  // another frame is under the pointer
  };
  for (const Case& c : cases) {
    node->SetVisualState(0);
    LWStandin::RaiseEvent(node.Get(), ZVContactNode::kPointerEnter);
    // The cursor and the frames must be in place before the leave event, since the node decides
    // during that event whether to keep the hover.
    SetCursorPos(c.cursor.x, c.cursor.y);
    SetForegroundWindow(c.foreground);
    LWStandin::SetTopFrame(c.top);
    LWStandin::RaiseEvent(node.Get(), ZVContactNode::kPointerLeave);
    LONG state = -1;
    node->GetVisualState(&state);
    EXPECT_EQ(state, c.after) << c.cursor.x << "," << c.cursor.y;
  }
  LWStandin::Destroy(window.Get());
}

TEST_F(ContactNodeTest, NoTimerOutlivesItsNode) {
  GiveHead();
  node->SetNick(u"Breeze");
  node->StartOnlineAnimation();
  node->SetFlashing(TRUE);
  ComPtr<IRZArray> frames;
  Util::Data::CreateRZArray(frames.ReleaseAndGetAddressOf());
  frames->AddStr(u"res:a.png");
  frames->AddStr(u"res:b.png");
  node->SetIntroState(1);
  node->SetIconAnimation(frames.Get(), nullptr);
  Paint();
  // One timer each for the shake, the flash and the icon. The icon needs at least two frames, as a
  // single frame starts no timer.
  ASSERT_EQ(Pending(), 3u);
  auto* record = new ContactSortRecord;  // the node keeps it and frees it
  node->SetSortRecord(record);
  ContactSortRecord* kept = nullptr;
  node->GetSortRecord(&kept);
  EXPECT_EQ(kept, record);
  LWStandin::Destroy(node.Get());
  // The test's own reference must go too before the loop is checked. TearDown then resets an empty
  // pointer, which does nothing.
  node.Reset();
  EXPECT_EQ(Pending(), 0u);
}

}  // namespace
