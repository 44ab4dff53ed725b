// The core's send service: the caller's codec on the wire, the reply or the time-out at
// the caller's sink on the loop, exactly once.
#include "zelvo/CsNetworkService.h"

#include <gtest/gtest.h>

#include "host/WireBytes.h"
#include "tests/support/WorldTest.h"
#include "trellis/RZCore.h"

namespace {

constexpr WORD kCommand = 467;

// Request: BYTE "cSubCmd", DWORD "dwUin". Reply: BYTE "cSubCmd", BYTE "cResult".
class CByteHeadCodec : public CCmdCodecBase {
 public:
  // Derives from the plain codec base, so no WORD head is added: the sub-command is one byte the
  // codec writes itself, and the request becomes 01 0A 0B 0C 0D.
  void SetCodeStruct() override {
    CodeNumber(u"cSubCmd", CNT_BYTE);
    CodeNumber(u"dwUin", CNT_DWORD);
  }
  void SetDecodeStruct(IRZData*) override {
    DecodeNumber(u"cSubCmd", CNT_BYTE);
    DecodeNumber(u"cResult", CNT_BYTE);
  }
};

class CRecordingSink : public com::ComObject<ICsReplySink> {
 public:
  HRESULT STDMETHODCALLTYPE OnRecvReply(IRZData* reply) override {
    // A missing "cResult" or a null reply is recorded as 255, distinct from the success value 0.
    BYTE result = 0xFF;
    if (reply) reply->GetByte(u"cResult", &result);
    events.push_back(result);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnTimeOut() override {
    events.push_back(-1);
    return S_OK;
  }
  // Wider than a byte so that -1 cannot collide with a cResult, which lies between 0 and 255.
  std::vector<int> events;  // the reply's cResult, -1 for a time-out
};

class CsNetworkServiceTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    service = QueryAs<ICsNetworkService>(World().Service(IID_OF(ICsNetworkService)).Get());
    ASSERT_TRUE(service);
    sink = com::MakeCom<CRecordingSink>();
    ASSERT_TRUE(Util::Data::CreateRZData(request.ReleaseAndGetAddressOf()));
    request->SetWord(u"wCsCmdNo:", kCommand);
    request->SetByte(u"cSubCmd", 1);
    request->SetDWord(u"dwUin", 0x0A0B0C0D);
  }
  void TearDown() override {
    // Dropped before the base class tears the world down; as members they would otherwise outlive
    // it.
    service = nullptr;
    sink = nullptr;
    request = nullptr;
    WorldTest::TearDown();
  }
  // The temporary codec pointer is gone when this statement ends. The request's job holds its own
  // reference, which keeps the codec alive until the reply is decoded.
  HRESULT Send() { return service->SendRequest(request.Get(), com::MakeCom<CByteHeadCodec>().Get(), sink.Get()); }

  ComPtr<ICsNetworkService> service;
  ComPtr<CRecordingSink> sink;
  ComPtr<IRZData> request;
};

TEST_F(CsNetworkServiceTest, SendsTheCallersBytesAndDeliversTheReplyOnce) {
  World().Server().Reply(kCommand, {1, 0});
  ASSERT_EQ(Send(), S_OK);
  ASSERT_EQ(World().Server().Requests().size(), 1u);
  EXPECT_EQ(World().Server().Requests()[0].body, (std::vector<BYTE>{1, 0x0A, 0x0B, 0x0C, 0x0D}));
  EXPECT_TRUE(sink->events.empty());  // never inside SendRequest
  World().RunUntilIdle();
  // Gives a second delivery, such as a time-out following the reply, the chance to show up.
  World().Advance(60000);
  EXPECT_EQ(sink->events, std::vector<int>{0});
}

// The short reply holds "cSubCmd" but no "cResult", so decoding fails and the sink hears OnTimeOut
// as if no answer had come.
TEST_F(CsNetworkServiceTest, FailureSilenceAndMalformedRepliesAreTimeOuts) {
  struct Case {
    const char* what;
    std::function<void(host::ScriptedServer&)> script;
  } cases[] = {
      {"failure", [](host::ScriptedServer& s) { s.Fail(kCommand); }},
      {"silence", [](host::ScriptedServer& s) { s.Silence(kCommand); }},
      {"cut short", [](host::ScriptedServer& s) { s.Reply(kCommand, {1}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink->events.clear();
    c.script(World().Server());
    ASSERT_EQ(Send(), S_OK);
    // Long enough for silence, the slowest case. The other two fail earlier, and the rest of the
    // wait shows that they report only once.
    World().Advance(ZelvoStandin::kJobTimeoutMs);
    EXPECT_EQ(sink->events, std::vector<int>{-1});
  }
}

TEST_F(CsNetworkServiceTest, RefusedRequestsReachNoSink) {
  EXPECT_EQ(service->SendRequest(nullptr, com::MakeCom<CByteHeadCodec>().Get(), sink.Get()), E_INVALIDARG);
  EXPECT_EQ(service->SendRequest(request.Get(), nullptr, sink.Get()), E_INVALIDARG);
  // Changes the fixture's own bag, so it comes after the null checks, which need a bag that is
  // otherwise complete.
  request->RemoveField(u"wCsCmdNo:");
  EXPECT_EQ(Send(), E_FAIL);
  // Waits out the time-out to show that a refused send leaves nothing pending that could still
  // reach the sink.
  World().Advance(ZelvoStandin::kJobTimeoutMs);
  EXPECT_TRUE(sink->events.empty());
  EXPECT_TRUE(World().Server().Requests().empty());
}

TEST_F(CsNetworkServiceTest, ARequestIsInFlightUntilItsOutcome) {
  World().Server().Silence(kCommand);
  ASSERT_EQ(Send(), S_OK);
  // Counted from the successful send until the outcome, here the time-out, has been delivered.
  EXPECT_EQ(ZelvoStandin::RequestsInFlight(), 1u);
  World().Advance(ZelvoStandin::kJobTimeoutMs);
  EXPECT_EQ(ZelvoStandin::RequestsInFlight(), 0u);
}

}  // namespace
