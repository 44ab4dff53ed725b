#include "chat/ZVChatSession.h"

#include "chat/ChatFunctions.h"
#include "foundation/PluginCore.h"
#include "foundation/RZBuffer.h"

CZVChatSession::CZVChatSession() : m_replySink(this) {
  RegisterCallback<ReplySink::kSlot_OnCallback>(m_replySink, &CZVChatSession::OnSigReply);
}

CZVChatSession::~CZVChatSession() {
  if (m_replySink) m_replySink->ClearHandlers();
}

DWORD CZVChatSession::PeerUin() { return GetLogicPeerUin(static_cast<IChatSessionLogic*>(this)); }

HRESULT CZVChatSession::SetSessionSource(IChatSessionSource* source) {
  ComPtr<IRZData> bag;
  if (source && SUCCEEDED(source->GetSessionData(bag.ReleaseAndGetAddressOf())) && bag) {
    if (ComPtr<IChatSessionService> service = HostService<IChatSessionService>()) {
      if (FAILED(service->OpenSession(bag.Get(), nullptr))) {
        // The host refuses a session bag without a signature: retry with a copy that
        // carries a one-byte placeholder (zeroed, so no stray memory reaches the host).
        ComPtr<IRZData> retry;
        CRZBuffer placeholder;
        if (CoreCreateRZData(retry.ReleaseAndGetAddressOf()) && SUCCEEDED(bag->CopyTo(retry.Get())) &&
            placeholder.Query(1)) {
          retry->SetBuffer(u"buffSigVendrix", placeholder.Get());
          service->OpenSession(retry.Get(), nullptr);
        }
      }
    }
  }
  return CHostLogicWrapper::SetSessionSource(source);
}

HRESULT CZVChatSession::Notify(LONG code, IRZData* data) {
  if (code == ZVLogicNotifyCode::kTempSessionSig) {
    // Without a peer there is nobody to ask a signature for.
    DWORD peer = PeerUin();
    if (peer == 0) return E_FAIL;
    return m_job.SendC2CSigRequest(peer, m_replySink.Interface(), nullptr);
  }
  if (code == ZVLogicNotifyCode::kCreateMsgNode && data) {
    data->SetStr(u"bsTypeCreateMsgNode", u"Zelvo");
    data->SetBool(u"bHandled", TRUE);
  }
  return CHostLogicWrapper::Notify(code, data);
}

HRESULT CZVChatSession::OnSigReply(LONG eventCode, DWORD, IRZData* reply) {
  if (reply && eventCode == -2) HandSignatureToHost(reply);
  return S_OK;
}

void CZVChatSession::HandSignatureToHost(IRZData* reply) {
  // A signature is accepted only for the peer this session asked for; a reply naming
  // anyone else must not open a session for that uin.
  DWORD uin = 0;
  if (FAILED(reply->GetDWord(u"dwUin", &uin)) || uin == 0 || uin != PeerUin()) return;

  ComPtr<IChatSessionService> service = HostService<IChatSessionService>();
  ComPtr<IRZData> bag;
  if (!service || !CoreCreateRZData(bag.ReleaseAndGetAddressOf())) return;
  CRZBuffer signature;
  reply->GetBuffer(u"buffSigVendrix", &signature);
  bag->SetDWord(u"dwToUin", uin);
  bag->SetByte(u"cTempSessionType", ZVChat::kTempSessionType);
  bag->SetBuffer(u"buffSigVendrix", signature.Get());  // null sets an empty buffer
  bag->SetByte(u"cServiceType", ZVChat::kServiceType);
  if (SUCCEEDED(service->OpenSession(bag.Get(), nullptr)))
    CHostLogicWrapper::Notify(ZVLogicNotifyCode::kTempSessionSig, nullptr);
}
