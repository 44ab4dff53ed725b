/*
 * Loads, searches and frees DLLs through the Win32 loader, with paths turned from UTF-8 into wide
 * text. ExportedNames reads the export table straight from the loaded image's headers.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "host/DynamicLibrary.h"
#include "standin/WinText.h"

namespace host::os {

void* LoadSharedLibrary(const std::string& path, std::string* error) {
  const std::wstring wide = Standin::WideFromUtf8(path);
  HMODULE library = wide.empty() ? nullptr : LoadLibraryW(wide.c_str());
  if (!library) *error = "LoadLibraryW failed with error " + std::to_string(GetLastError()) + " for " + path;
  return library;
}

void* FindExport(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void FreeSharedLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

bool LoaderRunsDllMain() { return true; }

std::vector<std::string> ExportedNames(void* library) {
  std::vector<std::string> names;
  // A module's handle is the address it is loaded at, so the relative addresses in its headers can
  // be added to it directly.
  const auto* base = static_cast<const BYTE*>(library);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (!base || dos->e_magic != IMAGE_DOS_SIGNATURE) return names;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  // A zero address means that the module has no export table, which gives an empty list.
  if (!dir.VirtualAddress) return names;
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  // Exports that have only an ordinal do not appear in this array.
  const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    names.emplace_back(reinterpret_cast<const char*>(base + nameRvas[i]));
  return names;
}

}  // namespace host::os
