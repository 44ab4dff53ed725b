/*
 * Answers the host's chat-frame factory for microblog chats: it makes the session and frame
 * objects and supplies the tab title. Creation requests arrive through the handler holder, title
 * requests through a separate sink registered with the plug-in core. Each request is first tested
 * for the module's own frame type, and others get E_FAIL. Both routes call back into this object,
 * so the destructor cuts them before it goes.
 */
#include "chat/ChatFrameFactoryExtEntry.h"

#include "chat/ChatClassInterfaces.h"
#include "ejbase/ChatFrameLogic.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "zelvo/ZVChatInterfaces.h"
#include "zelvo/Zelvo.h"

namespace {
using FactoryHandler = CChatFrameFactoryHandlerSink<CChatFrameFactoryExtEntry>;
}

CChatFrameFactoryExtEntry::CChatFrameFactoryExtEntry() : m_titleSink(this) {
  RegisterCallback<FactoryHandler::kSlot_CreateChatSessionObject>(HandlerHolder(),
                                                                  &CChatFrameFactoryExtEntry::CreateChatSessionObject);
  RegisterCallback<FactoryHandler::kSlot_CreateChatFrameObject>(HandlerHolder(),
                                                                &CChatFrameFactoryExtEntry::CreateChatFrameObject);
  if (m_titleSink) CoreRegisterObject(IID_OF(IChatFrameFactoryEvt), GUID_NULL, nullptr, m_titleSink.Interface());
  RegisterCallback<TitleSink::kSlot_OnChatFrameTabTitle>(m_titleSink, &CChatFrameFactoryExtEntry::OnChatFrameTabTitle);
}

CChatFrameFactoryExtEntry::~CChatFrameFactoryExtEntry() {
  // Handlers are cleared first, so a sink that someone still holds can no longer call into an
  // object being destroyed.
  if (FactoryHandler* handler = Handler()) handler->ClearHandlers();
  if (m_titleSink) {
    m_titleSink->ClearHandlers();
    CoreUnregisterObject(IID_OF(IChatFrameFactoryEvt), m_titleSink.Interface());
    m_titleSink->ClearHandlers();
  }
  m_titleSink.ReleaseSink();
}

HRESULT CChatFrameFactoryExtEntry::CreateChatSessionObject(IUnknown* frameType, DWORD_PTR, IUnknown** out) {
  // Once out is known to be valid it is set to null, so every later failure leaves the caller with
  // null. On success Detach hands the caller the reference.
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!ZVCommon::API::IsZVChatFrameType(frameType)) return E_FAIL;
  ComPtr<IZVChatSessionOwn> session;
  if (!CoreCreateObjectAs(IID_OF(IZVChatSessionOwn), &session)) return E_FAIL;
  *out = session.Detach();
  return S_OK;
}

HRESULT CChatFrameFactoryExtEntry::CreateChatFrameObject(IUnknown* frameType, DWORD_PTR value, IUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!ZVCommon::API::IsZVChatFrameType(frameType)) return E_FAIL;
  ComPtr<IChatFrameMaker> frame;
  ComPtr<IZVChatFramePanelOwn> panel;
  if (!CoreCreateObjectAs(IID_OF(IChatFrameMaker), &frame) || !CoreCreateObjectAs(IID_OF(IZVChatFramePanelOwn), &panel))
    return E_FAIL;
  // The logic is initialised before the frame receives the panel, so the frame never gets an
  // uninitialised one. A panel without this interface is still passed on.
  if (ComPtr<IChatFramePanelCtrlLogic> logic = QueryAs<IChatFramePanelCtrlLogic>(panel.Get()))
    logic->Initialize(frameType, value);
  frame->SetPanelLogic(panel.Get());
  // A frame that cannot be handed out as the host's frame interface is no frame.
  ComPtr<IChatFrame> handedOut = QueryAs<IChatFrame>(frame.Get());
  if (!handedOut) return E_FAIL;
  *out = handedOut.Detach();
  return S_OK;
}

HRESULT CChatFrameFactoryExtEntry::OnChatFrameTabTitle(IUnknown* frameType, IRZData* data) {
  if (!data) return E_INVALIDARG;
  if (!ZVCommon::API::IsZVChatFrameType(frameType)) return E_FAIL;
  ComPtr<IZVChatFrameTypeEx> ex = QueryAs<IZVChatFrameTypeEx>(frameType);
  if (!ex) return E_FAIL;
  CRZStringW name;
  ComPtr<IRZData> info;
  // A failed lookup, a missing record and an empty nickname all leave name empty, and so all end
  // in the bundle's default title.
  if (ZVUser::API::QueryAccountInfo(ex->GetPeerUin(), info.ReleaseAndGetAddressOf()) && info)
    name = CZVAccountInfoRead(info.Get()).GetNick();
  // An unknown peer is named like one without a nickname.
  if (name.IsEmpty()) name = LoadBundleString(u"ChatBox_ZVChatSession_Title");
  data->SetStr(u"strChatBoxTabUI_ShowName", name.c_str());
  return S_OK;
}
