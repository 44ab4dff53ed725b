#include "panel/MainPanelServiceBarExtEntry.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "ModuleWorldTest.h"
#include "lw/ReportEvt.h"
#include "lw/standin/LWStandin.h"
#include "module/ClassList.h"

namespace {

using host::CFake;
using testing::ElementsAre;

constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;
constexpr char16_t kAccount[] = u"me_account";

// Bundle templates of the tool tip, short so that a check reads the whole text.
const std::pair<const char16_t*, const char16_t*> kTexts[] = {
    {u"Zelvo_MainPanelVas_DefaultText", u"Zelvo"},
    {u"Zelvo_MainPanelVas_NewPrivateMsg", u"private {PRIVATECOUNT}"},
    {u"Zelvo_MainPanelVas_NewAtMeMsg", u"at-me {ATMECOUNT}"},
    {u"Zelvo_MainPanelVas_IJoined", u"joined {IJOINED}"},
    {u"Zelvo_MainPanelVas_NewFans", u"fans {COUNT}"},
    {u"Zelvo_MainPanelVas_SysNotice", u"notices {COUNT}"},
    {u"Zelvo_MainPanelVas_OstraFriendsMsg", u"friends {COUNT}"},
    {u"ZelvoOfficeName", u"Zelvo office"},
};

// Holds one entry with its handler and the fakes around it. The starting state is an enabled,
// registered user with a known account; a test that needs something else changes it, before
// Create() when the entry reads it during creation and afterwards when it is read per call.
class ServiceBarTest : public ModuleWorldTest {
 protected:
  // Fakes have to be in place before Create(), because the entry already calls the start service,
  // fires its event and may fetch counts while it is constructed. A fake installed later would
  // miss those calls.
  void SetUp() override {
    ModuleWorldTest::SetUp();
    for (const auto& [key, text] : kTexts) TrellisStandin::SetBundleString(World().PluginId() + u":" + key, text);
    ZelvoStandin::SetZelvoEnable(TRUE);
    ZelvoStandin::SetRegZelvo(TRUE);
    ZelvoStandin::SetAccountInfo(kSelf, u"Me", u"Me", kAccount);
    counts = World().InstallFakeService<host::CZVNewCountServiceFake>(IID_OF(IZVNewCountService));
    newest = World().InstallFakeService<host::CZVNewestMsgServiceFake>(IID_OF(IZVNewestMsgService));
    users = World().InstallFakeService<host::CZVUserInfoServiceFake>(IID_OF(IZVUserInfoService));
    states = World().InstallFakeService<host::CExtensionStateServiceFake>(IID_OF(IExtensionStateService));
    permissions = World().InstallFakeService<CFake<IZVPermissionService>>(IID_OF(IZVPermissionService));
    start = World().InstallFakeService<CFake<IZVPanelStartService>>(IID_OF(IZVPanelStartService));
    access = World().InstallFakeService<CFake<IZVAccessibilityNotify>>(IID_OF(IZVAccessibilityNotify));
    pages = World().InstallFakeService<CFake<IZVWebPageService>>(IID_OF(IZVWebPageService));
    buddies = World().InstallFakeService<CFake<IZVBuddyNotifyService>>(IID_OF(IZVBuddyNotifyService));
    // Reports and fired events go to objects the fixture owns through ComPtr. They are registered
    // by hand here and therefore have to be unregistered by hand in TearDown.
    World().Register(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(reports.Get()));
    World().Register(IID_OF(IFireEventExt), static_cast<IFireEventExt*>(fired.Get()));
  }
  void TearDown() override {
    // The handler and entry go first, while the fakes are still reachable, since the entry
    // unregisters its sinks as it is destroyed. Both resets are harmless when a test has already
    // released them.
    handler.Reset();
    entry.Reset();
    World().Unregister(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(reports.Get()));
    World().Unregister(IID_OF(IFireEventExt), static_cast<IFireEventExt*>(fired.Get()));
    ModuleWorldTest::TearDown();
  }

  // The host builds its main panel: the entry and its handler. The permission queries'
  // replies (when the server is scripted) have arrived when it returns.
  void Create() {
    entry = World().Create<IExtPointEntry>(ClassIds::CMainPanelServiceBarExtEntry);
    // A failed ASSERT leaves only this helper, not the calling test; the test would go on with an
    // empty entry or handler.
    ASSERT_TRUE(entry);
    handler = host::HandlerOf<IMainPanelItemHandler>(entry.Get());
    ASSERT_TRUE(handler);
    // Delivers the replies to the queries sent during construction. Tests that check settings
    // right after Create() depend on it.
    World().RunUntilIdle();
  }
  // Scripts successful answers to both permission queries: the flag values as pairs of id and
  // value, and the list of flag ids. It must run before Create(), which sends the queries.
  void ScriptFlags(std::vector<std::pair<DWORD, BYTE>> values, std::vector<DWORD> ids) {
    World().Server().On(host::kPermissionCommand, host::PermissionFlagServer(host::FlagValueReply(kSelf, values),
                                                                             host::FlagIdsReply(kSelf, ids)));
  }

  // The entry's registered sink of event interface I.
  template <class I>
  ComPtr<I> Event() {
    // The byModule test skips listeners a test registered itself, such as the fake in the at-me
    // test, so an event raised here reaches the entry alone. Without a registration the result is
    // empty, and callers that use it directly would dereference null.
    for (const auto& r : World().Registrations(IID_OF(I)))
      if (r.byModule) return QueryAs<I>(r.object.Get());
    return {};
  }

