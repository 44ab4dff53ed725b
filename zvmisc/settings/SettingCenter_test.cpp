/*
 * Tests the settings centre and its window together, from Open down to the apply round, in a
 * simulated host. A recording creator keeps the windows that the plug-in core makes, and
 * UseScriptedPages puts in two pages whose answers the test sets. A typical test opens a page,
 * marks it modified, clicks a button by its name and then plays the page's apply events one at a
 * time, checking the controls, reports and boxes in between.
 */
#include "settings/SettingCenter.h"

#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

#include "LWTestSupport.h"
#include "foundation/CHFrameSelection.h"
#include "lw/ReportEvt.h"
#include "module/ClassList.h"
#include "module/ModuleTesting.h"
#include "settings/SettingWnd.h"
#include "trellis/ExtPoint.h"

namespace {

using host::CFake;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;

// A page whose answers the test scripts; it raises the page events on the test's word.
class CScriptedPage : public CLWControlWrapper<ISettingPage> {
 public:
  // Records the call, so a test can tell that the window also initialised the page it made.
  HRESULT STDMETHODCALLTYPE OnCreate(IUnknown*, LONG_PTR) override {
    created = true;
    return S_OK;
  }
  LONG STDMETHODCALLTYPE HasInputError() override { return inputError; }
  // Answers from the scripted fields and counts the call. announce is the number of kPageApplied
  // events the window should wait for; the page raises none by itself, the test does that with
  // Finish or Succeed.
  HRESULT STDMETHODCALLTYPE Apply(LONG* pending, BSTR* errorText) override {
    ++applies;
    *pending = announce;
    if (!error.empty()) *errorText = SysAllocString(error.c_str());
    return applyResult;
  }
  void Modify() { RaiseEvent(SettingPageEvent::kPageModified, nullptr); }
  // Raises one kPageApplied event with the two values the window reads from it. One call settles
  // one announced upload.
  void Finish(LONG result, std::u16string text = u"") {
    ComPtr<IRZData> bag = host::NewBag();
    bag->SetInt(u"nResult", result);
    bag->SetStr(u"bsErrorMsg", text.c_str());
    RaiseEvent(SettingPageEvent::kPageApplied, bag.Get());
  }
  void Succeed() { Finish(SettingPageEvent::kApplySucceeded); }

  bool created = false;
  LONG inputError = 0;
  LONG announce = 0;
  HRESULT applyResult = S_OK;
  std::u16string error;
  int applies = 0;

 private:
  ~CScriptedPage() override = default;
};

// The scripted pages made so far, by the page they stand for.
enum Kind { kProfile, kHead, kKinds };
// Global, so it outlives a test; TearDown clears it so that Page does not return a page of an
// earlier test.
std::array<std::vector<ComPtr<CScriptedPage>>, kKinds> g_made;
template <Kind K>
HRESULT MakeScripted(ISettingPage** out) {
  ComPtr<CScriptedPage> page = com::MakeCom<CScriptedPage>();
  // The list keeps a reference of its own while Detach hands the other to the window, so a test
  // can still read applies after the window has closed.
  g_made[K].push_back(page);
  *out = static_cast<ISettingPage*>(page.Detach());
  return S_OK;
}

// The windows the plug-in core made, kept for the test.
std::vector<ComPtr<IUnknown>> g_windows;
// The creator that was in place before; RecordWindow calls on to it for the real window.
zvmisc::InstanceCreator g_windowCreator = nullptr;
// Makes the window through the saved creator and records it on success. A window whose later
// Create call fails is recorded too, which is why the retry test counts 1 after the failed Open
// and 2 after the next.
HRESULT RecordWindow(IUnknown* outer, REFIID iid, void** out) {
  const HRESULT hr = g_windowCreator(outer, iid, out);
  if (SUCCEEDED(hr)) g_windows.emplace_back(static_cast<IUnknown*>(*out));
  return hr;
}

// Sets up what the centre needs: an own status that lets Open through, fakes that log usage
// reports and fired events, a fake message box and the recording window creator.
class SettingCentreTest : public LWWorldTest {
 protected:
  void SetUp() override {
    LWWorldTest::SetUp();
    CoreAidStandin::SetStatus(kSelf, CoreAidStandin::kStatusOnline);
    World().Register(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(reports.Get()));
    World().Register(IID_OF(IFireEventExt), static_cast<IFireEventExt*>(fired.Get()));
    World().RegisterFakeClass<host::CLWMessageBoxFake>(SettingWnd::kMessageBoxClass);
    World().InstallFakeService<host::CHostOptionServiceFake>(IID_OF(IHostOptionService));
    g_windowCreator = zvmisc::SetCreatorForTesting(zvmisc::ClassName::CRZZelvoSettingWnd, &RecordWindow);
    centre = World().Create<IRZZelvoSettingCenter>(ClassIds::CRZZelvoSettingCenter);
    ASSERT_TRUE(centre);
  }
  // Closes a window that is still open while the centre and the fakes exist, because closing
  // raises events and may send a report. The references are dropped after that, and the fakes are
  // unregistered before the base class takes the world down.
  void TearDown() override {
    if (ComPtr<ILWWindowCore> window = Window()) window->CloseWnd();
    centre.Reset();
    g_windows.clear();
    for (auto& made : g_made) made.clear();
    zvmisc::SetCreatorForTesting(zvmisc::ClassName::CRZZelvoSettingWnd, g_windowCreator);
    for (auto [name, maker] : installed) SettingWnd::SetPageMakerForTesting(name, maker);
    CCHFrameSelection::GetInstance().SetSelection(-1);
    World().Unregister(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(reports.Get()));
    World().Unregister(IID_OF(IFireEventExt), static_cast<IFireEventExt*>(fired.Get()));
    LWWorldTest::TearDown();
  }

