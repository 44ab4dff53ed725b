/*
 * Drives the module's settings centre as a user would, by clicking named controls in the real
 * window and then reading back the stored settings, the requests sent to the scripted server and
 * the window's state. RunSettings installs the fakes and a window factory first; the factory
 * records each window it makes in Shown, through which the later steps find controls. After the
 * common steps 1 to 3 the run splits. The normal path lets the server accept and goes on to the
 * privacy tab, while --refuse delays a refusal so that a second change is made with the first
 * request still under way. Both end with a teardown that drops the host's references before the
 * shutdown report.
 */
#include "SettingsScenario.h"

#include <cstdio>
#include <filesystem>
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
#include "lw/LW.h"
#include "lw/ReportEvt.h"
#include "lw/standin/LWStandin.h"
#include "trellis/RZString.h"
#include "trellis/standin/TrellisStandin.h"
#include "zelvo/ZVSettingInterfaces.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

using host::Utf8;
using zvhost::HResultText;
using zvhost::Step;

constexpr GUID kSettingCenter = MakeGuid("4447AC0D-2A6F-404D-99A1-A95836296DF5");
constexpr GUID kSettingWnd = MakeGuid("65C18AA0-86BC-4E62-9D4C-C706D8B9AE5D");
// An identifier no class answers: the window's interface identifier is mapped to it, so
// that the plug-in core's own factory below makes the window and the host sees it.
constexpr GUID kWatchedWindow = MakeGuid("5E1C7A02-93D4-4B8E-A1F0-7C2B9D4E6A13");
constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;
constexpr WORD kCommand = 357;
// A row has room for 39 characters and the terminator; the longest name here,
// btnMsgRemindEnable_SpecialListenMsg, has 35.
constexpr char16_t kSwitches[][40] = {u"btnMsgRemindEnable_PrivateMsg", u"btnMsgRemindEnable_RecommendMsg",
                                      u"btnMsgRemindEnable_SpecialListenMsg", u"btnMsgRemindEnable_AtMeMsg"};

// The scenario's view of the settings window. It looks controls up by name on each call instead of
// keeping pointers to them.
struct Shown {
  host::HostWorld& world;
  // These entries keep windows referenced after they close, so the list has to be emptied before
  // the shutdown counts what is still alive.
  std::vector<ComPtr<IUnknown>> windows;

  IUnknown* Window() const { return windows.empty() ? nullptr : windows.back().Get(); }
  // Visibility decides, not existence: a window that is hidden but still held in windows counts as
  // closed, which is what the checks after OK rely on.
  bool Open() const {
    BOOL visible = FALSE;
    ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(Window());
    return window && SUCCEEDED(window->IsWndVisible(&visible)) && visible;
  }
  ComPtr<ILWObject> Find(const char16_t* name) const { return LWStandin::Find(Window(), name); }
  void Click(const char16_t* name) const {
    std::printf("   the user clicks %s\n", Utf8(name).c_str());
    LWStandin::RaiseEvent(Find(name).Get(), LWEvent::Click);
  }
  // Also false when the control is missing or is not a check box.
  bool Checked(const char16_t* name) const {
    BOOL checked = FALSE;
    if (ComPtr<ILWCheckBox> box = QueryAs<ILWCheckBox>(Find(name).Get())) box->GetCheck(&checked);
    return checked != FALSE;
  }
  // A missing element reads as disabled.
  bool Enabled(const char16_t* name) const {
    ComPtr<ILWObject> element = Find(name);
    return element && LWStandin::Enabled(element.Get());
  }
  void PrintPage() const {
    std::string tabs;
    if (ComPtr<ILWObject> panel = Find(u"TabsPanel"))
      for (auto& tab : LWStandin::Children(panel.Get()))
        tabs += (tabs.empty() ? "" : ", ") + Utf8(LWStandin::Name(tab.Get())) + " \"" + Utf8(LWStandin::Text(tab.Get())) +
                "\"";
    std::printf("   tabs: %s\n", tabs.c_str());
    for (const char16_t* name : kSwitches)
      std::printf("   [%c] %s\n", Checked(name) ? 'x' : ' ', Utf8(LWStandin::Text(Find(name).Get())).c_str());
    CRZBSTR item;
    if (ComPtr<ILWRadioGroup> group = QueryAs<ILWRadioGroup>(Find(u"rbgMsgRemind_AtMeMsg").Get()))
      group->GetSelectedItem(&item);
    // Copied into a string because Find takes a null-terminated pointer, which a view does not
    // promise.
    const std::u16string selected(item.view());
    std::printf("   mentions reminded: %s\n",
                selected.empty() ? "(none)" : Utf8(LWStandin::Text(Find(selected.c_str()).Get())).c_str());
    std::printf("   buttons: OK %s, Apply %s\n", Enabled(u"Btn_OK") ? "enabled" : "disabled",
                Enabled(u"Btn_Apply") ? "enabled" : "disabled");
  }
};

