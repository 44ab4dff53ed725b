#include "settings/UploadNickJob.h"

#include <gmock/gmock.h>

#include "ModuleWorldTest.h"
#include "ReplyRecorder.h"
#include "foundation/CsJobReply.h"

namespace {

using host::WireReader;
using host::WireWriter;

constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;
constexpr WORD kCommand = 355;

class UploadNickJobTest : public ModuleWorldTest {
 protected:
  void SetUp() override {
    ModuleWorldTest::SetUp();
    store = com::MakeCom<host::CZVUserInfoStoreFake>();
    ZelvoStandin::SetSingleton(UploadNick::kUserInfoStore, store->GetInnerUnknown());
  }
  void TearDown() override {
    recorder.Reset();
    ZelvoStandin::SetSingleton(UploadNick::kUserInfoStore, nullptr);
    store.Reset();
    ModuleWorldTest::TearDown();
  }
  std::u16string CachedNick(std::size_t update) {
    CRZBSTR nick;
    store->m_updates.at(update).fields->GetStr(u"strNick", &nick);
    return std::u16string(nick.view());
  }
  ComPtr<CReplyRecorder> recorder = com::MakeCom<CReplyRecorder>();
  ComPtr<host::CZVUserInfoStoreFake> store;
};

TEST_F(UploadNickJobTest, RequestCarriesTheNicknameInWireOrder) {
  World().Server().Silence(kCommand);
  CUploadNickJob job;
  ASSERT_EQ(job.SendUploadNick(u"小明_a1", recorder.Get(), nullptr), S_OK);
  auto requests = World().Server().RequestsFor(kCommand);
  ASSERT_EQ(requests.size(), 1u);
  WireReader body(requests[0].body);
  EXPECT_EQ(body.Word(), 0x25);
  EXPECT_EQ(body.DWord(), 0u);     // dwID
  EXPECT_EQ(body.DWord(), kSelf);  // dwUin
  EXPECT_EQ(body.Raw(8), std::vector<BYTE>(8, 0)) << "acResv: 8 zero bytes, no head";
  EXPECT_EQ(body.Byte(), 4u) << "cNameType: nickname";
  EXPECT_EQ(body.StringA(WireWriter::ByteHead), "小明_a1") << "the codec's text encoding, byte head";
  EXPECT_TRUE(body.AtEnd());
  World().Advance(ZelvoStandin::kJobTimeoutMs);
}

TEST_F(UploadNickJobTest, SendRefusesMissingArgumentsAndASecondRequest) {
  World().Server().Silence(kCommand);
  CUploadNickJob job;
  EXPECT_EQ(job.SendUploadNick(nullptr, recorder.Get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(job.SendUploadNick(u"a", nullptr, nullptr), E_INVALIDARG);
  ASSERT_EQ(job.SendUploadNick(u"a", recorder.Get(), nullptr), S_OK);
  EXPECT_EQ(job.SendUploadNick(u"b", recorder.Get(), nullptr), E_FAIL) << "one request at a time";
  World().Advance(ZelvoStandin::kJobTimeoutMs);
  ASSERT_EQ(recorder->outcomes.size(), 1u);
  EXPECT_EQ(recorder->outcomes[0].code, CsJobEvent::kFailure) << "no answer";
  EXPECT_TRUE(store->m_updates.empty());
}

TEST_F(UploadNickJobTest, AnAcceptedReplyCachesTheNameThatWasSent) {
  struct Case {
    const char* what;
    std::vector<BYTE> reply;
    LONG event;
  };
  const Case cases[] = {
      {"accepted", host::UploadNickReply(kSelf, "echo", 0), CsJobEvent::kSuccess},
      {"refused", host::UploadNickReply(kSelf, "echo", 7), CsJobEvent::kFailure},
      {"cut short before cResult",
       WireWriter()
           .Word(0x25)
           .DWord(0)
           .DWord(kSelf)
           .Raw(std::vector<BYTE>(8, 0))
           .Byte(4)
           .StringA("x", WireWriter::ByteHead)
           .Take(),
       CsJobEvent::kFailure},
      {"acResv shorter than 8 bytes", WireWriter().Word(0x25).DWord(0).DWord(kSelf).Raw({0, 0, 0}).Take(),
       CsJobEvent::kFailure},
  };
  for (const Case& c : cases) {
    recorder->outcomes.clear();
    store->m_updates.clear();
    World().Server().Reply(kCommand, c.reply, 10);
    CUploadNickJob job;
    ASSERT_EQ(job.SendUploadNick(u"新名字", recorder.Get(), nullptr), S_OK) << c.what;
    World().Advance(10);
    ASSERT_EQ(recorder->outcomes.size(), 1u) << c.what;
    EXPECT_EQ(recorder->outcomes[0].code, c.event) << c.what;
    if (c.event == CsJobEvent::kSuccess) {
      ASSERT_EQ(store->m_updates.size(), 1u);
      EXPECT_EQ(store->m_updates[0].uin, kSelf);
      EXPECT_EQ(store->m_updates[0].mode, 1u);
      EXPECT_EQ(CachedNick(0), u"新名字") << "the request's name, not the reply's echo";
    } else {
      EXPECT_TRUE(store->m_updates.empty()) << c.what;
    }
  }
}

TEST_F(UploadNickJobTest, UpdateCachedNameKnowsTwoTypesAndNeedsTheStore) {
  EXPECT_EQ(CUploadNickJob::UpdateCachedName(kSelf, UploadNick::kAccountIdType, u"acc"), S_OK);
  CRZBSTR account;
  store->m_updates.at(0).fields->GetStr(u"strAccountID", &account);
  EXPECT_EQ(account.view(), u"acc");
  EXPECT_EQ(CUploadNickJob::UpdateCachedName(kSelf, 3, u"x"), E_FAIL);
  ZelvoStandin::SetSingleton(UploadNick::kUserInfoStore, nullptr);
  EXPECT_EQ(CUploadNickJob::UpdateCachedName(kSelf, UploadNick::kNickType, u"x"), E_FAIL);
  EXPECT_EQ(store->m_updates.size(), 1u);
}

TEST_F(UploadNickJobTest, ParseReplyRefusesNullArguments) {
  CUploadNickJob job;
  ComPtr<IRZData> bag = host::NewBag(), result;
  LONG event = 0;
  EXPECT_EQ(job.ParseReply(nullptr, bag.Get(), &event, result.ReleaseAndGetAddressOf()), E_INVALIDARG);
  EXPECT_EQ(job.ParseReply(bag.Get(), nullptr, &event, result.ReleaseAndGetAddressOf()), E_INVALIDARG);
  EXPECT_EQ(job.ParseReply(bag.Get(), bag.Get(), &event, nullptr), E_INVALIDARG);
}

}  // namespace
