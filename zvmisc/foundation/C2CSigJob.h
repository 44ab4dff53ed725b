// The temporary-session signature command 434 (0x1B2), sub-command 17: its codec and
// its job. The request bag is stamped by the job itself ("wCsCmdNo:" and "cSubCmd"), so
// the codec codes "cSubCmd" as its first field.
#pragma once

#include "trellis/CmdCodec.h"
#include "zelvo/CsJob.h"

namespace C2CSig {
constexpr WORD kCommand = 434;
constexpr BYTE kSubCommand = 17;
constexpr BYTE kC2CType = 1;
constexpr BYTE kServiceType = 119;
}  // namespace C2CSig

class CC2CSigCodec : public CCmdCodecBase {
 public:
  void SetCodeStruct() override;
  void SetDecodeStruct(IRZData* reply) override;
};

// One request at a time; owned by the chat session.
class CC2CSigJob : public CZVCsSoloJobV {
 public:
  HRESULT CreateCodec(ICmdCodec** out) override;
  // Reply with "cResult" 0: event -2; any other value (0xFF when missing): the request's
  // "dwUin" is copied into the reply and the event is -3. The result is the reply.
  HRESULT ParseReply(IRZData* reply, IRZData* request, LONG* eventCode, IRZData** result) override;

  // E_INVALIDARG without a callback key; E_FAIL while a request is pending or when the
  // request bag cannot be made; otherwise the result of sending.
  HRESULT SendC2CSigRequest(DWORD peerUin, IRZCallbackKey* callbackKey, DWORD* outSequence);
};
