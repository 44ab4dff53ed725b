#include "ChatWindowScenario.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Scenario.h"
#include "coreaid/ContactEvents.h"
#include "coreaid/standin/CoreAidStandin.h"
#include "ejbase/ChatProfile.h"
#include "ejbase/ChatPrompt.h"
#include "ejbase/ChatSidebar.h"
#include "ejutil/EJDataReport.h"
#include "host/HostKit.h"
#include "host/fakes/EjutilFakes.h"
#include "host/fakes/ZelvoFakes.h"
#include "lw/standin/LWStandin.h"
#include "trellis/FS.h"
#include "zelvo/ZVChatInterfaces.h"
#include "zelvo/standin/ZVUserInfoStandin.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace zvhost {
namespace {

using host::Utf16;
using host::Utf8;

constexpr GUID kChatIconClass = MakeGuid("14576824-6C64-4084-8992-4A9C47AAA07D");
constexpr DWORD kHeadKindProfile = 2;
constexpr DWORD kHeadKindSidebar = 32;

// The icon's listener, as the host's frame gives it: prints what it is told.
class CFlagListener : public com::ComObject<IRZCallbackKey> {
 public:
  HRESULT STDMETHODCALLTYPE OnCallback(LONG code, DWORD key, IRZData* bag) override {
    std::printf("   the flag tells the frame: (%ld, %lu, %s)\n", static_cast<long>(code),
                static_cast<unsigned long>(key), bag ? "the frame's bag" : "no bag");
    ++calls;
    return S_OK;
  }
  // Must be exactly 1 at the end of the run: the click counts once, and a further call while the
  // flag merely plays its pictures would fail the check.
  int calls = 0;
};

// A new element of the UI framework of class kind at rect, named, inside parent (when given).
ComPtr<ILWObject> NewElement(REFCLSID kind, const char16_t* name, RECT rect, ILWObject* parent) {
  // Gives an empty pointer when the object made has no ILWElementOps. The child gets its name and
  // rectangle before it joins the parent; a null parent, as for the window's root, leaves it
  // unattached.
  ComPtr<ILWObject> element;
  Util::LW::CreateObject(kind, IID_OF(ILWObject), element.ReleaseAndGetVoidAddressOf());
  ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element.Get());
  if (!ops) return {};
  ops->SetName(name);
  ops->SetRect(&rect);
  if (ComPtr<ILWElementOps> into = QueryAs<ILWElementOps>(parent)) into->AppendChild(element.Get());
  return element;
}

// The peer's head picture copied into the host's picture storage.
std::u16string StoreHeadPicture(const std::string& localPath, DWORD uin) {
  // A file that is missing or empty reads as no bytes, and then, as after a failed write, the
  // result is an empty name instead of an error. For uin 20110517 a good copy is named
  // UserDataImage:heads/20110517.jpg.
  std::ifstream in(localPath, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::u16string name = u"UserDataImage:heads/" + Utf16(std::to_string(uin)) + u".jpg";
  if (bytes.empty() || !FS::WriteWholeFile(name, bytes.data(), bytes.size())) return {};
  return name;
}

std::string Visible(IUnknown* element) { return LWStandin::Visible(element) ? "shown" : "hidden"; }

// Writes a picture of element into the current folder; prints where, or fails the check.
void WritePicture(Checks& check, IUnknown* element, const char* what, const char* file) {
  const std::string path = std::filesystem::absolute(file).string();
  std::string error;
  if (LWStandin::WritePicture(element, path, &error))
    std::printf("   picture of %s: %s\n", what, path.c_str());
  else
    check(false, (std::string("no picture of ") + what + ": " + error).c_str());
}

// Has the panel logic make the logic of one area and ties the host's default logic to that same
// area. Logic is the interface the caller wants back and Default the host's fake behind it, both
// named by the caller; Area is deduced. The result is empty when the call fails, the area holds no
// such logic or no default is found, and callers leave on that.
template <class Logic, class Default, class Area>
ComPtr<Logic> MakeAreaLogic(host::HostWorld& world, Checks& check, IChatFramePanelCtrlLogic* panel, Area* area,
                            const char* what) {
  const HRESULT hr = panel->CreateAreaLogic(static_cast<IChatFrameArea*>(area));
  // CreateAreaLogic itself returns just a status; the new logic arrives through the area's
  // m_logic, so it is read from there after the call.
  ComPtr<Logic> logic = QueryAs<Logic>(area->m_logic.Get());
  std::printf("   %s area, CreateAreaLogic: %s, %s\n", what, HResultText(hr),
              logic ? "the area holds the module's logic" : "no logic attached");
  // Last gives the newest fake of this type, so it is asked right after CreateAreaLogic, before
  // another area's logic can be made.
  Default* defaultLogic = world.Last<Default>();
  if (!check(SUCCEEDED(hr) && logic && defaultLogic, "an area of the window got no logic")) return {};
  defaultLogic->SetArea(static_cast<IChatFrameArea*>(area));
  return logic;
}

}  // namespace

