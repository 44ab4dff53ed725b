#include "host/ServerReplies.h"

#include "host/WireBytes.h"

namespace host {

std::vector<BYTE> SignatureReply(DWORD uin, const std::vector<BYTE>& signature, const std::vector<BYTE>& extension) {
  return WireWriter()
      .Byte(kSignatureSubCommand)
      .Byte(0)
      .DWord(uin)
      .Byte(1)
      .Byte(119)
      .Buffer(signature, WireWriter::ByteHead)
      .Buffer(extension, WireWriter::ByteHead)
      .Buffer({}, WireWriter::ByteHead)
      .Take();
}

std::vector<BYTE> SignatureRefusal(BYTE result, DWORD error, std::u16string_view text) {
  return WireWriter().Byte(kSignatureSubCommand).Byte(result).DWord(error).StringW(text, WireWriter::WordHead).Take();
}

}  // namespace host
