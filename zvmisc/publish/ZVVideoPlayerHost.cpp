#include "publish/ZVVideoPlayerHost.h"

#include <atomic>
#include <utility>
#include <mutex>
#include <string>

#include "foundation/LogRecord.h"
#include "foundation/Paths.h"
#include "foundation/RegisteredObjects.h"
#include "publish/WebAddress.h"
#include "trellis/FS.h"
#include "trellis/RZData.h"
#include "trellis/Trellis.h"
#include "win32/ComBase.h"
#include "win32/Process.h"
#include "zelvo/ZVChatExtras.h"
#include "zelvo/ZVChatInterfaces.h"

namespace Records = VideoPlayerRecords;

namespace {
constexpr char16_t kLogTag[] = u"Zelvo";
constexpr int kShutdownOrder = 102;
constexpr DWORD kModulePathUnits = 260;

CZVVideoPlayerHost* g_host = nullptr;

// The folder of a module's file (with its separator); empty when the module is not
// loaded or its name does not fit.
std::u16string ModuleFolder(HMODULE module) {
  char16_t path[kModulePathUnits] = {};
  const DWORD n = GetModuleFileNameW(module, path, kModulePathUnits);
  if (n == 0 || n >= kModulePathUnits) return {};
  return std::u16string(FS::GetParentFolder(std::u16string_view(path, n)).view());
}

}  // namespace

// What the user-interface thread shares with the launch threads; guarded by mutex
// except the pending flag.
struct CZVVideoPlayerHost::Shared {
  mutable std::mutex mutex;
  bool alive = true;                   // the host object exists
  std::atomic<bool> pending{false};    // a launch is under way
  HANDLE process = nullptr;            // the current player's, from its start until it ended
  DWORD playerProcessId = 0;           // the process of process
  bool running = false;                // the player took its first request: send directly
  std::u16string playerId;             // of the current or last launch
  std::map<LONG, VideoPlayRequest> requests;  // never shrinks
  LONG lastKey = 0;
};

namespace {

// What a launch thread owns: the shared block and the request that caused the launch.
struct LaunchContext {
  std::shared_ptr<CZVVideoPlayerHost::Shared> shared;
  Records::RequestBlock block;
};

// The key of the request: that of the filed video with the same address, else one above
// the highest filed (the map then gets the request). Under the lock.
LONG FileRequest(CZVVideoPlayerHost::Shared& s, const Records::RequestBlock& block) {
  const std::u16string_view video = block.Text(2);
  for (const auto& [key, filed] : s.requests)
    if (filed.videoAddress == video) return key;
  const LONG key = s.requests.empty() ? 1 : s.requests.rbegin()->first + 1;
  s.requests.emplace(key, Records::RequestOf(block));
  return key;
}

// Finds the current player's window, files the request and sends it the play record; a
// request without a player window is dropped. The lock is not held across the send.
void SendPlayRequest(CZVVideoPlayerHost::Shared& s, const Records::RequestBlock& block) {
  std::u16string playerClass;
  DWORD playerProcessId = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.alive || s.playerId.empty()) return;
    playerClass = CZVVideoPlayerHost::kPlayerClassPrefix + s.playerId;
    playerProcessId = s.playerProcessId;
  }
  const HWND player = FindWindowW(playerClass.c_str(), nullptr);
  if (!player) return;
  // Only the player this host started gets the request (and the foreground right).
  DWORD owner = 0;
  GetWindowThreadProcessId(player, &owner);
  if (owner != playerProcessId) return;
  LONG key = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    key = FileRequest(s, block);
    s.lastKey = key;
  }
  AllowSetForegroundWindow(owner);
  Records::Record record = Records::MakePlayRecord(key, GetCurrentProcessId(), block);
  COPYDATASTRUCT data{Records::kCopyDataId, static_cast<DWORD>(record.size()), record.data()};
  SendMessageW(player, WM_COPYDATA, Records::kSendParam, reinterpret_cast<LPARAM>(&data));
}

bool PlayerPaths(std::u16string* program, std::u16string* folder) {
  // Without Arbor.dll there is no player; GetModuleFileNameW(null) would name the
  // host's own program instead.
  const HMODULE arbor = GetModuleHandleW(CZVVideoPlayerHost::kArborModule);
  if (!arbor) return false;
  const std::u16string arborFolder = ModuleFolder(arbor);
  *folder = ModuleFolder(GetModuleHandleW(nullptr));
  if (arborFolder.empty() || folder->empty()) return false;
  *program = arborFolder + CZVVideoPlayerHost::kPlayerProgram;
  return true;
}

}  // namespace

