// The set-flag request of command 357, sub-command 0x138: turns one relation flag of the
// own account on or off on the server (the message-remind page's recommended-message and
// special-listen reminders). One request at a time per job.
//
// Request body: dwFromUin, dwToUin, dwFlagId (DWORD each), cOperType (BYTE: 0 on, 1 off),
// acResv (64 zero bytes, no head), wStrBuff (string, WORD head). Reply body: cResult
// (BYTE) and, when it is 0, dwToUin, dwFlagId (DWORD each) and cOperType (BYTE); decoded
// strictly, so a short accepted reply is a broken one.
#pragma once

#include "trellis/CmdCodec.h"
#include "zelvo/CsJob.h"

namespace SetFlag {
constexpr WORD kCommand = 0x165;
constexpr WORD kSubCommand = 0x138;
constexpr DWORD kRecommendFlag = 0xC31;
constexpr DWORD kSpecialListenFlag = 0xC30;
constexpr BYTE kTurnOn = 0;
constexpr BYTE kTurnOff = 1;
constexpr DWORD kReservedBytes = 64;
}  // namespace SetFlag

class CZVSetFlagCodec : public CZVCmdCodecBase {
 public:
  // A new codec with one reference; E_FAIL (out null) when it cannot be made.
  static HRESULT CreateInstance(ICmdCodec** out);
  void CodeRequestBody() override;
  void DecodeReplyBody(IRZData* reply) override;
};

class CZVSetFlagJob : public CZVCsSoloJobV {
 public:
  HRESULT CreateCodec(ICmdCodec** out) override;
  // kSuccess when "cResult" is 0, else kFailure (0xFF when absent); the result is the reply.
  HRESULT ParseReply(IRZData* reply, IRZData* context, LONG* eventCode, IRZData** result) override;

  // Sends {own uin, own uin, flagId, operType}. E_FAIL while a request is pending or when
  // the request cannot be made; otherwise the result of sending. callback may be null: the
  // outcome then reaches nobody.
  HRESULT SendSetFlag(DWORD flagId, BYTE operType, IRZCallbackKey* callback, DWORD* outSequence);
};
