/*
 * Keeps the microblog branch of the message manager: a sink answers the name query, and
 * GetRootNode finds or builds the tree. The root is held by the host's default object, not here,
 * so each call asks for it first and makes one only if that fails. Filling runs after that and can
 * be repeated, since children are looked up by key.
 */
#include "contacts/ZVChatMsgObjMgr.h"

#include "contacts/ContactPeer.h"
#include "contacts/ZVChatMsgNode.h"
#include "foundation/PluginCore.h"
#include "foundation/RegisteredObjects.h"

CZVChatMsgObjMgr::CZVChatMsgObjMgr() : m_infoSink(this) {
  // The sink is registered with the core only once its handler is connected.
  if (RegisterCallback<InfoSink::kSlot_OnQueryMsgMgrInfo>(m_infoSink, &CZVChatMsgObjMgr::OnQueryMsgMgrInfo))
    CoreRegisterObject(IID_OF(IMsgMgrObjEvt), GUID_NULL, nullptr, m_infoSink.Interface());
}

CZVChatMsgObjMgr::~CZVChatMsgObjMgr() {
  // The registration goes first, then the handlers, then the sink, so no query can reach a manager
  // that is half destroyed.
  if (m_infoSink) {
    CoreUnregisterObject(IID_OF(IMsgMgrObjEvt), m_infoSink.Interface());
    m_infoSink->ClearHandlers();
  }
  m_infoSink.ReleaseSink();
}

ComPtr<IChatMsgObjMgr> CreateZVChatMsgObjMgr() {
  ComPtr<CZVChatMsgObjMgr> manager = com::MakeCom<CZVChatMsgObjMgr>();
  return ComPtr<IChatMsgObjMgr>(manager ? static_cast<IChatMsgObjMgr*>(manager.Get()) : nullptr);
}

HRESULT CZVChatMsgObjMgr::OnQueryMsgMgrInfo(BSTR* name, BSTR* type, DWORD* value) {
  // All three pointers are checked before the first allocation, so a refused call leaves no string
  // behind.
  if (!name || !type || !value) return E_INVALIDARG;
  *name = SysAllocString(ZVContacts::kZelvoType);
  *type = SysAllocString(ZVContacts::kZelvoType);
  *value = 1;
  return S_OK;
}

HRESULT CZVChatMsgObjMgr::GetRootNode(IChatMsgNode** out, BOOL create, BOOL fill) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ComPtr<IChatMsgNode> root;
  // Here fill has no effect, even for an existing root.
  if (!create) {
    if (FAILED(GetRootNodeObject(root.ReleaseAndGetAddressOf())) || !root) return E_FAIL;
    *out = root.Detach();
    return S_OK;
  }
  if (FAILED(GetRootNodeObject(root.ReleaseAndGetAddressOf())) || !root) {
    root = CreateZVChatMsgNode();
    if (!root) return E_FAIL;
    root->InitMsgNode(nullptr, ZVContacts::kZelvoType,
                      ZVMsgNode::MakeMsgNodeKey(ZVMsgNode::kRootLevel, ZVContacts::kZelvoType).c_str(), 0);
    SetRootNodeObject(root.Get());
    IUnknown* pRootNode = root.Get();
    // The root already has its key and its keeper, but no children yet, when listeners see it.
    ZV_BROADCAST(IMsgMgrNodeExtEvt, OnInsert(pRootNode));
  }
  if (fill) {
    ComPtr<IMsgHistoryService> history = HostService<IMsgHistoryService>();
    if (!history) return E_FAIL;
    ComPtr<IRZArray> keys;
    DWORD count = 0;
    // If the keys cannot be read, the root is still returned with S_OK, just without new children.
    if (FAILED(history->GetHistoryKeys(ZVContacts::kZelvoType, keys.ReleaseAndGetAddressOf())) || !keys ||
        FAILED(keys->GetCount(&count)))
      count = 0;
    for (DWORD i = 0; i < count; ++i) {
      CRZBSTR text;
      if (FAILED(keys->GetStr(i, &text))) continue;
      const CRZStringW key = ZVMsgNode::MakeMsgNodeKey(ZVMsgNode::kContactLevel, CRZStringW(text.view()).c_str());
      ComPtr<IChatMsgNode> child;
      // Key "10001" is searched as "   110001"; a hit is skipped, so a repeated fill adds no
      // duplicates.
      if (SUCCEEDED(root->FindChildNode(key.c_str(), 0, child.ReleaseAndGetAddressOf())) && child) continue;
      child = CreateZVChatMsgNode();
      if (child) child->InitMsgNode(root.Get(), ZVContacts::kZelvoType, key.c_str(), 0);
    }
  }
  *out = root.Detach();
  return S_OK;
}