  // Scripted pages in place of the profile and head-portrait pages.
  void UseScriptedPages() {
    // The window's table starts with no maker for these two pages. A window opened after this call
    // shows both tabs ahead of the others.
    installed.push_back({SettingWnd::kProfilePage,
                         SettingWnd::SetPageMakerForTesting(SettingWnd::kProfilePage, &MakeScripted<kProfile>)});
    installed.push_back(
        {SettingWnd::kHeadPage, SettingWnd::SetPageMakerForTesting(SettingWnd::kHeadPage, &MakeScripted<kHead>)});
  }
  // The newest page of that kind, null while none was made. A new window makes new pages, so the
  // result changes after a reopen.
  CScriptedPage* Page(Kind kind) { return g_made[kind].empty() ? nullptr : g_made[kind].back().Get(); }

  // Hands a null name through as a null BSTR, for which the window skips the tab search.
  HRESULT Open(const char16_t* page) {
    CRZBSTR name(page);
    return centre->Open(page ? static_cast<BSTR>(name) : nullptr);
  }
  // The last window made, while it is shown (not destroyed).
  ComPtr<ILWWindowCore> Window() {
    if (g_windows.empty()) return {};
    // A recorded window may be closed already, so visibility decides. Tests read a null result as
    // "the window has closed".
    ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(g_windows.back().Get());
    BOOL visible = FALSE;
    if (!window || FAILED(window->IsWndVisible(&visible)) || !visible) return {};
    return window;
  }
  // Unlike Window, this searches the last recorded window whether or not it is still shown.
  ComPtr<ILWObject> Find(const char16_t* name) {
    return g_windows.empty() ? ComPtr<ILWObject>() : LWStandin::Find(g_windows.back().Get(), name);
  }
  // A missing element fails the test but leaves only this helper; the test body runs on.
  void Click(const char16_t* name) {
    ComPtr<ILWObject> element = Find(name);
    ASSERT_TRUE(element) << host::Utf8(name);
    LWStandin::RaiseEvent(element.Get(), LWEvent::Click);
  }
  std::vector<std::u16string> Tabs() {
    std::vector<std::u16string> names;
    if (ComPtr<ILWObject> panel = Find(u"TabsPanel"))
      for (auto& child : LWStandin::Children(panel.Get())) names.push_back(LWStandin::Name(child.Get()));
    return names;
  }
  // Returns the first pushed tab in panel order, or an empty name when none is pushed.
  std::u16string PushedTab() {
    for (const std::u16string& name : Tabs()) {
      ComPtr<ILWTabButton> tab = QueryAs<ILWTabButton>(Find(name.c_str()).Get());
      LONG value = 0;
      if (tab && SUCCEEDED(tab->GetTabValue(&value)) && value == SettingWnd::kTabPushed) return name;
    }
    return {};
  }
  bool Enabled(const char16_t* name) {
    ComPtr<ILWObject> element = Find(name);
    return element && LWStandin::Enabled(element.Get());
  }
  // Keeps the order of the calls, so ElementsAre checks the sequence as well as the ids.
  std::vector<std::string> Reports() const {
    std::vector<std::string> ids;
    for (const auto& call : reports->Calls()) ids.push_back(call.args);
    return ids;
  }
  std::size_t Fired(const char* guid) const {
    std::size_t n = 0;
    // rfind from position 0 matches only at the start, so this counts the calls whose arguments
    // begin with the GUID; the comparison adds 0 or 1.
    for (const auto& call : fired->Calls()) n += call.args.rfind(guid, 0) == 0;
    return n;
  }
  // A window on the profile page, which the user changed.
  void OpenChanged() {
    UseScriptedPages();
    ASSERT_EQ(Open(SettingWnd::kProfilePage), S_OK);
    ASSERT_TRUE(Page(kProfile));
    // Marks the page changed and the window dirty; without that OK just closes and Apply does
    // nothing.
    Page(kProfile)->Modify();
  }

