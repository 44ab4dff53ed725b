// The stand-in core's client-server job: bytes on the wire, one request at a time,
// delivery on the UI loop, time-out, malformed replies and a job that dies while busy.
#include "zelvo/CsJob.h"

#include <gtest/gtest.h>

#include "host/WireBytes.h"
#include "tests/support/WorldTest.h"
#include "trellis/RZData.h"

namespace {

using host::ServerAnswer;
using host::WireReader;
using host::WireWriter;

constexpr WORD kCommand = 0x1B2;
// The codec base writes this WORD high byte first, so the bodies sent here start with 01 09.
// Reply() and the hand-written truncated reply start with the same pair.
constexpr WORD kSubCommand = 0x109;

// Request: head + DWORD "dwUin". Reply: head + BYTE "cResult" + DWORD "dwValue".
class CTestCodec : public CZVCmdCodecBase {
 public:
  // The base class has already written the head, so only the body fields belong here. The order of
  // these calls is the order on the wire.
  void CodeRequestBody() override { CodeNumber(u"dwUin", CNT_DWORD); }
  // A full reply takes 2 + 1 + 4 = 7 bytes. The five-byte reply 01 09 00 00 00 used below
  // therefore runs out two bytes into "dwValue" and cannot be decoded.
  void DecodeReplyBody(IRZData*) override {
    DecodeNumber(u"cResult", CNT_BYTE);
    DecodeNumber(u"dwValue", CNT_DWORD);
  }
};

class CTestJob : public CZVCsSoloJobV {
 public:
  HRESULT CreateCodec(ICmdCodec** out) override {
    *out = com::MakeCom<CTestCodec>().Detach();
    return *out ? S_OK : E_FAIL;
  }
  HRESULT ParseReply(IRZData* reply, IRZData*, LONG* eventCode, IRZData** result) override {
    // Preset to a non-zero value, so a reply bag without "cResult" counts as a refusal and not as
    // success.
    BYTE code = 0xFF;
    reply->GetByte(u"cResult", &code);
    *eventCode = code == 0 ? -2 : -3;
    // The caller takes over one reference through result, while reply is only lent, so the same
    // bag needs a reference of its own here.
    reply->AddRef();
    *result = reply;
    return S_OK;
  }
};

// ParseReply answers what the test set: refuse (a failure result), an unfinished
// batch, or "cResult" 0 as -2 (stored) and anything else as -4.
class CTestBatJob : public CZVCsBatJobV {
 public:
  HRESULT CreateCodec(ICmdCodec** out) override {
    *out = com::MakeCom<CTestCodec>().Detach();
    return S_OK;
  }
  HRESULT ParseReply(BOOL* finished, IRZData* reply, IRZData* context, LONG* eventCode) override {
    // Recorded before the refusal check, so a test can look at the context even when this call
    // then fails.
    contexts.push_back(context);
    // Leaves *finished and *eventCode unwritten; the job itself turns the failure result into
    // event -4.
    if (refuse) return E_FAIL;
    *finished = unfinished ? FALSE : TRUE;
    BYTE code = 0xFF;
    reply->GetByte(u"cResult", &code);
    *eventCode = code == 0 ? -2 : -4;
    // Storing on success only lets LastReply tell an accepted reply from a refused one: it stays
    // null in a new job whose reply carries, say, cResult 3.
    if (code == 0) StoreReply(reply);
    return S_OK;
  }
  bool refuse = false;
  bool unfinished = false;
  // Holds references, so the recorded bags can still be compared after the job has let go of its
  // own.
  std::vector<ComPtr<IRZData>> contexts;
};

struct Report {
  LONG event;
  DWORD key;
  ComPtr<IRZData> bag;
};

class CRecordingCallback : public com::ComObject<IRZCallbackKey> {
 public:
  HRESULT STDMETHODCALLTYPE OnCallback(LONG code, DWORD key, IRZData* bag) override {
    reports.push_back({code, key, bag});
    // Runs after the report is stored, so a hook that looks at reports.size() already counts the
    // current one. The resend test relies on this.
    if (onReport) onReport();
    return S_OK;
  }
  std::vector<Report> reports;
  std::function<void()> onReport;
};

// Builds a well-formed reply: Reply(3, 5) gives 01 09 03 00 00 00 05.
std::vector<BYTE> Reply(BYTE result, DWORD value) {
  return WireWriter().Word(kSubCommand).Byte(result).DWord(value).Take();
}

class CsJobTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    callback = com::MakeCom<CRecordingCallback>();
    ASSERT_TRUE(ZVNetwork::API::CreateCmdData(kCommand, kSubCommand, request.ReleaseAndGetAddressOf(), nullptr));
    // Four different bytes, so the wire check also fixes the byte order of a DWORD.
    request->SetDWord(u"dwUin", 0x01020304);
  }
  void TearDown() override {
    // Released here because the members would otherwise live until the fixture's destructor, after
    // the world has been torn down.
    request = nullptr;
    callback = nullptr;
    WorldTest::TearDown();
  }

  ComPtr<CRecordingCallback> callback;
  ComPtr<IRZData> request;
};

