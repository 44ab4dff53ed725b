/*
 * Exercises the RZTimer functions on a loop whose time moves only when a test advances it. The
 * callback object records the ids it receives, and its reference count shows whether the loop
 * still holds it: one reference for the test's pointer plus one for each pending timer. The
 * fixture resets the loop around each test, so no timer or journal entry carries over.
 */
#include "trellis/RZTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "standin/Journal.h"
#include "standin/UiLoop.h"

namespace {

// A timer callback that counts its calls and reports its destruction.
class TestCallback final : public com::ComObject<IRZTimerCallback> {
 public:
  explicit TestCallback(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
  ~TestCallback() override {
    if (m_destroyed) *m_destroyed = true;
  }
  HRESULT STDMETHODCALLTYPE OnTimer(DWORD id) override {
    // The id is recorded before the hook runs, so the list is already current if the hook looks at
    // it.
    fired.push_back(id);
    if (onTimer) onTimer(id);
    return S_OK;
  }
  std::vector<DWORD> fired;
  std::function<void(DWORD)> onTimer;

 private:
  // May be null. Otherwise the flag must outlive the object, because the destructor writes to it.
  bool* m_destroyed;
};

class RZTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Standin::ResetUiLoop();
    Standin::ClearJournal();
  }
  // Drops timers still pending, and with them the references they hold on callbacks.
  void TearDown() override { Standin::ResetUiLoop(); }
  Standin::UiLoop& Loop() { return Standin::UiLoop::Current(); }
};

TEST_F(RZTimerTest, OneShotsHoldTheCallbackUntilTheyFire) {
  auto cb = com::MakeCom<TestCallback>();
  ASSERT_EQ(RZTimer::SetTimeout(1000, cb.Get(), 3477), S_OK);
  ASSERT_EQ(RZTimer::SetIdleCallback(cb.Get(), 1), S_OK);
  ASSERT_EQ(RZTimer::SetAsyncCallback(cb.Get(), 2), S_OK);
  // One reference of the test and three of the pending timers.
  EXPECT_EQ(cb->RefCount(), 4);
  Loop().RunUntilIdle();
  EXPECT_EQ(cb->fired, (std::vector<DWORD>{2, 1}));  // async before idle
  // The two entries that ran gave theirs back; the timeout remains, since RunUntilIdle does not
  // reach its due time.
  EXPECT_EQ(cb->RefCount(), 2);
  // One millisecond short of 1000, so the timeout must not fire yet.
  Loop().Advance(999);
  EXPECT_EQ(cb->fired.size(), 2u);
  Loop().Advance(1);
  EXPECT_EQ(cb->fired.back(), 3477u);
  EXPECT_EQ(cb->RefCount(), 1);

  auto set = Standin::JournalFind("trellis", "RZTimer::SetTimeout");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].args, "ms=1000, id=3477");
  EXPECT_EQ(Standin::JournalCount("trellis", "RZTimer::SetIdleCallback"), 1u);
}

TEST_F(RZTimerTest, IntervalsHoldUntilErasedAndResettingReplaces) {
  auto cb = com::MakeCom<TestCallback>();
  ASSERT_EQ(RZTimer::SetInterval(100, cb.Get(), 0), S_OK);
  ASSERT_EQ(RZTimer::SetInterval(50, cb.Get(), 0), S_OK);  // same key: replaced, one reference
  EXPECT_EQ(cb->RefCount(), 2);
  Loop().Advance(200);
  // 200 ms at an interval of 50 gives four calls. Had the first interval of 100 survived, there
  // would be six.
  EXPECT_EQ(cb->fired.size(), 4u);
  EXPECT_EQ(cb->RefCount(), 2);
  EXPECT_EQ(RZTimer::EraseTimerCallback(cb.Get(), 0), S_OK);
  EXPECT_EQ(cb->RefCount(), 1);
  EXPECT_EQ(RZTimer::EraseTimerCallback(cb.Get(), 0), S_FALSE);
  Loop().Advance(200);
  EXPECT_EQ(cb->fired.size(), 4u);
  EXPECT_EQ(Standin::JournalCount("trellis", "RZTimer::EraseTimerCallback"), 2u);
}

TEST_F(RZTimerTest, APendingTimerKeepsAReleasedOwnerAliveUntilItFires) {
  bool destroyed = false;
  auto cb = com::MakeCom<TestCallback>(&destroyed);
  RZTimer::SetTimeout(10, cb.Get(), 5);
  // From here the pending timer holds the last reference, so firing it must also destroy the
  // object.
  cb = nullptr;
  EXPECT_FALSE(destroyed);
  Loop().Advance(10);
  EXPECT_TRUE(destroyed);
}

TEST_F(RZTimerTest, ResettingTheLoopReleasesPendingCallbacksWithoutRunningThem) {
  bool destroyed = false;
  auto cb = com::MakeCom<TestCallback>(&destroyed);
  RZTimer::SetInterval(10, cb.Get(), 1);
  RZTimer::SetIdleCallback(cb.Get(), 2);
  cb = nullptr;
  Standin::ResetUiLoop();
  EXPECT_TRUE(destroyed);
}

TEST_F(RZTimerTest, CallbacksMayEraseAndSetTimersFromOnTimer) {
  auto cb = com::MakeCom<TestCallback>();
  auto other = com::MakeCom<TestCallback>();
  // Capturing the pointers by reference adds no count and makes no cycle between the object and
  // its own hook.
  cb->onTimer = [&](DWORD id) {
    if (id == 1) {
      RZTimer::EraseTimerCallback(cb.Get(), 1);     // itself, while running
      RZTimer::EraseTimerCallback(other.Get(), 1);  // due in the same pass
      RZTimer::SetTimeout(0, cb.Get(), 2);          // chained
    }
  };
  RZTimer::SetInterval(10, cb.Get(), 1);
  RZTimer::SetTimeout(10, other.Get(), 1);
  // Long enough for five calls of the interval, had the erase failed. The chained timeout has no
  // delay, so it fires within this same advance.
  Loop().Advance(50);
  EXPECT_EQ(cb->fired, (std::vector<DWORD>{1, 2}));
  EXPECT_TRUE(other->fired.empty());
  EXPECT_EQ(cb->RefCount(), 1);  // nothing pending any more
}

TEST_F(RZTimerTest, NullCallbacksAreRefused) {
  EXPECT_EQ(RZTimer::SetTimeout(1, nullptr, 1), E_INVALIDARG);
  EXPECT_EQ(RZTimer::SetInterval(1, nullptr, 1), E_INVALIDARG);
  EXPECT_EQ(RZTimer::SetIdleCallback(nullptr, 1), E_INVALIDARG);
  EXPECT_EQ(RZTimer::SetAsyncCallback(nullptr, 1), E_INVALIDARG);
  EXPECT_EQ(RZTimer::EraseTimerCallback(nullptr, 1), E_INVALIDARG);
  // A refused call must not leave an entry behind.
  EXPECT_EQ(Loop().PendingCount(), 0u);
}

}  // namespace
