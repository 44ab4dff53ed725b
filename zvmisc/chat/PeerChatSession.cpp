/*
 * Finds a peer's chat session in three steps, service, request bag and session, and ends with a
 * null pointer at the first that fails.
 */
#include "chat/PeerChatSession.h"

#include "foundation/PluginCore.h"

ComPtr<IChatSessionObject> GetPeerChatSession(DWORD uin) {
  ComPtr<IChatSessionService> service;
  if (!GetChatSessionService(service.ReleaseAndGetVoidAddressOf()) || !service) return {};
  ComPtr<IRZData> request;
  if (!Util::Data::CreateRZData(request.ReleaseAndGetAddressOf()) || FAILED(request->SetDWord(u"dwToUin", uin)))
    return {};
  ComPtr<IUnknown> session;
  if (FAILED(service->GetChatSession(request.Get(), session.ReleaseAndGetAddressOf())) || !session) return {};
  // A session without this interface also gives null.
  return QueryAs<IChatSessionObject>(session.Get());
}