TEST_F(CsJobTest, SendsTheEncodedBodyAndDeliversTheDecodedReplyOnTheLoop) {
  World().Server().Reply(kCommand, Reply(0, 77));
  CTestJob job;
  DWORD sequence = 0;
  ASSERT_EQ(job.SendData(request.Get(), callback.Get(), &sequence), S_OK);

  // The request is at the server before the loop has run: sending happens inside SendData, and
  // only the outcome waits for the loop.
  ASSERT_EQ(World().Server().Requests().size(), 1u);
  const auto& sent = World().Server().Requests()[0];
  EXPECT_EQ(sent.command, kCommand);
  EXPECT_EQ(sent.body, (std::vector<BYTE>{0x01, 0x09, 1, 2, 3, 4}));  // WORD head, then the body
  // Never delivered inside SendData: the owner sees the reply on a later pass.
  EXPECT_TRUE(job.IsWorking());
  EXPECT_TRUE(callback->reports.empty());

  World().RunUntilIdle();
  ASSERT_EQ(callback->reports.size(), 1u);
  EXPECT_EQ(callback->reports[0].event, -2);
  EXPECT_EQ(callback->reports[0].key, sequence);
  DWORD value = 0;
  ASSERT_TRUE(callback->reports[0].bag);
  EXPECT_EQ(callback->reports[0].bag->GetDWord(u"dwValue", &value), S_OK);
  EXPECT_EQ(value, 77u);
  EXPECT_FALSE(job.IsWorking());
}

TEST_F(CsJobTest, RefusesANullRequestAndASecondRequestWhileBusy) {
  World().Server().Silence(kCommand);
  CTestJob job;
  EXPECT_EQ(job.SendData(nullptr, callback.Get(), nullptr), E_INVALIDARG);
  ASSERT_EQ(job.SendData(request.Get(), callback.Get(), nullptr), S_OK);
  EXPECT_EQ(job.SendData(request.Get(), callback.Get(), nullptr), E_FAIL);
  EXPECT_EQ(World().Server().Requests().size(), 1u);  // the refused one sent nothing

  // Lets the first request end by time-out. A single report then shows that neither refused call
  // queued one of its own.
  World().Advance(ZelvoStandin::kJobTimeoutMs);
  EXPECT_EQ(callback->reports.size(), 1u);
}

