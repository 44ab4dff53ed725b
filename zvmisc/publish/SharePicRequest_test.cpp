/*
 * Tests a single picture share on its own, from the checks before the upload to the reply to the
 * post, with fake services and a recorder as the result callback. Start builds a new request and
 * runs it with a fresh bag; Uploaded goes on to the point where one post waits for its reply; Only
 * fetches the outcome and checks that there was just one. Table-driven tests run many requests in
 * one fixture, so each round clears the recorder or the fakes, or counts their indexes on.
 */
#include "publish/SharePicRequest.h"

#include <gmock/gmock.h>

#include "PublishWorldTest.h"

namespace {

using publish_test::CDataRecorder;

constexpr char16_t kPath[] = u"UserDataImage:chat\\pic1.jpg";
// Handed out by the upload fake and expected unchanged in the post's strPicUrl.
constexpr char16_t kUrl[] = u"http://pic.example.invalid/p/1.jpg";

class SharePicRequestTest : public publish_test::PublishWorldTest {
 protected:
  void TearDown() override {
    // The request goes first, giving up its callback and sinks while the recorder and the base
    // fixture still exist.
    request.reset();
    recorder.Reset();
    PublishWorldTest::TearDown();
  }

  // An empty argument leaves its field out instead of setting it empty. strCallerField means
  // nothing to the request, so finding it in an outcome proves that the whole bag was copied.
  ComPtr<IRZData> Bag(const std::u16string& path, const std::u16string& content = {}) {
    ComPtr<IRZData> bag;
    Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
    if (!path.empty()) bag->SetStr(u"strImagePath", path.c_str());
    if (!content.empty()) bag->SetStr(u"strContent", content.c_str());
    bag->SetStr(u"strCallerField", u"kept");
    return bag;
  }
  BOOL Start(const std::u16string& path = kPath, const std::u16string& content = u"look") {
    // The request must be owned by a shared_ptr, because it locks itself through weak_from_this
    // while it reports. Assigning here also destroys the request of the previous round.
    request = std::make_shared<CSharePicRequest>();
    request->SetResultCallback(recorder.Get());
    // The bag is a temporary released right after the call, so the later steps have to work from
    // the request's own copy.
    return request->Start(Bag(path, content).Get());
  }
  // Start, then the upload reply for the request's own picture.
  void Uploaded() {
    // Expects lists that start empty, so a looping test forgets both fakes first. A failed ASSERT
    // leaves this helper only; the calling test runs on.
    ASSERT_TRUE(Start());
    ASSERT_EQ(uploader->Uploads().size(), 1u);
    uploader->Reply(0, -2, host::CZVImageUploadServiceFake::ResultBag(kPath, kUrl).Get());
    ASSERT_EQ(publisher->Published().size(), 1u);
  }
  const CDataRecorder::Outcome& Only() {
    EXPECT_EQ(recorder->outcomes.size(), 1u) << "exactly one report ends a request";
    // Returned when nothing was reported, so the caller's comparisons fail instead of reading the
    // front of an empty list.
    static CDataRecorder::Outcome none;
    return recorder->outcomes.empty() ? none : recorder->outcomes.front();
  }

