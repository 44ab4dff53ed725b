// The message box's link finder over outside text (a server's message), escaped as the
// box escapes it: the web addresses become links and nothing else changes.
#include <string>

#include "FuzzTarget.h"
#include "publish/ZelvoMessageBoxEx.h"
#include "trellis/Trellis.h"

ZV_FUZZ_TARGET(data, size) {
  zvfuzz::Input in(data, size);
  const CRZStringW escaped = Util::Convert::XmlContentPrefix(in.Rest16());
  const CRZStringW linked = CZelvoMessageBoxEx::MakeLinks(escaped.view());

  // Taking the link mark-up out again gives back the escaped text, and every link holds
  // a web address.
  const std::u16string open = std::u16string(u"<link config=\"RSLinkTextHandNode\" label=\"") +
                              CZelvoMessageBoxEx::kTextLinkLabel + u"\">";
  const std::u16string close = u"</link>";
  std::u16string plain;
  std::u16string_view rest = linked.view();
  while (!rest.empty()) {
    const std::size_t at = rest.find(u'<');
    plain.append(rest.substr(0, at));
    if (at == std::u16string_view::npos) break;
    rest.remove_prefix(at);
    ZV_FUZZ_CHECK(rest.starts_with(open));
    rest.remove_prefix(open.size());
    ZV_FUZZ_CHECK(rest.starts_with(u"http://") || rest.starts_with(u"ftp://"));
    const std::size_t end = rest.find(close);
    ZV_FUZZ_CHECK(end != std::u16string_view::npos && rest.substr(0, end).find(u'<') == std::u16string_view::npos);
    plain.append(rest.substr(0, end));
    rest.remove_prefix(end + close.size());
  }
  ZV_FUZZ_CHECK(plain == escaped.view());
  return 0;
}
