#include "chat/ZVChatSession.h"

#include "ChatWorldTest.h"
#include "chat/ChatClassInterfaces.h"
#include "foundation/C2CSigJob.h"
#include "module/ClassList.h"

namespace {

class ZVChatSessionTest : public ChatWorldTest {
 protected:
  void TearDown() override {
    m_frameType.Reset();
    ChatWorldTest::TearDown();
  }
  // A session as the host has it: made by class id, given its frame type.
  ComPtr<IChatSessionLogic> MakeSession(bool withFrameType = true) {
    ComPtr<IChatSessionLogic> session = World().Create<IChatSessionLogic>(ClassIds::CZVChatSession);
    if (session && withFrameType) {
      m_frameType = MakeFrameType();
      session->Initialize(m_frameType.Get(), 0);
    }
    return session;
  }
  static HRESULT Notify(IChatSessionLogic* session, LONG code, IRZData* data) {
    return QueryAs<IZVLogicNotify>(session)->Notify(code, data);
  }
  host::CSessionDefaultFake* Default() { return World().Last<host::CSessionDefaultFake>(); }
  host::CChatSessionServiceFake* Service() { return World().Last<host::CChatSessionServiceFake>(); }

  ComPtr<IUnknown> m_frameType;
};

TEST_F(ZVChatSessionTest, SignatureRequestOpensTheHostSessionAndTellsTheDefaultSession) {
  World().Server().Reply(C2CSig::kCommand, host::SignatureReply(kPeer, {9, 8, 7, 6}, {0x01}), 50);
  ComPtr<IChatSessionLogic> session = MakeSession();
  ASSERT_TRUE(session);
  EXPECT_EQ(Notify(session.Get(), 182, nullptr), S_OK);

  auto requests = World().Server().RequestsFor(C2CSig::kCommand);
  ASSERT_EQ(requests.size(), 1u);
  host::WireReader body(requests[0].body);
  EXPECT_EQ(body.Byte(), 17);
  EXPECT_EQ(body.DWord(), kPeer);
  EXPECT_EQ(body.Byte(), 1);
  EXPECT_EQ(body.Byte(), 119);
  EXPECT_EQ(body.DWord(), 0u);
  EXPECT_EQ(body.DWord(), 0u);
  EXPECT_EQ(body.DWord(), 0u);
  EXPECT_EQ(body.StringW(host::WireWriter::WordHead), u"");
  EXPECT_EQ(body.StringW(host::WireWriter::WordHead), u"");
  EXPECT_TRUE(body.AtEnd());
  EXPECT_TRUE(Service()->m_opened.empty()) << "nothing is opened before the reply";

  World().Advance(50);
  ASSERT_EQ(Service()->m_opened.size(), 1u);
  IRZData* bag = Service()->m_opened[0].Get();
  EXPECT_EQ(host::DWordOf(bag, u"dwToUin"), kPeer);
  EXPECT_EQ(host::ByteOf(bag, u"cTempSessionType"), 2);
  EXPECT_EQ(host::BufferOf(bag, u"buffSigVendrix"), (std::vector<BYTE>{9, 8, 7, 6}));
  EXPECT_EQ(host::ByteOf(bag, u"cServiceType"), 119);
  ASSERT_EQ(Default()->Notifications().size(), 1u);
  EXPECT_EQ(Default()->Notifications()[0].code, 182);
  EXPECT_FALSE(Default()->Notifications()[0].hadData);
}

TEST_F(ZVChatSessionTest, ASecondRequestWhilePendingIsRefusedAndSendsNothing) {
  World().Server().Reply(C2CSig::kCommand, host::SignatureReply(kPeer, {1}, {0x01}), 100);
  ComPtr<IChatSessionLogic> session = MakeSession();
  EXPECT_EQ(Notify(session.Get(), 182, nullptr), S_OK);
  EXPECT_EQ(Notify(session.Get(), 182, nullptr), E_FAIL);
  EXPECT_EQ(World().Server().RequestsFor(C2CSig::kCommand).size(), 1u);
  World().Advance(100);
  EXPECT_EQ(Notify(session.Get(), 182, nullptr), S_OK) << "idle again once the reply is in";
  World().Advance(100);
}

TEST_F(ZVChatSessionTest, RepliesThatDoNotHandOverASignature) {
  struct Case {
    const char* name;
    std::vector<BYTE> reply;
    bool serverFails;
    HRESULT serviceResult;
    std::size_t opened;
  };
  const Case cases[] = {
      {"server refuses (event -3)", host::SignatureRefusal(1, 0x6F, u"refused"), false, S_OK, 0},
      {"transport failure", {}, true, S_OK, 0},
      {"reply names another peer", host::SignatureReply(kPeer + 1, {5, 5}, {0x01}), false, S_OK, 0},
      {"malformed reply", {17, 0, 0x01}, false, S_OK, 0},
      {"service refuses the bag", host::SignatureReply(kPeer, {5}, {0x01}), false, E_FAIL, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.serverFails)
      World().Server().Fail(C2CSig::kCommand);
    else
      World().Server().Reply(C2CSig::kCommand, c.reply);
    Service()->m_result = c.serviceResult;
    Service()->m_opened.clear();
    ComPtr<IChatSessionLogic> session = MakeSession();
    EXPECT_EQ(Notify(session.Get(), 182, nullptr), S_OK);
    World().RunUntilIdle();
    EXPECT_EQ(Service()->m_opened.size(), c.opened);
    EXPECT_TRUE(Default()->Notifications().empty()) << "the default session is told only of a handed-over signature";
  }
}

TEST_F(ZVChatSessionTest, AnEmptySignatureStillOpensTheSession) {
  World().Server().Reply(C2CSig::kCommand, host::SignatureReply(kPeer, {}, {0x01}));
  ComPtr<IChatSessionLogic> session = MakeSession();
  Notify(session.Get(), 182, nullptr);
  World().RunUntilIdle();
  ASSERT_EQ(Service()->m_opened.size(), 1u);
  EXPECT_EQ(host::BufferOf(Service()->m_opened[0].Get(), u"buffSigVendrix"), std::vector<BYTE>{});
}

TEST_F(ZVChatSessionTest, WithoutAPeerNoRequestGoesOut) {
  ComPtr<IChatSessionLogic> session = MakeSession(/*withFrameType=*/false);
  EXPECT_EQ(Notify(session.Get(), 182, nullptr), E_FAIL);
  EXPECT_TRUE(World().Server().RequestsFor(C2CSig::kCommand).empty());
}

TEST_F(ZVChatSessionTest, OtherNotificationsAreForwardedAndMessageNodesStamped) {
  ComPtr<IChatSessionLogic> session = MakeSession();
  ComPtr<IRZData> data = host::NewBag();
  EXPECT_EQ(Notify(session.Get(), 214, data.Get()), S_OK);
  EXPECT_EQ(Util::Data::GetRZDataStr(data.Get(), u"bsTypeCreateMsgNode"), u"Zelvo");
  BOOL handled = FALSE;
  EXPECT_EQ(data->GetBool(u"bHandled", &handled), S_OK);
  EXPECT_TRUE(handled);
  EXPECT_EQ(Notify(session.Get(), 214, nullptr), S_OK);
  ComPtr<IRZData> other = host::NewBag();
  EXPECT_EQ(Notify(session.Get(), 7, other.Get()), S_OK);
  DWORD fields = 1;
  other->GetFieldCount(&fields);
  EXPECT_EQ(fields, 0u) << "only 214 stamps the bag";
  ASSERT_EQ(Default()->Notifications().size(), 3u);
  EXPECT_EQ(Default()->Notifications()[1].code, 214);
  EXPECT_FALSE(Default()->Notifications()[1].hadData);
  EXPECT_EQ(Default()->Notifications()[2].code, 7);
}

TEST_F(ZVChatSessionTest, WithoutADefaultSessionForwardedCallsFail) {
  World().UnregisterHostClass(IID_OF(IChatSessionLogic));
  ComPtr<IChatSessionLogic> session = MakeSession(false);
  ASSERT_TRUE(session);
  EXPECT_EQ(Notify(session.Get(), 214, host::NewBag().Get()), E_FAIL);
  EXPECT_EQ(session->SetSessionSource(nullptr), E_FAIL);
  EXPECT_EQ(QueryAs<IZVChatSessionDisp>(session.Get())->IZVChatSessionDisp_Slot5(), E_FAIL);
}

TEST_F(ZVChatSessionTest, SessionSourceReopensTheSessionWithAZeroedPlaceholderWhenRefused) {
  ComPtr<IChatSessionLogic> session = MakeSession();
  ComPtr<host::CChatSessionSourceFake> source = com::MakeCom<host::CChatSessionSourceFake>();
  source->m_bag = host::NewBag();
  source->m_bag->SetDWord(u"dwToUin", kPeer);

  EXPECT_EQ(session->SetSessionSource(source.Get()), S_OK);
  ASSERT_EQ(Service()->m_opened.size(), 1u);
  EXPECT_EQ(host::DWordOf(Service()->m_opened[0].Get(), u"dwToUin"), kPeer);

  Service()->m_opened.clear();
  Service()->m_queuedResults = {E_FAIL};
  EXPECT_EQ(session->SetSessionSource(source.Get()), S_OK);
  ASSERT_EQ(Service()->m_opened.size(), 2u);
  EXPECT_EQ(host::DWordOf(Service()->m_opened[1].Get(), u"dwToUin"), kPeer);
  EXPECT_EQ(host::BufferOf(Service()->m_opened[1].Get(), u"buffSigVendrix"), std::vector<BYTE>{0});
  EXPECT_EQ(source->m_bag->HasField(u"buffSigVendrix"), S_FALSE) << "the source's own bag is left alone";

  Service()->m_opened.clear();
  EXPECT_EQ(session->SetSessionSource(nullptr), S_OK) << "a null source is still forwarded";
  EXPECT_TRUE(Service()->m_opened.empty());
  EXPECT_EQ(Default()->CallCount("SetSessionSource"), 3u);
}

TEST_F(ZVChatSessionTest, ASessionGoneBeforeTheReplyLeavesNothingBehind) {
  World().Server().Reply(C2CSig::kCommand, host::SignatureReply(kPeer, {1}, {0x01}), 500);
  {
    ComPtr<IChatSessionLogic> session = MakeSession();
    EXPECT_EQ(Notify(session.Get(), 182, nullptr), S_OK);
  }
  World().Advance(1000);
  EXPECT_TRUE(Service()->m_opened.empty());
}

}  // namespace
