// CZVChatFramePanelCtrlLogic: the top logic of a microblog chat window. The frame asks
// it once per window area to make that area's logic (the message logic first); it
// titles the window and gives its default sizes from the module configuration
// "TempChatAIOCfg". Everything else goes to the host's default panel logic.
//
// The logics it makes belong to the areas they are attached to; the panel logic keeps
// no reference to them.
#pragma once

#include "chat/ChatClassInterfaces.h"
#include "ejbase/ChatFrameLogic.h"
#include "foundation/HostLogicWrapper.h"

class CZVChatFramePanelCtrlLogic
    : public CHostLogicWrapper<IChatFramePanelCtrlLogic, &IChatFrameCtrlLogic::AttachLogic, IZVChatFramePanelOwn,
                               IZVChatFramePanelCtrlLogicEx2, IHostLogic, IProvideClassInfo> {
 public:
  // Method 7: forwards first, then gives target the peer's combined name (empty when
  // the peer is not known) and the two microblog icons; the forwarded result.
  // E_INVALIDARG for a null target.
  HRESULT STDMETHODCALLTYPE SetFrameTitle(IChatFrameTitle* target) override;
  // Method 16: the message area gets a new message logic, the profile, tool-bar, prompt
  // and side-bar areas a new logic of their kind; an area of no other kind goes to the
  // default logic. E_INVALIDARG for a null area.
  HRESULT STDMETHODCALLTYPE CreateAreaLogic(IUnknown* area) override;
  // Methods 20 and 21: sizes from "TempChatAIOCfg" (a missing field gives 0).
  // E_INVALIDARG for a null size; E_FAIL without the configuration.
  HRESULT STDMETHODCALLTYPE GetDefaultSizeWithSidebar(DWORD_PTR arg, SIZE* size) override;
  HRESULT STDMETHODCALLTYPE GetDefaultSidebarSize(SIZE* size) override;

 private:
  ~CZVChatFramePanelCtrlLogic() override = default;
  bool CreateMsgLogic(IUnknown* area);
};
