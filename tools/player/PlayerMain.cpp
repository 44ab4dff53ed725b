// The stand-in of the external video player: a small program that plays nothing but
// speaks the player's side of the records the module exchanges with it, through the
// window station. Started as "<id>@Zelvo" (its whole command line, argv[0]), it creates
// the window "VidoraWnd_<id>", reports that its loop waits for input, and then handles
// the play and quit records sent to that window. Tests and zvhost read what it saw from
// its log and steer it by its script.
//
// Environment:
//   ZV_PLAYER_LOG     folder of the log "player-<id>.log" (one UTF-8 line per event);
//   ZV_PLAYER_SCRIPT  comma-separated steps, each at most once unless said:
//     idle-delay=MS             report idle after MS milliseconds (default at once);
//     idle-before-window        report idle first, make the window window-delay later;
//     window-delay=MS           (with idle-before-window; default 0);
//     no-idle                   never report idle;  no-window   never make the window;
//     request=N:WHAT[:inside]   after the Nth play record, send WHAT to the host window
//                               ("share": command 2 with that record's key; "close":
//                               command 1; "short": a 4-byte block), from inside the
//                               record's handler with ":inside", else just after it;
//                               may be given several times, sent in the order given;
//     exit-after=N:CODE         exit with CODE after handling the Nth play record;
//     hang-at=N                 never return from the Nth play record's handler;
//     die-at=N                  exit with 3 inside the Nth play record's handler.
//
// Log lines: "start argv0=... cwd=... fds=N pid=P" (N: descriptors above 2 found open,
// that is inherited; P: its process id), "idle", "window <class>"; for each record "play key=K cmd=C pid=P
// title=<t> page=<p> video=<v> tails=zero|dirty" (tails: bytes 1024 to 2047 of every
// text field) or "quit key=K cmd=2 pid=P tails=..." or "bad wparam=W dwdata=D size=S";
// for each request "sent <what> key=K result=R" or "no host window <class>"; and
// "exit code=X".
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "standin/UiLoop.h"
#include "standin/Utf.h"
#include "win32/WinUser.h"
#include "win32/standin/Win32Standin.h"

namespace {

constexpr char kSuffix[] = "@Zelvo";
constexpr DWORD kRecordSize = 6156;
constexpr std::size_t kFieldSize = 2048;
constexpr std::size_t kTextBytes = 1024;
constexpr std::size_t kFieldOffsets[3] = {12, 2060, 4108};
// A player left behind by a test that died ends by itself.
constexpr std::uint64_t kLifetimeMs = 120000;

struct Request {
  int after = 0;
  std::string what;
  bool inside = false;
};

struct Script {
  int idleDelay = 0;
  bool idleBeforeWindow = false;
  int windowDelay = 0;
  bool noIdle = false;
  bool noWindow = false;
  std::vector<Request> requests;
  int exitAfter = 0;
  int exitCode = 0;
  int hangAt = 0;
  int dieAt = 0;
};

Script ReadScript() {
  Script s;
  const char* text = std::getenv("ZV_PLAYER_SCRIPT");
  std::string all = text ? text : "";
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t end = std::min(all.find(',', start), all.size());
    const std::string step = all.substr(start, end - start);
    start = end + 1;
    const std::size_t eq = step.find('=');
    const std::string name = step.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : step.substr(eq + 1);
    auto number = [](const std::string& v) { return std::atoi(v.c_str()); };
    if (name == "idle-delay") s.idleDelay = number(value);
    else if (name == "idle-before-window") s.idleBeforeWindow = true;
    else if (name == "window-delay") s.windowDelay = number(value);
    else if (name == "no-idle") s.noIdle = true;
    else if (name == "no-window") s.noWindow = true;
    else if (name == "hang-at") s.hangAt = number(value);
    else if (name == "die-at") s.dieAt = number(value);
    else if (name == "exit-after") {
      s.exitAfter = number(value);
      const std::size_t colon = value.find(':');
      if (colon != std::string::npos) s.exitCode = number(value.substr(colon + 1));
    } else if (name == "request") {
      Request r;
      r.after = number(value);
      const std::size_t colon = value.find(':');
      if (colon != std::string::npos) {
        r.what = value.substr(colon + 1);
        const std::size_t second = r.what.find(':');
        if (second != std::string::npos) {
          r.inside = r.what.substr(second + 1) == "inside";
          r.what.resize(second);
        }
      }
      s.requests.push_back(r);
    }
  }
  return s;
}

std::string g_logPath;

void Log(const std::string& line) {
  if (g_logPath.empty()) return;
  if (FILE* f = std::fopen(g_logPath.c_str(), "a")) {
    std::fputs((line + "\n").c_str(), f);
    std::fclose(f);
  }
}

struct Record {
  std::int32_t key = 0;
  std::int32_t command = 0;
  std::uint32_t pid = 0;
  std::string fields[3];
  bool tailsZero = true;
};

