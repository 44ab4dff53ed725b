/*
 * Drives the page in a simulated window with a fake option service and a scripted server, and
 * checks what the controls show, which requests go out and what is stored. Each test scripts the
 * options and settings first and then creates the page, since the controls are expected to show
 * them right after creation. Clicks change the controls, and the fixture's sink counts the change
 * events they raise. Sent requests and recorded calls add up over a whole test, so later
 * expectations include the earlier ones.
 */
#include "settings/MsgRemindSettingPage.h"

#include <gmock/gmock.h>

#include "LWTestSupport.h"
#include "lw/ReportEvt.h"

namespace {

using host::CFake;
using host::WireReader;
using namespace MsgRemindPage;

constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;
constexpr WORD kCommand = 357;

class MsgRemindPageTest : public LWWorldTest {
 protected:
  // The own status is put online here because an offline page applies nothing; only the offline
  // test changes it.
  void SetUp() override {
    LWWorldTest::SetUp();
    CoreAidStandin::SetStatus(kSelf, CoreAidStandin::kStatusOnline);
    options = World().InstallFakeService<host::CHostOptionServiceFake>(IID_OF(IHostOptionService));
    World().Register(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(reports.Get()));
    ASSERT_TRUE(SUCCEEDED(Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject),
                                                 parent.ReleaseAndGetVoidAddressOf())));
  }
  // The sink is unadvised while the page still exists, then the window goes. The clock then runs
  // past the job timeout, so that a request left without a reply can end before the base class
  // tears the world down.
  void TearDown() override {
    if (page) Events()->UnadviseEvents(events.Get());
    if (parent) LWStandin::Destroy(parent.Get());
    page.Reset();
    parent.Reset();
    World().Advance(ZelvoStandin::kJobTimeoutMs);
    World().Unregister(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(reports.Get()));
    LWWorldTest::TearDown();
  }

  // The page's element-event source.
  ComPtr<ILWElementPart20> Events() { return QueryAs<ILWElementPart20>(static_cast<ILWObject*>(page.Get())); }
  // A new page in a new parent.
  HRESULT Recreate() {
    // The same sink serves the old and the new page, so it is taken off the old one first. Its
    // recorded calls are kept, and Modified() therefore counts over all pages of a test.
    Events()->UnadviseEvents(events.Get());
    LWStandin::Destroy(parent.Get());
    page.Reset();
    Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), parent.ReleaseAndGetVoidAddressOf());
    return Create();
  }
  HRESULT Create() {
    page = com::MakeCom<CMsgRemindSettingPage>();
    // Advised before OnCreate, so that a change raised while the page fills its controls would be
    // counted too.
    Events()->AdviseEvent(SettingPageEvent::kPageModified, events.Get());
    return page->OnCreate(parent.Get(), 0);
  }
  ComPtr<ILWObject> Find(const char16_t* name) { return LWStandin::Find(parent.Get(), name); }
  bool Checked(const char16_t* name) {
    BOOL checked = FALSE;
    QueryAs<ILWCheckBox>(Find(name).Get())->GetCheck(&checked);
    return checked != FALSE;
  }
  std::u16string Range() {
    CRZBSTR item;
    QueryAs<ILWRadioGroup>(Find(kAtMeRange).Get())->GetSelectedItem(&item);
    return std::u16string(item.view());
  }
  void Click(const char16_t* name) { LWStandin::RaiseEvent(Find(name).Get(), LWEvent::Click); }
  HRESULT Apply() {
    // Starts at 7 so that the 0 expected below proves the page wrote the value. The empty text is
    // expected of failing applies as well.
    LONG pending = 7;
    CRZBSTR text;
    const HRESULT hr = page->Apply(&pending, &text);
    EXPECT_EQ(pending, 0) << "the page applies synchronously";
    EXPECT_TRUE(text.view().empty()) << "the page shows no error text";
    return hr;
  }
  std::size_t Modified() const { return events->Calls().size(); }
  // The set-flag requests sent so far: {flag, operation}.
  std::vector<std::pair<DWORD, BYTE>> SetFlagRequests() {
    std::vector<std::pair<DWORD, BYTE>> sent;
    for (const auto& request : World().Server().RequestsFor(kCommand)) {
      WireReader body(request.body);
      // The flag follows a word and two double words, 10 bytes that are read only to move the
      // reader on. The operation byte comes right after the flag, so the order of these reads must
      // stay.
      body.Word();
      body.DWord();
      body.DWord();
      const DWORD flag = body.DWord();
      sent.push_back({flag, body.Byte()});
    }
    return sent;
  }

  host::CHostOptionServiceFake* options = nullptr;
  ComPtr<CFake<ILWReportEvt>> reports = com::MakeCom<CFake<ILWReportEvt>>();
  ComPtr<CFake<ILWElementEventSink>> events = com::MakeCom<CFake<ILWElementEventSink>>();
  ComPtr<ILWObject> parent;
  ComPtr<CMsgRemindSettingPage> page;
};

