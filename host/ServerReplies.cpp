/*
 * Builds reply bodies with WireWriter, where the order of the chained calls is the order of the
 * fields on the wire. PermissionFlagServer then chooses between two prepared bodies by the
 * sub-command it reads from the request.
 */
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
  // After the result byte the layout differs from a granted signature: the error code stands where
  // the uin would be.
  return WireWriter().Byte(kSignatureSubCommand).Byte(result).DWord(error).StringW(text, WireWriter::WordHead).Take();
}

std::vector<BYTE> FlagValueReply(DWORD uin, const std::vector<std::pair<DWORD, BYTE>>& flags) {
  WireWriter w;
  // back() must not be called on an empty list, hence the 0.
  w.Word(kFlagValueSubCommand).Byte(0).DWord(uin).DWord(flags.empty() ? 0 : flags.back().first).DWord(3);
  // This head counts entries, not bytes: the flags {5, 1} and {9, 0} give last id 9 and head 2,
  // followed by 10 bytes.
  w.LenHead(flags.size(), WireWriter::WordHead);
  for (const auto& [id, value] : flags) w.DWord(id).Byte(value);
  return w.Take();
}

std::vector<BYTE> FlagIdsReply(DWORD uin, const std::vector<DWORD>& onIds) {
  WireWriter w;
  w.Word(kFlagIdsSubCommand).Byte(0).DWord(uin).DWord(onIds.empty() ? 0 : onIds.back()).DWord(1);
  // Counts ids here too: three ids write 3, followed by 12 bytes.
  w.LenHead(onIds.size(), WireWriter::WordHead);
  for (DWORD id : onIds) w.DWord(id);
  return w.Take();
}

std::vector<BYTE> PermissionRefusal(WORD subCommand, BYTE result) {
  return WireWriter().Word(subCommand).Byte(result).Take();
}

std::vector<BYTE> SetFlagReply(DWORD uin, DWORD flagId, BYTE operType) {
  return WireWriter().Word(kSetFlagSubCommand).Byte(0).DWord(uin).DWord(flagId).Byte(operType).Take();
}

std::vector<BYTE> UploadNickReply(DWORD uin, std::string_view name, BYTE result) {
  // The result is the last field here, after the name, not next to the sub-command as in the
  // permission replies.
  return WireWriter()
      .Word(kUploadNickSubCommand)
      .DWord(0)
      .DWord(uin)
      .Raw(std::vector<BYTE>(8, 0))
      .Byte(4)
      .StringA(name, WireWriter::ByteHead)
      .Byte(result)
      .Take();
}

WORD PermissionSubCommandOf(const std::vector<BYTE>& body) {
  // Big-endian: the bytes 01 87 give 0x187. The 0 for a short body matches no case in
  // PermissionFlagServer, so such a request fails.
  return body.size() < 2 ? 0 : static_cast<WORD>(body[0] << 8 | body[1]);
}

ScriptedServer::Handler PermissionFlagServer(std::vector<BYTE> valueReply, std::vector<BYTE> idsReply) {
  return [valueReply = std::move(valueReply), idsReply = std::move(idsReply)](const std::vector<BYTE>& body) {
    switch (PermissionSubCommandOf(body)) {
      case kFlagValueSubCommand:
        return ServerAnswer::Reply(valueReply);
      case kFlagIdsSubCommand:
        return ServerAnswer::Reply(idsReply);
      default:
        return ServerAnswer::Failure();
    }
  };
}

std::vector<BYTE> FramePackageReply(DWORD uin, BYTE result, BYTE userLevel, std::string_view url, DWORD timestamp,
                                    std::string_view hash) {
  WireWriter w;
  w.Byte(1).DWord(uin).Byte(result).DWord(0).Byte(userLevel);
  // The URL has a WORD head and may pass 255 bytes; the hash's BYTE head cannot count further than
  // that.
  w.StringA(url, WireWriter::WordHead).DWord(timestamp).StringA(hash, WireWriter::ByteHead);
  return w.Take();
}

}  // namespace host