std::uint32_t ReadWord(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

Record Decode(const unsigned char* data) {
  Record r;
  r.key = static_cast<std::int32_t>(ReadWord(data));
  r.command = static_cast<std::int32_t>(ReadWord(data + 4));
  r.pid = ReadWord(data + 8);
  for (int f = 0; f < 3; ++f) {
    const unsigned char* field = data + kFieldOffsets[f];
    std::u16string text;
    for (std::size_t i = 0; i + 1 < kTextBytes; i += 2) {
      const char16_t c = static_cast<char16_t>(field[i] | field[i + 1] << 8);
      if (!c) break;
      text += c;
    }
    r.fields[f] = Standin::Utf8(text);
    for (std::size_t i = kTextBytes; i < kFieldSize; ++i)
      if (field[i]) r.tailsZero = false;
  }
  return r;
}

Script g_script;
std::string g_id;
int g_plays = 0;
bool g_quit = false;
int g_exitCode = 0;

void SendRequest(const Request& request, const Record& record) {
  const std::u16string hostClass = u"ZelvoFlashHostWnd_" + Standin::Utf16(std::to_string(record.pid));
  const HWND host = FindWindowExW(HWND_MESSAGE, nullptr, hostClass.c_str(), nullptr);
  if (!host) {
    Log("no host window " + Standin::Utf8(hostClass));
    return;
  }
  unsigned char block[8] = {};
  const std::int32_t command = request.what == "share" ? 2 : 1;
  std::memcpy(block, &command, 4);
  std::memcpy(block + 4, &record.key, 4);
  COPYDATASTRUCT data{0, request.what == "short" ? 4u : 8u, block};
  const LRESULT result = SendMessageW(host, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  Log("sent " + request.what + " key=" + std::to_string(record.key) + " result=" + std::to_string(result));
}

void AfterPlay(const Record& record) {
  for (const Request& r : g_script.requests)
    if (r.after == g_plays && !r.inside) SendRequest(r, record);
  if (g_script.exitAfter == g_plays) {
    g_exitCode = g_script.exitCode;
    g_quit = true;
  }
}

LRESULT WINAPI PlayerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COPYDATA) return DefWindowProcW(window, message, wParam, lParam);
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!data || wParam != 1 || data->dwData != 1 || data->cbData != kRecordSize || !data->lpData) {
    Log("bad wparam=" + std::to_string(wParam) + " dwdata=" + std::to_string(data ? data->dwData : 0) +
        " size=" + std::to_string(data ? data->cbData : 0));
    return 0;
  }
  const Record r = Decode(static_cast<const unsigned char*>(data->lpData));
  const std::string tails = r.tailsZero ? "zero" : "dirty";
  if (r.command == 2) {
    Log("quit key=" + std::to_string(r.key) + " cmd=2 pid=" + std::to_string(r.pid) + " tails=" + tails);
    g_quit = true;
    return 0;
  }
  ++g_plays;
  Log("play key=" + std::to_string(r.key) + " cmd=" + std::to_string(r.command) + " pid=" + std::to_string(r.pid) +
      " title=" + r.fields[0] + " page=" + r.fields[1] + " video=" + r.fields[2] + " tails=" + tails);
  if (g_script.dieAt == g_plays) {
    Log("exit code=3");
    std::_Exit(3);
  }
  if (g_script.hangAt == g_plays)
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  for (const Request& req : g_script.requests)
    if (req.after == g_plays && req.inside) SendRequest(req, r);
  // The rest runs once the sender has its answer.
  const int plays = g_plays;
  Standin::UiLoop::Current().Post([r, plays] {
    if (plays == g_plays) AfterPlay(r);
  });
  return 0;
}

bool MakeWindow() {
  const std::u16string className = u"VidoraWnd_" + Standin::Utf16(g_id);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PlayerWndProc;
  wc.lpszClassName = className.c_str();
  if (!RegisterClassExW(&wc)) return false;
  const HWND window = CreateWindowExW(0, className.c_str(), nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (window) Log("window " + Standin::Utf8(className));
  return window != nullptr;
}

void ReportIdle() {
  if (g_script.noIdle) return;
  Win32Standin::ReportInputIdle();
  Log("idle");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string argv0 = argc > 0 ? argv[0] : "";
  const std::size_t suffixLength = std::strlen(kSuffix);
  if (argv0.size() <= suffixLength || argv0.compare(argv0.size() - suffixLength, suffixLength, kSuffix) != 0)
    return 2;
  g_id = argv0.substr(0, argv0.size() - suffixLength);
  if (const char* folder = std::getenv("ZV_PLAYER_LOG")) g_logPath = std::string(folder) + "/player-" + g_id + ".log";
  g_script = ReadScript();
  char cwd[4096] = {};
  // Descriptors beyond 0 to 2 that the player found open: what it inherited.
  int inherited = 0;
  for (int fd = 3; fd < 1024; ++fd)
    if (fcntl(fd, F_GETFD) != -1) ++inherited;
  Log("start argv0=" + argv0 + " cwd=" + (getcwd(cwd, sizeof cwd) ? cwd : "?") +
      " fds=" + std::to_string(inherited) + " pid=" + std::to_string(getpid()));

  Standin::UiLoop& loop = Standin::UiLoop::Current();
  static int owner;
  auto idleThenWindow = [] {
    ReportIdle();
    if (g_script.noWindow) return;
    Standin::UiLoop::Current().SetTimeout(static_cast<std::uint32_t>(g_script.windowDelay), &owner, 2, [] {
      if (!MakeWindow()) g_quit = true;
    });
  };
  auto windowThenIdle = [] {
    if (!g_script.noWindow && !MakeWindow()) {
      g_quit = true;
      return;
    }
    ReportIdle();
  };
  if (g_script.idleBeforeWindow)
    loop.SetTimeout(static_cast<std::uint32_t>(g_script.idleDelay), &owner, 1, idleThenWindow);
  else
    loop.SetTimeout(static_cast<std::uint32_t>(g_script.idleDelay), &owner, 1, windowThenIdle);

  const bool quit = loop.RunRealTime([] { return g_quit; }, kLifetimeMs);
  Log("exit code=" + std::to_string(quit ? g_exitCode : 4));
  return quit ? g_exitCode : 4;
}
