// The window station within one process.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "standin/UiLoop.h"
#include "win32/Win32.h"
#include "win32/WinUser.h"
#include "win32/standin/Win32Standin.h"

namespace {

// What the test windows' procedures saw; the procedures run on their owner thread.
struct Seen {
  std::atomic<int> messages{0};
  std::atomic<UINT> message{0};
  std::atomic<DWORD> sender{0};
  // The members from here on are not atomic: a test may read them only on the thread that ran
  // Record, or after joining that thread.
  std::vector<unsigned char> block;
  const void* blockAddress = nullptr;
  ULONG_PTR dwData = 0;
  WPARAM wParam = 0;
};
Seen g_seen;
HWND g_peer = nullptr;  // where the procedure "Relay" sends on to

// Answers 40 + wParam, so wParam 2 gives 42 and even wParam 0 gives 40. A handled message can thus
// be told from the 0 that a send to no window gives.
LRESULT WINAPI Record(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  g_seen.message = message;
  g_seen.wParam = wParam;
  DWORD sender = 0;
  if (GetSentMessageSenderProcessId(&sender)) g_seen.sender = sender;
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const auto* bytes = static_cast<const unsigned char*>(data->lpData);
    // The bytes are copied because the block is valid only while the message is being handled; the
    // address below is kept for comparison and is not read through.
    g_seen.block.assign(bytes, bytes + data->cbData);
    g_seen.blockAddress = data->lpData;
    g_seen.dwData = data->dwData;
  }
  ++g_seen.messages;
  return 40 + static_cast<LRESULT>(wParam);
}

// Drops the incoming message number and always sends on 0x400. g_peer must be set before the first
// message arrives here.
LRESULT WINAPI Relay(HWND, UINT, WPARAM wParam, LPARAM) {
  return 1000 + SendMessageW(g_peer, 0x400, wParam, 0);
}

class WindowStationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Standin::ResetUiLoop();
    // message, wParam, dwData and blockAddress keep what an earlier test left, so a test has to
    // cause a message before it checks them.
    g_seen.messages = 0;
    g_seen.sender = 0;
    g_seen.block.clear();
  }
  void TearDown() override {
    // Windows go before classes, since a class with a living window refuses to be unregistered. A
    // handle the test has already destroyed just gets FALSE here.
    for (HWND w : windows) DestroyWindow(w);
    for (const std::u16string& c : classes) UnregisterClassW(c.c_str(), nullptr);
  }
  // The letter keeps names within one test apart: "Top" and "Msg" become "Top_a" and "Msg_b".
  std::u16string Class(const std::u16string& name, WNDPROC proc = Record) {
    const std::u16string full = name + u"_" + std::u16string(1, static_cast<char16_t>(u'a' + counter++));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = full.c_str();
    EXPECT_NE(RegisterClassExW(&wc), 0);
    classes.push_back(full);
    return full;
  }
  // The default parent makes a message-only window, nullptr a top-level one. Failures are returned
  // but not recorded, so windows.back() is the newest window made here.
  HWND Make(const std::u16string& cls, HWND parent = HWND_MESSAGE) {
    HWND w = CreateWindowExW(0, cls.c_str(), nullptr, 0, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
    if (w) windows.push_back(w);
    return w;
  }
  // A send from another thread is answered only while the owner thread runs its loop, so tests
  // pump first and join afterwards; joining first would block both threads.
  static bool Pump(const std::function<bool()>& done) { return Standin::UiLoop::Current().RunRealTime(done, 5000); }

  std::vector<HWND> windows;
  std::vector<std::u16string> classes;
  int counter = 0;
};

TEST_F(WindowStationTest, AClassIsRegisteredOnceAndItsFirstWindowIsTheOneFound) {
  const std::u16string cls = Class(u"Host");
  WNDCLASSEXW again{};
  again.cbSize = sizeof again;
  again.lpfnWndProc = Record;
  again.lpszClassName = cls.c_str();
  EXPECT_EQ(RegisterClassExW(&again), 0);
  EXPECT_EQ(CreateWindowExW(0, u"NeverRegistered", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr),
            nullptr);

  const HWND first = Make(cls);
  const HWND second = Make(cls);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, cls.c_str(), nullptr), first);
  EXPECT_EQ(SendMessageW(second, 0x401, 2, 0), 42);  // its own thread still reaches it
  EXPECT_FALSE(UnregisterClassW(cls.c_str(), nullptr));
  EXPECT_EQ(Win32Standin::LiveWindowClasses(), (std::vector<std::u16string>{cls, cls}));
  EXPECT_TRUE(DestroyWindow(first));
  EXPECT_FALSE(DestroyWindow(first));
  // The second window still lives but is not found: the name belonged to the first one and does
  // not pass on.
  EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, cls.c_str(), nullptr), nullptr);
  EXPECT_NE(Make(cls), nullptr);  // the name is free again
  EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, cls.c_str(), nullptr), windows.back());
}