// The set-flag requests received since *seen, as a person reads them.
void PrintRequests(host::HostWorld& world, std::size_t* seen) {
  // The list holds the requests received so far, and *seen is how many of them have been printed.
  // A first call may move it from 0 to 1 and a later one from 1 to 2, so after a call it is also
  // the total that the checks compare.
  const auto requests = world.Server().RequestsFor(kCommand);
  for (; *seen < requests.size(); ++*seen) {
    host::WireReader r(requests[*seen].body);
    const WORD sub = r.Word();
    // Declarators in one declaration are evaluated from left to right, so the three values are
    // read in wire order. As arguments of a single call their order would not be fixed.
    const DWORD from = r.DWord(), to = r.DWord(), flag = r.DWord();
    // The sense is inverted: a nonzero byte turns the flag off, zero turns it on.
    const BYTE oper = r.Byte();
    std::printf("   request 357/0x%X (%zu bytes): from %lu to %lu, flag 0x%lX, %s\n", sub, requests[*seen].body.size(),
                static_cast<unsigned long>(from), static_cast<unsigned long>(to), static_cast<unsigned long>(flag),
                oper ? "turn off" : "turn on");
  }
}

void PrintSetting(const char16_t* key) {
  // Three outcomes are kept apart: never written, written as TRUE and written as FALSE.
  const auto value = ZelvoStandin::Setting(key);
  std::printf("   setting %s: %s\n", Utf8(key).c_str(), !value ? "(not written)" : *value ? "TRUE" : "FALSE");
}

