// CZVChatFrameMsgCtrlLogic: the logic of a microblog chat window's message area. It
// adds the temporary-chat quick bar, stamps display names into messages, appends the
// once-a-day message tail to a sent message and strips it again from the stored copy,
// reports each send, fills the update-content strip one second after the area is ready,
// and marks the message nodes of its peer as microblog nodes (chat-frame event 40).
// Everything else goes to the host's default message-area logic.
//
// Lifetime: the area the logic is attached to owns it. The logic registers its
// chat-frame event sink with the plug-in core and may arm timer 3477 on its timer sink;
// the destructor erases that timer, unregisters the sink and releases both sinks
// through their holders, so neither the host nor the timer table keeps the logic alive.
#pragma once

#include "chat/ChatClassInterfaces.h"
#include "ejbase/ChatFrameLogic.h"
#include "ejbase/ChatFrameType.h"
#include "ejbase/ChatSession.h"
#include "foundation/HostEventSink.h"
#include "foundation/HostLogicWrapper.h"

ZV_DECLARE_HOST_EVENT_SINK(CChatFrameExtEvtSink, IChatFrameExtEvt, ZV_METHODS_IChatFrameExtEvt)

class CZVChatFrameMsgCtrlLogic
    : public CHostLogicWrapper<IChatFrameMsgCtrlLogic, &IChatFrameCtrlLogic::AttachLogic, IZVChatFrameMsgOwn,
                               IZVChatFrameMsgLogic2, IHostLogic, IZVLogicNotify, IProvideClassInfo> {
 public:
  static constexpr DWORD kUpdateTimerId = 3477;
  static constexpr DWORD kUpdateDelayMs = 1000;
  static constexpr DWORD kExtStripOption = 12;

  CZVChatFrameMsgCtrlLogic();

  // Method 9: forwards, then (host option 12 on) makes the plug-in's extension strip in
  // the area's container and arms the update-content timer. Always S_OK.
  HRESULT STDMETHODCALLTYPE OnAreaReady() override;
  // Method 31: loads the temporary-chat quick bar into the area and hands the host's
  // quick-bar object to method 25. E_INVALIDARG without the area or its quick-bar
  // element; E_FAIL when the quick bar cannot be made, initialised or handed over.
  HRESULT STDMETHODCALLTYPE AddQuickBar() override;
  // Method 36: own nickname stamped as "bsShowNameByForce", report "0x8001f0e", the
  // message tail when it is due; then forwarded. E_INVALIDARG for a null argument.
  HRESULT STDMETHODCALLTYPE OnSendMessage(IChatMessage* message, IRZData* data) override;
  // Method 41: removes a trailing message-tail item (never the only item). Not
  // forwarded; S_OK, E_INVALIDARG for a null argument.
  HRESULT STDMETHODCALLTYPE OnStoreMessage(IChatMessage* message, IRZData* data) override;
  // Method 44: the nickname of the uin in string "key" as "bsShowNameByForce" (a key
  // that is not a decimal uin is skipped); then forwarded. E_INVALIDARG for null data.
  HRESULT STDMETHODCALLTYPE GetShowName(IRZData* data) override;

  // Sinks' handlers.
  HRESULT OnTimer(DWORD id);
  HRESULT OnChatFrameEvent(DWORD uin, LONG event, IRZData* data);

 private:
  using TimerSink = CRZTimerCallbackSink<CZVChatFrameMsgCtrlLogic>;
  using EventSink = CChatFrameExtEvtSink<CZVChatFrameMsgCtrlLogic>;

  ~CZVChatFrameMsgCtrlLogic() override;

  DWORD PeerUin();
  ComPtr<IChatMsgArea> MsgArea();
  ComPtr<IChatAreaElement> AreaElement(IChatMsgArea* area);
  void UpdateContent();

  CHostEventSinkHolder<TimerSink> m_timerSink;
  ComPtr<IChatExtStrip> m_extArea;
  CHostEventSinkHolder<EventSink> m_chatFrameEvtSink;
  const LONG m_layoutValue = 0;
};