TEST_F(WindowStationTest, FindingTellsTopLevelFromMessageOnlyWindows) {
  const std::u16string top = Class(u"Top"), message = Class(u"Msg");
  const HWND topWindow = Make(top, nullptr);
  const HWND messageWindow = Make(message);
  EXPECT_EQ(FindWindowW(top.c_str(), nullptr), topWindow);
  EXPECT_EQ(FindWindowW(message.c_str(), nullptr), nullptr);
  EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, message.c_str(), nullptr), messageWindow);
  EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, top.c_str(), nullptr), nullptr);
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(messageWindow, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());
  DestroyWindow(messageWindow);
  EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, message.c_str(), nullptr), nullptr);
}

TEST_F(WindowStationTest, ACopyDataBlockSentFromAnotherThreadArrivesAsTheOwnersCopy) {
  const HWND w = Make(Class(u"Copy"));
  const std::vector<unsigned char> payload = {1, 2, 3, 0, 250};
  // -1 means no answer yet; it cannot be mistaken for one, as Record gives 40 or more here.
  std::atomic<LRESULT> result{-1};
  const void* senderAddress = payload.data();
  std::thread sender([&] {
    COPYDATASTRUCT data{9, static_cast<DWORD>(payload.size()), const_cast<unsigned char*>(payload.data())};
    result = SendMessageW(w, WM_COPYDATA, 2, reinterpret_cast<LPARAM>(&data));
  });
  // Handled when the owner thread's loop runs.
  EXPECT_TRUE(Pump([&] { return result != -1; }));
  sender.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(g_seen.block, payload);
  // Both threads share one address space, so only a differing address shows that the procedure was
  // handed a copy.
  EXPECT_NE(g_seen.blockAddress, senderAddress);
  EXPECT_EQ(g_seen.dwData, 9u);
  EXPECT_EQ(g_seen.wParam, 2u);
  EXPECT_EQ(g_seen.sender, GetCurrentProcessId());
  // Outside a window procedure there is no sender to report.
  DWORD outside = 0;
  EXPECT_FALSE(GetSentMessageSenderProcessId(&outside));
}

TEST_F(WindowStationTest, AThreadWaitingInASendHandlesWhatIsSentToItsOwnWindows) {
  // The main thread's window relays every message to a window of the other thread, which
  // is itself waiting for the main thread's answer: without the rule both would wait.
  const std::u16string relay = Class(u"Relay", Relay), record = Class(u"Record");
  const HWND main = Make(relay);
  std::atomic<HWND> other{nullptr};
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] {
    const HWND own = CreateWindowExW(0, record.c_str(), nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                     nullptr);
    // Set before the send below, because Relay reads it on the main thread while this thread
    // waits.
    g_peer = own;
    other = own;
    // The 5 goes to Relay on the main thread, which sends it back to this thread's window; Record
    // answers 45 from inside this waiting call, and Relay makes it 1045.
    result = SendMessageW(main, 0x400, 5, 0);
    // A window has to be destroyed by the thread that created it, so this one is not left to
    // TearDown.
    DestroyWindow(own);
  });
  EXPECT_TRUE(Pump([&] { return result != -1; }));
  worker.join();
  EXPECT_EQ(result, 1045);  // the relay's 1000 + the worker's window's 40 + 5
  EXPECT_EQ(g_seen.message, 0x400u);
  ASSERT_NE(other.load(), nullptr);
  EXPECT_EQ(SendMessageW(other, 0x400, 0, 0), 0);  // destroyed: nothing answers
}

TEST_F(WindowStationTest, ASendToTheOwnThreadsWindowCallsItsProcedureDirectly) {
  const HWND w = Make(Class(u"Direct"));
  EXPECT_EQ(SendMessageW(w, 0x401, 1, 0), 41);
  EXPECT_EQ(g_seen.sender, GetCurrentProcessId());
  EXPECT_EQ(SendMessageW(nullptr, 0x401, 1, 0), 0);
}

}  // namespace
