// Identifiers from the kernel's random source.
#include <sys/random.h>

#include <string>

#include "win32/ComBase.h"

extern "C" {

HRESULT CoCreateGuid(GUID* out) {
  if (!out) return E_POINTER;
  unsigned char bytes[16];
  for (std::size_t got = 0; got < sizeof bytes;) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) return E_FAIL;
    got += static_cast<std::size_t>(n);
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4: random
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the standard variant
  // The identifier's bytes in the order of its text form.
  out->Data1 = DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | bytes[3];
  out->Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
  out->Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) out->Data4[i] = bytes[8 + i];
  return S_OK;
}

INT StringFromGUID2(REFGUID guid, LPOLESTR text, INT size) {
  const std::string form = GuidToString(guid);
  if (!text || size < static_cast<INT>(form.size()) + 1) return 0;
  for (std::size_t i = 0; i < form.size(); ++i) text[i] = static_cast<OLECHAR>(form[i]);
  text[form.size()] = 0;
  return static_cast<INT>(form.size()) + 1;
}

}
