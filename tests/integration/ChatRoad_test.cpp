// The private-chat road through the built module: the host opens a microblog chat
// window (type entry, factory entry, session, frame with its panel logic, title), the
// panel logic gives the message area its logic, the session fetches the signature from
// the scripted server and hands it to the host, and a sent message gets its tail.
// Everything is reached through dlopen, DllGetClassObject and the stand-in host.
#include <gtest/gtest.h>

#include "LoadedModule.h"
#include "host/WireBytes.h"
#include "host/fakes/ChatFakes.h"
#include "trellis/ExtPoint.h"
#include "trellis/standin/TrellisStandin.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

using integration::Bag;
using integration::HandlerOf;
using integration::Loaded;

constexpr DWORD kPeer = 20110517;
constexpr WORD kSigCommand = 434;

std::vector<BYTE> SignatureReply(DWORD uin, const std::vector<BYTE>& signature) {
  host::WireWriter reply;
  reply.Byte(17).Byte(0).DWord(uin).Byte(1).Byte(119);
  reply.Buffer(signature, host::WireWriter::ByteHead).Buffer({}, host::WireWriter::ByteHead);
  reply.Buffer({}, host::WireWriter::ByteHead);
  return reply.Take();
}

using ChatRoadTest = integration::LoadedModuleWorldTest;

