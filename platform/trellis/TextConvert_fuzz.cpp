// Text conversions of outside bytes: UTF-8 and GBK to UTF-16 and back.
#include "FuzzTarget.h"
#include "trellis/RZString.h"

ZV_FUZZ_TARGET(data, size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // UTF-8: every input decodes; well-formed UTF-16 comes back the same through UTF-8.
  const CRZStringW text = Util::Convert::Utf8ToUtf16(bytes);
  ZV_FUZZ_CHECK(text.GetLength() <= size);
  const CRZStringA utf8 = Util::Convert::Utf16ToUtf8(text.view());
  ZV_FUZZ_CHECK(Util::Convert::Utf8ToUtf16(utf8.str()).view() == text.view());

  // GBK: what decodes encodes back to the same bytes.
  CRZStringW fromGbk;
  if (Util::Convert::GbkToUtf16(bytes, &fromGbk)) {
    CRZStringA back;
    ZV_FUZZ_CHECK(Util::Convert::Utf16ToGbk(fromGbk.view(), &back));
    CRZStringW again;
    ZV_FUZZ_CHECK(Util::Convert::GbkToUtf16(back.str(), &again) && again.view() == fromGbk.view());
  }

  // The same bytes read as UTF-16 units (unpaired surrogates among them) to UTF-8 and GBK.
  zvfuzz::Input in(data, size);
  const std::u16string units = in.Rest16();
  const CRZStringA encoded = Util::Convert::Utf16ToUtf8(units);
  ZV_FUZZ_CHECK(encoded.GetLength() <= units.size() * 3);
  CRZStringA gbk;
  Util::Convert::Utf16ToGbk(units, &gbk);
  return 0;
}
