#include "ChatScenario.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "ChatScript.h"
#include "ChatWindowScenario.h"
#include "Scenario.h"
#include "coreaid/standin/CoreAidStandin.h"
#include "ejbase/standin/ChatSessionStandin.h"
#include "host/HostKit.h"
#include "host/HostWorld.h"
#include "host/ServerReplies.h"
#include "host/WireBytes.h"
#include "host/fakes/EjbaseFakes.h"
#include "host/fakes/LwFakes.h"
#include "host/fakes/ZelvoFakes.h"
#include "lw/LW.h"
#include "lw/standin/LWStandin.h"
#include "trellis/standin/TrellisStandin.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

using host::HandlerOf;
using host::NewBag;
using host::Utf16;
using host::Utf8;
using zvhost::HResultText;
using zvhost::Step;

// The host's element events: a button's click, an extension button's click.
constexpr LONG kButtonClickEvent = 4105;
constexpr LONG kExtButtonClickEvent = 322;

// ---- the script

struct Script {
  std::map<std::string, std::string> values;
  std::string Text(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
  // A number that is missing or not one reads as fallback.
  DWORD Number(const std::string& key, DWORD fallback) const {
    std::string text = Text(key);
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    return (text.empty() || *end || v > 0xFFFFFFFFull) ? fallback : static_cast<DWORD>(v);
  }
};

bool ParseScript(const std::string& text, Script* script, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto trim = [](std::string s) {
    const char* space = " \t\r";
    s.erase(0, s.find_first_not_of(space));
    s.erase(s.find_last_not_of(space) + 1);
    return s;
  };
  while (std::getline(in, line)) {
    ++number;
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    auto eq = line.find('=');
    if (eq == std::string::npos) {
      *error = "line " + std::to_string(number) + " is not \"key = value\"";
      return false;
    }
    script->values[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return true;
}

// The scripted server's answer to 434/17: a signature for the uin asked for, or a refusal.
host::ServerAnswer AnswerSignature(const std::vector<BYTE>& body, const Script& script, bool refuse) {
  host::WireReader request(body);
  const BYTE sub = request.Byte();
  const DWORD uin = request.DWord();
  if (request.Failed() || sub != host::kSignatureSubCommand) return host::ServerAnswer::Failure();
  std::vector<BYTE> reply;
  if (refuse) {
    reply = host::SignatureRefusal(1, script.Number("refuse_error", 111), Utf16(script.Text("refuse_text")));
  } else {
    std::vector<BYTE> signature(script.Number("signature_length", 24) & 0xFF);
    for (std::size_t i = 0; i < signature.size(); ++i)
      signature[i] = static_cast<BYTE>((uin >> (i % 4 * 8)) ^ (i * 37));
    reply = host::SignatureReply(uin, signature, {0x01, 0x02});
  }
  return host::ServerAnswer::Reply(std::move(reply), script.Number("reply_delay_ms", 120));
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The host asks the filter's handler for the message's behaviours; the names it set.
std::string AskBehaviours(IDataRouteFilter* handler, IRZData* message, HRESULT* hr) {
  std::string set;
  for (const std::u16string& name : host::AskBehaviours(handler, message, hr))
    set += (set.empty() ? "" : ", ") + Utf8(name);
  return set;
}

// The tool bar, the window's other areas, the incoming-message route filter with the
// block flag, and the automatic reply, in the open chat window of peer. Steps 6 to 12.
bool RunToolbarAndRoutes(host::HostWorld& world, const Script& script, DWORD peer, IChatFramePanelCtrlLogic* panel) {
  zvhost::Checks check;
  const DWORD self = script.Number("self", 10001);
  CoreAidStandin::SetStatus(self, CoreAidStandin::kStatusOnline);

  Step(6, "The panel logic makes the tool-bar logic; the host builds the tool bar");
  host::CChatSessionServiceFake* sessions = world.Last<host::CChatSessionServiceFake>();
  host::CChatSessionObjectFake* session = sessions->AddSession(peer);
  session->m_flags = script.Number("session_flags", 0x1C);
  session->m_word = static_cast<WORD>(script.Number("session_word", 0x1234));
  ComPtr<ILWObject> container;
  Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), container.ReleaseAndGetVoidAddressOf());
  ComPtr<host::CToolbarAreaFake> toolbarArea = com::MakeCom<host::CToolbarAreaFake>();
  toolbarArea->m_container = container;
  // The host's extension bar shows a button for each extension of its chat tool bar
  // that the tool-bar logic does not hide.
  const std::vector<std::string> extensions = Words(script.Text("toolbar_extensions"));
  std::vector<std::u16string> ids, hidden;
  for (const std::string& id : extensions) ids.push_back(Utf16(id));
  host::ShowExtensionsWhenAttached(world, ids, &hidden);
  HRESULT hr = panel->CreateAreaLogic(static_cast<IChatToolbarArea*>(toolbarArea.Get()));
  ComPtr<IChatFrameToolbarCtrlLogic> toolbar = QueryAs<IChatFrameToolbarCtrlLogic>(toolbarArea->m_logic.Get());
  std::printf("   tool-bar area, CreateAreaLogic: %s, %s\n", HResultText(hr),
              toolbar ? "the area holds the module's tool-bar logic" : "no logic attached");
  host::CToolbarLogicDefaultFake* toolbarDefault = world.Last<host::CToolbarLogicDefaultFake>();
  if (!check(SUCCEEDED(hr) && toolbar && toolbarDefault, "the tool-bar area got no logic")) return false;
  toolbarDefault->SetArea(static_cast<IChatToolbarArea*>(toolbarArea.Get()));
  hr = toolbar->CreateToolbar();
  std::printf("   CreateToolbar: %s\n", HResultText(hr));
  check(hr == S_OK, "the tool bar was not built");
  for (const std::u16string& id : hidden) std::printf("   extension %s: hidden by the tool bar\n", Utf8(id).c_str());
  for (const std::string& id : extensions) {
    ComPtr<ILWObject> button = LWStandin::Find(container.Get(), Utf16(id));
    if (button)
      std::printf("   extension button %s: %s\n", id.c_str(),
                  LWStandin::Enabled(button.Get()) ? "enabled" : "disabled");
  }
  check(hidden.size() + 3 == extensions.size(), "the tool bar did not keep exactly its three extensions");
  ComPtr<ILWObject> settings = LWStandin::Find(container.Get(), u"cbtnChatSetting");
  ComPtr<ILWObject> addBuddy = LWStandin::Find(container.Get(), u"btnAddOstraBuddy");
  std::printf("   settings button \"%s\" (tooltip \"%s\"); add-as-buddy button %s\n",
              settings ? Utf8(LWStandin::Text(settings.Get())).c_str() : "missing",
              settings ? Utf8(LWStandin::Metadata(settings.Get(), u"tooltip")).c_str() : "",
              addBuddy && LWStandin::Visible(addBuddy.Get()) ? "shown (not a buddy yet)" : "hidden");
  check(settings && addBuddy, "the tool bar's buttons are missing");
  const std::string picture = std::filesystem::absolute("zvhost-chat-toolbar.png").string();
  std::string pictureError;
  if (LWStandin::WritePicture(LWStandin::Find(container.Get(), u"TopToolBar").Get(), picture, &pictureError))
    std::printf("   picture of the tool bar: %s\n", picture.c_str());
  else
    check(false, ("no picture of the tool bar: " + pictureError).c_str());
  host::CReportListenerFake* reports = world.Last<host::CReportListenerFake>();
  if (!extensions.empty()) {
    if (ComPtr<ILWObject> first = LWStandin::Find(container.Get(), Utf16(extensions[0]))) {
      LWStandin::RaiseEvent(first.Get(), kExtButtonClickEvent);
      std::printf("   the user clicks the first extension button: usage report %s\n",
                  reports->m_ids.empty() ? "none" : Utf8(reports->m_ids.back()).c_str());
    }
  }

  zvhost::ChatWindowScript windowScript;
  windowScript.peer = peer;
  windowScript.self = self;
  windowScript.nickname = Utf16(script.Text("nickname"));
  windowScript.combinedName = Utf16(script.Text("combined_name"));
  windowScript.account = Utf16(script.Text("account"));
  windowScript.introduction = Utf16(script.Text("introduction"));
  windowScript.famous = script.Number("famous", 0) != 0;
  windowScript.fans = script.Number("fans", 0);
  windowScript.idols = script.Number("idols", 0);
  windowScript.gender = static_cast<BYTE>(script.Number("gender", 0));
  windowScript.headPicture = ZV_SAMPLE_PICTURE;
  zvhost::ChatWindowAreas window;
  if (!zvhost::RunChatWindowAreas(world, windowScript, panel, container.Get(), 7, &window))
    check(false, "the window's profile, prompt bars or side bar");

  Step(10, "A private message from the peer arrives and passes the route filter");
  ComPtr<IExtPointEntry> filterEntry = world.Create<IExtPointEntry>(host::kMsgRouteFilterEntry);
  ComPtr<IDataRouteFilter> handler = HandlerOf<IDataRouteFilter>(filterEntry.Get());
  if (!check(static_cast<bool>(handler), "the route filter is not part of the module")) return false;
  std::printf("   the host made the route filter; it registered %zu route(s)\n",
              world.Registrations(IID_OF(IDataRouteFilter)).size());
  ZelvoStandin::SetChatSessionExists(peer, true);
  ZelvoStandin::SetCustomHead(peer, 2, Utf16(script.Text("peer_head")));
  std::string set = AskBehaviours(handler.Get(), host::IncomingMessage(peer).Get(), &hr);
  std::printf("   behaviours the filter set: %s (%s): the host shows the message\n", set.empty() ? "none" : set.c_str(),
              HResultText(hr));
  check(set.empty(), "a message of a peer who is not blocked was marked");
  struct RouteCase {
    const char16_t* route;
    const char16_t* from;
    const char* what;
    std::vector<std::pair<const char16_t*, const char*>> fields;
  } routes[] = {
      {u"str_MsgInfo_RouteName", u"strFromMsgTip", "tray tip", {{u"strMsgInfo_CombineName", "name"}}},
      {u"str_MsgInfo_RouteName",
       u"strFromMsgBox",
       "message box",
       {{u"strMsgInfo_CombineName", "name"}, {u"strMsgInfo_HeadImageFile", "head"}}},
      {u"TrayMsgBoxRoute", nullptr, "tray message box", {{u"strShowName", "name"}, {u"strHeadFile", "head"}}},
      {u"TrayIconFactoryRoute", nullptr, "tray icon", {{u"strPicFile", "picture"}}},
  };
  for (const RouteCase& r : routes) {
    ComPtr<IDataRouteFilter> sink = host::RouteSink(world, r.route);
    ComPtr<IRZData> data = host::IncomingMessage(peer, r.from);
    hr = sink ? sink->FilterRouteData(r.route, data.Get(), nullptr) : E_FAIL;
    std::string shown;
    for (const auto& [key, label] : r.fields)
      shown += std::string(shown.empty() ? "" : ", ") + label + " \"" +
               Utf8(Util::Data::GetRZDataStr(data.Get(), key).view()) + "\"";
    std::printf("   %s (%s): %s\n", r.what, HResultText(hr), shown.c_str());
    check(hr == S_OK && !Util::Data::GetRZDataStr(data.Get(), r.fields[0].first).IsEmpty(),
          "a route did not get the microblog texts");
  }

  Step(11, "The user blocks the peer from the tool bar's settings menu");
  const std::u16string blockItem = host::BundleText(world, u"ZVChat_SettingMenu_Prevent");
  LWStandin::QueueMenuChoiceByText(blockItem);
  ZelvoStandin::QueueMessageBoxAnswer(ZelvoStandin::kIdOk);
  // Closing the chat window releases its areas and their logics.
  ZVChatExtrasStandin::SetCloseChatFrameHandler([&](DWORD uin) {
    std::printf("   the host closes the chat window with %u\n", static_cast<unsigned>(uin));
    toolbarArea->m_logic.Reset();
    window.Close();
  });
  toolbar.Reset();
  std::printf("   the user opens the settings menu and picks \"%s\"; the host answers the confirmation OK\n",
              Utf8(blockItem).c_str());
  if (settings) LWStandin::RaiseEvent(settings.Get(), kButtonClickEvent);
  ZVChatExtrasStandin::SetCloseChatFrameHandler(nullptr);
  const auto& boxes = ZelvoStandin::MessageBoxCalls();
  std::printf("   the confirmation read \"%s\"\n", boxes.empty() ? "(none)" : Utf8(boxes.back().text).c_str());
  const bool blocked = ZelvoStandin::Aspect(peer, u"IsPreventZVChatBuddy").value_or(0) != 0;
  const auto& tips = ChatSessionStandin::Tips();
  std::printf("   \"IsPreventZVChatBuddy\" of %u: %s; tip in the session: \"%s\"\n", static_cast<unsigned>(peer),
              blocked ? "TRUE" : "FALSE",
              tips.empty() ? "" : Utf8(Util::Data::GetRZDataStr(tips.back().bag.Get(), u"strText").view()).c_str());
  check(blocked && !toolbarArea->m_logic, "the peer was not blocked");
  set = AskBehaviours(handler.Get(), host::IncomingMessage(peer).Get(), &hr);
  std::printf("   the next message from %u: behaviours %s: the host drops it\n", static_cast<unsigned>(peer),
              set.c_str());
  check(set.find("bMsgBehavior_Dispose") != std::string::npos, "the blocked peer's message was not dropped");

  Step(12, "The user is away; a message from another contact gets the automatic reply");
  const DWORD away = script.Number("away_peer", 20110618);
  const std::u16string reply = Utf16(script.Text("auto_reply"));
  ZelvoStandin::SetAccountInfo(away, Utf16(script.Text("away_nickname")), u"", u"");
  ZelvoStandin::SetChatSessionExists(away, true);
  ZelvoStandin::SetCustomHead(away, 2, Utf16(script.Text("away_head")));
  host::CChatSessionObjectFake* awaySession = sessions->AddSession(away);
  awaySession->m_word = static_cast<WORD>(script.Number("session_word", 0x1234));
  CoreAidStandin::SetAutoReplyContent(reply);
  host::CChatKeyServiceFake* keys = world.Last<host::CChatKeyServiceFake>();
  const std::vector<BYTE> key = {0x4B, 0x45, 0x59, static_cast<BYTE>(away & 0xFF)};
  keys->SetKey(away, key, script.Number("key_delay_ms", 60));
  std::printf("   automatic reply set: \"%s\"\n", Utf8(reply).c_str());
  const std::size_t requestsBefore = keys->m_requests.size();
  set = AskBehaviours(handler.Get(), host::IncomingMessage(away).Get(), &hr);
  std::printf("   message from %u: behaviours %s; the filter asks the key service for %u's key (%zu request)\n",
              static_cast<unsigned>(away), set.empty() ? "none" : set.c_str(), static_cast<unsigned>(away),
              keys->m_requests.size() - requestsBefore);
  std::printf("   replies sent before the key arrives: %zu\n", awaySession->m_sent.size());
  check(awaySession->m_sent.empty(), "a reply went out without the peer's key");
  world.Loop().RunRealTime([&] { return keys->m_answers.size() >= 2; }, 5000);
  ComPtr<IRZData> custom;
  if (!awaySession->m_sent.empty()) awaySession->m_sent[0].pack->GetCustomData(custom.ReleaseAndGetAddressOf());
  BOOL isAutoReply = FALSE;
  if (custom) custom->GetBool(u"bAutoReply", &isAutoReply);
  if (!awaySession->m_sent.empty()) {
    const auto texts = ChatSessionStandin::PackTexts(awaySession->m_sent[0].pack.Get());
    std::printf("   the key arrived: the reply \"%s\" went to %u with its %zu-byte key (bAutoReply %s)\n",
                texts.empty() ? "" : Utf8(texts[0]).c_str(), static_cast<unsigned>(away),
                awaySession->m_sent[0].key.size(), isAutoReply ? "TRUE" : "FALSE");
  }
  std::printf("   key answers: %zu; replies sent: %zu (a key with no reply pending sends nothing)\n",
              keys->m_answers.size(), awaySession->m_sent.size());
  check(awaySession->m_sent.size() == 1 && awaySession->m_sent[0].key == key && isAutoReply,
        "the automatic reply did not go out once with the peer's key");
  return check.Ok();
}

struct Options {
  bool refuse = false;
  DWORD peer = 0;
  std::string scriptFile;
  std::string module = ZV_MODULE_PATH;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--peer" && i + 1 < argc) {
      char* end = nullptr;
      unsigned long long v = std::strtoull(argv[++i], &end, 10);
      if (!end || *end || v == 0 || v > 0xFFFFFFFFull) return false;
      options->peer = static_cast<DWORD>(v);
    } else if (arg == "--refuse") {
      options->refuse = true;
    } else if (arg == "--script" && i + 1 < argc) {
      options->scriptFile = argv[++i];
    } else if (arg == "--module" && i + 1 < argc) {
      options->module = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

// The road in one world. Every step prints what was asked and answered; false when a
// step failed.
bool RunRoad(host::HostWorld& world, const Script& script, DWORD peer, bool refuse) {
  zvhost::Checks check;
  host::InstallChatFramework(world, peer);
  const std::u16string nick = Utf16(script.Text("nickname"));
  ZelvoStandin::SetAccountInfo(peer, nick, Utf16(script.Text("combined_name")), u"");
  const DWORD self = script.Number("self", 10001);
  CoreAidStandin::SetSelfUin(self);
  ZelvoStandin::SetAccountInfo(self, Utf16(script.Text("self_nickname")), u"", u"");
  world.Last<host::CServerConfigStoreFake>()->SetMsgTail(script.Text("message_tail"));
  TrellisStandin::SetRegulatedTime(script.Number("server_time", 1700000000));
  world.Server().On(host::kSignatureCommand,
                    [&script, refuse](const std::vector<BYTE>& body) { return AnswerSignature(body, script, refuse); });

  {
    Step(1, "The user asks to chat with a microblog contact");
    std::printf("   peer %u (\"%s\"), opened from a microblog page (page type 20111)\n", static_cast<unsigned>(peer),
                Utf8(nick).c_str());

    Step(2, "The host opens the chat window through the module's chat-frame entries");
    ComPtr<IRZData> pageData = NewBag();
    pageData->SetDWord(u"dwPageType", 20111);
    host::OpenedChat chat = host::OpenChat(world, peer, pageData.Get());
    if (!check(chat.typeEntry && chat.factoryEntry, "the chat-frame entries are not part of the module")) return false;
    std::printf("   type entry, CreateChatFrameType: %s (a microblog frame type)\n", HResultText(chat.typeResult));
    if (!check(SUCCEEDED(chat.typeResult), "no frame type")) return false;
    std::printf("   factory entry, CreateChatSessionObject: %s\n", HResultText(chat.sessionResult));
    check(SUCCEEDED(chat.sessionResult), "no session");
    std::printf("   factory entry, CreateChatFrameObject: %s (the frame holds the module's panel logic)\n",
                HResultText(chat.frameResult));
    if (!check(SUCCEEDED(chat.frameResult), "no frame")) return false;
    ComPtr<IUnknown> frameType = chat.frameType;
    auto listeners = world.Registrations(IID_OF(IChatFrameFactoryEvt));
    ComPtr<IChatFrameFactoryEvt> titleEvt =
        listeners.empty() ? nullptr : QueryAs<IChatFrameFactoryEvt>(listeners[0].object.Get());
    ComPtr<IRZData> tab = NewBag();
    HRESULT hr = titleEvt ? titleEvt->OnChatFrameTabTitle(frameType.Get(), tab.Get()) : E_FAIL;
    const std::u16string tabTitle = Util::Data::GetRZDataStr(tab.Get(), u"strChatBoxTabUI_ShowName").str();
    std::printf("   tab title event: %s, the tab reads \"%s\"\n", HResultText(hr), Utf8(tabTitle).c_str());
    check(SUCCEEDED(hr) && !tabTitle.empty(), "no tab title");

    Step(3, "The panel logic makes the message logic and sizes the window");
    ComPtr<IChatFramePanelCtrlLogic> panel = chat.panel;
    if (!check(static_cast<bool>(panel), "the frame has no panel logic")) return false;
    ComPtr<host::CMsgAreaFake> area = com::MakeCom<host::CMsgAreaFake>();
    hr = panel->CreateAreaLogic(static_cast<IChatMsgArea*>(area.Get()));
    ComPtr<IChatFrameMsgCtrlLogic> msgLogic = QueryAs<IChatFrameMsgCtrlLogic>(area->m_logic.Get());
    std::printf("   message area, CreateAreaLogic: %s, %s\n", HResultText(hr),
                msgLogic ? "the area holds the module's message logic" : "no logic attached");
    check(SUCCEEDED(hr) && msgLogic, "the message area got no logic");
    SIZE size{}, sidebar{};
    HRESULT hrSize = panel->GetDefaultSizeWithSidebar(0, &size);
    HRESULT hrSidebar = panel->GetDefaultSidebarSize(&sidebar);
    std::printf("   \"TempChatAIOCfg\": window %dx%d with side bar (%s), side bar %dx%d (%s)\n",
                static_cast<int>(size.cx), static_cast<int>(size.cy), HResultText(hrSize), static_cast<int>(sidebar.cx),
                static_cast<int>(sidebar.cy), HResultText(hrSidebar));
    check(SUCCEEDED(hrSize) && SUCCEEDED(hrSidebar), "no default sizes");

    Step(4, "The host asks the session for the temporary-session signature (notification 182)");
    ComPtr<IChatSessionLogic> session = QueryAs<IChatSessionLogic>(chat.session.Get());
    if (!check(static_cast<bool>(session), "no session object")) return false;
    session->Initialize(frameType.Get(), 0);
    hr = QueryAs<IZVLogicNotify>(session.Get())->Notify(182, nullptr);
    std::printf("   Notify(182): %s\n", HResultText(hr));
    auto requests = world.Server().RequestsFor(host::kSignatureCommand);
    if (!requests.empty()) {
      host::WireReader body(requests.back().body);
      const BYTE sub = body.Byte();
      const DWORD uin = body.DWord();
      std::printf("   sent command %u/%u for uin %u: %zu bytes of request body\n", host::kSignatureCommand,
                  static_cast<unsigned>(sub), static_cast<unsigned>(uin), requests.back().body.size());
    }
    check(SUCCEEDED(hr) && requests.size() == 1, "the request did not go out");
    world.Loop().RunRealTime(
        [&] {
          return world.Server().RequestsFor(host::kSignatureCommand).size() == 1 &&
                 ZelvoStandin::RequestsInFlight() == 0;
        },
        5000);
    auto& opened = world.Last<host::CChatSessionServiceFake>()->m_opened;
    if (refuse) {
      std::printf(
          "   the server refused (error %u, \"%s\"): the session ignores the failure, the window goes on "
          "without a signature\n",
          static_cast<unsigned>(script.Number("refuse_error", 111)), script.Text("refuse_text").c_str());
    }
    if (check(opened.size() == 1, "the host's chat session was not opened with a signature")) {
      IRZData* bag = opened[0].Get();
      const DWORD toUin = host::DWordOf(bag, u"dwToUin");
      const BYTE tempType = host::ByteOf(bag, u"cTempSessionType"), service = host::ByteOf(bag, u"cServiceType");
      const DWORD sigSize =
          static_cast<DWORD>(host::BufferOf(bag, u"buffSigVendrix").value_or(std::vector<BYTE>{}).size());
      std::printf(
          "   reply: a signature of %u bytes (not shown); the host's chat session was opened with "
          "{dwToUin %u, cTempSessionType %u, buffSigVendrix %u bytes, cServiceType %u}\n",
          static_cast<unsigned>(sigSize), static_cast<unsigned>(toUin), static_cast<unsigned>(tempType),
          static_cast<unsigned>(sigSize), static_cast<unsigned>(service));
      const auto& told = world.Last<host::CSessionDefaultFake>()->Notifications();
      std::printf("   the host's default session was told: %s\n",
                  !told.empty() && told.back().code == 182 ? "182 (signature handed over)" : "nothing");
      check(toUin == peer && tempType == 2 && service == 119 && sigSize > 0 && !told.empty(),
            "the session bag is not the microblog one");
    }

    Step(5, "The user sends a message");
    host::CReportListenerFake* reports = world.Last<host::CReportListenerFake>();
    if (msgLogic) {
      world.Last<host::CMsgLogicDefaultFake>()->SetArea(static_cast<IChatMsgArea*>(area.Get()));
      ComPtr<host::CChatMessageFake> message = com::MakeCom<host::CChatMessageFake>();
      message->AddTextItem(Utf16(script.Text("message")));
      ComPtr<IRZData> sendData = NewBag();
      hr = msgLogic->OnSendMessage(message.Get(), sendData.Get());
      std::printf("   \"%s\": OnSendMessage %s, sender shown as \"%s\", usage report %s\n",
                  script.Text("message").c_str(), HResultText(hr),
                  Utf8(Util::Data::GetRZDataStr(sendData.Get(), u"bsShowNameByForce").view()).c_str(),
                  reports->m_ids.empty() ? "none" : Utf8(reports->m_ids.back()).c_str());
      const bool tail = message->m_items.size() == 2;
      std::printf("   message tail (once a day per peer): %s\n",
                  tail ? ("added \"" + Utf8(message->m_items[1]->m_text.substr(2)) + "\"").c_str() : "not added");
      check(SUCCEEDED(hr) && tail, "no message tail");
    }
    if (!RunToolbarAndRoutes(world, script, peer, panel.Get())) check(false, "the tool bar or the routes");
  }
  return check.Ok();
}

}  // namespace

int RunChatScenario(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: zvhost [--peer UIN] [--refuse] [--script FILE] [--module PATH]\n"
                 "       zvhost picture ...\n");
    return 2;
  }
  std::string text = kDefaultChatScript;
  if (!options.scriptFile.empty()) {
    std::ifstream in(options.scriptFile, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read the script %s\n", options.scriptFile.c_str());
      return 2;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  Script script;
  std::string error;
  if (!ParseScript(text, &script, &error)) {
    std::fprintf(stderr, "script: %s\n", error.c_str());
    return 2;
  }
  const DWORD peer = options.peer ? options.peer : script.Number("peer", 20110517);
  std::printf("ZVMisc on the stand-in host: a microblog private chat with %u%s\n", static_cast<unsigned>(peer),
              options.refuse ? " (the server refuses the signature)" : "");
  std::printf("   script: %s\n",
              options.scriptFile.empty() ? "built in (chat_script.txt)" : options.scriptFile.c_str());

  return zvhost::RunInWorld(options.module, 13,
                            [&](host::HostWorld& world) { return RunRoad(world, script, peer, options.refuse); });
}
