#include "foundation/C2CSigJob.h"

#include <gmock/gmock.h>

#include "ModuleWorldTest.h"
#include "ReplyRecorder.h"

namespace {

using host::WireReader;
using host::WireWriter;

class C2CSigJobTest : public ModuleWorldTest {
 protected:
  void TearDown() override {
    recorder.Reset();
    ModuleWorldTest::TearDown();
  }
  ComPtr<CReplyRecorder> recorder = com::MakeCom<CReplyRecorder>();
};

TEST_F(C2CSigJobTest, RequestBodyCarriesTheFieldsInWireOrderWithTheExtensionTwice) {
  World().Server().Silence(C2CSig::kCommand);
  CC2CSigJob job;
  ASSERT_EQ(job.SendC2CSigRequest(12345, recorder.Get(), nullptr), S_OK);

  auto requests = World().Server().RequestsFor(C2CSig::kCommand);
  ASSERT_EQ(requests.size(), 1u);
  WireReader body(requests[0].body);
  EXPECT_EQ(body.Byte(), 17);       // cSubCmd
  EXPECT_EQ(body.DWord(), 12345u);  // dwUin
  EXPECT_EQ(body.Byte(), 1);        // cC2CType
  EXPECT_EQ(body.Byte(), 119);      // cServiceType
  EXPECT_EQ(body.DWord(), 0u);      // dwAppID
  EXPECT_EQ(body.DWord(), 0u);      // dwFlag
  EXPECT_EQ(body.DWord(), 0u);      // dwFolderID
  EXPECT_EQ(body.StringW(WireWriter::WordHead), u"");
  EXPECT_EQ(body.StringW(WireWriter::WordHead), u"");
  EXPECT_TRUE(body.AtEnd());

  // The silent server lets the job time out: a failure, once.
  World().Advance(60'000);
  ASSERT_EQ(recorder->outcomes.size(), 1u);
  EXPECT_EQ(recorder->outcomes[0].code, -3);
}

TEST_F(C2CSigJobTest, ReplyOutcomes) {
  struct Case {
    const char* what;
    std::vector<BYTE> reply;
    LONG code;
  };
  const std::vector<Case> cases = {
      {"signature", host::SignatureReply(12345, {1, 2, 3, 4}), -2},
      {"refused", WireWriter().Byte(17).Byte(3).DWord(77).StringW(u"no", WireWriter::WordHead).Take(), -3},
      {"truncated signature head",
       WireWriter().Byte(17).Byte(0).DWord(12345).Byte(1).Byte(119).Byte(40).Raw({1, 2}).Take(), -3},
      {"ends after the result", WireWriter().Byte(17).Byte(0).Take(), -3},
      {"empty", {}, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder->outcomes.clear();
    World().Server().Reply(C2CSig::kCommand, c.reply);
    CC2CSigJob job;
    ASSERT_EQ(job.SendC2CSigRequest(12345, recorder.Get(), nullptr), S_OK);
    World().RunUntilIdle();
    ASSERT_EQ(recorder->outcomes.size(), 1u);
    const auto& outcome = recorder->outcomes[0];
    EXPECT_EQ(outcome.code, c.code);
    ASSERT_TRUE(outcome.bag);
    DWORD uin = 0;
    EXPECT_EQ(outcome.bag->GetDWord(u"dwUin", &uin), S_OK) << "every outcome names the peer";
    EXPECT_EQ(uin, 12345u);
  }
}

TEST_F(C2CSigJobTest, SuccessCarriesTheSignatureAndRefusalTheServerError) {
  World().Server().Reply(C2CSig::kCommand, host::SignatureReply(12345, {9, 8, 7}));
  CC2CSigJob job;
  ASSERT_EQ(job.SendC2CSigRequest(12345, recorder.Get(), nullptr), S_OK);
  World().RunUntilIdle();
  ASSERT_EQ(recorder->outcomes.size(), 1u);
  ComPtr<IRZBuffer> sig;
  ASSERT_EQ(recorder->outcomes[0].bag->GetBuffer(u"buffSigVendrix", sig.ReleaseAndGetAddressOf()), S_OK);
  DWORD size = 0;
  BYTE* data = nullptr;
  sig->GetSize(&size);
  sig->GetData(&data);
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(std::vector<BYTE>(data, data + size), (std::vector<BYTE>{9, 8, 7}));

  recorder->outcomes.clear();
  World().Server().Reply(C2CSig::kCommand,
                         WireWriter().Byte(17).Byte(5).DWord(1001).StringW(u"busy", WireWriter::WordHead).Take());
  ASSERT_EQ(job.SendC2CSigRequest(12345, recorder.Get(), nullptr), S_OK);
  World().RunUntilIdle();
  ASSERT_EQ(recorder->outcomes.size(), 1u);
  DWORD error = 0;
  recorder->outcomes[0].bag->GetDWord(u"dwError", &error);
  EXPECT_EQ(error, 1001u);
  EXPECT_EQ(Util::Data::GetRZDataStr(recorder->outcomes[0].bag.Get(), u"strError"), u"busy");
}

TEST_F(C2CSigJobTest, OneRequestAtATime) {
  World().Server().Reply(C2CSig::kCommand, host::SignatureReply(12345, {1}));
  CC2CSigJob job;
  EXPECT_EQ(job.SendC2CSigRequest(12345, nullptr, nullptr), E_INVALIDARG);
  ASSERT_EQ(job.SendC2CSigRequest(12345, recorder.Get(), nullptr), S_OK);
  EXPECT_EQ(job.SendC2CSigRequest(12345, recorder.Get(), nullptr), E_FAIL);
  EXPECT_EQ(World().Server().RequestsFor(C2CSig::kCommand).size(), 1u) << "the refused request sends nothing";
  World().RunUntilIdle();
  EXPECT_EQ(recorder->outcomes.size(), 1u);
  EXPECT_EQ(job.SendC2CSigRequest(12345, recorder.Get(), nullptr), S_OK) << "idle again after the reply";
  World().RunUntilIdle();
}

TEST_F(C2CSigJobTest, ParseReplyChecksEveryArgument) {
  CC2CSigJob job;
  ComPtr<IRZData> reply, request;
  Util::Data::CreateRZData(reply.ReleaseAndGetAddressOf());
  Util::Data::CreateRZData(request.ReleaseAndGetAddressOf());
  LONG code = 0;
  ComPtr<IRZData> result;
  EXPECT_EQ(job.ParseReply(nullptr, request.Get(), &code, result.ReleaseAndGetAddressOf()), E_INVALIDARG);
  EXPECT_EQ(job.ParseReply(reply.Get(), nullptr, &code, result.ReleaseAndGetAddressOf()), E_INVALIDARG);
  EXPECT_EQ(job.ParseReply(reply.Get(), request.Get(), nullptr, result.ReleaseAndGetAddressOf()), E_INVALIDARG);
  EXPECT_EQ(job.ParseReply(reply.Get(), request.Get(), &code, nullptr), E_INVALIDARG);
  // No "cResult" at all counts as a failure.
  request->SetDWord(u"dwUin", 42);
  ASSERT_EQ(job.ParseReply(reply.Get(), request.Get(), &code, result.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(code, -3);
  EXPECT_EQ(result.Get(), reply.Get());
}

}  // namespace
