/*
 * Decides whether a peer belongs to a microblog chat and, if it does, assembles the host's
 * frame-type object for it. The entry's constructor binds CreateChatFrameType to its handler slot,
 * and each request passes IsZVChatPeer before anything is created. One session bag goes to both
 * the type object and the data holder.
 */
#include "chat/ChatFrameTypeExtEntry.h"

#include "chat/ChatClassInterfaces.h"
#include "ejbase/ChatSession.h"
#include "foundation/PluginCore.h"
#include "zelvo/Zelvo.h"

BOOL IsZVChatPeer(DWORD uin, LONG kind, IRZData* data) {
  // Data, when given, settles the answer alone: an empty bag leaves both locals at 0 and gives
  // FALSE, even for kind 2 and a peer with a session in the core.
  if (data) {
    BYTE service = 0;
    DWORD page = 0;
    data->GetByte(u"cServiceType", &service);
    data->GetDWord(u"dwPageType", &page);
    return (service == ZVChat::kServiceType || page == ZVChat::kPageType) ? TRUE : FALSE;
  }
  if (kind == 0) {
    ComPtr<IChatSessionInfoService> service = HostService<IChatSessionInfoService>();
    if (!service) return FALSE;
    ComPtr<IUnknown> session;
    if (FAILED(service->GetSessionObject(uin, 0, session.ReleaseAndGetAddressOf())) || !session) return FALSE;
    ComPtr<IChatSessionInfo> info = QueryAs<IChatSessionInfo>(session.Get());
    ComPtr<IRZData> bag;
    if (!info || FAILED(info->GetSessionInfoData(bag.ReleaseAndGetAddressOf())) || !bag) return FALSE;
    BYTE type = 0;
    return SUCCEEDED(bag->GetByte(u"cServiceType", &type)) && type == ZVChat::kServiceType ? TRUE : FALSE;
  }
  if (kind == 2) return ZVCommon::API::IsZVChatSessionExist(uin) ? TRUE : FALSE;
  return FALSE;
}

CChatFrameTypeExtEntry::CChatFrameTypeExtEntry() {
  RegisterCallback<CChatFrameTypeHandlerSink<CChatFrameTypeExtEntry>::kSlot_CreateChatFrameType>(
      HandlerHolder(), &CChatFrameTypeExtEntry::CreateChatFrameType);
}

HRESULT CChatFrameTypeExtEntry::CreateChatFrameType(DWORD uin, LONG kind, IRZData* data, IUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!IsZVChatPeer(uin, kind, data)) return E_FAIL;

  ComPtr<IChatFrameTypeObject> typeObject;
  ComPtr<IZVChatFrameTypeOwn> descriptor;
  ComPtr<IChatSessionDataHolder> holder;
  ComPtr<IRZData> bag;
  // The first part that fails ends the chain, and the ComPtr locals release those already made, so
  // *out stays null.
  if (!CoreCreateObjectAs(IID_OF(IChatFrameTypeObject), &typeObject) ||
      !CoreCreateObjectAs(IID_OF(IZVChatFrameTypeOwn), &descriptor) ||
      !CoreCreateObjectAs(IID_OF(IChatSessionDataHolder), &holder) ||
      !Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf()))
    return E_FAIL;

  typeObject->SetTypeDescriptor(descriptor.Get());
  typeObject->SetTypeValue(ZVChat::kTempSessionType);
  typeObject->SetPeerUin(uin);
  // The bag is filled before the type object and the holder receive it.
  bag->SetDWord(u"dwToUin", uin);
  bag->SetByte(u"cTempSessionType", ZVChat::kTempSessionType);
  bag->SetByte(u"cServiceType", ZVChat::kServiceType);
  bag->SetBool(u"bNoCustomFont", TRUE);
  typeObject->SetSessionBag(bag.Get());
  typeObject->SetTypeGuid(IID_OF(IZVChatFrameTypeOwn));
  // The holder needs the type object and the type object needs the holder, so the holder is
  // initialised first and handed over complete.
  holder->InitHolder(bag.Get(), typeObject.Get());
  typeObject->SetSessionDataHolder(holder.Get());
  *out = typeObject.Detach();
  return S_OK;
}