// refuse changes the server's first reply and its delay, and picks the second half of the run. It
// returns early only when there is no settings centre or no visible window to work with.
bool RunSettings(host::HostWorld& world, bool refuse) {
  zvhost::Checks check;
  Shown shown{world, {}};

  // The host's side: the user online, the server's control bits, the reminder values.
  CoreAidStandin::SetStatus(kSelf, CoreAidStandin::kStatusOnline);
  for (DWORD bit : {129, 220, 221}) CoreAidStandin::SetServerControlBit(bit);
  // The recommended-message reminder starts on, so that step 2 can expect its box to be checked
  // and step 3 can turn it off.
  ZelvoStandin::SetSetting(u"bRecommend", TRUE);
  ZelvoStandin::SetSetting(u"bSpecialListen", FALSE);
  auto options = com::MakeCom<host::CHostOptionServiceFake>();
  options->SetOption(82, 0, 1);
  options->SetOption(81, 0, 1);
  options->SetOption(520, 0, 1);
  world.RegisterService(IID_OF(IHostOptionService), static_cast<IHostOptionService*>(options.Get()));
  world.MapClassId(IID_OF(IRZZelvoSettingWndHost), kWatchedWindow);
  // Stands in for the plug-in core's factory: it creates the module's window and records it in
  // shown on success. Without this the scenario would have no window to click in.
  world.RegisterHostClass(IID_OF(IRZZelvoSettingWndHost), [&](REFIID iid, void** out) {
    const HRESULT hr = world.CreateObject(kSettingWnd, iid, out);
    if (SUCCEEDED(hr)) shown.windows.emplace_back(static_cast<IUnknown*>(*out));
    return hr;
  });
  auto permissions = com::MakeCom<host::CZVPermissionServiceFake>();
  world.RegisterService(IID_OF(IZVPermissionService), static_cast<IZVPermissionService*>(permissions.Get()));
  // Collects the usage reports sent during the run; they are printed at the end and not checked.
  auto reports = com::MakeCom<host::CFake<ILWReportEvt>>();
  world.Register(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(reports.Get()));
  std::size_t requested = 0;
  // The 2000 ms delay leaves the first request unanswered while step 4 makes the next change; 20
  // ms is enough for the normal path.
  const std::uint32_t answerMs = refuse ? 2000 : 20;
  world.Server().Reply(kCommand, refuse ? host::SetFlagRefusal(1) : host::SetFlagReply(kSelf, 0xC31, 1), answerMs);

  Step(1, "The host starts the settings centre");
  ComPtr<IRZZelvoSettingCenter> centre = world.Create<IRZZelvoSettingCenter>(kSettingCenter);
  if (!check(static_cast<bool>(centre), "the settings centre is not part of the module")) return false;
  HRESULT hr = centre->Init();
  std::printf("   Init: %s; privacy report codec registered: %s\n", HResultText(hr),
              TrellisStandin::ReportCodec(0x20007006) ? "yes" : "no");
  // The same codec number is used again in step 4 of the normal path to encode the privacy report.
  check(static_cast<bool>(TrellisStandin::ReportCodec(0x20007006)), "the privacy report codec is not registered");

  Step(2, "The host opens the settings on the message-remind page");
  CRZBSTR page(u"Page_MsgRemind");
  hr = centre->Open(page);
  std::printf("   Open(\"Page_MsgRemind\"): %s\n", HResultText(hr));
  // A success code is not enough; the factory must have recorded a window and that window must be
  // visible.
  if (!check(SUCCEEDED(hr) && shown.Open(), "no settings window is shown")) return false;
  shown.PrintPage();
  const std::string picture = std::filesystem::absolute("zvhost-settings-window.png").string();
  std::string pictureError;
  if (LWStandin::WritePicture(shown.Window(), picture, &pictureError))
    std::printf("   picture of the window: %s\n", picture.c_str());
  else
    check(false, ("no picture of the window: " + pictureError).c_str());
  // Nothing has been changed yet, so Apply has to be disabled while the box shows the stored TRUE.
  check(shown.Checked(u"btnMsgRemindEnable_RecommendMsg") && !shown.Enabled(u"Btn_Apply"),
        "the page does not show the stored reminders");

  Step(3, "The user turns the recommended-message reminder off and presses Apply");
  shown.Click(u"btnMsgRemindEnable_RecommendMsg");
  check(shown.Enabled(u"Btn_Apply"), "Apply is not enabled by the change");
  shown.Click(u"Btn_Apply");
  PrintRequests(world, &requested);
  // The loop has not run since the click, so the request must have been sent from within the Apply
  // handler.
  check(requested == 1, "the set-flag request was not sent");
  PrintSetting(u"bRecommend");
  // The setting began as TRUE, and the loop has not been run for the server's answer yet, so FALSE
  // here shows that the page stores the change without waiting.
  check(ZelvoStandin::Setting(u"bRecommend") == FALSE, "the setting was not stored");

  if (!refuse) {
    // Lets the reminder request finish before the privacy tab is used, waiting 5000 ms at most.
    world.Loop().RunRealTime([&] { return ZelvoStandin::RequestsInFlight() == 0; }, 5000);
    std::printf("   the server accepts the request\n");

    Step(4, "The user opens the privacy tab, lets others find them and presses Apply");
    shown.Click(u"Page_Privacy");
    std::printf("   [%c] %s\n", shown.Checked(u"CB_Privacy_CanBeFind") ? 'x' : ' ',
                Utf8(LWStandin::Text(shown.Find(u"CB_Privacy_CanBeFind").Get())).c_str());
    shown.Click(u"CB_Privacy_CanBeFind");
    shown.Click(u"Btn_Apply");
    std::printf("   privacy writes: %zu; findable flag written: %s\n", permissions->m_privacyWrites.size(),
                permissions->CallCount("SetFindable") ? permissions->Calls().back().args.c_str() : "no");
    std::vector<BYTE> report;
    // Asks the codec registered by Init to build the report, which shows that the codec works as
    // well as being present.
    TrellisStandin::EncodeReport(0x20007006, &report);
    std::printf("   privacy report 0x20007006 (%zu bytes):", report.size());
    for (BYTE b : report) std::printf(" %02X", b);
    std::printf("\n");
    // Applying the single change is expected to give two privacy writes and a report of 24 bytes.
    check(permissions->m_privacyWrites.size() == 2 && report.size() == 24, "the privacy switches were not applied");

    Step(5, "The user presses OK");
    shown.Click(u"Btn_OK");
    std::printf("   the window is %s\n", shown.Open() ? "still open" : "closed");
    check(!shown.Open(), "OK did not close the window");
  } else {
    Step(4, "The server has not answered yet; the user turns the reminder on again and presses OK");
    // This click reverses step 3 while the first request still waits for its delayed answer.
    shown.Click(u"btnMsgRemindEnable_RecommendMsg");
    shown.Click(u"Btn_OK");
    PrintRequests(world, &requested);
    const auto log = TrellisStandin::LogLines();
    if (!log.empty()) std::printf("   log: %s\n", Utf8(log.back().text).c_str());
    PrintSetting(u"bRecommend");
    std::printf("   the window is %s; Apply is %s\n", shown.Open() ? "still open" : "closed",
                shown.Enabled(u"Btn_Apply") ? "enabled (the change is kept)" : "disabled");
    // PrintRequests would have raised requested to 2 if the second OK had sent anything.
    check(requested == 1, "a second request went out while the first was under way");
    // The window must stay open with Apply enabled, because the change has not been sent and the
    // next OK still needs it.
    check(shown.Open() && shown.Enabled(u"Btn_Apply"), "the refused change was dropped");

    Step(5, "The server refuses the first request; the user presses OK again");
    // The refusal comes 2000 ms after the request, well inside the 5000 ms limit. Without this
    // wait the next OK would again meet a request under way.
    world.Loop().RunRealTime([&] { return ZelvoStandin::RequestsInFlight() == 0; }, 5000);
    std::printf("   the server's refusal arrives; the page sends and forgets, so no box is shown\n");
    // Replaces the slow refusal, and has to be in place before the click that sends the next
    // request.
    world.Server().Reply(kCommand, host::SetFlagReply(kSelf, 0xC31, 0), 20);
    shown.Click(u"Btn_OK");
    PrintRequests(world, &requested);
    std::printf("   the window is %s\n", shown.Open() ? "still open" : "closed");
    check(requested == 2 && !shown.Open(), "the kept change was not sent by the next OK");
    // Waits for the last answer so that no request is still in flight when the teardown begins.
    world.Loop().RunRealTime([&] { return ZelvoStandin::RequestsInFlight() == 0; }, 5000);
  }
  for (const auto& call : reports->Calls()) std::printf("   usage report %s\n", call.args.c_str());

  std::printf("   the host stops the settings centre\n");
  // The centre is stopped before its last reference goes. The windows, the factory and the fakes
  // follow, so that the host's own holdings do not show up as leftovers or living UI objects in
  // the shutdown report.
  centre->Uninit();
  centre.Reset();
  shown.windows.clear();
  world.UnregisterHostClass(IID_OF(IRZZelvoSettingWndHost));
  world.Unregister(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(reports.Get()));
  world.RegisterService(IID_OF(IZVPermissionService), nullptr);
  // The fake stays alive until this function returns, so it is told to drop the module's objects
  // explicitly.
  permissions->DropModuleObjects();
  return check.Ok();
}

}  // namespace

// Options may come in either order; an unknown one, or --module without a path, gives the usage
// text and status 2 before anything is loaded.
int RunSettingsScenario(int argc, char** argv) {
  std::string module = ZV_MODULE_PATH;
  bool refuse = false;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--refuse") {
      refuse = true;
    } else if (std::string(argv[i]) == "--module" && i + 1 < argc) {
      module = argv[++i];
    } else {
      std::fprintf(stderr, "usage: zvhost settings [--refuse] [--module PATH]\n");
      return 2;
    }
  }
  std::printf("ZVMisc on the stand-in host: the microblog settings centre%s\n",
              refuse ? " (the server answers late and refuses)" : "");
  // Both paths print steps 1 to 5, so the shutdown is step 6 in either case.
  return zvhost::RunInWorld(module, 6, [refuse](host::HostWorld& world) { return RunSettings(world, refuse); });
}
