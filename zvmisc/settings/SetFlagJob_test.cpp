/*
 * Drives the set-flag job against a scripted server and checks the request bytes, the event that
 * each kind of reply becomes and the arguments ParseReply refuses. The fixture's recorder collects
 * the outcomes, and the tests move time forward with Advance.
 */
#include "settings/SetFlagJob.h"

#include <gmock/gmock.h>

#include "ModuleWorldTest.h"
#include "ReplyRecorder.h"
#include "foundation/CsJobReply.h"

namespace {

using host::WireReader;
using host::WireWriter;

constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;
constexpr WORD kCommand = 357;

class SetFlagJobTest : public ModuleWorldTest {
 protected:
  // The recorder goes first, so the fixture holds no object of its own once the world is taken
  // down.
  void TearDown() override {
    recorder.Reset();
    ModuleWorldTest::TearDown();
  }
  ComPtr<CReplyRecorder> recorder = com::MakeCom<CReplyRecorder>();
};

TEST_F(SetFlagJobTest, RequestCarriesTheOwnUinTheFlagAndTheOperationInWireOrder) {
  struct Case {
    DWORD flag;
    BYTE oper;
  };
  for (Case c : {Case{SetFlag::kRecommendFlag, SetFlag::kTurnOff}, Case{SetFlag::kSpecialListenFlag, SetFlag::kTurnOn}}) {
    World().Server().ClearRequests();
    // With no reply coming, the request can be read while the job is still pending.
    World().Server().Silence(kCommand);
    CZVSetFlagJob job;
    ASSERT_EQ(job.SendSetFlag(c.flag, c.oper, nullptr, nullptr), S_OK);
    auto requests = World().Server().RequestsFor(kCommand);
    ASSERT_EQ(requests.size(), 1u);
    WireReader body(requests[0].body);
    // The sub-command leads the body, ahead of the fields that CodeRequestBody writes.
    EXPECT_EQ(body.Word(), 0x138);
    EXPECT_EQ(body.DWord(), kSelf);  // dwFromUin
    EXPECT_EQ(body.DWord(), kSelf);  // dwToUin
    EXPECT_EQ(body.DWord(), c.flag);
    EXPECT_EQ(body.Byte(), c.oper);
    EXPECT_EQ(body.Raw(64), std::vector<BYTE>(64, 0)) << "acResv: 64 zero bytes, no head";
    EXPECT_EQ(body.StringW(WireWriter::WordHead), u"");
    EXPECT_TRUE(body.AtEnd());
    // Runs the job into its timeout, so no pending request is carried into the next case.
    World().Advance(ZelvoStandin::kJobTimeoutMs);
  }
}

TEST_F(SetFlagJobTest, RepliesBecomeSuccessOrFailureAndASecondSendWaitsForTheFirst) {
  struct Case {
    const char* what;
    std::vector<BYTE> reply;
    LONG event;
  };
  // The short reply says accepted but ends after dwToUin, so decoding breaks at dwFlagId and the
  // outcome is a failure.
  const Case cases[] = {
      {"accepted", host::SetFlagReply(kSelf, SetFlag::kRecommendFlag, 1), CsJobEvent::kSuccess},
      {"refused", host::SetFlagRefusal(3), CsJobEvent::kFailure},
      {"accepted but cut short", WireWriter().Word(0x138).Byte(0).DWord(kSelf).Take(), CsJobEvent::kFailure},
  };
  for (const Case& c : cases) {
    recorder->outcomes.clear();
    World().Server().Reply(kCommand, c.reply, 10);
    CZVSetFlagJob job;
    ASSERT_EQ(job.SendSetFlag(SetFlag::kRecommendFlag, SetFlag::kTurnOff, recorder.Get(), nullptr), S_OK) << c.what;
    // The reply is delayed by 10, so the first request is still pending. The refused send must add
    // no outcome: one is expected below.
    EXPECT_EQ(job.SendSetFlag(SetFlag::kRecommendFlag, SetFlag::kTurnOn, recorder.Get(), nullptr), E_FAIL)
        << "one request at a time";
    World().Advance(10);
    ASSERT_EQ(recorder->outcomes.size(), 1u) << c.what;
    EXPECT_EQ(recorder->outcomes[0].code, c.event) << c.what;
    EXPECT_FALSE(job.IsWorking());
  }
}

TEST_F(SetFlagJobTest, ParseReplyRefusesNullArguments) {
  CZVSetFlagJob job;
  ComPtr<IRZData> bag = host::NewBag(), result;
  LONG event = 0;
  EXPECT_EQ(job.ParseReply(nullptr, bag.Get(), &event, result.ReleaseAndGetAddressOf()), E_INVALIDARG);
  EXPECT_EQ(job.ParseReply(bag.Get(), nullptr, &event, result.ReleaseAndGetAddressOf()), E_INVALIDARG);
  EXPECT_EQ(job.ParseReply(bag.Get(), bag.Get(), &event, nullptr), E_INVALIDARG);
  // An empty bag is valid input: the call succeeds and the verdict is in the event.
  EXPECT_EQ(job.ParseReply(bag.Get(), bag.Get(), &event, result.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(event, CsJobEvent::kFailure) << "no cResult reads as 0xFF";
}

}  // namespace
