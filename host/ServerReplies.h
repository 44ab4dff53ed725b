// Reply bodies of the commands the module sends, in the wire format (host/WireBytes.h),
// for scripting the server (host/ScriptedServer.h) from tests and zvhost.
#pragma once

#include <string_view>
#include <vector>

#include "com/Com.h"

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

}  // namespace host
