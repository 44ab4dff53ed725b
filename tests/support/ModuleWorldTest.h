// The world fixture for the module's unit tests: the module's code is linked into the
// test program, so the world creates the module's classes through the statically linked
// entry points.
#pragma once

#include "HostForTests.h"
#include "WorldTest.h"

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
STDAPI DllCanUnloadNow();

class ModuleWorldTest : public WorldTest {
 protected:
  host::ModuleEntry ModuleEntryForTest() const override { return {&DllGetClassObject, &DllCanUnloadNow}; }
};
