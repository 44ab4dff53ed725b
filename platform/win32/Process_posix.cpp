// Processes, threads, waits and module paths over POSIX: children are started with
// posix_spawn and held through a process descriptor (pidfd), so that a wait or a kill can
// only ever reach the child itself; a child is reaped only when its handle is closed (or
// by the stand-in's KillLiveChildren).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "standin/Journal.h"
#include "standin/Utf.h"
#include "win32/Process.h"
#include "win32/Station_posix.h"
#include "win32/standin/Win32Standin.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct HandleObject {
  virtual ~HandleObject() = default;
};

struct ProcessObject final : HandleObject {
  ~ProcessObject() override {
    if (pidfd >= 0) close(pidfd);
    if (idleFd >= 0) close(idleFd);
  }
  pid_t pid = 0;
  int pidfd = -1;
  int idleFd = -1;  // the datagram socket the child reports its idle loop to
  std::atomic<bool> idle{false};
  std::mutex reapMutex;
  bool reaped = false;
};

struct ThreadObject final : HandleObject {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

// The thread handle that CreateProcessW hands out: it only needs closing.
struct PlaceholderObject final : HandleObject {};

std::mutex& TableMutex() {
  static std::mutex m;
  return m;
}
// Open handles by value. Operations copy the shared pointer out, so a handle closed on
// another thread meanwhile stays valid until they are done with it.
std::map<void*, std::shared_ptr<HandleObject>>& Handles() {
  static auto* handles = new std::map<void*, std::shared_ptr<HandleObject>>();  // reachable for the whole run
  return *handles;
}
// Children started and not yet reaped, whether or not a handle to them is open.
std::vector<std::shared_ptr<ProcessObject>>& Children() {
  static auto* children = new std::vector<std::shared_ptr<ProcessObject>>();
  return *children;
}

HANDLE AddHandle(std::shared_ptr<HandleObject> object) {
  HANDLE h = object.get();
  std::lock_guard<std::mutex> lock(TableMutex());
  Handles().emplace(h, std::move(object));
  return h;
}

template <class T>
std::shared_ptr<T> Lookup(HANDLE h) {
  std::lock_guard<std::mutex> lock(TableMutex());
  auto it = Handles().find(h);
  return it == Handles().end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
}

// poll's timeout for a Win32 wait of ms until deadline.
int PollTimeout(DWORD ms, Clock::time_point deadline) {
  if (ms == INFINITE) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

bool HasEnded(ProcessObject& p, int timeoutMs) {
  {
    std::lock_guard<std::mutex> lock(p.reapMutex);
    if (p.reaped) return true;
  }
  pollfd fd{p.pidfd, POLLIN, 0};
  int n;
  do n = poll(&fd, 1, timeoutMs);
  while (n < 0 && errno == EINTR);
  return n > 0;
}

void Reap(ProcessObject& p) {
  {
    std::lock_guard<std::mutex> lock(p.reapMutex);
    if (!p.reaped) {
      int status = 0;
      while (waitpid(p.pid, &status, 0) < 0 && errno == EINTR) {
      }
      p.reaped = true;
    }
  }
  std::lock_guard<std::mutex> lock(TableMutex());
  auto& children = Children();
  children.erase(std::remove_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == &p; }),
                 children.end());
}

// Children whose handles were closed while they still ran are reaped once they end.
void ReapClosedChildren() {
  std::vector<std::shared_ptr<ProcessObject>> closed;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    for (const auto& child : Children())
      if (!Handles().count(child.get())) closed.push_back(child);
  }
  for (const auto& child : closed)
    if (HasEnded(*child, 0)) Reap(*child);
}

std::mutex& EnvMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::string>& ChildEnvironment() {
  static auto* env = new std::map<std::string, std::string>();
  return *env;
}

// The child's environment: the caller's, with the station's variables and the stand-in's
// additions put in place of any of the same names.
std::vector<std::string> ChildEnvironmentFor(const std::string& idleName) {
  std::map<std::string, std::string> extra;
  {
    std::lock_guard<std::mutex> lock(EnvMutex());
    extra = ChildEnvironment();
  }
  extra[win32posix::kStationVariable] = win32posix::StationName();
  extra[win32posix::kIdleVariable] = idleName;
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    if (!extra.count(name)) env.push_back(entry);
  }
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

// The socket a child reports its idle loop to; the kernel attaches the sender's
// credentials, so only the child's own report counts.
int MakeIdleSocket(std::string* name) {
  static std::atomic<unsigned> sequence{0};
  win32posix::Address address;
  if (!win32posix::MakeAddress("idle", std::to_string(getpid()) + "." + std::to_string(++sequence), &address))
    return -1;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  const int on = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
      bind(fd, reinterpret_cast<const sockaddr*>(&address.addr), address.length) != 0) {
    close(fd);
    return -1;
  }
  *name = address.name;
  return fd;
}

