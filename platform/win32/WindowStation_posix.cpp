// The window station over POSIX. A top-level or message-only window is a listening
// SOCK_SEQPACKET socket in the abstract namespace, named by the station, its kind and its
// class; it belongs to the thread that created it. A sent message from another thread or
// process is one connection: one packet (the message, its parameters and a WM_COPYDATA
// block), one reply packet (the LRESULT). The owner thread accepts and handles
// connections when its UI loop polls (a loop poller) or while it waits inside
// SendMessageW itself; the peer's credentials give the sender's process id.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "standin/Journal.h"
#include "standin/UiLoop.h"
#include "standin/Utf.h"
#include "win32/Station_posix.h"
#include "win32/WinUser.h"
#include "win32/standin/Win32Standin.h"

namespace {

constexpr std::uint32_t kPacketMagic = 0x5A565753;
// The largest WM_COPYDATA block that travels between processes here.
constexpr std::size_t kMaxCopyData = 64 * 1024;

// The head of a sent message; a WM_COPYDATA block follows it.
struct Packet {
  std::uint32_t magic;
  std::uint32_t message;
  std::uint64_t wParam;
  std::int64_t lParam;   // messages other than WM_COPYDATA
  std::uint64_t dwData;  // WM_COPYDATA
  std::uint32_t cbData;  // WM_COPYDATA: the bytes after the head
  std::uint32_t reserved;
};

struct Window {
  HWND handle = nullptr;
  bool local = false;
  std::u16string className;  // local windows
  WNDPROC proc = nullptr;    // local windows
  std::thread::id owner;     // local windows
  int listenFd = -1;         // local windows
  std::atomic<bool> destroyed{false};
  std::string address;  // the station name (local and remote)
  pid_t pid = 0;
};

struct Station {
  std::mutex mutex;
  std::map<std::u16string, WNDPROC> classes;  // by lower-case name
  std::map<HWND, std::shared_ptr<Window>> windows;
  std::map<std::pair<std::string, pid_t>, HWND> remote;  // remote windows by address and owner
  std::uintptr_t next = 0x20000000;
  ATOM atoms = 0xC000;
};
Station& TheStation() {
  static auto* station = new Station();  // reachable for the whole run
  return *station;
}

// What a thread owns: its windows and the connections to them whose message has not
// arrived yet.
struct ThreadWindows {
  struct Pending {
    int fd;
    std::shared_ptr<Window> window;
    pid_t sender;
  };
  ~ThreadWindows() {
    for (const Pending& p : pending) close(p.fd);
    for (const auto& w : windows) {
      w->destroyed = true;
      if (w->listenFd >= 0) close(w->listenFd);
      std::lock_guard<std::mutex> lock(TheStation().mutex);
      TheStation().windows.erase(w->handle);
    }
  }
  std::vector<std::shared_ptr<Window>> windows;
  std::vector<Pending> pending;
};
thread_local ThreadWindows t_windows;
// The sender of the message being handled on this thread; 0 outside one.
thread_local pid_t t_sender = 0;

std::u16string LowerName(std::u16string_view name) {
  std::u16string out(name);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

std::shared_ptr<Window> Find(HWND h) {
  std::lock_guard<std::mutex> lock(TheStation().mutex);
  auto it = TheStation().windows.find(h);
  return it == TheStation().windows.end() ? nullptr : it->second;
}

LRESULT CallProc(const Window& w, pid_t sender, UINT message, WPARAM wParam, LPARAM lParam) {
  const pid_t outer = t_sender;
  t_sender = sender;
  const LRESULT result = w.proc(w.handle, message, wParam, lParam);
  t_sender = outer;
  return result;
}

void Reply(int fd, LRESULT result) {
  const std::int64_t value = result;
  send(fd, &value, sizeof value, MSG_NOSIGNAL);
}

// Reads and handles the message of one connection: false when it has not arrived yet.
bool HandleConnection(const ThreadWindows::Pending& p) {
  const ssize_t size = recv(p.fd, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
  if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;
  // A look-up (FindWindowW) closes without sending; a packet of the wrong size is
  // answered 0 and not handled.
  if (size < static_cast<ssize_t>(sizeof(Packet)) || static_cast<std::size_t>(size) > sizeof(Packet) + kMaxCopyData) {
    if (size > 0) Reply(p.fd, 0);
    close(p.fd);
    return true;
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  const ssize_t got = recv(p.fd, bytes.data(), bytes.size(), MSG_DONTWAIT);
  Packet head;
  std::memcpy(&head, bytes.data(), sizeof head);
  LRESULT result = 0;
  if (got == size && head.magic == kPacketMagic && head.cbData == bytes.size() - sizeof head &&
      !p.window->destroyed) {
    if (head.message == WM_COPYDATA) {
      // The receiver's own copy of the block.
      std::vector<unsigned char> block(bytes.begin() + sizeof head, bytes.end());
      COPYDATASTRUCT data{static_cast<ULONG_PTR>(head.dwData), head.cbData, block.empty() ? nullptr : block.data()};
      result = CallProc(*p.window, p.sender, WM_COPYDATA, static_cast<WPARAM>(head.wParam),
                        reinterpret_cast<LPARAM>(&data));
    } else if (head.cbData == 0) {
      result = CallProc(*p.window, p.sender, head.message, static_cast<WPARAM>(head.wParam),
                        static_cast<LPARAM>(head.lParam));
    }
  }
  Reply(p.fd, result);
  close(p.fd);
  return true;
}

void Accept(const std::shared_ptr<Window>& w) {
  for (;;) {
    const int fd = accept4(w->listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    t_windows.pending.push_back({fd, w, win32posix::PeerProcessId(fd)});
  }
}

// One round of the calling thread's windows: accepts connections and handles every
// message that has arrived, waiting up to timeoutMs (-1: no limit) for something to
// happen. With waitFd, also returns once waitFd is readable (*waitReady). True when a
// connection was accepted or handled.
bool PumpOwnWindows(int timeoutMs, int waitFd = -1, bool* waitReady = nullptr) {
  ThreadWindows& own = t_windows;
  std::vector<pollfd> fds;
  std::vector<std::shared_ptr<Window>> listening;
  for (const auto& w : own.windows)
    if (!w->destroyed && w->listenFd >= 0) {
      fds.push_back({w->listenFd, POLLIN, 0});
      listening.push_back(w);
    }
  const std::size_t firstPending = fds.size();
  for (const auto& p : own.pending) fds.push_back({p.fd, POLLIN, 0});
  if (waitFd >= 0) fds.push_back({waitFd, POLLIN, 0});
  if (fds.empty()) return false;
  if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return false;
  // The answer being waited for comes first; what else arrived waits for the loop.
  if (waitFd >= 0 && fds.back().revents) {
    if (waitReady) *waitReady = true;
    return false;
  }

  // Connections that are ready leave the list before any is handled: a procedure may
  // send a message itself and so pump this list again.
  std::vector<int> readyFds;
  for (std::size_t i = firstPending; i < firstPending + own.pending.size() && i < fds.size(); ++i)
    if (fds[i].revents) readyFds.push_back(fds[i].fd);
  bool ran = false;
  for (std::size_t i = 0; i < listening.size(); ++i)
    if (fds[i].revents & POLLIN) {
      const std::size_t before = own.pending.size();
      Accept(listening[i]);
      ran = ran || own.pending.size() > before;
      for (std::size_t k = before; k < own.pending.size(); ++k) readyFds.push_back(own.pending[k].fd);
    }
  std::vector<ThreadWindows::Pending> ready;
  for (auto it = own.pending.begin(); it != own.pending.end();) {
    if (std::find(readyFds.begin(), readyFds.end(), it->fd) != readyFds.end()) {
      ready.push_back(*it);
      it = own.pending.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& p : ready) {
    if (HandleConnection(p))
      ran = true;
    else
      own.pending.push_back(p);  // its message has not arrived yet
  }
  return ran;
}

void AddPollerOnce() {
  static std::once_flag once;
  std::call_once(once, [] { Standin::AddLoopPoller([] { return PumpOwnWindows(0); }); });
}

// The record of a window found on the station; the same handle for the same window.
HWND RemoteHandle(const std::string& address, pid_t pid) {
  Station& s = TheStation();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A window of this process is known by the handle its creator got.
  if (pid == getpid()) {
    for (const auto& [h, w] : s.windows)
      if (w->local && !w->destroyed && !w->address.empty() && w->address == address) return h;
    return nullptr;
  }
  auto [it, inserted] = s.remote.try_emplace({address, pid}, nullptr);
  if (inserted) {
    auto w = std::make_shared<Window>();
    w->handle = reinterpret_cast<HWND>(s.next += 4);
    w->address = address;
    w->pid = pid;
    s.windows.emplace(w->handle, w);
    it->second = w->handle;
  }
  return it->second;
}

int Connect(const std::string& address) {
  win32posix::Address a;
  if (!win32posix::AddressFromName(address, &a)) return -1;
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&a.addr), a.length) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

HWND Lookup(const char* kind, LPCWSTR className) {
  if (!className || !*className) return nullptr;
  win32posix::Address a;
  if (!win32posix::MakeAddress(kind, Standin::Utf8(LowerName(className)), &a)) return nullptr;
  const int fd = Connect(a.name);
  if (fd < 0) return nullptr;
  const pid_t pid = win32posix::PeerProcessId(fd);
  close(fd);
  return pid > 0 ? RemoteHandle(a.name, pid) : nullptr;
}

LRESULT SendToOtherThread(const Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
  Packet head{kPacketMagic, message, static_cast<std::uint64_t>(wParam), 0, 0, 0, 0};
  const unsigned char* block = nullptr;
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!data || data->cbData > kMaxCopyData || (data->cbData && !data->lpData)) return 0;
    head.dwData = data->dwData;
    head.cbData = data->cbData;
    block = static_cast<const unsigned char*>(data->lpData);
  } else {
    head.lParam = lParam;
  }
  std::vector<unsigned char> bytes(sizeof head + head.cbData);
  std::memcpy(bytes.data(), &head, sizeof head);
  if (head.cbData) std::memcpy(bytes.data() + sizeof head, block, head.cbData);

  const int fd = w.address.empty() ? -1 : Connect(w.address);
  if (fd < 0) return 0;
  // The window's process must still be the one it was found in.
  if (win32posix::PeerProcessId(fd) != w.pid ||
      send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
    close(fd);
    return 0;
  }
  // Waiting, a thread with windows handles what is sent to them (the deadlock rule).
  for (bool ready = false; !ready;) {
    if (t_windows.windows.empty()) {
      pollfd p{fd, POLLIN, 0};
      ready = poll(&p, 1, -1) > 0 || errno != EINTR;
    } else {
      PumpOwnWindows(-1, fd, &ready);
    }
  }
  std::int64_t result = 0;
  const ssize_t got = recv(fd, &result, sizeof result, 0);
  close(fd);
  return got == static_cast<ssize_t>(sizeof result) ? static_cast<LRESULT>(result) : 0;
}

}  // namespace

namespace win32posix {

std::string StationName() {
  static const std::string name = [] {
    const char* env = std::getenv(kStationVariable);
    return env && *env ? std::string(env) : "p" + std::to_string(getpid());
  }();
  return name;
}

bool AddressFromName(std::string_view name, Address* out) {
  if (name.empty() || name.size() + 1 > sizeof(out->addr.sun_path) || name.find('\0') != std::string_view::npos)
    return false;
  *out = Address{};
  out->addr.sun_family = AF_UNIX;
  std::memcpy(out->addr.sun_path + 1, name.data(), name.size());
  out->length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  out->name = std::string(name);
  return true;
}

bool MakeAddress(std::string_view kind, std::string_view name, Address* out) {
  std::string full = "zvstation/" + StationName() + "/";
  full += kind;
  full += "/";
  full += name;
  return AddressFromName(full, out);
}

int PeerProcessId(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 ? cred.pid : 0;
}

}  // namespace win32posix

extern "C" {

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* c) {
  if (!c || c->cbSize != sizeof(WNDCLASSEXW) || !c->lpfnWndProc || !c->lpszClassName || !*c->lpszClassName) return 0;
  Station& s = TheStation();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.classes.emplace(LowerName(c->lpszClassName), c->lpfnWndProc).second) return 0;
  return ++s.atoms;
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE) {
  if (!className) return FALSE;
  const std::u16string key = LowerName(className);
  Station& s = TheStation();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const auto& [h, w] : s.windows)
    if (w->local && !w->destroyed && LowerName(w->className) == key) return FALSE;
  return s.classes.erase(key) ? TRUE : FALSE;
}

