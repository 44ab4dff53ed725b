/*
 * Runs real child processes and threads through the Win32-shaped calls and checks what callers
 * rely on: failed starts, idle reports, the lifetime of handles and pids, thread waits, module
 * paths and new GUIDs. The process tests start a child through the fixture, wait on its handle and
 * close it, then often compare the count of live children. That count, the child environment, the
 * journal and the module table outlast a single test, so the fixture resets them around each of
 * its tests.
 */
#include "win32/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "host/TempFolder.h"
#include "player/PlayerLog.h"
#include "standin/Journal.h"
#include "standin/Utf.h"
#include "win32/ComBase.h"
#include "win32/standin/Win32Standin.h"

namespace {

namespace fs = std::filesystem;

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = host::MakeTempFolder("zv-process");
    Win32Standin::SetChildEnvironment("ZV_PLAYER_LOG", folder);
    Standin::ClearJournal();
  }
  // Children are killed first, since one still running could write into the folder while it is
  // being removed. This also runs after a failed ASSERT, which leaves a test before its own
  // clean-up.
  void TearDown() override {
    Win32Standin::KillLiveChildren();
    Win32Standin::ClearChildEnvironment();
    Win32Standin::ClearLoadedModules();
    fs::remove_all(folder);
  }

  // Starts program with commandLine in workFolder; TRUE and *info on success.
  static BOOL Start(const std::string& program, const std::string& commandLine, const std::string& workFolder,
                    PROCESS_INFORMATION* info) {
    std::u16string app = Standin::Utf16(program), line = Standin::Utf16(commandLine), cwd = Standin::Utf16(workFolder);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    *info = PROCESS_INFORMATION{};
    // The command line goes in through data() because CreateProcessW takes a writable buffer. An
    // empty workFolder becomes a null directory, so the child starts in the parent's current one.
    return CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          workFolder.empty() ? nullptr : cwd.c_str(), &si, info);
  }
  // info keeps the old handle values, which a later check uses to show that closed handles are
  // refused.
  static void Close(PROCESS_INFORMATION& info) {
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }

  std::string folder;
};

TEST_F(ProcessTest, StartsExactlyTheProgramInItsFolderWithTheWholeCommandLineAndNoInheritedDescriptor) {
  // A descriptor the parent left inheritable still does not reach the child.
  const int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 3);
  PROCESS_INFORMATION info;
  ASSERT_TRUE(Start(PlayerLog::Program(), "{ID-1}@Zelvo", folder, &info));
  // Closed only now: the descriptor had to be open while the child was created for the check to
  // mean anything.
  close(leaked);
  EXPECT_EQ(GetProcessId(info.hProcess), info.dwProcessId);
  EXPECT_EQ(WaitForInputIdle(info.hProcess, INFINITE), 0u);
  ASSERT_TRUE(PlayerLog::WaitForLines(folder, "{ID-1}", "start"));
  // argv0 is the command line's text and not the program's path, because the two are passed
  // separately.
  EXPECT_EQ(PlayerLog::Lines(folder, "{ID-1}", "start")[0], "start argv0={ID-1}@Zelvo cwd=" +
                                                                 fs::canonical(folder).string() + " fds=0 pid=" +
                                                                 std::to_string(info.dwProcessId));
  const auto started = Standin::JournalFind("win32", "CreateProcessW");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].args, std::string("path=") + PlayerLog::Program() + "; cmdline={ID-1}@Zelvo; cwd=" + folder);

  // A zero timeout only polls. WAIT_TIMEOUT shows the child still runs, so the wait after
  // TerminateProcess succeeds because of that call.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(TerminateProcess(info.hProcess, 0));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  Close(info);
  EXPECT_EQ(Win32Standin::LiveChildCount(), 0u);
}

TEST_F(ProcessTest, AProgramThatCannotStartFailsTheCallAtOnce) {
  std::ofstream(folder + "/not-a-program") << "text";
  struct Case {
    const char* what;
    std::string program;
    std::string workFolder;
  } cases[] = {
      {"missing program", folder + "/Vidora.exe", ""},
      {"a folder", folder, ""},
      {"not executable", folder + "/not-a-program", ""},
      {"missing working folder", PlayerLog::Program(), folder + "/missing"},
  };
  for (const Case& c : cases) {
    PROCESS_INFORMATION info;
    EXPECT_FALSE(Start(c.program, "{X}@Zelvo", c.workFolder, &info)) << c.what;
    // Start zeroes info beforehand, so null means the failed call stored no handle.
    EXPECT_EQ(info.hProcess, nullptr) << c.what;
  }
  EXPECT_EQ(Win32Standin::LiveChildCount(), 0u);
}

TEST_F(ProcessTest, IdleWaitsForTheChildsReportAndFailsWhenTheChildEndsWithoutOne) {
  // The delay outlasts the 50 ms of the first wait, which must time out; the endless wait then
  // returns on the report.
  Win32Standin::SetChildEnvironment("ZV_PLAYER_SCRIPT", "idle-delay=400");
  PROCESS_INFORMATION info;
  ASSERT_TRUE(Start(PlayerLog::Program(), "{ID-2}@Zelvo", "", &info));
  EXPECT_EQ(WaitForInputIdle(info.hProcess, 50), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForInputIdle(info.hProcess, INFINITE), 0u);
  EXPECT_EQ(WaitForInputIdle(info.hProcess, 0), 0u);  // once idle, idle
  TerminateProcess(info.hProcess, 0);
  Close(info);

  PROCESS_INFORMATION quiet;
  ASSERT_TRUE(Start("/bin/true", "true", "", &quiet));
  // This child exits without reporting, so even an endless wait has to fail instead of hanging.
  EXPECT_EQ(WaitForInputIdle(quiet.hProcess, INFINITE), WAIT_FAILED);
  Close(quiet);
  EXPECT_EQ(WaitForInputIdle(nullptr, 0), WAIT_FAILED);
}

