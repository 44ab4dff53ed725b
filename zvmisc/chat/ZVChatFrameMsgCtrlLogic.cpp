/*
 * Adds microblog behaviour to a chat window's message area by acting before or after the host's
 * default logic. Two paths lead in: the host calls the overridden methods, and two sinks made in
 * the constructor bring timer ticks and chat-frame events. OnAreaReady creates the extension strip
 * and arms the timer, whose tick runs UpdateContent to fill that strip, so m_extArea links the
 * two. OnSendMessage and OnStoreMessage form a second pair, joined by a flag on the tail item.
 * Area and elements are fetched anew on each use, and a null one ends the step.
 */
#include "chat/ZVChatFrameMsgCtrlLogic.h"

#include "chat/ChatFunctions.h"
#include "coreaid/CoreAid.h"
#include "ejbase/ChatFrameExtMatch.h"
#include "foundation/ChatPeer.h"
#include "foundation/PluginCore.h"
#include "foundation/RegisteredObjects.h"
#include "trellis/RZTimer.h"
#include "zelvo/Zelvo.h"

namespace {

constexpr LPCWSTR kQuickBarLayout = u"platformxtml:ChatFrame\\Quickbar.xml|Quickbar_TempChat";
constexpr LPCWSTR kSendReportId = u"0x8001f0e";
// OnSendMessage sets this mark and OnStoreMessage looks for it; under two different keys the tail
// would stay in the stored copy.
constexpr LPCWSTR kTailFlag = u"bIsZVChatMsgTail";
constexpr GUID kUpdateContentGuid = MakeGuid("0E67DAD1-0F65-48CA-BC5E-CCF798A5436B");

// The nickname of uin as "bsShowNameByForce" in data, when the account is known.
void StampShowName(DWORD uin, IRZData* data) {
  ComPtr<IRZData> info;
  // Without account information data is left untouched, so the field may be absent afterwards.
  if (ZVUser::API::QueryAccountInfo(uin, info.ReleaseAndGetAddressOf()) && info)
    data->SetStr(u"bsShowNameByForce", CZVAccountInfoRead(info.Get()).GetNick().c_str());
}

}  // namespace

CZVChatFrameMsgCtrlLogic::CZVChatFrameMsgCtrlLogic() : m_timerSink(this), m_chatFrameEvtSink(this) {
  RegisterCallback<TimerSink::kSlot_OnTimer>(m_timerSink, &CZVChatFrameMsgCtrlLogic::OnTimer);
  RegisterCallback<EventSink::kSlot_OnChatFrameEvent>(m_chatFrameEvtSink, &CZVChatFrameMsgCtrlLogic::OnChatFrameEvent);
  const DWORD events[] = {static_cast<DWORD>(ChatFrameEvent::kCreateMsgNode)};
  ComPtr<IRZData> config;
  // Without a sink or a config nothing is registered, and message nodes are then not marked. The
  // config names the single event wanted.
  if (m_chatFrameEvtSink && ChatFrameExtMatch::MakeCfgData(1, events, 0, config.ReleaseAndGetAddressOf()))
    CoreRegisterObject(IID_OF(IChatFrameExtEvt), GUID_NULL, config.Get(), m_chatFrameEvtSink.Interface());
}

CZVChatFrameMsgCtrlLogic::~CZVChatFrameMsgCtrlLogic() {
  // The timer is erased under the id it was set with.
  if (m_timerSink) RZTimer::EraseTimerCallback(m_timerSink.Interface(), kUpdateTimerId);
  if (m_chatFrameEvtSink) {
    CoreUnregisterObject(IID_OF(IChatFrameExtEvt), m_chatFrameEvtSink.Interface());
    // The handlers point into this object, so they are cleared before the sink is released: the
    // host may still hold a reference to the sink.
    m_chatFrameEvtSink->ClearHandlers();
  }
  m_chatFrameEvtSink.ReleaseSink();
  m_extArea.Reset();
  if (m_timerSink) m_timerSink->ClearHandlers();
  m_timerSink.ReleaseSink();
}

DWORD CZVChatFrameMsgCtrlLogic::PeerUin() { return GetLogicPeerUin(static_cast<IChatFrameMsgCtrlLogic*>(this)); }

ComPtr<IChatMsgArea> CZVChatFrameMsgCtrlLogic::MsgArea() {
  ComPtr<IUnknown> area;
  if (FAILED(GetAreaObject(area.ReleaseAndGetAddressOf()))) return {};
  return QueryAs<IChatMsgArea>(area.Get());
}

ComPtr<IChatAreaElement> CZVChatFrameMsgCtrlLogic::AreaElement(IChatMsgArea* area) {
  // A null area is accepted, so callers can pass MsgArea() straight in and test only the final
  // result.
  ComPtr<IUnknown> element;
  if (!area || FAILED(area->GetContainerElement(element.ReleaseAndGetAddressOf()))) return {};
  return QueryAs<IChatAreaElement>(element.Get());
}

