#include "VideoScenario.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Scenario.h"
#include "coreaid/standin/CoreAidStandin.h"
#include "host/HostKit.h"
#include "host/HostWorld.h"
#include "host/TempFolder.h"
#include "host/fakes/LwFakes.h"
#include "host/fakes/ZelvoFakes.h"
#include "lw/standin/LWStandin.h"
#include "trellis/FS.h"
#include "win32/WinUser.h"
#include "win32/standin/Win32Standin.h"
#include "zelvo/ZVInputInterfaces.h"
#include "zelvo/ZVVideo.h"
#include "zelvo/Zelvo.h"
#if defined(ZV_PLAYER_PROGRAM)
#include "player/PlayerLog.h"
#endif

namespace {

// The module's classes the host creates by CLSID.
constexpr GUID kVideoPlayWnd = MakeGuid("9DB5392F-2A6B-4B64-A956-BFAE8690B52B");
constexpr GUID kMentionWnd = MakeGuid("80B27008-45A8-4C8E-8546-713BA4B4D55F");

// The key of the whole story: the picture service fake, AddVideo and PreviewVideo must all be
// given this same address, or the preview has no entry or picture to find.
constexpr char16_t kThumbnail[] = u"http://pic.zelvo.invalid/video/1024-thumb.jpg";
constexpr char16_t kThumbnailFile[] = u"UserDataImage:video\\1024-thumb.jpg";
constexpr char16_t kTitle[] = u"Spring festival in the park";
constexpr char16_t kPage[] = u"http://video.zelvo.invalid/v/1024";
constexpr char16_t kPlay[] = u"http://video.zelvo.invalid/play/1024.swf";
constexpr char16_t kVideo[] = u"Video.Zelvo.invalid/Clip/1024?Source=Feed";

using host::Utf16;
using host::Utf8;
using zvhost::Step;

// One of the host's callbacks handed to the module.
class CHostCallback : public com::ComObject<IRZCallbackKey> {
 public:
  // The function must not be empty, since OnCallback calls it without a test. Whatever it captures
  // by reference has to outlive the last call the module can make.
  explicit CHostCallback(std::function<void(LONG code, DWORD key, IRZData* bag)> fn) : m_fn(std::move(fn)) {}
  // Runs the function inside the module's call and answers S_OK whatever it did, so the scenario
  // judges the outcome afterwards from the variables the function wrote.
  HRESULT STDMETHODCALLTYPE OnCallback(LONG code, DWORD key, IRZData* bag) override {
    m_fn(code, key, bag);
    return S_OK;
  }

 private:
  std::function<void(LONG, DWORD, IRZData*)> m_fn;
};

// Writes the picture under the current folder and prints its full path. A picture that cannot be
// written counts as a failed check with the reason in its text, but the scenario carries on.
void Picture(zvhost::Checks& check, IUnknown* window, const char* file, const char* what) {
  const std::string path = std::filesystem::absolute(file).string();
  std::string error;
  if (LWStandin::WritePicture(window, path, &error))
    std::printf("   picture of %s: %s\n", what, path.c_str());
  else
    check(false, ("no picture of " + std::string(what) + ": " + error).c_str());
}

std::string Joined(const std::vector<std::u16string>& texts) {
  std::string out;
  for (const auto& t : texts) out += (out.empty() ? "" : ", ") + Utf8(t);
  return out;
}

// Each check returns its condition and records a failure. Steps that later code depends on return
// false straight away; the others leave it to check.Ok() at the end to give the result.
bool RunVideo(host::HostWorld& world) {
  zvhost::Checks check;
  CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOnline);
  std::ifstream sample(ZV_SAMPLE_PICTURE, std::ios::binary);
  const std::string thumbBytes((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  // The file has to exist and be mapped to its address before the preview is asked for, because
  // both the feed's image element and the picture service refer to this path.
  FS::WriteWholeFile(kThumbnailFile, thumbBytes.data(), thumbBytes.size());
  auto* pictures = world.InstallFakeService<host::CVideoMiniPicServiceFake>(IID_OF(IVideoMiniPicService));
  pictures->SetLocalFile(kThumbnail, kThumbnailFile);

  // The feed page at (200, 150) of the screen, with the thumbnail at (40, 60) in it.
  ComPtr<ILWObject> page, thumb;
  Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), page.ReleaseAndGetVoidAddressOf());
  Util::LW::CreateObject(IID_OF(ILWImageElement), IID_OF(ILWObject), thumb.ReleaseAndGetVoidAddressOf());
  const RECT pageRect{200, 150, 700, 550}, thumbRect{40, 60, 160, 150};
  QueryAs<ILWElementOps>(page.Get())->SetRect(&pageRect);
  QueryAs<ILWElementOps>(thumb.Get())->SetRect(&thumbRect);
  QueryAs<ILWImageElement>(thumb.Get())->SetImageFile(kThumbnailFile);
  QueryAs<ILWElementOps>(page.Get())->AppendChild(thumb.Get());

