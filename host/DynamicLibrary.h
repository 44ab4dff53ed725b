// Loading a shared library in the operating system's own way: dlopen here, LoadLibraryW
// on Windows (which runs the DLL's entry, DllMain, itself). Only standard types cross
// this header, so its Windows form can include <windows.h>.
#pragma once

#include <string>
#include <vector>

namespace host::os {

// Loads the library at a UTF-8 path; null with *error set when it cannot be loaded.
void* LoadSharedLibrary(const std::string& path, std::string* error);
// The address of an exported symbol, or null.
void* FindExport(void* library, const char* name);
void FreeSharedLibrary(void* library);
// True where loading a library runs its DllMain (Windows); elsewhere the host calls it.
bool LoaderRunsDllMain();

#if defined(_WIN32)
// The names in a loaded DLL's export table, in the table's order.
std::vector<std::string> ExportedNames(void* library);
#endif

}  // namespace host::os
