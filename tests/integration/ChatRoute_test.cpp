// The tool bar and the incoming-message route filter through the built module: the
// panel logic of an open microblog chat makes the tool-bar logic, the tool bar is built
// with the host's extension bar; an incoming private message gets the peer's microblog
// texts on the host's routes; the user blocks the peer from the settings menu, the
// window closes and the peer's next message is dropped; a message while the user is away
// gets one automatic reply once the key service has issued the contact's key.
// Everything is reached through dlopen, DllGetClassObject and the stand-in host.
#include <gtest/gtest.h>

#include "LoadedModule.h"
#include "coreaid/standin/CoreAidStandin.h"
#include "ejbase/standin/ChatSessionStandin.h"
#include "host/fakes/EjbaseFakes.h"
#include "lw/standin/LWStandin.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

using integration::Loaded;

constexpr DWORD kPeer = 20110517;
constexpr DWORD kAwayPeer = 20110618;
const std::vector<std::u16string> kExtensions = {
    u"{FAF61A7E-5D50-4F8B-A320-BF682016A8FA}", u"{943306B1-0122-43D8-AE45-99C92A6AE35A}",
    u"{4FB16D0E-EAEE-4FDA-A858-405F27C00268}", u"{3A1C5E0B-7D24-4F6A-9B81-C2D3E4F50617}"};

using host::IncomingMessage;
using host::StrOf;

using ChatRouteTest = integration::LoadedModuleWorldTest;

