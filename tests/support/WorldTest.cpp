/*
 * Builds a fresh host world around each test, then shuts it down at teardown before looking for
 * leaks.
 */
#include "tests/support/WorldTest.h"

#include "com/Bstr.h"

void WorldTest::SetUp() {
  m_bstrsAtStart = com::LiveBstrCount();
  m_usedEntry = ModuleEntryForTest();
  m_world = std::make_unique<host::HostWorld>(m_usedEntry);
}

void WorldTest::TearDown() {
  if (!m_world) return;
  m_world->Shutdown();
  EXPECT_EQ(m_world->LeftoverReferences(), "") << "the module left references in the host";
  if (m_usedEntry.canUnloadNow) {
    EXPECT_EQ(m_usedEntry.canUnloadNow(), S_OK) << "the module still holds live objects or locks";
  }
  // Destroyed before the count, so BSTRs the world itself holds do not count as leaks.
  m_world.reset();
  EXPECT_EQ(com::LiveBstrCount(), m_bstrsAtStart) << "BSTRs were leaked";
}
