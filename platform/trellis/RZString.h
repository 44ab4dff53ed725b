// The common library's string types. Text is UTF-16 (char16_t) throughout.
//  - CRZStringW: a BSTR-backed wide string (value semantics).
//  - CRZBSTR: a BSTR holder for interface arguments and data-bag keys.
//  - CRZStringA: 8-bit text, used only for GBK and UTF-8 conversions (Util::Convert).
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <utility>

#include "com/Bstr.h"
#include "com/Types.h"

class CRZStringW {
 public:
  CRZStringW() = default;
  CRZStringW(const char16_t* text) { Assign(text, com::StrLen16(text)); }
  CRZStringW(const char16_t* text, std::size_t length) { Assign(text, length); }
  CRZStringW(std::u16string_view text) { Assign(text.data(), text.size()); }
  CRZStringW(const CRZStringW& other) { Assign(other.c_str(), other.GetLength()); }
  CRZStringW(CRZStringW&& other) noexcept : m_bstr(std::exchange(other.m_bstr, nullptr)) {}
  ~CRZStringW() { SysFreeString(m_bstr); }

  CRZStringW& operator=(const CRZStringW& other) {
    if (this != &other) Assign(other.c_str(), other.GetLength());
    return *this;
  }
  CRZStringW& operator=(CRZStringW&& other) noexcept {
    if (this != &other) {
      SysFreeString(m_bstr);
      m_bstr = std::exchange(other.m_bstr, nullptr);
    }
    return *this;
  }
  CRZStringW& operator=(const char16_t* text) {
    CRZStringW copy(text);
    return *this = std::move(copy);
  }

  // Never null: an empty string gives u"".
  const char16_t* c_str() const { return m_bstr ? m_bstr : u""; }
  operator const char16_t*() const { return c_str(); }
  std::u16string_view view() const { return {c_str(), GetLength()}; }
  std::u16string str() const { return std::u16string(view()); }
  std::size_t GetLength() const { return SysStringLen(m_bstr); }
  bool IsEmpty() const { return GetLength() == 0; }
  // The backing BSTR (null when empty); owned by this string.
  BSTR GetBSTR() const { return m_bstr; }

  CRZStringW& operator+=(std::u16string_view tail) {
    std::u16string joined(view());
    joined.append(tail);
    Assign(joined.data(), joined.size());
    return *this;
  }
  CRZStringW& operator+=(const CRZStringW& tail) { return *this += tail.view(); }
  CRZStringW& operator+=(const char16_t* tail) { return *this += std::u16string_view(tail ? tail : u""); }
  friend CRZStringW operator+(CRZStringW a, std::u16string_view b) { return a += b; }
  friend CRZStringW operator+(CRZStringW a, const char16_t* b) { return a += b; }
  friend CRZStringW operator+(CRZStringW a, const CRZStringW& b) { return a += b.view(); }
  friend bool operator==(const CRZStringW& a, const CRZStringW& b) { return a.view() == b.view(); }
  friend bool operator==(const CRZStringW& a, const char16_t* b) {
    return a.view() == std::u16string_view(b ? b : u"");
  }
  friend bool operator<(const CRZStringW& a, const CRZStringW& b) { return a.view() < b.view(); }

  // A new BSTR copy for an out-parameter; the caller frees it.
  BSTR AllocSysString() const { return SysAllocStringLen(c_str(), static_cast<UINT>(GetLength())); }
  // Takes ownership of a BSTR.
  void Attach(BSTR text) {
    SysFreeString(m_bstr);
    m_bstr = text;
  }
  BSTR Detach() { return std::exchange(m_bstr, nullptr); }
  void Empty() { Attach(nullptr); }

  // printf-style formatting with a UTF-16 format: %s and %ls take a char16_t text,
  // %hs an 8-bit text, %c a char16_t; integers, floating point, %p and %% as in C
  // (with flags, width, precision and the h, l, ll and I64 sizes). The format must be a
  // literal of the caller's, never outside text.
  // Win32 meanings: l is 32 bits (LONG), I is pointer-sized, %S and %C are 8-bit; 8-bit
  // text is read as UTF-8; %p is upper-case hex at pointer width without prefix; a null
  // text prints "(null)"; %n writes nothing; an unknown conversion is copied as text.
  // A width (given or through `*`), and a precision of a number, over 4096 counts as
  // 4096, so no argument can make a field huge.
  void Format(const char16_t* format, ...);
  void FormatV(const char16_t* format, va_list args);

 private:
  void Assign(const char16_t* text, std::size_t length) {
    BSTR fresh = length ? SysAllocStringLen(text, static_cast<UINT>(length)) : nullptr;
    SysFreeString(m_bstr);
    m_bstr = fresh;
  }
  BSTR m_bstr = nullptr;
};

// The formatter behind CRZStringW::Format, for callers that want a std::u16string.
std::u16string FormatUtf16V(const char16_t* format, va_list args);
std::u16string FormatUtf16(const char16_t* format, ...);

class CRZBSTR {
 public:
  CRZBSTR() = default;
  CRZBSTR(const char16_t* text) : m_bstr(SysAllocString(text)) {}
  CRZBSTR(std::u16string_view text) : m_bstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  CRZBSTR(const CRZStringW& text) : CRZBSTR(text.view()) {}
  CRZBSTR(const CRZBSTR& other) : m_bstr(other.m_bstr ? SysAllocStringLen(other.m_bstr, other.Length()) : nullptr) {}
  CRZBSTR(CRZBSTR&& other) noexcept : m_bstr(std::exchange(other.m_bstr, nullptr)) {}
  ~CRZBSTR() { SysFreeString(m_bstr); }
  CRZBSTR& operator=(CRZBSTR other) noexcept {
    std::swap(m_bstr, other.m_bstr);
    return *this;
  }

  operator BSTR() const { return m_bstr; }
  BSTR Get() const { return m_bstr; }
  UINT Length() const { return SysStringLen(m_bstr); }
  std::u16string_view view() const { return {m_bstr ? m_bstr : u"", Length()}; }
  // Frees what is held and gives the address for a BSTR out-parameter.
  BSTR* operator&() {
    SysFreeString(m_bstr);
    m_bstr = nullptr;
    return &m_bstr;
  }
  void Attach(BSTR text) {
    SysFreeString(m_bstr);
    m_bstr = text;
  }
  BSTR Detach() { return std::exchange(m_bstr, nullptr); }

 private:
  BSTR m_bstr = nullptr;
};

class CRZStringA {
 public:
  CRZStringA() = default;
  CRZStringA(std::string text) : m_text(std::move(text)) {}
  CRZStringA(const char* text) : m_text(text ? text : "") {}
  const char* c_str() const { return m_text.c_str(); }
  std::size_t GetLength() const { return m_text.size(); }
  bool IsEmpty() const { return m_text.empty(); }
  const std::string& str() const { return m_text; }
  friend bool operator==(const CRZStringA& a, const CRZStringA& b) { return a.m_text == b.m_text; }

 private:
  std::string m_text;
};

namespace Util::Convert {
// UTF-8 <-> UTF-16. Malformed UTF-8 sequences become U+FFFD; unpaired surrogates are
// written as U+FFFD in UTF-8.
CRZStringW Utf8ToUtf16(std::string_view utf8);
CRZStringA Utf16ToUtf8(std::u16string_view text);
// GBK (code page 936) <-> UTF-16. A byte sequence that is not GBK fails (false).
bool GbkToUtf16(std::string_view gbk, CRZStringW* out);
bool Utf16ToGbk(std::u16string_view text, CRZStringA* out);
}  // namespace Util::Convert