DWORD WINAPI CZVVideoPlayerHost::LaunchThread(void* parameter) {
  std::unique_ptr<LaunchContext> context(static_cast<LaunchContext*>(parameter));
  Shared& s = *context->shared;
  GUID guid{};
  char16_t idText[40] = {};
  std::u16string program, folder;
  if (FAILED(CoCreateGuid(&guid)) || !StringFromGUID2(guid, idText, 40) || !PlayerPaths(&program, &folder)) {
    s.pending = false;
    return 0;
  }
  const std::u16string id = idText;
  std::u16string commandLine = id + kCommandLineSuffix;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.alive) {
      s.pending = false;
      return 0;
    }
    s.playerId = id;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &info)) {
    ZV_LOG(kLogLevelInfo, kLogTag, u"%s", u"CZVVideoPlayerHost::LaunchPlayerAndWait CreateProcess Failed");
    s.pending = false;
    return 0;
  }
  CloseHandle(info.hThread);
  const HANDLE process = info.hProcess;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.alive) {
      s.process = process;
      s.playerProcessId = info.dwProcessId;
    } else {
      TerminateProcess(process, 0);  // destroyed while the player was starting
    }
  }
  WaitForInputIdle(process, INFINITE);
  SendPlayRequest(s, context->block);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Not when the player was ended meanwhile (its own request, or destruction).
    if (s.process == process) {
      if (s.alive) s.running = true;
      else TerminateProcess(process, 0);
    }
    s.pending = false;
  }
  WaitForSingleObject(process, INFINITE);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.process == process) {
      s.process = nullptr;
      s.playerProcessId = 0;
      s.running = false;
    }
  }
  CloseHandle(process);
  return 0;
}

CZVVideoPlayerHost::CZVVideoPlayerHost() : m_shared(std::make_shared<Shared>()) {}

CZVVideoPlayerHost::~CZVVideoPlayerHost() {
  std::u16string playerClass;
  DWORD playerProcessId = 0;
  bool starting = false;
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->alive = false;
    if (m_shared->process) {
      playerClass = kPlayerClassPrefix + m_shared->playerId;
      playerProcessId = m_shared->playerProcessId;
      starting = !m_shared->running;
      // A player that has not taken its first request yet is ended at once.
      if (starting) TerminateProcess(m_shared->process, 0);
    }
  }
  // No request of the player reaches the host from now on, so a player that sends one
  // while it handles the quit record does not wait for this thread.
  if (m_window) DestroyWindow(m_window);
  if (m_classRegistered) UnregisterClassW(m_className.c_str(), GetModuleHandleW(nullptr));
  if (!playerClass.empty() && !starting) {
    const HWND player = FindWindowW(playerClass.c_str(), nullptr);
    DWORD owner = 0;
    if (player) GetWindowThreadProcessId(player, &owner);
    if (player && owner == playerProcessId) {
      Records::Record quit = Records::MakeQuitRecord();
      COPYDATASTRUCT data{Records::kCopyDataId, static_cast<DWORD>(quit.size()), quit.data()};
      SendMessageW(player, WM_COPYDATA, Records::kSendParam, reinterpret_cast<LPARAM>(&data));
    } else {
      // Nobody to ask.
      std::lock_guard<std::mutex> lock(m_shared->mutex);
      if (m_shared->process) TerminateProcess(m_shared->process, 0);
    }
  }
  for (HANDLE thread : m_threads) {
    if (WaitForSingleObject(thread, kQuitWaitMs) == WAIT_TIMEOUT) {
      {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        if (m_shared->process) TerminateProcess(m_shared->process, 0);
      }
      if (WaitForSingleObject(thread, kEndWaitMs) == WAIT_TIMEOUT)
        ZV_LOG(kLogLevelInfo, kLogTag, u"%s", u"CZVVideoPlayerHost::~CZVVideoPlayerHost launch thread still running");
    }
    CloseHandle(thread);
  }
}

int CZVVideoPlayerHost::RequestPlay(const VideoPlayRequest& request) {
  const Records::RequestBlock block = Records::MakeRequestBlock(request);
  bool running = false;
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    running = m_shared->running;
    if (!running) {
      if (m_shared->pending) return 0;
      m_shared->pending = true;
    }
  }
  if (running) {
    SendPlayRequest(*m_shared, block);
    return 1;
  }
  // Threads that have ended are let go.
  for (auto it = m_threads.begin(); it != m_threads.end();) {
    if (WaitForSingleObject(*it, 0) == WAIT_OBJECT_0) {
      CloseHandle(*it);
      it = m_threads.erase(it);
    } else {
      ++it;
    }
  }
  HANDLE thread = nullptr;
  try {
    m_threads.reserve(m_threads.size() + 1);
    auto context = std::make_unique<LaunchContext>(LaunchContext{m_shared, block});
    thread = CreateThread(nullptr, 0, &CZVVideoPlayerHost::LaunchThread, context.get(), 0, nullptr);
    if (thread) context.release();  // the thread's now
  } catch (...) {
  }
  if (!thread) {
    m_shared->pending = false;
    return 0;
  }
  m_threads.push_back(thread);
  return 1;
}

