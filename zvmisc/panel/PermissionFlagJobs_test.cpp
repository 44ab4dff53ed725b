/*
 * Runs both jobs against a scripted server and checks the bytes they send and the outcomes their
 * callbacks get. Request tests silence the server, read the captured body field by field and then
 * advance the clock past the job timeout. Reply tests go through a table of byte sequences, each
 * sent to a new job, and compare the event code and the decoded bag. The recorder is shared by the
 * cases of a test, so its outcomes are cleared before each one.
 */
#include "panel/PermissionFlagJobs.h"

#include <gmock/gmock.h>

#include "ModuleWorldTest.h"
#include "ReplyRecorder.h"
#include "foundation/CsJobReply.h"

namespace {

using host::WireReader;
using host::WireWriter;

constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;

// Holds the recorder that serves as the callback, and the helpers that fetch the one request sent
// or the one outcome reported.
class PermissionFlagJobsTest : public ModuleWorldTest {
 protected:
  void TearDown() override {
    // The recorder is let go before the base class takes the world down.
    recorder.Reset();
    ModuleWorldTest::TearDown();
  }
  // The one request the server received for command 357.
  WireReader SentBody() {
    auto requests = World().Server().RequestsFor(PermissionFlags::kCommand);
    // EXPECT is used because ASSERT needs a function returning void; the next line therefore has
    // to cope with an empty list.
    EXPECT_EQ(requests.size(), 1u);
    return WireReader(requests.empty() ? std::vector<BYTE>{} : requests.back().body);
  }
  // Sends the job's request against a server answering reply, runs the loop and gives
  // the one outcome.
  template <class Send>
  CReplyRecorder::Outcome Outcome(const std::vector<BYTE>& reply, Send&& send) {
    // Outcomes of earlier table cases would otherwise break the count of one below.
    recorder->outcomes.clear();
    World().Server().Reply(PermissionFlags::kCommand, reply);
    EXPECT_EQ(send(), S_OK);
    // The outcome is looked for only after the loop has run, since the reply arrives through it.
    World().RunUntilIdle();
    EXPECT_EQ(recorder->outcomes.size(), 1u);
    // A failed EXPECT goes on, and back() on an empty vector is undefined, so an empty outcome
    // stands in.
    return recorder->outcomes.empty() ? CReplyRecorder::Outcome{} : recorder->outcomes.back();
  }

