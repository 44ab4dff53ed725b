// The window station across processes: this test process and the player stand-in.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/TempFolder.h"
#include "player/PlayerLog.h"
#include "standin/UiLoop.h"
#include "standin/Utf.h"
#include "win32/WinUser.h"
#include "win32/standin/Win32Standin.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::vector<unsigned char>> g_blocks;
std::vector<DWORD> g_senders;

LRESULT WINAPI HostProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_COPYDATA) return 0;
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  const auto* bytes = static_cast<const unsigned char*>(data->lpData);
  g_blocks.emplace_back(bytes, bytes + data->cbData);
  DWORD sender = 0;
  GetSentMessageSenderProcessId(&sender);
  g_senders.push_back(sender);
  return 0;
}

// A play record as the player reads it: key, command, pid, then three text fields.
std::vector<unsigned char> PlayRecord(int key, const std::u16string& title) {
  std::vector<unsigned char> r(6156, 0);
  const std::int32_t command = 1;
  const std::uint32_t pid = GetCurrentProcessId();
  std::memcpy(&r[0], &key, 4);
  std::memcpy(&r[4], &command, 4);
  std::memcpy(&r[8], &pid, 4);
  std::memcpy(&r[12], title.data(), title.size() * 2);
  return r;
}

class CrossProcessStationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Standin::ResetUiLoop();
    g_blocks.clear();
    g_senders.clear();
    folder = host::MakeTempFolder("zv-station");
    Win32Standin::SetChildEnvironment("ZV_PLAYER_LOG", folder);
    hostClass = u"ZelvoFlashHostWnd_" + Standin::Utf16(std::to_string(getpid()));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = hostClass.c_str();
    ASSERT_NE(RegisterClassExW(&wc), 0);
    host = CreateWindowExW(0, hostClass.c_str(), nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
  }
  void TearDown() override {
    if (info.hProcess) {
      CloseHandle(info.hThread);
      CloseHandle(info.hProcess);
    }
    Win32Standin::KillLiveChildren();
    Win32Standin::ClearChildEnvironment();
    DestroyWindow(host);
    UnregisterClassW(hostClass.c_str(), nullptr);
    fs::remove_all(folder);
  }
  HWND StartPlayer(const std::string& id, const std::string& script) {
    Win32Standin::SetChildEnvironment("ZV_PLAYER_SCRIPT", script);
    std::u16string app = Standin::Utf16(PlayerLog::Program()), line = Standin::Utf16(id + "@Zelvo");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    EXPECT_TRUE(CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &info));
    EXPECT_EQ(WaitForInputIdle(info.hProcess, INFINITE), 0u);
    return FindWindowW((u"VidoraWnd_" + Standin::Utf16(id)).c_str(), nullptr);
  }

  std::string folder;
  std::u16string hostClass;
  HWND host = nullptr;
  PROCESS_INFORMATION info{};
};

TEST_F(CrossProcessStationTest, ThePlayerGetsTheRecordAndItsRequestsReachTheSenderWhileItWaits) {
  const HWND player = StartPlayer("{P1}", "request=1:share:inside,request=1:close");
  ASSERT_NE(player, nullptr);
  DWORD owner = 0;
  GetWindowThreadProcessId(player, &owner);
  EXPECT_EQ(owner, info.dwProcessId);
  EXPECT_EQ(FindWindowW(u"VidoraWnd_{P1}", nullptr), player);  // the same window, the same handle

  std::vector<unsigned char> record = PlayRecord(3, u"T");
  COPYDATASTRUCT data{1, static_cast<DWORD>(record.size()), record.data()};
  EXPECT_EQ(SendMessageW(player, WM_COPYDATA, 1, reinterpret_cast<LPARAM>(&data)), 0);
  // The share request came while this thread waited in the send.
  ASSERT_EQ(g_blocks.size(), 1u);
  EXPECT_EQ(g_blocks[0], (std::vector<unsigned char>{2, 0, 0, 0, 3, 0, 0, 0}));
  EXPECT_EQ(g_senders[0], info.dwProcessId);
  // The close request comes after the send, to the loop.
  EXPECT_TRUE(Standin::UiLoop::Current().RunRealTime([] { return g_blocks.size() == 2; }, 5000));
  EXPECT_EQ(g_blocks[1], (std::vector<unsigned char>{1, 0, 0, 0, 3, 0, 0, 0}));
  EXPECT_EQ(PlayerLog::Lines(folder, "{P1}", "play"),
            std::vector<std::string>{"play key=3 cmd=1 pid=" + std::to_string(getpid()) + " title=T page= video= tails=zero"});

  // Once the player is gone, its window answers nothing.
  TerminateProcess(info.hProcess, 0);
  WaitForSingleObject(info.hProcess, INFINITE);
  EXPECT_EQ(SendMessageW(player, WM_COPYDATA, 1, reinterpret_cast<LPARAM>(&data)), 0);
  EXPECT_EQ(FindWindowW(u"VidoraWnd_{P1}", nullptr), nullptr);
}

TEST_F(CrossProcessStationTest, APlayerThatDiesInTheHandlerAnswersZero) {
  const HWND player = StartPlayer("{P2}", "die-at=1");
  ASSERT_NE(player, nullptr);
  std::vector<unsigned char> record = PlayRecord(1, u"");
  COPYDATASTRUCT data{1, static_cast<DWORD>(record.size()), record.data()};
  EXPECT_EQ(SendMessageW(player, WM_COPYDATA, 1, reinterpret_cast<LPARAM>(&data)), 0);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 5000), WAIT_OBJECT_0);
}

TEST_F(CrossProcessStationTest, APacketOfTheWrongShapeIsAnsweredZeroAndNotHandled) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Class names are not case-sensitive: the station names them in lower case.
  const std::string name = "zvstation/" + Win32Standin::StationName() + "/msg/zelvoflashhostwnd_" + std::to_string(getpid());
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  for (std::size_t size : {std::size_t(3), std::size_t(48), std::size_t(100)}) {
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&addr), length), 0);
    std::vector<unsigned char> junk(size, 0xAB);
    ASSERT_EQ(send(fd, junk.data(), junk.size(), MSG_NOSIGNAL), static_cast<ssize_t>(size));
    std::int64_t answer = -1;
    Standin::UiLoop::Current().RunRealTime([&] { return recv(fd, &answer, sizeof answer, MSG_DONTWAIT) >= 0; }, 5000);
    EXPECT_EQ(answer, 0) << size;
    close(fd);
  }
  EXPECT_TRUE(g_blocks.empty());
}

}  // namespace
