// The private-chat road through the built module: the host opens a microblog chat
// window (type entry, factory entry, session, frame with its panel logic, title), the
// panel logic gives the message area its logic, the session fetches the signature from
// the scripted server and hands it to the host, and a sent message gets its tail.
// Everything is reached through dlopen, DllGetClassObject and the stand-in host.
#include <gtest/gtest.h>

#include "LoadedModule.h"
#include "host/ServerReplies.h"
#include "host/WireBytes.h"
#include "host/fakes/EjbaseFakes.h"
#include "host/fakes/LwFakes.h"
#include "host/fakes/ZelvoFakes.h"
#include "trellis/standin/TrellisStandin.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

using integration::Loaded;

constexpr DWORD kPeer = 20110517;
constexpr WORD kSigCommand = host::kSignatureCommand;

using ChatRoadTest = integration::LoadedModuleWorldTest;

TEST_F(ChatRoadTest, OpensAMicroblogChatAndHandsItsSignatureToTheHost) {
  ASSERT_TRUE(Loaded().IsLoaded()) << Loaded().Error();
  host::InstallChatFramework(World(), kPeer);
  ZelvoStandin::SetAccountInfo(kPeer, u"Ada", u"Ada (ada.l)", u"ada.l");
  const std::vector<BYTE> signature = {0x5A, 0x17, 0x00, 0xC3, 0x99};
  World().Server().Reply(kSigCommand, host::SignatureReply(kPeer, signature), 80);
  {
    // 1-2: the frame type, the session and the frame with its panel logic.
    ComPtr<IRZData> peerData = host::NewBag();
    peerData->SetByte(u"cServiceType", 119);
    host::OpenedChat chat = host::OpenChat(World(), kPeer, peerData.Get());
    ASSERT_EQ(chat.typeResult, S_OK);
    ASSERT_EQ(chat.sessionResult, S_OK);
    ASSERT_EQ(chat.frameResult, S_OK);
    ComPtr<IUnknown> frameType = chat.frameType;

    // The tab title, with and without a nickname.
    auto titleListeners = World().Registrations(IID_OF(IChatFrameFactoryEvt));
    ASSERT_EQ(titleListeners.size(), 1u);
    ComPtr<IChatFrameFactoryEvt> title = QueryAs<IChatFrameFactoryEvt>(titleListeners[0].object.Get());
    ComPtr<IRZData> tab = host::NewBag();
    EXPECT_EQ(title->OnChatFrameTabTitle(frameType.Get(), tab.Get()), S_OK);
    EXPECT_EQ(Util::Data::GetRZDataStr(tab.Get(), u"strChatBoxTabUI_ShowName"), u"Ada");
    ZelvoStandin::SetAccountInfo(kPeer, u"", u"", u"");
    EXPECT_EQ(title->OnChatFrameTabTitle(frameType.Get(), tab.Get()), S_OK);
    EXPECT_EQ(Util::Data::GetRZDataStr(tab.Get(), u"strChatBoxTabUI_ShowName"), u"Zelvo private chat");
    ZelvoStandin::SetAccountInfo(kPeer, u"Ada", u"Ada (ada.l)", u"ada.l");

    // 3: the panel logic makes the message logic and sizes the window.
    ComPtr<IChatFramePanelCtrlLogic> panel = chat.panel;
    ASSERT_TRUE(panel);
    ComPtr<host::CMsgAreaFake> area = com::MakeCom<host::CMsgAreaFake>();
    EXPECT_EQ(panel->CreateAreaLogic(static_cast<IChatMsgArea*>(area.Get())), S_OK);
    SIZE size{};
    EXPECT_EQ(panel->GetDefaultSizeWithSidebar(0, &size), S_OK);
    EXPECT_EQ(size.cx, 730);
    EXPECT_EQ(size.cy, 560);

    // 4: the host asks the session for the signature.
    ComPtr<IChatSessionLogic> session = QueryAs<IChatSessionLogic>(chat.session.Get());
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
    auto& opened = World().Last<host::CChatSessionServiceFake>()->m_opened;
    ASSERT_EQ(opened.size(), 1u);
    DWORD fields = 0;
    opened[0]->GetFieldCount(&fields);
    EXPECT_EQ(host::DWordOf(opened[0].Get(), u"dwToUin"), kPeer);
    EXPECT_EQ(host::ByteOf(opened[0].Get(), u"cTempSessionType"), 2);
    EXPECT_EQ(host::ByteOf(opened[0].Get(), u"cServiceType"), 119);
    EXPECT_EQ(fields, 4u);
    EXPECT_EQ(host::BufferOf(opened[0].Get(), u"buffSigVendrix"), signature);
    ASSERT_EQ(World().Last<host::CSessionDefaultFake>()->Notifications().size(), 1u);
    EXPECT_EQ(World().Last<host::CSessionDefaultFake>()->Notifications()[0].code, 182);

    // 5: a sent message gets the tail.
    World().Last<host::CMsgLogicDefaultFake>()->SetArea(static_cast<IChatMsgArea*>(area.Get()));
    World().Last<host::CServerConfigStoreFake>()->SetMsgTail("via the microblog");
    TrellisStandin::SetRegulatedTime(1'700'000'000);
    ComPtr<IChatFrameMsgCtrlLogic> msgLogic = QueryAs<IChatFrameMsgCtrlLogic>(area->m_logic.Get());
    ASSERT_TRUE(msgLogic);
    ComPtr<host::CChatMessageFake> message = com::MakeCom<host::CChatMessageFake>();
    message->AddTextItem(u"hello");
    EXPECT_EQ(msgLogic->OnSendMessage(message.Get(), host::NewBag().Get()), S_OK);
    ASSERT_EQ(message->m_items.size(), 2u);
    EXPECT_EQ(message->m_items[1]->m_text, u"\r\nvia the microblog");

    // The host closes the window: the frame, the area and the session go.
    EXPECT_EQ(Loaded().Entry().canUnloadNow(), S_FALSE);
  }
  World().DropFakes();
  EXPECT_EQ(Loaded().Entry().canUnloadNow(), S_OK) << "nothing of the module is left alive";
}

}  // namespace
