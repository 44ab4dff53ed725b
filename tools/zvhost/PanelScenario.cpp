#include "PanelScenario.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Scenario.h"
#include "coreaid/standin/CoreAidStandin.h"
#include "host/HostKit.h"
#include "host/HostWorld.h"
#include "host/ServerReplies.h"
#include "host/WireBytes.h"
#include "host/fakes/TrellisFakes.h"
#include "host/fakes/ZelvoFakes.h"
#include "lw/ReportEvt.h"
#include "trellis/MainPanelExtPoints.h"
#include "zelvo/ZVPanelInterfaces.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

using host::Utf8;
using zvhost::HResultText;
using zvhost::Step;

constexpr GUID kServiceBarEntry = MakeGuid("D7B4B3AF-6997-43A5-8510-298772E055E8");
constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;
constexpr char16_t kAccount[] = u"panel_demo";
// What the scripted server answers: the friends' count stays on (flag 10270 is 0), and
// four of the eight flags asked about are on.
const std::vector<DWORD> kFlagsOn = {3120, 3149, 3150, 3156};
const char16_t* const kSettings[] = {u"bAtMeNotEmptyMsg", u"bSpecialListen", u"bRecommend", u"bAIOIcon",
                                     u"bSquare",          u"bWebShow",       u"bPreLoad",   u"bSourcePreLoad"};

// The line of a request of command 357 as a person reads it.
void PrintRequest(const std::vector<BYTE>& body) {
  host::WireReader r(body);
  const WORD sub = r.Word();
  const DWORD from = r.DWord(), to = r.DWord();
  std::string ids;
  for (WORD n = r.Word(), i = 0; i < n && !r.Failed(); ++i) ids += (i ? ", " : "") + std::to_string(r.DWord());
  const DWORD type = r.DWord();
  std::printf("   request 357/0x%X (%zu bytes): from %lu to %lu, flags [%s], result type %lu\n", sub, body.size(),
              static_cast<unsigned long>(from), static_cast<unsigned long>(to), ids.c_str(),
              static_cast<unsigned long>(type));
}

// The usage reports heard since the last call.
void PrintReports(host::CFake<ILWReportEvt>* listener, std::size_t* seen) {
  const auto& calls = listener->Calls();
  for (; *seen < calls.size(); ++*seen) std::printf("   usage report %s\n", calls[*seen].args.c_str());
}

void PrintItem(IRZData* properties) {
  if (!properties) {
    std::printf("   no item\n");
    return;
  }
  std::string tip = Utf8(host::StrOf(properties, u"toolTip"));
  for (std::size_t at = 0; (at = tip.find('\n', at)) != std::string::npos; at += 4) tip.replace(at, 1, "\n     ");
  std::printf("   icon: %s\n   count text: \"%s\"\n   tool tip: %s\n",
              Utf8(host::StrOf(properties, u"texture")).c_str(), Utf8(host::StrOf(properties, u"text")).c_str(),
              tip.c_str());
}

