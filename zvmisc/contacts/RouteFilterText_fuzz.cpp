// Texts of incoming messages that the route filter reads: the peer's nickname shortened
// for the tray, and the uin in a message's key.
#include <string>

#include "FuzzTarget.h"
#include "contacts/MsgRouteFilterExtEntry.h"

ZV_FUZZ_TARGET(data, size) {
  zvfuzz::Input in(data, size);
  const std::u16string ellipsis = Util::Convert::Utf8ToUtf16(in.Piece()).str();
  const std::u16string text = in.Rest16();

  const CRZStringW shortened = MsgRoute::ShortenName(CRZStringW(text), ellipsis.c_str());
  if (text.size() <= MsgRoute::kShortNameUnits) {
    ZV_FUZZ_CHECK(shortened.view() == text);
  } else {
    const std::u16string_view kept = shortened.view().substr(0, shortened.GetLength() - com::StrLen16(ellipsis.c_str()));
    ZV_FUZZ_CHECK(kept.size() <= MsgRoute::kShortNameUnits && std::u16string_view(text).starts_with(kept));
    // The cut never parts a high surrogate from the low one after it.
    const bool high = !kept.empty() && kept.back() >= 0xD800 && kept.back() <= 0xDBFF;
    ZV_FUZZ_CHECK(!high || text[kept.size()] < 0xDC00 || text[kept.size()] > 0xDFFF);
  }

  const DWORD uin = MsgRoute::UinOfKey(text);
  if (uin != 0) {
    // Only decimal digits naming that very number (leading zeros aside) give a uin.
    const std::size_t first = text.find_first_not_of(u'0');
    ZV_FUZZ_CHECK(first != std::u16string::npos);
    ZV_FUZZ_CHECK(text.substr(first) == Util::Convert::Utf8ToUtf16(std::to_string(uin)).view());
  }
  return 0;
}
