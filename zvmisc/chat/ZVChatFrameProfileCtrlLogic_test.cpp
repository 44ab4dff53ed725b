#include "chat/ZVChatFrameProfileCtrlLogic.h"

#include <algorithm>

#include "ChatWindowTest.h"
#include "chat/ChatFunctions.h"
#include "coreaid/ContactEvents.h"
#include "foundation/ChatPeer.h"

namespace {

// The area holds the reference that keeps the logic alive, while logic is only a borrowed pointer.
// A test that ends the logic early must therefore clear logic as well as the area's m_logic.
class ProfileLogicTest : public ChatWindowTest {
 protected:
  void SetUp() override {
    ChatWindowTest::SetUp();
    area = com::MakeCom<host::CProfileAreaFake>();
    // The area gets its window before the logic is attached, so the logic can reach the title that
    // the tests read through m_window.
    area->m_window = m_window;
    logic = Attach<IChatFrameProfileCtrlLogic, host::CProfileLogicDefaultFake>(
        &NewAreaLogic<CZVChatFrameProfileCtrlLogic, IChatFrameProfileCtrlLogic>, area.Get());
    // A fatal failure here makes GoogleTest skip the test body, yet TearDown still runs.
    ASSERT_TRUE(logic);
  }
  void TearDown() override {
    // The borrowed pointer is cleared before the area lets go of the logic, so it never dangles.
    // Resetting m_logic again after a test has already done so does nothing. The base fixture goes
    // last, once the logic has dropped its registrations.
    logic = nullptr;
    if (area) area->m_logic.Reset();
    area.Reset();
    ChatWindowTest::TearDown();
  }

  // Fills the two sources the logic reads: the account bag for the name and badge, and the user
  // information for the introduction. This changes no element by itself; the new values appear
  // only when a call or event makes the logic refresh.
  void SetPeer(const std::u16string& name, bool famous, const std::u16string& intro) {
    ComPtr<IRZData> info = host::NewBag();
    info->SetStr(u"strCombineName", name.c_str());
    info->SetStr(u"strAccount", u"ada.l");
    info->SetBool(u"bIsFamous", famous ? TRUE : FALSE);
    ZelvoStandin::SetAccountInfo(kPeer, info.Get());
    ZVUserInfoStandin::SetUserInfo(kPeer, intro, 0);
  }
  // Looks the element up by name in the container on each call, so it also finds elements the
  // logic has already released.
  ComPtr<ILWObject> Child(LPCWSTR name) { return LWStandin::Find(m_container.Get(), name); }
  std::u16string NameText() { return LWStandin::Text(Child(u"CombineName").Get()); }
  // The sink the module registered for event interface I.
  template <class I>
  ComPtr<I> Registered() {
    // One logic exists per test here, so the first registration for the interface is its own. The
    // result is null when nothing is registered.
    auto registrations = World().Registrations(IID_OF(I));
    return registrations.empty() ? nullptr : QueryAs<I>(registrations[0].object.Get());
  }
  // Returns the newest head fake as a borrowed pointer. A failed creation is recorded without
  // stopping the test, so callers check the pointer before using it.
  host::CChatContactHeadFake* MakeHead() {
    EXPECT_EQ(logic->CreateHeadElement(m_container.Get()), S_OK);
    return World().Last<host::CChatContactHeadFake>();
  }

