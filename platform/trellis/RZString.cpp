#include "trellis/RZString.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "trellis/Gbk.h"

namespace {

// ---------------------------------------------------------------------------
// UTF-8 <-> UTF-16

constexpr char16_t kReplacement = 0xFFFD;

void AppendCodePoint(std::u16string* out, char32_t cp) {
  if (cp < 0x10000) {
    out->push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Decodes UTF-8; each maximal ill-formed subpart becomes one U+FFFD (the Unicode
// recommendation), so overlong forms, encoded surrogates and values past U+10FFFF never
// come through.
std::u16string DecodeUtf8(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  std::size_t i = 0;
  const std::size_t n = in.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(in[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      cp = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < need; ++k, ++j) {
      if (j >= n) {
        ok = false;
        break;
      }
      const auto b = static_cast<unsigned char>(in[j]);
      const unsigned char min = k == 0 ? lo : 0x80, max = k == 0 ? hi : 0xBF;
      if (b < min || b > max) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
      out.push_back(kReplacement);
      i = j;  // resume at the byte that broke the sequence
      continue;
    }
    AppendCodePoint(&out, cp);
    i = j;
  }
  return out;
}

std::string EncodeUtf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size());
  auto put = [&out](char32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  };
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char16_t c = in[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      put(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(in[i + 1]) - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      put(kReplacement);
    } else {
      put(c);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// The UTF-16 printf

// Widths, and the precisions of numbers, are held to this many characters: a `*` width
// may come from outside data, and a field must not grow the text without bound.
constexpr int kMaxFieldChars = 4096;

struct FieldFormat {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  int width = 0;
  int precision = -1;
  enum Size { kNone, kChar, kShort, kLong, kLongLong, kPtr, kLongDouble, kWide } size = kNone;
};

void Pad(std::u16string* out, std::size_t length, const FieldFormat& field, char16_t fill = u' ') {
  if (field.width > 0 && length < static_cast<std::size_t>(field.width))
    out->append(static_cast<std::size_t>(field.width) - length, fill);
}

void PutText(std::u16string* out, std::u16string_view text, const FieldFormat& field) {
  if (field.precision >= 0 && text.size() > static_cast<std::size_t>(field.precision))
    text = text.substr(0, static_cast<std::size_t>(field.precision));
  if (!field.left) Pad(out, text.size(), field);
  out->append(text);
  if (field.left) Pad(out, text.size(), field);
}

void PutAscii(std::u16string* out, const char* text) {
  for (; *text; ++text) out->push_back(static_cast<unsigned char>(*text));
}

// The C conversion text of the flags, width and precision, for snprintf of numbers.
std::string NumberSpec(const FieldFormat& field, bool withPrecision = true) {
  std::string s = "%";
  if (field.left) s += '-';
  if (field.plus) s += '+';
  if (field.space) s += ' ';
  if (field.zero) s += '0';
  if (field.alt) s += '#';
  if (field.width > 0) s += std::to_string(field.width);
  if (withPrecision && field.precision >= 0) {
    s += '.';
    s += std::to_string(std::min(field.precision, kMaxFieldChars));
  }
  return s;
}

template <class T>
void PutSnprintf(std::u16string* out, const std::string& cfmt, T value) {
  char small[128];
  int n = std::snprintf(small, sizeof small, cfmt.c_str(), value);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    PutAscii(out, small);
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), cfmt.c_str(), value);
  big.resize(static_cast<std::size_t>(n));
  PutAscii(out, big.c_str());
}

std::u16string Format(const char16_t* format, va_list args) {
  std::u16string out;
  if (!format) return out;
  const char16_t* p = format;
  while (*p) {
    if (*p != u'%') {
      out.push_back(*p++);
      continue;
    }
    const char16_t* start = p++;
    if (*p == u'%') {
      out.push_back(u'%');
      ++p;
      continue;
    }
    FieldFormat field;
    for (;; ++p) {
      if (*p == u'-')
        field.left = true;
      else if (*p == u'+')
        field.plus = true;
      else if (*p == u' ')
        field.space = true;
      else if (*p == u'0')
        field.zero = true;
      else if (*p == u'#')
        field.alt = true;
      else
        break;
    }
    if (*p == u'*') {
      int w = va_arg(args, int);
      if (w < 0) {
        field.left = true;
        w = w == INT32_MIN ? INT32_MAX : -w;
      }
      field.width = std::min(w, kMaxFieldChars);
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') {
        field.width = std::min(field.width * 10 + (*p - u'0'), kMaxFieldChars);
        ++p;
      }
    }
    if (*p == u'.') {
      ++p;
      field.precision = 0;
      if (*p == u'*') {
        int prec = va_arg(args, int);
        field.precision = prec < 0 ? -1 : prec;
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') {
          field.precision = field.precision > 100000000 ? field.precision : field.precision * 10 + (*p - u'0');
          ++p;
        }
      }
    }
    // Sizes with Win32 widths: l is 32 bits, ll and I64 are 64, I is pointer-sized.
    if (*p == u'h') {
      ++p;
      field.size = FieldFormat::kShort;
      if (*p == u'h') {
        ++p;
        field.size = FieldFormat::kChar;
      }
    } else if (*p == u'l') {
      ++p;
      field.size = FieldFormat::kLong;
      if (*p == u'l') {
        ++p;
        field.size = FieldFormat::kLongLong;
      }
    } else if (*p == u'I') {
      if (p[1] == u'6' && p[2] == u'4') {
        p += 3;
        field.size = FieldFormat::kLongLong;
      } else if (p[1] == u'3' && p[2] == u'2') {
        p += 3;
        field.size = FieldFormat::kLong;
      } else {
        ++p;
        field.size = FieldFormat::kPtr;
      }
    } else if (*p == u'z' || *p == u't' || *p == u'j') {
      field.size = *p == u'j' ? FieldFormat::kLongLong : FieldFormat::kPtr;
      ++p;
    } else if (*p == u'L') {
      ++p;
      field.size = FieldFormat::kLongDouble;
    } else if (*p == u'w') {
      ++p;
      field.size = FieldFormat::kWide;
    }

    const char16_t conv = *p;
    if (!conv) {
      out.append(start, p);  // an unfinished conversion at the end is kept as text
      break;
    }
    ++p;
    switch (conv) {
      case u's':
      case u'S': {
        // In a wide format %s is wide text and %S, %hs are 8-bit text (UTF-8 here).
        const bool narrow =
            field.size == FieldFormat::kShort || (conv == u'S' && field.size != FieldFormat::kLong && field.size != FieldFormat::kWide);
        if (narrow) {
          const char* s = va_arg(args, const char*);
          if (!s) {
            PutText(&out, u"(null)", field);
          } else {
            std::string_view bytes(s);
            if (field.precision >= 0 && bytes.size() > static_cast<std::size_t>(field.precision)) {
              std::size_t cut = static_cast<std::size_t>(field.precision);
              while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;  // whole characters
              bytes = bytes.substr(0, cut);
            }
            FieldFormat unlimited = field;
            unlimited.precision = -1;
            PutText(&out, DecodeUtf8(bytes), unlimited);
          }
        } else {
          const char16_t* s = va_arg(args, const char16_t*);
          PutText(&out, s ? std::u16string_view(s) : std::u16string_view(u"(null)"), field);
        }
        break;
      }
      case u'c':
      case u'C': {
        const int v = va_arg(args, int);
        const bool narrow =
            field.size == FieldFormat::kShort || (conv == u'C' && field.size != FieldFormat::kLong && field.size != FieldFormat::kWide);
        const char16_t ch = narrow ? static_cast<char16_t>(static_cast<unsigned char>(v)) : static_cast<char16_t>(v);
        FieldFormat noPrecision = field;
        noPrecision.precision = -1;
        PutText(&out, std::u16string_view(&ch, 1), noPrecision);
        break;
      }
      case u'd':
      case u'i': {
        long long v;
        switch (field.size) {
          case FieldFormat::kChar: v = static_cast<signed char>(va_arg(args, int)); break;
          case FieldFormat::kShort: v = static_cast<short>(va_arg(args, int)); break;
          case FieldFormat::kLongLong: v = va_arg(args, long long); break;
          case FieldFormat::kPtr: v = static_cast<long long>(va_arg(args, std::intptr_t)); break;
          default: v = va_arg(args, int); break;
        }
        PutSnprintf(&out, NumberSpec(field) + "lld", v);
        break;
      }
      case u'u':
      case u'x':
      case u'X':
      case u'o': {
        unsigned long long v;
        switch (field.size) {
          case FieldFormat::kChar: v = static_cast<unsigned char>(va_arg(args, unsigned)); break;
          case FieldFormat::kShort: v = static_cast<unsigned short>(va_arg(args, unsigned)); break;
          case FieldFormat::kLongLong: v = va_arg(args, unsigned long long); break;
          case FieldFormat::kPtr: v = static_cast<unsigned long long>(va_arg(args, std::uintptr_t)); break;
          default: v = va_arg(args, unsigned); break;
        }
        FieldFormat unsignedField = field;
        unsignedField.plus = unsignedField.space = false;
        PutSnprintf(&out, NumberSpec(unsignedField) + "ll" + static_cast<char>(conv), v);
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A': {
        const std::string cfmt = NumberSpec(field);
        if (field.size == FieldFormat::kLongDouble)
          PutSnprintf(&out, cfmt + "L" + static_cast<char>(conv), va_arg(args, long double));
        else
          PutSnprintf(&out, cfmt + static_cast<char>(conv), va_arg(args, double));
        break;
      }
      case u'p': {
        // As the Windows runtime writes it: upper-case hex, zero-filled to pointer width,
        // no prefix.
        const auto v = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%0*llX", static_cast<int>(sizeof(void*) * 2),
                      static_cast<unsigned long long>(v));
        std::u16string text;
        PutAscii(&text, buf);
        FieldFormat noPrecision = field;
        noPrecision.precision = -1;
        PutText(&out, text, noPrecision);
        break;
      }
      case u'n':
        // Writing through an argument pointer is never done: the argument is consumed
        // and nothing is written.
        (void)va_arg(args, void*);
        break;
      default:
        out.append(start, p);  // an unknown conversion is kept as text, no argument taken
        break;
    }
  }
  return out;
}

}  // namespace