// Reads the pending reports; true when one came from pid.
bool TakeIdleReport(int fd, pid_t pid) {
  bool fromChild = false;
  for (;;) {
    char byte;
    iovec iov{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    if (recvmsg(fd, &msg, MSG_DONTWAIT) < 0) return fromChild;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_CREDENTIALS) continue;
      ucred cred;
      std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
      if (cred.pid == pid) fromChild = true;
    }
  }
}

std::string ArgsText(const std::string& path, const std::string& commandLine, const std::string& folder) {
  return "path=" + path + "; cmdline=" + commandLine + "; cwd=" + folder;
}

// Loaded modules: handles are indexes into a table that never shrinks, so a stale handle
// never reaches freed memory.
struct LoadedModule {
  std::u16string name;
  std::string path;
  bool loaded = true;
};
std::mutex& ModuleMutex() {
  static std::mutex m;
  return m;
}
std::vector<LoadedModule>& Modules() {
  static auto* modules = new std::vector<LoadedModule>();
  return *modules;
}
constexpr std::uintptr_t kExecutableModule = 0x400000;
constexpr std::uintptr_t kFirstModule = 0x10000000;

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }
bool SameName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           return Lower(x) == Lower(y);
         });
}

std::string ExecutablePath() {
  std::string path(PATH_MAX, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

}  // namespace

extern "C" {

BOOL WINAPI CreateProcessW(LPCWSTR application, LPWSTR commandLine, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*,
                           BOOL, DWORD creationFlags, void* environment, LPCWSTR currentDirectory,
                           STARTUPINFOW* startupInfo, PROCESS_INFORMATION* info) {
  if (!application || !startupInfo || !info || creationFlags != 0 || environment) return FALSE;
  ReapClosedChildren();
  const std::string path = Standin::Utf8(application);
  const std::string argv0 = Standin::Utf8(commandLine ? commandLine : application);
  const std::string folder = currentDirectory ? Standin::Utf8(currentDirectory) : std::string();
  Standin::Record("win32", "CreateProcessW", ArgsText(path, argv0, folder));

  std::string idleName;
  const int idleFd = MakeIdleSocket(&idleName);
  if (idleFd < 0) return FALSE;
  // Everything the child needs is built before the spawn.
  std::vector<std::string> env = ChildEnvironmentFor(idleName);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg = argv0;
  char* argv[] = {arg.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // posix_spawn reports a program that cannot be run (or a folder that cannot be
  // entered) as its result, before it returns.
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    close(idleFd);
    return FALSE;
  }
  const int pidfd = pidfd_open(pid, 0);
  if (pidfd < 0) {
    // Not reaped yet, so the pid is still this child's.
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(idleFd);
    return FALSE;
  }
  fcntl(pidfd, F_SETFD, FD_CLOEXEC);

  auto process = std::make_shared<ProcessObject>();
  process->pid = pid;
  process->pidfd = pidfd;
  process->idleFd = idleFd;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    Children().push_back(process);
  }
  info->hProcess = AddHandle(process);
  info->hThread = AddHandle(std::make_shared<PlaceholderObject>());
  info->dwProcessId = static_cast<DWORD>(pid);
  info->dwThreadId = 0;
  return TRUE;
}

DWORD WINAPI WaitForInputIdle(HANDLE h, DWORD ms) {
  const auto process = Lookup<ProcessObject>(h);
  if (!process) return WAIT_FAILED;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms == INFINITE ? 0 : ms);
  for (;;) {
    if (process->idle) return 0;
    if (TakeIdleReport(process->idleFd, process->pid)) {
      process->idle = true;
      return 0;
    }
    {
      std::lock_guard<std::mutex> lock(process->reapMutex);
      if (process->reaped) return WAIT_FAILED;
    }
    pollfd fds[2] = {{process->idleFd, POLLIN, 0}, {process->pidfd, POLLIN, 0}};
    const int timeout = PollTimeout(ms, deadline);
    const int n = poll(fds, 2, timeout);
    if (n < 0 && errno != EINTR) return WAIT_FAILED;
    if (fds[0].revents & POLLIN) continue;
    if (fds[1].revents) {
      // Ended: a report it sent before it went still counts.
      if (!TakeIdleReport(process->idleFd, process->pid)) return WAIT_FAILED;
      process->idle = true;
      return 0;
    }
    if (n == 0 && timeout >= 0) return WAIT_TIMEOUT;
  }
}

DWORD WINAPI WaitForSingleObject(HANDLE h, DWORD ms) {
  if (const auto process = Lookup<ProcessObject>(h)) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms == INFINITE ? 0 : ms);
    for (;;) {
      const int timeout = PollTimeout(ms, deadline);
      if (HasEnded(*process, timeout)) return WAIT_OBJECT_0;
      if (timeout >= 0 && Clock::now() >= deadline) return WAIT_TIMEOUT;
    }
  }
  if (const auto thread = Lookup<ThreadObject>(h)) {
    std::unique_lock<std::mutex> lock(thread->mutex);
    if (ms == INFINITE) {
      thread->ended.wait(lock, [&] { return thread->done; });
      return WAIT_OBJECT_0;
    }
    return thread->ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return thread->done; }) ? WAIT_OBJECT_0
                                                                                                       : WAIT_TIMEOUT;
  }
  return WAIT_FAILED;
}