  std::shared_ptr<CSharePicRequest> request;
  ComPtr<CDataRecorder> recorder = com::MakeCom<CDataRecorder>();
};

// Every check before the upload fails at once, from inside Start, with its text.
TEST_F(SharePicRequestTest, ChecksBeforeTheUploadFailAtOnceWithTheirText) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::u16string path;
    std::u16string text;
  };
  // The status-unknown case relies on the request starting from offline when the lookup gives
  // nothing. The unknown verdict 42 shows that a value without a text of its own still gets one.
  const std::vector<Case> cases = {
      {"no picture path", [] {}, u"", u""},
      {"no permission", [] { ZelvoStandin::SetAllowSendPic(FALSE); }, kPath,
       u"Zelvo_ImageSupport_ImageError_NoPermission"},
      {"offline",
       [] { CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOffline); }, kPath,
       u"Zelvo_ImageSupport_ImageError_UploadFail"},
      {"status unknown", [] { CoreAidStandin::Reset(); }, kPath, u"Zelvo_ImageSupport_ImageError_UploadFail"},
      {"too big", [] { ZelvoStandin::SetImageState(kPath, 3); }, kPath, u"Zelvo_ImageSupport_ImageError_TooBig"},
      {"unknown verdict", [] { ZelvoStandin::SetImageState(kPath, 42); }, kPath,
       u"Zelvo_ImageSupport_ImageError_InputFail"},
      {"no upload service", [this] { World().RegisterService(PublishGuids::ImageUploadService, nullptr); }, kPath,
       u"Zelvo_ImageSupport_ImageError_UploadFail"},
      {"upload refused", [this] { uploader->SetResult(E_FAIL); }, kPath, u"Zelvo_ImageSupport_ImageError_UploadFail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->outcomes.clear();
    // Comes before Start because all these checks run inside it.
    c.arrange();
    EXPECT_FALSE(Start(c.path));
    const auto& outcome = Only();
    EXPECT_EQ(outcome.code, -3);
    EXPECT_EQ(outcome.Str(u"strErrorText"), c.text);
    EXPECT_EQ(outcome.Str(u"strImagePath"), c.path);
    EXPECT_EQ(outcome.Str(u"strCallerField"), u"kept");  // the request's own copy of the caller's bag
    EXPECT_TRUE(request->HasReported());
    EXPECT_TRUE(publisher->Published().empty());
    // Back to a share that would pass.
    World().RegisterService(PublishGuids::ImageUploadService, static_cast<IZVImageUploadService*>(uploader.Get()));
    uploader->SetResult(S_OK);
    CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOnline);
    ZelvoStandin::SetAllowSendPic(TRUE);
    // Two cases set another verdict for kPath, and 1 is the one that passes.
    ZelvoStandin::SetImageState(kPath, 1);
  }
}

TEST_F(SharePicRequestTest, UploadsOnePictureItemAndRefusesASecondStartWhileUploading) {
  ASSERT_TRUE(Start());
  ASSERT_EQ(uploader->Uploads().size(), 1u);
  EXPECT_THAT(uploader->Uploads()[0].paths, ::testing::ElementsAre(std::u16string(kPath)));
  EXPECT_THAT(uploader->Uploads()[0].uploadTypes, ::testing::ElementsAre(2));
  EXPECT_TRUE(recorder->outcomes.empty());

  // Calls the same request directly; the fixture's Start would have built a new one and found no
  // upload under way.
  EXPECT_FALSE(request->Start(Bag(kPath).Get()));
  // The refusal is the request's one report, so it also ends the upload that was running.
  EXPECT_EQ(Only().code, -3);
  EXPECT_EQ(Only().Str(u"strErrorText"), u"");
  // The first upload's late reply finds the request finished.
  uploader->Reply(0, -2, host::CZVImageUploadServiceFake::ResultBag(kPath, kUrl).Get());
  // The reply holds a valid address, yet it stops at the check for an earlier report before
  // anything is published.
  EXPECT_TRUE(publisher->Published().empty());
  EXPECT_EQ(recorder->outcomes.size(), 1u);
}

