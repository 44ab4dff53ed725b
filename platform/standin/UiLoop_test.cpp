#include "standin/UiLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Standin::UiLoop;

class UiLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { Standin::ResetUiLoop(); }
  void TearDown() override { Standin::ResetUiLoop(); }
  UiLoop& Loop() { return UiLoop::Current(); }
  // Records "<tag>@<virtual time>" when run.
  std::function<void()> Log(std::string tag) {
    return [this, tag] { log.push_back(tag + "@" + std::to_string(Loop().Now())); };
  }
  std::vector<std::string> log;
  int a = 0, b = 0, c = 0;  // distinct owner identities
};

TEST_F(UiLoopTest, TimersRunInTimeOrderThenSettingOrder) {
  Loop().SetTimeout(300, &a, 1, Log("late"));
  Loop().SetTimeout(100, &b, 1, Log("first"));
  Loop().SetTimeout(100, &a, 2, Log("second"));
  Loop().SetTimeout(0, &c, 0, Log("zero"));
  Loop().RunUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"zero@0"}));
  Loop().Advance(99);
  EXPECT_EQ(log.size(), 1u);
  Loop().Advance(250);
  EXPECT_EQ(log, (std::vector<std::string>{"zero@0", "first@100", "second@100", "late@300"}));
  EXPECT_EQ(Loop().Now(), 349u);
  EXPECT_EQ(Loop().PendingCount(), 0u);
}

TEST_F(UiLoopTest, SettingTheSameKeyReplacesAndOtherKeysAreIndependent) {
  Loop().SetTimeout(100, &a, 7, Log("old"));
  Loop().SetTimeout(500, &a, 7, Log("new"));
  Loop().SetTimeout(100, &b, 7, Log("other owner"));
  Loop().SetTimeout(100, &a, 0, Log("other id"));
  EXPECT_EQ(Loop().PendingCount(), 3u);
  Loop().Advance(1000);
  EXPECT_EQ(log, (std::vector<std::string>{"other owner@100", "other id@100", "new@500"}));
}

TEST_F(UiLoopTest, IntervalsReArmKeepingTheirPhase) {
  Loop().SetInterval(100, &a, 1, Log("tick"));
  Loop().Advance(350);
  EXPECT_EQ(log, (std::vector<std::string>{"tick@100", "tick@200", "tick@300"}));
  EXPECT_TRUE(Loop().IsPending(&a, 1));
  Loop().Advance(50);
  EXPECT_EQ(log.back(), "tick@400");
  EXPECT_TRUE(Loop().Erase(&a, 1));
  Loop().Advance(1000);
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(UiLoopTest, ZeroIntervalRepeatsEveryMillisecondInsteadOfHanging) {
  int n = 0;
  Loop().SetInterval(0, &a, 1, [&] { ++n; });
  Loop().Advance(5);
  EXPECT_EQ(n, 5);
}

TEST_F(UiLoopTest, CallbackErasingALaterEntryOfTheSamePassStopsIt) {
  Loop().SetTimeout(10, &a, 1, [&] {
    log.push_back("a");
    EXPECT_TRUE(Loop().Erase(&b, 1));
    Loop().EraseAll(&c);
  });
  Loop().SetTimeout(10, &b, 1, Log("b must not run"));
  Loop().SetTimeout(10, &c, 1, Log("c must not run"));
  Loop().SetTimeout(10, &c, 2, Log("c2 must not run"));
  Loop().Advance(10);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  EXPECT_EQ(Loop().PendingCount(), 0u);
}

TEST_F(UiLoopTest, CallbacksMayEraseOrReplaceThemselvesWhileRunning) {
  // An interval that erases itself keeps its closure alive until it returns.
  auto state = std::make_shared<int>(0);
  Loop().SetInterval(10, &a, 1, [this, state] {
    Loop().Erase(&a, 1);
    ++*state;  // would touch a destroyed closure if Erase freed it
  });
  // A one-shot that re-sets itself runs again at the new time.
  int rounds = 0;
  std::function<void()> again = [&] {
    if (++rounds < 3) Loop().SetTimeout(5, &b, 1, again);
  };
  Loop().SetTimeout(5, &b, 1, again);
  // A timeout of 0 set from a callback runs in the same drive.
  Loop().SetTimeout(20, &c, 1, [&] { Loop().SetTimeout(0, &c, 2, Log("chained")); });
  Loop().Advance(100);
  EXPECT_EQ(*state, 1);
  EXPECT_EQ(state.use_count(), 1);
  EXPECT_EQ(rounds, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"chained@20"}));
}

