/*
 * Drives the share-picture entry through its two extension points, the check-button share and the
 * direct share, with fake upload and publish services behind it. A test starts a share, answers
 * the recorded upload and then the recorded publish by index, and compares what reached the
 * caller's callback with what that point promises. The fixture obtains the entry and both handlers
 * in SetUp and lets them go before the base fixture is torn down. The fakes and recorders keep
 * their lists until told to forget, so in looping tests the indexes grow from round to round
 * unless a round clears them.
 */
#include "publish/SharePicCheckBtnExtEntry.h"

#include <gmock/gmock.h>

#include "PublishWorldTest.h"
#include "lw/ReportEvt.h"
#include "module/ClassList.h"
#include "trellis/FS.h"

namespace {

using publish_test::CDataRecorder;
using PublishFake = host::CZVPublishServiceFake;
using UploadFake = host::CZVImageUploadServiceFake;

// Goes into the share bag and into the fake's upload result alike: a request publishes only when
// the path in the result equals its own.
constexpr char16_t kPath[] = u"UserDataImage:chat\\sent.jpg";
constexpr char16_t kUrl[] = u"http://pic.example.invalid/p/2.jpg";

// A usage-report listener that notes how many uploads had started when each report came.
class CReportListener : public com::ComObject<ILWReportEvt> {
 public:
  explicit CReportListener(host::CZVImageUploadServiceFake* uploads) : m_uploads(uploads) {}
  // The upload count is read at the moment of the report, so a 0 in the pair proves that the
  // report came before the upload; read after the share it would be 1 in either order. A null id
  // is stored as an empty string, because a u16string cannot be built from null.
  HRESULT STDMETHODCALLTYPE OnReport(LPCWSTR id) override {
    reports.emplace_back(id ? id : u"", m_uploads->Uploads().size());
    return S_OK;
  }
  std::vector<std::pair<std::u16string, std::size_t>> reports;

 private:
  // Borrowed without a reference, so the uploader has to outlive the listener.
  host::CZVImageUploadServiceFake* m_uploads;
};

class SharePicEntryTest : public publish_test::PublishWorldTest {
 protected:
  void SetUp() override {
    PublishWorldTest::SetUp();
    entry = World().Create<IExtPointEntry>(ClassIds::CSharePicCheckBtnExtEntry);
    ASSERT_TRUE(entry);
    // One variable serves both queries: ReleaseAndGetAddressOf drops the first handler before the
    // second is written, and by then checkBtn has its own reference.
    ComPtr<IUnknown> handler;
    ASSERT_EQ(entry->GetExtPointHandler(&ShareExtPoints::CheckButtonPoint, 0, 0, handler.ReleaseAndGetAddressOf()),
              S_OK);
    checkBtn = QueryAs<ISharePicCheckBtnHandler>(handler.Get());
    ASSERT_EQ(entry->GetExtPointHandler(&ShareExtPoints::DirectSharePoint, 0, 0, handler.ReleaseAndGetAddressOf()),
              S_OK);
    direct = QueryAs<IShareToZelvoHandler>(handler.Get());
    ASSERT_TRUE(checkBtn && direct);
  }
  // Everything obtained from the world is released before the base ends it. Left to the member
  // destructors, these pointers would go only after the base's TearDown had run.
  void TearDown() override {
    checkBtn.Reset();
    direct.Reset();
    entry.Reset();
    host.Reset();
    second.Reset();
    PublishWorldTest::TearDown();
  }

  // The cast holds because SetUp creates the object from this class's own id. Use it only while
  // entry is set; it exists to reach the pending counters.
  CSharePicCheckBtnExtEntry* Entry() { return static_cast<CSharePicCheckBtnExtEntry*>(entry.Get()); }