TEST_F(CsJobTest, ARequestWithoutACallbackIsSentAndKeepsTheJobBusyUntilItsOutcome) {
  World().Server().Reply(kCommand, Reply(0, 77), 10);
  CTestJob job;
  ASSERT_EQ(job.SendData(request.Get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(World().Server().Requests().size(), 1u);
  EXPECT_EQ(job.SendData(request.Get(), callback.Get(), nullptr), E_FAIL) << "one request at a time";
  World().Advance(10);
  EXPECT_FALSE(job.IsWorking()) << "the outcome came and reached nobody";
  EXPECT_TRUE(callback->reports.empty());
}

TEST_F(CsJobTest, ARequestWithoutACommandIsNotSent) {
  ComPtr<IRZData> bare;
  ASSERT_TRUE(Util::Data::CreateRZData(bare.ReleaseAndGetAddressOf()));
  CTestJob job;
  EXPECT_EQ(job.SendData(bare.Get(), callback.Get(), nullptr), E_FAIL);
  EXPECT_FALSE(job.IsWorking());
  EXPECT_TRUE(World().Server().Requests().empty());
}

TEST_F(CsJobTest, FailuresReportTheRequestBag) {
  struct Case {
    const char* name;
    ServerAnswer answer;
    std::uint64_t reportedAfter;  // loop time
  };
  // The late reply is due one tick after the time-out, so the time-out must win and the reply must
  // be dropped. Each case expects the same event and bag, and only the moment differs.
  const Case cases[] = {
      {"transport failure", ServerAnswer::Failure(), 0},
      {"late failure", ServerAnswer::Failure(500), 500},
      {"silence", ServerAnswer::Silence(), ZelvoStandin::kJobTimeoutMs},
      {"reply after the time-out", ServerAnswer::Reply(Reply(0, 1), ZelvoStandin::kJobTimeoutMs + 1),
       ZelvoStandin::kJobTimeoutMs},
      {"truncated reply", ServerAnswer::Reply({0x01, 0x09, 0, 0, 0}), 0},
      {"empty reply", ServerAnswer::Reply({}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    callback->reports.clear();
    // The handler stays with the server beyond this pass of the loop, so it captures a copy of the
    // answer and no reference to the table.
    ServerAnswer answer = c.answer;
    World().Server().On(kCommand, [answer](const std::vector<BYTE>&) { return answer; });
    CTestJob job;
    ASSERT_EQ(job.SendData(request.Get(), callback.Get(), nullptr), S_OK);
    // Pins the exact moment: for 500 the job must still be busy after 499 and must report on the
    // next tick. Zero needs the other branch, because 0 - 1 would wrap around in the unsigned
    // type.
    if (c.reportedAfter) {
      World().Advance(c.reportedAfter - 1);
      EXPECT_TRUE(callback->reports.empty());
      EXPECT_TRUE(job.IsWorking());
      World().Advance(1);
    } else {
      World().RunUntilIdle();
    }
    ASSERT_EQ(callback->reports.size(), 1u);
    EXPECT_EQ(callback->reports[0].event, -3);
    // Compares pointers: the callback gets the very bag that was sent, not a copy with equal
    // fields.
    EXPECT_EQ(callback->reports[0].bag.Get(), request.Get());
    EXPECT_FALSE(job.IsWorking());
    World().Advance(ZelvoStandin::kJobTimeoutMs);  // nothing more arrives
    EXPECT_EQ(callback->reports.size(), 1u);
  }
}

TEST_F(CsJobTest, TheBatchJobReportsToTheSavedOwnerAndFailsAsMinusFour) {
  struct Case {
    const char* name;
    ServerAnswer answer;
    bool refuse;
    LONG event;
    bool stored;
  };
  // The third case sends a good reply with cResult 0, but ParseReply fails before it can store it,
  // so the event is -4 and LastReply stays null.
  const Case cases[] = {
      {"accepted", ServerAnswer::Reply(Reply(0, 5)), false, -2, true},
      {"refused by the server", ServerAnswer::Reply(Reply(3, 5)), false, -4, false},
      {"refused by ParseReply", ServerAnswer::Reply(Reply(0, 5)), true, -4, false},
      {"malformed", ServerAnswer::Reply({0x01}), false, -4, false},
      {"transport failure", ServerAnswer::Failure(), false, -4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    callback->reports.clear();
    ServerAnswer answer = c.answer;
    World().Server().On(kCommand, [answer](const std::vector<BYTE>&) { return answer; });
    CTestBatJob job;
    job.refuse = c.refuse;
    ComPtr<IRZData> context;
    ASSERT_TRUE(Util::Data::CreateRZData(context.ReleaseAndGetAddressOf()));
    // Sending before the owner is known works because the outcome only arrives on a later loop
    // pass. The loop must not run between this call and SaveCallbackPtr, or the report would find
    // no callback.
    ASSERT_EQ(job.InternalSendData(request.Get()), S_OK);
    DWORD sequence = 0;
    job.SaveCallbackPtr(callback.Get(), context.Get(), &sequence);
    EXPECT_NE(sequence, 0u);
    EXPECT_EQ(job.InternalSendData(request.Get()), E_FAIL) << "one request at a time, its owner kept";
    World().RunUntilIdle();
    ASSERT_EQ(callback->reports.size(), 1u);
    EXPECT_EQ(callback->reports[0].event, c.event);
    EXPECT_EQ(callback->reports[0].key, sequence);
    EXPECT_EQ(job.LastReply() != nullptr, c.stored);
    // A transport failure brings no reply to parse, so contexts is empty then and there is nothing
    // to compare.
    for (const auto& seen : job.contexts) EXPECT_EQ(seen.Get(), context.Get()) << "ParseReply sees the saved context";
    EXPECT_FALSE(job.IsWorking());
  }
}

TEST_F(CsJobTest, AnUnfinishedBatchWaitsForTheTimeOut) {
  World().Server().Reply(kCommand, Reply(0, 5));
  CTestBatJob job;
  job.unfinished = true;
  ASSERT_EQ(job.InternalSendData(request.Get()), S_OK);
  job.SaveCallbackPtr(callback.Get(), nullptr, nullptr);
  // The reply is parsed here and ParseReply sets -2, but with *finished FALSE that event is not
  // reported and the job stays busy.
  World().RunUntilIdle();
  EXPECT_TRUE(callback->reports.empty());
  EXPECT_TRUE(job.IsWorking());
  World().Advance(ZelvoStandin::kJobTimeoutMs);
  ASSERT_EQ(callback->reports.size(), 1u);
  // The time-out reports its own failure event and the request bag; nothing of the reply parsed
  // earlier reaches the callback.
  EXPECT_EQ(callback->reports[0].event, -4);
  EXPECT_EQ(callback->reports[0].bag.Get(), request.Get());
}

TEST_F(CsJobTest, ABatchSentWithoutAnOwnerReportsToNobody) {
  World().Server().Reply(kCommand, Reply(0, 5));
  CTestBatJob job;
  // Starts non-zero, so the 0 checked below must have been written by the idle job.
  DWORD sequence = 7;
  job.SaveCallbackPtr(callback.Get(), nullptr, &sequence);  // idle: nothing kept
  EXPECT_EQ(sequence, 0u);
  // This request gets no SaveCallbackPtr of its own. If the idle call above had kept its callback,
  // the report would turn up there.
  ASSERT_EQ(job.InternalSendData(request.Get()), S_OK);
  World().RunUntilIdle();
  EXPECT_TRUE(callback->reports.empty());
  EXPECT_FALSE(job.IsWorking());
}

TEST_F(CsJobTest, AJobDestroyedWhileBusyDropsItsReportAndItsReferences) {
  World().Server().Reply(kCommand, Reply(0, 1), 100);
  // Held by pointer so that the job can be destroyed in the middle of the test, with its reply
  // still 100 ticks away.
  auto job = std::make_unique<CTestJob>();
  ASSERT_EQ(job->SendData(request.Get(), callback.Get(), nullptr), S_OK);
  EXPECT_EQ(callback->RefCount(), 2);  // ours and the job's
  job.reset();
  // The callback is released together with the job, not later when the reply or the time-out falls
  // due.
  EXPECT_EQ(callback->RefCount(), 1);
  EXPECT_EQ(World().LeftoverReferences(), "");
  World().Advance(ZelvoStandin::kJobTimeoutMs + 1);
  EXPECT_TRUE(callback->reports.empty());
}

TEST_F(CsJobTest, TheJobIsIdleWhenItsReportArrives) {
  World().Server().Reply(kCommand, Reply(0, 1));
  CTestJob job;
  // A value SendData is not expected to return, so S_OK below proves that the hook ran and its
  // send was accepted.
  HRESULT resend = E_UNEXPECTED;
  callback->onReport = [&] {
    // Without the size check each report would send another request and the loop would never
    // become idle.
    if (callback->reports.size() == 1) resend = job.SendData(request.Get(), callback.Get(), nullptr);
  };
  ASSERT_EQ(job.SendData(request.Get(), callback.Get(), nullptr), S_OK);
  World().RunUntilIdle();
  EXPECT_EQ(resend, S_OK);
  EXPECT_EQ(callback->reports.size(), 2u);
  EXPECT_EQ(World().Server().Requests().size(), 2u);
  // The hook refers to locals of this test, while the callback belongs to the fixture and outlives
  // them.
  callback->onReport = nullptr;
}

TEST_F(CsJobTest, ARequestInFlightAtShutdownIsALeftover) {
  World().Server().Silence(kCommand);
  CTestJob job;
  ASSERT_EQ(job.SendData(request.Get(), callback.Get(), nullptr), S_OK);
  EXPECT_NE(World().LeftoverReferences().find("1 client-server request(s) in flight"), std::string::npos);
  // The time-out ends the request, after which it no longer counts as a leftover.
  World().Advance(ZelvoStandin::kJobTimeoutMs);
  EXPECT_EQ(World().LeftoverReferences(), "");
}

TEST(CreateCmdData, StampsTheHeadAndKeepsItOverTheScene) {
  ComPtr<IRZData> scene;
  ASSERT_TRUE(Util::Data::CreateRZData(scene.ReleaseAndGetAddressOf()));
  scene->SetDWord(u"dwScene", 9);
  // The scene carries head fields of its own, 1 and 2. The bag must still show 357 and 0x187,
  // while "dwScene", which does not clash, comes across as 9.
  scene->SetWord(u"wCsCmdNo:", 1);
  scene->SetWord(u"wSubCmd", 2);
  ComPtr<IRZData> bag;
  ASSERT_TRUE(ZVNetwork::API::CreateCmdData(357, 0x187, bag.ReleaseAndGetAddressOf(), scene.Get()));
  WORD command = 0;
  WORD sub = 0;
  DWORD sceneValue = 0;
  EXPECT_EQ(bag->GetWord(u"wCsCmdNo:", &command), S_OK);
  EXPECT_EQ(bag->GetWord(u"wSubCmd", &sub), S_OK);
  EXPECT_EQ(bag->GetDWord(u"dwScene", &sceneValue), S_OK);
  EXPECT_EQ(command, 357);
  EXPECT_EQ(sub, 0x187);
  EXPECT_EQ(sceneValue, 9u);
  EXPECT_FALSE(ZVNetwork::API::CreateCmdData(1, 1, nullptr, nullptr));
}

}  // namespace
