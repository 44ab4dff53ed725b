#include "chat/ZVChatFrameType.h"

#include "trellis/RZData.h"

HRESULT CZVChatFrameType::GetSessionData(IRZData** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_FAIL;
  bag->SetDWord(u"dwToUin", GetPeerUin());
  bag->SetByte(u"cTempSessionType", 0);
  bag->SetByte(u"cServiceType", ZVChat::kServiceType);
  *out = bag.Detach();
  return S_OK;
}
