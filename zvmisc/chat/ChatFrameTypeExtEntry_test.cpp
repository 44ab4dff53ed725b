#include "chat/ChatFrameTypeExtEntry.h"

#include "ChatWorldTest.h"
#include "chat/ChatClassInterfaces.h"
#include "module/ClassList.h"
#include "zelvo/ZVChatInterfaces.h"
#include "zelvo/Zelvo.h"

namespace {

class ChatFrameTypeExtEntryTest : public ChatWorldTest {
 protected:
  void TearDown() override {
    m_entry.Reset();
    ChatWorldTest::TearDown();
  }
  // The handler of an entry the fixture keeps (a handler whose entry is gone answers
  // E_UNEXPECTED).
  ComPtr<IChatFrameTypeHandler> Handler() {
    // A second call in one test replaces the kept entry, and a handler from the first call would
    // then have lost its owner.
    m_entry = World().Create<IExtPointEntry>(ClassIds::CChatFrameTypeExtEntry);
    ComPtr<IUnknown> handler;
    if (m_entry) m_entry->GetExtPointHandler(nullptr, 0, 0, handler.ReleaseAndGetAddressOf());
    return QueryAs<IChatFrameTypeHandler>(handler.Get());
  }
  ComPtr<IExtPointEntry> m_entry;
};

TEST_F(ChatFrameTypeExtEntryTest, RecognisesMicroblogPeers) {
  // The sources are set on different peers: kPeer has a host session of service 119, kPeer + 1 one
  // of service 1, and kPeer + 2 a session in the core. A lookup in the wrong source therefore
  // gives the wrong answer.
  ComPtr<IRZData> hostSession = host::NewBag();
  hostSession->SetByte(u"cServiceType", 119);
  World().Last<host::CChatSessionInfoServiceFake>()->SetSessionData(kPeer, 0, hostSession.Get());
  ComPtr<IRZData> otherSession = host::NewBag();
  otherSession->SetByte(u"cServiceType", 1);
  World().Last<host::CChatSessionInfoServiceFake>()->SetSessionData(kPeer + 1, 0, otherSession.Get());
  ZelvoStandin::SetChatSessionExists(kPeer + 2, true);

  // Both fields are written even when 0; the row with an empty bag covers absent fields.
  auto data = [](BYTE service, DWORD page) {
    ComPtr<IRZData> bag = host::NewBag();
    bag->SetByte(u"cServiceType", service);
    bag->SetDWord(u"dwPageType", page);
    return bag;
  };
  struct Case {
    const char* name;
    DWORD uin;
    LONG kind;
    ComPtr<IRZData> data;
    BOOL expected;
  };
  // Kind 5 is refused without data, so TRUE in the first two rows can only come from the bag. The
  // last two rows use peers known to the other source: kPeer has a host session but none in the
  // core, and kPeer + 2 has a core session that kind 1 must not look up.
  const Case cases[] = {
      {"service type 119", kPeer + 9, 5, data(119, 0), TRUE},
      {"page type 20111", kPeer + 9, 5, data(0, 20111), TRUE},
      {"neither", kPeer + 9, 0, data(0, 0), FALSE},
      {"empty data", kPeer + 9, 2, host::NewBag(), FALSE},
      {"kind 0, host session of service 119", kPeer, 0, nullptr, TRUE},
      {"kind 0, host session of another service", kPeer + 1, 0, nullptr, FALSE},
      {"kind 0, no host session", kPeer + 3, 0, nullptr, FALSE},
      {"kind 2, core has a session", kPeer + 2, 2, nullptr, TRUE},
      {"kind 2, core has none", kPeer, 2, nullptr, FALSE},
      {"kind 1 without data", kPeer + 2, 1, nullptr, FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(IsZVChatPeer(c.uin, c.kind, c.data.Get()), c.expected) << c.name;
}

TEST_F(ChatFrameTypeExtEntryTest, BuildsTheHostTypeObjectForAMicroblogPeer) {
  ComPtr<IChatFrameTypeHandler> handler = Handler();
  ASSERT_TRUE(handler);
  ComPtr<IUnknown> out;
  // With kind 2 and no data, this core session is what makes kPeer pass the peer test.
  ZelvoStandin::SetChatSessionExists(kPeer, true);
  ASSERT_EQ(handler->CreateChatFrameType(kPeer, 2, nullptr, out.ReleaseAndGetAddressOf()), S_OK);
  host::CChatFrameTypeObjectFake* typeObject = World().Last<host::CChatFrameTypeObjectFake>();
  ASSERT_TRUE(typeObject);
  EXPECT_EQ(out.Get(), static_cast<IUnknown*>(static_cast<IChatFrameTypeObject*>(typeObject)));

  std::vector<std::string> order;
  // Flattening each call to one string lets a single comparison check order, arguments and the
  // absence of extra calls.
  for (const auto& call : typeObject->Calls()) order.push_back(call.method + "(" + call.args + ")");
  // The values are literal: the uin is kPeer and the GUID that of IZVChatFrameTypeOwn, so a change
  // to either constant has to be repeated here.
  const std::vector<std::string> expected = {"SetTypeDescriptor(descriptor)",
                                             "SetTypeValue(2)",
                                             "SetPeerUin(20110517)",
                                             "SetSessionBag(bag)",
                                             "SetTypeGuid({68B69F57-61BF-4C9D-BD62-D80FE8D31A3F})",
                                             "SetSessionDataHolder(holder)"};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(QueryAs<IZVChatFrameTypeOwn>(typeObject->m_descriptor.Get())) << "the module's descriptor";
  IRZData* bag = typeObject->m_bag.Get();
  EXPECT_EQ(host::DWordOf(bag, u"dwToUin"), kPeer);
  EXPECT_EQ(host::ByteOf(bag, u"cTempSessionType"), 2);
  EXPECT_EQ(host::ByteOf(bag, u"cServiceType"), 119);
  // Starts as FALSE, so a missing field fails the check just as a false one does.
  BOOL noCustomFont = FALSE;
  bag->GetBool(u"bNoCustomFont", &noCustomFont);
  EXPECT_TRUE(noCustomFont);
  host::CSessionDataHolderFake* holder = World().Last<host::CSessionDataHolderFake>();
  ASSERT_TRUE(holder);
  // The holder must have the very bag of the type object, not another one with equal values.
  EXPECT_EQ(holder->m_bag.Get(), bag);
  EXPECT_EQ(holder->m_typeObject, static_cast<IUnknown*>(static_cast<IChatFrameTypeObject*>(typeObject)));
  // The finished object also has to pass the core's own frame-type check, which goes beyond the
  // single setters.
  EXPECT_TRUE(ZVCommon::API::IsZVChatFrameType(out.Get()));
}

TEST_F(ChatFrameTypeExtEntryTest, RefusesOtherPeersAndMissingParts) {
  ComPtr<IChatFrameTypeHandler> handler = Handler();
  ComPtr<IUnknown> out;
  // The null output is refused before the peer is examined, so no session needs to be set up for
  // this call.
  EXPECT_EQ(handler->CreateChatFrameType(kPeer, 2, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(handler->CreateChatFrameType(kPeer, 1, nullptr, out.ReleaseAndGetAddressOf()), E_FAIL);
  EXPECT_FALSE(out);
  // The holder is the third of four parts, so the type object and the descriptor already exist
  // when the creation fails, and out must still be empty.
  World().UnregisterHostClass(IID_OF(IChatSessionDataHolder));
  ZelvoStandin::SetChatSessionExists(kPeer, true);
  EXPECT_EQ(handler->CreateChatFrameType(kPeer, 2, nullptr, out.ReleaseAndGetAddressOf()), E_FAIL);
  EXPECT_FALSE(out);
}

TEST_F(ChatFrameTypeExtEntryTest, FrameTypeAnswersThePeerAndItsOwnSessionData) {
  ComPtr<IUnknown> frameType = MakeFrameType();
  ComPtr<IEJChatFrameType> asHost = QueryAs<IEJChatFrameType>(frameType.Get());
  ComPtr<IZVChatFrameTypeEx> asEx = QueryAs<IZVChatFrameTypeEx>(frameType.Get());
  ASSERT_TRUE(asHost && asEx);
  EXPECT_EQ(asEx->GetPeerUin(), kPeer);
  EXPECT_EQ(asHost->IEJChatFrameType_Slot14(), E_FAIL);
  EXPECT_EQ(asHost->IEJChatFrameType_Slot16(), E_FAIL);
  EXPECT_EQ(asHost->IEJChatFrameType_Slot2(), E_NOTIMPL) << "forwarded to the host's default";
  EXPECT_EQ(asHost->GetSessionData(nullptr), E_INVALIDARG);
  ComPtr<IRZData> data;
  ASSERT_EQ(asHost->GetSessionData(data.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(host::DWordOf(data.Get(), u"dwToUin"), kPeer);
  // The frame type's own data says 0 here, while the bag built by CreateChatFrameType says 2, so
  // the two bags are not interchangeable.
  EXPECT_EQ(host::ByteOf(data.Get(), u"cTempSessionType"), 0);
  EXPECT_EQ(host::ByteOf(data.Get(), u"cServiceType"), 119);
}

}  // namespace