  Step(1, "The feed shows a video; the core hands out the module's video entry object");
  ComPtr<IZelvoVideoLogicHelper> entry;
  ZVCommon::API::GetSingletonObj(IID_OF(IZelvoVideoLogicHelper), IID_OF(IZelvoVideoLogicHelper),
                                 entry.ReleaseAndGetVoidAddressOf());
  if (!check(static_cast<bool>(entry), "the video entry object is not part of the module")) return false;
  // Has to come before PreviewVideo, which passes nothing but the thumbnail address and so relies
  // on the title, page and video given here.
  entry->AddVideo(kThumbnail, kTitle, kPage, kVideo);
  std::printf("   AddVideo(%s): \"%s\", page %s, video %s\n", Utf8(kThumbnail).c_str(), Utf8(kTitle).c_str(),
              Utf8(kPage).c_str(), Utf8(kVideo).c_str());
  std::printf("   the external player is %s (server control bit 151 is off)\n",
              entry->IsPlayerEnabled() ? "enabled" : "disabled");

  Step(2, "The mouse rests on the thumbnail: the hover preview opens below it");
  // The thumbnail covers (240, 210) to (360, 300) on the screen: the page's corner (200, 150) plus
  // its own rectangle. The cursor at (300, 260) is therefore inside it before the hover begins.
  SetCursorPos(300, 260);
  entry->BeginHover(1024, 0, thumb.Get());
  entry->PreviewVideo(kThumbnail);
  // Taken after PreviewVideo returns, so the printed time is the delay until the window is
  // visible, without the call itself.
  const auto asked = std::chrono::steady_clock::now();
  ComPtr<ILWObject> preview;
  // The loop has to run for the preview to appear. The wait ends as soon as the window is both
  // live and visible, or after 3000 ms, so the check below tests both again.
  world.Loop().RunRealTime(
      [&] {
        preview = LWStandin::FindLive(u"VideoPreviewWnd");
        return preview && LWStandin::Visible(preview.Get());
      },
      3000);
  if (!check(preview && LWStandin::Visible(preview.Get()), "no preview was shown")) return false;
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
  const RECT at = LWStandin::Rect(preview.Get());
  std::printf("   after %lld ms the preview shows at (%d, %d), %d x %d, with the thumbnail's picture %s\n",
              static_cast<long long>(waited.count()), static_cast<int>(at.left), static_cast<int>(at.top),
              static_cast<int>(at.right - at.left), static_cast<int>(at.bottom - at.top), Utf8(kThumbnailFile).c_str());
  Picture(check, preview.Get(), "zvhost-video-preview.png", "the preview");
  // The thumbnail ends at y = 300, so y = 320 is 20 pixels below it: from here the cursor is off
  // the thumbnail and the preview has to stay open on its own account.
  SetCursorPos(300, 320);  // down onto the preview
  // The condition never becomes true, so the loop runs for the full 450 ms and a delayed hide
  // would have time to show itself.
  world.Loop().RunRealTime([] { return false; }, 450);
  std::printf("   the mouse moves down onto the preview: it stays (%s)\n",
              LWStandin::Visible(preview.Get()) ? "shown" : "gone");
  check(LWStandin::Visible(preview.Get()), "the preview went while the mouse was on it");

#if defined(ZV_PLAYER_PROGRAM)
  Step(3, "The user clicks the preview: the external player starts beside Arbor.dll");
  host::CZVChatSendExtFake* chat = host::InstallChatSendExt(world);
  host::CReportListenerFake* reports = host::InstallReportListener(world);
  const std::string playerLog = host::MakeTempFolder("zvhost-player");
  // The module's folder and the two environment variables must be in place before the click, since
  // the player is started from that folder and receives its log folder and script at start.
  Win32Standin::SetLoadedModule(u"Arbor.dll", std::string(PlayerLog::ArborFolder()) + "/Arbor.dll");
  Win32Standin::SetChildEnvironment("ZV_PLAYER_LOG", playerLog);
  Win32Standin::SetChildEnvironment("ZV_PLAYER_SCRIPT", "request=1:share,request=1:close");
  LWStandin::RaiseMessage(LWStandin::Find(preview.Get(), u"ImageSta").Get(), LWMsg::ChildClick);
  preview.Reset();
  // The click may return before the process is started, so the journal is polled for up to 5000
  // ms.
  world.Loop().RunRealTime([&] { return !world.JournalFind("win32", "CreateProcessW").empty(); }, 5000);
  const auto started = world.JournalFind("win32", "CreateProcessW");
  if (!check(!started.empty(), "no player was started")) return false;
  std::printf("   CreateProcessW: %s\n", started[0].args.c_str());
  const std::string args = started[0].args;
  // The id under which the player logs is the text between "cmdline=", which is 8 characters long,
  // and the next "@Zelvo" in the journal entry.
  const std::size_t from = args.find("cmdline=") + 8, to = args.find("@Zelvo", from);
  const std::string id = args.substr(from, to - from);
  // The player shares, then asks to be closed; the host ends it while it asks.
  world.Loop().RunRealTime([&] { return !chat->sent.empty() && Win32Standin::LiveChildCount() == 0; }, 10000);
  for (const std::string& line : PlayerLog::Read(playerLog, id)) std::printf("   player: %s\n", line.c_str());
  // Exactly one matching line is wanted, so a video sent twice fails just like one never sent.
  check(PlayerLog::Lines(playerLog, id, "play key=1 cmd=1").size() == 1, "the player did not get the video");
  // The count is tested first because the lines below read the first message; with none sent there
  // is nothing to index.
  if (check(chat->sent.size() == 1, "the video was not shared into the chat")) {
    std::printf("   the chat window's SendMsgEx: strSence \"%s\", strVideoUrl \"%s\"\n",
                Utf8(host::StrOf(chat->sent[0].bag.Get(), u"strSence")).c_str(),
                Utf8(host::StrOf(chat->sent[0].bag.Get(), u"strVideoUrl")).c_str());
    check(host::StrOf(chat->sent[0].bag.Get(), u"strVideoUrl") == std::u16string(u"http://") + kVideo,
          "the shared address is not the video's own with http:// in front");
  }
  std::printf(
      "   the player asked to be closed: the host ended it through its handle (%zu TerminateProcess, "
      "%zu player(s) still running)\n",
      world.JournalCount("win32", "TerminateProcess"), Win32Standin::LiveChildCount());
  check(Win32Standin::LiveChildCount() == 0, "the player still runs");
  std::printf("   reports: %s\n", Joined(reports->m_ids).c_str());
  std::filesystem::remove_all(playerLog);
#else
  Step(3, "The external player stand-in runs on the stand-in window station, not in this build");
#endif