  ComPtr<IRZZelvoSettingCenter> centre;
  ComPtr<CFake<ILWReportEvt>> reports = com::MakeCom<CFake<ILWReportEvt>>();
  ComPtr<CFake<IFireEventExt>> fired = com::MakeCom<CFake<IFireEventExt>>();
  std::vector<std::pair<const char16_t*, SettingWnd::PageMaker>> installed;
};

// The two event ids are matched against the start of a logged call, the close report against a
// whole one.
constexpr char kApplyStart[] = "{F7F6F422-89C2-4E5D-9B4E-9E17D4FA4AA9}";
constexpr char kApplyResult[] = "{3F84599B-89C2-4E5D-9B4E-9E17D4FA4AA9}";
constexpr char kCloseReport[] = "91A277BF-DC39-4D0A-9107-1DE4A2FAF7D8";

TEST_F(SettingCentreTest, TheTabsAreThePagesThisBuildHasAndTheMessageRemindTabNeedsBit129) {
  struct Case {
    bool bit;
    std::vector<std::u16string> tabs;
  };
  for (const Case& c :
       {Case{false, {SettingWnd::kPrivacyPage}}, Case{true, {SettingWnd::kMsgRemindPage, SettingWnd::kPrivacyPage}}}) {
    // The bit is read while the tabs are built, so it has to be set before Open.
    CoreAidStandin::SetServerControlBit(SettingWnd::kMsgRemindBit, c.bit);
    ASSERT_EQ(Open(nullptr), S_OK);
    EXPECT_EQ(Tabs(), c.tabs) << "bit 129 " << c.bit;
    // An open window would be reused with its old tabs, so it must close before the next case.
    Window()->CloseWnd();
  }
  // The loop leaves bit 129 on, so four tabs show now. The tag page has no maker and stays out.
  UseScriptedPages();
  ASSERT_EQ(Open(u""), S_OK);
  EXPECT_EQ(Tabs(), (std::vector<std::u16string>{SettingWnd::kProfilePage, SettingWnd::kHeadPage,
                                                 SettingWnd::kMsgRemindPage, SettingWnd::kPrivacyPage}));
  EXPECT_EQ(PushedTab(), SettingWnd::kProfilePage) << "the first tab is selected";
  EXPECT_EQ(LWStandin::Text(Find(SettingWnd::kMsgRemindPage).Get()), u"Reminders");
  EXPECT_FALSE(Enabled(u"Btn_Apply"));
  EXPECT_TRUE(Page(kProfile) && Page(kProfile)->created) << "the selected tab's page is made at once";
  EXPECT_FALSE(Page(kHead)) << "other pages wait for their tab";
}

TEST_F(SettingCentreTest, OpenSelectsTheNamedTabAndReusesTheWindowUntilItCloses) {
  UseScriptedPages();
  ASSERT_EQ(Open(SettingWnd::kHeadPage), S_OK);
  EXPECT_EQ(PushedTab(), SettingWnd::kHeadPage);
  ASSERT_TRUE(Page(kHead));
  // One report, not two: the first tab is pushed before its event is bound, so only the later
  // switch to the head page reports.
  EXPECT_THAT(Reports(), ElementsAre("2B1EC0CC-02B0-4B2D-9BB5-D65F3BD2F50D"));
  EXPECT_EQ(Open(SettingWnd::kMsgRemindPage), S_OK) << "no such tab without bit 129";
  EXPECT_EQ(PushedTab(), SettingWnd::kHeadPage);
  EXPECT_EQ(g_windows.size(), 1u);
  const std::vector<std::string> calls = LWStandin::Calls(Window().Get());
  // The 3 is SWP_NOSIZE (1) plus SWP_NOMOVE (2): the call changes the stacking order and nothing
  // else.
  EXPECT_THAT(calls, testing::Contains("ILWWindowBase::SetWndPos(topmost,0,0,0,0,3)"));

  Window()->CloseWnd();
  EXPECT_THAT(Reports(), testing::Contains(kCloseReport)) << "the close box reports";
  ASSERT_EQ(Open(nullptr), S_OK);
  EXPECT_EQ(g_windows.size(), 2u) << "a closed window is replaced";
  EXPECT_EQ(PushedTab(), SettingWnd::kProfilePage);
}

TEST_F(SettingCentreTest, OfflineOpensNothingAndAFailedWindowIsDroppedSoTheNextOpenRetries) {
  CoreAidStandin::SetStatus(kSelf, CoreAidStandin::kStatusOffline);
  EXPECT_EQ(Open(nullptr), E_FAIL);
  EXPECT_THAT(g_windows, IsEmpty());
  CoreAidStandin::SetStatus(kSelf, CoreAidStandin::kStatusOnline);

  // Without its layout the window object is still made, but its Create fails. It is therefore
  // recorded although the centre lets it go.
  TrellisStandin::RemoveStoragePrefix(World().PluginId() + u"xtml:");
  EXPECT_EQ(Open(nullptr), E_FAIL) << "no layout";
  ASSERT_EQ(g_windows.size(), 1u);
  World().SetPluginId(World().PluginId());  // the skin mapped again
  EXPECT_EQ(Open(nullptr), S_OK);
  EXPECT_EQ(g_windows.size(), 2u) << "the failed window was not kept";
  EXPECT_TRUE(Window());
}

TEST_F(SettingCentreTest, OkWithoutChangesClosesAtOnceAndNeverRaisesTheCloseReport) {
  UseScriptedPages();
  ASSERT_EQ(Open(nullptr), S_OK);
  Click(u"Btn_OK");
  EXPECT_FALSE(Window());
  EXPECT_EQ(Page(kProfile)->applies, 0);
  // OK sets m_okPressed before it closes the window, so the closed handler adds no close report to
  // this one.
  EXPECT_THAT(Reports(), ElementsAre("34410D58-1BDD-4139-A535-57555C93A7D2"));

  // The new window is a new object with m_okPressed still false, so closing it by Cancel does
  // report.
  ASSERT_EQ(Open(nullptr), S_OK);
  Click(u"Btn_Cancel");
  EXPECT_FALSE(Window());
  EXPECT_EQ(Reports().back(), kCloseReport) << "Cancel reports the close";
}

TEST_F(SettingCentreTest, OkWaitsForEveryPendingUploadThenCloses) {
  OpenChanged();
  EXPECT_TRUE(Enabled(u"Btn_Apply"));
  // The window counts 2, 1, 0 and closes at 0.
  Page(kProfile)->announce = 2;
  Click(u"Btn_OK");
  EXPECT_EQ(Page(kProfile)->applies, 1);
  EXPECT_EQ(Fired(kApplyStart), 1u);
  EXPECT_TRUE(Window()) << "two uploads are pending";
  EXPECT_FALSE(Enabled(u"Btn_OK"));
  EXPECT_FALSE(Enabled(u"PageContainer"));
  Page(kProfile)->Succeed();
  EXPECT_TRUE(Window());
  Page(kProfile)->Succeed();
  EXPECT_FALSE(Window());
  EXPECT_EQ(Fired(kApplyResult), 2u);
  // The close came from an apply event, yet it follows a press of OK, so it is not reported.
  EXPECT_THAT(Reports(), testing::Not(testing::Contains(kCloseReport)));
}

TEST_F(SettingCentreTest, ApplyReenablesTheControlsWhenTheRoundEndsAndLeavesApplyDisabled) {
  OpenChanged();
  Page(kProfile)->announce = 1;
  Click(u"Btn_Apply");
  EXPECT_FALSE(Enabled(u"Btn_OK"));
  // The only announced event ends the round. Apply had cleared m_closeAfterApply, so the window
  // stays open.
  Page(kProfile)->Succeed();
  EXPECT_TRUE(Window());
  EXPECT_TRUE(Enabled(u"Btn_OK"));
  EXPECT_TRUE(Enabled(u"PageContainer"));
  EXPECT_FALSE(Enabled(u"Btn_Apply")) << "nothing left to apply";
  Click(u"Btn_Apply");
  EXPECT_EQ(Page(kProfile)->applies, 1) << "a clean window applies nothing";
}

TEST_F(SettingCentreTest, AFailureFollowedByASuccessKeepsTheFailedChangeAndTheWindow) {
  OpenChanged();
  // The head page is made when its tab is first selected, so the tab has to be clicked before Page
  // returns it.
  Click(SettingWnd::kHeadPage);
  ASSERT_TRUE(Page(kHead));
  Page(kHead)->Modify();
  Page(kProfile)->announce = 1;
  Page(kHead)->announce = 1;
  // Both pages are applied, 1 + 1 = 2 events pending. The profile's failure takes the count to 1
  // and the controls stay off; the head page's success takes it to 0, and the failed round then
  // blocks the close that OK asked for.
  Click(u"Btn_OK");
  Page(kProfile)->Finish(-3, u"The nickname was refused.");
  ASSERT_EQ(ZelvoStandin::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(ZelvoStandin::MessageBoxCalls()[0].text, u"The nickname was refused.");
  EXPECT_EQ(ZelvoStandin::MessageBoxCalls()[0].flags, SettingWnd::kErrorBoxType);
  EXPECT_FALSE(Enabled(u"Btn_OK")) << "the head upload is still pending";
  Page(kHead)->Succeed();
  ASSERT_TRUE(Window()) << "OK does not close over a failure";
  EXPECT_TRUE(Enabled(u"Btn_OK"));
  EXPECT_TRUE(Enabled(u"Btn_Apply")) << "the window is still dirty";

  // The first round cleared the changed mark of the head page alone, so this one skips it.
  Click(u"Btn_Apply");
  EXPECT_EQ(Page(kProfile)->applies, 2) << "the failed page is applied again";
  EXPECT_EQ(Page(kHead)->applies, 1) << "the page that succeeded is clean";
}

TEST_F(SettingCentreTest, APageWithTwoEventsStaysChangedWhenOneFails) {
  OpenChanged();
  Page(kProfile)->announce = 2;
  Click(u"Btn_Apply");
  Page(kProfile)->Succeed();
  // The earlier success does not outweigh this failure: the page's failed mark lasts until the
  // round ends, so its changed mark survives.
  Page(kProfile)->Finish(-3, u"");
  EXPECT_THAT(ZelvoStandin::MessageBoxCalls(), IsEmpty()) << "an empty text shows no box";
  EXPECT_TRUE(Enabled(u"Btn_Apply"));
  // With nothing announced the round ends inside the click, so Apply is off as soon as Click
  // returns.
  Page(kProfile)->announce = 0;
  Click(u"Btn_Apply");
  EXPECT_EQ(Page(kProfile)->applies, 2);
  EXPECT_FALSE(Enabled(u"Btn_Apply"));
}

TEST_F(SettingCentreTest, AnEventBeyondWhatItsPageAnnouncedIsStale) {
  OpenChanged();
  Page(kProfile)->announce = 1;
  Click(u"Btn_Apply");
  Page(kProfile)->Succeed();
  // The single announced event is used up, so the page's pending count is 0. The extra event below
  // is dropped before it can clear the mark set here.
  Page(kProfile)->Modify();
  Page(kProfile)->Succeed();  // the finished upload reports once more
  EXPECT_TRUE(Enabled(u"Btn_Apply")) << "the new change is not taken as applied";
  Page(kProfile)->announce = 0;
  Click(u"Btn_OK");
  EXPECT_EQ(Page(kProfile)->applies, 2);
  EXPECT_FALSE(Window());
}

TEST_F(SettingCentreTest, AFailedApplyStopsTheRoundAndAnInputErrorAppliesNothing) {
  OpenChanged();
  Click(SettingWnd::kHeadPage);
  Page(kHead)->Modify();
  // A failing Apply ends the loop. Nothing is pending, so the round finishes in the same click and
  // the controls come back on.
  Page(kProfile)->applyResult = E_FAIL;
  Page(kProfile)->error = u"Type a nickname.";
  Click(u"Btn_Apply");
  EXPECT_EQ(Page(kHead)->applies, 0) << "pages after a failure are not applied";
  EXPECT_EQ(ZelvoStandin::MessageBoxCalls().size(), 1u);
  EXPECT_TRUE(Enabled(u"Btn_OK"));

  Page(kProfile)->applyResult = S_OK;
  // The input check runs ahead of the first Apply, so an error on the second page also holds back
  // the first, whose count stays at 1.
  Page(kHead)->inputError = 1;
  Click(u"Btn_Apply");
  EXPECT_EQ(Page(kProfile)->applies, 1) << "nothing is applied while a page has an input error";
  EXPECT_EQ(PushedTab(), SettingWnd::kHeadPage);
  EXPECT_TRUE(Enabled(u"Btn_OK"));
}

TEST_F(SettingCentreTest, AMemberOnlyFrameOfANonMemberIsRefusedWithTheBox) {
  struct Case {
    LONG button;
    const char* report;
  };
  for (Case c : {Case{1, "0x8002a1d"}, Case{2, "0x8002a1e"}}) {
    // The answer is set before the box exists, because the box is made and run inside the click.
    World().OnMake<host::CLWMessageBoxFake>([button = c.button](host::CLWMessageBoxFake& box) { box.SetButton(button); });
    OpenChanged();
    // Must follow OpenChanged: creating the window resets the selection to -1.
    CCHFrameSelection::GetInstance().SetSelection(0);
    // The log still holds the reports of the earlier case and of opening, so only what the click
    // adds is compared.
    const std::size_t before = Reports().size();
    Click(u"Btn_OK");
    const std::vector<std::string> all = Reports();
    EXPECT_THAT(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                ElementsAre("34410D58-1BDD-4139-A535-57555C93A7D2", "0x8002a1c", c.report));
    EXPECT_EQ(World().Last<host::CLWMessageBoxFake>()->Text(),
              u"This head frame is for members only. Choose another frame, or become a member to use it.");
    EXPECT_EQ(Page(kProfile)->applies, 0);
    EXPECT_TRUE(Window());
    Window()->CloseWnd();
  }
  CoreAidStandin::SetAccountFlag(kSelf, SettingWnd::kMemberFlag);
  OpenChanged();
  CCHFrameSelection::GetInstance().SetSelection(0);
  Click(u"Btn_Apply");
  EXPECT_EQ(Page(kProfile)->applies, 1) << "a member applies the frame";
}

TEST_F(SettingCentreTest, TheCentreRegistersThePrivacyReportCodecWhileItRuns) {
  ComPtr<IZVServiceObject> service = QueryAs<IZVServiceObject>(centre.Get());
  ASSERT_EQ(service->Init(), S_OK);
  DWORD flag = 0;
  ASSERT_TRUE(TrellisStandin::ReportCodec(PrivacyReport::kReportId, &flag));
  EXPECT_EQ(flag, PrivacyReport::kRegisterFlag);
  Util::DataReport::SetDataDWord(PrivacyReport::kReportId, u"dw-wPrivacySettingCanBeFind", 0x10001);
  Util::DataReport::SetDataDWord(PrivacyReport::kReportId, u"dw-wPrivacySettingAge", 2);
  std::vector<BYTE> bytes;
  ASSERT_EQ(TrellisStandin::EncodeReport(PrivacyReport::kReportId, &bytes), S_OK);
  // Each record is tag, length and value, two bytes each, high byte first. 0,1 0,2 0,2 is tag 1,
  // length 2, value 2; 0,4 0,2 0,1 is tag 4 with 1, the low word of 0x10001. Tag 1 comes first
  // although its value was set last.
  EXPECT_EQ(bytes, (std::vector<BYTE>{0, 1, 0, 2, 0, 2, 0, 4, 0, 2, 0, 1})) << "tag order, low words, unset left out";
  EXPECT_EQ(service->Uninit(), S_OK);
  EXPECT_FALSE(TrellisStandin::ReportCodec(PrivacyReport::kReportId));
}

}  // namespace
