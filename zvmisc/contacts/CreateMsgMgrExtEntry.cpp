/*
 * Connects three host extension points to the microblog chat code. Each constructor binds one
 * handler method to a slot of its sink, and the host's calls arrive through that slot. The
 * handlers keep no state between calls: they look up the window, the session or the user's status
 * afresh and answer through the list, the flag or the return code.
 */
#include "contacts/CreateMsgMgrExtEntry.h"

#include "contacts/ContactPeer.h"
#include "contacts/ZVChatMsgObjMgr.h"
#include "coreaid/CoreAid.h"
#include "foundation/PluginCore.h"
#include "zelvo/Zelvo.h"

CCreateMsgMgrExtEntry::CCreateMsgMgrExtEntry() {
  RegisterCallback<CCreateMsgMgrHandlerSink<CCreateMsgMgrExtEntry>::kSlot_CreateMsgMgr>(
      HandlerHolder(), &CCreateMsgMgrExtEntry::OnCreateMsgMgr);
}

HRESULT CCreateMsgMgrExtEntry::OnCreateMsgMgr(DWORD_PTR, IRZArray* list) {
  if (!list) return E_INVALIDARG;
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_FAIL;
  ComPtr<IChatMsgObjMgr> manager = CreateZVChatMsgObjMgr();
  if (!manager) return E_FAIL;
  bag->SetStr(u"bsMsgMgrName", ZVContacts::kZelvoType);
  bag->SetUnknown(u"interfaceMsgMgr", manager.Get());
  return SUCCEEDED(list->AddData(bag.Get())) ? S_OK : E_FAIL;
}

CHideMsgMgrBtnExtEntry::CHideMsgMgrBtnExtEntry() {
  RegisterCallback<CHideMsgMgrBtnHandlerSink<CHideMsgMgrBtnExtEntry>::kSlot_QueryMsgMgrBtn>(
      HandlerHolder(), &CHideMsgMgrBtnExtEntry::OnQueryMsgMgrBtn);
}

HRESULT CHideMsgMgrBtnExtEntry::OnQueryMsgMgrBtn(DWORD uin, BOOL* show) {
  if (!show) return E_INVALIDARG;
  // The window is looked up only while the button is still to be shown, so a FALSE that came in
  // stays FALSE.
  if (*show && ZVCommon::API::IsZVChatFrameOpen(uin)) *show = FALSE;
  return S_OK;
}

CZVContactInfoExtEntry::CZVContactInfoExtEntry() {
  RegisterCallback<CZVContactInfoHandlerSink<CZVContactInfoExtEntry>::kSlot_RequestContactInfo>(
      HandlerHolder(), &CZVContactInfoExtEntry::OnContactInfoRequest);
}

HRESULT CZVContactInfoExtEntry::OnContactInfoRequest(DWORD uin) {
  if (!ZVCommon::API::IsZVChatSessionExist(uin)) return S_FALSE;
  // Being offline gives S_OK, as does a missing service, so S_OK does not tell the caller that a
  // request was sent.
  if (ZVContacts::ContactStatus(Util::Contact::GetSelfUin()) == ZVContacts::kStatusOffline) return S_OK;
  if (ComPtr<IContactInfoRequestService> service = HostService<IContactInfoRequestService>())
    service->RequestContactInfo(uin);
  return S_OK;
}
