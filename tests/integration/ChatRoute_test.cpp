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
#include "host/fakes/ChatFakes.h"
#include "lw/standin/LWStandin.h"
#include "trellis/ExtPoint.h"
#include "trellis/Trellis.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

using integration::Bag;
using integration::HandlerOf;
using integration::Loaded;

constexpr DWORD kPeer = 20110517;
constexpr DWORD kAwayPeer = 20110618;
constexpr GUID kRouteFilterEntry = MakeGuid("0940E134-774B-43E8-B8BC-1300E724FCA2");
constexpr const char16_t* kExtensions[] = {
    u"{FAF61A7E-5D50-4F8B-A320-BF682016A8FA}", u"{943306B1-0122-43D8-AE45-99C92A6AE35A}",
    u"{4FB16D0E-EAEE-4FDA-A858-405F27C00268}", u"{3A1C5E0B-7D24-4F6A-9B81-C2D3E4F50617}"};
constexpr const char16_t* kBehaviours[] = {u"bMsgBehavior_PlaySound", u"bMsgBehavior_ShowTip", u"bMsgBehavior_Dispose",
                                           u"bMsgBehavior_AddTray"};

ComPtr<IRZData> Incoming(DWORD uin, LPCWSTR from = nullptr) {
  ComPtr<IRZData> m = Bag();
  m->SetStr(u"maintype", u"buddy");
  m->SetStr(u"subtype", u"tempmsg");
  const std::string digits = std::to_string(uin);
  m->SetStr(u"key", std::u16string(digits.begin(), digits.end()).c_str());
  if (from) m->SetStr(u"strMsgInfo_From", from);
  return m;
}

// The behaviours the filter set for a message, in their order.
std::vector<std::u16string> Behaviours(IDataRouteFilter* handler, IRZData* message) {
  ComPtr<IRZData> b = Bag();
  EXPECT_EQ(handler->FilterRouteData(u"buddy", message, b.Get()), S_OK);
  std::vector<std::u16string> set;
  for (const char16_t* name : kBehaviours) {
    BOOL on = FALSE;
    if (SUCCEEDED(b->GetBool(name, &on)) && on) set.push_back(name);
  }
  return set;
}

std::u16string Str(IRZData* bag, LPCWSTR key) { return Util::Data::GetRZDataStr(bag, key).str(); }

class ChatRouteTest : public integration::LoadedModuleWorldTest {
 protected:
  ComPtr<IDataRouteFilter> RouteSink(LPCWSTR route) {
    for (const auto& r : World().Registrations(IID_OF(IDataRouteFilter)))
      if (Str(r.config.Get(), u"route") == route) return QueryAs<IDataRouteFilter>(r.object.Get());
    return {};
  }
  std::u16string Bundle(LPCWSTR key) {
    LPCWSTR text = RZStringBundle::LoadStringW((World().PluginId() + u":" + key).c_str());
    return text ? text : u"";
  }
};

