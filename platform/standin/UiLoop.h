// The host's user-interface loop as the stand-in platform runs it: single-threaded and
// deterministic. Timers, idle and async callbacks run only when the loop is driven
// (tests advance a virtual clock; the command-line host drives it with the real clock).
// Worker threads post work into it through a thread-safe queue (Post) and may read the
// clock (Now); everything else is called on the loop's thread only.
//
// Timers are keyed by (callback identity, id); 0 is an id like any other. Setting a
// timer again under the same key replaces it. Callbacks are plain functions here; the
// platform libraries wrap their COM callback interfaces into them and keep the
// callback object alive while it is registered.
#pragma once

#include <cstdint>
#include <functional>

namespace Standin {

using TimerKey = const void*;

class UiLoop {
 public:
  // The loop of the current host world; always valid (a default loop exists before any
  // world is made).
  static UiLoop& Current();

  // Virtual time in milliseconds since the loop was made; may be read from any thread.
  virtual std::uint64_t Now() const = 0;

  virtual void SetTimeout(std::uint32_t ms, TimerKey owner, std::uint32_t id, std::function<void()> fn) = 0;
  virtual void SetInterval(std::uint32_t ms, TimerKey owner, std::uint32_t id, std::function<void()> fn) = 0;
  // Runs on the next idle pass (RunUntilIdle or Advance).
  virtual void SetIdle(TimerKey owner, std::uint32_t id, std::function<void()> fn) = 0;
  // Runs on the next pass of the loop, before idle callbacks.
  virtual void SetAsync(TimerKey owner, std::uint32_t id, std::function<void()> fn) = 0;
  // Removes every kind of pending callback under (owner, id); true when one was there.
  virtual bool Erase(TimerKey owner, std::uint32_t id) = 0;
  // Removes every pending callback of owner.
  virtual void EraseAll(TimerKey owner) = 0;
  virtual bool IsPending(TimerKey owner, std::uint32_t id) const = 0;
  // Keyed callbacks (timers, idle and async) pending in this loop; posted work is not counted.
  virtual std::size_t PendingCount() const = 0;

  // From any thread: runs fn on the loop's thread at its next pass.
  virtual void Post(std::function<void()> fn) = 0;

  // Runs posted work, async and idle callbacks, and timers that are due, until nothing
  // is left that can run without the clock moving. One pass runs the pollers (below),
  // posted work, async callbacks, then due timers (time order, ties in setting order);
  // idle callbacks run in a pass that found nothing else. Callbacks may set or erase
  // anything; an entry erased or replaced by an earlier callback of the pass does not
  // run. An interval is re-armed (due += period) before its callback runs; a zero
  // interval repeats every millisecond.
  virtual void RunUntilIdle() = 0;
  // Moves the virtual clock forward by ms, running everything that falls due in order.
  virtual void Advance(std::uint64_t ms) = 0;
  // Drives the loop with the real clock until done() answers true or timeoutMs passes
  // (real milliseconds); true when done() answered true. Used by modal runs and by the
  // command-line host while downloads or worker threads are in flight.
  virtual bool RunRealTime(const std::function<bool()>& done, std::uint64_t timeoutMs) = 0;

 protected:
  virtual ~UiLoop() = default;
};

// Sources of work outside the loop's own queues, such as the sockets behind the windows
// of the window station. Every pass of any loop calls each poller on the thread that runs
// the pass; a poller must not block, and answers true when it ran something (the pass
// then counts as having run). Pollers are process-wide and stay for the life of the
// process: a new loop (ResetUiLoop) keeps them. Thread-safe.
void AddLoopPoller(std::function<bool()> poller);

// Makes a new loop the current one (the host world does this on creation) and destroys
// the previous one; pending callbacks of the old loop are dropped, not run.
void ResetUiLoop();

}  // namespace Standin
