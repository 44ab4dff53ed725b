#include "ContactsScenario.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Scenario.h"
#include "canvex/Canvex.h"
#include "coreaid/ContactEvents.h"
#include "coreaid/standin/CoreAidStandin.h"
#include "ejbase/MsgMgr.h"
#include "ejbase/RecentContacts.h"
#include "host/HostKit.h"
#include "host/HostWorld.h"
#include "host/fakes/EjbaseFakes.h"
#include "lw/LWList.h"
#include "lw/standin/LWStandin.h"
#include "standin/LocalPath.h"
#include "trellis/FS.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"
#include "zelvo/standin/ZVUserInfoStandin.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

using host::HandlerOf;
using host::NewBag;
using host::Utf16;
using host::Utf8;
using zvhost::HResultText;
using zvhost::Step;

// The module's classes as the host creates them.
constexpr GUID kCreateMsgMgrEntry = MakeGuid("A4134CAE-3CA4-4206-B52B-502BD9611413");
constexpr GUID kCreateMsgNodeEntry = MakeGuid("68869B6D-EEF1-4638-9E80-929C103D5518");
constexpr GUID kRecentPageExt = MakeGuid("C620FFAB-6059-4E0C-9CC6-E4E33C86E68B");
constexpr GUID kLogic4Zelvo = MakeGuid("1D0ED553-1950-401A-9EB8-A3431CE2EBF6");

constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;
// The host's element events of a contact node: a right click, the first paint's size.
constexpr LONG kContextClick = 110;
// The clock step used to sample the flash. One step has to bring one new nickname colour: a step
// with no colour set ends the sampling loop, and two colours in one step would count as one.
constexpr DWORD kFlashStepMs = 300;

struct Peer {
  DWORD uin;
  const char16_t* nick;
  const char16_t* account;
  // As the table and the steps use it: 10 online, 20 offline, 30 away. It is a code, not an order:
  // the list puts away before offline.
  DWORD status;
  const char16_t* intro;
  const char* about;
};
constexpr Peer kBreeze{20110517, u"Breeze", u"breeze.w", 10, u"Coffee &amp; code", "online on a smartphone, chat open"};
constexpr Peer kMoss{20110518, u"Moss", u"moss", 30, u"Back on Monday", "away, blocked by the user"};
constexpr Peer kQuill{20110519, u"Quill", u"quill", 20, u"Night owl", "offline"};
// Breeze must stay first, because nodes[0] is used as Breeze's node for the selection and the
// menu. Breeze's and Moss's uins also stand as literals in the steps, so a changed uin must be
// changed there too.
constexpr Peer kPeers[] = {kBreeze, kMoss, kQuill};

std::string UinText(DWORD uin) { return std::to_string(uin); }

// Reads one text of a node through the getter passed as a member pointer. The status is not looked
// at, so a getter that fails without writing gives an empty string.
std::string Text(IChatMsgNode* node, HRESULT (STDMETHODCALLTYPE IChatMsgNode::*get)(BSTR*)) {
  CRZBSTR text;
  (node->*get)(&text);
  return Utf8(text.view());
}
std::string Text(IContactNodeHost* node, HRESULT (STDMETHODCALLTYPE IContactNodeHost::*get)(BSTR*)) {
  CRZBSTR text;
  (node->*get)(&text);
  return Utf8(text.view());
}

// Gives the node's own menu as ids, with names where there are any, for example 3, 6 "View Zelvo
// profile". A failing call or a missing array is taken to mean that the node leaves the menu to
// the host; an empty array gives an empty text.
std::string MenuIds(IChatMsgNode* node) {
  ComPtr<IRZArray> items;
  DWORD count = 0;
  if (FAILED(node->GetMenuItems(items.ReleaseAndGetAddressOf())) || !items) return "the host's";
  items->GetCount(&count);
  std::string out;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IRZData> item;
    LONG id = 0;
    items->GetData(i, item.ReleaseAndGetAddressOf());
    item->GetInt(u"nMenuId", &id);
    out += (out.empty() ? "" : ", ") + std::to_string(id);
    const std::u16string name = host::StrOf(item.Get(), u"strMenuName");
    if (!name.empty()) out += " \"" + Utf8(name) + "\"";
  }
  return out;
}

