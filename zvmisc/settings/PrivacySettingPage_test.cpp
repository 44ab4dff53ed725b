/*
 * Runs the page against a fake permission service and the real report codec, and checks the shown
 * switches, the written values and the encoded report. Fetches stay open until a test answers them
 * with ReplyPrivacy or ReplyFindable, so cached and fetched states can be looked at one after the
 * other. The fixture registers the codec before any page exists, because Report() encodes through
 * it.
 */
#include "settings/PrivacySettingPage.h"

#include <gmock/gmock.h>

#include "LWTestSupport.h"
#include "settings/PrivacySettingReportCodec.h"
#include "trellis/DataReport.h"

namespace {

using host::CFake;
using namespace PrivacyPage;

constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;

// Holds just the two keys the page shows; the birthday flags, which the page only writes, are left
// out.
ComPtr<IRZData> PrivacyBag(DWORD trade, DWORD showForFriend) {
  ComPtr<IRZData> bag;
  Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
  bag->SetDWord(u"bIsWorkExperienceVisible", trade);
  bag->SetDWord(u"bIsMsgVisibleInOstraPanel", showForFriend);
  return bag;
}

// A findable result {"arrUin": [{"dwUin": uin, "cFlag": flag}]}.
ComPtr<IRZData> FindableBag(DWORD uin, BYTE flag) {
  ComPtr<IRZData> record, bag;
  ComPtr<IRZArray> records;
  Util::Data::CreateRZData(record.ReleaseAndGetAddressOf());
  Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
  Util::Data::CreateRZArray(records.ReleaseAndGetAddressOf());
  record->SetDWord(u"dwUin", uin);
  record->SetByte(u"cFlag", flag);
  records->AddData(record.Get());
  bag->SetArray(u"arrUin", records.Get());
  return bag;
}

class PrivacyPageTest : public LWWorldTest {
 protected:
  void SetUp() override {
    LWWorldTest::SetUp();
    permissions = World().InstallFakeService<host::CZVPermissionServiceFake>(IID_OF(IZVPermissionService));
    codec = com::MakeCom<CZelvoPrivacySettingReportCodec>();
    Util::DataReport::RegisterCodec(PrivacyReport::kReportId, PrivacyReport::kRegisterFlag, codec.Get());
    ASSERT_TRUE(SUCCEEDED(
        Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), parent.ReleaseAndGetVoidAddressOf())));
  }
  void TearDown() override {
    // The page must still be alive to give up the sink. The codec is unregistered after the page
    // is gone and before the base class tears down.
    if (page) QueryAs<ILWElementPart20>(static_cast<ILWObject*>(page.Get()))->UnadviseEvents(events.Get());
    if (parent) LWStandin::Destroy(parent.Get());
    page.Reset();
    parent.Reset();
    Util::DataReport::UnRegisterCodec(codec.Get());
    codec.Reset();
    LWWorldTest::TearDown();
  }

  HRESULT Create() {
    page = com::MakeCom<CPrivacySettingPage>();
    // Advised before OnCreate, so that changes raised while the first values are shown would be
    // counted.
    QueryAs<ILWElementPart20>(static_cast<ILWObject*>(page.Get()))
        ->AdviseEvent(SettingPageEvent::kPageModified, events.Get());
    return page->OnCreate(parent.Get(), 0);
  }
  ComPtr<ILWObject> Find(const char16_t* name) { return LWStandin::Find(parent.Get(), name); }
  bool Checked(const char16_t* name) {
    BOOL checked = FALSE;
    QueryAs<ILWCheckBox>(Find(name).Get())->GetCheck(&checked);
    return checked != FALSE;
  }
  void SetChecked(const char16_t* name, bool checked) {
    // A click toggles, so it is raised only when the state differs; asking for the present state
    // raises no change. Clicking makes the page see a change by the user.
    if (Checked(name) != checked) LWStandin::RaiseEvent(Find(name).Get(), LWEvent::Click);
  }
  HRESULT Apply(std::u16string* text = nullptr) {
    LONG pending = 0;
    CRZBSTR error;
    const HRESULT hr = page->Apply(&pending, &error);
    EXPECT_EQ(pending, 0) << "the page applies synchronously";
    if (text) *text = std::u16string(error.view());
    return hr;
  }
  // The report as the report service sends it: {tag, value} per value set.
  std::vector<std::pair<WORD, WORD>> Report() {
    std::vector<BYTE> bytes;
    EXPECT_EQ(TrellisStandin::EncodeReport(PrivacyReport::kReportId, &bytes), S_OK);
    std::vector<std::pair<WORD, WORD>> records;
    // A record is 6 bytes with the high byte first: tag, length, value. The bytes 0 3 0 2 0 1 give
    // {3, 1}; the length is skipped.
    for (std::size_t i = 0; i + 6 <= bytes.size(); i += 6)
      records.push_back({WORD(bytes[i] << 8 | bytes[i + 1]), WORD(bytes[i + 4] << 8 | bytes[i + 5])});
    return records;
  }
  std::size_t Modified() const { return events->Calls().size(); }

  host::CZVPermissionServiceFake* permissions = nullptr;
  ComPtr<CZelvoPrivacySettingReportCodec> codec;
  ComPtr<CFake<ILWElementEventSink>> events = com::MakeCom<CFake<ILWElementEventSink>>();
  ComPtr<ILWObject> parent;
  ComPtr<CPrivacySettingPage> page;
};

