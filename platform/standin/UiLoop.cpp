#include "standin/UiLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Standin {

namespace {

// A callback is shared so that an interval keeps running even when it erases or
// replaces itself: the pass holds its own copy for the duration of the call.
using Callback = std::shared_ptr<std::function<void()>>;

struct Entry {
  std::uint64_t due = 0;     // timers only
  std::uint32_t period = 0;  // intervals only; 0 for one-shot entries
  std::uint64_t seq = 0;     // unique per Set call: identity and tie-break order
  Callback fn;
};

using Key = std::pair<TimerKey, std::uint32_t>;

// Pollers are few and never removed; a pass copies the list so that a poller may add
// another while it runs.
std::mutex& PollerMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::function<bool()>>& Pollers() {
  static auto* pollers = new std::vector<std::function<bool()>>();  // reachable for the whole run
  return *pollers;
}
bool RunPollers() {
  std::vector<std::function<bool()>> pollers;
  {
    std::lock_guard<std::mutex> lock(PollerMutex());
    pollers = Pollers();
  }
  bool ran = false;
  for (const auto& poll : pollers) ran = poll() || ran;
  return ran;
}
using Slots = std::map<Key, Entry>;

// Upper bound on passes of one RunUntilIdle: a callback that re-arms itself for the
// next pass forever would otherwise hang the caller. Far above any real scenario.
constexpr int kMaxPasses = 100000;

class UiLoopImpl final : public UiLoop {
 public:
  UiLoopImpl() = default;
  ~UiLoopImpl() override {
    // Callbacks are dropped, not run. Their closures may release objects whose
    // destructors call back into the (then current) loop, so they die only after the
    // maps are empty.
    Slots timers, idles, asyncs;
    std::deque<std::function<void()>> posted;
    timers.swap(m_timers);
    idles.swap(m_idles);
    asyncs.swap(m_asyncs);
    {
      std::lock_guard<std::mutex> lock(m_postMutex);
      posted.swap(m_posted);
    }
  }

  std::uint64_t Now() const override { return m_now; }

  void SetTimeout(std::uint32_t ms, TimerKey owner, std::uint32_t id, std::function<void()> fn) override {
    Put(m_timers, owner, id, m_now + ms, 0, std::move(fn));
  }
  void SetInterval(std::uint32_t ms, TimerKey owner, std::uint32_t id, std::function<void()> fn) override {
    // A zero period would fall due again at the same instant forever; it repeats every
    // millisecond instead.
    std::uint32_t period = ms ? ms : 1;
    Put(m_timers, owner, id, m_now + period, period, std::move(fn));
  }
  void SetIdle(TimerKey owner, std::uint32_t id, std::function<void()> fn) override {
    Put(m_idles, owner, id, 0, 0, std::move(fn));
  }
  void SetAsync(TimerKey owner, std::uint32_t id, std::function<void()> fn) override {
    Put(m_asyncs, owner, id, 0, 0, std::move(fn));
  }

  bool Erase(TimerKey owner, std::uint32_t id) override {
    std::vector<Entry> dropped;
    for (Slots* slots : {&m_timers, &m_idles, &m_asyncs}) {
      auto it = slots->find({owner, id});
      if (it != slots->end()) {
        dropped.push_back(std::move(it->second));
        slots->erase(it);
      }
    }
    return !dropped.empty();  // dropped closures die here, after the maps are consistent
  }

  void EraseAll(TimerKey owner) override {
    std::vector<Entry> dropped;
    for (Slots* slots : {&m_timers, &m_idles, &m_asyncs}) {
      auto it = slots->lower_bound({owner, 0});
      while (it != slots->end() && it->first.first == owner) {
        dropped.push_back(std::move(it->second));
        it = slots->erase(it);
      }
    }
  }

  bool IsPending(TimerKey owner, std::uint32_t id) const override {
    Key key{owner, id};
    return m_timers.count(key) || m_idles.count(key) || m_asyncs.count(key);
  }

  std::size_t PendingCount() const override { return m_timers.size() + m_idles.size() + m_asyncs.size(); }

  void Post(std::function<void()> fn) override {
    if (!fn) return;
    {
      std::lock_guard<std::mutex> lock(m_postMutex);
      m_posted.push_back(std::move(fn));
    }
    m_postCv.notify_all();
  }

  void RunUntilIdle() override {
    for (int pass = 0; pass < kMaxPasses; ++pass)
      if (!RunPass()) return;
  }

  void Advance(std::uint64_t ms) override {
    const std::uint64_t target = m_now + ms;
    RunUntilIdle();
    for (;;) {
      std::uint64_t next;
      // A timer still due now means RunUntilIdle gave up on a callback that re-arms
      // itself without delay; the clock cannot move past it.
      if (!NextDue(&next) || next > target || next <= m_now) break;
      m_now = next;
      RunUntilIdle();
    }
    if (target > m_now) m_now = target;
    RunUntilIdle();
  }

