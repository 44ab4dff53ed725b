// CZVChatFrameType: the microblog frame-type descriptor the type entry gives the host's
// chat-frame type object. It wraps the host's default frame type; the peer uin comes
// from there (eighth method, also answering IZVChatFrameTypeEx::GetPeerUin), and its
// session data is the microblog form {"dwToUin", "cTempSessionType" = 0,
// "cServiceType" = 119}.
#pragma once

#include "chat/ChatClassInterfaces.h"
#include "ejbase/ChatFrameLogic.h"
#include "ejbase/ChatFrameType.h"
#include "foundation/HostLogicWrapper.h"
#include "zelvo/ZVChatInterfaces.h"

class CZVChatFrameType
    : public CHostLogicWrapper<IEJChatFrameType, &IEJChatFrameType::AttachLogic, IZVChatFrameTypeOwn,
                               IZVChatFrameTypeEx, IZVChatFrameTypeEx3, IHostLogic, IProvideClassInfo> {
 public:
  // Methods 14 and 16 are never served by a microblog frame type.
  HRESULT STDMETHODCALLTYPE FT_Method14() override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE FT_Method16() override { return E_FAIL; }
  // Method 15: E_INVALIDARG for null out; E_FAIL when no bag can be made.
  HRESULT STDMETHODCALLTYPE GetSessionData(IRZData** out) override;

  // IZVChatFrameTypeEx positions before GetPeerUin are not served.
  HRESULT STDMETHODCALLTYPE Reserved1() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved2() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }

  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
};