TEST_F(PrivacyPageTest, ShowsCachedThenFetchedValuesWithoutAChange) {
  ZelvoStandin::SetPrivatePermissionInfo(PrivacyBag(1, 0).Get());
  ASSERT_EQ(Create(), S_OK);
  EXPECT_TRUE(Checked(kTrade));
  EXPECT_FALSE(Checked(kShowForFriend));
  EXPECT_EQ(permissions->CallCount("FetchPrivacy"), 1u);
  // Also fixes the order: the privacy fetch, with type 6, is the first call the service sees.
  EXPECT_EQ(permissions->Calls()[0].args, "6, done, 0");
  ASSERT_EQ(permissions->CallCount("FetchFindableFlags"), 1u);

  // The code -2 is the one the page takes as success, as the S_OK shows. Both flags are the
  // reverse of the cached ones, so each switch has to move.
  EXPECT_EQ(permissions->ReplyPrivacy(-2, PrivacyBag(0, 1).Get()), S_OK);
  EXPECT_FALSE(Checked(kTrade));
  EXPECT_TRUE(Checked(kShowForFriend));
  EXPECT_EQ(permissions->ReplyFindable(-2, FindableBag(kSelf, kFindable).Get()), S_OK);
  EXPECT_TRUE(Checked(kCanBeFind));
  EXPECT_EQ(permissions->ReplyFindable(-2, FindableBag(kSelf, kNotFindable).Get()), S_OK);
  EXPECT_FALSE(Checked(kCanBeFind));
  EXPECT_EQ(Modified(), 0u) << "fetched values are no change";

  SetChecked(kTrade, true);
  SetChecked(kCanBeFind, true);
  // The page must notify again once the fetched values are shown; the two clicks count 2.
  EXPECT_EQ(Modified(), 2u) << "each user change raises one";
}

TEST_F(PrivacyPageTest, FetchResultsThatDoNotApplyChangeNothing) {
  ASSERT_EQ(Create(), S_OK);
  // Both switches are turned on first, so that a bag taken over by mistake would show: the one
  // below would clear this switch and set the friends switch.
  SetChecked(kTrade, true);
  SetChecked(kCanBeFind, true);
  EXPECT_EQ(permissions->ReplyPrivacy(-3, PrivacyBag(0, 1).Get()), E_FAIL);
  EXPECT_EQ(permissions->ReplyPrivacy(-2, nullptr), E_FAIL);
  EXPECT_TRUE(Checked(kTrade));
  EXPECT_FALSE(Checked(kShowForFriend));

  ComPtr<IRZData> empty;
  Util::Data::CreateRZData(empty.ReleaseAndGetAddressOf());
  struct Case {
    LONG code;
    ComPtr<IRZData> bag;
    const char* why;
  };
  // Each bag that carries a flag is built so that accepting it would either clear the switch or
  // act on a value outside 0 and 1.
  const Case cases[] = {
      {-3, FindableBag(kSelf, kNotFindable), "a failure"},
      {-2, FindableBag(kSelf + 1, kNotFindable), "another user"},
      {-2, FindableBag(kSelf, 5), "an unknown flag"},
      {-2, empty, "no records"},
  };
  for (const Case& c : cases) {
    // The return value is left out because it differs: the failure code gives E_FAIL, the other
    // three cases S_OK.
    permissions->ReplyFindable(c.code, c.bag.Get());
    EXPECT_TRUE(Checked(kCanBeFind)) << c.why;
  }
}

