/*
 * Answers the message manager's questions about one node, reading the node's key afresh whenever
 * an answer depends on it; no copy of the key, the uin or the kind of node is kept here. NodeKey
 * fetches the key from the host's default node, GetKeyLevel and GetKeyName split it, and bit 0 of
 * the level picks the peer's answer or the root's. A node therefore needs its key from InitMsgNode
 * first: without one, IsContactNode takes it for the root.
 */
#include "contacts/ZVChatMsgNode.h"

#include "contacts/ContactPeer.h"
#include "coreaid/CoreAid.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "zelvo/ZVChatExtras.h"
#include "zelvo/Zelvo.h"

namespace {

constexpr DWORD kCustomHeadSize = 2;

// A null BSTR counts as an empty string, so null means out of memory only when the text had
// characters. The caller owns the result.
HRESULT HandText(const CRZStringW& text, BSTR* out) {
  *out = text.AllocSysString();
  return *out || text.IsEmpty() ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// %4d is a minimum width: levels from -999 to 9999 fit, while a wider one would push its last
// digit into the part GetKeyName returns.
CRZStringW ZVMsgNode::MakeMsgNodeKey(LONG level, LPCWSTR name) {
  CRZStringW key;
  key.Format(u"%4d%s", static_cast<int>(level), name ? name : u"");
  return key;
}

// Reading stops after four characters, so the level cannot overflow: "12345" gives 1234 and leaves
// "5" as the name, "  -3x" gives -3.
LONG ZVMsgNode::GetKeyLevel(std::u16string_view key) {
  if (key.size() < 4) return 0;
  std::u16string_view head = key.substr(0, 4);
  std::size_t i = 0;
  while (i < head.size() && head[i] == u' ') ++i;
  bool negative = false;
  if (i < head.size() && (head[i] == u'-' || head[i] == u'+')) negative = head[i++] == u'-';
  LONG level = 0;
  for (; i < head.size() && head[i] >= u'0' && head[i] <= u'9'; ++i) level = level * 10 + (head[i] - u'0');
  return negative ? -level : level;
}

// The result is a view into key's own characters, so the key must outlive it.
std::u16string_view ZVMsgNode::GetKeyName(std::u16string_view key) {
  return key.size() < 4 ? std::u16string_view() : key.substr(4);
}

ComPtr<IChatMsgNode> CreateZVChatMsgNode() {
  ComPtr<CZVChatMsgNode> node = com::MakeCom<CZVChatMsgNode>();
  return ComPtr<IChatMsgNode>(node ? static_cast<IChatMsgNode*>(node.Get()) : nullptr);
}

CRZStringW CZVChatMsgNode::NodeKey() {
  CRZBSTR key;
  if (FAILED(CHostLogicWrapper::GetNodeKey(0, &key))) return {};
  return CRZStringW(key.view());
}

// Level 1 has the bit and level 2 has not; the 0 of an empty key has not either.
bool CZVChatMsgNode::IsContactNode() { return (ZVMsgNode::GetKeyLevel(NodeKey().view()) & 1) != 0; }

DWORD CZVChatMsgNode::PeerUin() { return ZVContacts::UinOfKey(ZVMsgNode::GetKeyName(NodeKey().view())); }

CRZStringW CZVChatMsgNode::DisplayName() {
  return IsContactNode() ? ZVContacts::PeerNick(PeerUin()) : LoadBundleString(u"ZVChat_MsgMgr_RootNode");
}

HRESULT CZVChatMsgNode::GetMsgRecordObject(IUnknown** out, DWORD_PTR argument) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!IsContactNode()) return E_FAIL;
  ComPtr<IMsgRecordObject> record;
  if (!CoreCreateObjectAs(IID_OF(IMsgRecordObject), &record)) return E_FAIL;
  const CRZStringW key = NodeKey();
  const CRZStringW contact(ZVMsgNode::GetKeyName(key.view()));
  // The record is handed out only once it is initialised; on failure the ComPtr releases it and
  // *out stays null.
  if (FAILED(record->InitRecord(ZVContacts::kZelvoType, static_cast<IChatMsgNode*>(this), contact.c_str(), argument)))
    return E_FAIL;
  *out = record.Detach();
  return S_OK;
}

