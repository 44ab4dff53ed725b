/*
 * Checks the journal's filters, its locking and its bounds. The tests share the one process-wide
 * journal, so each clears it before recording and again at its end.
 */
#include "standin/Journal.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(JournalTest, RecordsFindsAndCountsByLibraryAndName) {
  Standin::ClearJournal();
  Standin::Record("trellis", "RZTimer::SetTimeout", "ms=1000, id=3477");
  Standin::Record("zelvo", "RZTimer::SetTimeout", "ms=5, id=1");
  Standin::Record("trellis", "RZTimer::EraseTimerCallback", "id=3477");
  auto all = Standin::Journal();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].args, "ms=1000, id=3477");
  EXPECT_EQ(Standin::JournalCount("trellis", "RZTimer::SetTimeout"), 1u);
  // The empty library matches the record of both libraries; the empty name below matches both
  // trellis records.
  EXPECT_EQ(Standin::JournalCount("", "RZTimer::SetTimeout"), 2u);
  EXPECT_EQ(Standin::JournalCount("trellis", ""), 2u);
  auto found = Standin::JournalFind("zelvo", "RZTimer::SetTimeout");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].args, "ms=5, id=1");
  Standin::ClearJournal();
  EXPECT_TRUE(Standin::Journal().empty());
}

TEST(JournalTest, ConcurrentRecordsAreAllKept) {
  Standin::ClearJournal();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) Standin::Record("host", "T" + std::to_string(t), std::to_string(i));
    });
  for (auto& th : threads) th.join();
  // 8 threads times 500 records is 4000, below the capacity of 16384, so none is dropped for room.
  EXPECT_EQ(Standin::Journal().size(), 4000u);
  EXPECT_EQ(Standin::JournalCount("host", "T3"), 500u);
  Standin::ClearJournal();
}

// The journal keeps the latest records only, so that a long run stays bounded.
TEST(JournalTest, KeepsTheLatestRecordsWithinItsCapacity) {
  Standin::ClearJournal();
  const std::size_t extra = 10;
  for (std::size_t i = 0; i < Standin::kJournalCapacity + extra; ++i)
    Standin::Record("trellis", "FS::OpenFile", std::to_string(i));
  // The loop made 16394 records and this one makes 16395, so the oldest 11 ("0" to "10") are gone
  // and the front is "11", extra + 1. Its 16384 bytes of arguments are cut to 4096.
  Standin::Record("trellis", "CRZHttpDownload::Download", std::string(Standin::kJournalArgsBytes * 4, 'x'));
  auto all = Standin::Journal();
  ASSERT_EQ(all.size(), Standin::kJournalCapacity);
  EXPECT_EQ(all.front().args, std::to_string(extra + 1));
  EXPECT_EQ(all.back().args.size(), Standin::kJournalArgsBytes);
  Standin::ClearJournal();
}

}  // namespace