HRESULT CZVChatFrameMsgCtrlLogic::OnAreaReady() {
  CHostLogicWrapper::OnAreaReady();
  ComPtr<IChatAreaElement> element = AreaElement(MsgArea().Get());
  // Starts at 0, so a query that writes nothing counts as the option being off.
  DWORD option = 0;
  QueryHostOption(kExtStripOption, 0, &option);
  if (!element || option == 0) return S_OK;

  // The container's pair is saved here and put back after the strip is made. With 5 and 6 stored,
  // the pair goes to (0, 0) first and returns to (5, 6) at the end.
  LONG savedFirst = 0, savedSecond = 0;
  element->GetLayoutValues(&savedFirst, &savedSecond);
  element->SetLayoutValues(m_layoutValue, m_layoutValue);
  ComPtr<IUnknown> strip;
  element->CreateExtStrip(GetPluginId().c_str(), GUID_NULL, strip.ReleaseAndGetAddressOf());
  m_extArea = QueryAs<IChatExtStrip>(strip.Get());
  // Read again after the strip exists, so the triple below gets the container's current second
  // value and not the saved one.
  LONG first = 0, second = 0;
  element->GetLayoutValues(&first, &second);
  element->SetLayoutValue(m_layoutValue);
  element->SetLayoutTriple(m_layoutValue, second, TRUE);
  element->SetLayoutValues(savedFirst, savedSecond);
  // Armed whether or not a strip was obtained; UpdateContent tests m_extArea itself.
  if (m_timerSink) RZTimer::SetTimeout(kUpdateDelayMs, m_timerSink.Interface(), kUpdateTimerId);
  return S_OK;
}

HRESULT CZVChatFrameMsgCtrlLogic::AddQuickBar() {
  ComPtr<IChatMsgArea> area = MsgArea();
  if (!area) return E_INVALIDARG;
  // The result is not looked at; a quick-bar element missing afterwards is what ends the call with
  // E_INVALIDARG.
  area->LoadLayout(kQuickBarLayout);
  ComPtr<IUnknown> quickBarElement, inputElement;
  if (FAILED(area->GetQuickBarElement(quickBarElement.ReleaseAndGetAddressOf())) || !quickBarElement)
    return E_INVALIDARG;
  // Unlike the quick-bar element, this one may stay null and is passed on as it is.
  area->GetInputElement(inputElement.ReleaseAndGetAddressOf());
  ComPtr<IChatQuickBar> quickBar;
  if (!CoreCreateObjectAs(IID_OF(IChatQuickBar), &quickBar)) return E_FAIL;
  if (FAILED(quickBar->InitQuickBar(quickBarElement.Get(), inputElement.Get()))) return E_FAIL;
  if (FAILED(SetQuickBar(quickBar.Get()))) return E_FAIL;
  return S_OK;
}

HRESULT CZVChatFrameMsgCtrlLogic::OnSendMessage(IChatMessage* message, IRZData* data) {
  return com::Guarded([&]() -> HRESULT {
    if (!message || !data) return E_INVALIDARG;
    StampShowName(Util::Contact::GetSelfUin(), data);
    OnReport(kSendReportId);
    if (ShouldAddMsgTail(PeerUin())) {
      // The text is read first, so an empty tail adds no empty item to the message.
      CRZStringW tail = LoadMsgTailConfig();
      ComPtr<IChatMsgItem> item;
      if (!tail.IsEmpty() && SUCCEEDED(message->NewItem(1, item.ReleaseAndGetAddressOf())) && item) {
        // The leading line break puts the tail on a line of its own, below the user's text.
        item->SetItemText((CRZStringW(u"\r\n") + tail).c_str());
        ComPtr<IRZData> extra;
        if (Util::Data::CreateRZData(extra.ReleaseAndGetAddressOf())) {
          extra->SetBool(kTailFlag, TRUE);
          item->SetExtraData(extra.Get());
        }
      }
    }
    // Forwarded last, so the default logic gets the stamped name and the message with its tail.
    // Its result is the answer.
    return CHostLogicWrapper::OnSendMessage(message, data);
  });
}

HRESULT CZVChatFrameMsgCtrlLogic::OnStoreMessage(IChatMessage* message, IRZData* data) {
  if (!message || !data) return E_INVALIDARG;
  LONG count = 0;
  // A single item is kept even when it is a tail, so a message is not emptied here. Past this test
  // count - 1 is at least 1.
  if (FAILED(message->GetItemCount(&count)) || count < 2) return S_OK;
  ComPtr<IChatMsgItem> last;
  ComPtr<IRZData> extra;
  BOOL isTail = FALSE;
  // Each step must succeed for the item to go; a last item without extra data or without the flag
  // stays.
  if (SUCCEEDED(message->GetItem(count - 1, last.ReleaseAndGetAddressOf())) && last &&
      SUCCEEDED(last->GetExtraData(extra.ReleaseAndGetAddressOf())) && extra &&
      SUCCEEDED(extra->GetBool(kTailFlag, &isTail)) && isTail)
    message->RemoveItem(count - 1);
  return S_OK;
}

