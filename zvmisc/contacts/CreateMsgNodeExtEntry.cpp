/*
 * Makes message nodes for microblog chats and answers the host's questions about them. The
 * constructor binds four handlers, each to its own sink slot. Creation reads the peer and the
 * force flag from the request bag and asks the chat API whether a node is wanted; opening a chat
 * and showing a user depend on the node type instead. Nothing is kept between calls.
 */
#include "contacts/CreateMsgNodeExtEntry.h"

#include "contacts/ContactPeer.h"
#include "contacts/ZVChatMsgNode.h"
#include "ejbase/RecentContacts.h"
#include "foundation/PluginCore.h"
#include "zelvo/ZVChatExtras.h"
#include "zelvo/ZVUserInfo.h"
#include "zelvo/Zelvo.h"

namespace {
// Compares the whole text, case included. A null type counts as not microblog, so the handlers can
// pass theirs on unchecked.
bool IsZelvoType(LPCWSTR type) { return type && std::u16string_view(type) == ZVContacts::kZelvoType; }
}  // namespace

CCreateMsgNodeExtEntry::CCreateMsgNodeExtEntry() {
  using Sink = CCreateMsgNodeHandlerSink<CCreateMsgNodeExtEntry>;
  RegisterCallback<Sink::kSlot_CreateMsgNode>(HandlerHolder(), &CCreateMsgNodeExtEntry::OnCreateMsgNode);
  RegisterCallback<Sink::kSlot_IsMsgNodeContact>(HandlerHolder(), &CCreateMsgNodeExtEntry::OnIsMsgNodeContact);
  RegisterCallback<Sink::kSlot_OpenMsgNodeChat>(HandlerHolder(), &CCreateMsgNodeExtEntry::OnOpenMsgNodeChat);
  RegisterCallback<Sink::kSlot_ShowMsgNodeUser>(HandlerHolder(), &CCreateMsgNodeExtEntry::OnShowMsgNodeUser);
}

HRESULT CCreateMsgNodeExtEntry::OnCreateMsgNode(IRZData* request, IUnknown** out) {
  if (!request || !out) return E_INVALIDARG;
  const CRZStringW key = Util::Data::GetRZDataStr(request, u"bsKeyCreateMsgNode");
  BOOL force = FALSE;
  request->GetBool(u"bForceChange", &force);
  const DWORD uin = ZVContacts::UinOfKey(key.view());
  // With a session whose window is closed, a forced request gets a node and a plain one gets S_OK
  // without a node.
  const BOOL wanted = force ? ZVCommon::API::IsZVChatSessionExist(uin) : ZVCommon::API::IsZVChatFrameOpen(uin);
  if (!wanted) return S_OK;
  ComPtr<IChatMsgNode> node = CreateZVChatMsgNode();
  if (!node) return E_FAIL;
  const CRZStringW type = Util::Data::GetRZDataStr(request, u"bsTypeCreateMsgNode");
  // The node key is built from the request's key text, not from the parsed uin. Initialise before
  // Detach, which hands the reference to the caller and leaves node empty.
  node->InitMsgNode(nullptr, type.c_str(), ZVMsgNode::MakeMsgNodeKey(ZVMsgNode::kContactLevel, key.c_str()).c_str(), 0);
  *out = node.Detach();
  return S_OK;
}

HRESULT CCreateMsgNodeExtEntry::OnIsMsgNodeContact(DWORD uin, DWORD* flag) {
  if (!flag) return E_INVALIDARG;
  *flag = 0;
  ComPtr<IContactDataService> data = HostService<IContactDataService>();
  CRZBSTR type;
  // A missing service or a failed read leaves the flag at 0 and still ends in S_OK.
  if (data && SUCCEEDED(data->GetValue(ZVContacts::kContactSection, ZVContacts::UinText(uin).c_str(), &type)) &&
      type.view() == ZVContacts::kTempContactType)
    *flag = 1;
  return S_OK;
}

HRESULT CCreateMsgNodeExtEntry::OnOpenMsgNodeChat(LPCWSTR type, DWORD uin) {
  if (IsZelvoType(type)) ZVCommon::API::OpenZVChatFrameForRencentContanct(uin);
  return S_OK;
}

HRESULT CCreateMsgNodeExtEntry::OnShowMsgNodeUser(LPCWSTR type, DWORD uin, DWORD* handled) {
  if (!handled) return E_INVALIDARG;
  if (!IsZelvoType(type)) return S_OK;
  *handled = 1;
  ZVUser::API::ShowUserInfoWnd(uin);
  return S_OK;
}
