/*
 * Builds, sends and decodes the request that switches one flag of the own account. SendSetFlag
 * fills a data bag with the keys that CodeRequestBody reads, so a key renamed in one must be
 * renamed in the other. The reply runs through DecodeReplyBody and then ParseReply, which leaves
 * the verdict to the shared solo-job helper.
 */
#include "settings/SetFlagJob.h"

#include "coreaid/CoreAid.h"
#include "foundation/CsJobReply.h"
#include "foundation/RZBuffer.h"

HRESULT CZVSetFlagCodec::CreateInstance(ICmdCodec** out) {
  if (!out) return E_INVALIDARG;
  ComPtr<CZVSetFlagCodec> codec = com::MakeCom<CZVSetFlagCodec>();
  *out = codec.Detach();
  return *out ? S_OK : E_FAIL;
}

void CZVSetFlagCodec::CodeRequestBody() {
  CodeNumber(u"dwFromUin", CNT_DWORD);
  CodeNumber(u"dwToUin", CNT_DWORD);
  CodeNumber(u"dwFlagId", CNT_DWORD);
  CodeNumber(u"cOperType", CNT_BYTE);
  CodeBuffer(u"acResv");
  CodeStringLenHead(u"wStrBuff", CLH_WORD);
}

void CZVSetFlagCodec::DecodeReplyBody(IRZData*) {
  DecodeNumber(u"cResult", CNT_BYTE);
  // A refusal carries nothing after cResult, so reading on would break the decoder over fields
  // that are not there.
  if (IsBroken() || GetDecodeNumberUnsigned(u"cResult") != 0) return;
  DecodeNumber(u"dwToUin", CNT_DWORD);
  DecodeNumber(u"dwFlagId", CNT_DWORD);
  DecodeNumber(u"cOperType", CNT_BYTE);
}

HRESULT CZVSetFlagJob::CreateCodec(ICmdCodec** out) { return CZVSetFlagCodec::CreateInstance(out); }

HRESULT CZVSetFlagJob::ParseReply(IRZData* reply, IRZData* context, LONG* eventCode, IRZData** result) {
  return ParseSoloJobReply(reply, context, eventCode, result);
}

HRESULT CZVSetFlagJob::SendSetFlag(DWORD flagId, BYTE operType, IRZCallbackKey* callback, DWORD* outSequence) {
  if (outSequence) *outSequence = 0;
  // The sequence is already zeroed here, so a refused second send leaves 0 with the caller.
  if (IsWorking()) return E_FAIL;
  ComPtr<IRZData> request;
  if (!ZVNetwork::API::CreateCmdData(SetFlag::kCommand, SetFlag::kSubCommand, request.ReleaseAndGetAddressOf(),
                                     nullptr))
    return E_FAIL;
  const DWORD self = Util::Contact::GetSelfUin();
  CRZBuffer reserved;
  // The chain stops at the first failure, and a half-filled bag is not sent.
  if (!reserved.Query(SetFlag::kReservedBytes) || FAILED(request->SetDWord(u"dwFromUin", self)) ||
      FAILED(request->SetDWord(u"dwToUin", self)) || FAILED(request->SetDWord(u"dwFlagId", flagId)) ||
      FAILED(request->SetByte(u"cOperType", operType)) || FAILED(request->SetBuffer(u"acResv", reserved)) ||
      FAILED(request->SetStr(u"wStrBuff", u"")))
    return E_FAIL;
  return SendData(request.Get(), callback, outSequence);
}