  // Each call is a real query with its side effects: it can send the visit report or the
  // first-fetch report, so the number of calls matters in the tests that count reports.
  ComPtr<IRZData> Properties() {
    ComPtr<IRZData> properties;
    EXPECT_EQ(handler->GetItemProperties(0, 0, 0, properties.ReleaseAndGetAddressOf()), S_OK);
    return properties;
  }
  std::u16string ToolTip() { return host::StrOf(Properties().Get(), u"toolTip"); }

  // Count-event list of bags {wCountType}.
  static ComPtr<IRZArray> CountEvent(std::vector<WORD> types) {
    // An empty vector gives an existing list without items, which the entry treats differently
    // from a null list: the first is accepted, the second answers E_INVALIDARG.
    ComPtr<IRZArray> list;
    Util::Data::CreateRZArray(list.ReleaseAndGetAddressOf());
    for (WORD type : types) {
      ComPtr<IRZData> item = host::NewBag();
      item->SetWord(u"wCountType", type);
      list->AddData(item.Get());
    }
    return list;
  }
  static ComPtr<IRZArray> Uins(std::vector<DWORD> uins) {
    ComPtr<IRZArray> list;
    Util::Data::CreateRZArray(list.ReleaseAndGetAddressOf());
    for (DWORD uin : uins) list->AddDWord(uin);
    return list;
  }

  // Counts the state changes recorded so far that match point, extension and key together. The
  // record is not cleared here, so a test interested in one event takes the difference around it.
  std::size_t StatesOf(REFGUID point, REFGUID extension, const std::u16string& key) {
    std::size_t n = 0;
    for (const auto& s : World().ExtensionStates()) n += s.point == point && s.extension == extension && s.key == key;
    return n;
  }
  // One refresh of the item appears as one state change under the key "default", which makes this
  // count equal to the number of refreshes.
  std::size_t ItemRefreshes() {
    return StatesOf(MainPanelGuids::ServiceBarPoint, IID_OF(IMainPanelServiceBarExtEntry), u"default");
  }
  std::vector<std::string> Reports() const {
    std::vector<std::string> ids;
    for (const auto& call : reports->Calls()) ids.push_back(call.args);
    return ids;
  }
  // Renders a jump as page, origin and mode, dropping the mode with its space when it is empty,
  // for example "JumpRegUrl im.perinfo.perinfo.icon". Account and jump data are not part of the
  // text and need their own checks.
  std::vector<std::string> Jumps() const {
    std::vector<std::string> jumps;
    for (const auto& j : ZelvoStandin::WebJumps())
      jumps.push_back(j.page + " " + host::Utf8(j.from) + (j.mode.empty() ? "" : " " + host::Utf8(j.mode)));
    return jumps;
  }
  // Keeps the calls of one method in call order and drops the rest, so an expected list also fixes
  // how often the method ran.
  template <class Fake>
  static std::vector<std::string> ArgsOf(Fake* fake, const std::string& method) {
    std::vector<std::string> args;
    for (const auto& call : fake->Calls())
      if (call.method == method) args.push_back(call.args);
    return args;
  }
  // Returns nullopt for a setting that was not written, which is different from one written as
  // FALSE.
  static std::optional<BOOL> Setting(const char16_t* key) { return ZelvoStandin::Setting(key); }