// A value that is not listed counts as normal, and the flash loop stops at the first normal, so a
// new flash colour has to be added here or the loop ends at it.
const char* ColourName(DWORD argb) {
  switch (argb) {
    case 0xFFFF0000:
      return "red";
    case 0xFFFFC000:
      return "orange";
    case 0xFF25E4E2:
      return "cyan";
    case 0xFF1CC51C:
      return "green";
    case 0xFF006FE1:
      return "blue";
    default:
      return "normal";
  }
}

// The colour the scenario's last journal entries gave a label (the nickname's comes first).
DWORD FirstLabelColour(const host::HostWorld& world) {
  // Takes the first recorded colour and reads the text after its first colon and blank as a
  // decimal number: 4294901760 is 0xFFFF0000, which ColourName calls red. 0 means that no colour
  // was set. The caller must clear the journal before the stretch it wants to look at.
  auto colours = world.JournalFind("lw", "ILWTextElement::SetTextColor");
  if (colours.empty()) return 0;
  const std::string& args = colours[0].args;
  return static_cast<DWORD>(std::stoul(args.substr(args.find(": ") + 2)));
}

void ScriptPeers(host::HostWorld& world) {
  CoreAidStandin::SetStatus(kSelf, CoreAidStandin::kStatusOnline);
  world.Last<host::CListOptionServiceFake>()->m_dwords[8] = 0;  // the list shows introductions
  auto* contacts = world.Last<host::CContactDataServiceFake>();
  for (const Peer& p : kPeers) {
    ZelvoStandin::SetAccountInfo(p.uin, p.nick, p.nick, p.account);
    ZelvoStandin::SetChatSessionExists(p.uin, true);
    CoreAidStandin::SetStatus(p.uin, p.status);
    ZVUserInfoStandin::SetUserInfo(p.uin, std::u16string(p.intro), 0);
    contacts->SetContactType(p.uin, u"zvtmp");
    world.Last<host::CMsgHistoryServiceFake>()->m_keys.push_back(Utf16(UinText(p.uin)));
  }
  ZelvoStandin::SetChatFrameOpen(kBreeze.uin, true);
  CoreAidStandin::SetMobileClient(kBreeze.uin, 3);
  ZelvoStandin::SetAspect(kMoss.uin, u"IsPreventZVChatBuddy", 1);
  CoreAidStandin::SetBlackListed(kMoss.uin);
  // Breeze's custom head: the sample portrait, stored where the core keeps heads.
  const std::u16string head = u"UserDataImage:heads/20110517.jpg";
  // File errors are swallowed here, so the head's name is set even when the copy failed.
  // Overwriting lets a second run over the same storage replace the picture.
  std::error_code ignored;
  const std::filesystem::path local = Standin::LocalPath(world.LocalPath(head));
  std::filesystem::create_directories(local.parent_path(), ignored);
  std::filesystem::copy_file(Standin::LocalPath(ZV_SAMPLE_PICTURE), local,
                             std::filesystem::copy_options::overwrite_existing, ignored);
  for (DWORD size : {2u, 8u}) ZelvoStandin::SetCustomHead(kBreeze.uin, size, head);
}

