// The call journal of the stand-in platform: every call the module makes into a
// stand-in library or host object is recorded with its library, its name (or GUID and
// position) and its arguments written as text. Thread-safe.
//
// The journal is bounded, so that a long run (zvhost, a fuzz target) never grows it
// without end: it keeps the latest kJournalCapacity records, each with at most
// kJournalArgsBytes bytes of arguments (longer ones are cut there). A record lives until
// ClearJournal (every test world starts with an empty journal) or until that many newer
// records have come after it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Standin {

constexpr std::size_t kJournalCapacity = 16384;
constexpr std::size_t kJournalArgsBytes = 4096;

struct JournalEntry {
  std::string library;  // "trellis", "zelvo", "host", ...
  std::string name;     // function or method, e.g. "RZTimer::SetTimeout" or "IRZCore::GetObject"
  std::string args;     // arguments as text, e.g. "1000, id=3477"
};

void Record(std::string library, std::string name, std::string args = {});
std::vector<JournalEntry> Journal();
void ClearJournal();
// Entries whose library and name match (an empty library or name matches any).
std::vector<JournalEntry> JournalFind(const std::string& library, const std::string& name);
std::size_t JournalCount(const std::string& library, const std::string& name);

}  // namespace Standin
