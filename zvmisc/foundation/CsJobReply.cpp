#include "foundation/CsJobReply.h"

BYTE ReplyResultCode(IRZData* reply) {
  BYTE code = 0xFF;
  if (!reply || FAILED(reply->GetByte(u"cResult", &code))) return 0xFF;
  return code;
}

HRESULT ParseSoloJobReply(IRZData* reply, IRZData* context, LONG* eventCode, IRZData** result) {
  if (result) *result = nullptr;
  if (!reply || !context || !eventCode || !result) return E_INVALIDARG;
  *eventCode = ReplyResultCode(reply) == 0 ? CsJobEvent::kSuccess : CsJobEvent::kFailure;
  reply->AddRef();
  *result = reply;
  return S_OK;
}