HRESULT CZVChatMsgNode::GetMenuItems(IRZArray** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!IsContactNode()) return CHostLogicWrapper::GetMenuItems(out);
  ComPtr<IRZArray> items;
  if (!Util::Data::CreateRZArray(items.ReleaseAndGetAddressOf())) return E_FAIL;
  // Appends one item; a false result makes the caller drop the whole menu, so no partial one is
  // handed out.
  auto add = [&](LONG id, LPCWSTR nameKey) {
    ComPtr<IRZData> item;
    if (!Util::Data::CreateRZData(item.ReleaseAndGetAddressOf())) return false;
    item->SetInt(u"nMenuId", id);
    if (nameKey) item->SetStr(u"strMenuName", LoadBundleString(nameKey).c_str());
    return SUCCEEDED(items->AddData(item.Get()));
  };
  for (LONG id : {1, 8, 7, 4, 7})
    if (!add(id, nullptr)) return E_FAIL;
  // Without item 3 the array has six entries instead of seven, and item 6 moves from index 6 to
  // index 5.
  if (!Util::Contact::IsInBlackList(PeerUin()) && !add(3, nullptr)) return E_FAIL;
  if (!add(6, u"Menu_MsgMgr_ContactInfo")) return E_FAIL;
  *out = items.Detach();
  return S_OK;
}

HRESULT CZVChatMsgNode::GetIconPath(BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!IsContactNode()) return HandText(MakeResPath() + u"Folder.png", out);
  CRZStringW path;
  // A peer without a custom head is no error: the answer is an empty path with S_OK.
  if (!ZVCommon::API::GetCustomHead(PeerUin(), kCustomHeadSize, &path)) path.Empty();
  return HandText(path, out);
}

HRESULT CZVChatMsgNode::GetMsgMgrType(BSTR* out) {
  if (!out) return E_INVALIDARG;
  return HandText(ZVContacts::kZelvoType, out);
}

HRESULT CZVChatMsgNode::GetContactKey(BSTR* out) {
  if (!out) return E_INVALIDARG;
  // The named copy keeps the characters alive while GetKeyName's view is read.
  const CRZStringW key = NodeKey();
  return HandText(CRZStringW(ZVMsgNode::GetKeyName(key.view())), out);
}

HRESULT CZVChatMsgNode::GetDisplayName(BSTR* out) {
  if (!out) return E_INVALIDARG;
  return HandText(DisplayName(), out);
}

HRESULT CZVChatMsgNode::GetNodeRemark(BSTR* out) {
  if (!out) return E_INVALIDARG;
  HandText({}, out);
  return E_FAIL;
}

HRESULT CZVChatMsgNode::GetShowName(DWORD_PTR, BSTR* out) { return GetDisplayName(out); }

HRESULT CZVChatMsgNode::GetNodeNumber(DWORD* out) {
  if (!out) return E_INVALIDARG;
  const CRZStringW key = NodeKey();
  // Both conditions are needed: level 2 with another name, like a peer's level 1, goes to the
  // host.
  if ((ZVMsgNode::GetKeyLevel(key.view()) & 2) && ZVMsgNode::GetKeyName(key.view()) == ZVContacts::kZelvoType) {
    *out = ZVMsgNode::kRootNodeNumber;
    return S_OK;
  }
  return CHostLogicWrapper::GetNodeNumber(out);
}

HRESULT CZVChatMsgNode::GetUserName(DWORD uin, BSTR* out, DWORD_PTR) { return GetUserNick(uin, out); }

HRESULT CZVChatMsgNode::GetUserNick(DWORD uin, BSTR* out) {
  if (!out) return E_INVALIDARG;
  return HandText(ZVContacts::PeerNick(uin), out);
}

HRESULT CZVChatMsgNode::GetChatWithText(BSTR* out) {
  if (!out) return E_INVALIDARG;
  Util::URL::CFmtString text;
  text.SetProperty(u"USER", DisplayName().c_str());
  return HandText(text.DoFormat(LoadBundleString(u"MSGMGR_ChatWithUser").c_str()), out);
}
