// Reply bodies of the commands the module sends, in the wire format (host/WireBytes.h),
// for scripting the server (host/ScriptedServer.h) from tests and zvhost.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "com/Com.h"
#include "host/ScriptedServer.h"

namespace host {

// The temporary-session signature: command 434, sub-command 17.
inline constexpr WORD kSignatureCommand = 434;
inline constexpr BYTE kSignatureSubCommand = 17;

// A signature for uin: {cSubCmd 17, cResult 0, dwUin, cC2CType 1, cServiceType 119,
// buffSigVendrix = signature, the extension buffer, an empty buffer} (BYTE heads).
std::vector<BYTE> SignatureReply(DWORD uin, const std::vector<BYTE>& signature,
                                 const std::vector<BYTE>& extension = {});
// A refusal: {cSubCmd 17, cResult = result (not 0), dwError, strError (WORD head)}.
std::vector<BYTE> SignatureRefusal(BYTE result, DWORD error, std::u16string_view text);

// The permission-flag queries: command 357 with a WORD sub-command head, 0x109 (the value
// of one flag) and 0x187 (which flags of a set are on).
inline constexpr WORD kPermissionCommand = 357;
inline constexpr WORD kFlagValueSubCommand = 0x109;
inline constexpr WORD kFlagIdsSubCommand = 0x187;

// {wSubCmd 0x109, cResult 0, dwUin, dwLastFlagId (the last flag given, else 0),
// dwResultType 3, arrResultData (WORD count): {dwFlagId, cFlagValue} per flag}.
std::vector<BYTE> FlagValueReply(DWORD uin, const std::vector<std::pair<DWORD, BYTE>>& flags);
// {wSubCmd 0x187, cResult 0, dwUin, dwLastFlagId, dwResultType 1, adwFlagIds (WORD count)}.
std::vector<BYTE> FlagIdsReply(DWORD uin, const std::vector<DWORD>& onIds);
// A refusal of either query: {wSubCmd, cResult = result (not 0)}.
std::vector<BYTE> PermissionRefusal(WORD subCommand, BYTE result);
// The sub-command of a request body of command 357 (its first WORD); 0 for a shorter body.
WORD PermissionSubCommandOf(const std::vector<BYTE>& body);
// The server's script of command 357: valueReply answers 0x109, idsReply 0x187; any
// other sub-command fails.
ScriptedServer::Handler PermissionFlagServer(std::vector<BYTE> valueReply, std::vector<BYTE> idsReply);

// The set-flag request: command 357, sub-command 0x138.
inline constexpr WORD kSetFlagSubCommand = 0x138;
// {wSubCmd 0x138, cResult 0, dwToUin, dwFlagId, cOperType}.
std::vector<BYTE> SetFlagReply(DWORD uin, DWORD flagId, BYTE operType);
// A refusal: {wSubCmd 0x138, cResult = result (not 0)}.
inline std::vector<BYTE> SetFlagRefusal(BYTE result) { return PermissionRefusal(kSetFlagSubCommand, result); }

// The custom-head frame package state: command 467, sub-command 1 (no sub-command head).
inline constexpr WORD kFramePackageCommand = 467;
// {cSubCmd 1, dwUin, cResult, dwErrorCode, cUserLevel, wstrURL (UTF-8, WORD head),
// dwTimeStamp, cstrHash (UTF-8, BYTE head)}.
std::vector<BYTE> FramePackageReply(DWORD uin, BYTE result, BYTE userLevel, std::string_view url, DWORD timestamp,
                                    std::string_view hash);

// The nickname reply (command 355, sub-command 0x25): {dwID 0, dwUin, acResv 8 zeros,
// cNameType 4, cstrName (UTF-8, byte head), cResult}.
inline constexpr WORD kUploadNickSubCommand = 0x25;
std::vector<BYTE> UploadNickReply(DWORD uin, std::string_view name, BYTE result);

}  // namespace host
