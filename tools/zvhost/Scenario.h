// What the scenarios of zvhost share: the printed steps and failed checks, the names of
// results, and the run around a scenario: the module loaded as the host loads it, one
// world, and the report of the plug-in's shutdown.
#pragma once

#include <functional>
#include <string>

#include "com/Com.h"
#include "host/HostWorld.h"

namespace zvhost {

const char* HResultText(HRESULT hr);
void Step(int n, const char* what);

// The checks of a run: a failed one is printed; the run fails when one did.
class Checks {
 public:
  // good, after printing failure when it is false.
  bool operator()(bool good, const char* failure);
  bool Ok() const { return m_ok; }

 private:
  bool m_ok = true;
};

// Copies the filter package made at build time (filterPackage) into the world's
// "GlobalDataMisc:", where the filter engine expects it; false (with *error) when it
// cannot be put there.
bool PlaceFilterPackage(host::HostWorld& world, const char* filterPackage, std::string* error);

// Loads the module at modulePath (printing what it loaded), runs body in a new world,
// then shuts the plug-in down as step shutdownStep: what the module left in the host,
// the UI objects still alive and DllCanUnloadNow are printed. 0 when body succeeded and
// nothing was left, 1 otherwise.
int RunInWorld(const std::string& modulePath, int shutdownStep, const std::function<bool(host::HostWorld&)>& body);

// A scenario whose only option is "--module PATH" (argv[2] on): prints banner and runs body
// through RunInWorld; 2 with the usage of "zvhost <name>" on any other argument.
int RunModuleOnlyScenario(int argc, char** argv, const char* name, const char* banner, int shutdownStep,
                          const std::function<bool(host::HostWorld&)>& body);

}  // namespace zvhost
