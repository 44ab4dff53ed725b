/*
 * Supplies the frame around a scenario: RunInWorld loads the module, gives body a fresh world,
 * shuts the plug-in down and turns the result into an exit status, while RunModuleOnlyScenario
 * adds the command line in front of it. Lifetimes are nested on purpose: the world ends before the
 * module is asked whether it can unload, and the loader outlives both. A body that fails still
 * goes through the whole shutdown report.
 */
#include "Scenario.h"

#include <cstdio>
#include <filesystem>

#include "host/ModuleLoader.h"
#include "lw/standin/LWStandin.h"

namespace zvhost {

const char* HResultText(HRESULT hr) {
  switch (hr) {
    case S_OK:
      return "S_OK";
    case S_FALSE:
      return "S_FALSE";
    case E_FAIL:
      return "E_FAIL";
    case E_INVALIDARG:
      return "E_INVALIDARG";
    case E_NOTIMPL:
      return "E_NOTIMPL";
    case E_UNEXPECTED:
      return "E_UNEXPECTED";
    default:
      return "an error";
  }
}

void Step(int n, const char* what) { std::printf("\n%d. %s\n", n, what); }

// Returns good so that a caller can branch on the same test it records. m_ok never goes back to
// true, so one failure marks the whole run.
bool Checks::operator()(bool good, const char* failure) {
  if (!good) {
    std::printf("   FAILED: %s\n", failure);
    m_ok = false;
  }
  return good;
}

bool PlaceFilterPackage(host::HostWorld& world, const char* filterPackage, std::string* error) {
  const std::filesystem::path target =
      std::filesystem::path(world.LocalPath(u"GlobalDataMisc:")) / "FilterResDownload.zip";
  std::error_code copyError;
  // Overwriting lets a package that is already there be replaced instead of making the copy fail.
  std::filesystem::copy_file(filterPackage, target, std::filesystem::copy_options::overwrite_existing, copyError);
  if (copyError && error) *error = copyError.message();
  return !copyError;
}

int RunInWorld(const std::string& modulePath, int shutdownStep, const std::function<bool(host::HostWorld&)>& body) {
  host::ModuleLoader loader(modulePath);
  if (!loader.IsLoaded()) {
    std::printf("   could not load %s: %s\n", modulePath.c_str(), loader.Error().c_str());
    return 1;
  }
  std::printf("   the host loaded %s\n", modulePath.c_str());
  bool ok = true;
  {
    // Declared in an inner block after loader, so the world is destroyed while the module is still
    // loaded.
    host::HostWorld world(loader.Entry());
    ok = body(world);

    Step(shutdownStep, "The host shuts the plug-in down");
    world.Shutdown();
    const std::string leftovers = world.LeftoverReferences();
    std::printf("   left behind in the host: %s\n", leftovers.empty() ? "nothing" : leftovers.c_str());
    // From here on ok can only turn false; a tidy shutdown does not make up for a failed body.
    if (!leftovers.empty()) ok = false;
    const std::size_t alive = LWStandin::LiveObjectCount();
    std::printf("   UI objects still alive: %zu\n", alive);
    if (alive) ok = false;
  }
  // Asked after the world is gone, so references held by the world no longer count. S_OK means
  // that the module may be unloaded; any other answer fails the run.
  const HRESULT unload = loader.Entry().canUnloadNow();
  std::printf("   DllCanUnloadNow: %s\n", HResultText(unload));
  if (unload != S_OK) ok = false;
  std::printf("\n%s\n", ok ? "All steps succeeded." : "A step failed.");
  return ok ? 0 : 1;
}

int RunModuleOnlyScenario(int argc, char** argv, const char* name, const char* banner, int shutdownStep,
                          const std::function<bool(host::HostWorld&)>& body) {
  std::string module = ZV_MODULE_PATH;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--module" && i + 1 < argc) {
      module = argv[++i];
    } else {
      std::fprintf(stderr, "usage: zvhost %s [--module PATH]\n", name);
      return 2;
    }
  }
  std::printf("%s\n", banner);
  return RunInWorld(module, shutdownStep, body);
}

}  // namespace zvhost