TEST_F(MsgRemindPageTest, SwitchesShowTheHostOptionsAndTheSettings) {
  struct Case {
    DWORD privateMsg, atMe, range;
    BOOL recommend, specialListen;
    const char16_t* item;
  };
  // The range value is an index into kRangeItems: 2 shows "riMsgRemind_Idols" even though the
  // mention switch is off and the group disabled, while 7 lies outside 0 to 3.
  const Case cases[] = {
      {1, 0, 2, TRUE, FALSE, u"riMsgRemind_Idols"},
      {0, 1, 7, FALSE, TRUE, u"riMsgRemind_All"},  // an unknown range shows "all"
      {0, 1, 3, FALSE, FALSE, u"riMsgRemind_Vip"},
  };
  for (const Case& c : cases) {
    options->SetOption(kPrivateMsgOption, 0, c.privateMsg);
    options->SetOption(kAtMeMsgOption, 0, c.atMe);
    options->SetOption(kAtMeRangeOption, 0, c.range);
    ZelvoStandin::SetSetting(u"bRecommend", c.recommend);
    ZelvoStandin::SetSetting(u"bSpecialListen", c.specialListen);
    ASSERT_EQ(page ? Recreate() : Create(), S_OK);
    EXPECT_EQ(Checked(kPrivateMsg), c.privateMsg != 0);
    EXPECT_EQ(Checked(kAtMeMsg), c.atMe != 0);
    EXPECT_EQ(Checked(kRecommendMsg), c.recommend != FALSE);
    EXPECT_EQ(Checked(kSpecialListenMsg), c.specialListen != FALSE);
    EXPECT_EQ(Range(), c.item);
    EXPECT_EQ(LWStandin::Enabled(Find(kAtMeRange).Get()), c.atMe != 0) << "the range follows the mention switch";
    EXPECT_EQ(Modified(), 0u) << "showing the values is no change";
  }
}

TEST_F(MsgRemindPageTest, TheTwoServerSwitchesAreHiddenWithoutTheirControlBits) {
  // Only bit 220 is set, so one of the two switches serves as the visible counterpart of the
  // other.
  CoreAidStandin::SetServerControlBit(kSpecialListenBit);
  ASSERT_EQ(Create(), S_OK);
  EXPECT_FALSE(LWStandin::Visible(Find(kRecommendMsg).Get())) << "bit 221 off";
  EXPECT_TRUE(LWStandin::Visible(Find(kSpecialListenMsg).Get())) << "bit 220 on";
  // The setting was never scripted and counts as off, so this click turns the switch on, which is
  // sent as operation 0.
  Click(kRecommendMsg);
  EXPECT_EQ(Apply(), S_OK);
  EXPECT_THAT(SetFlagRequests(), testing::ElementsAre(std::pair<DWORD, BYTE>{SetFlag::kRecommendFlag, 0}))
      << "a hidden switch is still applied";
}

TEST_F(MsgRemindPageTest, EachChangeRaisesModifiedAndTheMentionSwitchDrivesTheRange) {
  // The mention switch starts on, so that the range is enabled for the click on one of its items
  // and the later click clears the switch.
  options->SetOption(kAtMeMsgOption, 0, 1);
  ASSERT_EQ(Create(), S_OK);
  Click(kPrivateMsg);
  Click(u"riMsgRemind_Vip");
  EXPECT_EQ(Modified(), 2u);
  Click(kAtMeMsg);
  // One more than before: disabling the range along with the switch raises no change of its own.
  EXPECT_EQ(Modified(), 3u);
  EXPECT_FALSE(LWStandin::Enabled(Find(kAtMeRange).Get())) << "clearing the mention switch disables the range at once";
}