TEST_F(ChatRoadTest, OpensAMicroblogChatAndHandsItsSignatureToTheHost) {
  ASSERT_TRUE(Loaded().IsLoaded()) << Loaded().Error();
  auto chat = std::make_unique<host::CChatHost>(World(), kPeer);
  ZelvoStandin::SetAccountInfo(kPeer, u"Ada", u"Ada (ada.l)", u"ada.l");
  const std::vector<BYTE> signature = {0x5A, 0x17, 0x00, 0xC3, 0x99};
  World().Server().Reply(kSigCommand, SignatureReply(kPeer, signature), 80);
  {
    // 1-2: the frame type, the session and the frame with its panel logic.
    ComPtr<IExtPointEntry> typeEntry = World().Create<IExtPointEntry>(integration::kChatFrameTypeEntry);
    ComPtr<IExtPointEntry> factoryEntry = World().Create<IExtPointEntry>(integration::kChatFrameFactoryEntry);
    auto typeHandler = HandlerOf<IChatFrameTypeHandler>(typeEntry.Get());
    auto factory = HandlerOf<IChatFrameFactoryHandler>(factoryEntry.Get());
    ASSERT_TRUE(typeHandler && factory);

    ComPtr<IRZData> peerData = Bag();
    peerData->SetByte(u"cServiceType", 119);
    ComPtr<IUnknown> frameType, sessionObject, frameObject;
    ASSERT_EQ(typeHandler->CreateChatFrameType(kPeer, 0, peerData.Get(), frameType.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(factory->CreateChatSessionObject(frameType.Get(), 0, sessionObject.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(factory->CreateChatFrameObject(frameType.Get(), 0, frameObject.ReleaseAndGetAddressOf()), S_OK);

    // The tab title, with and without a nickname.
    auto titleListeners = World().Registrations(IID_OF(IChatFrameFactoryEvt));
    ASSERT_EQ(titleListeners.size(), 1u);
    ComPtr<IChatFrameFactoryEvt> title = QueryAs<IChatFrameFactoryEvt>(titleListeners[0].object.Get());
    ComPtr<IRZData> tab = Bag();
    EXPECT_EQ(title->OnChatFrameTabTitle(frameType.Get(), tab.Get()), S_OK);
    EXPECT_EQ(Util::Data::GetRZDataStr(tab.Get(), u"strChatBoxTabUI_ShowName"), u"Ada");
    ZelvoStandin::SetAccountInfo(kPeer, u"", u"", u"");
    EXPECT_EQ(title->OnChatFrameTabTitle(frameType.Get(), tab.Get()), S_OK);
    EXPECT_EQ(Util::Data::GetRZDataStr(tab.Get(), u"strChatBoxTabUI_ShowName"), u"Zelvo private chat");
    ZelvoStandin::SetAccountInfo(kPeer, u"Ada", u"Ada (ada.l)", u"ada.l");

    // 3: the panel logic makes the message logic and sizes the window.
    ComPtr<IChatFrame> frame = QueryAs<IChatFrame>(frameObject.Get());
    ComPtr<IUnknown> panelObject;
    ASSERT_TRUE(frame && SUCCEEDED(frame->GetPanelLogic(panelObject.ReleaseAndGetAddressOf())));
    ComPtr<IChatFramePanelCtrlLogic> panel = QueryAs<IChatFramePanelCtrlLogic>(panelObject.Get());
    ASSERT_TRUE(panel);
    ComPtr<host::CMsgAreaFake> area = com::MakeCom<host::CMsgAreaFake>();
    EXPECT_EQ(panel->CreateAreaLogic(static_cast<IChatMsgArea*>(area.Get())), S_OK);
    SIZE size{};
    EXPECT_EQ(panel->GetDefaultSizeWithSidebar(0, &size), S_OK);
    EXPECT_EQ(size.cx, 730);
    EXPECT_EQ(size.cy, 560);

    // 4: the host asks the session for the signature.
    ComPtr<IChatSessionLogic> session = QueryAs<IChatSessionLogic>(sessionObject.Get());
    ASSERT_TRUE(session);
    session->Initialize(frameType.Get(), 0);
    EXPECT_EQ(QueryAs<IZVLogicNotify>(session.Get())->Notify(182, nullptr), S_OK);
    auto requests = World().Server().RequestsFor(kSigCommand);
    ASSERT_EQ(requests.size(), 1u);
    host::WireWriter expected;
    expected.Byte(17).DWord(kPeer).Byte(1).Byte(119).DWord(0).DWord(0).DWord(0);
    expected.StringW(u"", host::WireWriter::WordHead).StringW(u"", host::WireWriter::WordHead);
    EXPECT_EQ(requests[0].body, expected.Bytes());
    World().Advance(80);
    auto& opened = chat->SessionService()->m_opened;
    ASSERT_EQ(opened.size(), 1u);
    DWORD toUin = 0, fields = 0;
    BYTE tempType = 0, serviceType = 0;
    opened[0]->GetDWord(u"dwToUin", &toUin);
    opened[0]->GetByte(u"cTempSessionType", &tempType);
    opened[0]->GetByte(u"cServiceType", &serviceType);
    opened[0]->GetFieldCount(&fields);
    EXPECT_EQ(toUin, kPeer);
    EXPECT_EQ(tempType, 2);
    EXPECT_EQ(serviceType, 119);
    EXPECT_EQ(fields, 4u);
    ComPtr<IRZBuffer> sig;
    ASSERT_EQ(opened[0]->GetBuffer(u"buffSigVendrix", sig.ReleaseAndGetAddressOf()), S_OK);
    BYTE* bytes = nullptr;
    DWORD sigSize = 0;
    sig->GetData(&bytes);
    sig->GetSize(&sigSize);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + sigSize), signature);
    ASSERT_EQ(chat->Last().sessionDefault->Notifications().size(), 1u);
    EXPECT_EQ(chat->Last().sessionDefault->Notifications()[0].code, 182);

    // 5: a sent message gets the tail.
    chat->Last().msgDefault->SetArea(static_cast<IChatMsgArea*>(area.Get()));
    chat->ServerConfig()->SetMsgTail("via the microblog");
    TrellisStandin::SetRegulatedTime(1'700'000'000);
    ComPtr<IChatFrameMsgCtrlLogic> msgLogic = QueryAs<IChatFrameMsgCtrlLogic>(area->m_logic.Get());
    ASSERT_TRUE(msgLogic);
    ComPtr<host::CChatMessageFake> message = com::MakeCom<host::CChatMessageFake>();
    message->AddTextItem(u"hello");
    EXPECT_EQ(msgLogic->OnSendMessage(message.Get(), Bag().Get()), S_OK);
    ASSERT_EQ(message->m_items.size(), 2u);
    EXPECT_EQ(message->m_items[1]->m_text, u"\r\nvia the microblog");

    // The host closes the window: the frame, the area and the session go.
    EXPECT_EQ(Loaded().Entry().canUnloadNow(), S_FALSE);
  }
  chat->Clear();
  EXPECT_EQ(Loaded().Entry().canUnloadNow(), S_OK) << "nothing of the module is left alive";
  chat.reset();
}

}  // namespace
