// CCreateMsgNodeExtEntry: the entry of the message manager's node extension point. Its
// handler makes the node of a microblog chat being recorded and answers three questions
// about microblog nodes: whether a uin is a microblog chat peer, opening the chat and
// showing the peer's information.
#pragma once

#include "ejbase/MsgMgr.h"
#include "foundation/ExtPointEntryBase.h"

ZV_DECLARE_EXT_POINT_ENTRY_INTERFACE(ICreateMsgNodeExtEntry, "1718D974-DA8C-4E35-B74B-9A7A22C1E428")
ZV_DECLARE_HOST_EVENT_SINK(CCreateMsgNodeHandlerSink, ICreateMsgNodeHandler, ZV_METHODS_ICreateMsgNodeHandler)

class CCreateMsgNodeExtEntry
    : public CExtPointEntryBase<CCreateMsgNodeExtEntry, CCreateMsgNodeHandlerSink<CCreateMsgNodeExtEntry>,
                                ICreateMsgNodeExtEntry> {
 public:
  CCreateMsgNodeExtEntry();

  // A node for the request {"bsKeyCreateMsgNode" (the uin), "bsTypeCreateMsgNode",
  // "bForceChange"}: made only while the peer's microblog chat window is open, or, with
  // "bForceChange", while a microblog chat session with it exists; S_OK with *out
  // untouched otherwise. E_INVALIDARG for a null argument, E_FAIL when the node cannot be
  // made.
  HRESULT OnCreateMsgNode(IRZData* request, IUnknown** out);
  // *flag = 1 when the host's contact data files uin as a microblog chat peer, else 0.
  HRESULT OnIsMsgNodeContact(DWORD uin, DWORD* flag);
  // A microblog node ("Zelvo") opens the microblog chat with uin; always S_OK.
  HRESULT OnOpenMsgNodeChat(LPCWSTR type, DWORD uin);
  // A microblog node shows uin's information window and sets *handled = 1; any other
  // leaves *handled alone. E_INVALIDARG for a null handled.
  HRESULT OnShowMsgNodeUser(LPCWSTR type, DWORD uin, DWORD* handled);

 private:
  ~CCreateMsgNodeExtEntry() override = default;
};