  ComPtr<host::CProfileAreaFake> area;
  IChatFrameProfileCtrlLogic* logic = nullptr;  // owned by the area
};

TEST_F(ProfileLogicTest, ShowsNameBadgeIntroductionAndTitleFromTheCore) {
  // The badge and introduction are present in the first case and absent in the second. Both run on
  // the same elements, so the second pass shows that a refresh hides and clears what an earlier
  // one had set.
  struct Case {
    bool famous;
    std::u16string intro;
  } cases[] = {{true, u"Painter & poet"}, {false, u""}};
  ASSERT_EQ(logic->CreateProfilePanels(m_container.Get()), S_OK);
  for (const Case& c : cases) {
    SetPeer(u"Ada (ada.l)", c.famous, c.intro);
    ASSERT_EQ(logic->RefreshProfile(m_container.Get()), S_OK);
    EXPECT_EQ(NameText(), u"Ada (ada.l)");
    EXPECT_EQ(LWStandin::Visible(Child(u"FamousIcon").Get()), c.famous);
    EXPECT_EQ(LWStandin::Visible(Child(u"VertLine").Get()), !c.intro.empty());
    EXPECT_EQ(LWStandin::Text(Child(u"AccountIntro").Get()), c.intro);
    EXPECT_EQ(LWStandin::Metadata(Child(u"AccountIntro").Get(), u"tooltip"), c.intro);
  }
  EXPECT_EQ(m_window->m_title->m_text, u"Ada (ada.l)");
  EXPECT_EQ(m_window->m_title->m_smallIcon, u"ZVMiscres:Zelvo\\ZVTitleIcon\\ZelvoIcon16.ico");
  // The host's default logic gets one forwarded call for each of the two cases.
  EXPECT_EQ(World().Last<host::CProfileLogicDefaultFake>()->CallCount("RefreshProfile"), 2u);

  // An unknown peer: no badge, no name, no title text, no introduction line.
  ZelvoStandin::SetAccountInfo(kPeer, nullptr);
  ZVUserInfoStandin::ForgetUserInfo(kPeer);
  // The elements still hold the second case's name here, so the empty texts below show that
  // missing data clears old values.
  logic->RefreshProfile(m_container.Get());
  EXPECT_FALSE(LWStandin::Visible(Child(u"FamousIcon").Get()));
  EXPECT_EQ(NameText(), u"");
  EXPECT_EQ(m_window->m_title->m_text, u"");
  EXPECT_FALSE(LWStandin::Visible(Child(u"VertLine").Get()));

  // Without YaHei the badge is nudged beside the name.
  CoreAidStandin::SetEnableYaHei(FALSE);
  logic->RefreshProfile(m_container.Get());
  const auto calls = LWStandin::Calls(Child(u"FamousIcon").Get());
  // The whole call record is searched because the refresh may make other calls on the badge too.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "ILWElementOps::SetMargins(2,7,0,0)"), calls.end());

  EXPECT_EQ(logic->RefreshProfile(nullptr), E_INVALIDARG);
  // The four calls are two from the cases, one for the unknown peer and one without YaHei. The
  // null container is rejected before anything is forwarded, so it adds none.
  EXPECT_EQ(World().Last<host::CProfileLogicDefaultFake>()->CallCount("RefreshProfile"), 4u) << "not forwarded";
  EXPECT_EQ(logic->CreateProfilePanels(nullptr), E_INVALIDARG);
}

TEST_F(ProfileLogicTest, PanelsFetchThePeerAndFillTheInputStatusArea) {
  ASSERT_EQ(logic->CreateProfilePanels(m_container.Get()), S_OK);
  host::CZVUserInfoServiceFake* fetches = World().Last<host::CZVUserInfoServiceFake>();
  ASSERT_EQ(fetches->m_fetches.size(), 1u);
  EXPECT_EQ(fetches->m_fetches[0].kind, 0);
  EXPECT_EQ(fetches->m_fetches[0].uin, kPeer);
  EXPECT_EQ(fetches->m_fetches[0].fields, 2u);
  // The fake keeps the completion callback instead of running it, which lets other tests complete
  // the fetch by hand.
  EXPECT_TRUE(fetches->m_fetches[0].done);

  host::CChatContentCtrlFake* ext = World().Last<host::CChatContentCtrlFake>();
  ASSERT_TRUE(ext);
  std::vector<std::string> calls;
  // Each recorded call becomes one string, so a single comparison pins the methods, their
  // arguments and their order. AttachTo comes after the content and options are set.
  for (const auto& c : ext->Calls()) calls.push_back(c.method + "(" + c.args + ")");
  EXPECT_EQ(calls,
            (std::vector<std::string>{"SetContentGuid({EB509840-9DB0-4572-A0A1-8A5021FC5BBF})", "SetContentData(data)",
                                      "SetCtrlOption(1, 1)", "SetCtrlOption(2, 1)", "AttachTo(container)"}));

  // A missing layout fails the call.
  TrellisStandin::RemoveStoragePrefix(World().PluginId() + u"xtml:");
  EXPECT_EQ(logic->CreateProfilePanels(m_container.Get()), E_FAIL);
}

TEST_F(ProfileLogicTest, NameTakesThePanelWidthLessTwentyAndAtLeastTwoHundred) {
  ASSERT_EQ(logic->CreateProfilePanels(m_container.Get()), S_OK);
  // The name gets the larger of panel - 20 and 200. 500 gives 480; 220 gives exactly 200, and 221
  // is the first width above the floor with 201. Width 0 guards the subtraction: done in an
  // unsigned DWORD, 0 - 20 would wrap to a huge width instead of ending at 200.
  const std::pair<DWORD, LONG> cases[] = {{150, 200}, {500, 480}, {220, 200}, {221, 201}, {0, 200}};
  for (auto [panel, name] : cases) {
    LWStandin::RaiseMessage(Child(u"UserCombineNamePnl").Get(), LWMsg::Size, panel, 20);
    const RECT r = LWStandin::Rect(Child(u"CombineName").Get());
    EXPECT_EQ(r.right - r.left, name) << panel;
  }
}

TEST_F(ProfileLogicTest, OnlyTheFetchOfThisPeerAndHandleRefreshesTheTexts) {
  ASSERT_EQ(logic->CreateProfilePanels(m_container.Get()), S_OK);
  host::CZVUserInfoServiceFake* fetches = World().Last<host::CZVUserInfoServiceFake>();
  const DWORD handle = fetches->m_fetches.at(0).handle;
  ComPtr<IRZCallbackKey> done = fetches->m_fetches[0].done;
  // Each of the first three cases differs from the last in one field only, so each shows that this
  // field alone stops the refresh. The accepted case carries code -2, the fetch's own handle and
  // the peer's uin.
  struct Case {
    const char* what;
    LONG code;
    DWORD handle, uin;
    bool refreshes;
  } cases[] = {{"a failure", -3, handle, kPeer, false},
               {"another request", -2, handle + 1, kPeer, false},
               {"another user", -2, handle, kPeer + 1, false},
               {"the peer's information", -2, handle, kPeer, true}};
  for (const Case& c : cases) {
    // The case's own label becomes the peer's name, so the name element shows that label only if
    // this very callback refreshed it.
    SetPeer(host::Utf16(c.what), false, u"");
    ComPtr<IRZData> bag = host::NewBag();
    bag->SetDWord(u"dwUin", c.uin);
    // An ignored completion still answers S_OK; only the text tells whether it was used.
    EXPECT_EQ(done->OnCallback(c.code, c.handle, bag.Get()), S_OK) << c.what;
    EXPECT_EQ(NameText() == host::Utf16(c.what), c.refreshes) << c.what;
  }
  EXPECT_EQ(done->OnCallback(-2, handle, nullptr), S_OK) << "no bag: nothing";

  // The same for the contact-information event.
  ComPtr<IContactUinEvt> changed = Registered<IContactUinEvt>();
  ASSERT_TRUE(changed);
  SetPeer(u"Renamed", false, u"");
  ComPtr<IRZData> other = host::NewBag();
  other->SetDWord(u"dwUin", kPeer + 1);
  // This event carries no handle, so the uin in the bag alone decides. The name still shows the
  // last case's label until the same bag is sent with the peer's uin.
  changed->OnContactInfoChanged(other.Get());
  EXPECT_NE(NameText(), u"Renamed");
  other->SetDWord(u"dwUin", kPeer);
  changed->OnContactInfoChanged(other.Get());
  EXPECT_EQ(NameText(), u"Renamed");
}

TEST_F(ProfileLogicTest, LateCallsAfterTheElementsOrTheLogicAreGoneDoNothing) {
  ASSERT_EQ(logic->CreateProfilePanels(m_container.Get()), S_OK);
  // Non-empty starting texts let the checks below tell untouched elements from cleared ones.
  SetPeer(u"Before", true, u"intro");
  logic->RefreshProfile(m_container.Get());
  EXPECT_EQ(logic->ReleaseElements(), S_OK);
  EXPECT_EQ(World().Last<host::CProfileLogicDefaultFake>()->CallCount("ReleaseElements"), 1u);

  // The host still delivers events and the fetch completes: the dropped elements stay
  // as they were, the window is still titled.
  SetPeer(u"After", false, u"");
  ComPtr<IRZData> bag = host::NewBag();
  bag->SetDWord(u"dwUin", kPeer);
  // The test holds its own reference to the callback, so it can still be called after the logic is
  // destroyed.
  ComPtr<IRZCallbackKey> done = World().Last<host::CZVUserInfoServiceFake>()->m_fetches.at(0).done;
  const DWORD handle = World().Last<host::CZVUserInfoServiceFake>()->m_fetches[0].handle;
  EXPECT_EQ(done->OnCallback(-2, handle, bag.Get()), S_OK);
  Registered<IContactUinEvt>()->OnContactInfoChanged(bag.Get());
  // No head was created in this test, and a status event must still succeed without one.
  EXPECT_EQ(Registered<IContactStatusEvt>()->OnContactStatusChange(1, kPeer, bag.Get()), S_OK);
  EXPECT_EQ(NameText(), u"Before");
  EXPECT_EQ(LWStandin::Text(Child(u"AccountIntro").Get()), u"intro");
  EXPECT_EQ(m_window->m_title->m_text, u"After");

  // The logic goes: its registrations with it; a late completion is refused.
  logic = nullptr;
  area->m_logic.Reset();
  // Each of these five sinks must be unregistered with the logic, or the host would go on calling
  // into a destroyed object.
  for (const GUID& iid : {IID_OF(IPeerInfoEvt), IID_OF(IContactStatusEvt), IID_OF(IChatFrameProfileEvt),
                          IID_OF(IZVChatPreventFlagEvt), IID_OF(IContactUinEvt)})
    EXPECT_TRUE(World().Registrations(iid).empty());
  // The same call answered S_OK while the logic lived without its elements. With the logic gone
  // the callback has no target and reports E_UNEXPECTED.
  EXPECT_EQ(done->OnCallback(-2, handle, bag.Get()), E_UNEXPECTED);
  done.Reset();
}

TEST_F(ProfileLogicTest, HeadShowsThePeerAndItsTipCard) {
  ZelvoStandin::SetCustomHead(kPeer, 2, u"UserDataImage:heads/peer2.png");
  CoreAidStandin::SetPrevented(kPeer);
  host::CChatContactHeadFake* head = MakeHead();
  ASSERT_TRUE(head);
  EXPECT_EQ(head->m_uin, kPeer);
  // Comparing the whole map means that an extra option fails as well as a missing one.
  EXPECT_EQ(head->m_options, (std::map<LONG, BOOL>{{1, TRUE}, {2, TRUE}}));
  EXPECT_EQ(LWStandin::Rect(head->m_element.Get()).right, 40);
  EXPECT_EQ(World().Last<host::CProfileLogicDefaultFake>()->CallCount("CreateHeadElement"), 1u);

  EXPECT_EQ(logic->RefreshHead(), S_OK);
  EXPECT_EQ(head->m_file, u"UserDataImage:heads/peer2.png");
  EXPECT_TRUE(head->m_preventMark) << "blocked in the host's list";
  EXPECT_EQ(head->m_tooltip, host::BundleText(World(), u"ZVChat_TitleHeadToolTip"));
  EXPECT_EQ(head->CallCount("ResetHead"), 1u);

  // Hover: the magnifier cursor and the card at the event's rectangle.
  ComPtr<IRZData> place = host::NewBag();
  // The anchor runs from 5 to 45, while the head's own rectangle ends at 40. The different right
  // edges would reveal the two rectangles being swapped.
  place->SetInt(u"left", 5);
  place->SetInt(u"top", 6);
  place->SetInt(u"right", 45);
  place->SetInt(u"bottom", 46);
  LWStandin::RaiseEvent(head->m_element.Get(), ChatHeadEvent::kHover, place.Get());
  host::CContactTipServiceFake* tips = World().Last<host::CContactTipServiceFake>();
  ASSERT_EQ(tips->CallCount("ShowTip"), 1u);
  EXPECT_EQ(tips->Calls().back().args, std::to_string(kPeer) + ", 0, 7, itemRect, anchorRect, 0");
  EXPECT_EQ(tips->m_anchorRect.left, 5);
  EXPECT_EQ(tips->m_anchorRect.bottom, 46);
  EXPECT_EQ(tips->m_itemRect.right, 40);
  const auto cursor = LWStandin::Calls(head->m_element.Get());
  // Only the start of the call and the EJCtrl part are matched, so the rest of the cursor's path
  // may change.
  EXPECT_TRUE(std::any_of(cursor.begin(), cursor.end(), [](const std::string& c) {
    return c.starts_with("ILWElementOps::SetCursorFile(") && c.find("EJCtrl") != std::string::npos;
  }));
  LWStandin::RaiseEvent(head->m_element.Get(), ChatHeadEvent::kHover);  // no bag: anchored at 0
  EXPECT_EQ(tips->m_anchorRect.right, 0);

  LWStandin::RaiseEvent(head->m_element.Get(), ChatHeadEvent::kLeave);
  EXPECT_EQ(World().JournalFind("win32", "SetCursor").back().args, "32512");
  LWStandin::RaiseEvent(head->m_element.Get(), ChatHeadEvent::kClick);
  EXPECT_EQ(World().JournalFind("zelvo", "Zelvo::ZVChatExport::ViewSrcHead").back().args,
            "uin=" + std::to_string(kPeer) + ", kind=1");
  // The count is taken after both leaving and clicking, so the two together hide the card exactly
  // once.
  EXPECT_EQ(tips->CallCount("HideTip"), 1u);
}

TEST_F(ProfileLogicTest, HostEventsKeepTheHeadCurrent) {
  host::CChatContactHeadFake* head = MakeHead();
  ASSERT_TRUE(head);
  ComPtr<IPeerInfoEvt> heads = Registered<IPeerInfoEvt>();
  ComPtr<IContactStatusEvt> status = Registered<IContactStatusEvt>();
  ASSERT_TRUE(heads && status);

  // A marker value is planted so that any write to the picture shows.
  head->m_file = u"kept";
  ZelvoStandin::SetCustomHead(kPeer, 2, u"");
  EXPECT_EQ(heads->OnPeerHeadChanged(kPeer, 2), S_OK);
  EXPECT_EQ(head->m_file, u"kept") << "an empty custom head leaves the picture";
  ZelvoStandin::SetCustomHead(kPeer, 2, u"new.png");
  // Both users have a picture ready before the ignored events, so a wrongly accepted one would
  // replace the marker.
  ZelvoStandin::SetCustomHead(kPeer + 1, 2, u"other.png");
  heads->OnPeerHeadChanged(kPeer, 1);
  heads->OnPeerHeadChanged(kPeer + 1, 2);
  EXPECT_EQ(head->m_file, u"kept") << "another kind or another user";
  // The third argument is null, so the new picture must come from the stored custom head, not from
  // the event.
  heads->OnPeerHeadPath(kPeer, 2, nullptr);
  EXPECT_EQ(head->m_file, u"new.png");

  ComPtr<IRZData> bag = host::NewBag();
  bag->SetWord(u"wStatus", 10);
  // Each of these three calls breaks one condition: the type, the user or the presence of a bag.
  status->OnContactStatusChange(2, kPeer, bag.Get());
  status->OnContactStatusChange(1, kPeer + 1, bag.Get());
  status->OnContactStatusChange(1, kPeer, nullptr);
  EXPECT_EQ(head->CallCount("SetOnlineStatus"), 0u);
  status->OnContactStatusChange(1, kPeer, bag.Get());
  EXPECT_EQ(head->m_status, 10);
  // A bag without wStatus is still accepted, and the earlier 10 gives way to 0.
  status->OnContactStatusChange(1, kPeer, host::NewBag().Get());
  EXPECT_EQ(head->m_status, 0) << "no status in the bag";

  // The block mark follows the flag and the host's list, from either event.
  struct Case {
    // The mark is expected when either source is set, and is cleared only when both are off.
    bool aspect, hostList, marked;
  } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
  for (const Case& c : cases) {
    ZelvoStandin::SetAspect(kPeer, kPreventFlagAspect, c.aspect);
    CoreAidStandin::SetPrevented(kPeer, c.hostList);
    // The mark starts as the opposite of the expected value, so each event has to write it; a
    // handler that did nothing would fail.
    head->m_preventMark = !c.marked;
    BroadcastZVChatPreventFlag(kPeer);
    EXPECT_EQ(head->m_preventMark, c.marked);
    head->m_preventMark = !c.marked;
    Registered<IChatFrameProfileEvt>()->OnProfileChanged(kPeer);
    EXPECT_EQ(head->m_preventMark, c.marked);
  }
  // The last case left both sources off, so reacting to the other user's event would clear this
  // mark.
  head->m_preventMark = true;
  BroadcastZVChatPreventFlag(kPeer + 1);
  EXPECT_TRUE(head->m_preventMark) << "another user's flag";
}

}  // namespace