  // The check-button share takes its callback inside the bag, while the direct share takes it as
  // an argument. With a null callback the field is left out altogether.
  ComPtr<IRZData> ShareBag(const std::u16string& path, IRZDataCallback* callback) {
    ComPtr<IRZData> bag;
    Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
    bag->SetStr(u"strImagePath", path.c_str());
    bag->SetStr(u"strContent", u"from the chat");
    if (callback) bag->SetUnknown(u"strUploadImageCallback", callback);
    return bag;
  }
  HRESULT Share(const std::u16string& path = kPath) {
    return checkBtn->SharePicture(0, 0, ShareBag(path, host.Get()).Get(), 0);
  }
  // The index counts uploads, not posts. The request publishes from inside this reply, so the new
  // post is already in Published() when the call returns.
  void UploadAndPublish(std::size_t call) { uploader->Reply(call, -2, UploadFake::ResultBag(kPath, kUrl).Get()); }
  static std::string ExtIdBytes(IRZData* bag) { return host::BufferText(bag, u"extId"); }
  // The first three GUID fields lie low byte first and the last eight bytes in written order:
  // FD6C5E78 becomes 78 5E 6C FD, while B8FD stays B8 FD. The string is built with its length, so
  // a zero byte would not cut it short.
  static std::string ExpectedExtId() {
    // {FD6C5E78-30B1-4665-B8FD-78A33C6BE110} in the Windows GUID struct layout.
    const unsigned char bytes[16] = {0x78, 0x5E, 0x6C, 0xFD, 0xB1, 0x30, 0x65, 0x46,
                                     0xB8, 0xFD, 0x78, 0xA3, 0x3C, 0x6B, 0xE1, 0x10};
    return std::string(reinterpret_cast<const char*>(bytes), 16);
  }