  Step(4, "The video plays in the module's own play window");
  ComPtr<IZelvoVideoPlayWnd> player = world.Create<IZelvoVideoPlayWnd>(kVideoPlayWnd);
  if (!check(static_cast<bool>(player), "the play window is not part of the module")) return false;
  player->SetVideo(kTitle, kPlay, kPage);
  const HRESULT shown = player->Show();
  std::printf("   SetVideo, Show: %s\n", zvhost::HResultText(shown));
  // The play window is looked up by name among the live windows, so a Show that reports success
  // without opening a window still fails the check.
  ComPtr<ILWObject> playWindow = LWStandin::FindLive(u"VideoPlayWnd");
  if (!check(SUCCEEDED(shown) && playWindow, "the play window did not show")) return false;
  ComPtr<ILWObject> web = LWStandin::Find(playWindow.Get(), u"VideoPlayIE");
  std::string flash;
  for (const std::string& s : LWStandin::FlashSettings(web.Get())) flash += (flash.empty() ? "" : ", ") + s;
  std::printf("   the web control loads %s; its Flash control: %s\n", Utf8(LWStandin::LoadedUrl(web.Get())).c_str(),
              flash.c_str());
  std::printf("   title link: \"%s\"\n",
              Utf8(LWStandin::Text(LWStandin::Find(playWindow.Get(), u"TitleSta").Get())).c_str());
  Picture(check, playWindow.Get(), "zvhost-video-play-window.png", "the play window");
  // Clears the desktop's record so that the single request expected below can come from this click
  // alone.
  Win32Standin::ResetDesktop();
  LWStandin::RaiseEvent(LWStandin::Find(playWindow.Get(), u"TitleSta").Get(), LWEvent::LinkClick);
  const auto opened = Win32Standin::ShellRequests();
  std::printf("   the user clicks the title: the browser opens %s\n",
              opened.empty() ? "nothing" : Utf8(opened[0].file).c_str());
  check(opened.size() == 1 && opened[0].file == kPage, "the title link did not open the video's page");
  QueryAs<ILWWindowCore>(playWindow.Get())->CloseWnd();
  playWindow.Reset();
  web.Reset();
  std::printf("   the user closes the window\n");
  player.Reset();