TEST_F(MsgRemindPageTest, ApplySendsAndStoresOnlyWhatChanged) {
  ZelvoStandin::SetSetting(u"bRecommend", TRUE);
  options->SetOption(kAtMeMsgOption, 0, 1);
  World().Server().Reply(kCommand, host::SetFlagReply(kSelf, SetFlag::kRecommendFlag, 1));
  ASSERT_EQ(Create(), S_OK);
  // An apply straight after creation must send nothing, which shows that the values read at
  // creation are the ones compared against.
  EXPECT_EQ(Apply(), S_OK);
  EXPECT_TRUE(SetFlagRequests().empty()) << "nothing changed";

  Click(kRecommendMsg);       // off
  Click(kSpecialListenMsg);   // on
  Click(kPrivateMsg);         // on
  Click(u"riMsgRemind_Vip");  // from "all"
  EXPECT_EQ(Apply(), S_OK);
  // Operation 1 turns a flag off and 0 turns it on: the recommend switch went from TRUE to off,
  // the special-listen switch from unset to on. ElementsAre also fixes the order of the two
  // requests.
  EXPECT_THAT(SetFlagRequests(), testing::ElementsAre(std::pair<DWORD, BYTE>{SetFlag::kRecommendFlag, 1},
                                                      std::pair<DWORD, BYTE>{SetFlag::kSpecialListenFlag, 0}));
  EXPECT_EQ(ZelvoStandin::Setting(u"bRecommend"), FALSE);
  EXPECT_EQ(ZelvoStandin::Setting(u"bSpecialListen"), TRUE);
  EXPECT_EQ(options->Value(kPrivateMsgOption, 0), 1u);
  EXPECT_EQ(options->Value(kAtMeRangeOption, 0), 3u);
  EXPECT_EQ(options->Value(kAtMeMsgOption, 0), 1u) << "unchanged: still the scripted value";
  // One report call in total after two applies, the first of which had nothing to apply.
  ASSERT_EQ(reports->Calls().size(), 1u);
  EXPECT_EQ(reports->Calls()[0].args, "0x8001c0b");
  World().Advance(10);
  EXPECT_EQ(Apply(), S_OK);
  // Still the two requests of the apply before, since the list holds all that were sent in the
  // test.
  EXPECT_EQ(SetFlagRequests().size(), 2u) << "applied values moved with the apply";
}

TEST_F(MsgRemindPageTest, ARefusedSendIsRetriedByTheNextApply) {
  // Without a reply the first request stays under way, which is what makes the job refuse the
  // second one.
  World().Server().Silence(kCommand);
  ASSERT_EQ(Create(), S_OK);
  Click(kRecommendMsg);  // on: sent, the job waits for the reply
  EXPECT_EQ(Apply(), S_OK);
  // The switch is back at its state from creation, yet it differs from the value applied a moment
  // ago, so the page has something to send.
  Click(kRecommendMsg);  // off: the busy job refuses
  Click(kPrivateMsg);
  // Cleared so that the last line read below comes from this apply.
  TrellisStandin::ClearLog();
  EXPECT_TRUE(FAILED(Apply())) << "the window keeps the page changed";
  EXPECT_EQ(options->Value(kPrivateMsgOption, 0), 1u) << "the rest is applied";
  EXPECT_EQ(ZelvoStandin::Setting(u"bRecommend"), FALSE) << "the setting is written all the same";
  ASSERT_FALSE(TrellisStandin::LogLines().empty());
  EXPECT_THAT(host::Utf8(TrellisStandin::LogLines().back().text), testing::HasSubstr("refused"));
  // Ends the waiting job. No click follows, so the next request can only come from the applied
  // value the page kept.
  World().Advance(ZelvoStandin::kJobTimeoutMs);
  EXPECT_EQ(Apply(), S_OK);
  EXPECT_THAT(SetFlagRequests(), testing::ElementsAre(std::pair<DWORD, BYTE>{SetFlag::kRecommendFlag, 0},
                                                      std::pair<DWORD, BYTE>{SetFlag::kRecommendFlag, 1}))
      << "the refused change is sent by the next apply";
}

TEST_F(MsgRemindPageTest, OfflineAppliesNothingAndReportsThatWithoutAText) {
  ASSERT_EQ(Create(), S_OK);
  Click(kPrivateMsg);
  CoreAidStandin::SetStatus(kSelf, CoreAidStandin::kStatusOffline);
  EXPECT_TRUE(FAILED(Apply()));
  EXPECT_FALSE(options->Value(kPrivateMsgOption, 0));
  // Nothing is clicked again after going online: the change made before must still be there to
  // apply.
  CoreAidStandin::SetStatus(kSelf, CoreAidStandin::kStatusOnline);
  EXPECT_EQ(Apply(), S_OK);
  EXPECT_EQ(options->Value(kPrivateMsgOption, 0), 1u);
}

TEST_F(MsgRemindPageTest, ApplyRefusesNullOutPointers) {
  ASSERT_EQ(Create(), S_OK);
  LONG pending = 0;
  CRZBSTR text;
  // Called on the page directly, because the Apply helper passes both pointers. Each one is tested
  // alone with the other valid.
  EXPECT_EQ(page->Apply(nullptr, &text), E_INVALIDARG);
  EXPECT_EQ(page->Apply(&pending, nullptr), E_INVALIDARG);
}

}  // namespace
