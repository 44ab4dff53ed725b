// The file digest and the hexadecimal text of the common library.
#include <string>

#include "standin/Journal.h"
#include "trellis/FS.h"
#include "trellis/Md5Digest.h"
#include "trellis/Trellis.h"

namespace FS {

// Reads in 64 KiB pieces, so memory use does not grow with the file. The call is recorded before
// the arguments are checked, so a null path is logged too. Exceptions, such as a failed
// allocation, become FALSE.
BOOL GetFileHash(LPCWSTR path, BYTE* buffer, DWORD length) {
  Standin::Record("trellis", "Util::FS::GetFileHash", path ? Util::Convert::Utf16ToUtf8(path).str() : "(null)");
  if (!path || !buffer || length < trellis::Md5Digest::kSize) return FALSE;
  try {
    auto file = ::FS::OpenFile(path, ::FS::Read);
    if (!file) return FALSE;
    const std::int64_t size = file->Size();
    trellis::Md5Digest digest;
    std::vector<BYTE> chunk(1u << 16);
    std::int64_t done = 0;
    for (;;) {
      const std::size_t got = file->Read(chunk.data(), chunk.size());
      if (got == 0) break;
      if (!digest.Update(chunk.data(), got)) return FALSE;
      done += static_cast<std::int64_t>(got);
    }
    if (size >= 0 && done != size) return FALSE;  // a read that stopped short
    return digest.Finish(buffer) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

}  // namespace FS

namespace Util::Encode {

// Writes two lowercase digits per byte, high half first: 0x3F becomes "3f". Null data gives an
// empty text whatever the size.
CRZStringW Encode16(const BYTE* data, DWORD size) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  if (data) {
    // Widened before doubling, as 0x80000000 * 2 would wrap to 0 in a DWORD.
    text.reserve(std::size_t{size} * 2);
    for (DWORD i = 0; i < size; ++i) {
      text += kDigits[data[i] >> 4];
      text += kDigits[data[i] & 0xF];
    }
  }
  return CRZStringW(text);
}

}  // namespace Util::Encode
