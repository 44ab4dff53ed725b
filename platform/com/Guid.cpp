/*
 * Converts a GUID to its braced upper-case text and parses such text back at run time, so that
 * formatting and then parsing gives the same value.
 */
#include "com/Guid.h"

#include <cstdio>

std::string GuidToString(const GUID& g) {
  // The text is 38 characters plus the terminator, 39 bytes, so it fits without being cut.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.Data1),
                g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
  return buf;
}

bool GuidFromString(const char* text, GUID* out) {
  if (!text || !out) return false;
  std::string s(text);
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
  auto hex = [](char c, unsigned* v) {
    if (c >= '0' && c <= '9') *v = unsigned(c - '0');
    else if (c >= 'a' && c <= 'f') *v = unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') *v = unsigned(c - 'A' + 10);
    else return false;
    return true;
  };
  std::string digits;
  for (char c : s)
    if (c != '-') digits += c;
  BYTE bytes[16];
  int n = 0;
  for (std::size_t i = 0; i + 1 < digits.size() && n < 16; i += 2) {
    unsigned hi, lo;
    if (!hex(digits[i], &hi) || !hex(digits[i + 1], &lo)) return false;
    bytes[n++] = static_cast<BYTE>(hi << 4 | lo);
  }
  // A stray dash passes the checks above but leaves at most 31 digits, which fill 15 bytes and
  // fail here, with *out still unwritten.
  if (n != 16) return false;
  // The shifts follow text order, so "00020400" gives 0x00020400 whatever the machine's byte
  // order.
  out->Data1 = DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | bytes[3];
  out->Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
  out->Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) out->Data4[i] = bytes[8 + i];
  return true;
}
