// The UTF-16 printf with outside values: texts, numbers, and `*` widths and precisions
// that may come from a server. The formats are the caller's literals, one per row.
#include <climits>
#include <cstring>

#include "FuzzTarget.h"
#include "trellis/RZString.h"

ZV_FUZZ_TARGET(data, size) {
  zvfuzz::Input in(data, size);
  const std::uint8_t row = in.Byte();
  const int a = static_cast<int>(in.U32()), b = static_cast<int>(in.U32());
  const long long n = static_cast<long long>((std::uint64_t(in.U32()) << 32) | in.U32());
  double f = 0;
  const std::string_view fbytes = in.Bytes(sizeof f);
  std::memcpy(&f, fbytes.data(), fbytes.size());
  const std::string narrow(in.Piece());
  const std::u16string wide = Util::Convert::Utf8ToUtf16(in.Rest()).str();
  std::u16string out;
  switch (row % 8) {
    case 0: out = FormatUtf16(u"[%*s]", a, wide.c_str()); break;
    case 1: out = FormatUtf16(u"[%-*.*s|%hs]", a, b, wide.c_str(), narrow.c_str()); break;
    case 2: out = FormatUtf16(u"%*d %0*x", a, b, a, static_cast<unsigned>(b)); break;
    case 3: out = FormatUtf16(u"%.*hs", a, narrow.c_str()); break;
    case 4: out = FormatUtf16(u"%*.*f %g", a, b, f, f); break;
    case 5: out = FormatUtf16(u"%lld %I64u %*c", n, static_cast<unsigned long long>(n), a, static_cast<int>(b)); break;
    case 6: out = FormatUtf16(u"%s(%d): %hs=%u %p", wide.c_str(), a, narrow.c_str(), static_cast<unsigned>(b), &out); break;
    default: out = FormatUtf16(u"%*.*e|%-*S", a, b, f, b, narrow.c_str()); break;
  }
  // No field grows past the cap, whatever the widths and precisions.
  ZV_FUZZ_CHECK(out.size() <= 3 * 4096 + 64 + 2 * wide.size() + 2 * narrow.size());
  return 0;
}
