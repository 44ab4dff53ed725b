// CZVChatFramePromptCtrlLogic: the logic of a microblog chat window's prompt bars. When
// the window opens it shows that the peer is offline (with a link that opens the
// microblog private-message window) or that the peer's client cannot take microblog
// private chat; it keeps the offline notice in step with the peer's and the user's
// status; and it shows the message-encryption notice once per user when the host says
// the chat is encrypted. Everything else goes to the host's default prompt logic.
//
// Lifetime: the prompt area owns the logic. InitPrompt registers the two event sinks
// with the plug-in core (once); the destructor unregisters them. A bar still shown when
// the logic goes is the frame's.
#pragma once

#include "ejbase/ChatFrameLogic.h"
#include "ejbase/ChatPrompt.h"
#include "ejbase/ChatSession.h"
#include "foundation/ContactEventSinks.h"
#include "foundation/HostEventSink.h"
#include "foundation/HostLogicWrapper.h"

ZV_INTERFACE(IZVChatFramePromptCtrlLogicEx, IUnknown, "5557792B-2295-4B11-90E1-B7D3500D49E6")
ZV_INTERFACE_END
ZV_DECLARE_HOST_EVENT_SINK(CChatFramePromptEvtSink, IChatFramePromptEvt, ZV_METHODS_IChatFramePromptEvt)

namespace ZVPrompt {
constexpr LONG kNoBar = -1;
// Peer statuses that show the offline notice (the host's offline and its second value).
constexpr DWORD kStatusOffline = 20;
constexpr DWORD kStatusOfflineToo = 40;
// Client versions whose value modulo 6 is 0 or 1 take microblog private chat.
constexpr WORD kVersionModulus = 6;
constexpr LONG kOfflineLifetimeMs = 120000;
constexpr LONG kEncryptLifetimeMs = 10000;
// The one-time mark of the encryption notice in the per-user data store.
inline constexpr char16_t kSafePrompt[] = u"SafePrompt";
inline constexpr char16_t kMsgEncrypt[] = u"SafePrompt_MsgEncrypt";
}  // namespace ZVPrompt

class CZVChatFramePromptCtrlLogic
    : public CHostLogicWrapper<IChatFramePromptCtrlLogic, &IChatFrameCtrlLogic::AttachLogic,
                               IZVChatFramePromptCtrlLogicEx, IHostLogic, IProvideClassInfo> {
 public:
  CZVChatFramePromptCtrlLogic();

  // Method 7: registers the event sinks, shows the first notice, then forwards (its
  // result).
  HRESULT STDMETHODCALLTYPE InitPrompt() override;
  // Method 10: the offline notice's link opens the private-message window (S_OK, not
  // forwarded); any other click is forwarded.
  HRESULT STDMETHODCALLTYPE OnPromptLinkClick(IRZData* bag) override;

  // Host events. OnContactStatus answers S_OK for a status change (type 1 with a bag),
  // E_FAIL for anything else.
  HRESULT OnContactStatus(DWORD type, DWORD uin, IRZData* bag);
  HRESULT OnPromptEvent(DWORD_PTR source, LONG code, IRZData* data);

  // The id of the bar this logic shows (ZVPrompt::kNoBar before the first).
  LONG BlueBarId() const { return m_nBlueBarID; }

 private:
  using StatusSink = CContactStatusEvtSink<CZVChatFramePromptCtrlLogic>;
  using PromptSink = CChatFramePromptEvtSink<CZVChatFramePromptCtrlLogic>;

  ~CZVChatFramePromptCtrlLogic() override;

  DWORD PeerUin();
  ComPtr<IZVLogicNotify> BarChannel();
  void UpdateOfflinePrompt();
  void ShowBlueBar(IRZData* bag);
  void RemoveBlueBar();
  bool HandlePromptLink(IRZData* bag);
  bool ShouldShowEncryptNotice();

  CHostEventSinkHolder<StatusSink> m_statusEvtHolder;
  LONG m_nBlueBarID = ZVPrompt::kNoBar;
  CHostEventSinkHolder<PromptSink> m_promptEvtHolder;
  bool m_sinksRegistered = false;
};