// Upload replies that end the request, each with its text and without a post.
TEST_F(SharePicRequestTest, FailedUploadRepliesAreReportedWithTheirText) {
  using Fake = host::CZVImageUploadServiceFake;
  // A bag without arrUploadResult, to set beside the case that has no bag at all.
  ComPtr<IRZData> noArray;
  Util::Data::CreateRZData(noArray.ReleaseAndGetAddressOf());
  struct Case {
    const char* name;
    LONG code;
    ComPtr<IRZData> reply;
    std::u16string text;
  };
  // The reply's code is looked at first: -5 gives the time-out text with or without results. For
  // other failures iRetCode decides, 301 for frequency and 7 for the general text. A success still
  // fails when its address is empty or it names another picture only.
  const std::vector<Case> cases = {
      {"time-out", -5, Fake::ResultBag(kPath, u""), u"Zelvo_ImageSupport_ImageError_TimeOut"},
      {"too frequent", -3, Fake::ResultBag(kPath, u"", 301), u"Zelvo_ImageSupport_ImageError_Frequency"},
      {"failed", -3, Fake::ResultBag(kPath, u"", 7), u"Zelvo_ImageSupport_ImageError_UploadFail"},
      {"failure code of its own", 12, Fake::ResultBag(kPath, u""), u"Zelvo_ImageSupport_ImageError_UploadFail"},
      {"uploaded without an address", -2, Fake::ResultBag(kPath, u""), u"Zelvo_ImageSupport_ImageError_UploadFail"},
      {"no result array", -2, noArray, u"Zelvo_ImageSupport_ImageError_UploadFail"},
      {"no reply bag", -2, nullptr, u"Zelvo_ImageSupport_ImageError_UploadFail"},
      {"no reply bag, timed out", -5, nullptr, u"Zelvo_ImageSupport_ImageError_TimeOut"},
      {"only another picture", -2, Fake::ResultBag(u"UserDataImage:other.jpg", kUrl),
       u"Zelvo_ImageSupport_ImageError_UploadFail"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    recorder->outcomes.clear();
    ASSERT_TRUE(Start());
    // The uploads are not forgotten here and each round adds one, so round i replies to upload i.
    uploader->Reply(i, cases[i].code, cases[i].reply.Get());
    EXPECT_EQ(Only().code, -3);
    EXPECT_EQ(Only().Str(u"strErrorText"), cases[i].text);
    EXPECT_TRUE(publisher->Published().empty());
  }
}

TEST_F(SharePicRequestTest, PublishesThePictureAddressWithTheContentType) {
  struct Case {
    std::u16string content;
    BYTE type;
  };
  // Picture 0x04 plus text 0x01 gives 0x05, a topic adds 0x02 for 0x07, and a picture without
  // words leaves 0x04.
  for (const Case& c : std::vector<Case>{{u"look", 0x05}, {u"see #cats# here", 0x07}, {u"", 0x04}}) {
    SCOPED_TRACE(Util::Convert::Utf16ToUtf8(c.content).str());
    publisher->Forget();
    uploader->Forget();
    ASSERT_TRUE(Start(kPath, c.content));
    uploader->Reply(0, -2, host::CZVImageUploadServiceFake::ResultBag(kPath, kUrl).Get());
    ASSERT_EQ(publisher->Published().size(), 1u);
    IRZData* bag = publisher->Published()[0].snapshot.Get();
    EXPECT_EQ(host::ByteOf(bag, u"cContentType"), c.type);
    EXPECT_EQ(host::ByteOf(bag, u"cType"), 1);
    EXPECT_EQ(Util::Data::GetRZDataStr(bag, u"strContent").str(), c.content);
    EXPECT_EQ(host::BoolOf(bag, u"bVarified"), FALSE);
    // The request hears of the publish through its own sink, so the post names no caller callback.
    EXPECT_EQ(bag->HasField(u"pRetSink"), S_FALSE);
    EXPECT_EQ(host::BufferText(bag, u"bufSign"), "");
    EXPECT_EQ(host::BufferText(bag, u"bufVarified"), "");
    ComPtr<IRZArray> pictures;
    ComPtr<IRZData> picture;
    ASSERT_EQ(bag->GetArray(u"arrPicUrl", pictures.ReleaseAndGetAddressOf()), S_OK);
    DWORD count = 0;
    pictures->GetCount(&count);
    ASSERT_EQ(count, 1u);
    pictures->GetData(0, picture.ReleaseAndGetAddressOf());
    EXPECT_EQ(Util::Data::GetRZDataStr(picture.Get(), u"strPicUrl").str(), kUrl);
    // Reading a string gives the same empty result for an absent field and an empty one, so
    // presence is checked separately.
    EXPECT_EQ(picture->HasField(u"strPicUrlEx"), S_OK);
    EXPECT_EQ(Util::Data::GetRZDataStr(picture.Get(), u"strPicUrlEx").str(), u"");
    // The field order the service reads.
    std::vector<std::u16string> names;
    DWORD fields = 0;
    bag->GetFieldCount(&fields);
    for (DWORD f = 0; f < fields; ++f) {
      CRZBSTR name;
      bag->GetFieldName(f, &name);
      names.emplace_back(name.view());
    }
    // ElementsAre compares position by position, so adding, dropping or moving a field in the post
    // fails here.
    EXPECT_THAT(names, ::testing::ElementsAre(u"cContentType", u"cType", u"strContent", u"bVarified", u"arrPicUrl",
                                              u"bufSign", u"bufVarified"));
    EXPECT_TRUE(recorder->outcomes.empty());
  }
}

TEST_F(SharePicRequestTest, PublishRepliesEndTheRequestWithTheirCodeAndText) {
  using Fake = host::CZVPublishServiceFake;
  struct Case {
    const char* name;
    LONG code;
    ComPtr<IRZData> reply;
    LONG reported;
    std::u16string text;
  };
  // cResult picks the text even when the code already says failure: -3 with 9 gives the
  // safe-problem text, and the undocumented code 1 with 10 the high-frequency text. With no bag to
  // read, the network text is used.
  const std::vector<Case> cases = {
      {"published", -2, Fake::ResultBag(0), -2, u""},
      {"blocked", -2, Fake::ResultBag(6), -3, u"Zelvo_PublishFailure_Block"},
      {"root deleted", -2, Fake::ResultBag(11), -3, u"Zelvo_SendFailure_RootDelete"},
      {"other refusal", -2, Fake::ResultBag(3), -3, u"Zelvo_SendFailure_Other"},
      {"no reply bag", -2, nullptr, -3, u"Zelvo_SendFailure_NetWork"},
      {"timed out", -5, nullptr, -3, u"Zelvo_SendFailure_NetWork"},
      {"failed with a result", -3, Fake::ResultBag(9), -3, u"Zelvo_SendFailure_SafeProblem"},
      {"failed without a bag", -3, nullptr, -3, u"Zelvo_SendFailure_NetWork"},
      {"a code the service does not document", 1, Fake::ResultBag(10), -3, u"Zelvo_SendFailure_HighFrequency"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->outcomes.clear();
    publisher->Forget();
    // Uploaded expects exactly one upload and one post, so the last round's records must go first.
    uploader->Forget();
    Uploaded();
    publisher->Reply(0, c.code, c.reply.Get());
    EXPECT_EQ(Only().code, c.reported);
    EXPECT_EQ(Only().Str(u"strErrorText"), c.text);
    // Checks presence as well as value, because reading an absent text also gives an empty string.
    EXPECT_EQ(Only().Has(u"strErrorText"), c.reported == -3);
    EXPECT_EQ(Only().Str(u"strImagePath"), kPath);
    publisher->Reply(0, -2, Fake::ResultBag(0).Get());  // a late second reply changes nothing
    EXPECT_EQ(recorder->outcomes.size(), 1u);
  }
}

TEST_F(SharePicRequestTest, ARefusedPublishIsReportedWithAnEmptyText) {
  publisher->SetResult(E_FAIL);
  // Start still succeeds: the refusal comes only when the upload reply triggers the publish.
  ASSERT_TRUE(Start());
  uploader->Reply(0, -2, host::CZVImageUploadServiceFake::ResultBag(kPath, kUrl).Get());
  EXPECT_EQ(Only().code, -3);
  // A call the service refuses has no reply and thus no result to choose a text from.
  EXPECT_EQ(Only().Str(u"strErrorText"), u"");
}

TEST_F(SharePicRequestTest, AVerificationResendsTheSameBagWithTheCodeUntilTheServiceAccepts) {
  using Fake = host::CZVPublishServiceFake;
  // The answers are used in order: sig-1 for the first request for a code, sig-2 for the second.
  prompt->QueueAnswer(1, "sig-1", "abcd");
  prompt->QueueAnswer(1, "sig-2", "wxyz");
  Uploaded();
  publisher->Reply(0, -2, Fake::ResultBag(105, u"http://127.0.0.1/code?x=1").Get());
  ASSERT_EQ(publisher->Published().size(), 2u);
  // All posts of one request share this bag, and each resend changes it, so the contents of a
  // single post are read from its snapshot.
  EXPECT_EQ(publisher->Published()[1].bag, publisher->Published()[0].bag);  // the same bag object
  EXPECT_EQ(publisher->Published()[1].replySink, publisher->Published()[0].replySink);
  IRZData* resent = publisher->Published()[1].snapshot.Get();
  EXPECT_EQ(host::BoolOf(resent, u"bVarified"), TRUE);
  EXPECT_EQ(host::BufferText(resent, u"bufSign"), "sig-1");
  EXPECT_EQ(host::BufferText(resent, u"bufVarified"), "abcd");
  EXPECT_EQ(Util::Data::GetRZDataStr(resent, u"strContent").str(), u"look");
  // Being asked for a code is no outcome; the callback stays quiet until the last reply.
  EXPECT_TRUE(recorder->outcomes.empty());

  publisher->Reply(1, -2, Fake::ResultBag(104, u"http://127.0.0.1/code?x=2").Get());
  ASSERT_EQ(publisher->Published().size(), 3u);
  EXPECT_EQ(host::BufferText(publisher->Published()[2].snapshot.Get(), u"bufVarified"), "wxyz");
  // Each prompt shows the address from the reply that caused it, not the first one again.
  EXPECT_THAT(prompt->Addresses(), ::testing::ElementsAre(u"http://127.0.0.1/code?x=1", u"http://127.0.0.1/code?x=2"));

  publisher->Reply(2, -2, Fake::ResultBag(0).Get());
  EXPECT_EQ(Only().code, -2);
}

TEST_F(SharePicRequestTest, AVerificationThatCannotGoOnEndsTheRequest) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    LONG code;
  };
  // Of the four ends only the user's cancel is -6. The last two cases queue an answer, since
  // without one the flow would stop at the prompt and count as cancelled.
  const std::vector<Case> cases = {
      {"cancelled", [] {}, -6},
      {"no prompt", [this] { RemovePrompt(); }, -3},
      {"publish service gone",
       [this] {
         prompt->QueueAnswer(1, "s", "c");
         World().RegisterService(PublishGuids::PublishService, nullptr);
       },
       -3},
      {"resend refused",
       [this] {
         prompt->QueueAnswer(1, "s", "c");
         publisher->SetResult(E_FAIL);
       },
       -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->outcomes.clear();
    publisher->Forget();
    uploader->Forget();
    // This line and the next two undo what an earlier round may have changed: a refusing
    // publisher, an unregistered service or a removed prompt.
    publisher->SetResult(S_OK);
    World().RegisterService(PublishGuids::PublishService, static_cast<IZVPublishService*>(publisher.Get()));
    InstallPrompt();
    Uploaded();
    // Comes after Uploaded so that the first publish succeeds and only the verification or the
    // resend fails.
    c.arrange();
    publisher->Reply(0, -2, host::CZVPublishServiceFake::ResultBag(104, u"http://127.0.0.1/c").Get());
    EXPECT_EQ(Only().code, c.code);
    // Empty for two reasons: a cancel sets no text at all, and the other three set an empty one.
    EXPECT_EQ(Only().Str(u"strErrorText"), u"");
  }
}

TEST_F(SharePicRequestTest, ALateReplyAfterTheRequestIsGoneIsRefusedByItsSink) {
  Uploaded();
  // This reference lets the sink outlive the request that created it.
  ComPtr<IRZCallbackKey> sink = publisher->Published()[0].replySink;
  // Drops the only owner, so the destructor runs here and detaches both sinks.
  request.reset();
  EXPECT_EQ(sink->OnCallback(-2, 1, host::CZVPublishServiceFake::ResultBag(0).Get()), E_UNEXPECTED);
  EXPECT_TRUE(recorder->outcomes.empty());
}

}  // namespace