// Steps 1 and 2: the message manager's microblog folder.
bool RunMessageManager(host::HostWorld& world) {
  zvhost::Checks check;
  Step(1, "The host adds the microblog message manager to its list");
  ComPtr<IExtPointEntry> entry = world.Create<IExtPointEntry>(kCreateMsgMgrEntry);
  ComPtr<ICreateMsgMgrHandler> handler = HandlerOf<ICreateMsgMgrHandler>(entry.Get());
  if (!check(static_cast<bool>(handler), "the message-manager entry is not part of the module")) return false;
  ComPtr<IRZArray> managers;
  // The host supplies the list of managers and the handler adds to it. The array is made empty
  // here, so item 0 is the module's own entry.
  Util::Data::CreateRZArray(managers.ReleaseAndGetAddressOf());
  HRESULT hr = handler->CreateMsgMgr(0, managers.Get());
  ComPtr<IRZData> bag;
  managers->GetData(0, bag.ReleaseAndGetAddressOf());
  ComPtr<IUnknown> object;
  if (bag) bag->GetUnknown(u"interfaceMsgMgr", object.ReleaseAndGetAddressOf());
  ComPtr<IChatMsgObjMgr> manager = QueryAs<IChatMsgObjMgr>(object.Get());
  std::printf("   CreateMsgMgr: %s, manager \"%s\" added\n", HResultText(hr),
              Utf8(host::StrOf(bag.Get(), u"bsMsgMgrName")).c_str());
  if (!check(SUCCEEDED(hr) && manager, "no message manager")) return false;
  auto infos = world.Registrations(IID_OF(IMsgMgrObjEvt));
  CRZBSTR name, type;
  DWORD value = 0;
  if (!infos.empty()) QueryAs<IMsgMgrObjEvt>(infos[0].object.Get())->OnQueryMsgMgrInfo(&name, &type, &value);
  std::printf("   the manager answers the host's name query: \"%s\", type \"%s\", kind %u\n", Utf8(name.view()).c_str(),
              Utf8(type.view()).c_str(), static_cast<unsigned>(value));

  Step(2, "The message manager shows the microblog folder with the stored conversations");
  // Gathers the default nodes in the order in which they are made. The hook goes in before
  // GetRootNode, and the first one made is taken as the folder's, whose children are the
  // conversations.
  std::vector<host::CChatMsgNodeDefaultFake*> defaults;
  world.OnMake<host::CChatMsgNodeDefaultFake>(
      [&defaults](host::CChatMsgNodeDefaultFake& d) { defaults.push_back(&d); });
  ComPtr<IChatMsgNode> root;
  hr = manager->GetRootNode(root.ReleaseAndGetAddressOf(), TRUE, TRUE);
  if (!check(SUCCEEDED(hr) && root && !defaults.empty(), "no microblog folder")) return false;
  DWORD number = 0;
  root->GetNodeNumber(&number);
  std::printf("   folder \"%s\" (icon %s, node number %u)\n", Text(root.Get(), &IChatMsgNode::GetDisplayName).c_str(),
              Text(root.Get(), &IChatMsgNode::GetIconPath).c_str(), static_cast<unsigned>(number));
  for (const auto& child : defaults[0]->m_children) {
    std::printf("     \"%s\" (contact %s, icon %s), menu: %s\n",
                Text(child.Get(), &IChatMsgNode::GetDisplayName).c_str(),
                Text(child.Get(), &IChatMsgNode::GetContactKey).c_str(),
                Text(child.Get(), &IChatMsgNode::GetIconPath).c_str(), MenuIds(child.Get()).c_str());
  }
  check(defaults[0]->m_children.size() == std::size(kPeers), "the folder does not hold the three conversations");
  std::printf("   (Moss is on the user's black list: the menu has no block item, 3)\n");
  if (!defaults[0]->m_children.empty())
    std::printf("   the conversation's title: \"%s\"\n",
                Text(defaults[0]->m_children[0].Get(), &IChatMsgNode::GetChatWithText).c_str());

  // The user picks "View Zelvo profile" (6) on Breeze's node; the host asks the node entry.
  ComPtr<IExtPointEntry> nodeEntry = world.Create<IExtPointEntry>(kCreateMsgNodeEntry);
  ComPtr<ICreateMsgNodeHandler> nodes = HandlerOf<ICreateMsgNodeHandler>(nodeEntry.Get());
  DWORD handled = 0;
  hr = nodes ? nodes->ShowMsgNodeUser(u"Zelvo", kBreeze.uin, &handled) : E_FAIL;
  const auto shown = world.JournalFind("zelvo", "ZVUser::API::ShowUserInfoWnd");
  const std::string shownArgs = shown.empty() ? "nobody" : shown.back().args;
  std::printf("   the user picks \"View Zelvo profile\" on Breeze: %s, handled %u, information window of %s\n",
              HResultText(hr), static_cast<unsigned>(handled), shownArgs.c_str());
  check(handled == 1 && shownArgs == "uin=" + UinText(kBreeze.uin), "the profile did not open");
  return check.Ok();
}

HRESULT Status(host::HostWorld& world, DWORD uin, WORD now, WORD previous) {
  auto regs = world.Registrations(IID_OF(IContactStatusEvt));
  if (regs.empty()) return E_FAIL;
  ComPtr<IRZData> bag = NewBag();
  bag->SetWord(u"wStatus", now);
  bag->SetWord(u"wPreviousStatus", previous);
  return QueryAs<IContactStatusEvt>(regs[0].object.Get())->OnContactStatusChange(1, uin, bag.Get());
}

// Draws the list on a canvas of its own size that is thrown away at once. The drawing is wanted
// for its effect on the nodes, not for the picture.
void Paint(ILWObject* list) {
  RECT rect = LWStandin::Rect(list);
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(rect.right - rect.left, rect.bottom - rect.top, 0);
  LWStandin::Render(list, canvas);
  Canvex::DeleteCanvas(canvas);
}

