/*
 * Loads, searches and frees shared libraries through the dl functions.
 */
#include <dlfcn.h>

#include "host/DynamicLibrary.h"

namespace host::os {

void* LoadSharedLibrary(const std::string& path, std::string* error) {
  // RTLD_NOW makes an unresolved function fail here instead of at its first call.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    *error = why ? why : "dlopen failed";
  }
  return library;
}

void* FindExport(void* library, const char* name) { return dlsym(library, name); }

void FreeSharedLibrary(void* library) { dlclose(library); }

bool LoaderRunsDllMain() { return false; }

}  // namespace host::os
