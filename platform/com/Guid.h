// The 16-byte Windows GUID, built from its text at compile time.
#pragma once

#include <cstring>
#include <functional>
#include <string>

#include "com/Types.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const GUID&;
using REFCLSID = const GUID&;

inline bool operator==(const GUID& a, const GUID& b) {
  return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool operator<(const GUID& a, const GUID& b) {
  return std::memcmp(&a, &b, sizeof(GUID)) < 0;
}
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

namespace com::detail {
constexpr unsigned HexDigit(char c) {
  return (c >= '0' && c <= '9')   ? unsigned(c - '0')
         : (c >= 'a' && c <= 'f') ? unsigned(c - 'a' + 10)
         : (c >= 'A' && c <= 'F') ? unsigned(c - 'A' + 10)
                                  : throw "invalid hex digit in GUID text";
}
constexpr std::uint64_t Hex(const char* s, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 4) | HexDigit(s[i]);
  return v;
}
}  // namespace com::detail

// Accepts "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", with or without braces.
template <std::size_t N>
constexpr GUID MakeGuid(const char (&text)[N]) {
  static_assert(N == 37 || N == 39, "GUID text must be 36 characters, or 38 with braces");
  const char* s = text + (N == 39 ? 1 : 0);
  if (s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') throw "malformed GUID text";
  GUID g{};
  g.Data1 = static_cast<DWORD>(com::detail::Hex(s, 8));
  g.Data2 = static_cast<WORD>(com::detail::Hex(s + 9, 4));
  g.Data3 = static_cast<WORD>(com::detail::Hex(s + 14, 4));
  g.Data4[0] = static_cast<BYTE>(com::detail::Hex(s + 19, 2));
  g.Data4[1] = static_cast<BYTE>(com::detail::Hex(s + 21, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<BYTE>(com::detail::Hex(s + 24 + 2 * i, 2));
  return g;
}

inline constexpr GUID GUID_NULL{};

// Upper-case text with braces, as StringFromGUID2 writes it.
std::string GuidToString(const GUID& g);
// Parses the text form (with or without braces); false for malformed text.
bool GuidFromString(const char* text, GUID* out);

// Every interface declares its IID as a static member, so IID_OF(I) names it.
#define ZV_IID(text) static constexpr GUID kIID = ::MakeGuid(text);
#define IID_OF(Interface) (Interface::kIID)

template <>
struct std::hash<GUID> {
  std::size_t operator()(const GUID& g) const noexcept {
    std::uint64_t a, b;
    std::memcpy(&a, &g, 8);
    std::memcpy(&b, reinterpret_cast<const char*>(&g) + 8, 8);
    return std::hash<std::uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
  }
};