TEST_F(ProcessTest, AnEndedChildKeepsItsPidUntilItsHandleIsClosed) {
  PROCESS_INFORMATION info;
  ASSERT_TRUE(Start("/bin/true", "true", "", &info));
  const pid_t pid = static_cast<pid_t>(info.dwProcessId);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  // Not reaped: the pid cannot have gone to another process, so a kill is still safe.
  EXPECT_EQ(kill(pid, 0), 0);
  EXPECT_EQ(Win32Standin::LiveChildCount(), 1u);
  Close(info);
  // Signal 0 delivers nothing and only asks whether the pid exists. It succeeds for an ended but
  // unreaped child, so the change from 0 to -1 shows that closing the handle reaped it.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(Win32Standin::LiveChildCount(), 0u);
  // A closed handle reaches nothing.
  EXPECT_FALSE(TerminateProcess(info.hProcess, 0));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_FAILED);
  EXPECT_EQ(GetProcessId(info.hProcess), 0u);
}

TEST_F(ProcessTest, ChildrenWhoseHandleWasClosedWhileRunningAreStillKilledAndReaped) {
  PROCESS_INFORMATION info;
  ASSERT_TRUE(Start(PlayerLog::Program(), "{ID-3}@Zelvo", "", &info));
  const pid_t pid = static_cast<pid_t>(info.dwProcessId);
  Close(info);
  EXPECT_EQ(Win32Standin::LiveChildCount(), 1u);
  EXPECT_EQ(Win32Standin::KillLiveChildren(), 1u);
  EXPECT_EQ(Win32Standin::LiveChildCount(), 0u);
  EXPECT_EQ(kill(pid, 0), -1);
}

TEST_F(ProcessTest, AThreadRunsItsRoutineAndItsHandleTellsWhenItEnded) {
  // Static, because a lambda that captures nothing can still use them and converts to the plain
  // function pointer CreateThread takes.
  static std::atomic<bool> release{false};
  static std::atomic<int> ran{0};
  auto routine = [](void* parameter) -> DWORD {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ran = *static_cast<int*>(parameter);
    return 0;
  };
  int value = 7;
  const HANDLE thread = CreateThread(nullptr, 0, routine, &value, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
  release = true;
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(ran, 7);
  EXPECT_TRUE(CloseHandle(thread));
  // The null parameter does no harm only because no thread starts: the routine would dereference
  // it.
  EXPECT_EQ(CreateThread(nullptr, 0, routine, nullptr, 4 /* suspended */, nullptr), nullptr);
}

TEST_F(ProcessTest, ModulePathsComeFromTheLoadedModulesAndTheExecutable) {
  Win32Standin::SetLoadedModule(u"Arbor.dll", "/opt/host/bin/Arbor.dll");
  const HMODULE arbor = GetModuleHandleW(u"arbor.DLL");
  ASSERT_NE(arbor, nullptr);
  char16_t path[260];
  EXPECT_EQ(GetModuleFileNameW(arbor, path, 260), 23u);
  EXPECT_EQ(std::u16string(path), u"/opt/host/bin/Arbor.dll");
  // Cut to the buffer, zero-terminated, answering the buffer's size.
  EXPECT_EQ(GetModuleFileNameW(arbor, path, 5), 5u);
  // Four characters and the terminator fill the buffer of 5. A result equal to the buffer's size
  // therefore signals a cut path, while the full path's 23 leaves the terminator out.
  EXPECT_EQ(std::u16string(path), u"/opt");
  EXPECT_GT(GetModuleFileNameW(GetModuleHandleW(nullptr), path, 260), 0u);
  EXPECT_EQ(Standin::Utf8(path), fs::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(GetModuleHandleW(u"Other.dll"), nullptr);
  Win32Standin::ClearLoadedModules();
  EXPECT_EQ(GetModuleHandleW(u"Arbor.dll"), nullptr);
  EXPECT_EQ(GetModuleFileNameW(arbor, path, 260), 0u);
}

TEST(ComBaseTest, NewIdentifiersAreRandomVersionFourWithTheirTextForm) {
  GUID a{}, b{};
  ASSERT_EQ(CoCreateGuid(&a), S_OK);
  ASSERT_EQ(CoCreateGuid(&b), S_OK);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.Data3 >> 12, 4);
  // The top two bits are binary 10, so the byte lies in 0x80 to 0xBF: 0xA3 >> 6 is 2.
  EXPECT_EQ(a.Data4[0] >> 6, 2);
  char16_t text[39];
  // The text has 32 digits, 4 hyphens and 2 braces, 38 characters; the result of 39 counts the
  // terminator too, so a buffer of 38 is refused.
  EXPECT_EQ(StringFromGUID2(a, text, 39), 39);
  EXPECT_EQ(Standin::Utf8(text), GuidToString(a));
  EXPECT_EQ(StringFromGUID2(a, text, 38), 0);
  EXPECT_EQ(CoCreateGuid(nullptr), E_POINTER);
}

}  // namespace
