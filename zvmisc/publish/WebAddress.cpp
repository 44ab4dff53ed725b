/*
 * Compares the start of an address with two lower-case schemes, folding only the address's A to Z,
 * so a prefix holding capitals would never match.
 */
#include "publish/WebAddress.h"

namespace {
bool StartsWithNoCase(std::u16string_view text, std::u16string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}
}  // namespace

bool HasWebScheme(std::u16string_view address) {
  return StartsWithNoCase(address, u"http://") || StartsWithNoCase(address, u"https://");
}