  ComPtr<IExtPointEntry> entry;
  ComPtr<IMainPanelItemHandler> handler;
  host::CZVNewCountServiceFake* counts = nullptr;
  host::CZVNewestMsgServiceFake* newest = nullptr;
  host::CZVUserInfoServiceFake* users = nullptr;
  host::CExtensionStateServiceFake* states = nullptr;
  CFake<IZVPermissionService>* permissions = nullptr;
  CFake<IZVPanelStartService>* start = nullptr;
  CFake<IZVAccessibilityNotify>* access = nullptr;
  CFake<IZVWebPageService>* pages = nullptr;
  CFake<IZVBuddyNotifyService>* buddies = nullptr;
  ComPtr<CFake<ILWReportEvt>> reports = com::MakeCom<CFake<ILWReportEvt>>();
  ComPtr<CFake<IFireEventExt>> fired = com::MakeCom<CFake<IFireEventExt>>();
};

// Creation is checked for exactly one module registration per interface listed here. A new event
// sink in the entry needs a line here to be covered by that check.
const GUID* const kEvents[] = {
    &IID_OF(IZVPermissionRefreshEvt), &IID_OF(IZVNewCountEvt),   &IID_OF(IZVNewRecvMsgNotifyEvt),
    &IID_OF(IZVRelationEvt),          &IID_OF(IZVRegStateEvt),   &IID_OF(IZVLoginEvt),
    &IID_OF(IZVAtMeMsgEvt),           &IID_OF(IZVNewestInfoEvt), &IID_OF(IContactStatusEvt),
    &IID_OF(IAddBuddyNotifyEvt),
};

TEST_F(ServiceBarTest, CreationAnnouncesItselfSendsBothQueriesAndListensToTenEvents) {
  ZelvoStandin::SetAutoFetch(TRUE);
  // The server receives the queries but does not answer, so both are still in flight when the
  // entry is released at the end of the test.
  World().Server().Silence(host::kPermissionCommand);
  Create();
  EXPECT_THAT(ArgsOf(fired.Get(), "FireEvent"), ElementsAre("{1BC69418-BB18-4FDC-B11B-9E6019E995E7}, 0, 1"));
  std::vector<WORD> sent;
  for (const auto& r : World().Server().RequestsFor(host::kPermissionCommand))
    sent.push_back(host::PermissionSubCommandOf(r.body));
  // The order is part of the check: the flag-value query, 0x109, goes out before the flag-ids
  // query, 0x187.
  EXPECT_THAT(sent, ElementsAre(0x109, 0x187));
  EXPECT_EQ(World().JournalFind("zelvo", "Util::Zelvo::CreateSceneData").back().args, "type=40, id=50002673");
  EXPECT_THAT(ArgsOf(start, "OnServiceBarMade"), ElementsAre("0, 0, 0, 0"));
  EXPECT_THAT(ArgsOf(counts, "FetchCounts"), ElementsAre("14, 0")) << "automatic fetching";

  for (const GUID* iid : kEvents) {
    std::size_t mine = 0;
    for (const auto& r : World().Registrations(*iid)) mine += r.byModule;
    EXPECT_EQ(mine, 1u) << GuidToString(*iid);
  }
  ComPtr<IRZData> info;
  ComPtr<IRZData> filter = World().Registrations(IID_OF(IZVRegStateEvt))[0].config;
  ASSERT_TRUE(filter && SUCCEEDED(filter->GetData(u"info", info.ReleaseAndGetAddressOf())));
  EXPECT_EQ(host::StrOf(info.Get(), u"type"), u"2") << "only the microblog account's state";

  // Released, the entry leaves nothing registered, and what the host kept answers late.
  ComPtr<IZVLoginEvt> login = Event<IZVLoginEvt>();
  entry.Reset();
  EXPECT_TRUE(World().ModuleRegistrations().empty());
  EXPECT_EQ(login->OnLogin(1), E_UNEXPECTED);
  IRZData* none = nullptr;
  EXPECT_EQ(handler->GetItemProperties(0, 0, 0, &none), E_UNEXPECTED);
  EXPECT_EQ(handler->IMainPanelItemHandler_Slot2(), E_UNEXPECTED);
  EXPECT_EQ(World().LeftoverReferences(), "") << "the queries in flight went with the entry";
}

// Each case gives one flag-ids reply and reads the settings after creation. Id 1026 works in
// reverse: bAtMeNotEmptyMsg is 1 when the id is missing and 0 when it is present. An id without a
// setting, such as 77, changes nothing, and a refusal or a reply without ids leaves the old values
// in place.
TEST_F(ServiceBarTest, TheFlagIdsReplyBecomesTheEightSettings) {
  const char16_t* const kKeys[] = {u"bAtMeNotEmptyMsg", u"bSpecialListen", u"bRecommend", u"bAIOIcon",
                                   u"bSquare",          u"bWebShow",       u"bPreLoad",   u"bSourcePreLoad"};
  struct Case {
    const char* what;
    std::vector<BYTE> reply;
    BOOL accessible;
    std::vector<BOOL> settings;  // in kKeys order; empty: none written
  };
  // Neither TRUE nor FALSE, so a setting that still reads 7 was not written, while one that was
  // set to FALSE reads 0.
  constexpr BOOL kUnwritten = 7;
  const std::vector<Case> cases = {
      {"no 1026", host::FlagIdsReply(kSelf, {3120, 3156, 77}), FALSE, {1, 1, 0, 0, 0, 0, 0, 1}},
      {"all on",
       host::FlagIdsReply(kSelf, {1026, 3120, 3121, 3123, 3144, 3149, 3150, 3156}),
       FALSE,
       {0, 1, 1, 1, 1, 1, 1, 1}},
      {"web pages off while accessible", host::FlagIdsReply(kSelf, {3149, 3150}), TRUE, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"refused", host::PermissionRefusal(0x187, 3), FALSE, {}},
      {"no ids", host::WireWriter().Word(0x187).Byte(0).DWord(kSelf).DWord(0).DWord(2).Take(), FALSE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char16_t* key : kKeys) ZelvoStandin::SetSetting(key, kUnwritten);
    // Has to be set before Create(), since the reply is turned into settings inside it. With
    // accessibility on, ids 3149 and 3150 no longer switch on bWebShow and bPreLoad.
    ZelvoStandin::SetSetting(u"bAccessible", c.accessible);
    // The lambda captures this copy by value, so the server script owns its bytes and does not
    // refer to the case table.
    const std::vector<BYTE> reply = c.reply;
    World().Server().On(host::kPermissionCommand, [reply](const std::vector<BYTE>& body) {
      // Only the flag-ids query gets the case's reply; the flag-value query fails, which shows
      // that the settings do not depend on it.
      return host::PermissionSubCommandOf(body) == 0x187 ? host::ServerAnswer::Reply(reply)
                                                         : host::ServerAnswer::Failure();
    });
    Create();
    for (std::size_t i = 0; i < std::size(kKeys); ++i)
      EXPECT_EQ(Setting(kKeys[i]), c.settings.empty() ? kUnwritten : c.settings[i]) << host::Utf8(kKeys[i]);
    entry.Reset();
    handler.Reset();
  }
}

TEST_F(ServiceBarTest, FiveSecondsAfterTheFlagIdsTheAccessibilityIsReadAgain) {
  ScriptFlags({}, {3149});
  Create();
  // Switched on after the flag-ids reply was handled, so the TRUE written later must have been
  // read when the timer fired and not when the reply came in.
  LWStandin::SetAccessibilityEnabled(TRUE);
  // One millisecond short of the five seconds nothing may have happened; the next single step has
  // to fire the timer. Together the two steps pin the delay to exactly 5000.
  World().Advance(4999);
  EXPECT_EQ(Setting(u"bAccessible"), std::nullopt);
  EXPECT_TRUE(access->Calls().empty());
  World().Advance(1);
  EXPECT_EQ(Setting(u"bAccessible"), TRUE);
  EXPECT_EQ(access->CallCount("OnAccessibilityChecked"), 1u);
  EXPECT_THAT(ArgsOf(pages, "PreparePages"), ElementsAre("1, 0, 0"));
  const auto log = TrellisStandin::LogLines();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const TrellisStandin::LogLine& l) {
    return l.tag == u"Zelvo|webkit" && l.text == u"timeout , access == true";
  }));
}