BOOL CZVVideoPlayerHost::CreateHostWindow() {
  if (m_window) return TRUE;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  CRZStringW name;
  name.Format(u"%s%u", kHostClassPrefix, static_cast<unsigned>(GetCurrentProcessId()));
  m_className = std::u16string(name.view());
  if (!m_classRegistered) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &CZVVideoPlayerHost::HostWndProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = m_className.c_str();
    if (!RegisterClassExW(&windowClass)) return FALSE;
    m_classRegistered = true;
  }
  m_window = CreateWindowExW(0, m_className.c_str(), nullptr, WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             instance, nullptr);
  return m_window ? TRUE : FALSE;
}

void CZVVideoPlayerHost::TerminatePlayer() {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  if (!m_shared->process) return;
  // The handle stays open until the launch thread closes it, so this reaches the player
  // itself; the launch thread no longer treats it as running.
  TerminateProcess(m_shared->process, 0);
  m_shared->process = nullptr;
  m_shared->playerProcessId = 0;
  m_shared->running = false;
}

std::u16string CZVVideoPlayerHost::ShareAddressOf(std::u16string_view videoAddress) {
  if (HasWebScheme(videoAddress)) return std::u16string(videoAddress);
  return u"http://" + std::u16string(videoAddress);
}

void CZVVideoPlayerHost::ShareVideoToChat(LONG key) {
  VideoPlayRequest video;
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    auto it = m_shared->requests.find(key);
    if (it == m_shared->requests.end()) return;
    video = it->second;
  }
  OnReport(u"0x8001fa5");
  BOOL allowed = FALSE;
  for (const ComPtr<IZVChatSendExt>& chat : EnumRegisteredObjects<IZVChatSendExt>(u"HasZelvoUserRight"))
    chat->HasZelvoUserRight(&allowed);
  if (!allowed) {
    Util::URL::CFmtString page;
    ComPtr<IRZData> sign;
    if (Util::URL::GetSignFmt(sign.ReleaseAndGetAddressOf())) page.SetProperties(sign.Get());
    const CRZStringW address = page.DoFormat(LoadBundleString(u"ZelvoHomePageWithoutReg_AIO").c_str());
    Util::URL::OpenUrlInIM(address.c_str(), 0, u"");
    return;
  }
  const std::u16string address = ShareAddressOf(video.videoAddress);
  ComPtr<IRZArray> items;
  ComPtr<IRZData> bag;
  Util::Data::CreateRZArray(items.ReleaseAndGetAddressOf());
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return;
  bag->SetStr(u"strSence", u"AIOShareZelvo");
  bag->SetStr(u"strVideoUrl", address.c_str());
  for (const ComPtr<IZVChatSendExt>& chat : EnumRegisteredObjects<IZVChatSendExt>(u"SendMsgEx")) {
    CRZBSTR text = MakeRZBSTR(u"");
    chat->SendMsgEx(text.Get(), items.Get(), bag.Get());
  }
  OnReport(u"0x80026d7");
}

void CZVVideoPlayerHost::OnPlayerRequest(const Records::PlayerRequest& request) {
  // Only the player this host started may ask (where the platform names the sender).
  DWORD sender = 0;
  if (GetSentMessageSenderProcessId(&sender)) {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (!m_shared->playerProcessId || sender != m_shared->playerProcessId) return;
  }
  switch (request.command) {
    case Records::kRequestTerminate:
      TerminatePlayer();
      break;
    case Records::kRequestShare:
      OnReport(u"0x8001c21");
      ShareVideoToChat(request.key);
      break;
    default:
      break;
  }
}

LRESULT WINAPI CZVVideoPlayerHost::HostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COPYDATA) return DefWindowProcW(window, message, wParam, lParam);
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  Records::PlayerRequest request;
  if (g_host && data && Records::ReadPlayerRequest(data->lpData, data->cbData, &request)) {
    try {
      g_host->OnPlayerRequest(request);
    } catch (...) {
      // Nothing crosses into the window framework.
    }
  }
  return 0;
}

bool CZVVideoPlayerHost::IsLaunchPending() const { return m_shared->pending; }

bool CZVVideoPlayerHost::IsPlayerRunning() const {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->running;
}

std::u16string CZVVideoPlayerHost::PlayerId() const {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->playerId;
}

std::map<LONG, VideoPlayRequest> CZVVideoPlayerHost::Requests() const {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->requests;
}

LONG CZVVideoPlayerHost::LastRequestKey() const {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->lastKey;
}

CZVVideoPlayerHost* GetVideoPlayerHost() {
  if (!g_host) {
    g_host = new CZVVideoPlayerHost();
    g_host->CreateHostWindow();
    Util::Misc::AddToDeadQueue(&DestroyVideoPlayerHost, kShutdownOrder);
  }
  return g_host;
}

void DestroyVideoPlayerHost() {
  // Cleared first: a request that arrives while the host goes is ignored.
  delete std::exchange(g_host, nullptr);
}
