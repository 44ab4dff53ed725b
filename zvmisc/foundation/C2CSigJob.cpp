#include "foundation/C2CSigJob.h"

#include "foundation/CsJobReply.h"

void CC2CSigCodec::SetCodeStruct() {
  EnableUnicodeString(1);
  CodeNumber(u"cSubCmd", CNT_BYTE);
  CodeNumber(u"dwUin", CNT_DWORD);
  CodeNumber(u"cC2CType", CNT_BYTE);
  CodeNumber(u"cServiceType", CNT_BYTE);
  CodeNumber(u"dwAppID", CNT_DWORD);
  CodeNumber(u"dwFlag", CNT_DWORD);
  CodeNumber(u"dwFolderID", CNT_DWORD);
  // The server expects the extension string twice in a row.
  CodeStringLenHead(u"strExt", CLH_WORD);
  CodeStringLenHead(u"strExt", CLH_WORD);
}

void CC2CSigCodec::SetDecodeStruct(IRZData*) {
  EnableUnicodeString(1);
  DecodeNumber(u"cSubCmd", CNT_BYTE);
  DecodeNumber(u"cResult", CNT_BYTE);
  if (GetDecodeNumberUnsigned(u"cResult") != 0) {
    DecodeNumber(u"dwError", CNT_DWORD);
    DecodeStringLenHead(u"strError", CLH_WORD);
    return;
  }
  DecodeNumber(u"dwUin", CNT_DWORD);
  DecodeNumber(u"cC2CType", CNT_BYTE);
  DecodeNumber(u"cServiceType", CNT_BYTE);
  DecodeBufferLenHead(u"buffSigVendrix", CLH_BYTE);
  DecodeBufferLenHead(u"buffSigUI", CLH_BYTE);
  // The reply's extension is a byte buffer, not a string.
  DecodeBufferLenHead(u"strExt", CLH_BYTE);
}

HRESULT CC2CSigJob::CreateCodec(ICmdCodec** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ComPtr<CC2CSigCodec> codec = com::MakeCom<CC2CSigCodec>();
  if (!codec) return E_FAIL;
  *out = codec.Detach();
  return S_OK;
}

HRESULT CC2CSigJob::ParseReply(IRZData* reply, IRZData* request, LONG* eventCode, IRZData** result) {
  const HRESULT hr = ParseSoloJobReply(reply, request, eventCode, result);
  if (SUCCEEDED(hr) && *eventCode == CsJobEvent::kFailure) Util::Data::CopyRZDataField(request, reply, u"dwUin");
  return hr;
}

HRESULT CC2CSigJob::SendC2CSigRequest(DWORD peerUin, IRZCallbackKey* callbackKey, DWORD* outSequence) {
  if (!callbackKey) return E_INVALIDARG;
  if (IsWorking()) return E_FAIL;
  ComPtr<IRZData> request;
  if (!Util::Data::CreateRZData(request.ReleaseAndGetAddressOf())) return E_FAIL;
  request->SetWord(u"wCsCmdNo:", C2CSig::kCommand);
  request->SetByte(u"cSubCmd", C2CSig::kSubCommand);
  request->SetDWord(u"dwUin", peerUin);
  request->SetByte(u"cC2CType", C2CSig::kC2CType);
  request->SetByte(u"cServiceType", C2CSig::kServiceType);
  request->SetDWord(u"dwAppID", 0);
  request->SetDWord(u"dwFlag", 0);
  request->SetDWord(u"dwFolderID", 0);
  request->SetStr(u"strExt", u"");
  return SendData(request.Get(), callbackKey, outSequence);
}