// Copes with a window that was built in part, since the areas and the root are tested first, and a
// second call finds nothing left to do. The logics go before the areas that hold them, and the
// areas go before the window, which the profile and the side bar refer to.
void ChatWindowAreas::Close() {
  if (profile) profile->m_logic.Reset();
  if (prompt) prompt->m_logic.Reset();
  if (sidebar) sidebar->m_logic.Reset();
  icon.Reset();
  profile.Reset();
  prompt.Reset();
  sidebar.Reset();
  window.Reset();
  if (root) LWStandin::Destroy(root.Get());
  root.Reset();
}

bool RunChatWindowAreas(host::HostWorld& world, const ChatWindowScript& script, IChatFramePanelCtrlLogic* panel,
                        ILWObject* toolbarContainer, int firstStep, ChatWindowAreas* areas) {
  Checks check;
  const DWORD peer = script.peer;
  Step(firstStep, "The panel logic makes the profile, prompt and side-bar logics; the host builds the window");
  // The account, heads and counts are scripted before the first CreateAreaLogic, so that a logic
  // asking for them while it is being made already gets the answer.
  ComPtr<IRZData> account = host::NewBag();
  account->SetStr(u"strNick", script.nickname.c_str());
  account->SetStr(u"strCombineName", script.combinedName.c_str());
  account->SetStr(u"strAccount", script.account.c_str());
  account->SetBool(u"bIsFamous", script.famous ? TRUE : FALSE);
  ZelvoStandin::SetAccountInfo(peer, account.Get());
  const std::u16string head = StoreHeadPicture(script.headPicture, peer);
  ZelvoStandin::SetCustomHead(peer, kHeadKindProfile, head);
  ZelvoStandin::SetCustomHead(peer, kHeadKindSidebar, head);
  ZelvoStandin::SetFansCount(peer, script.fans);
  ZelvoStandin::SetIdolCount(peer, script.idols);
  world.Last<host::CPanelLogicDefaultFake>()->m_sidebarSize = SIZE{190, 330};
  host::CEJDataReportServiceFake* reports =
      world.InstallFakeService<host::CEJDataReportServiceFake>(IID_OF(IEJDataReportService));
  // The hook must be in place before the profile logic makes the head; it gives each new head a 40
  // by 40 place at (8, 8).
  world.OnMake<host::CChatContactHeadFake>([](host::CChatContactHeadFake& fake) { fake.m_rect = {8, 8, 48, 48}; });

  areas->root = NewElement(IID_OF(ILWPanelElement), u"ChatWindow", {0, 0, 600, 330}, nullptr);
  QueryAs<ILWPanelElement>(areas->root.Get())->SetBackground(0xFFFFFFFFu);
  areas->window = com::MakeCom<host::CChatFrameWindowFake>();
  areas->window->m_panel = panel;

  // The profile area, at the top.
  ComPtr<ILWObject> profileBox =
      NewElement(IID_OF(ILWPanelElement), u"ProfileArea", {0, 0, 410, 56}, areas->root.Get());
  areas->profile = com::MakeCom<host::CProfileAreaFake>();
  areas->profile->m_window = areas->window;
  ComPtr<IChatFrameProfileCtrlLogic> profile =
      MakeAreaLogic<IChatFrameProfileCtrlLogic, host::CProfileLogicDefaultFake>(world, check, panel,
                                                                                areas->profile.Get(), "profile");
  if (!profile) return false;
  std::printf("   CreateHeadElement: %s; CreateProfilePanels: %s\n",
              HResultText(profile->CreateHeadElement(profileBox.Get())),
              HResultText(profile->CreateProfilePanels(profileBox.Get())));
  profile->RefreshHead();
  profile->RefreshProfile(profileBox.Get());
  LWStandin::RaiseMessage(LWStandin::Find(profileBox.Get(), u"UserCombineNamePnl").Get(), LWMsg::Size, 344, 20);
  host::CZVUserInfoServiceFake* fetches = world.Last<host::CZVUserInfoServiceFake>();
  if (check(!fetches->m_fetches.empty(), "the profile did not fetch the peer's information")) {
    std::printf("   the profile asks the core to fetch %u's information (fields 0x%lx); the server answers\n",
                static_cast<unsigned>(fetches->m_fetches[0].uin),
                static_cast<unsigned long>(fetches->m_fetches[0].fields));
    ZVUserInfoStandin::SetUserInfo(peer, script.introduction, script.gender);
    fetches->Complete(0, -2, peer);
  }

  // The tool bar below it, then the prompt bars.
  if (ComPtr<ILWElementOps> bar = QueryAs<ILWElementOps>(toolbarContainer)) {
    const RECT place{0, 56, 410, 84};
    bar->SetRect(&place);
    QueryAs<ILWElementOps>(areas->root.Get())->AppendChild(toolbarContainer);
  }
  ComPtr<ILWObject> strip = NewElement(IID_OF(ILWPanelElement), u"PromptBars", {0, 84, 410, 140}, areas->root.Get());
  QueryAs<ILWPanelElement>(strip.Get())->SetBackground(0xFFFFF7D6u);
  areas->prompt = com::MakeCom<host::CPromptAreaFake>();
  areas->prompt->m_strip = strip;
  // The strip is 56 high, from 84 to 140, which is room for the two 28-high bars expected later.
  areas->prompt->m_barHeight = 28;
  ComPtr<IChatFramePromptCtrlLogic> prompt = MakeAreaLogic<IChatFramePromptCtrlLogic, host::CPromptLogicDefaultFake>(
      world, check, panel, areas->prompt.Get(), "prompt");
  if (!prompt) return false;
  std::printf("   InitPrompt: %s (the peer's status is not known: offline)\n", HResultText(prompt->InitPrompt()));
  // The event goes to the first registered listener. It adds the second notice to the offline one
  // from InitPrompt, and the next step counts on exactly two bars.
  auto promptEvents = world.Registrations(IID_OF(IChatFramePromptEvt));
  if (check(!promptEvents.empty(), "the prompt logic does not listen to the host's prompt events")) {
    QueryAs<IChatFramePromptEvt>(promptEvents[0].object.Get())
        ->OnPromptEvent(0, ChatPromptEvent::kMsgEncrypted, nullptr);
    std::printf("   the host tells the prompt bars that the chat is encrypted (event 501)\n");
  }

  // The side bar on the right, with its microblog tab and page.
  ComPtr<ILWObject> side = NewElement(IID_OF(ILWPanelElement), u"Sidebar", {410, 0, 600, 330}, areas->root.Get());
  QueryAs<ILWPanelElement>(side.Get())->SetBackground(0xFFEEF2F6u);
  ComPtr<ILWObject> tabs = NewElement(LWKind::TabsPanel, u"EJSidebarTabCtrl", {0, 0, 190, 24}, side.Get());
  areas->sidebar = com::MakeCom<host::CSidebarAreaFake>();
  areas->sidebar->m_element = side;
  areas->sidebar->m_parent = static_cast<ILWObject*>(areas->window.Get());
  ComPtr<IChatFrameSidebarLogic> sidebar = MakeAreaLogic<IChatFrameSidebarLogic, host::CSidebarLogicDefaultFake>(
      world, check, panel, areas->sidebar.Get(), "side-bar");
  if (!sidebar) return false;
  sidebar->CreateTabButton(tabs.Get(), 0);
  ComPtr<ILWObject> page;
  const HRESULT built = Util::LW::RawCreateLWElementByXtml(
      u"ZVChatFrame.xml|ContactControl", page.ReleaseAndGetAddressOf(), side.Get(), world.PluginId().c_str(), 0);
  if (!check(SUCCEEDED(built), "the host could not build the side bar's microblog page")) return false;
  sidebar->OnSidebarPageCreated(0, page.Get());
  // Starts as TRUE, so a printed FALSE can only have been written by the logic.
  BOOL more = TRUE;
  const HRESULT tabCount = sidebar->OnSidebarTabCount(3, 2, &more);
  std::printf("   the side bar's tabs: OnSidebarTabCount(3, 2) %s, answer %s; the microblog tab and page %s\n",
              HResultText(tabCount), more ? "TRUE" : "FALSE", Visible(page.Get()).c_str());
  sidebar->AdjustFrameSize(410, 245);
  const auto& sizes = world.Last<host::CSidebarLogicDefaultFake>()->Calls();
  // Searches from the newest call back, so that the size printed belongs to the latest
  // AdjustFrameSize even if the default logic was sized earlier.
  for (auto it = sizes.rbegin(); it != sizes.rend(); ++it)
    if (it->method == "AdjustFrameSize") {
      std::printf("   AdjustFrameSize(410, 245): the frame is made %s (the side bar's width and the head room added)\n",
                  it->args.c_str());
      break;
    }

  // The microblog flag beside the peer's name.
  ComPtr<IZVChatIcon> icon = world.Create<IZVChatIcon>(kChatIconClass);
  if (!check(static_cast<bool>(icon), "the microblog flag is not part of the module")) return false;
  areas->icon = icon;
  for (int i = 1; i <= 3; ++i)
    icon->AddPicturePath((u"res:Zelvo\\ZVChatFlag\\flag" + Utf16(std::to_string(i)) + u".png").c_str());
  ComPtr<CFlagListener> listener = com::MakeCom<CFlagListener>();
  icon->SetEventTarget(listener.Get());
  ComPtr<IRZData> frameBag = host::NewBag();
  // The bag travels as an integer, so it is turned into an IUnknown pointer first: the integer
  // keeps no type, and the receiver has to cast it back to the same interface.
  const HRESULT flag =
      QueryAs<ILWObject>(icon.Get())
          ->CreateFromLayout(profileBox.Get(), reinterpret_cast<DWORD_PTR>(static_cast<IUnknown*>(frameBag.Get())));
  const RECT flagPlace{386, 8, 402, 24};
  QueryAs<ILWElementOps>(icon.Get())->SetRect(&flagPlace);
  std::printf("   the host builds the microblog flag into the profile area: %s\n", HResultText(flag));
  check(SUCCEEDED(flag), "the flag was not built");

  Step(firstStep + 1, "The chat window as the user sees it");
  host::CChatTitleFake* title = areas->window->m_title.Get();
  std::printf("   title: \"%s\" (icons %s and %s)\n", Utf8(title->m_text).c_str(), Utf8(title->m_largeIcon).c_str(),
              Utf8(title->m_smallIcon).c_str());
  host::CChatContactHeadFake* peerHead = world.Last<host::CChatContactHeadFake>();
  ComPtr<ILWObject> badge = LWStandin::Find(profileBox.Get(), u"FamousIcon");
  ComPtr<ILWObject> nameText = LWStandin::Find(profileBox.Get(), u"CombineName");
  ComPtr<ILWObject> intro = LWStandin::Find(profileBox.Get(), u"AccountIntro");
  const RECT nameRect = LWStandin::Rect(nameText.Get());
  std::printf("   profile: head of %u (%s%s, tooltip \"%s\")\n", static_cast<unsigned>(peerHead->m_uin),
              peerHead->m_file.empty() ? "no picture" : Utf8(peerHead->m_file).c_str(),
              peerHead->m_preventMark ? ", blocked" : "", Utf8(peerHead->m_tooltip).c_str());
  std::printf("   profile: name \"%s\" (%ld px wide), famous badge %s\n", Utf8(LWStandin::Text(nameText.Get())).c_str(),
              static_cast<long>(nameRect.right - nameRect.left), Visible(badge.Get()).c_str());
  std::printf("   profile: introduction \"%s\" (line before it %s)\n", Utf8(LWStandin::Text(intro.Get())).c_str(),
              Visible(LWStandin::Find(profileBox.Get(), u"VertLine").Get()).c_str());
  // Title and name must agree, and the test for an empty title keeps two missing texts from
  // passing as equal.
  check(title->m_text == LWStandin::Text(nameText.Get()) && !title->m_text.empty(), "the window is not titled");
  check(LWStandin::Text(intro.Get()) == script.introduction, "the introduction did not arrive");
  const std::vector<std::u16string> bars = areas->prompt->Texts();
  std::printf("   prompt bars shown: %zu\n", bars.size());
  for (std::size_t i = 0; i < bars.size(); ++i) {
    // Stays 0 when the bar's bag gives no lifetime. It is counted in milliseconds and printed in
    // whole seconds, so 5000 shows as 5 and 1500 as 1.
    LONG life = 0;
    areas->prompt->m_bars[i].bag->GetInt(u"nLifetime", &life);
    std::printf("     bar %ld: \"%s\" (for %ld s)\n", static_cast<long>(areas->prompt->m_bars[i].id),
                Utf8(bars[i]).c_str(), static_cast<long>(life / 1000));
  }
  check(bars.size() == 2, "the offline and encryption notices are not both shown");
  auto textOf = [&](const char16_t* element) {
    return Utf8(LWStandin::Text(LWStandin::Find(side.Get(), element).Get()));
  };
  auto tipOf = [&](const char16_t* element) {
    return Utf8(LWStandin::Metadata(LWStandin::Find(side.Get(), element).Get(), u"tooltip"));
  };
  std::printf("   side bar: tab \"%s\" %s; %s %s (\"%s\"), %s %s (\"%s\")\n", textOf(u"ContactControlTabBtn").c_str(),
              Visible(LWStandin::Find(side.Get(), u"ContactControlTabBtn").Get()).c_str(),
              textOf(u"fans_count").c_str(), textOf(u"fans_str").c_str(), tipOf(u"fans_count").c_str(),
              textOf(u"idols_count").c_str(), textOf(u"idols_str").c_str(), tipOf(u"idols_count").c_str());
  // The counts are compared as plain digits: 1234 fans must be shown as "1234", and a grouped form
  // such as "1,234" would fail.
  check(textOf(u"fans_count") == std::to_string(script.fans) && textOf(u"idols_count") == std::to_string(script.idols),
        "the side bar's counts are not the peer's");
  const auto peerHeads = LWStandin::Children(LWStandin::Find(side.Get(), u"other_header_container").Get());
  const auto selfHeads = LWStandin::Children(LWStandin::Find(side.Get(), u"self_header_container").Get());
  std::printf("   side bar: the peer's masked head (custom head %s) and yours (%s)\n",
              head.empty() ? "missing" : Utf8(head).c_str(), "no custom head yet: the mask alone");
  WritePicture(check, areas->root.Get(), "the chat window", "zvhost-chat-window.png");
  if (check(peerHeads.size() == 1 && selfHeads.size() == 1, "the side bar has not both heads"))
    WritePicture(check, peerHeads[0].Get(), "the peer's masked head (head and mask composed on a canvas)",
                 "zvhost-chat-head.png");

  Step(firstStep + 2, "The flag plays its pictures; the user clicks it");
  ComPtr<ILWObject> flagPicture = LWStandin::Find(profileBox.Get(), u"ChatFrameZelvoFlag");
  // Moves the host's clock on by 1200 ms, the 1.2 s printed below, so that the flag's timer falls
  // due before its calls are listed.
  world.Advance(4 * 300);
  std::string frames;
  // Cuts the file name out of each recorded call: for a path ending in \flag2.png, the text after
  // the last backslash, less the call's final character, is flag2.png. Without a backslash rfind
  // gives npos, the sums wrap round, and the whole call less its last character is kept.
  for (const std::string& call : LWStandin::Calls(flagPicture.Get()))
    if (call.starts_with("ILWImageElement::SetImageFile("))
      frames += (frames.empty() ? "" : ", ") + call.substr(call.rfind('\\') + 1, call.size() - call.rfind('\\') - 2);
  std::printf("   in 1.2 s the flag showed: %s\n", frames.c_str());
  LWStandin::RaiseMessage(icon.Get(), LWMsg::ChildClick);
  // The click has to show in two ways, at the listener and as a data report, and the report must
  // be the latest one. The list is tested for being empty first, because back() on an empty list
  // is undefined.
  const bool reported = !reports->Reports().empty() && reports->Reports().back().reportId == 0x80032B3u;
  std::printf("   the user clicks the flag: the animation stops%s; data report %s\n",
              world.Loop().PendingCount() == 0 ? "" : " (still running!)",
              reported ? ("0x80032B3 \"" + Utf8(reports->Reports().back().key) + "\"").c_str() : "none");
  check(listener->calls == 1 && reported, "the click was not reported");
  // The peer comes online: the offline notice goes, the encryption notice stays.
  CoreAidStandin::SetStatus(peer, CoreAidStandin::kStatusOnline);
  // Each status listener is told, with an empty bag: the event says that the peer changed but not
  // to what, so the status set just above is where the new value can be found.
  for (const auto& r : world.Registrations(IID_OF(IContactStatusEvt)))
    QueryAs<IContactStatusEvt>(r.object.Get())->OnContactStatusChange(1, peer, host::NewBag().Get());
  std::printf("   the peer comes online: prompt bars shown: %zu (\"%s\")\n", areas->prompt->Texts().size(),
              areas->prompt->Texts().empty() ? "" : Utf8(areas->prompt->Texts()[0]).c_str());
  check(areas->prompt->Texts().size() == 1, "the offline notice did not go");
  return check.Ok();
}

}  // namespace zvhost