HWND WINAPI CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR, DWORD, INT, INT, INT, INT, HWND parent, HANDLE,
                            HINSTANCE, void*) {
  if (!className || (parent && parent != HWND_MESSAGE)) return nullptr;
  const std::u16string key = LowerName(className);
  WNDPROC proc = nullptr;
  {
    Station& s = TheStation();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.classes.find(key);
    if (it == s.classes.end()) return nullptr;
    proc = it->second;
  }
  win32posix::Address a;
  if (!win32posix::MakeAddress(parent == HWND_MESSAGE ? "msg" : "win", Standin::Utf8(key), &a)) return nullptr;
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return nullptr;
  // A name that is bound belongs to the first live window of the class on the station;
  // this one then stays local to its thread.
  if (bind(fd, reinterpret_cast<const sockaddr*>(&a.addr), a.length) != 0) {
    const bool taken = errno == EADDRINUSE;
    close(fd);
    if (!taken) return nullptr;
    fd = -1;
    a.name.clear();
  } else if (listen(fd, 64) != 0) {
    close(fd);
    return nullptr;
  }
  auto w = std::make_shared<Window>();
  w->local = true;
  w->className = className;
  w->proc = proc;
  w->owner = std::this_thread::get_id();
  w->listenFd = fd;
  w->address = a.name;
  w->pid = getpid();
  {
    Station& s = TheStation();
    std::lock_guard<std::mutex> lock(s.mutex);
    w->handle = reinterpret_cast<HWND>(s.next += 4);
    s.windows.emplace(w->handle, w);
  }
  t_windows.windows.push_back(w);
  AddPollerOnce();
  return w->handle;
}