TEST_F(UiLoopTest, PassOrderIsPostedThenAsyncThenTimersThenIdle) {
  Loop().SetIdle(&a, 1, Log("idle"));
  Loop().SetTimeout(0, &a, 2, Log("timer"));
  Loop().SetAsync(&a, 3, Log("async"));
  Loop().Post(Log("posted"));
  Loop().RunUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"posted@0", "async@0", "timer@0", "idle@0"}));
  Loop().RunUntilIdle();  // idle and async callbacks are one-shot
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(UiLoopTest, EraseCoversEveryKindUnderTheKey) {
  Loop().SetIdle(&a, 1, Log("idle"));
  Loop().SetAsync(&a, 1, Log("async"));
  Loop().SetTimeout(5, &a, 1, Log("timer"));
  EXPECT_TRUE(Loop().IsPending(&a, 1));
  EXPECT_TRUE(Loop().Erase(&a, 1));
  EXPECT_FALSE(Loop().Erase(&a, 1));
  EXPECT_FALSE(Loop().IsPending(&a, 1));
  Loop().Advance(10);
  EXPECT_TRUE(log.empty());
}

TEST_F(UiLoopTest, DroppedClosuresAreDestroyedAndMayCallBackIntoTheLoop) {
  // A closure's destructor that erases other timers (as an object released by it would)
  // must not disturb the loop that drops it.
  struct EraseOnDestroy {
    int* owner;
    ~EraseOnDestroy() { UiLoop::Current().EraseAll(owner); }
  };
  auto token = std::make_shared<int>(0);
  auto guard = std::make_shared<EraseOnDestroy>(EraseOnDestroy{&b});
  Loop().SetTimeout(10, &a, 1, [token, guard] {});
  guard.reset();
  Loop().SetTimeout(10, &b, 1, Log("b"));
  Loop().SetTimeout(10, &b, 2, Log("b2"));
  EXPECT_EQ(token.use_count(), 2);
  Loop().Erase(&a, 1);
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_EQ(Loop().PendingCount(), 0u);

  // Reset drops pending callbacks without running them.
  Loop().SetTimeout(10, &a, 1, [token] { FAIL() << "dropped callback ran"; });
  Loop().SetIdle(&a, 2, [token] { FAIL() << "dropped callback ran"; });
  Loop().Post([token] { FAIL() << "dropped callback ran"; });
  Standin::ResetUiLoop();
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_EQ(Loop().Now(), 0u);
  Loop().Advance(100);
}

TEST_F(UiLoopTest, PostFromOtherThreadsRunsOnTheLoopThread) {
  constexpr int kThreads = 4, kEach = 250;
  const auto loopThread = std::this_thread::get_id();
  int ran = 0;  // touched only on the loop thread
  std::atomic<int> offThread{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < kEach; ++i)
        UiLoop::Current().Post([&] {
          if (std::this_thread::get_id() != loopThread) ++offThread;
          ++ran;
        });
    });
  EXPECT_TRUE(Loop().RunRealTime([&] { return ran == kThreads * kEach; }, 10000));
  for (auto& w : workers) w.join();
  Loop().RunUntilIdle();
  EXPECT_EQ(ran, kThreads * kEach);
  EXPECT_EQ(offThread.load(), 0);
}

TEST_F(UiLoopTest, RealTimeDriveMovesTheClockAndTimesOut) {
  bool fired = false;
  Loop().SetTimeout(20, &a, 1, [&] { fired = true; });
  EXPECT_TRUE(Loop().RunRealTime([&] { return fired; }, 5000));
  EXPECT_GE(Loop().Now(), 20u);
  EXPECT_FALSE(Loop().RunRealTime([] { return false; }, 30));
  EXPECT_TRUE(Loop().RunRealTime([] { return true; }, 0));
}

}  // namespace
