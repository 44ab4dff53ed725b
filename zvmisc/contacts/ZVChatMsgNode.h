// CZVChatMsgNode: a node of the microblog branch of the host's message manager, the
// branch's root (the microblog folder) or the node of one microblog chat peer. It names
// the node, gives its icon, its context menu and the record object of its messages;
// everything else, the node's key, parent and children included, is the host's default
// node's, to which the rest of the node interface goes.
//
// Keys: MakeMsgNodeKey(level, name) is the level right-aligned in four characters
// followed by the name ("   2Zelvo" for the root, "   110001" for the peer 10001). A key
// whose level has bit 0 set names a peer node, whose uin is the key's name; any other is
// the root.
#pragma once

#include <string_view>

#include "ejbase/MsgMgr.h"
#include "foundation/HostLogicWrapper.h"
#include "trellis/RZString.h"

ZV_INTERFACE(IZVChatMsgNode, IUnknown, "A117FA09-D77B-407D-BF68-45E16D7B10D6")
ZV_INTERFACE_END

namespace ZVMsgNode {
constexpr LONG kRootLevel = 2;
constexpr LONG kContactLevel = 1;
// The number the root answers for the host's GetNodeNumber.
constexpr DWORD kRootNodeNumber = 175;

CRZStringW MakeMsgNodeKey(LONG level, LPCWSTR name);
// The whole number at the start of the key's first four characters (blanks before it,
// an optional sign); 0 for a key shorter than four characters or without a number.
LONG GetKeyLevel(std::u16string_view key);
// The key without its first four characters; empty for a shorter key.
std::u16string_view GetKeyName(std::u16string_view key);
}  // namespace ZVMsgNode

class CZVChatMsgNode : public CHostLogicWrapper<IChatMsgNode, &IChatMsgNode::AttachMsgNode, IZVChatMsgNode,
                                                IMsgMgrObject, IProvideClassInfo> {
 public:
  // Every text comes back as a new BSTR; a null out-pointer answers E_INVALIDARG.
  // A peer node's record object; E_FAIL for the root or when it cannot be made.
  HRESULT STDMETHODCALLTYPE GetMsgRecordObject(IUnknown** out, DWORD_PTR argument) override;
  // A peer node's menu ids 1, 8, 7, 4, 7, then 3 (unless the peer is on the host's black
  // list) and 6 with its name; the root's menu is the host's.
  HRESULT STDMETHODCALLTYPE GetMenuItems(IRZArray** out) override;
  HRESULT STDMETHODCALLTYPE GetIconPath(BSTR* out) override;
  HRESULT STDMETHODCALLTYPE GetMsgMgrType(BSTR* out) override;
  HRESULT STDMETHODCALLTYPE GetContactKey(BSTR* out) override;
  HRESULT STDMETHODCALLTYPE GetDisplayName(BSTR* out) override;
  // Always an empty text and E_FAIL.
  HRESULT STDMETHODCALLTYPE GetNodeRemark(BSTR* out) override;
  HRESULT STDMETHODCALLTYPE GetShowName(DWORD_PTR value, BSTR* out) override;
  HRESULT STDMETHODCALLTYPE GetNodeNumber(DWORD* out) override;
  HRESULT STDMETHODCALLTYPE GetUserName(DWORD uin, BSTR* out, DWORD_PTR value) override;
  HRESULT STDMETHODCALLTYPE GetUserNick(DWORD uin, BSTR* out) override;
  HRESULT STDMETHODCALLTYPE GetChatWithText(BSTR* out) override;

 private:
  ~CZVChatMsgNode() override = default;
  // The node's key as the default node keeps it (empty without one).
  CRZStringW NodeKey();
  bool IsContactNode();
  DWORD PeerUin();
  CRZStringW DisplayName();
};

// A new microblog node (one reference), null when it cannot be made.
ComPtr<IChatMsgNode> CreateZVChatMsgNode();