TEST_F(PrivacyPageTest, ApplyWritesEverySwitchAndFillsTheReport) {
  ASSERT_EQ(Create(), S_OK);
  SetChecked(kTrade, false);
  SetChecked(kCanBeFind, true);
  SetChecked(kShowForFriend, true);
  ASSERT_EQ(Apply(), S_OK);
  ASSERT_EQ(permissions->m_privacyWrites.size(), 2u);
  EXPECT_EQ(permissions->m_privacyWrites[0].type, 4u);
  EXPECT_EQ(permissions->m_privacyWrites[1].type, 2u);
  for (const auto& write : permissions->m_privacyWrites) {
    ASSERT_TRUE(write.privacy);
    // The 9 is no value the page writes, so a key missing from the bag would show up in the
    // comparison.
    DWORD year = 9, monthDay = 9, trade = 9, friends = 9;
    write.privacy->GetDWord(u"bIsYearOfBirthDayVisible", &year);
    write.privacy->GetDWord(u"bIsMonthAndDayOfBirthDayVisible", &monthDay);
    write.privacy->GetDWord(u"bIsWorkExperienceVisible", &trade);
    write.privacy->GetDWord(u"bIsMsgVisibleInOstraPanel", &friends);
    EXPECT_EQ(std::vector<DWORD>({year, monthDay, trade, friends}), std::vector<DWORD>({0, 0, 0, 1}));
  }
  ASSERT_EQ(permissions->CallCount("SetFindable"), 1u);
  // The last call is the findable write, whose flag is 0 when the switch is on.
  EXPECT_EQ(permissions->Calls().back().args, "0, 0") << "findable";
  using R = std::pair<WORD, WORD>;
  // Tags 1 and 2 are the birthday flags, which are always off (2). Trade is off, so tag 3 holds 2,
  // and findable is on, so tag 4 holds 1.
  EXPECT_THAT(Report(), testing::ElementsAre(R{1, 2}, R{2, 2}, R{3, 2}, R{4, 1}));

  SetChecked(kTrade, true);
  SetChecked(kCanBeFind, false);
  ASSERT_EQ(Apply(), S_OK);
  EXPECT_EQ(permissions->Calls().back().args, "1, 0") << "not findable";
  // The second apply replaces the values: there are still four records, with tags 3 and 4 turned
  // round.
  EXPECT_THAT(Report(), testing::ElementsAre(R{1, 2}, R{2, 2}, R{3, 1}, R{4, 2}));
}

TEST_F(PrivacyPageTest, FailuresReportTheirTextOrNone) {
  ASSERT_EQ(Create(), S_OK);
  EXPECT_EQ(page->Apply(nullptr, nullptr), E_INVALIDARG);

  std::u16string text;
  permissions->SetAnswer("SetFindable", E_FAIL);
  EXPECT_EQ(Apply(&text), E_FAIL);
  EXPECT_FALSE(text.empty()) << "a refused write shows the failure prompt";
  // The two birthday values and trade are set; the findable value is missing because its write was
  // refused.
  EXPECT_EQ(Report().size(), 3u) << "the values before the findable write are set";

  // The three values left from the apply above have to go, or the check for an empty report would
  // find them. The codec is registered again because Report() needs it.
  TrellisStandin::ResetReports();
  Util::DataReport::RegisterCodec(PrivacyReport::kReportId, PrivacyReport::kRegisterFlag, codec.Get());
  // The findable write is still scripted to fail as well, but Apply returns before reaching it.
  permissions->SetAnswer("SetPrivacy", E_FAIL);
  EXPECT_EQ(Apply(&text), E_FAIL);
  EXPECT_FALSE(text.empty());
  EXPECT_TRUE(Report().empty()) << "nothing is reported after a refused privacy write";

  // With no service Apply fails before its first write and leaves the text null, unlike the two
  // refused writes above.
  World().RegisterService(IID_OF(IZVPermissionService), nullptr);
  EXPECT_EQ(Apply(&text), E_FAIL);
  EXPECT_TRUE(text.empty()) << "without the service: no box";
}

}  // namespace