TEST_F(ChatRouteTest, ToolbarBlockFlagAndRouteFilterInAnOpenChat) {
  ASSERT_TRUE(Loaded().IsLoaded()) << Loaded().Error();
  host::InstallChatFramework(World(), kPeer);
  ZelvoStandin::SetAccountInfo(kPeer, u"Ada Lovelace", u"Ada (ada.l)", u"ada.l");
  ZelvoStandin::SetChatSessionExists(kPeer, true);
  ZelvoStandin::SetCustomHead(kPeer, 2, u"UserDataImage:heads/20110517.png");
  CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOnline);
  World().Last<host::CChatSessionServiceFake>()->AddSession(kPeer)->m_flags = 0x14;
  std::vector<std::u16string> hidden;
  host::ShowExtensionsWhenAttached(World(), kExtensions, &hidden);
  {
    // The open window: frame type, frame with its panel logic.
    ComPtr<IRZData> peerData = host::NewBag();
    peerData->SetByte(u"cServiceType", 119);
    ComPtr<IChatFramePanelCtrlLogic> panel = host::OpenChat(World(), kPeer, peerData.Get()).panel;
    ASSERT_TRUE(panel);

    // The tool bar, built through the host's extension bar.
    ComPtr<ILWObject> container;
    Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), container.ReleaseAndGetVoidAddressOf());
    ComPtr<host::CToolbarAreaFake> area = com::MakeCom<host::CToolbarAreaFake>();
    area->m_container = container;
    ASSERT_EQ(panel->CreateAreaLogic(static_cast<IChatToolbarArea*>(area.Get())), S_OK);
    ComPtr<IChatFrameToolbarCtrlLogic> toolbar = QueryAs<IChatFrameToolbarCtrlLogic>(area->m_logic.Get());
    ASSERT_TRUE(toolbar && World().Last<host::CToolbarLogicDefaultFake>());
    World().Last<host::CToolbarLogicDefaultFake>()->SetArea(static_cast<IChatToolbarArea*>(area.Get()));
    EXPECT_EQ(toolbar->CreateToolbar(), S_OK);
    toolbar.Reset();
    EXPECT_EQ(hidden, std::vector<std::u16string>{kExtensions[3]});
    const bool enabled[3] = {true, false, true};  // flags 0x14
    for (int i = 0; i < 3; ++i) {
      ComPtr<ILWObject> button = LWStandin::Find(container.Get(), kExtensions[i]);
      ASSERT_TRUE(button) << i;
      EXPECT_EQ(LWStandin::Enabled(button.Get()), enabled[i]) << i;
    }
    EXPECT_EQ(LWStandin::Metadata(LWStandin::Find(container.Get(), u"cbtnChatSetting").Get(), u"tooltip"),
              host::BundleText(World(), u"ZVChat_SettingMenu_Tooltip"));

    // An incoming private message: not marked; the routes get the microblog texts.
    ComPtr<IExtPointEntry> filterEntry = World().Create<IExtPointEntry>(host::kMsgRouteFilterEntry);
    ComPtr<IDataRouteFilter> handler = host::HandlerOf<IDataRouteFilter>(filterEntry.Get());
    ASSERT_TRUE(handler);
    auto behaviours = [&](IRZData* message) {
      HRESULT hr = E_FAIL;
      std::vector<std::u16string> set = host::AskBehaviours(handler.Get(), message, &hr);
      EXPECT_EQ(hr, S_OK);
      return set;
    };
    EXPECT_TRUE(behaviours(IncomingMessage(kPeer).Get()).empty());
    const std::u16string trayName = u"Ada Lo" + host::BundleText(World(), u"ZVChat_MsgBoxTipEllipsis") +
                                    host::BundleText(World(), u"ZVChat_MsgBoxTip");
    ComPtr<IRZData> tip = IncomingMessage(kPeer, u"strFromMsgTip"), box = IncomingMessage(kPeer, u"strFromMsgBox");
    ComPtr<IRZData> tray = IncomingMessage(kPeer), icon = IncomingMessage(kPeer);
    EXPECT_EQ(host::RouteSink(World(), u"str_MsgInfo_RouteName")
                  ->FilterRouteData(u"str_MsgInfo_RouteName", tip.Get(), nullptr),
              S_OK);
    EXPECT_EQ(host::RouteSink(World(), u"str_MsgInfo_RouteName")
                  ->FilterRouteData(u"str_MsgInfo_RouteName", box.Get(), nullptr),
              S_OK);
    EXPECT_EQ(host::RouteSink(World(), u"TrayMsgBoxRoute")->FilterRouteData(u"TrayMsgBoxRoute", tray.Get(), nullptr),
              S_OK);
    EXPECT_EQ(host::RouteSink(World(), u"TrayIconFactoryRoute")
                  ->FilterRouteData(u"TrayIconFactoryRoute", icon.Get(), nullptr),
              S_OK);
    EXPECT_EQ(StrOf(tip.Get(), u"strMsgInfo_CombineName"), trayName);
    EXPECT_EQ(StrOf(box.Get(), u"strMsgInfo_CombineName"), u"Ada Lovelace");
    EXPECT_EQ(StrOf(tray.Get(), u"strShowName"), trayName);
    EXPECT_EQ(StrOf(icon.Get(), u"strPicFile"), u"UserDataImage:heads/20110517.png");
    EXPECT_EQ(World().Last<host::CMsgRouteServiceFake>()->m_calls.back().method, "ContinueRoute");

    // The user blocks the peer; closing the window releases the tool-bar logic.
    LWStandin::QueueMenuChoiceByText(host::BundleText(World(), u"ZVChat_SettingMenu_Prevent"));
    ZelvoStandin::QueueMessageBoxAnswer(ZelvoStandin::kIdOk);
    ZVChatExtrasStandin::SetCloseChatFrameHandler([&](DWORD) { area->m_logic.Reset(); });
    LWStandin::RaiseEvent(LWStandin::Find(container.Get(), u"cbtnChatSetting").Get(), 4105);
    ZVChatExtrasStandin::SetCloseChatFrameHandler(nullptr);
    EXPECT_FALSE(area->m_logic);
    EXPECT_EQ(ZelvoStandin::Aspect(kPeer, u"IsPreventZVChatBuddy").value_or(0), 1u);
    ASSERT_EQ(ChatSessionStandin::Tips().size(), 1u);
    EXPECT_EQ(StrOf(ChatSessionStandin::Tips()[0].bag.Get(), u"strText"),
              host::BundleText(World(), u"ZVChat_CF_BEPREVENT_TIP"));
    EXPECT_EQ(behaviours(IncomingMessage(kPeer).Get()).size(), 4u);

    // Away: the reply waits for the contact's key, goes out once with it.
    ZelvoStandin::SetChatSessionExists(kAwayPeer, true);
    host::CChatSessionObjectFake* away = World().Last<host::CChatSessionServiceFake>()->AddSession(kAwayPeer);
    CoreAidStandin::SetAutoReplyContent(u"Away until five");
    World().Last<host::CChatKeyServiceFake>()->SetKey(kAwayPeer, {0x4B, 0x01}, 60);
    EXPECT_TRUE(behaviours(IncomingMessage(kAwayPeer).Get()).empty());
    EXPECT_TRUE(away->m_sent.empty());
    World().Advance(60);
    ASSERT_EQ(away->m_sent.size(), 1u);
    EXPECT_EQ(away->m_sent[0].key, (std::vector<BYTE>{0x4B, 0x01}));
    EXPECT_EQ(ChatSessionStandin::PackTexts(away->m_sent[0].pack.Get()),
              std::vector<std::u16string>{u"Away until five"});
    World().Advance(60);  // the key asked again on sending comes too: nothing is pending
    EXPECT_EQ(World().Last<host::CChatKeyServiceFake>()->m_answers.size(), 2u);
    EXPECT_EQ(away->m_sent.size(), 1u);
  }
  World().DropFakes();
  EXPECT_EQ(Loaded().Entry().canUnloadNow(), S_OK) << "nothing of the module is left alive";
}

}  // namespace