TEST_F(ChatRouteTest, ToolbarBlockFlagAndRouteFilterInAnOpenChat) {
  ASSERT_TRUE(Loaded().IsLoaded()) << Loaded().Error();
  auto chat = std::make_unique<host::CChatHost>(World(), kPeer);
  ZelvoStandin::SetAccountInfo(kPeer, u"Ada Lovelace", u"Ada (ada.l)", u"ada.l");
  ZelvoStandin::SetChatSessionExists(kPeer, true);
  ZelvoStandin::SetCustomHead(kPeer, 2, u"UserDataImage:heads/20110517.png");
  CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOnline);
  chat->SessionService()->AddSession(kPeer)->m_flags = 0x14;
  std::vector<std::u16string> hidden;
  chat->SetExtensionBarHook([&](host::CChatExtBarFake& bar, IUnknown* element) {
    for (const char16_t* id : kExtensions) {
      ComPtr<IRZData> props = bar.AskProperties(id);
      if (props && props->HasField(u"hidden") == S_OK) {
        hidden.push_back(id);
        continue;
      }
      ComPtr<ILWElementOps> button;
      Util::LW::CreateObject(IID_OF(ILWPushButton), IID_OF(ILWElementOps), button.ReleaseAndGetVoidAddressOf());
      button->SetName(id);
      QueryAs<ILWElementOps>(element)->AppendChild(button.Get());
    }
  });
  {
    // The open window: frame type, frame with its panel logic.
    ComPtr<IExtPointEntry> typeEntry = World().Create<IExtPointEntry>(integration::kChatFrameTypeEntry);
    ComPtr<IExtPointEntry> factoryEntry = World().Create<IExtPointEntry>(integration::kChatFrameFactoryEntry);
    auto typeHandler = HandlerOf<IChatFrameTypeHandler>(typeEntry.Get());
    auto factory = HandlerOf<IChatFrameFactoryHandler>(factoryEntry.Get());
    ASSERT_TRUE(typeHandler && factory);
    ComPtr<IRZData> peerData = Bag();
    peerData->SetByte(u"cServiceType", 119);
    ComPtr<IUnknown> frameType, frameObject;
    ASSERT_EQ(typeHandler->CreateChatFrameType(kPeer, 0, peerData.Get(), frameType.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(factory->CreateChatFrameObject(frameType.Get(), 0, frameObject.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IUnknown> panelObject;
    QueryAs<IChatFrame>(frameObject.Get())->GetPanelLogic(panelObject.ReleaseAndGetAddressOf());
    ComPtr<IChatFramePanelCtrlLogic> panel = QueryAs<IChatFramePanelCtrlLogic>(panelObject.Get());
    ASSERT_TRUE(panel);

    // The tool bar, built through the host's extension bar.
    ComPtr<ILWObject> container;
    Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), container.ReleaseAndGetVoidAddressOf());
    ComPtr<host::CToolbarAreaFake> area = com::MakeCom<host::CToolbarAreaFake>();
    area->m_container = container;
    ASSERT_EQ(panel->CreateAreaLogic(static_cast<IChatToolbarArea*>(area.Get())), S_OK);
    ComPtr<IChatFrameToolbarCtrlLogic> toolbar = QueryAs<IChatFrameToolbarCtrlLogic>(area->m_logic.Get());
    ASSERT_TRUE(toolbar && chat->Last().toolbarDefault);
    chat->Last().toolbarDefault->SetArea(static_cast<IChatToolbarArea*>(area.Get()));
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
              Bundle(u"ZVChat_SettingMenu_Tooltip"));

    // An incoming private message: not marked; the routes get the microblog texts.
    ComPtr<IExtPointEntry> filterEntry = World().Create<IExtPointEntry>(kRouteFilterEntry);
    ComPtr<IDataRouteFilter> handler = HandlerOf<IDataRouteFilter>(filterEntry.Get());
    ASSERT_TRUE(handler);
    EXPECT_TRUE(Behaviours(handler.Get(), Incoming(kPeer).Get()).empty());
    const std::u16string trayName = u"Ada Lo" + Bundle(u"ZVChat_MsgBoxTipEllipsis") + Bundle(u"ZVChat_MsgBoxTip");
    ComPtr<IRZData> tip = Incoming(kPeer, u"strFromMsgTip"), box = Incoming(kPeer, u"strFromMsgBox");
    ComPtr<IRZData> tray = Incoming(kPeer), icon = Incoming(kPeer);
    EXPECT_EQ(RouteSink(u"str_MsgInfo_RouteName")->FilterRouteData(u"str_MsgInfo_RouteName", tip.Get(), nullptr), S_OK);
    EXPECT_EQ(RouteSink(u"str_MsgInfo_RouteName")->FilterRouteData(u"str_MsgInfo_RouteName", box.Get(), nullptr), S_OK);
    EXPECT_EQ(RouteSink(u"TrayMsgBoxRoute")->FilterRouteData(u"TrayMsgBoxRoute", tray.Get(), nullptr), S_OK);
    EXPECT_EQ(RouteSink(u"TrayIconFactoryRoute")->FilterRouteData(u"TrayIconFactoryRoute", icon.Get(), nullptr), S_OK);
    EXPECT_EQ(Str(tip.Get(), u"strMsgInfo_CombineName"), trayName);
    EXPECT_EQ(Str(box.Get(), u"strMsgInfo_CombineName"), u"Ada Lovelace");
    EXPECT_EQ(Str(tray.Get(), u"strShowName"), trayName);
    EXPECT_EQ(Str(icon.Get(), u"strPicFile"), u"UserDataImage:heads/20110517.png");
    EXPECT_EQ(chat->RouteService()->m_calls.back().method, "ContinueRoute");

    // The user blocks the peer; closing the window releases the tool-bar logic.
    LWStandin::QueueMenuChoiceByText(Bundle(u"ZVChat_SettingMenu_Prevent"));
    ZelvoStandin::QueueMessageBoxAnswer(ZelvoStandin::kIdOk);
    ZVChatExtrasStandin::SetCloseChatFrameHandler([&](DWORD) { area->m_logic.Reset(); });
    LWStandin::RaiseEvent(LWStandin::Find(container.Get(), u"cbtnChatSetting").Get(), 4105);
    ZVChatExtrasStandin::SetCloseChatFrameHandler(nullptr);
    EXPECT_FALSE(area->m_logic);
    EXPECT_EQ(ZelvoStandin::Aspect(kPeer, u"IsPreventZVChatBuddy").value_or(0), 1u);
    ASSERT_EQ(ChatSessionStandin::Tips().size(), 1u);
    EXPECT_EQ(Str(ChatSessionStandin::Tips()[0].bag.Get(), u"strText"), Bundle(u"ZVChat_CF_BEPREVENT_TIP"));
    EXPECT_EQ(Behaviours(handler.Get(), Incoming(kPeer).Get()).size(), 4u);

    // Away: the reply waits for the contact's key, goes out once with it.
    ZelvoStandin::SetChatSessionExists(kAwayPeer, true);
    host::CChatSessionObjectFake* away = chat->SessionService()->AddSession(kAwayPeer);
    CoreAidStandin::SetAutoReplyContent(u"Away until five");
    chat->KeyService()->SetKey(kAwayPeer, {0x4B, 0x01}, 60);
    EXPECT_TRUE(Behaviours(handler.Get(), Incoming(kAwayPeer).Get()).empty());
    EXPECT_TRUE(away->m_sent.empty());
    World().Advance(60);
    ASSERT_EQ(away->m_sent.size(), 1u);
    EXPECT_EQ(away->m_sent[0].key, (std::vector<BYTE>{0x4B, 0x01}));
    EXPECT_EQ(ChatSessionStandin::PackTexts(away->m_sent[0].pack.Get()),
              std::vector<std::u16string>{u"Away until five"});
    World().Advance(60);  // the key asked again on sending comes too: nothing is pending
    EXPECT_EQ(chat->KeyService()->m_answers.size(), 2u);
    EXPECT_EQ(away->m_sent.size(), 1u);
  }
  chat->Clear();
  EXPECT_EQ(Loaded().Entry().canUnloadNow(), S_OK) << "nothing of the module is left alive";
  chat.reset();
}

}  // namespace
