/*
 * Counts UTF-16 units up to the terminating zero; null gives 0.
 */
#include "com/Bstr.h"

namespace com {
std::size_t StrLen16(const char16_t* text) {
  std::size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}
}  // namespace com
