// The three entries of the host's message manager and chat window for microblog peers:
//  - CCreateMsgMgrExtEntry adds the microblog message manager (CZVChatMsgObjMgr) to the
//    host's list of message managers;
//  - CHideMsgMgrBtnExtEntry hides a chat window's message-manager button while a
//    microblog chat window with the peer is open;
//  - CZVContactInfoExtEntry answers a chat window's contact-information request for a
//    microblog chat peer.
// Each keeps nothing but its handler.
#pragma once

#include "ejbase/MsgMgr.h"
#include "foundation/ExtPointEntryBase.h"

ZV_DECLARE_EXT_POINT_ENTRY_INTERFACE(ICreateMsgMgrExtEntry, "98C464D4-7511-407A-8D83-B9EE06ADE9B9")
ZV_DECLARE_EXT_POINT_ENTRY_INTERFACE(IHideMsgMgrBtnExtEntry, "DCF55B2E-0E01-48FE-848A-0A9F77225643")
ZV_DECLARE_EXT_POINT_ENTRY_INTERFACE(IZVContactInfoExtEntry, "23884DD9-F74F-4257-963F-0A7C58806B53")
ZV_DECLARE_HOST_EVENT_SINK(CCreateMsgMgrHandlerSink, ICreateMsgMgrHandler, ZV_METHODS_ICreateMsgMgrHandler)
ZV_DECLARE_HOST_EVENT_SINK(CHideMsgMgrBtnHandlerSink, IHideMsgMgrBtnHandler, ZV_METHODS_IHideMsgMgrBtnHandler)
ZV_DECLARE_HOST_EVENT_SINK(CZVContactInfoHandlerSink, IZVContactInfoHandler, ZV_METHODS_IZVContactInfoHandler)

class CCreateMsgMgrExtEntry
    : public CExtPointEntryBase<CCreateMsgMgrExtEntry, CCreateMsgMgrHandlerSink<CCreateMsgMgrExtEntry>,
                                ICreateMsgMgrExtEntry> {
 public:
  CCreateMsgMgrExtEntry();
  // Appends {"bsMsgMgrName" = "Zelvo", "interfaceMsgMgr" = a new CZVChatMsgObjMgr} to the
  // list, which keeps the object. E_INVALIDARG for a null list; E_FAIL (nothing
  // appended) when the bag or the object cannot be made.
  HRESULT OnCreateMsgMgr(DWORD_PTR value, IRZArray* list);

 private:
  ~CCreateMsgMgrExtEntry() override = default;
};

class CHideMsgMgrBtnExtEntry
    : public CExtPointEntryBase<CHideMsgMgrBtnExtEntry, CHideMsgMgrBtnHandlerSink<CHideMsgMgrBtnExtEntry>,
                                IHideMsgMgrBtnExtEntry> {
 public:
  CHideMsgMgrBtnExtEntry();
  // *show becomes FALSE while a microblog chat window with uin is open; it is never set
  // TRUE. E_INVALIDARG for a null show, else S_OK.
  HRESULT OnQueryMsgMgrBtn(DWORD uin, BOOL* show);

 private:
  ~CHideMsgMgrBtnExtEntry() override = default;
};

class CZVContactInfoExtEntry
    : public CExtPointEntryBase<CZVContactInfoExtEntry, CZVContactInfoHandlerSink<CZVContactInfoExtEntry>,
                                IZVContactInfoExtEntry> {
 public:
  CZVContactInfoExtEntry();
  // S_FALSE (nothing asked) without a microblog chat session with uin; otherwise, unless
  // the user is offline, asks the host's contact-information service for uin. S_OK.
  HRESULT OnContactInfoRequest(DWORD uin);

 private:
  ~CZVContactInfoExtEntry() override = default;
};
