/*
 * Converts between GBK and UTF-16 with the Windows code page calls, asking for the length first
 * and converting second; out stays empty when a conversion fails.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <climits>

#include "trellis/Gbk.h"

namespace {
constexpr UINT kGbk = 936;
}

namespace Gbk {

bool Decode(std::string_view gbk, std::u16string* out) {
  out->clear();
  // The Windows call treats a zero length as an error, so empty text succeeds here.
  if (gbk.empty()) return true;
  // The call takes its length as an int.
  if (gbk.size() > INT_MAX) return false;
  const int size = static_cast<int>(gbk.size());
  const int n = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), size, nullptr, 0);
  if (n <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), size, wide.data(), n) != n) return false;
  out->assign(wide.begin(), wide.end());
  return true;
}

bool Encode(std::u16string_view text, std::string* out) {
  out->clear();
  if (text.empty()) return true;
  if (text.size() > INT_MAX) return false;
  const std::wstring wide(text.begin(), text.end());
  const int size = static_cast<int>(wide.size());
  BOOL replaced = FALSE;
  // Without this flag a character GBK lacks could silently become a similar one; with it the
  // default character is used and replaced is set.
  const int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &replaced);
  if (n <= 0 || replaced) return false;
  std::string bytes(static_cast<std::size_t>(n), '\0');
  if (WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), n, nullptr, &replaced) != n ||
      replaced)
    return false;
  *out = std::move(bytes);
  return true;
}

}  // namespace Gbk
