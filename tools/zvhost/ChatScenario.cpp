#include "ChatScenario.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "ChatScript.h"
#include "coreaid/standin/CoreAidStandin.h"
#include "host/HostWorld.h"
#include "host/ModuleLoader.h"
#include "host/WireBytes.h"
#include "host/fakes/ChatFakes.h"
#include "trellis/ExtPoint.h"
#include "trellis/standin/TrellisStandin.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

constexpr WORD kSigCommand = 434;
constexpr BYTE kSigSubCommand = 17;
constexpr GUID kTypeEntry = MakeGuid("DC6CD8D4-A376-44CE-AAEF-EDE640C871EA");
constexpr GUID kFactoryEntry = MakeGuid("CCB219C8-130A-4C09-8965-2EE79B6FCD6F");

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
    std::printf("   peer %u (\"%s\"), opened from a microblog page (page type 20111)\n", peer, Utf8(nick).c_str());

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
    std::printf("   \"TempChatAIOCfg\": window %dx%d with side bar (%s), side bar %dx%d (%s)\n", size.cx, size.cy,
                HResultText(hrSize), sidebar.cx, sidebar.cy, HResultText(hrSidebar));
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
      std::printf("   sent command %u/%u for uin %u: %zu bytes of request body\n", kSigCommand, sub, uin,
                  requests.back().body.size());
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
          script.Number("refuse_error", 111), script.Text("refuse_text").c_str());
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
          sigSize, toUin, tempType, sigSize, service);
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
    std::printf("   the user closes the window\n");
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
  std::printf("ZVMisc on the stand-in host: a microblog private chat with %u%s\n", peer,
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

    Step(6, "The host shuts the plug-in down");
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