// Steps 3 to 5: the recent-contacts list.
bool RunRecentList(host::HostWorld& world, IPageExt* page, ILWObject* list) {
  zvhost::Checks check;
  Step(3, "The recent page lists the microblog chat peers");
  HRESULT hr = page->Init();
  std::printf("   the recent page extension: Init %s\n", HResultText(hr));
  Status(world, kSelf, 10, 20);
  std::printf("   the user is back online: for 5 s no node animates\n");
  // Holds the nodes in the order of kPeers. A missing one is left out and would shift the later
  // ones, so the count is checked before an index is used.
  std::vector<ComPtr<IContactNodeHost>> nodes;
  for (const Peer& p : kPeers) {
    ComPtr<IContactNodeHost> node = host::RouteRecentNode(page, list, p.uin);
    std::printf("   %s (%s): %s\n", Utf8(p.nick).c_str(), p.about, node ? "a contact node in the list" : "no node");
    if (node) nodes.push_back(node);
  }
  if (!check(nodes.size() == std::size(kPeers), "a peer got no node")) return false;
  QueryAs<IListLayout>(list)->Relayout();
  Paint(list);  // each node asks its logic to fill it when it is first painted
  world.RunUntilIdle();
  nodes[0]->SetVisualState(2);  // Breeze is selected
  struct Shown {
    BYTE rank;
    std::string line;
  };
  std::vector<Shown> shown;
  for (const auto& node : nodes) {
    DWORD uin = 0;
    LONG prevented = 0;
    // Stays null if the node gives no record; the rank is then 255 and the peer sorts to the end.
    ContactSortRecord* record = nullptr;
    node->GetUin(&uin);
    node->GetPrevented(&prevented);
    node->GetSortRecord(&record);
    std::string line = "\"" + Text(node.Get(), &IContactNodeHost::GetNick) + "\"";
    const std::string status = Text(node.Get(), &IContactNodeHost::GetStatusText);
    if (!status.empty()) line += " " + status;
    line += ", \"" + Text(node.Get(), &IContactNodeHost::GetTooltipText) + "\"";
    if (prevented) line += ", block mark on the head";
    shown.push_back({record ? record->rank : BYTE(0xFF),
                     line + " (status rank " + std::to_string(record ? record->rank : 255) + ")"});
  }
  // Lower ranks come first, and equal ranks keep the order of kPeers. The expected order is
  // Breeze, Moss, Quill, which the raw statuses 10, 30 and 20 would not give, so the check covers
  // the ranking of the statuses too.
  std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.rank < b.rank; });
  std::printf("   the list in status order:\n");
  for (const Shown& s : shown) std::printf("     %s\n", s.line.c_str());
  check(shown.front().line.find("Breeze") != std::string::npos && shown.back().line.find("Quill") != std::string::npos,
        "the status order is wrong");

  ComPtr<ILogic4ZelvoHost> logic = world.Create<ILogic4ZelvoHost>(kLogic4Zelvo);
  CRZBSTR text, first, second;
  if (logic) {
    logic->GetNodeText(0, 0, u"20110518", &text);
    logic->GetTagHeadFile(0, 0, u"20110518", &first, &second);
  }
  std::printf("   the host's recent-contact logic for type \"zvtmp\": %s; Moss is \"%s\", tags %s and %s\n",
              logic && logic->HasContactType(u"zvtmp") == S_OK ? "served" : "not served", Utf8(text.view()).c_str(),
              Utf8(first.view()).c_str(), Utf8(second.view()).c_str());
  check(!first.view().empty(), "the blocked peer has no tags");
  logic.Reset();

  const std::string picture = std::filesystem::absolute("zvhost-recent-list.png").string();
  std::string error;
  if (LWStandin::WritePicture(list, picture, &error))
    std::printf("   picture of the recent list: %s\n", picture.c_str());
  else
    check(false, ("no picture of the recent list: " + error).c_str());

  Step(4, "The user opens Breeze's menu in the list and picks the message record");
  ComPtr<ILWPopupMenu> menu;
  host::KeepMadeMenus(world, &menu);
  const std::u16string record = host::BundleText(world, u"ZVChat_RecentContactMenuMsgRecord");
  // The choice has to be waiting when the click opens the menu, since the menu and the record call
  // are read straight after the event. It is found by the bundle's own text, so no wording is
  // fixed here.
  LWStandin::QueueMenuChoiceByText(record);
  ComPtr<IRZData> at = NewBag();
  at->SetInt(u"nX", 120);
  at->SetInt(u"nY", 40);
  LWStandin::RaiseEvent(nodes[0].Get(), kContextClick, at.Get());
  for (const auto& item : LWStandin::MenuItems(menu.Get()))
    std::printf("     %s%s%s\n", item.id ? Utf8(item.text).c_str() : "-----", item.enabled ? "" : " (disabled)",
                item.checked ? " (checked)" : "");
  menu.Reset();
  // KeepMadeMenus was given the address of the local menu, so the framework's class is registered
  // again here, before that variable goes away.
  host::RegisterFrameworkClass(world, IID_OF(ILWPopupMenu));
  auto* records = world.Last<host::CMsgRecordServiceFake>();
  std::printf("   picked \"%s\": the host opens the message record %s\n", Utf8(record).c_str(),
              records->Calls().empty() ? "(none)" : records->Calls().back().args.c_str());
  check(!records->Calls().empty() && records->Calls().back().args == "Zelvo, 20110517", "no message record");

  Step(5, "Quill comes online; the node's texts flash on the clock");
  // Passes the 5 s without animation that began with the user's return online; a status change
  // within them would not flash.
  world.Advance(5000);
  std::printf("   5 s later the user's return online has settled\n");
  CoreAidStandin::SetStatus(kQuill.uin, 10);
  Standin::ClearJournal();
  hr = Status(world, kQuill.uin, 10, 20);
  std::printf("   Quill's status 20 -> 10: %s\n", HResultText(hr));
  std::string sequence;
  int steps = 0;
  // Samples the first colour of each step until the normal one is back. The break skips the loop's
  // own increment, so the normal step is counted by hand: 25 flash steps and the normal one make
  // 26, or 7800 ms. A step without a colour ends the loop uncounted, and 40 bounds a flash that
  // does not end.
  for (; steps < 40; ++steps) {
    Standin::ClearJournal();
    world.Advance(kFlashStepMs);
    const DWORD colour = FirstLabelColour(world);
    if (colour == 0) break;
    const char* name = ColourName(colour);
    sequence += std::string(sequence.empty() ? "" : " ") + name;
    if (std::string(name) == "normal") {
      ++steps;
      break;
    }
  }
  std::printf("   every %u ms: %s\n", static_cast<unsigned>(kFlashStepMs), sequence.c_str());
  std::printf("   the flash took %d steps (%d ms) and ended in the normal colours\n", steps,
              steps * static_cast<int>(kFlashStepMs));
  // The last six characters must be the word normal, so a flash that stops for want of a colour
  // fails even at the right count.
  check(steps == 26 && sequence.rfind("normal") == sequence.size() - 6, "the online flash did not run 25 steps");
  world.RunUntilIdle();
  std::printf("   callbacks pending on the loop: %zu\n", world.Loop().PendingCount());
  check(world.Loop().PendingCount() == 0, "a timer outlived the flash");
  return check.Ok();
}