  Step(5, "The user types \"@\" in the input box: the mention window offers names");
  const std::vector<std::u16string> everyone = {u"anna_li", u"li_wei",   u"bob",   u"lily",  u"zhang_san",
                                                u"liam",    u"chen_jie", u"alice", u"olivia"};
  ComPtr<IRZArray> names;
  Util::Data::CreateRZArray(names.ReleaseAndGetAddressOf());
  for (const auto& n : everyone) names->AddStr(n.c_str());
  ComPtr<IIDAssociateWnd> mention = world.Create<IIDAssociateWnd>(kMentionWnd);
  if (!check(static_cast<bool>(mention), "the mention window is not part of the module")) return false;
  std::u16string inputBox = u"Hello @";
  std::u16string typedInSearch;
  // Adds the chosen name and a space behind the "@" already in the box, so picking bob would give
  // "Hello @bob ".
  auto choose = com::MakeCom<CHostCallback>(
      [&](LONG, DWORD, IRZData* bag) { inputBox += host::StrOf(bag, u"strSelText") + u" "; });
  auto typing = com::MakeCom<CHostCallback>(
      [&](LONG, DWORD, IRZData* bag) { typedInSearch = host::StrOf(bag, u"strInputText"); });
  // The first opening has no search: the flag is FALSE and no input-text callback is passed. Step
  // 6 passes TRUE and the typing callback for the same window.
  mention->ShowList(320, 400, 16, names.Get(), nullptr, choose.Get(), FALSE, SW_SHOWNOACTIVATE, nullptr, nullptr);
  ComPtr<ILWObject> mentionWindow = QueryAs<ILWObject>(mention.Get());
  ComPtr<ILWObject> list = LWStandin::Find(mentionWindow.Get(), u"fetchList");
  std::printf("   %zu names, %d pixels of them shown: %s\n", LWStandin::ListRows(list.Get()).size(),
              static_cast<int>(LWStandin::Rect(list.Get()).bottom - LWStandin::Rect(list.Get()).top),
              Joined(LWStandin::ListRows(list.Get())).c_str());
  check(LWStandin::Visible(mentionWindow.Get()), "the mention window did not show");
  Picture(check, mentionWindow.Get(), "zvhost-mention-list.png", "the mention window");

  Step(6, "The user searches in the mention window: the names narrow");
  // The plain list is closed before the same window is opened again in search mode; the window and
  // list references taken above stay in use.
  mention->HideList(0);
  mention->ShowList(320, 400, 16, names.Get(), nullptr, choose.Get(), TRUE, SW_SHOWNOACTIVATE, typing.Get(), nullptr);
  ComPtr<ILWObject> search = LWStandin::Find(mentionWindow.Get(), u"SearchEdit");
  std::printf("   the search box shows its cue text \"%s\"\n", Utf8(LWStandin::CueText(search.Get())).c_str());
  // The callback has to run during this call, because the text it stores is read on the next line
  // without running the loop.
  LWStandin::TypeText(search.Get(), u"li");
  std::printf("   the user types \"li\": the input-text callback hears \"%s\"\n", Utf8(typedInSearch).c_str());
  ComPtr<IRZArray> narrowed;
  Util::Data::CreateRZArray(narrowed.ReleaseAndGetAddressOf());
  // The host does the narrowing, not the window. For "li" it keeps anna_li, li_wei, lily, liam,
  // alice and olivia, six of the nine, since the match may be anywhere in the name.
  for (const auto& n : everyone)
    if (n.find(typedInSearch) != std::u16string::npos) narrowed->AddStr(n.c_str());
  mention->ShowList(320, 400, 16, narrowed.Get(), nullptr, choose.Get(), TRUE, SW_SHOWNOACTIVATE, typing.Get(),
                    nullptr);
  std::printf("   the host answers with the names that hold it: %s\n", Joined(LWStandin::ListRows(list.Get())).c_str());
  check(typedInSearch == u"li" && LWStandin::ListRows(list.Get()).size() == 6, "the search did not narrow the names");
  Picture(check, mentionWindow.Get(), "zvhost-mention-search.png", "the mention search");

  Step(7, "Down, then Enter: the chosen name goes into the input box");
  // Keys 40 and 13 are the Down and Enter virtual-key codes. Down moves from anna_li, the first of
  // the narrowed names, to li_wei, which Enter then chooses.
  mention->OnListKey(40);
  mention->OnListKey(13);
  std::printf("   input box: \"%s\"; the mention window is %s\n", Utf8(inputBox).c_str(),
              LWStandin::Visible(mentionWindow.Get()) ? "shown" : "hidden");
  check(inputBox == u"Hello @li_wei ", "the chosen name did not reach the input box");
  // The window goes and its references are dropped while inputBox and typedInSearch still exist,
  // as both callbacks write to them by reference.
  LWStandin::Destroy(mentionWindow.Get());
  list.Reset();
  search.Reset();
  mentionWindow.Reset();
  mention.Reset();

  entry.Reset();
  LWStandin::Destroy(page.Get());
  return check.Ok();
}

}  // namespace

int RunVideoScenario(int argc, char** argv) {
  return zvhost::RunModuleOnlyScenario(
      argc, argv, "video", "ZVMisc on the stand-in host: a video previewed, played and shared; a name mentioned", 8,
      RunVideo);
}