// The friends' count, type 16, appears only when the value of flag 10270 is 0 and the fans are
// known and within dwMaxMyFansCount. With the limit at 100, 100 fans still show it and 101 hide
// it.
TEST_F(ServiceBarTest, TheFriendsCountFollowsTheFlagValueAndTheFansLimit) {
  struct Case {
    const char* what;
    std::vector<BYTE> valueReply;
    std::optional<DWORD> fans;
    bool shown;
  };
  // A flag-value answer whose records carry no flag id, so no value for 10270 can be taken from
  // it. Each case has a new entry whose switch starts at 0, and keeping that value leaves the
  // friends' count visible even though the case before it ended with the switch at 1.
  const auto type2 = host::WireWriter().Word(0x109).Byte(0).DWord(kSelf).DWord(0).DWord(2).Word(1).Byte(1).Take();
  const std::vector<Case> cases = {
      {"switch 0, fans within the limit", host::FlagValueReply(kSelf, {{10270, 0}}), 100, true},
      {"switch on", host::FlagValueReply(kSelf, {{42, 0}, {10270, 1}}), 100, false},
      {"records without flag ids keep the switch", type2, 100, true},
      {"fans over the limit", host::FlagValueReply(kSelf, {}), 101, false},
      {"fans not known", host::FlagValueReply(kSelf, {}), std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The user service fake lives through all rounds and keeps its calls, so only the growth
    // belongs to the current case.
    const std::size_t fetchesBefore = ArgsOf(users, "FetchUserInfo").size();
    World().Server().On(host::kPermissionCommand,
                        host::PermissionFlagServer(c.valueReply, host::PermissionRefusal(0x187, 1)));
    ZelvoStandin::SetTemp(u"dwMaxMyFansCount", 100);
    ZelvoStandin::SetFansCount(kSelf, c.fans);
    counts->SetCount(16, 4);
    Create();
    EXPECT_EQ(ToolTip(), c.shown ? u"Zelvo\n  friends 4" : u"Zelvo");
    const auto fetches = ArgsOf(users, "FetchUserInfo");
    if (c.fans) {
      EXPECT_EQ(fetches.size(), fetchesBefore);
    } else {
      // Unknown fans hide the count and trigger one request for the user information. The ASSERT
      // also protects back() below from an empty list.
      ASSERT_EQ(fetches.size(), fetchesBefore + 1) << "the fans are asked for";
      EXPECT_EQ(fetches.back(), "1, 10001, 2162940, null, scene");
    }
    entry.Reset();
    handler.Reset();
  }
}

TEST_F(ServiceBarTest, PropertiesShowTheIconTheCappedCountAndOneToolTipLinePerType) {
  Create();
  counts->SetCount(7, 3);
  // The icon text shows the sum, 3 + 120 = 123, cut to 99, while the tool tip caps each type by
  // itself and marks the cut: 3 stays 3 and 120 becomes "99+".
  counts->SetCount(6, 120);
  ComPtr<IRZData> properties = Properties();
  EXPECT_EQ(host::StrOf(properties.Get(), u"texture"), u"ZVMiscres:Zelvo\\ZVTitleIcon\\ZelvoIcon16.png");
  EXPECT_EQ(host::StrOf(properties.Get(), u"text"), u"99");
  EXPECT_EQ(host::BoolOf(properties.Get(), u"attachRedPoint"), FALSE);
  EXPECT_EQ(host::StrOf(properties.Get(), u"toolTip"), u"Zelvo\n  private 3\n  at-me 99+");
  ComPtr<IRZData> item;
  ASSERT_EQ(properties->GetData(u"itemData", item.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(host::StrOf(item.Get(), u"strTagText"), u"Zelvo office");
  EXPECT_EQ(host::StrOf(item.Get(), u"bizReportID"), u"4005");
  EXPECT_EQ(host::StrOf(item.Get(), u"strTexture1"), u"ZVMiscres:Zelvo\\MainPanelVasIcon_Main.png");
  EXPECT_EQ(host::StrOf(item.Get(), u"strTexture2"), u"ZVMiscres:Zelvo\\MainPanelVasIcon_Main_2.png");

  struct Case {
    std::vector<std::pair<WORD, DWORD>> set;
    BOOL atMeNotEmpty;
    std::u16string text, toolTip;
  };
  // Exactly 99 is written plainly and 100 becomes "99+". bAtMeNotEmptyMsg chooses the at-me type:
  // TRUE gives type 14, 40 + 3 = 43, and FALSE gives type 6, 2 + 3 = 5, with type 1001 added both
  // times. Type 3 is ignored, so the mixed case sums to 1 + 2 + 3 + 4 + 5 = 15. The last case
  // would wrap to 1 in a 32-bit sum, and the text must still be 99. Tool tip lines keep a fixed
  // order that does not follow the type numbers.
  const std::vector<Case> cases = {
      {{}, FALSE, u"", u"Zelvo"},
      {{{7, 99}}, FALSE, u"99", u"Zelvo\n  private 99"},
      {{{7, 100}}, FALSE, u"99", u"Zelvo\n  private 99+"},
      {{{7, 98}, {18, 1}}, FALSE, u"99", u"Zelvo\n  private 98\n  notices 1"},
      {{{6, 2}, {14, 40}, {1001, 3}}, TRUE, u"43", u"Zelvo\n  at-me 43"},
      {{{6, 2}, {14, 40}, {1001, 3}}, FALSE, u"5", u"Zelvo\n  at-me 5"},
      {{{18, 1}, {8, 2}, {1009, 3}, {14, 4}, {7, 5}, {3, 50}},
       TRUE,
       u"15",
       u"Zelvo\n  private 5\n  at-me 4\n  joined 3\n  fans 2\n  notices 1"},
      {{{7, 0xFFFFFFFF}, {8, 2}}, FALSE, u"99", u"Zelvo\n  private 99+\n  fans 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(host::Utf8(c.toolTip));
    // One entry and one count fake serve all cases, so the counts of the previous case are set to
    // zero first. Type 3 is included although the item does not use it.
    for (WORD type : {3, 6, 7, 8, 14, 16, 18, 1001, 1009}) counts->SetCount(type, 0);
    for (const auto& [type, count] : c.set) counts->SetCount(type, count);
    ZelvoStandin::SetSetting(u"bAtMeNotEmptyMsg", c.atMeNotEmpty);
    properties = Properties();
    EXPECT_EQ(host::StrOf(properties.Get(), u"text"), c.text);
    EXPECT_EQ(host::StrOf(properties.Get(), u"toolTip"), c.toolTip);
    // Without counts the red-point field is missing altogether, which HasField reports as S_FALSE;
    // with counts it is present.
    EXPECT_EQ(properties->HasField(u"attachRedPoint"), c.text.empty() ? S_FALSE : S_OK);
  }
}

TEST_F(ServiceBarTest, PropertiesNeedAnOutPointerAndAnAllowedServiceBar) {
  Create();
  LWStandin::SetAccessibilityEnabled(TRUE);
  EXPECT_EQ(handler->GetItemProperties(0, 0, 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(Setting(u"bAccessible"), TRUE) << "written before the argument is checked";

  struct Case {
    BOOL enabled;
    DWORD limit;
    bool bag;
  };
  for (const Case& c : {Case{TRUE, 1, false}, Case{FALSE, 0, false}, Case{TRUE, 2, true}}) {
    SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << ", limit " << c.limit);
    ZelvoStandin::SetZelvoEnable(c.enabled);
    ZelvoStandin::SetLimitUserRight(c.limit);
    // Starts as a non-null dummy, so a null afterwards proves that the method itself cleared the
    // out parameter. S_OK alone does not promise a bag: the disabled case and limit 1 return S_OK
    // with null, and limit 2 returns a bag.
    IRZData* out = reinterpret_cast<IRZData*>(0x1);
    EXPECT_EQ(handler->GetItemProperties(0, 0, 0, &out), S_OK);
    EXPECT_EQ(out != nullptr, c.bag);
    // The raw out pointer carries a reference that belongs to the caller.
    if (out) out->Release();
  }
}

TEST_F(ServiceBarTest, TheVisitIsReportedOnceWhileTheItemIsShown) {
  Create();
  // A query while the item is not shown sends no report and does not use up the single one, which
  // still comes after SetShown(TRUE).
  Properties();
  EXPECT_TRUE(Reports().empty());
  states->SetShown(TRUE);
  Properties();
  Properties();
  EXPECT_THAT(Reports(), ElementsAre("0x80023b7"));
  EXPECT_EQ(ArgsOf(states, "IsExtensionShown").back(),
            "{85F2356C-07B9-4B05-AF9A-1420C79B98A5}, {00000000-0000-0000-0000-000000000BC1}");
}

TEST_F(ServiceBarTest, TheFirstFetchIsReportedOnceAfterTheFirstCounts) {
  struct Case {
    DWORD count;
    const char* report;
  };
  // The total picks the report: 0 gives the first id, 5 and 98 the second, and 99 the third, so
  // the upper step lies between 98 and 99.
  for (const Case& c : {Case{0, "0x8002c37"}, Case{5, "0x8002c38"}, Case{98, "0x8002c38"}, Case{99, "0x8002c39"}}) {
    SCOPED_TRACE(c.count);
    // The report clears this flag, so every round sets it again. A new entry alone would not bring
    // the report back.
    ZelvoStandin::SetTemp(u"bFirstFetchCount", TRUE);
    counts->SetCount(7, c.count);
    Create();
    const std::size_t before = Reports().size();
    Properties();
    // The flag is set and a count exists, yet nothing is reported until a count event has told
    // this entry that counts have arrived.
    EXPECT_EQ(Reports().size(), before) << "no counts have arrived yet";
    ASSERT_EQ(Event<IZVNewCountEvt>()->OnNewCountUpdate(CountEvent({7}).Get(), 0), S_OK);
    Properties();
    Properties();
    ASSERT_EQ(Reports().size(), before + 1);
    EXPECT_EQ(Reports().back(), c.report);
    EXPECT_EQ(ZelvoStandin::Temp(u"bFirstFetchCount"), 0u);
    entry.Reset();
    handler.Reset();
  }
}

TEST_F(ServiceBarTest, ACountEventRefreshesTheItemOnlyForItsOwnTypes) {
  Create();
  ComPtr<IZVNewCountEvt> event = Event<IZVNewCountEvt>();
  EXPECT_EQ(event->OnNewCountUpdate(nullptr, 0), E_INVALIDARG);
  ZelvoStandin::SetTemp(u"bFirstFetchCount", TRUE);
  ASSERT_EQ(event->OnNewCountUpdate(CountEvent({}).Get(), 0), S_OK);
  EXPECT_TRUE(Reports().empty()) << "an empty list has no last item";
  // Neither 3 nor 5 belongs to the item, so there is no refresh, but the first-fetch report is
  // still sent. No counts are set, hence the id for a total of 0.
  ASSERT_EQ(event->OnNewCountUpdate(CountEvent({3, 5}).Get(), 0), S_OK);
  EXPECT_EQ(ItemRefreshes(), 0u);
  EXPECT_THAT(Reports(), ElementsAre("0x8002c37")) << "the walk reached its last item";
  // Type 3 is passed over, 1009 refreshes the item and stops the walk, and 7 is not looked at;
  // otherwise there would be two refreshes. No second report follows, because the first one
  // cleared the flag.
  ASSERT_EQ(event->OnNewCountUpdate(CountEvent({3, 1009, 7}).Get(), 0), S_OK);
  EXPECT_EQ(ItemRefreshes(), 1u) << "the first type of the item ends the walk";
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(ServiceBarTest, AClickOpensTheRegistrationTheHomeOrTheCountsPage) {
  Create();
  // Button 1 must leave no trace: neither a jump nor a report.
  EXPECT_EQ(handler->OnItemClick(0, 1, 0, 0), S_OK);
  EXPECT_TRUE(Jumps().empty());
  EXPECT_TRUE(Reports().empty());

  ZelvoStandin::SetRegZelvo(FALSE);
  EXPECT_EQ(handler->OnItemClick(0, 0, 0, 0), S_OK);
  EXPECT_THAT(Jumps(), ElementsAre("JumpRegUrl im.perinfo.perinfo.icon"));
  EXPECT_THAT(Reports(), ElementsAre("CB348713-59CF-432F-9353-BFB414382023"));

  ZelvoStandin::SetRegZelvo(TRUE);
  EXPECT_EQ(handler->OnItemClick(0, 0, 0, 0), S_OK);
  EXPECT_EQ(Jumps().back(), "JumpCGIUrl im.perinfo.perinfo.icon 1");
  EXPECT_EQ(ZelvoStandin::WebJumps().back().account, kAccount);
  // With no new counts the page opens in mode 1 and without jump data; the count bag comes only
  // with mode 7.
  EXPECT_FALSE(ZelvoStandin::WebJumps().back().jumpData);
  EXPECT_THAT(Reports(),
              ElementsAre("CB348713-59CF-432F-9353-BFB414382023", "70815C9C-BA3B-4DA8-85BC-9BFBC911D3B9", "0x8002bb2"));

  counts->SetCount(7, 2);
  counts->SetCount(6, 1);
  counts->SetCount(1001, 4);
  counts->SetCount(18, 9);
  EXPECT_EQ(handler->OnItemClick(0, 0, 0, 0), S_OK);
  EXPECT_EQ(Reports().back(), "0x8002bb1");
  EXPECT_EQ(Jumps().back(), "JumpCGIUrl im.perinfo.perinfo.icon 7");
  IRZData* data = ZelvoStandin::WebJumps().back().jumpData.Get();
  // At-me is type 6 plus type 1001, 1 + 4 = 5. A field without a count is left out of the bag
  // instead of being written as 0, which is why dwT3 is missing.
  EXPECT_EQ(host::DWordOf(data, u"dwT1"), 5u);
  EXPECT_EQ(host::DWordOf(data, u"dwT2"), 2u);
  EXPECT_EQ(host::DWordOf(data, u"dwT4"), 9u);
  EXPECT_EQ(data->HasField(u"dwT3"), S_FALSE);
  // The map in type order: the at-me types as one group, then each other type.
  EXPECT_THAT(counts->cleared, ElementsAre(ElementsAre(6, 14, 1001, 7, 18)));
  EXPECT_THAT(counts->shown, ElementsAre(ElementsAre(6, 14, 1001, 7, 18)));
  EXPECT_THAT(ArgsOf(counts, "CountsShown"), ElementsAre("types, 11"));
  EXPECT_EQ(counts->Count(7), 0u);
}

TEST_F(ServiceBarTest, WithoutTheAccountTheCountsPageWaitsForTheOwnInformation) {
  Create();
  counts->SetCount(7, 2);
  // With counts but no account the click cannot open the page, so it asks for the own user
  // information and returns S_OK without a jump.
  ZelvoStandin::SetAccountInfo(kSelf, nullptr);
  EXPECT_EQ(handler->OnItemClick(0, 0, 0, 0), S_OK);
  ASSERT_EQ(users->FetchCount(), 1u);
  EXPECT_TRUE(Jumps().empty());

  EXPECT_EQ(users->Reply(0, -3), E_FAIL);
  // The same fetch is answered several times. Code -2 fails here and succeeds below once the
  // account is set, so the account is looked up when the reply arrives and not remembered from the
  // click.
  EXPECT_EQ(users->Reply(0, -2), E_FAIL) << "still no account: no page for nobody";
  EXPECT_TRUE(Jumps().empty());
  EXPECT_TRUE(counts->cleared.empty()) << "the counts stay until they are shown";

  ZelvoStandin::SetAccountInfo(kSelf, u"Me", u"Me", kAccount);
  EXPECT_EQ(users->Reply(0, -2), S_OK);
  EXPECT_THAT(Jumps(), ElementsAre("JumpCGIUrl im.perinfo.perinfo.icon 7"));
  EXPECT_EQ(ZelvoStandin::WebJumps().back().account, kAccount);
  EXPECT_EQ(host::DWordOf(ZelvoStandin::WebJumps().back().jumpData.Get(), u"dwT2"), 2u);
}

TEST_F(ServiceBarTest, AtMeMessagesAreCountedAndOpened) {
  Create();
  ComPtr<IZVAtMeMsgEvt> atMe = Event<IZVAtMeMsgEvt>();
  auto listener = com::MakeCom<CFake<IZVNewRecvMsgNotifyEvt>>();
  World().Register(IID_OF(IZVNewRecvMsgNotifyEvt), static_cast<IZVNewRecvMsgNotifyEvt*>(listener.Get()));

  EXPECT_EQ(atMe->OnQueryAtMeCount(nullptr), E_INVALIDARG);
  counts->SetCount(6, 2);
  // Type 14 is given a large count to show that it stays out of the answer: 2 of type 6 plus 3 of
  // type 1001 make 5.
  counts->SetCount(14, 50);
  counts->SetCount(1001, 3);
  ComPtr<IRZData> answer = host::NewBag();
  ASSERT_EQ(atMe->OnQueryAtMeCount(answer.Get()), S_OK);
  EXPECT_EQ(host::DWordOf(answer.Get(), u"dwNotRed_Atme"), 5u);
  EXPECT_EQ(host::BoolOf(answer.Get(), u"bOK"), TRUE);

  // With unread messages, opening clears the three at-me types, broadcasts the change and jumps to
  // the at-me page. After that the count is 0, so the second call goes to the home page, and an
  // unregistered user is sent to registration.
  ASSERT_EQ(atMe->OnOpenAtMe(), S_OK);
  EXPECT_THAT(counts->cleared, ElementsAre(ElementsAre(6, 14, 1001)));
  EXPECT_THAT(ArgsOf(listener.Get(), "OnNewRecvMsgNotify"), ElementsAre("3, 1, msgIds"));
  EXPECT_EQ(StatesOf(MakeGuid("973FE6B4-A1FA-4D35-B211-20219DD07CEC"), MainPanelGuids::ZelvoPage, u"default"), 1u)
      << "the entry hears its own broadcast and refreshes the page";
  EXPECT_THAT(Jumps(), ElementsAre("JumpAtMeMsgUrl im.today.icon"));

  ASSERT_EQ(atMe->OnOpenAtMe(), S_OK);  // the counts were cleared
  ZelvoStandin::SetRegZelvo(FALSE);
  ASSERT_EQ(atMe->OnOpenAtMe(), S_OK);
  EXPECT_THAT(Jumps(),
              ElementsAre("JumpAtMeMsgUrl im.today.icon", "JumpMyHomeUrl im.today.icon", "JumpRegUrl im.today.icon"));
  // This listener is the test's own registration, which TearDown does not know about.
  World().Unregister(IID_OF(IZVNewRecvMsgNotifyEvt), static_cast<IZVNewRecvMsgNotifyEvt*>(listener.Get()));
}

TEST_F(ServiceBarTest, HostEventsThatConcernTheItemRefreshIt) {
  Create();
  auto relation = [&](DWORD uin, DWORD flags) {
    // Another uin with flag 0x20 is in every change set, so a refresh has to come from the own
    // uin's flags. They are tested as bits: 0x21 contains 0x20 and counts, 0x10 does not.
    const ZVRelationChanges changes{{kSelf + 1, 0x20}, {uin, flags}};
    return Event<IZVRelationEvt>()->OnRelationChange(&changes);
  };
  auto regState = [&](BYTE type, DWORD uin) {
    ComPtr<IRZArray> list;
    Util::Data::CreateRZArray(list.ReleaseAndGetAddressOf());
    ComPtr<IRZData> user = host::NewBag();
    user->SetDWord(u"dwUin", uin);
    list->AddData(user.Get());
    return Event<IZVRegStateEvt>()->OnRegStateChange(type, list.Get(), 0);
  };
  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::function<HRESULT()> event;
    std::size_t refreshes;
  };
  // Type 2 refreshes for the own uin while the user is registered; type 4 needs the opposite, an
  // unregistered user with the ad flag open. Ignored events still answer S_OK, including the one
  // without a relation map.
  const std::vector<Case> cases = {
      {"own relation with 0x20", nullptr, [&] { return relation(kSelf, 0x21); }, 1},
      {"own relation without 0x20", nullptr, [&] { return relation(kSelf, 0x10); }, 0},
      {"another's relation", nullptr, [&] { return relation(kSelf + 2, 0x20); }, 0},
      {"no relation map", nullptr, [&] { return Event<IZVRelationEvt>()->OnRelationChange(nullptr); }, 0},
      {"permissions, still allowed", nullptr, [&] { return Event<IZVPermissionRefreshEvt>()->OnPermissionRefresh(0); },
       0},
      {"permissions, now limited", [] { ZelvoStandin::SetLimitUserRight(1); },
       [&] { return Event<IZVPermissionRefreshEvt>()->OnPermissionRefresh(0); }, 1},
      {"registered, own uin", nullptr, [&] { return regState(2, kSelf); }, 1},
      {"registered, another uin", nullptr, [&] { return regState(2, kSelf + 1); }, 0},
      {"account state while unregistered", [] { ZelvoStandin::SetRegZelvo(FALSE); }, [&] { return regState(2, kSelf); },
       0},
      {"ad state, unregistered with the flag",
       [] {
         ZelvoStandin::SetRegZelvo(FALSE);
         ZelvoStandin::SetADFlagOpen(TRUE);
       },
       [&] { return regState(4, kSelf); }, 1},
      {"ad state while registered", [] { ZelvoStandin::SetADFlagOpen(TRUE); }, [&] { return regState(4, kSelf); }, 0},
      {"another state", nullptr, [&] { return regState(3, kSelf); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZelvoStandin::SetRegZelvo(TRUE);
    ZelvoStandin::SetLimitUserRight(0);
    ZelvoStandin::SetADFlagOpen(FALSE);
    if (c.setUp) c.setUp();
    const std::size_t before = ItemRefreshes();
    EXPECT_EQ(c.event(), S_OK);
    EXPECT_EQ(ItemRefreshes() - before, c.refreshes);
  }
}

TEST_F(ServiceBarTest, LoginNewestInformationStatusAndBuddyEventsReachTheCore) {
  Create();
  ASSERT_EQ(Event<IZVLoginEvt>()->OnLogin(0), S_OK);
  EXPECT_TRUE(permissions->Calls().empty());
  ASSERT_EQ(Event<IZVLoginEvt>()->OnLogin(1), S_OK);
  EXPECT_THAT(ArgsOf(permissions, "FetchLoginPermission"), ElementsAre("scene"));
  ASSERT_EQ(Event<IZVRegStateEvt>()->OnRegStateRefresh(3, 0, 0), S_OK);
  ASSERT_EQ(Event<IZVRegStateEvt>()->OnRegStateRefresh(2, 0, 0), S_OK);
  EXPECT_THAT(ArgsOf(newest, "UpdateNewestMsg"), ElementsAre("1, scene", "0, scene"));

  // Newest information: the core's cache is shown again, and the icon of each uin that
  // passes the filter, then the own one, is refreshed.
  auto cache = com::MakeCom<CFake<IZVNewestInfoCache>>();
  ZelvoStandin::SetSingleton(IID_OF(IZVNewestInfoCache), static_cast<IZVNewestInfoCache*>(cache.Get()));
  // Only 6 passes, so 5 is asked about but gets no icon refresh. The own uin and the 7 reported by
  // itself are refreshed without having been let through here, and each refreshed uin produces two
  // states, "default" and "timestamp".
  newest->Pass(6);
  ComPtr<IZVNewestInfoEvt> info = Event<IZVNewestInfoEvt>();
  EXPECT_EQ(info->OnNewestZelvoInfoUpdate(nullptr, 0), E_INVALIDARG);
  ASSERT_EQ(info->OnNewestZelvoInfoUpdate(Uins({5, 6}).Get(), 0), S_OK);
  EXPECT_EQ(cache->CallCount("Refresh"), 1u);
  EXPECT_THAT(ArgsOf(newest, "FilterUin"), ElementsAre("5, 1", "6, 1"));
  ASSERT_EQ(info->OnNewestInfoOfUin(7, 0), S_OK);
  std::vector<std::string> icons;
  for (const auto& s : World().ExtensionStates())
    if (s.point == MakeGuid("3835105B-FD37-4FF9-B728-99AE643146E1") &&
        s.extension == MakeGuid("4F1254BC-4363-4566-83B7-8F496C55A5CE"))
      icons.push_back(std::to_string(host::DWordOf(s.value.Get(), u"dwUin")) + " " + host::Utf8(s.key));
  EXPECT_THAT(icons,
              ElementsAre("6 default", "6 timestamp", "10001 default", "10001 timestamp", "7 default", "7 timestamp"));
  World().RegisterService(IID_OF(IZVNewestMsgService), nullptr);
  EXPECT_EQ(info->OnNewestZelvoInfoUpdate(Uins({5}).Get(), 0), E_FAIL);
  ZelvoStandin::SetSingleton(IID_OF(IZVNewestInfoCache), nullptr);

  // Back from offline: the counts and the buddies' page are fetched again.
  ComPtr<IContactStatusEvt> status = Event<IContactStatusEvt>();
  ComPtr<IRZData> change = host::NewBag();
  // Four changes differ in one respect each: the status stays at 10, the kind is 2, the uin is
  // another's, and finally kind 1 for the own uin going from 20 to 10. Only the last one reaches
  // the buddy service.
  change->SetWord(u"wStatus", 10);
  change->SetWord(u"wPreviousStatus", 10);
  ASSERT_EQ(status->OnContactStatusChange(1, kSelf, change.Get()), S_OK);
  change->SetWord(u"wPreviousStatus", 20);
  ASSERT_EQ(status->OnContactStatusChange(2, kSelf, change.Get()), S_OK);
  ASSERT_EQ(status->OnContactStatusChange(1, kSelf + 1, change.Get()), S_OK);
  EXPECT_TRUE(buddies->Calls().empty());
  ASSERT_EQ(status->OnContactStatusChange(1, kSelf, change.Get()), S_OK);
  EXPECT_THAT(ArgsOf(buddies, "OnSelfOnline"), ElementsAre("0"));
  EXPECT_THAT(ArgsOf(counts, "FetchCounts"), ElementsAre("1, 0", "1, 0"));

  ComPtr<IAddBuddyNotifyEvt> added = Event<IAddBuddyNotifyEvt>();
  ComPtr<IRZData> buddy = host::NewBag();
  buddy->SetDWord(u"dwUin", 4242);
  ASSERT_EQ(added->OnAddBuddyNotify(u"Ann", buddy.Get()), S_OK);
  ASSERT_EQ(added->OnReliableAddBuddyNotify(u"Bob", buddy.Get()), S_OK);
  // Without a buddy bag there is no uin to pass on, so the event is logged but the buddy service
  // is not called. Bob's event logs two lines because the reliable variant continues through
  // OnAddBuddyNotify.
  ASSERT_EQ(added->OnAddBuddyNotify(u"nobody", nullptr), S_OK);
  EXPECT_THAT(ArgsOf(buddies, "OnBuddyAdded"), ElementsAre("4242, 0", "4242, 0"));
  std::vector<std::u16string> lines;
  for (const auto& l : TrellisStandin::LogLines())
    if (l.tag == u"Zelvo|AddBuddy") lines.push_back(l.text);
  EXPECT_THAT(lines, ElementsAre(u"OnAddBuddyNotify  add buddy Ann", u"OnReliableAddBuddyNotify  add buddy Bob",
                                 u"OnAddBuddyNotify  add buddy Bob", u"OnAddBuddyNotify  add buddy nobody"));
}

}  // namespace
