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
#include "coreaid/standin/CoreAidStandin.h"
#include "ejbase/standin/ChatSessionStandin.h"
#include "host/HostWorld.h"
#include "host/ModuleLoader.h"
#include "host/WireBytes.h"
#include "host/fakes/ChatFakes.h"
#include "lw/LW.h"
#include "lw/standin/LWStandin.h"
#include "trellis/ExtPoint.h"
#include "trellis/Trellis.h"
#include "trellis/standin/TrellisStandin.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

constexpr WORD kSigCommand = 434;
constexpr BYTE kSigSubCommand = 17;
constexpr GUID kTypeEntry = MakeGuid("DC6CD8D4-A376-44CE-AAEF-EDE640C871EA");
constexpr GUID kFactoryEntry = MakeGuid("CCB219C8-130A-4C09-8965-2EE79B6FCD6F");
constexpr GUID kRouteFilterEntry = MakeGuid("0940E134-774B-43E8-B8BC-1300E724FCA2");
// The host's element events: a button's click, an extension button's click.
constexpr LONG kButtonClickEvent = 4105;
constexpr LONG kExtButtonClickEvent = 322;
constexpr const char16_t* kBehaviours[] = {u"bMsgBehavior_PlaySound", u"bMsgBehavior_ShowTip", u"bMsgBehavior_Dispose",
                                           u"bMsgBehavior_AddTray"};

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

// ---- printing

const char* HResultText(HRESULT hr) {
  switch (hr) {
    case S_OK:
      return "S_OK";
    case S_FALSE:
      return "S_FALSE";
    case E_FAIL:
      return "E_FAIL";
    case E_INVALIDARG:
      return "E_INVALIDARG";
    case E_NOTIMPL:
      return "E_NOTIMPL";
    case E_UNEXPECTED:
      return "E_UNEXPECTED";
    default:
      return "an error";
  }
}
std::string Utf8(std::u16string_view text) { return Util::Convert::Utf16ToUtf8(text).str(); }
std::u16string Utf16(const std::string& text) { return Util::Convert::Utf8ToUtf16(text).str(); }
void Step(int n, const char* what) { std::printf("\n%d. %s\n", n, what); }

ComPtr<IRZData> Bag() {
  ComPtr<IRZData> bag;
  Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
  return bag;
}

template <class Handler>
ComPtr<Handler> HandlerOf(IExtPointEntry* entry) {
  ComPtr<IUnknown> handler;
  if (entry) entry->GetExtPointHandler(nullptr, 0, 0, handler.ReleaseAndGetAddressOf());
  return QueryAs<Handler>(handler.Get());
}

