// CChatFrameFactoryExtEntry: the entry of the host's chat-frame factory extension
// point. For a microblog frame type its handler makes the chat session and the chat
// frame with its panel logic; its title sink names the frame's tab after the peer.
//
// The title sink is registered with the plug-in core for the entry's lifetime; the
// destructor unregisters it before the sink is released.
#pragma once

#include "ejbase/ChatFrameType.h"
#include "foundation/ExtPointEntryBase.h"

ZV_DECLARE_HOST_EVENT_SINK(CChatFrameFactoryHandlerSink, IChatFrameFactoryHandler, ZV_METHODS_IChatFrameFactoryHandler)
ZV_DECLARE_HOST_EVENT_SINK(CChatFrameFactoryEvtSink, IChatFrameFactoryEvt, ZV_METHODS_IChatFrameFactoryEvt)

class CChatFrameFactoryExtEntry
    : public CExtPointEntryBase<CChatFrameFactoryExtEntry, CChatFrameFactoryHandlerSink<CChatFrameFactoryExtEntry>> {
 public:
  CChatFrameFactoryExtEntry();

  // Handler method 1: *out = a new CZVChatSession. E_INVALIDARG for a null out; E_FAIL
  // for a frame type that is not a microblog one or when the session cannot be made.
  HRESULT CreateChatSessionObject(IUnknown* frameType, DWORD_PTR value, IUnknown** out);
  // Handler method 2: *out = a new host chat frame (as IChatFrame) holding a new panel
  // logic initialised with (frameType, value). E_INVALIDARG for a null out; E_FAIL for a
  // frame type that is not a microblog one, or when a part cannot be made (nothing kept).
  HRESULT CreateChatFrameObject(IUnknown* frameType, DWORD_PTR value, IUnknown** out);

  // The title event: "strChatBoxTabUI_ShowName" = the peer's nickname, or the bundle
  // text "ChatBox_ZVChatSession_Title" when the peer has none (or is not known).
  // E_INVALIDARG for null data; E_FAIL when frameType is not a microblog frame type.
  HRESULT OnChatFrameTabTitle(IUnknown* frameType, IRZData* data);

 private:
  ~CChatFrameFactoryExtEntry() override;
  using TitleSink = CChatFrameFactoryEvtSink<CChatFrameFactoryExtEntry>;
  CHostEventSinkHolder<TitleSink> m_titleSink;
};