HRESULT CZVChatFrameMsgCtrlLogic::GetShowName(IRZData* data) {
  if (!data) return E_INVALIDARG;
  DWORD uin = 0;
  // Stamped before the call is forwarded, so the default logic already finds the name in data.
  if (ParseDecimalUin(Util::Data::GetRZDataStr(data, u"key").view(), &uin)) StampShowName(uin, data);
  return CHostLogicWrapper::GetShowName(data);
}

HRESULT CZVChatFrameMsgCtrlLogic::OnTimer(DWORD id) {
  if (id == kUpdateTimerId) UpdateContent();
  return S_OK;
}

HRESULT CZVChatFrameMsgCtrlLogic::OnChatFrameEvent(DWORD uin, LONG event, IRZData* data) {
  // The event is tested before data, so a null bag is an error for kCreateMsgNode alone.
  if (event != ChatFrameEvent::kCreateMsgNode) return S_OK;
  if (!data) return E_INVALIDARG;
  // Events for other peers can reach this sink as well; their bags must stay unchanged.
  if (uin == PeerUin()) {
    data->SetStr(u"bsTypeCreateMsgNode", u"Zelvo");
    data->SetBool(u"bHandled", TRUE);
  }
  return S_OK;
}

// Asks for content first and builds controls only when some was offered. The early returns all
// come before Show, so a step that fails leaves the strip unshown.
void CZVChatFrameMsgCtrlLogic::UpdateContent() {
  ComPtr<IChatAreaElement> element = AreaElement(MsgArea().Get());
  if (!element) return;
  ComPtr<IRZArray> contents;
  ComPtr<IRZData> extra;
  if (!Util::Data::CreateRZArray(contents.ReleaseAndGetAddressOf()) ||
      !Util::Data::CreateRZData(extra.ReleaseAndGetAddressOf()))
    return;
  const DWORD peer = PeerUin();
  // The listeners share one bag, and one of them offers content by putting an array into it.
  ZV_BROADCAST(IChatFrameContentExtEvt, OnEvent(peer, ChatFrameContentEvent::CF_GetUpdateContent, extra.Get()));
  // A field of another type counts as no content, the same as a missing one. contents then stays
  // empty and the count test below returns.
  DWORD type = RZFT_NONE;
  if (SUCCEEDED(extra->GetFieldType(u"arUpdateContent", &type)) && type == RZFT_ARRAY) contents->AddData(extra.Get());
  DWORD count = 0;
  if (FAILED(contents->GetCount(&count)) || count == 0) return;

  ComPtr<IUnknown> parentObject;
  if (!m_extArea || FAILED(m_extArea->GetParentElement(parentObject.ReleaseAndGetAddressOf()))) return;
  ComPtr<IChatAreaElement> parent = QueryAs<IChatAreaElement>(parentObject.Get());
  if (!parent) return;

  ComPtr<IChatContentCtrl> ctrl;
  ComPtr<IChatContentLogic> logic;
  if (!CoreCreateObjectAs(IID_OF(IChatContentCtrl), &ctrl) || !CoreCreateObjectAs(IID_OF(IChatContentLogic), &logic))
    return;
  // Both objects are held by local pointers, so after this method they live on only through
  // references held elsewhere.
  logic->SetContentCtrl(ctrl.Get());
  logic->SetPeerUin(peer);
  ctrl->SwitchOn();

  ComPtr<IUnknown> panelElement;
  if (!CreatePanelElement(panelElement.ReleaseAndGetVoidAddressOf())) return;
  ComPtr<IChatAreaElement> container = QueryAs<IChatAreaElement>(panelElement.Get());
  if (!container) return;
  parent->AppendChild(container.Get());
  container->SetAnchor(u"TOPLEFT,RIGHT");
  container->SetVisible(TRUE);
  container->SetMargins(0, 0, 0, 24);

  ctrl->SetContentGuid(&kUpdateContentGuid);
  ctrl->EnableCtrl(TRUE);
  ctrl->AttachTo(container.Get());
  // Runs once anchor, margins and the attached control are all in place.
  container->DoLayout();

  m_extArea->Show(TRUE);
  m_extArea->ShowContent(TRUE);
  RECT rect{};
  element->GetRect(&rect);
  // The strip takes the width of the area's container: left 10 and right 410 give 400.
  m_extArea->SetWidth(rect.right - rect.left);
  // Replaces the pair that OnAreaReady had put back.
  element->SetLayoutValues(-1, -1);
  element->Refresh();
}