BOOL WINAPI TerminateProcess(HANDLE h, UINT exitCode) {
  const auto process = Lookup<ProcessObject>(h);
  if (!process) return FALSE;
  Standin::Record("win32", "TerminateProcess", "pid=" + std::to_string(process->pid) + "; code=" + std::to_string(exitCode));
  // Through the descriptor: a process that has ended (even one reaped) answers ESRCH,
  // never another process that got the same pid.
  return pidfd_send_signal(process->pidfd, SIGKILL, nullptr, 0) == 0 ? TRUE : FALSE;
}

BOOL WINAPI CloseHandle(HANDLE h) {
  std::shared_ptr<HandleObject> object;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    auto it = Handles().find(h);
    if (it == Handles().end()) return FALSE;
    object = std::move(it->second);
    Handles().erase(it);
  }
  // A child that still runs stays among the children, to be reaped once it ends.
  if (auto process = std::dynamic_pointer_cast<ProcessObject>(object))
    if (HasEnded(*process, 0)) Reap(*process);
  return TRUE;
}

DWORD WINAPI GetProcessId(HANDLE h) {
  const auto process = Lookup<ProcessObject>(h);
  return process ? static_cast<DWORD>(process->pid) : 0;
}

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

HANDLE WINAPI CreateThread(SECURITY_ATTRIBUTES*, SIZE_T, LPTHREAD_START_ROUTINE start, void* parameter,
                           DWORD creationFlags, DWORD* threadId) {
  if (!start || creationFlags != 0) return nullptr;
  auto thread = std::make_shared<ThreadObject>();
  try {
    std::thread([thread, start, parameter] {
      start(parameter);
      {
        std::lock_guard<std::mutex> lock(thread->mutex);
        thread->done = true;
      }
      thread->ended.notify_all();
    }).detach();
  } catch (...) {
    return nullptr;
  }
  if (threadId) *threadId = 0;
  return AddHandle(thread);
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR name) {
  if (!name) return reinterpret_cast<HMODULE>(kExecutableModule);
  std::lock_guard<std::mutex> lock(ModuleMutex());
  const auto& modules = Modules();
  for (std::size_t i = 0; i < modules.size(); ++i)
    if (modules[i].loaded && SameName(modules[i].name, name)) return reinterpret_cast<HMODULE>(kFirstModule + 16 * i);
  return nullptr;
}

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::string path;
  const auto value = reinterpret_cast<std::uintptr_t>(module);
  if (!module || value == kExecutableModule) {
    path = ExecutablePath();
  } else {
    std::lock_guard<std::mutex> lock(ModuleMutex());
    const std::size_t index = (value - kFirstModule) / 16;
    if (value < kFirstModule || (value - kFirstModule) % 16 || index >= Modules().size() || !Modules()[index].loaded)
      return 0;
    path = Modules()[index].path;
  }
  if (path.empty()) return 0;
  const std::u16string text = Standin::Utf16(path);
  const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::copy_n(text.begin(), n, buffer);
  buffer[n] = 0;
  return n < text.size() ? size : static_cast<DWORD>(n);
}

}  // extern "C"

namespace Win32Standin {

void SetLoadedModule(const std::u16string& name, const std::string& localPath) {
  std::lock_guard<std::mutex> lock(ModuleMutex());
  for (LoadedModule& m : Modules())
    if (SameName(m.name, name)) m.loaded = false;
  Modules().push_back({name, localPath, true});
}

void ClearLoadedModules() {
  std::lock_guard<std::mutex> lock(ModuleMutex());
  for (LoadedModule& m : Modules()) m.loaded = false;
}

void SetChildEnvironment(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> lock(EnvMutex());
  ChildEnvironment()[name] = value;
}

void ClearChildEnvironment() {
  std::lock_guard<std::mutex> lock(EnvMutex());
  ChildEnvironment().clear();
}

std::size_t LiveChildCount() {
  ReapClosedChildren();
  std::lock_guard<std::mutex> lock(TableMutex());
  return Children().size();
}

std::size_t KillLiveChildren() {
  std::vector<std::shared_ptr<ProcessObject>> children;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    children = Children();
  }
  for (const auto& child : children) {
    pidfd_send_signal(child->pidfd, SIGKILL, nullptr, 0);
    Reap(*child);
  }
  return children.size();
}

void ReportInputIdle() {
  const char* name = std::getenv(win32posix::kIdleVariable);
  win32posix::Address address;
  if (!name || !win32posix::AddressFromName(name, &address)) return;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  const char byte = 1;
  sendto(fd, &byte, 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address.addr), address.length);
  close(fd);
}

}  // namespace Win32Standin