  ComPtr<IExtPointEntry> entry;
  ComPtr<ISharePicCheckBtnHandler> checkBtn;
  ComPtr<IShareToZelvoHandler> direct;
  ComPtr<CDataRecorder> host = com::MakeCom<CDataRecorder>();
  // A second recorder, so that a test with two callers can tell whose outcome arrived where.
  ComPtr<CDataRecorder> second = com::MakeCom<CDataRecorder>();
};

TEST_F(SharePicEntryTest, HandsOutOneHandlerPerPointAndNothingForOthers) {
  ComPtr<IUnknown> again;
  ASSERT_EQ(entry->GetExtPointHandler(&ShareExtPoints::CheckButtonPoint, 0, 0, again.ReleaseAndGetAddressOf()), S_OK);
  // Asking again yields the same handler object, not a new one per call.
  EXPECT_EQ(QueryAs<ISharePicCheckBtnHandler>(again.Get()), checkBtn);
  EXPECT_TRUE(QueryAs<IDispatch>(checkBtn.Get()));
  EXPECT_TRUE(QueryAs<ISharePicCheckBtnExtEntry>(entry.Get()));

  // Starts as a non-null value so that the test can see the entry write null. An unknown point is
  // no error: the answer is S_OK with no handler.
  IUnknown* none = reinterpret_cast<IUnknown*>(0x1);
  const GUID other = MakeGuid("0D0B7B2A-1111-4222-8333-944455556666");
  EXPECT_EQ(entry->GetExtPointHandler(&other, 0, 0, &none), S_OK);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(entry->GetExtPointHandler(&ShareExtPoints::CheckButtonPoint, 0, 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(checkBtn->ISharePicCheckBtnHandler_Slot6(0, 0), E_NOTIMPL);

  // checkBtn and direct keep the handler objects alive but not the entry, so their calls have to
  // notice that it is gone and answer E_UNEXPECTED.
  entry.Reset();  // the host keeps the handlers longer than the entry
  IRZData* info = nullptr;
  EXPECT_EQ(checkBtn->GetCheckBtnInfo(&ShareExtPoints::ShareExtensionId, 0, 0, &info), E_UNEXPECTED);
  EXPECT_EQ(direct->ShareToZelvo(u"x", nullptr, nullptr), E_UNEXPECTED);
}

TEST_F(SharePicEntryTest, CheckButtonIsEnabledOnlyForAnUnrestrictedMicroblogUser) {
  IRZData* out = reinterpret_cast<IRZData*>(0x1);
  // The id of the point is not the id of the extension. GetCheckBtnInfo wants the latter, and on a
  // refusal it still clears the output pointer.
  const GUID wrong = ShareExtPoints::CheckButtonPoint;
  EXPECT_EQ(checkBtn->GetCheckBtnInfo(&wrong, 0, 0, &out), E_INVALIDARG);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(checkBtn->GetCheckBtnInfo(&ShareExtPoints::ShareExtensionId, 0, 0, nullptr), E_INVALIDARG);

  struct Case {
    BOOL registered;
    DWORD limit;
    BOOL enabled;
  };
  // Both conditions must hold: a registered user with limit 0 gets the button enabled, and each
  // other row breaks one of them. The call succeeds in all three rows and the default value and
  // text stay the same; only bEnable changes.
  for (const Case& c : std::vector<Case>{{TRUE, 0, TRUE}, {FALSE, 0, FALSE}, {TRUE, 3, FALSE}}) {
    SCOPED_TRACE(testing::Message() << "registered " << c.registered << ", limit " << c.limit);
    ZelvoStandin::SetRegZelvo(c.registered);
    ZelvoStandin::SetLimitUserRight(c.limit);
    ComPtr<IRZData> info;
    ASSERT_EQ(checkBtn->GetCheckBtnInfo(&ShareExtPoints::ShareExtensionId, 0, 0, info.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(host::BoolOf(info.Get(), u"bEnable"), c.enabled);
    EXPECT_EQ(host::BoolOf(info.Get(), u"bDefaultSetValue"), TRUE);
    EXPECT_EQ(Util::Data::GetRZDataStr(info.Get(), u"text").str(), u"Zelvo_ContactPanel_Tip");
  }
}

TEST_F(SharePicEntryTest, ASharedPictureIsReportedFirstThenUploadedPublishedAndAcknowledged) {
  auto listener = com::MakeCom<CReportListener>(uploader.Get());
  World().Register(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(listener.Get()));
  // A null bag is turned away before the usage report, hence the empty list below.
  EXPECT_EQ(checkBtn->SharePicture(0, 0, nullptr, 0), E_INVALIDARG);
  EXPECT_TRUE(listener->reports.empty());

  ASSERT_EQ(Share(), S_OK);
  ASSERT_EQ(listener->reports.size(), 1u);
  // The 0 is the number of uploads begun when the report came, which fixes the order: report
  // first, then upload.
  EXPECT_EQ(listener->reports[0], std::make_pair(std::u16string(u"0x8001b42"), std::size_t(0)));
  EXPECT_EQ(Entry()->PendingCheckBtnShares(), 1u);
  UploadAndPublish(0);
  ASSERT_EQ(publisher->Published().size(), 1u);
  EXPECT_EQ(Util::Data::GetRZDataStr(publisher->Published()[0].snapshot.Get(), u"strContent").str(), u"from the chat");
  // A finished upload is not yet an outcome; the host hears nothing until the publish has been
  // answered.
  EXPECT_TRUE(host->outcomes.empty());
  publisher->Reply(0, -2, PublishFake::ResultBag(0).Get());

  ASSERT_EQ(host->outcomes.size(), 1u);
  EXPECT_EQ(host->outcomes[0].code, -2);
  EXPECT_EQ(host::BoolOf(host->outcomes[0].bag.Get(), u"bSucceed"), TRUE);
  EXPECT_EQ(ExtIdBytes(host->outcomes[0].bag.Get()), ExpectedExtId());
  EXPECT_EQ(Entry()->PendingCheckBtnShares(), 0u);
  World().Unregister(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(listener.Get()));
}

TEST_F(SharePicEntryTest, ACheckButtonShareFailureReachesTheHostAsMinusFourWithTheShareText) {
  struct Case {
    const char* name;
    std::function<void()> before;  // before the share
    std::function<void()> after;   // the core's replies
    bool reported;
  };
  // Nothing is forgotten between the rounds, so the newest entry is at size() - 1. Both helpers
  // need a list that is not empty, since the unsigned subtraction would wrap at 0.
  auto lastUpload = [this] { return uploader->Uploads().size() - 1; };
  auto lastPost = [this] { return publisher->Published().size() - 1; };
  const std::vector<Case> cases = {
      // reported from inside Start: the request leaves the table while Start runs
      {"rejected picture", [] { ZelvoStandin::SetImageState(kPath, 3); }, [] {}, true},
      {"upload timed out", [] {}, [&] { uploader->Reply(lastUpload(), -5, nullptr); }, true},
      {"publish refused by the server", [] {},
       [&] {
         // The upload is answered first because this creates the post that lastPost() then refers
         // to.
         UploadAndPublish(lastUpload());
         publisher->Reply(lastPost(), -2, PublishFake::ResultBag(4).Get());
       },
       true},
      {"verification cancelled", [] {},
       [&] {
         UploadAndPublish(lastUpload());
         // 104 asks for a verification code. No answer is queued at the prompt, which counts as a
         // cancel, and this point drops a cancelled share silently: the table is emptied but the
         // host gets no callback.
         publisher->Reply(lastPost(), -2, PublishFake::ResultBag(104, u"http://h/c").Get());
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host->outcomes.clear();
    // Undoes the verdict 3 left by the first case. It stands before c.before() so that a case can
    // still override it.
    ZelvoStandin::SetImageState(kPath, 1);
    c.before();
    // S_OK even when the picture is rejected during the call: the failure travels through the
    // callback, not the return value.
    EXPECT_EQ(Share(), S_OK);
    c.after();
    EXPECT_EQ(Entry()->PendingCheckBtnShares(), 0u);
    if (!c.reported) {
      EXPECT_TRUE(host->outcomes.empty());
      continue;
    }
    ASSERT_EQ(host->outcomes.size(), 1u);
    // The request itself reports -3 with a text for the cause; the entry turns this into -4 and
    // one general text, whatever went wrong.
    EXPECT_EQ(host->outcomes[0].code, -4);
    EXPECT_EQ(host::BoolOf(host->outcomes[0].bag.Get(), u"bSucceed"), FALSE);
    EXPECT_EQ(host->outcomes[0].Str(u"strErrorText"), u"Zelvo_ShareImage_Error");
    EXPECT_EQ(ExtIdBytes(host->outcomes[0].bag.Get()), ExpectedExtId());
  }
}

TEST_F(SharePicEntryTest, APicturePendingInATableIsRefusedUntilItsShareEnds) {
  ASSERT_EQ(Share(), S_OK);
  // The path is still in the table, so the second share is refused by return value and by
  // callback, and no second upload starts.
  EXPECT_EQ(Share(), E_FAIL);
  ASSERT_EQ(host->outcomes.size(), 1u);
  EXPECT_EQ(host->outcomes[0].code, -4);
  EXPECT_EQ(uploader->Uploads().size(), 1u);

  // The other point has a table of its own.
  ASSERT_TRUE(FS::WriteWholeFile(kPath, "jpeg", 4));
  // The file exists now, so this is a picture share. The same path is accepted here although the
  // check-button table still holds it.
  EXPECT_EQ(direct->ShareToZelvo(u"text", kPath, second.Get()), S_OK);
  EXPECT_EQ(uploader->Uploads().size(), 2u);
  // Unlike the check-button point, this one answers a duplicate with S_OK and tells the caller
  // through the callback alone.
  EXPECT_EQ(direct->ShareToZelvo(u"text", kPath, second.Get()), S_OK);
  ASSERT_EQ(second->outcomes.size(), 1u);
  EXPECT_EQ(second->outcomes[0].code, -4);
  EXPECT_EQ(second->outcomes[0].Str(u"szPicPath"), kPath);

  // Failing upload 0 ends the check-button share and frees its path. The direct share, upload 1,
  // goes on waiting.
  uploader->Reply(0, -3, nullptr);
  EXPECT_EQ(Share(), S_OK);  // free again
  EXPECT_EQ(uploader->Uploads().size(), 3u);
}

TEST_F(SharePicEntryTest, ADirectShareWithAPictureReportsItsTextAndPath) {
  // Without a file at the path the direct share would publish the text alone and no upload would
  // be recorded.
  ASSERT_TRUE(FS::WriteWholeFile(kPath, "jpeg", 4));
  struct Case {
    const char* name;
    std::function<void(std::size_t)> reply;
    LONG code;
  };
  const std::vector<Case> cases = {
      {"published",
       [this](std::size_t i) {
         UploadAndPublish(i);
         publisher->Reply(publisher->Published().size() - 1, -2, PublishFake::ResultBag(0).Get());
       },
       -2},
      {"upload failed", [this](std::size_t i) { uploader->Reply(i, -3, UploadFake::ResultBag(kPath, u"").Get()); }, -3},
      {"verification cancelled",
       [this](std::size_t i) {
         UploadAndPublish(i);
         // 105 asks for a code just as 104 does, and the prompt again has no answer. This point
         // reports the cancel as -3, where the check-button point stays silent.
         publisher->Reply(publisher->Published().size() - 1, -2, PublishFake::ResultBag(105, u"http://h/c").Get());
       },
       -3},
  };
  // Each round starts one upload and none is forgotten, so round i answers upload i.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    second->outcomes.clear();
    ASSERT_EQ(direct->ShareToZelvo(u"caption", kPath, second.Get()), S_OK);
    EXPECT_EQ(Entry()->PendingDirectShares(), 1u);
    cases[i].reply(i);
    ASSERT_EQ(second->outcomes.size(), 1u);
    EXPECT_EQ(second->outcomes[0].code, cases[i].code);
    EXPECT_EQ(second->outcomes[0].Str(u"szContent"), u"caption");
    EXPECT_EQ(second->outcomes[0].Str(u"szPicPath"), kPath);
    EXPECT_EQ(Entry()->PendingDirectShares(), 0u);
  }
  // A null text is refused outright, even with a usable picture.
  EXPECT_EQ(direct->ShareToZelvo(nullptr, kPath, second.Get()), E_FAIL);
}

TEST_F(SharePicEntryTest, ATextWithoutAPictureFilePublishesTheTextAlone) {
  // A path with no file behind it is treated like no picture, and szPicPath is then left out of
  // the outcome as well.
  ASSERT_EQ(direct->ShareToZelvo(u"plain words", u"UserDataImage:missing.jpg", host.Get()), S_OK);
  ASSERT_EQ(direct->ShareToZelvo(u"about #topic#", nullptr, second.Get()), S_OK);
  EXPECT_TRUE(uploader->Uploads().empty());
  ASSERT_EQ(publisher->Published().size(), 2u);
  IRZData* first = publisher->Published()[0].snapshot.Get();
  EXPECT_EQ(host::ByteOf(first, u"cContentType"), 0x01);
  // 0x03 is the text bit 0x01 plus the topic bit 0x02, set because the text holds #topic#.
  EXPECT_EQ(host::ByteOf(publisher->Published()[1].snapshot.Get(), u"cContentType"), 0x03);
  EXPECT_EQ(host::ByteOf(first, u"cType"), 1);
  EXPECT_EQ(host::BoolOf(first, u"bVarified"), FALSE);
  EXPECT_EQ(first->HasField(u"arrPicUrl"), S_FALSE);
  ComPtr<IUnknown> retSink;
  ASSERT_EQ(first->GetUnknown(u"pRetSink", retSink.ReleaseAndGetAddressOf()), S_OK);
  // A text post carries the caller's callback in pRetSink, whereas the post of a picture request
  // has no such field.
  EXPECT_EQ(QueryAs<IRZDataCallback>(retSink.Get()).Get(), static_cast<IRZDataCallback*>(host.Get()));
  retSink.Reset();
  EXPECT_EQ(host::BufferText(first, u"bufSign"), "");
  EXPECT_EQ(Entry()->PendingTextPublishes(), 2u);

  // Two publishes in flight, answered in the other order: each caller gets its own outcome.
  publisher->Reply(1, -2, PublishFake::ResultBag(6).Get());
  publisher->Reply(0, -2, PublishFake::ResultBag(0).Get());
  ASSERT_EQ(host->outcomes.size(), 1u);
  EXPECT_EQ(host->outcomes[0].code, -2);
  EXPECT_EQ(host->outcomes[0].Str(u"szContent"), u"plain words");
  EXPECT_FALSE(host->outcomes[0].Has(u"szPicPath"));
  ASSERT_EQ(second->outcomes.size(), 1u);
  EXPECT_EQ(second->outcomes[0].code, -3);
  EXPECT_EQ(second->outcomes[0].Str(u"szContent"), u"about #topic#");
  EXPECT_EQ(Entry()->PendingTextPublishes(), 0u);
}

TEST_F(SharePicEntryTest, ATextVerificationResendsItsOwnTextAndEndsEveryOtherWayWithMinusThree) {
  // One answer only: the first verification uses it up, and later prompts count as cancelled
  // unless a case queues another.
  prompt->QueueAnswer(1, "cookie", "7x7x");
  ASSERT_EQ(direct->ShareToZelvo(u"first", nullptr, host.Get()), S_OK);
  ASSERT_EQ(direct->ShareToZelvo(u"second", nullptr, second.Get()), S_OK);
  // Post 0 is answered although "second" was sent after it, so a resend built from the latest text
  // would be caught below.
  publisher->Reply(0, -2, PublishFake::ResultBag(104, u"http://127.0.0.1/v").Get());
  ASSERT_EQ(publisher->Published().size(), 3u);
  IRZData* resent = publisher->Published()[2].snapshot.Get();
  EXPECT_EQ(Util::Data::GetRZDataStr(resent, u"strContent").str(), u"first");
  EXPECT_EQ(host::BoolOf(resent, u"bVarified"), TRUE);
  EXPECT_EQ(host::BufferText(resent, u"bufSign"), "cookie");
  EXPECT_EQ(host::BufferText(resent, u"bufVarified"), "7x7x");
  // The same sink serves the resend, which lets its reply find the publish that is still waiting.
  EXPECT_EQ(publisher->Published()[2].replySink, publisher->Published()[0].replySink);
  publisher->Reply(2, -2, PublishFake::ResultBag(0).Get());
  ASSERT_EQ(host->outcomes.size(), 1u);
  EXPECT_EQ(host->outcomes[0].code, -2);

  struct Case {
    const char* name;
    std::function<void()> arrange;
    LONG code;
    IRZData* reply;
  };
  ComPtr<IRZData> verify = PublishFake::ResultBag(105, u"http://127.0.0.1/v");
  const std::vector<Case> cases = {
      {"cancelled", [] {}, -2, verify.Get()},
      {"no prompt", [this] { RemovePrompt(); }, -2, verify.Get()},
      {"no service after the code",
       [this] {
         // The case before removed the prompt, so the order of the cases matters. The queued
         // answer carries the flow past the prompt to the point where the service is looked up.
         InstallPrompt();
         prompt->QueueAnswer(1, "s", "c");
         World().RegisterService(PublishGuids::PublishService, nullptr);
       },
       -2, verify.Get()},
      {"timed out", [] {}, -5, nullptr},
      {"failed", [] {}, -3, nullptr},
      {"no reply bag", [] {}, -2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World().RegisterService(PublishGuids::PublishService, static_cast<IZVPublishService*>(publisher.Get()));
    second->outcomes.clear();
    // After this the new post has index 0. It clears the fake's record only; the entry still waits
    // for the reply to "second".
    publisher->Forget();
    ASSERT_EQ(direct->ShareToZelvo(u"again", nullptr, second.Get()), S_OK);
    // Arranged after the share, so the first publish goes through and just the step after the
    // reply is disturbed.
    c.arrange();
    publisher->Reply(0, c.code, c.reply);
    ASSERT_EQ(second->outcomes.size(), 1u);
    EXPECT_EQ(second->outcomes[0].code, -3);
    EXPECT_EQ(second->outcomes[0].Str(u"szContent"), u"again");
  }
  EXPECT_EQ(Entry()->PendingTextPublishes(), 1u);  // "second" from the start still waits
}

TEST_F(SharePicEntryTest, ATextPublishThatCannotBeSentFailsAtOnce) {
  // The service is present but refuses the call. The share then returns S_OK and the failure
  // arrives as -3 in the callback.
  publisher->SetResult(E_FAIL);
  EXPECT_EQ(direct->ShareToZelvo(u"refused", nullptr, host.Get()), S_OK);
  ASSERT_EQ(host->outcomes.size(), 1u);
  EXPECT_EQ(host->outcomes[0].code, -3);
  EXPECT_EQ(host->outcomes[0].Str(u"szContent"), u"refused");
  EXPECT_EQ(Entry()->PendingTextPublishes(), 0u);

  World().RegisterService(PublishGuids::PublishService, nullptr);
  // With no service at all the return value carries the failure and the callback stays quiet, so
  // the count of 1 below is still the earlier outcome.
  EXPECT_EQ(direct->ShareToZelvo(u"no service", nullptr, host.Get()), E_FAIL);
  EXPECT_EQ(host->outcomes.size(), 1u);
  EXPECT_EQ(Entry()->PendingTextPublishes(), 0u);
}

TEST_F(SharePicEntryTest, ReleasingTheEntryWithSharesInFlightDropsThemAndRefusesLateReplies) {
  ASSERT_TRUE(FS::WriteWholeFile(kPath, "jpeg", 4));
  ASSERT_EQ(Share(), S_OK);
  ASSERT_EQ(direct->ShareToZelvo(u"caption", kPath, second.Get()), S_OK);
  ASSERT_EQ(direct->ShareToZelvo(u"words", nullptr, second.Get()), S_OK);
  // These references keep the two sinks alive past the entry, as a service with a reply still to
  // deliver would.
  ComPtr<IRZCallbackKey> uploadSink = uploader->Uploads()[0].replySink;
  ComPtr<IRZCallbackKey> textSink = publisher->Published()[0].replySink;
  checkBtn.Reset();
  direct.Reset();
  entry.Reset();
  // The sinks no longer have a handler behind them, so a success reply is refused and neither
  // caller hears of it.
  EXPECT_EQ(uploadSink->OnCallback(-2, 1, UploadFake::ResultBag(kPath, kUrl).Get()), E_UNEXPECTED);
  EXPECT_EQ(textSink->OnCallback(-2, 1, PublishFake::ResultBag(0).Get()), E_UNEXPECTED);
  EXPECT_TRUE(host->outcomes.empty());
  EXPECT_TRUE(second->outcomes.empty());
}

// The host may let the entry go from inside the callback that reports to it.
class CReleasingRecorder : public com::ComObject<IRZDataCallback> {
 public:
  HRESULT STDMETHODCALLTYPE OnDataCallback(LONG code, IRZData*) override {
    codes.push_back(code);
    // Drops the last reference to the entry while the entry's own call is still on the stack.
    entry.Reset();
    return S_OK;
  }
  ComPtr<IExtPointEntry> entry;
  std::vector<LONG> codes;
};

TEST_F(SharePicEntryTest, TheHostMayReleaseTheEntryFromItsOwnCallback) {
  auto releasing = com::MakeCom<CReleasingRecorder>();
  releasing->entry = entry;
  // The recorder now holds the only reference the test has; the handlers do not keep the entry
  // alive.
  entry.Reset();
  ZelvoStandin::SetImageState(kPath, 5);  // fails from inside Start
  // The call has to finish and return S_OK although the entry went away in the middle of it. The
  // single -4 below shows that the release caused no second report.
  EXPECT_EQ(checkBtn->SharePicture(0, 0, ShareBag(kPath, releasing.Get()).Get(), 0), S_OK);
  EXPECT_THAT(releasing->codes, ::testing::ElementsAre(-4));
  EXPECT_FALSE(releasing->entry);
}

}  // namespace