bool RunContacts(host::HostWorld& world) {
  zvhost::Checks check;
  host::InstallRecentContacts(world);
  ScriptPeers(world);
  std::printf("   peers:");
  for (const Peer& p : kPeers) std::printf(" %s %u (%s);", Utf8(p.nick).c_str(), static_cast<unsigned>(p.uin), p.about);
  std::printf("\n");
  check(RunMessageManager(world), "the message manager");
  ComPtr<IPageExt> page = world.Create<IPageExt>(kRecentPageExt);
  ComPtr<ILWObject> list;
  Util::LW::CreateObject(IID_OF(IListLayout), IID_OF(ILWObject), list.ReleaseAndGetVoidAddressOf());
  const RECT rect{0, 0, 260, 166};
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(list.Get())) ops->SetRect(&rect);
  if (check(page && list, "the recent page extension is not part of the module"))
    check(RunRecentList(world, page.Get(), list.Get()), "the recent list");
  // The page extension is shut down and released while the list still exists; the list and its
  // nodes go after it.
  if (page) page->Uninit();
  page.Reset();
  LWStandin::Destroy(list.Get());  // the host's page goes with its nodes
  list.Reset();
  return check.Ok();
}

}  // namespace

int RunContactsScenario(int argc, char** argv) {
  return zvhost::RunModuleOnlyScenario(
      argc, argv, "contacts",
      "ZVMisc on the stand-in host: the message manager's microblog folder and the recent-contacts list", 6,
      RunContacts);
}
