/*
 * Holds one process-wide deque of records behind one mutex. Writers append at the back and drop
 * the front record once it is full; readers scan or copy under the same lock. Results are copies,
 * so a caller may keep them while other threads go on recording.
 */
#include "standin/Journal.h"

#include <deque>
#include <mutex>

namespace Standin {

namespace {
// Function-local statics so that calls made while other statics are built or destroyed
// still find a live journal.
std::mutex& JournalMutex() {
  static std::mutex m;
  return m;
}
std::deque<JournalEntry>& Entries() {
  static std::deque<JournalEntry>* entries = new std::deque<JournalEntry>();  // reachable for the whole run
  return *entries;
}
bool Matches(const JournalEntry& e, const std::string& library, const std::string& name) {
  return (library.empty() || e.library == library) && (name.empty() || e.name == name);
}
}  // namespace

void Record(std::string library, std::string name, std::string args) {
  // The cut counts bytes, so a multi-byte character at the limit may be split.
  if (args.size() > kJournalArgsBytes) args.resize(kJournalArgsBytes);
  JournalEntry entry{std::move(library), std::move(name), std::move(args)};
  JournalEntry dropped;  // released outside the lock
  // Declared after entry and dropped, so it is destroyed before them and the mutex is free when
  // their strings are released.
  std::lock_guard<std::mutex> lock(JournalMutex());
  auto& entries = Entries();
  if (entries.size() >= kJournalCapacity) {
    dropped = std::move(entries.front());
    entries.pop_front();
  }
  entries.push_back(std::move(entry));
}

std::vector<JournalEntry> Journal() {
  std::lock_guard<std::mutex> lock(JournalMutex());
  // The copy is complete before the lock is released.
  return {Entries().begin(), Entries().end()};
}

void ClearJournal() {
  // Outlives the inner block, so the old records are freed after the unlock.
  std::deque<JournalEntry> old;
  {
    std::lock_guard<std::mutex> lock(JournalMutex());
    old.swap(Entries());
  }
}

std::vector<JournalEntry> JournalFind(const std::string& library, const std::string& name) {
  std::vector<JournalEntry> found;
  std::lock_guard<std::mutex> lock(JournalMutex());
  for (const auto& e : Entries())
    if (Matches(e, library, name)) found.push_back(e);
  return found;
}

std::size_t JournalCount(const std::string& library, const std::string& name) {
  std::size_t n = 0;
  std::lock_guard<std::mutex> lock(JournalMutex());
  for (const auto& e : Entries())
    if (Matches(e, library, name)) ++n;
  return n;
}

}  // namespace Standin