bool RunPanel(host::HostWorld& world) {
  zvhost::Checks check;

  // The host's side: the user, the core's services, the server's answers.
  ZelvoStandin::SetZelvoEnable(TRUE);
  ZelvoStandin::SetRegZelvo(TRUE);
  ZelvoStandin::SetAccountInfo(kSelf, u"Panel Demo", u"Panel Demo", kAccount);
  ZelvoStandin::SetTemp(u"bFirstFetchCount", TRUE);
  auto counts = com::MakeCom<host::CZVNewCountServiceFake>();
  auto permissions = com::MakeCom<host::CFake<IZVPermissionService>>();
  world.RegisterService(IID_OF(IZVNewCountService), static_cast<IZVNewCountService*>(counts.Get()));
  world.RegisterService(IID_OF(IZVPermissionService), static_cast<IZVPermissionService*>(permissions.Get()));
  auto reports = com::MakeCom<host::CFake<ILWReportEvt>>();
  world.Register(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(reports.Get()));
  std::size_t reported = 0;
  world.Server().On(host::kPermissionCommand, host::PermissionFlagServer(host::FlagValueReply(kSelf, {{10270, 0}}),
                                                                         host::FlagIdsReply(kSelf, kFlagsOn)));

  Step(1, "The host logs in and builds its main panel with the microblog item");
  ComPtr<IExtPointEntry> entry = world.Create<IExtPointEntry>(kServiceBarEntry);
  ComPtr<IMainPanelItemHandler> handler = host::HandlerOf<IMainPanelItemHandler>(entry.Get());
  if (!check(static_cast<bool>(handler), "the service-bar entry is not part of the module")) return false;
  const auto requests = world.Server().RequestsFor(host::kPermissionCommand);
  check(requests.size() == 2, "the two permission queries were not sent");
  for (const auto& request : requests) PrintRequest(request.body);
  for (const auto& r : world.Registrations(IID_OF(IZVLoginEvt)))
    if (r.byModule) QueryAs<IZVLoginEvt>(r.object.Get())->OnLogin(1);
  std::printf("   login: the entry asks the core for the permissions (%zu call)\n",
              permissions->CallCount("FetchLoginPermission"));

  Step(2, "The server answers; the entry stores the flags as microblog settings");
  world.Loop().RunRealTime([] { return ZelvoStandin::Setting(u"bSourcePreLoad").has_value(); }, 5000);
  std::printf("   reply 0x109: flag 10270 = 0 (the friends' count stays on)\n");
  std::printf("   reply 0x187: flags on [3120, 3149, 3150, 3156]\n");
  for (const char16_t* key : kSettings) {
    const auto value = ZelvoStandin::Setting(key);
    std::printf("   %-17s %s\n", Utf8(key).c_str(), !value ? "(not written)" : *value ? "TRUE" : "FALSE");
  }
  check(ZelvoStandin::Setting(u"bAtMeNotEmptyMsg") == TRUE && ZelvoStandin::Setting(u"bWebShow") == TRUE &&
            ZelvoStandin::Setting(u"bRecommend") == FALSE,
        "the settings do not follow the flags");
  world.Advance(5000);
  std::printf("   five seconds later the accessibility is read again: bAccessible %s\n",
              ZelvoStandin::Setting(u"bAccessible") == TRUE ? "TRUE" : "FALSE");

  Step(3, "The host shows the item");
  ComPtr<IRZData> properties;
  HRESULT hr = handler->GetItemProperties(0, 0, 0, properties.ReleaseAndGetAddressOf());
  std::printf("   GetItemProperties: %s\n", HResultText(hr));
  PrintItem(properties.Get());
  check(properties && host::StrOf(properties.Get(), u"text").empty(), "the item shows a count before any arrived");

  Step(4, "The core reports new messages");
  counts->SetCount(7, 3);
  counts->SetCount(14, 120);  // the at-me count of type 14, since bAtMeNotEmptyMsg is on
  counts->SetCount(8, 2);
  const std::size_t refreshes = world.ExtensionStates().size();
  for (const auto& r : world.Registrations(IID_OF(IZVNewCountEvt))) {
    if (!r.byModule) continue;
    ComPtr<IRZArray> list;
    Util::Data::CreateRZArray(list.ReleaseAndGetAddressOf());
    for (WORD type : {7, 14, 8}) {
      ComPtr<IRZData> item = host::NewBag();
      item->SetWord(u"wCountType", type);
      list->AddData(item.Get());
    }
    QueryAs<IZVNewCountEvt>(r.object.Get())->OnNewCountUpdate(list.Get(), 0);
  }
  check(world.ExtensionStates().size() == refreshes + 1, "the item was not refreshed");
  std::printf("   counts: 3 private messages, 120 mentions, 2 new followers; the item is refreshed\n");
  hr = handler->GetItemProperties(0, 0, 0, properties.ReleaseAndGetAddressOf());
  PrintItem(properties.Get());
  check(host::StrOf(properties.Get(), u"text") == u"99", "the count text is not capped at 99");
  PrintReports(reports.Get(), &reported);

  Step(5, "The user clicks the item");
  hr = handler->OnItemClick(0, 0, 0, 0);
  std::printf("   OnItemClick: %s\n", HResultText(hr));
  PrintReports(reports.Get(), &reported);
  const auto& jumps = ZelvoStandin::WebJumps();
  if (check(!jumps.empty() && jumps.back().page == "JumpCGIUrl", "no microblog page was opened")) {
    const auto& jump = jumps.back();
    std::printf("   the microblog page opens: %s, mode \"%s\", account %s, at-me %lu, private %lu, followers %lu\n",
                Utf8(jump.from).c_str(), Utf8(jump.mode).c_str(), Utf8(jump.account).c_str(),
                static_cast<unsigned long>(host::DWordOf(jump.jumpData.Get(), u"dwT1")),
                static_cast<unsigned long>(host::DWordOf(jump.jumpData.Get(), u"dwT2")),
                static_cast<unsigned long>(host::DWordOf(jump.jumpData.Get(), u"dwT3")));
    check(jump.mode == u"7" && jump.account == kAccount, "the counts' page was not opened for the account");
  }
  hr = handler->GetItemProperties(0, 0, 0, properties.ReleaseAndGetAddressOf());
  std::printf("   the counts are read; the item again:\n");
  PrintItem(properties.Get());
  check(host::StrOf(properties.Get(), u"text").empty(), "the counts stayed after the click");
  std::printf("   the host releases the entry\n");
  handler.Reset();
  entry.Reset();
  world.Unregister(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(reports.Get()));
  return check.Ok();
}

}  // namespace

int RunPanelScenario(int argc, char** argv) {
  std::string module = ZV_MODULE_PATH;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--module" && i + 1 < argc) {
      module = argv[++i];
    } else {
      std::fprintf(stderr, "usage: zvhost panel [--module PATH]\n");
      return 2;
    }
  }
  std::printf("ZVMisc on the stand-in host: the microblog item of the main panel\n");
  return zvhost::RunInWorld(module, 6, RunPanel);
}
