// CZVChatFrameType: the microblog frame-type descriptor the type entry gives the host's
// chat-frame type object. It wraps the host's default frame type; the peer uin comes
// from there (eighth method, also answering IZVChatFrameTypeEx::GetPeerUin, whose other
// positions go to the default frame type's IZVChatFrameTypeEx), and its session data is
// the microblog form {"dwToUin", "cTempSessionType" = 0, "cServiceType" = 119}.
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
  HRESULT STDMETHODCALLTYPE IEJChatFrameType_Slot14() override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE IEJChatFrameType_Slot16() override { return E_FAIL; }
  // Method 15: E_INVALIDARG for null out; E_FAIL when no bag can be made.
  HRESULT STDMETHODCALLTYPE GetSessionData(IRZData** out) override;

 private:
  ~CZVChatFrameType() override = default;
};