std::u16string FormatUtf16V(const char16_t* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  std::u16string result = Format(format, copy);
  va_end(copy);
  return result;
}

std::u16string FormatUtf16(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string result = Format(format, args);
  va_end(args);
  return result;
}

void CRZStringW::Format(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CRZStringW::FormatV(const char16_t* format, va_list args) {
  // Built apart and then assigned, so an argument may be this string's own text.
  std::u16string text = FormatUtf16V(format, args);
  Assign(text.data(), text.size());
}

namespace Util::Convert {

CRZStringW Utf8ToUtf16(std::string_view utf8) { return CRZStringW(DecodeUtf8(utf8)); }

CRZStringA Utf16ToUtf8(std::u16string_view text) { return CRZStringA(EncodeUtf8(text)); }

bool GbkToUtf16(std::string_view gbk, CRZStringW* out) {
  if (!out) return false;
  out->Empty();
  std::u16string text;
  if (!Gbk::Decode(gbk, &text)) return false;
  *out = CRZStringW(text);
  return true;
}

bool Utf16ToGbk(std::u16string_view text, CRZStringA* out) {
  if (!out) return false;
  *out = CRZStringA();
  std::string bytes;
  if (!Gbk::Encode(text, &bytes)) return false;
  *out = CRZStringA(std::move(bytes));
  return true;
}

}  // namespace Util::Convert