  ComPtr<CReplyRecorder> recorder = com::MakeCom<CReplyRecorder>();
};

TEST_F(PermissionFlagJobsTest, FlagValueRequestAsksForTheFriendsCountFlagOfTheOwnUser) {
  // With no answer coming the job stays pending, which leaves time to inspect the request.
  World().Server().Silence(PermissionFlags::kCommand);
  CZVGetFlagValueJob job;
  ASSERT_EQ(job.SendGetFlagValue(recorder.Get(), nullptr), S_OK);
  // Each read moves the reader forward, so the checks must follow the wire order; AtEnd then
  // catches surplus bytes.
  WireReader body = SentBody();
  EXPECT_EQ(body.Word(), 0x109);   // sub-command
  EXPECT_EQ(body.DWord(), kSelf);  // dwFromUin
  EXPECT_EQ(body.DWord(), kSelf);  // dwToUin
  EXPECT_EQ(body.Word(), 1);       // arrRequestData: one item
  EXPECT_EQ(body.DWord(), 10270u);
  EXPECT_EQ(body.DWord(), 3u);  // dwResultType
  EXPECT_EQ(body.Raw(64), std::vector<BYTE>(64, 0)) << "bufExt: 64 zero bytes, no head";
  EXPECT_EQ(body.Word(), 0);  // wStrBuff
  EXPECT_TRUE(body.AtEnd());
  // Lets the pending request time out while the job is still in scope.
  World().Advance(ZelvoStandin::kJobTimeoutMs);
}

TEST_F(PermissionFlagJobsTest, FlagIdsRequestAsksForTheEightFlagsInOrder) {
  World().Server().Silence(PermissionFlags::kCommand);
  CZVGetFlagIdsJob job;
  ASSERT_EQ(job.Send(recorder.Get(), nullptr, nullptr), S_OK);
  WireReader body = SentBody();
  EXPECT_EQ(body.Word(), 0x187);
  EXPECT_EQ(body.DWord(), kSelf);
  EXPECT_EQ(body.DWord(), kSelf);
  // ASSERT, because the loop below reads exactly eight ids and would run into the next fields if
  // the count differed.
  ASSERT_EQ(body.Word(), 8);
  std::vector<DWORD> ids;
  for (int i = 0; i < 8; ++i) ids.push_back(body.DWord());
  EXPECT_EQ(ids, (std::vector<DWORD>{1026, 3120, 3121, 3123, 3144, 3149, 3150, 3156}));
  EXPECT_EQ(body.DWord(), 1u);  // dwResultType
  EXPECT_EQ(body.Raw(64), std::vector<BYTE>(64, 0)) << "acResv";
  EXPECT_EQ(body.StringW(WireWriter::WordHead), u"") << "wStrBuff: an empty string with its WORD head";
  EXPECT_TRUE(body.AtEnd());
  World().Advance(ZelvoStandin::kJobTimeoutMs);
  ASSERT_EQ(recorder->outcomes.size(), 1u);
  EXPECT_EQ(recorder->outcomes[0].code, CsJobEvent::kBatchFailure) << "the silent server times out";
}

TEST_F(PermissionFlagJobsTest, TheRequestCarriesTheSceneGiven) {
  World().Server().Silence(PermissionFlags::kCommand);
  ComPtr<IRZData> scene = host::NewBag();
  scene->SetDWord(u"dwSceneId", 50002673);
  CZVGetFlagValueJob job(scene.Get());
  ASSERT_EQ(job.SendGetFlagValue(recorder.Get(), nullptr), S_OK);
  // The journal writes the sub-command in decimal: 0x109 is 256 + 9 = 265.
  EXPECT_EQ(World().JournalFind("zelvo", "ZVNetwork::API::CreateCmdData").back().args, "cmd=357, sub=265, scene=bag");
  World().Advance(ZelvoStandin::kJobTimeoutMs);
}

// Accepted replies give -2 and the rest -3, whether the server refused or the bytes could not be
// decoded.
TEST_F(PermissionFlagJobsTest, FlagValueReplies) {
  struct Case {
    const char* what;
    std::vector<BYTE> reply;
    LONG code;
    std::vector<std::pair<DWORD, int>> records;  // {dwFlagId, cFlagValue}; id 0, value -1: none
  };
  // Writes a reply up to and including dwResultType, so that each case adds just the array part it
  // is about.
  auto head = [](BYTE result, DWORD type) {
    return WireWriter().Word(0x109).Byte(result).DWord(kSelf).DWord(10270).DWord(type);
  };
  // Type 3 records take 5 bytes. "count past the data" promises three, or 15 bytes, and supplies
  // 5; "record cut short" promises one and supplies 4, the id without its value.
  const std::vector<Case> cases = {
      {"type 3", host::FlagValueReply(kSelf, {{10270, 1}, {42, 0}}), -2, {{10270, 1}, {42, 0}}},
      {"type 1", head(0, 1).Word(1).DWord(10270).Take(), -2, {{10270, -1}}},
      {"type 2", head(0, 2).Word(2).Byte(1).Byte(0).Take(), -2, {{0, 1}, {0, 0}}},
      {"no records", host::FlagValueReply(kSelf, {}), -2, {}},
      {"refused", host::PermissionRefusal(0x109, 7), -3, {}},
      {"unknown result type", head(0, 4).Word(0).Take(), -3, {}},
      {"count past the data", head(0, 3).Word(3).DWord(10270).Byte(1).Take(), -3, {}},
      {"record cut short", head(0, 3).Word(1).DWord(10270).Take(), -3, {}},
      {"ends before the array", head(0, 3).Take(), -3, {}},
      {"ends after the result", WireWriter().Word(0x109).Byte(0).Take(), -3, {}},
      {"empty", {}, -3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new job for each case, so no state is carried over from the one before.
    CZVGetFlagValueJob job;
    CReplyRecorder::Outcome outcome = Outcome(c.reply, [&] { return job.SendGetFlagValue(recorder.Get(), nullptr); });
    EXPECT_EQ(outcome.code, c.code);
    if (c.code != -2) continue;
    ComPtr<IRZArray> records;
    ASSERT_EQ(outcome.bag->GetArray(u"arrResultData", records.ReleaseAndGetAddressOf()), S_OK);
    DWORD count = 0;
    records->GetCount(&count);
    // ASSERT, because the loop uses the same index for c.records.
    ASSERT_EQ(count, c.records.size());
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<IRZData> record;
      records->GetData(i, record.ReleaseAndGetAddressOf());
      const auto [id, value] = c.records[i];
      // S_OK and S_FALSE are both success codes, so SUCCEEDED could not tell a present field from
      // an absent one; the exact value is compared.
      EXPECT_EQ(record->HasField(u"dwFlagId"), id ? S_OK : S_FALSE);
      if (id) {
        EXPECT_EQ(host::DWordOf(record.Get(), u"dwFlagId"), id);
      }
      EXPECT_EQ(record->HasField(u"cFlagValue"), value >= 0 ? S_OK : S_FALSE);
      // A value of 0 is a real flag value, which is why -1 marks the absent field.
      if (value >= 0) {
        EXPECT_EQ(host::ByteOf(record.Get(), u"cFlagValue"), value);
      }
    }
  }
}

// The failure code is -4 here, the batch job's, where the solo job gives -3.
TEST_F(PermissionFlagJobsTest, FlagIdsReplies) {
  struct Case {
    const char* what;
    std::vector<BYTE> reply;
    LONG code;
    // Tells an empty adwFlagIds from a missing one: "none on" has the array with no items, while
    // result type 2 has no array, and both give an empty list of ids.
    bool hasIds;
    std::vector<DWORD> ids;
  };
  auto head = [](DWORD type) { return WireWriter().Word(0x187).Byte(0).DWord(kSelf).DWord(3156).DWord(type); };
  // "count past the data" promises three ids, or 12 bytes, and supplies two, or 8 bytes.
  const std::vector<Case> cases = {
      {"flags on", host::FlagIdsReply(kSelf, {3149, 3150}), -2, true, {3149, 3150}},
      {"none on", host::FlagIdsReply(kSelf, {}), -2, true, {}},
      {"another result type carries no ids", head(2).Take(), -2, false, {}},
      {"refused", host::PermissionRefusal(0x187, 1), -4, false, {}},
      {"count past the data", head(1).Word(3).DWord(1026).DWord(3120).Take(), -4, false, {}},
      {"ends before the ids", head(1).Take(), -4, false, {}},
      {"ends inside the head", WireWriter().Word(0x187).Byte(0).DWord(kSelf).Take(), -4, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CZVGetFlagIdsJob job;
    CReplyRecorder::Outcome outcome = Outcome(c.reply, [&] { return job.Send(recorder.Get(), nullptr, nullptr); });
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(job.LastReply() != nullptr, c.code == -2) << "only an accepted reply is kept";
    if (c.code != -2) continue;
    ComPtr<IRZArray> ids;
    EXPECT_EQ(SUCCEEDED(outcome.bag->GetArray(u"adwFlagIds", ids.ReleaseAndGetAddressOf())), c.hasIds);
    DWORD count = 0;
    // When GetArray failed there is no array to ask, and the count of 0 skips the loop.
    if (ids) ids->GetCount(&count);
    std::vector<DWORD> got;
    for (DWORD i = 0; i < count; ++i) {
      DWORD id = 0;
      ids->GetDWord(i, &id);
      got.push_back(id);
    }
    EXPECT_EQ(got, c.ids);
  }
}

// Being busy is a state of each job: the second job can send while the first one waits, though
// both use the same command and recorder.
TEST_F(PermissionFlagJobsTest, BothJobsRefuseANullCallbackAndASecondRequestWhileBusy) {
  World().Server().Silence(PermissionFlags::kCommand);
  CZVGetFlagValueJob value;
  CZVGetFlagIdsJob ids;
  EXPECT_EQ(value.SendGetFlagValue(nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(ids.Send(nullptr, nullptr, nullptr), E_INVALIDARG);
  EXPECT_TRUE(World().Server().Requests().empty()) << "a refused send sends nothing";

  ASSERT_EQ(value.SendGetFlagValue(recorder.Get(), nullptr), S_OK);
  ASSERT_EQ(ids.Send(recorder.Get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(value.SendGetFlagValue(recorder.Get(), nullptr), E_FAIL);
  EXPECT_EQ(ids.Send(recorder.Get(), nullptr, nullptr), E_FAIL);
  // One request per job: the two sends refused as busy did not reach the server.
  EXPECT_EQ(World().Server().Requests().size(), 2u);
  World().Advance(ZelvoStandin::kJobTimeoutMs);
  // One timeout for each accepted request; the refused sends add no outcome.
  EXPECT_EQ(recorder->outcomes.size(), 2u);
}

// Calls ParseReply directly, without a request, to reach argument errors that a normal reply does
// not cause.
TEST_F(PermissionFlagJobsTest, ParseReplyChecksItsArguments) {
  ComPtr<IRZData> reply = host::NewBag(), context = host::NewBag();
  LONG code = 0;
  BOOL finished = FALSE;
  ComPtr<IRZData> out;
  CZVGetFlagValueJob value;
  EXPECT_EQ(value.ParseReply(nullptr, context.Get(), &code, out.ReleaseAndGetAddressOf()), E_INVALIDARG);
  EXPECT_EQ(value.ParseReply(reply.Get(), nullptr, &code, out.ReleaseAndGetAddressOf()), E_INVALIDARG);
  EXPECT_EQ(value.ParseReply(reply.Get(), context.Get(), &code, nullptr), E_INVALIDARG);
  ASSERT_EQ(value.ParseReply(reply.Get(), context.Get(), &code, out.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(code, -3) << "no cResult counts as a failure";
  // The result is the reply object itself, not a copy, and it is handed out even for a failure.
  EXPECT_EQ(out.Get(), reply.Get());

  CZVGetFlagIdsJob ids;
  EXPECT_EQ(ids.ParseReply(&finished, nullptr, context.Get(), &code), E_INVALIDARG);
  EXPECT_EQ(ids.ParseReply(&finished, reply.Get(), nullptr, &code), E_INVALIDARG);
  ASSERT_EQ(ids.ParseReply(&finished, reply.Get(), context.Get(), &code), S_OK);
  EXPECT_EQ(code, -4);
  EXPECT_TRUE(finished);
  // The reply was parsed but not accepted, so it was not stored.
  EXPECT_EQ(ids.LastReply(), nullptr);
}

}  // namespace
