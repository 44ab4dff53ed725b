// The small services of the common library that the module calls.
#pragma once

#include <functional>

#include "trellis/RZData.h"
#include "trellis/RZString.h"

namespace RZStringBundle {
// The text of a full bundle key ("<plugin id>:<key>"); null when the bundle lacks it.
// The text is owned by the bundle.
LPCWSTR LoadStringW(LPCWSTR key);
}  // namespace RZStringBundle

namespace ModuleConfig {
// The configuration bag of field in config (for example ("platform", "TempChatAIOCfg")),
// a new bag with one reference; false when there is none.
bool GetConfigFieldData(LPCWSTR config, LPCWSTR field, IRZData** out);
}  // namespace ModuleConfig

namespace Util::Misc {
// Queues fn to run when the host shuts the plug-in down, ordered by order (lower first;
// equal orders in queuing order); each runs once.
void AddToDeadQueue(std::function<void()> fn, int order);
}  // namespace Util::Misc

namespace Util::Time {
// The server-regulated time in seconds since 1970; 0 when the server time is unknown.
ULONGLONG GetRegulatedTime();
// Milliseconds since an arbitrary start (the host loop's clock).
DWORD GetTickCount();
}  // namespace Util::Time

namespace Util::Convert {
// Parses XML text into a new bag (one reference) for the document node. Shape of the
// bag of a node (the document or an element):
//  - each attribute of an element as a string field of its name;
//  - "#name": the element's tag; "#text": its own text, when not empty;
//  - for each child element tag, a bag field of that name holding the FIRST child
//    element with that tag;
//  - "#children": an IRZArray of the bags of all child elements in document order
//    (present and empty for an element without child elements).
// An attribute and a child tag of the same name: the attribute's string is kept.
// So "<MsgTail><Item text='t'/></MsgTail>" gives doc.MsgTail.#children[0].text = "t".
// No DTD is loaded and no entity beyond the five predefined ones and character
// references is expanded (a document with a DOCTYPE is refused; any other reference
// stays literal text); texts over 4 MiB (as UTF-8) and nesting deeper than 256 elements
// are refused. false (out null) on malformed XML.
bool ConvertXMLStrToRZData(std::u16string_view xml, IRZData** out);
// The size cap of ConvertXMLStrToRZData, in bytes of UTF-8: a caller holding the bytes
// checks it before converting them.
constexpr std::size_t kMaxXmlBytes = 4u << 20;
// The XML file of a host storage name (UTF-8, a leading byte-order mark allowed) read
// into a new bag (one reference) as ConvertXMLStrToRZData does, under the same rules and
// the same cap: a file larger than kMaxXmlBytes is not read. false (out null) with a
// short reason in *error (when given) for a missing, oversized or malformed file. flags
// are reserved (0).
bool ConvertXMLToRZData(LPCWSTR path, CRZStringW* error, IRZData** out, DWORD flags);
// text made safe as the content of a mark-up text: "&", "<", ">", '"' and "'" become
// their entities; nothing else changes.
CRZStringW XmlContentPrefix(std::u16string_view text);
// The count as the host shows it: decimal digits, no separators.
CRZStringW DWordToStr(DWORD value);
}  // namespace Util::Convert

namespace FS {
// The MD5 digest of the file of a host storage name into buffer (16 bytes); FALSE when
// buffer is null or shorter than 16 bytes, or the file cannot be read to its end.
BOOL GetFileHash(LPCWSTR path, BYTE* buffer, DWORD length);
}  // namespace FS

namespace Util::Encode {
// The bytes as lower-case hexadecimal text, two digits per byte.
CRZStringW Encode16(const BYTE* data, DWORD size);
}  // namespace Util::Encode