BOOL WINAPI DestroyWindow(HWND h) {
  const auto w = Find(h);
  if (!w || !w->local || w->owner != std::this_thread::get_id() || w->destroyed) return FALSE;
  w->destroyed = true;
  if (w->listenFd >= 0) close(w->listenFd);
  w->listenFd = -1;
  ThreadWindows& own = t_windows;
  own.windows.erase(std::remove(own.windows.begin(), own.windows.end(), w), own.windows.end());
  for (auto it = own.pending.begin(); it != own.pending.end();) {
    if (it->window == w) {
      close(it->fd);  // the sender's SendMessageW answers 0
      it = own.pending.erase(it);
    } else {
      ++it;
    }
  }
  std::lock_guard<std::mutex> lock(TheStation().mutex);
  TheStation().windows.erase(h);
  return TRUE;
}

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  if (windowName) return nullptr;
  return Lookup("win", className);
}

HWND WINAPI FindWindowExW(HWND parent, HWND after, LPCWSTR className, LPCWSTR windowName) {
  if (parent != HWND_MESSAGE || after || windowName) return nullptr;
  return Lookup("msg", className);
}

LRESULT WINAPI SendMessageW(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto w = Find(h);
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    Standin::Record("win32", "SendMessageW",
                    "msg=0x4A; wParam=" + std::to_string(wParam) + "; cbData=" + std::to_string(data ? data->cbData : 0));
  }
  if (!w || w->destroyed) return 0;
  if (w->local && w->owner == std::this_thread::get_id()) return CallProc(*w, getpid(), message, wParam, lParam);
  return SendToOtherThread(*w, message, wParam, lParam);
}

LRESULT WINAPI DefWindowProcW(HWND, UINT, WPARAM, LPARAM) { return 0; }

DWORD WINAPI GetWindowThreadProcessId(HWND h, DWORD* processId) {
  const auto w = Find(h);
  if (processId) *processId = w ? static_cast<DWORD>(w->pid) : 0;
  if (!w || !w->local) return 0;
  return static_cast<DWORD>(std::hash<std::thread::id>()(w->owner));
}

BOOL WINAPI AllowSetForegroundWindow(DWORD processId) {
  Standin::Record("win32", "AllowSetForegroundWindow", std::to_string(processId));
  return TRUE;
}

BOOL WINAPI GetSentMessageSenderProcessId(DWORD* processId) {
  if (!processId || t_sender <= 0) return FALSE;
  *processId = static_cast<DWORD>(t_sender);
  return TRUE;
}

}  // extern "C"

namespace Win32Standin {

std::string StationName() { return win32posix::StationName(); }

std::vector<std::u16string> LiveWindowClasses() {
  std::vector<std::u16string> classes;
  Station& s = TheStation();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const auto& [h, w] : s.windows)
    if (w->local && !w->destroyed) classes.push_back(w->className);
  return classes;
}

}  // namespace Win32Standin