// The scripted server's answer to 434/17: a signature for the uin asked for, or a refusal.
host::ServerAnswer AnswerSignature(const std::vector<BYTE>& body, const Script& script, bool refuse) {
  host::WireReader request(body);
  const BYTE sub = request.Byte();
  const DWORD uin = request.DWord();
  if (request.Failed() || sub != kSigSubCommand) return host::ServerAnswer::Failure();
  host::WireWriter reply;
  reply.Byte(sub);
  if (refuse) {
    reply.Byte(1)
        .DWord(script.Number("refuse_error", 111))
        .StringW(Utf16(script.Text("refuse_text")), host::WireWriter::WordHead);
  } else {
    std::vector<BYTE> signature(script.Number("signature_length", 24) & 0xFF);
    for (std::size_t i = 0; i < signature.size(); ++i)
      signature[i] = static_cast<BYTE>((uin >> (i % 4 * 8)) ^ (i * 37));
    reply.Byte(0).DWord(uin).Byte(1).Byte(119);
    reply.Buffer(signature, host::WireWriter::ByteHead).Buffer({0x01, 0x02}, host::WireWriter::ByteHead);
    reply.Buffer({}, host::WireWriter::ByteHead);
  }
  return host::ServerAnswer::Reply(reply.Take(), script.Number("reply_delay_ms", 120));
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::u16string BundleText(host::HostWorld& world, const char16_t* key) {
  LPCWSTR text = RZStringBundle::LoadStringW((world.PluginId() + u":" + key).c_str());
  return text ? text : u"";
}

// An incoming message's data as the host hands it to its routes.
ComPtr<IRZData> IncomingMessage(DWORD uin, LPCWSTR from = nullptr) {
  ComPtr<IRZData> m = Bag();
  m->SetStr(u"maintype", u"buddy");
  m->SetStr(u"subtype", u"tempmsg");
  m->SetStr(u"key", Utf16(std::to_string(uin)).c_str());
  if (from) m->SetStr(u"strMsgInfo_From", from);
  return m;
}

// The host asks the filter's handler for the message's behaviours; the names it set.
std::string AskBehaviours(IDataRouteFilter* handler, IRZData* message, HRESULT* hr) {
  ComPtr<IRZData> behaviours = Bag();
  *hr = handler ? handler->FilterRouteData(u"buddy", message, behaviours.Get()) : E_FAIL;
  std::string set;
  for (const char16_t* name : kBehaviours) {
    BOOL on = FALSE;
    if (SUCCEEDED(behaviours->GetBool(name, &on)) && on) set += (set.empty() ? "" : ", ") + Utf8(name);
  }
  return set;
}

ComPtr<IDataRouteFilter> RouteSink(host::HostWorld& world, const char16_t* route) {
  for (const auto& r : world.Registrations(IID_OF(IDataRouteFilter)))
    if (Util::Data::GetRZDataStr(r.config.Get(), u"route").view() == route)
      return QueryAs<IDataRouteFilter>(r.object.Get());
  return {};
}

// The tool bar, the incoming-message route filter with the block flag, and the
// automatic reply, in the open chat window of peer. Steps 6 to 9.
bool RunToolbarAndRoutes(host::HostWorld& world, host::CChatHost& chat, const Script& script, DWORD peer,
                         IChatFramePanelCtrlLogic* panel) {
  bool ok = true;
  auto check = [&ok](bool good, const char* failure) {
    if (!good) {
      std::printf("   FAILED: %s\n", failure);
      ok = false;
    }
    return good;
  };
  const DWORD self = script.Number("self", 10001);
  CoreAidStandin::SetStatus(self, CoreAidStandin::kStatusOnline);

  Step(6, "The panel logic makes the tool-bar logic; the host builds the tool bar");
  host::CChatSessionObjectFake* session = chat.SessionService()->AddSession(peer);
  session->m_flags = script.Number("session_flags", 0x1C);
  session->m_word = static_cast<WORD>(script.Number("session_word", 0x1234));
  ComPtr<ILWObject> container;
  Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), container.ReleaseAndGetVoidAddressOf());
  ComPtr<host::CToolbarAreaFake> toolbarArea = com::MakeCom<host::CToolbarAreaFake>();
  toolbarArea->m_container = container;
  // The host's extension bar shows a button for each extension of its chat tool bar
  // that the tool-bar logic does not hide.
  const std::vector<std::string> extensions = Words(script.Text("toolbar_extensions"));
  std::vector<std::string> hidden;
  chat.SetExtensionBarHook([&](host::CChatExtBarFake& bar, IUnknown* element) {
    LONG left = 4;
    for (const std::string& id : extensions) {
      ComPtr<IRZData> properties = bar.AskProperties(Utf16(id).c_str());
      BOOL isHidden = FALSE;
      if (properties && SUCCEEDED(properties->GetBool(u"hidden", &isHidden)) && isHidden) {
        hidden.push_back(id);
        continue;
      }
      ComPtr<ILWElementOps> button;
      Util::LW::CreateObject(IID_OF(ILWPushButton), IID_OF(ILWElementOps), button.ReleaseAndGetVoidAddressOf());
      if (!button) continue;
      button->SetName(Utf16(id).c_str());
      // The bar lays its buttons out from the left, each captioned with its id's first part.
      const RECT place{left, 2, left + 64, 26};
      left += 68;
      button->SetRect(&place);
      button->SetText(Utf16(id.substr(1, 8)).c_str());
      if (ComPtr<ILWObject> object = QueryAs<ILWObject>(button.Get())) {
        ComPtr<IRZData> look = Bag();
        look->SetStr(u"bkcolor", u"#FFE4ECF4");
        look->SetStr(u"bordercolor", u"#FF7890A8");
        object->SetMetadata(look.Get());
      }
      if (ComPtr<ILWElementOps> shownIn = QueryAs<ILWElementOps>(element)) shownIn->AppendChild(button.Get());
    }
  });
  HRESULT hr = panel->CreateAreaLogic(static_cast<IChatToolbarArea*>(toolbarArea.Get()));
  ComPtr<IChatFrameToolbarCtrlLogic> toolbar = QueryAs<IChatFrameToolbarCtrlLogic>(toolbarArea->m_logic.Get());
  std::printf("   tool-bar area, CreateAreaLogic: %s, %s\n", HResultText(hr),
              toolbar ? "the area holds the module's tool-bar logic" : "no logic attached");
  if (!check(SUCCEEDED(hr) && toolbar && chat.Last().toolbarDefault, "the tool-bar area got no logic")) return false;
  chat.Last().toolbarDefault->SetArea(static_cast<IChatToolbarArea*>(toolbarArea.Get()));
  hr = toolbar->CreateToolbar();
  chat.SetExtensionBarHook(nullptr);  // the bar was attached inside CreateToolbar
  std::printf("   CreateToolbar: %s\n", HResultText(hr));
  check(hr == S_OK, "the tool bar was not built");
  for (const std::string& id : hidden) std::printf("   extension %s: hidden by the tool bar\n", id.c_str());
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
  if (!extensions.empty()) {
    if (ComPtr<ILWObject> first = LWStandin::Find(container.Get(), Utf16(extensions[0]))) {
      LWStandin::RaiseEvent(first.Get(), kExtButtonClickEvent);
      std::printf("   the user clicks the first extension button: usage report %s\n",
                  chat.Reports()->m_ids.empty() ? "none" : Utf8(chat.Reports()->m_ids.back()).c_str());
    }
  }

  Step(7, "A private message from the peer arrives and passes the route filter");
  ComPtr<IExtPointEntry> filterEntry = world.Create<IExtPointEntry>(kRouteFilterEntry);
  ComPtr<IDataRouteFilter> handler = HandlerOf<IDataRouteFilter>(filterEntry.Get());
  if (!check(static_cast<bool>(handler), "the route filter is not part of the module")) return false;
  std::printf("   the host made the route filter; it registered %zu route(s)\n",
              world.Registrations(IID_OF(IDataRouteFilter)).size());
  ZelvoStandin::SetChatSessionExists(peer, true);
  ZelvoStandin::SetCustomHead(peer, 2, Utf16(script.Text("peer_head")));
  std::string set = AskBehaviours(handler.Get(), IncomingMessage(peer).Get(), &hr);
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
    ComPtr<IDataRouteFilter> sink = RouteSink(world, r.route);
    ComPtr<IRZData> data = IncomingMessage(peer, r.from);
    hr = sink ? sink->FilterRouteData(r.route, data.Get(), nullptr) : E_FAIL;
    std::string shown;
    for (const auto& [key, label] : r.fields)
      shown += std::string(shown.empty() ? "" : ", ") + label + " \"" +
               Utf8(Util::Data::GetRZDataStr(data.Get(), key).view()) + "\"";
    std::printf("   %s (%s): %s\n", r.what, HResultText(hr), shown.c_str());
    check(hr == S_OK && !Util::Data::GetRZDataStr(data.Get(), r.fields[0].first).IsEmpty(),
          "a route did not get the microblog texts");
  }

  Step(8, "The user blocks the peer from the tool bar's settings menu");
  const std::u16string blockItem = BundleText(world, u"ZVChat_SettingMenu_Prevent");
  LWStandin::QueueMenuChoiceByText(blockItem);
  ZelvoStandin::QueueMessageBoxAnswer(ZelvoStandin::kIdOk);
  // Closing the chat window releases its areas and their logics.
  ZVChatExtrasStandin::SetCloseChatFrameHandler([&](DWORD uin) {
    std::printf("   the host closes the chat window with %u\n", static_cast<unsigned>(uin));
    toolbarArea->m_logic.Reset();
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
  set = AskBehaviours(handler.Get(), IncomingMessage(peer).Get(), &hr);
  std::printf("   the next message from %u: behaviours %s: the host drops it\n", static_cast<unsigned>(peer),
              set.c_str());
  check(set.find("bMsgBehavior_Dispose") != std::string::npos, "the blocked peer's message was not dropped");

  Step(9, "The user is away; a message from another contact gets the automatic reply");
  const DWORD away = script.Number("away_peer", 20110618);
  const std::u16string reply = Utf16(script.Text("auto_reply"));
  ZelvoStandin::SetAccountInfo(away, Utf16(script.Text("away_nickname")), u"", u"");
  ZelvoStandin::SetChatSessionExists(away, true);
  ZelvoStandin::SetCustomHead(away, 2, Utf16(script.Text("away_head")));
  host::CChatSessionObjectFake* awaySession = chat.SessionService()->AddSession(away);
  awaySession->m_word = static_cast<WORD>(script.Number("session_word", 0x1234));
  CoreAidStandin::SetAutoReplyContent(reply);
  host::CChatKeyServiceFake* keys = chat.KeyService();
  const std::vector<BYTE> key = {0x4B, 0x45, 0x59, static_cast<BYTE>(away & 0xFF)};
  keys->SetKey(away, key, script.Number("key_delay_ms", 60));
  std::printf("   automatic reply set: \"%s\"\n", Utf8(reply).c_str());
  const std::size_t requestsBefore = keys->m_requests.size();
  set = AskBehaviours(handler.Get(), IncomingMessage(away).Get(), &hr);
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
  return ok;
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
  bool ok = true;
  auto check = [&ok](bool good, const char* failure) {
    if (!good) {
      std::printf("   FAILED: %s\n", failure);
      ok = false;
    }
    return good;
  };
  host::CChatHost chat(world, peer);
  const std::u16string nick = Utf16(script.Text("nickname"));
  ZelvoStandin::SetAccountInfo(peer, nick, Utf16(script.Text("combined_name")), u"");
  const DWORD self = script.Number("self", 10001);
  CoreAidStandin::SetSelfUin(self);
  ZelvoStandin::SetAccountInfo(self, Utf16(script.Text("self_nickname")), u"", u"");
  chat.ServerConfig()->SetMsgTail(script.Text("message_tail"));
  TrellisStandin::SetRegulatedTime(script.Number("server_time", 1700000000));
  world.Server().On(kSigCommand,
                    [&script, refuse](const std::vector<BYTE>& body) { return AnswerSignature(body, script, refuse); });

  {
    Step(1, "The user asks to chat with a microblog contact");
    std::printf("   peer %u (\"%s\"), opened from a microblog page (page type 20111)\n", static_cast<unsigned>(peer),
                Utf8(nick).c_str());

    Step(2, "The host opens the chat window through the module's chat-frame entries");
    ComPtr<IExtPointEntry> typeEntry = world.Create<IExtPointEntry>(kTypeEntry);
    ComPtr<IExtPointEntry> factoryEntry = world.Create<IExtPointEntry>(kFactoryEntry);
    auto typeHandler = HandlerOf<IChatFrameTypeHandler>(typeEntry.Get());
    auto factory = HandlerOf<IChatFrameFactoryHandler>(factoryEntry.Get());
    if (!check(typeHandler && factory, "the chat-frame entries are not part of the module")) return false;
    ComPtr<IRZData> pageData = Bag();
    pageData->SetDWord(u"dwPageType", 20111);
    ComPtr<IUnknown> frameType, sessionObject, frameObject;
    HRESULT hr = typeHandler->CreateChatFrameType(peer, 0, pageData.Get(), frameType.ReleaseAndGetAddressOf());
    std::printf("   type entry, CreateChatFrameType: %s (a microblog frame type)\n", HResultText(hr));
    if (!check(SUCCEEDED(hr), "no frame type")) return false;
    hr = factory->CreateChatSessionObject(frameType.Get(), 0, sessionObject.ReleaseAndGetAddressOf());
    std::printf("   factory entry, CreateChatSessionObject: %s\n", HResultText(hr));
    check(SUCCEEDED(hr), "no session");
    hr = factory->CreateChatFrameObject(frameType.Get(), 0, frameObject.ReleaseAndGetAddressOf());
    std::printf("   factory entry, CreateChatFrameObject: %s (the frame holds the module's panel logic)\n",
                HResultText(hr));
    if (!check(SUCCEEDED(hr), "no frame")) return false;
    auto listeners = world.Registrations(IID_OF(IChatFrameFactoryEvt));
    ComPtr<IChatFrameFactoryEvt> titleEvt =
        listeners.empty() ? nullptr : QueryAs<IChatFrameFactoryEvt>(listeners[0].object.Get());
    ComPtr<IRZData> tab = Bag();
    hr = titleEvt ? titleEvt->OnChatFrameTabTitle(frameType.Get(), tab.Get()) : E_FAIL;
    const std::u16string tabTitle = Util::Data::GetRZDataStr(tab.Get(), u"strChatBoxTabUI_ShowName").str();
    std::printf("   tab title event: %s, the tab reads \"%s\"\n", HResultText(hr), Utf8(tabTitle).c_str());
    check(SUCCEEDED(hr) && !tabTitle.empty(), "no tab title");

    Step(3, "The panel logic makes the message logic and sizes the window");
    ComPtr<IUnknown> panelObject;
    if (ComPtr<IChatFrame> frame = QueryAs<IChatFrame>(frameObject.Get()))
      frame->GetPanelLogic(panelObject.ReleaseAndGetAddressOf());
    ComPtr<IChatFramePanelCtrlLogic> panel = QueryAs<IChatFramePanelCtrlLogic>(panelObject.Get());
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
    ComPtr<IChatSessionLogic> session = QueryAs<IChatSessionLogic>(sessionObject.Get());
    if (!check(static_cast<bool>(session), "no session object")) return false;
    session->Initialize(frameType.Get(), 0);
    hr = QueryAs<IZVLogicNotify>(session.Get())->Notify(182, nullptr);
    std::printf("   Notify(182): %s\n", HResultText(hr));
    auto requests = world.Server().RequestsFor(kSigCommand);
    if (!requests.empty()) {
      host::WireReader body(requests.back().body);
      const BYTE sub = body.Byte();
      const DWORD uin = body.DWord();
      std::printf("   sent command %u/%u for uin %u: %zu bytes of request body\n", kSigCommand,
                  static_cast<unsigned>(sub), static_cast<unsigned>(uin), requests.back().body.size());
    }
    check(SUCCEEDED(hr) && requests.size() == 1, "the request did not go out");
    world.Loop().RunRealTime(
        [&] { return world.Server().RequestsFor(kSigCommand).size() == 1 && ZelvoStandin::RequestsInFlight() == 0; },
        5000);
    auto& opened = chat.SessionService()->m_opened;
    if (refuse) {
      std::printf(
          "   the server refused (error %u, \"%s\"): the session ignores the failure, the window goes on "
          "without a signature\n",
          static_cast<unsigned>(script.Number("refuse_error", 111)), script.Text("refuse_text").c_str());
    }
    if (check(opened.size() == 1, "the host's chat session was not opened with a signature")) {
      DWORD toUin = 0;
      BYTE tempType = 0, service = 0;
      DWORD sigSize = 0;
      opened[0]->GetDWord(u"dwToUin", &toUin);
      opened[0]->GetByte(u"cTempSessionType", &tempType);
      opened[0]->GetByte(u"cServiceType", &service);
      ComPtr<IRZBuffer> sig;
      if (SUCCEEDED(opened[0]->GetBuffer(u"buffSigVendrix", sig.ReleaseAndGetAddressOf())) && sig)
        sig->GetSize(&sigSize);
      std::printf(
          "   reply: a signature of %u bytes (not shown); the host's chat session was opened with "
          "{dwToUin %u, cTempSessionType %u, buffSigVendrix %u bytes, cServiceType %u}\n",
          static_cast<unsigned>(sigSize), static_cast<unsigned>(toUin), static_cast<unsigned>(tempType),
          static_cast<unsigned>(sigSize), static_cast<unsigned>(service));
      const auto& told = chat.Last().sessionDefault->Notifications();
      std::printf("   the host's default session was told: %s\n",
                  !told.empty() && told.back().code == 182 ? "182 (signature handed over)" : "nothing");
      check(toUin == peer && tempType == 2 && service == 119 && sigSize > 0 && !told.empty(),
            "the session bag is not the microblog one");
    }

    Step(5, "The user sends a message");
    if (msgLogic) {
      chat.Last().msgDefault->SetArea(static_cast<IChatMsgArea*>(area.Get()));
      ComPtr<host::CChatMessageFake> message = com::MakeCom<host::CChatMessageFake>();
      message->AddTextItem(Utf16(script.Text("message")));
      ComPtr<IRZData> sendData = Bag();
      hr = msgLogic->OnSendMessage(message.Get(), sendData.Get());
      std::printf("   \"%s\": OnSendMessage %s, sender shown as \"%s\", usage report %s\n",
                  script.Text("message").c_str(), HResultText(hr),
                  Utf8(Util::Data::GetRZDataStr(sendData.Get(), u"bsShowNameByForce").view()).c_str(),
                  chat.Reports()->m_ids.empty() ? "none" : Utf8(chat.Reports()->m_ids.back()).c_str());
      const bool tail = message->m_items.size() == 2;
      std::printf("   message tail (once a day per peer): %s\n",
                  tail ? ("added \"" + Utf8(message->m_items[1]->m_text.substr(2)) + "\"").c_str() : "not added");
      check(SUCCEEDED(hr) && tail, "no message tail");
    }
    if (!RunToolbarAndRoutes(world, chat, script, peer, panel.Get())) ok = false;
  }
  chat.Clear();
  return ok;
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

  host::ModuleLoader loader(options.module);
  if (!loader.IsLoaded()) {
    std::printf("   could not load %s: %s\n", options.module.c_str(), loader.Error().c_str());
    return 1;
  }
  std::printf("   the host loaded %s\n", options.module.c_str());
  bool ok = true;
  {
    host::HostWorld world(loader.Entry());
    ok = RunRoad(world, script, peer, options.refuse);

    Step(10, "The host shuts the plug-in down");
    world.Shutdown();
    const std::string leftovers = world.LeftoverReferences();
    std::printf("   left behind in the host: %s\n", leftovers.empty() ? "nothing" : leftovers.c_str());
    if (!leftovers.empty()) ok = false;
  }
  const HRESULT unload = loader.Entry().canUnloadNow();
  std::printf("   DllCanUnloadNow: %s\n", HResultText(unload));
  if (unload != S_OK) ok = false;
  std::printf("\n%s\n", ok ? "All steps succeeded." : "A step failed.");
  return ok ? 0 : 1;
}