  bool RunRealTime(const std::function<bool()>& done, std::uint64_t timeoutMs) override {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::uint64_t virtualStart = m_now;
    for (;;) {
      RunUntilIdle();
      if (done && done()) return true;
      const auto elapsed = static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
      if (elapsed >= timeoutMs) return false;
      // The virtual clock follows the real one while the loop is driven this way.
      if (virtualStart + elapsed > m_now) Advance(virtualStart + elapsed - m_now);
      if (done && done()) return true;
      // Sleep briefly, waking early for posted work.
      std::unique_lock<std::mutex> lock(m_postMutex);
      m_postCv.wait_for(lock, std::chrono::milliseconds(2), [this] { return !m_posted.empty(); });
    }
  }

 private:
  void Put(Slots& slots, TimerKey owner, std::uint32_t id, std::uint64_t due, std::uint32_t period,
           std::function<void()> fn) {
    Entry fresh{due, period, ++m_seq, std::make_shared<std::function<void()>>(std::move(fn))};
    Entry old;
    auto [it, inserted] = slots.try_emplace({owner, id});
    if (!inserted) old = std::move(it->second);
    it->second = std::move(fresh);
    // old dies here, after the map holds the new entry.
  }

  bool NextDue(std::uint64_t* due) const {
    bool any = false;
    for (const auto& [key, e] : m_timers) {
      if (!any || e.due < *due) *due = e.due;
      any = true;
    }
    return any;
  }

  // Takes the entry out when it is still the one that was snapshot (same seq); a
  // callback earlier in the pass may have erased or replaced it.
  static bool TakeOneShot(Slots& slots, const Key& key, std::uint64_t seq, Entry* out) {
    auto it = slots.find(key);
    if (it == slots.end() || it->second.seq != seq) return false;
    *out = std::move(it->second);
    slots.erase(it);
    return true;
  }

  static std::vector<std::pair<Key, std::uint64_t>> Snapshot(const Slots& slots) {
    std::vector<std::pair<Key, std::uint64_t>> order;
    order.reserve(slots.size());
    for (const auto& [key, e] : slots) order.emplace_back(key, e.seq);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return order;
  }

  static void Call(const Callback& fn) {
    if (fn && *fn) (*fn)();
  }

  // One pass: the pollers, posted work, async callbacks, due timers; idle callbacks only
  // when none of those had anything to run. True when anything ran.
  bool RunPass() {
    bool ran = RunPollers();

    std::deque<std::function<void()>> posted;
    {
      std::lock_guard<std::mutex> lock(m_postMutex);
      posted.swap(m_posted);
    }
    for (auto& fn : posted) {
      std::function<void()> job = std::move(fn);
      job();
      ran = true;
    }

    for (const auto& [key, seq] : Snapshot(m_asyncs)) {
      Entry e;
      if (!TakeOneShot(m_asyncs, key, seq, &e)) continue;
      Call(e.fn);
      ran = true;
    }

    // Due timers in time order, ties in the order they were set.
    std::vector<std::tuple<std::uint64_t, std::uint64_t, Key>> due;
    for (const auto& [key, e] : m_timers)
      if (e.due <= m_now) due.emplace_back(e.due, e.seq, key);
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
      return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (const auto& [when, seq, key] : due) {
      auto it = m_timers.find(key);
      if (it == m_timers.end() || it->second.seq != seq || it->second.due > m_now) continue;
      if (it->second.period) {
        // Re-armed before the call keeps the phase and lets the callback erase or
        // replace it; the copy keeps the closure alive meanwhile.
        it->second.due += it->second.period;
        Callback fn = it->second.fn;
        Call(fn);
      } else {
        Entry e = std::move(it->second);
        m_timers.erase(it);
        Call(e.fn);
      }
      ran = true;
    }

    if (!ran) {
      for (const auto& [key, seq] : Snapshot(m_idles)) {
        Entry e;
        if (!TakeOneShot(m_idles, key, seq, &e)) continue;
        Call(e.fn);
        ran = true;
      }
    }
    return ran;
  }

  // Written on the loop's thread only; read from any (GetTickCount is called anywhere).
  std::atomic<std::uint64_t> m_now{0};
  std::uint64_t m_seq = 0;
  Slots m_timers, m_idles, m_asyncs;
  std::mutex m_postMutex;
  std::condition_variable m_postCv;
  std::deque<std::function<void()>> m_posted;
};

std::atomic<UiLoopImpl*>& CurrentLoop() {
  // Never destroyed: calls made during static destruction still find a loop.
  static std::atomic<UiLoopImpl*> current{new UiLoopImpl()};
  return current;
}

}  // namespace

UiLoop& UiLoop::Current() { return *CurrentLoop().load(); }

void AddLoopPoller(std::function<bool()> poller) {
  if (!poller) return;
  std::lock_guard<std::mutex> lock(PollerMutex());
  Pollers().push_back(std::move(poller));
}

void ResetUiLoop() {
  UiLoopImpl* old = CurrentLoop().exchange(new UiLoopImpl());
  delete old;
}

}  // namespace Standin
