// The common library's unzip: unpacks a zip package into a new folder.
//
// A package comes from outside, so unpacking is a trust boundary: the whole package is
// refused, and nothing of it stays, when any one entry is unsafe or the package is too
// big. An entry is unsafe when its name, with '\' and '/' both taken as separators, is
// absolute, carries a drive or storage prefix (any ':'), has an empty, "." or ".."
// component, a NUL, or a component that names a Windows device ("CON", "NUL", "COM1",
// ... with or without an extension); when it is a link, a device or anything but a file
// or a folder; when it is encrypted; or when two entries have the same name ignoring
// ASCII case. Folders are made only under the target. The entry count is capped before
// anything is written, and the total of the bytes that actually come out of the entries
// is capped while they are written, whatever their headers announce.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "com/Types.h"

class CUnZipFile {
 public:
  struct Limits {
    std::size_t maxEntries = 1024;
    std::uint64_t maxTotalBytes = 64ull << 20;
  };

  // Unpacks the package zipFile (a host storage name) into targetFolder (a storage name
  // of a local storage), which must not exist yet or be an empty folder. TRUE when every
  // entry was written. On FALSE the target folder is removed with anything written into
  // it, so a refused package leaves nothing behind.
  static BOOL UnZipFile(LPCWSTR zipFile, LPCWSTR targetFolder);
  static BOOL UnZipFile(LPCWSTR zipFile, LPCWSTR targetFolder, const Limits& limits);

  // Whether an entry name may be unpacked (the name rules above); *path receives its
  // checked form with '/' separators, a folder's with a trailing '/'.
  static bool CheckEntryName(const char* name, std::string* path);
};
