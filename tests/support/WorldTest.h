// The per-test world fixture: every test gets a fresh host world (plug-in core, registry,
// UI loop, journal, storage root, skin, scripted server). At teardown the world is shut
// down and the test fails when the module left anything behind:
//  - a registration, a pending UI-loop callback or a request in flight
//    (HostWorld::LeftoverReferences is not empty);
//  - a live object or lock (DllCanUnloadNow does not answer S_OK), when the fixture was
//    given the module's entry points;
//  - a BSTR (com::LiveBstrCount is not back to its value before the world was made).
//
// The module's entry points come from the constructor argument or from an override of
// ModuleEntryForTest(): unit tests pass the statically linked functions, integration tests
// the ones resolved from the loaded module.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "host/HostWorld.h"

class WorldTest : public ::testing::Test {
 protected:
  WorldTest() = default;
  explicit WorldTest(host::ModuleEntry entry) : m_entry(entry) {}

  // The module the world creates its classes through; the constructor's argument by default.
  virtual host::ModuleEntry ModuleEntryForTest() const { return m_entry; }

  void SetUp() override;
  void TearDown() override;

  host::HostWorld& World() { return *m_world; }

 private:
  host::ModuleEntry m_entry;
  host::ModuleEntry m_usedEntry;
  std::unique_ptr<host::HostWorld> m_world;
  long m_bstrsAtStart = 0;
};
