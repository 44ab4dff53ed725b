#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "trellis/Gbk.h"

namespace {

constexpr const char* kUtf16Native = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Converts in full or not at all: any byte sequence the target cannot take fails.
bool IconvAll(const char* to, const char* from, const char* data, std::size_t size, std::string* out) {
  out->clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result;
  result.resize(size * 2 + 16);
  char* inPtr = const_cast<char*>(data);
  std::size_t inLeft = size;
  std::size_t used = 0;
  bool ok = true;
  for (;;) {
    char* outPtr = result.data() + used;
    std::size_t outLeft = result.size() - used;
    std::size_t r = iconv(cd, inLeft ? &inPtr : nullptr, &inLeft, &outPtr, &outLeft);
    used = result.size() - outLeft;
    if (r == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) {
        result.resize(result.size() * 2);
        continue;
      }
      ok = false;  // EILSEQ or EINVAL (a sequence cut off at the end)
      break;
    }
    if (r != 0) {
      ok = false;  // a character was replaced by a guess: not an exact conversion
      break;
    }
    if (inLeft == 0) {
      // Flush the shift state.
      outPtr = result.data() + used;
      outLeft = result.size() - used;
      iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
      used = result.size() - outLeft;
      break;
    }
  }
  iconv_close(cd);
  if (!ok) return false;
  result.resize(used);
  *out = std::move(result);
  return true;
}

}  // namespace

namespace Gbk {

bool Decode(std::string_view gbk, std::u16string* out) {
  std::string bytes;
  if (!IconvAll(kUtf16Native, "CP936", gbk.data(), gbk.size(), &bytes)) return false;
  out->assign(bytes.size() / sizeof(char16_t), u'\0');
  std::memcpy(out->data(), bytes.data(), out->size() * sizeof(char16_t));
  return true;
}

bool Encode(std::u16string_view text, std::string* out) {
  return IconvAll("CP936", kUtf16Native, reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t),
                  out);
}

}  // namespace Gbk
