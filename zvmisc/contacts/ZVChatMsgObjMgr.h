// CZVChatMsgObjMgr: the microblog message-manager object. It answers the message
// manager's name query and builds the root of the microblog branch (the microblog
// folder) with one child per stored microblog conversation. The host's default object
// keeps the root; every other method of the message-manager interface goes to it.
//
// Lifetime: the host's list of message managers keeps the object. The object registers
// its name-query sink with the plug-in core for its lifetime.
#pragma once

#include "ejbase/MsgMgr.h"
#include "foundation/HostEventSink.h"
#include "foundation/HostLogicWrapper.h"

ZV_INTERFACE(IZVChatMsgObjMgr, IUnknown, "2787AECE-09DB-4045-A68E-C5F6667B666E")
ZV_INTERFACE_END
ZV_DECLARE_HOST_EVENT_SINK(CMsgMgrObjEvtSink, IMsgMgrObjEvt, ZV_METHODS_IMsgMgrObjEvt)

class CZVChatMsgObjMgr : public CHostLogicWrapper<IChatMsgObjMgr, &IChatMsgObjMgr::AttachMsgMgr, IZVChatMsgObjMgr,
                                                  IMsgMgrObject, IProvideClassInfo> {
 public:
  CZVChatMsgObjMgr();

  // The root: with create false only the default object's root (E_FAIL without one).
  // Otherwise a missing root is made ("   2Zelvo"), given to the default object and
  // announced to the IMsgMgrNodeExtEvt listeners ("OnInsert"); with fill, each stored
  // microblog conversation gets a child under it unless one is already filed under its
  // key ("   1" + uin). E_INVALIDARG for a null out; E_FAIL when the root cannot be made
  // or, with fill, without the history service (out then stays null, a root made here
  // stays with the default object).
  HRESULT STDMETHODCALLTYPE GetRootNode(IChatMsgNode** out, BOOL create, BOOL fill) override;

  // The name query: "Zelvo", "Zelvo" and 1. E_INVALIDARG for a null pointer.
  HRESULT OnQueryMsgMgrInfo(BSTR* name, BSTR* type, DWORD* value);

 private:
  using InfoSink = CMsgMgrObjEvtSink<CZVChatMsgObjMgr>;
  ~CZVChatMsgObjMgr() override;

  CHostEventSinkHolder<InfoSink> m_infoSink;
};

// A new microblog message-manager object (one reference), null when it cannot be made.
ComPtr<IChatMsgObjMgr> CreateZVChatMsgObjMgr();
