// Recording fakes of the host chat framework's objects: the default logic objects the
// module's chat logics wrap (panel, message area, session, frame type), the objects a
// microblog chat frame is made of (type object, session-data holder, chat frame), the
// window areas and their elements, the tool bar's extension bar and layout object,
// messages, the two chat-session services with the session objects, the message-route
// service and the key service of temporary-session messages.
//
// Fakes record and answer what tests script; they hold no behaviour of the module.
// Unscripted calls answer E_NOTIMPL (placeholders) or the scripted default (E_FAIL /
// null for look-ups). Back pointers (an attached logic, an area a default logic serves,
// the type object a holder was given) are NON-OWNING, as the real host's are, so no
// fake keeps a module object alive through them.
//
// CChatHost installs the fakes' classes and services into a HostWorld and keeps the
// fakes it made (counted) until Clear(), so tests can reach them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ejbase/ChatFrameLogic.h"
#include "ejbase/ChatFrameType.h"
#include "ejbase/ChatSession.h"
#include "ejbase/ChatSessionLookup.h"
#include "ejbase/ChatToolbar.h"
#include "ejbase/MsgRoute.h"
#include "host/HostWorld.h"
#include "host/fakes/RecordingFake.h"
#include "lw/ReportEvt.h"
#include "trellis/HostServices.h"
#include "zelvo/ZVChatInterfaces.h"

namespace host {

std::string FakeGuidText(REFGUID guid);
std::string FakeUtf8(LPCWSTR text);

// The base of fakes over listed interfaces: every listed method that the fake does not
// override answers E_NOTIMPL (0 / null for other result types) and is not recorded.
template <class... Interfaces>
class CListedFake : public CRecordingFake<Interfaces...> {
 public:
  using CRecordingFake<Interfaces...>::CRecordingFake;
  template <class R, class Call>
  R ForwardToInner(Call&&) const {
    if constexpr (std::is_void_v<R>) {
      return;
    } else if constexpr (std::is_same_v<R, HRESULT>) {
      return E_NOTIMPL;
    } else {
      return R{};
    }
  }
};

#define ZV_FAKE_NO_TYPE_INFO                                                                                        \
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {                                                \
    if (count) *count = 0;                                                                                          \
    return E_NOTIMPL;                                                                                               \
  }                                                                                                                 \
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** out) override {                                     \
    if (out) *out = nullptr;                                                                                        \
    return E_NOTIMPL;                                                                                               \
  }                                                                                                                 \
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }    \
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { \
    return E_NOTIMPL;                                                                                               \
  }

// ---- default logic objects

// What the default logics share: the attach method (non-owning back pointer), the frame
// type they were initialised with (or given by SetFrameType), the area they serve
// (non-owning, set by the test), and the microblog notifications they receive.
template <class Logic, class Listed>
class CChatLogicDefaultFake : public Listed {
 public:
  using Listed::Listed;

  struct Notification {
    LONG code;
    bool hadData;
  };

  void SetFrameType(IUnknown* frameType) { m_frameType = frameType; }
  IUnknown* FrameType() const { return m_frameType.Get(); }
  void SetArea(IUnknown* area) { m_area = area; }
  const std::vector<Notification>& Notifications() const { return m_notifications; }

  HRESULT STDMETHODCALLTYPE AttachLogic(IUnknown* outer) override {
    this->RecordCall("AttachLogic");
    this->SetAttached(outer);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Initialize(IUnknown* frameType, DWORD_PTR value) override {
    this->RecordCall("Initialize", std::string(frameType ? "frameType" : "null") + ", " + std::to_string(value));
    m_frameType = frameType;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetChatFrameType(IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!m_frameType) return E_FAIL;
    return m_frameType.CopyTo(out);
  }
  HRESULT STDMETHODCALLTYPE Notify(LONG code, IRZData* data) override {
    this->RecordCall("Notify", std::to_string(code) + (data ? ", data" : ", null"));
    m_notifications.push_back({code, data != nullptr});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyEx(LONG, IRZData*, IRZData** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  ZV_FAKE_NO_TYPE_INFO

 protected:
  IUnknown* Area() const { return m_area; }

 private:
  ComPtr<IUnknown> m_frameType;
  IUnknown* m_area = nullptr;  // non-owning: the area owns the logic that owns this fake
  std::vector<Notification> m_notifications;
};

template <class L>
using ChatLogicListed =
    typename L::template zv_forwarders<IChatFrameCtrlLogic::zv_forwarders<CListedFake<L, IZVLogicNotify>>>;

class CPanelLogicDefaultFake
    : public CChatLogicDefaultFake<IChatFramePanelCtrlLogic, ChatLogicListed<IChatFramePanelCtrlLogic>> {
 public:
  CPanelLogicDefaultFake() : CChatLogicDefaultFake("CPanelLogicDefaultFake") {}
  HRESULT m_titleResult = S_OK;
  HRESULT m_areaResult = E_NOTIMPL;
  HRESULT STDMETHODCALLTYPE SetFrameTitle(IChatFrameTitle*) override {
    RecordCall("SetFrameTitle");
    return m_titleResult;
  }
  HRESULT STDMETHODCALLTYPE CreateAreaLogic(IUnknown*) override {
    RecordCall("CreateAreaLogic");
    return m_areaResult;
  }
};

class CMsgLogicDefaultFake
    : public CChatLogicDefaultFake<IChatFrameMsgCtrlLogic, ChatLogicListed<IChatFrameMsgCtrlLogic>> {
 public:
  CMsgLogicDefaultFake() : CChatLogicDefaultFake("CMsgLogicDefaultFake") {}
  HRESULT m_sendResult = S_OK;
  HRESULT STDMETHODCALLTYPE GetAreaObject(IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    *out = Area();
    if (!*out) return E_FAIL;
    Area()->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetMsgHostObject(IUnknown* object) override {
    RecordCall("SetMsgHostObject", object ? "object" : "null");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnAreaReady() override {
    RecordCall("OnAreaReady");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetQuickBar(IUnknown* quickBar) override {
    RecordCall("SetQuickBar", quickBar ? "object" : "null");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnSendMessage(IChatMessage*, IRZData* data) override;
  HRESULT STDMETHODCALLTYPE GetShowName(IRZData* data) override;
};

// The host's default tool-bar logic: answers the area set with SetArea.
class CToolbarLogicDefaultFake
    : public CChatLogicDefaultFake<IChatFrameToolbarCtrlLogic, ChatLogicListed<IChatFrameToolbarCtrlLogic>> {
 public:
  CToolbarLogicDefaultFake() : CChatLogicDefaultFake("CToolbarLogicDefaultFake") {}
  HRESULT STDMETHODCALLTYPE GetAreaObject(IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    *out = Area();
    if (!*out) return E_FAIL;
    Area()->AddRef();
    return S_OK;
  }
};

class CSessionDefaultFake
    : public CChatLogicDefaultFake<
          IChatSessionLogic,
          IChatSessionLogic::zv_forwarders<CListedFake<IChatSessionLogic, IZVLogicNotify, IZVChatSessionDisp>>> {
 public:
  CSessionDefaultFake() : CChatLogicDefaultFake("CSessionDefaultFake") {}
  HRESULT STDMETHODCALLTYPE SetSessionSource(IChatSessionSource* source) override {
    RecordCall("SetSessionSource", source ? "source" : "null");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SessionMethod1() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE SessionMethod2() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SessionMethod3() override { return E_NOTIMPL; }
};

// The host's default frame type: answers the peer the host opened the frame for.
class CFrameTypeDefaultFake : public IEJChatFrameType::zv_forwarders<CListedFake<IEJChatFrameType>> {
 public:
  explicit CFrameTypeDefaultFake(DWORD peer) : zv_forwarders("CFrameTypeDefaultFake"), m_peer(peer) {}
  HRESULT STDMETHODCALLTYPE AttachLogic(IUnknown* outer) override {
    RecordCall("AttachLogic");
    SetAttached(outer);
    return S_OK;
  }
  DWORD STDMETHODCALLTYPE GetPeerUin() override { return m_peer; }
  DWORD m_peer;
};

// ---- the objects of a chat frame

// The type object {09E2D210-...}. It stands for the type descriptor it was given: asked
// for the GUID it was given (or IZVChatFrameTypeEx), it answers the descriptor's.
class CChatFrameTypeObjectFake : public IChatFrameTypeObject::zv_forwarders<CListedFake<IChatFrameTypeObject>> {
 public:
  CChatFrameTypeObjectFake() : zv_forwarders("CChatFrameTypeObjectFake") {}
  HRESULT STDMETHODCALLTYPE SetTypeDescriptor(IUnknown* descriptor) override;
  HRESULT STDMETHODCALLTYPE SetTypeValue(DWORD value) override;
  HRESULT STDMETHODCALLTYPE SetPeerUin(DWORD uin) override;
  HRESULT STDMETHODCALLTYPE SetSessionBag(IRZData* bag) override;
  HRESULT STDMETHODCALLTYPE SetTypeGuid(REFGUID guid) override;
  HRESULT STDMETHODCALLTYPE SetSessionDataHolder(IUnknown* holder) override;

  ComPtr<IUnknown> m_descriptor;
  ComPtr<IRZData> m_bag;
  ComPtr<IUnknown> m_holder;
  GUID m_typeGuid{};
  DWORD m_value = 0;
  DWORD m_peer = 0;

 protected:
  HRESULT QueryInterfaceFallback(REFIID iid, void** out) override;
};

class CSessionDataHolderFake : public IChatSessionDataHolder::zv_forwarders<CListedFake<IChatSessionDataHolder>> {
 public:
  CSessionDataHolderFake() : zv_forwarders("CSessionDataHolderFake") {}
  HRESULT STDMETHODCALLTYPE InitHolder(IRZData* bag, IUnknown* typeObject) override {
    RecordCall("InitHolder", std::string(bag ? "bag" : "null") + ", " + (typeObject ? "typeObject" : "null"));
    m_bag = bag;
    m_typeObject = typeObject;
    return S_OK;
  }
  ComPtr<IRZData> m_bag;
  IUnknown* m_typeObject = nullptr;  // non-owning: the type object holds this holder
};

// The chat frame {7C90AC24-...} / {E9B1C7B6-...}: keeps its panel logic.
class CChatFrameFake
    : public IChatFrame::zv_forwarders<IChatFrameMaker::zv_forwarders<CListedFake<IChatFrameMaker, IChatFrame>>> {
 public:
  CChatFrameFake() : zv_forwarders("CChatFrameFake") {}
  HRESULT STDMETHODCALLTYPE SetPanelLogic(IUnknown* panel) override {
    RecordCall("SetPanelLogic", panel ? "panel" : "null");
    m_panel = panel;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPanelLogic(IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return m_panel ? m_panel.CopyTo(out) : E_FAIL;
  }
  ComPtr<IUnknown> m_panel;
};

class CMsgHostObjectFake : public IChatMsgHostObject::zv_forwarders<CListedFake<IChatMsgHostObject>> {
 public:
  CMsgHostObjectFake() : zv_forwarders("CMsgHostObjectFake") {}
  HRESULT STDMETHODCALLTYPE SetFrameType(IUnknown* frameType) override {
    RecordCall("SetFrameType", frameType ? "frameType" : "null");
    return S_OK;
  }
};

// ---- areas and elements

class CExtStripFake : public IChatExtStrip::zv_forwarders<CListedFake<IChatExtStrip>> {
 public:
  CExtStripFake() : zv_forwarders("CExtStripFake") {}
  HRESULT STDMETHODCALLTYPE GetParentElement(IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return m_parent ? m_parent.CopyTo(out) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE Show(BOOL show) override;
  HRESULT STDMETHODCALLTYPE ShowContent(BOOL show) override;
  HRESULT STDMETHODCALLTYPE SetWidth(LONG width) override;
  ComPtr<IUnknown> m_parent;
};

// An area element: keeps its two layout values, records every operation, makes a strip
// (m_strip, when set) on CreateExtStrip.
class CAreaElementFake : public IChatAreaElement::zv_forwarders<CListedFake<IChatAreaElement>> {
 public:
  CAreaElementFake() : zv_forwarders("CAreaElementFake") {}
  HRESULT STDMETHODCALLTYPE GetLayoutValues(LONG* first, LONG* second) override;
  HRESULT STDMETHODCALLTYPE SetLayoutValues(LONG first, LONG second) override;
  HRESULT STDMETHODCALLTYPE SetLayoutValue(LONG value) override;
  HRESULT STDMETHODCALLTYPE SetLayoutTriple(LONG value, LONG second, BOOL apply) override;
  HRESULT STDMETHODCALLTYPE CreateExtStrip(LPCWSTR pluginId, REFGUID extension, IUnknown** out) override;
  HRESULT STDMETHODCALLTYPE AppendChild(IUnknown* child) override;
  HRESULT STDMETHODCALLTYPE SetAnchor(LPCWSTR anchor) override;
  HRESULT STDMETHODCALLTYPE SetVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE SetMargins(LONG left, LONG top, LONG right, LONG bottom) override;
  HRESULT STDMETHODCALLTYPE DoLayout() override;
  HRESULT STDMETHODCALLTYPE GetRect(RECT* rect) override;
  HRESULT STDMETHODCALLTYPE Refresh() override;

  LONG m_first = 0, m_second = 0;
  RECT m_rect{};
  ComPtr<IUnknown> m_strip;
  std::vector<ComPtr<IUnknown>> m_children;
};

// A window area of kind Area: keeps the logic attached to it (one reference, as the
// host's areas do). The message area also answers its container and quick-bar elements.
class CMsgAreaFake : public IChatMsgArea::zv_forwarders<IChatFrameArea::zv_forwarders<CListedFake<IChatMsgArea>>> {
 public:
  CMsgAreaFake() : zv_forwarders("CMsgAreaFake") {}
  HRESULT STDMETHODCALLTYPE AttachAreaLogic(IUnknown* logic) override {
    RecordCall("AttachAreaLogic", logic ? "logic" : "null");
    m_logic = logic;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetContainerElement(IUnknown** out) override { return Hand(m_container, out); }
  HRESULT STDMETHODCALLTYPE LoadLayout(LPCWSTR layout) override {
    RecordCall("LoadLayout", FakeUtf8(layout));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetQuickBarElement(IUnknown** out) override { return Hand(m_quickBarElement, out); }
  HRESULT STDMETHODCALLTYPE GetInputElement(IUnknown** out) override { return Hand(m_inputElement, out); }

  ComPtr<IUnknown> m_logic;
  ComPtr<IUnknown> m_container, m_quickBarElement, m_inputElement;

 private:
  static HRESULT Hand(const ComPtr<IUnknown>& object, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return object ? object.CopyTo(out) : E_FAIL;
  }
};

// An area of one of the other kinds (profile, tool bar, prompt, side bar).
template <class Area>
class CChatAreaFake : public Area::template zv_forwarders<IChatFrameArea::zv_forwarders<CListedFake<Area>>> {
  using Base = typename Area::template zv_forwarders<IChatFrameArea::zv_forwarders<CListedFake<Area>>>;

 public:
  CChatAreaFake() : Base("CChatAreaFake") {}
  HRESULT STDMETHODCALLTYPE AttachAreaLogic(IUnknown* logic) override {
    this->RecordCall("AttachAreaLogic", logic ? "logic" : "null");
    m_logic = logic;
    return S_OK;
  }
  ComPtr<IUnknown> m_logic;
};

// The tool-bar area: keeps its logic (one reference), answers the container element the
// test gives (m_container) and the frame window (m_frame, may be null).
class CToolbarAreaFake
    : public IChatToolbarArea::zv_forwarders<IChatFrameArea::zv_forwarders<CListedFake<IChatToolbarArea>>> {
 public:
  CToolbarAreaFake() : zv_forwarders("CToolbarAreaFake") {}
  HRESULT STDMETHODCALLTYPE AttachAreaLogic(IUnknown* logic) override {
    RecordCall("AttachAreaLogic", logic ? "logic" : "null");
    m_logic = logic;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTopToolbarContainer(IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return m_container ? m_container.CopyTo(out) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE GetFrameWindow(HWND* out) override {
    if (!out) return E_INVALIDARG;
    *out = m_frame;
    return S_OK;
  }
  ComPtr<IUnknown> m_logic;
  ComPtr<IUnknown> m_container;
  HWND m_frame = nullptr;
};

// The extension bar {E37ED0B2-...}: records what it is given, answers its property bag
// (m_properties), and is an element event source (ILWElementPart20, with ILWElementView
// as its identity) whose sinks the test reaches through Raise / AskProperties. On
// AttachToElement it calls m_onAttach (when scripted) with the element, where a test
// puts the extension buttons the bar would show. The element is not referenced.
class CChatExtBarFake
    : public IChatExtBar::zv_forwarders<ILWElementPart20::zv_forwarders<ILWElementView::zv_forwarders<
          ILWObject::zv_forwarders<CListedFake<IChatExtBar, ILWObject, ILWElementView, ILWElementPart20>>>>> {
 public:
  CChatExtBarFake();
  ~CChatExtBarFake() override;
  HRESULT STDMETHODCALLTYPE GetPropertyBag(IRZData** out) override;
  HRESULT STDMETHODCALLTYPE SetLayoutId(REFGUID layoutId) override;
  HRESULT STDMETHODCALLTYPE MapKindStyle(LPCWSTR kind, LPCWSTR style) override;
  HRESULT STDMETHODCALLTYPE AttachToElement(IUnknown* element, DWORD flag) override;
  HRESULT STDMETHODCALLTYPE GetViewObject(ILWObject** out) override;
  HRESULT STDMETHODCALLTYPE AdviseEvent(LONG id, ILWElementEventSink* sink) override;
  HRESULT STDMETHODCALLTYPE AdviseEventRange(LONG first, LONG last, ILWElementEventSink* sink) override;
  HRESULT STDMETHODCALLTYPE UnadviseEvents(ILWElementEventSink* sink) override;
  HRESULT STDMETHODCALLTYPE RaiseEvent(LONG id, IRZData* arg) override;

  // Event id with arg to the sinks advised for it.
  void Raise(LONG id, IRZData* arg);
  // Event 0 for one extension: {"guidExtId" = extensionId, "pProperties" = a new bag};
  // the properties bag as the listeners left it.
  ComPtr<IRZData> AskProperties(LPCWSTR extensionId);
  std::size_t SinkCount() const { return m_sinks.size(); }

  ComPtr<IRZData> m_properties;
  std::function<void(IUnknown* element)> m_onAttach;
  IUnknown* m_element = nullptr;  // non-owning: the element the bar was attached to

 private:
  struct Sink {
    LONG first, last;
    ComPtr<ILWElementEventSink> sink;
  };
  std::vector<Sink> m_sinks;
};

// The extension layout object {1C32A23B-...}.
class CChatExtLayoutFake : public IChatExtLayout::zv_forwarders<CListedFake<IChatExtLayout>> {
 public:
  CChatExtLayoutFake() : zv_forwarders("CChatExtLayoutFake") {}
  HRESULT STDMETHODCALLTYPE SetLayoutId(REFGUID layoutId) override;
  GUID m_layoutId{};
};

class CContentCtrlFake : public IChatContentCtrl::zv_forwarders<CListedFake<IChatContentCtrl>> {
 public:
  CContentCtrlFake() : zv_forwarders("CContentCtrlFake") {}
  HRESULT STDMETHODCALLTYPE SwitchOn() override;
  HRESULT STDMETHODCALLTYPE SetContentGuid(const GUID* guid) override;
  HRESULT STDMETHODCALLTYPE EnableCtrl(BOOL enabled) override;
  HRESULT STDMETHODCALLTYPE AttachTo(IUnknown* container) override;
};
class CContentLogicFake : public IChatContentLogic::zv_forwarders<CListedFake<IChatContentLogic>> {
 public:
  CContentLogicFake() : zv_forwarders("CContentLogicFake") {}
  HRESULT STDMETHODCALLTYPE SetContentCtrl(IUnknown* ctrl) override;
  HRESULT STDMETHODCALLTYPE SetPeerUin(DWORD uin) override;
};
class CQuickBarFake : public IChatQuickBar::zv_forwarders<CListedFake<IChatQuickBar>> {
 public:
  CQuickBarFake() : zv_forwarders("CQuickBarFake") {}
  HRESULT m_initResult = S_OK;
  HRESULT STDMETHODCALLTYPE InitQuickBar(IUnknown* quickBarElement, IUnknown* inputElement) override;
};

class CChatTitleFake : public IChatFrameTitle::zv_forwarders<CListedFake<IChatFrameTitle>> {
 public:
  CChatTitleFake() : zv_forwarders("CChatTitleFake") {}
  HRESULT STDMETHODCALLTYPE SetTitleText(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE SetLargeIcon(LPCWSTR path) override;
  HRESULT STDMETHODCALLTYPE SetSmallIcon(LPCWSTR path) override;
  std::u16string m_text, m_largeIcon, m_smallIcon;
};

// ---- messages

class CChatMsgItemFake : public IChatMsgItem::zv_forwarders<CListedFake<IChatMsgItem>> {
 public:
  CChatMsgItemFake() : zv_forwarders("CChatMsgItemFake") {}
  HRESULT STDMETHODCALLTYPE SetItemText(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE GetItemText(BSTR* out) override;
  HRESULT STDMETHODCALLTYPE SetExtraData(IRZData* data) override;
  HRESULT STDMETHODCALLTYPE GetExtraData(IRZData** out) override;
  std::u16string m_text;
  LONG m_kind = 0;
  ComPtr<IRZData> m_extra;
};

// A message: its items in order; NewItem appends one.
class CChatMessageFake : public IChatMessage::zv_forwarders<CListedFake<IChatMessage>> {
 public:
  CChatMessageFake() : zv_forwarders("CChatMessageFake") {}
  // Appends a text item (with an extra bag {bool key = TRUE} when flagKey is given).
  CChatMsgItemFake* AddTextItem(std::u16string text, LPCWSTR flagKey = nullptr);
  HRESULT STDMETHODCALLTYPE GetItemCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE GetItem(LONG index, IChatMsgItem** out) override;
  HRESULT STDMETHODCALLTYPE NewItem(LONG kind, IChatMsgItem** out) override;
  HRESULT STDMETHODCALLTYPE RemoveItem(LONG index) override;
  std::vector<ComPtr<CChatMsgItemFake>> m_items;
};

// ---- services

// A host chat session of one peer: answers the scripted flags and word, keeps every pack
// sent with a copy of its key.
class CChatSessionObjectFake : public IChatSessionObject::zv_forwarders<CListedFake<IChatSessionObject>> {
 public:
  CChatSessionObjectFake() : zv_forwarders("CChatSessionObjectFake") {}
  struct Sent {
    ComPtr<IRZMsgPack> pack;
    std::vector<BYTE> key;
  };
  HRESULT STDMETHODCALLTYPE GetSessionFlags(DWORD* flags) override;
  HRESULT STDMETHODCALLTYPE GetSessionWord(WORD* word) override;
  HRESULT STDMETHODCALLTYPE SendMsgPack(IRZMsgPack* pack, IRZBuffer* key, DWORD_PTR, DWORD_PTR) override;
  DWORD m_flags = 0;
  WORD m_word = 0;
  std::vector<Sent> m_sent;
};

// The chat-session service: OpenSession answers m_result and keeps a copy of every bag
// opened; GetChatSession answers the session added for the request's "dwToUin".
class CChatSessionServiceFake : public IChatSessionService::zv_forwarders<CListedFake<IChatSessionService>> {
 public:
  CChatSessionServiceFake() : zv_forwarders("CChatSessionServiceFake") {}
  HRESULT STDMETHODCALLTYPE OpenSession(IRZData* bag, IUnknown** session) override;
  HRESULT STDMETHODCALLTYPE GetChatSession(IRZData* request, IUnknown** session) override;
  // A new session object for uin, kept by the service (replaces one added before).
  CChatSessionObjectFake* AddSession(DWORD uin);
  // Results used one per call, first queued first; then m_result.
  std::vector<HRESULT> m_queuedResults;
  HRESULT m_result = S_OK;
  std::vector<ComPtr<IRZData>> m_opened;
  std::map<DWORD, ComPtr<CChatSessionObjectFake>> m_sessions;
};

// The message-route service: records each hand-on with the data as it was at that time
// (a copy) and answers m_result.
class CMsgRouteServiceFake : public IMsgRouteService::zv_forwarders<CListedFake<IMsgRouteService>> {
 public:
  CMsgRouteServiceFake() : zv_forwarders("CMsgRouteServiceFake") {}
  struct Call {
    std::string method;  // "ContinueRoute" or "PassOnRoute"
    std::u16string route;
    ComPtr<IRZData> data;  // a copy; null when none was given
  };
  HRESULT STDMETHODCALLTYPE ContinueRoute(LPCWSTR route, IRZData* data, IRZData* context) override;
  HRESULT STDMETHODCALLTYPE PassOnRoute(LPCWSTR route, IRZData* data, IRZData* context) override;
  HRESULT m_result = S_OK;
  std::vector<Call> m_calls;
};

// The key service of temporary-session messages: records each request with its
// callback. A key scripted for a uin (SetKey) is answered for every request of that uin
// on the UI loop after the scripted delay, with -2 {"dwUin", "bufDigitalKey"}; other
// requests stay unanswered until the test calls Reply.
class CChatKeyServiceFake : public IChatKeyService::zv_forwarders<CListedFake<IChatKeyService>> {
 public:
  CChatKeyServiceFake() : zv_forwarders("CChatKeyServiceFake") {}
  ~CChatKeyServiceFake() override;
  struct Request {
    DWORD uin = 0;
    WORD word = 0;
    ComPtr<IRZDataCallback> callback;
  };
  HRESULT STDMETHODCALLTYPE RequestDigitalKey(DWORD uin, WORD word, IRZDataCallback* callback) override;
  void SetKey(DWORD uin, std::vector<BYTE> key, std::uint32_t delayMs);
  // Answers request index with code and {"dwUin" = uin (left out when 0), "bufDigitalKey"
  // = key}; what the callback returned.
  HRESULT Reply(std::size_t index, LONG code, DWORD uin, const std::vector<BYTE>& key);
  std::vector<Request> m_requests;
  // What the callbacks answered the scripted replies, in order.
  std::vector<HRESULT> m_answers;

 private:
  struct Scripted {
    std::vector<BYTE> key;
    std::uint32_t delayMs = 0;
  };
  std::map<DWORD, Scripted> m_keys;
};

// The chat-session info service: the session of (uin, kind) answers the scripted bag.
class CChatSessionInfoServiceFake
    : public IChatSessionInfoService::zv_forwarders<CListedFake<IChatSessionInfoService>> {
 public:
  CChatSessionInfoServiceFake() : zv_forwarders("CChatSessionInfoServiceFake") {}
  void SetSessionData(DWORD uin, DWORD kind, IRZData* bag);
  HRESULT STDMETHODCALLTYPE GetSessionObject(DWORD uin, DWORD kind, IUnknown** out) override;

 private:
  struct Entry {
    DWORD uin, kind;
    ComPtr<IRZData> bag;
  };
  std::vector<Entry> m_entries;
};

// A session source answering a scripted bag.
class CChatSessionSourceFake : public IChatSessionSource::zv_forwarders<CListedFake<IChatSessionSource>> {
 public:
  CChatSessionSourceFake() : zv_forwarders("CChatSessionSourceFake") {}
  HRESULT STDMETHODCALLTYPE GetSessionData(IRZData** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return m_bag ? m_bag.CopyTo(out) : E_FAIL;
  }
  ComPtr<IRZData> m_bag;
};

// Numbered host options: a scripted value per (id, subId); others leave the caller's.
class CHostOptionServiceFake : public CRecordingFake<IHostOptionService> {
 public:
  CHostOptionServiceFake() : CRecordingFake("CHostOptionServiceFake") {}
#define ZV_FAKE_RESERVED(n) \
  HRESULT STDMETHODCALLTYPE Reserved##n() override { return E_NOTIMPL; }
  ZV_FAKE_RESERVED(1)
  ZV_FAKE_RESERVED(2) ZV_FAKE_RESERVED(3) ZV_FAKE_RESERVED(4) ZV_FAKE_RESERVED(5) ZV_FAKE_RESERVED(6)
      ZV_FAKE_RESERVED(7) ZV_FAKE_RESERVED(8) ZV_FAKE_RESERVED(9) ZV_FAKE_RESERVED(10) ZV_FAKE_RESERVED(11)
          ZV_FAKE_RESERVED(12)
#undef ZV_FAKE_RESERVED
              void SetOption(DWORD id, DWORD subId, DWORD value) {
    m_options.push_back({id, subId, value});
  }
  HRESULT STDMETHODCALLTYPE QueryOption(DWORD id, DWORD subId, DWORD* value) override;

 private:
  struct Option {
    DWORD id, subId, value;
  };
  std::vector<Option> m_options;
};

// The server-configuration store with the common configuration record (9, 12) when
// content was set: "CommonServerConfig_bufContent" = the UTF-8 bytes given.
class CServerConfigStoreFake : public CRecordingFake<IServerConfigStore> {
 public:
  CServerConfigStoreFake() : CRecordingFake("CServerConfigStoreFake") {}
  void SetCommonConfig(std::string utf8) { m_content = std::move(utf8), m_has = true; }
  // The XML of a configuration whose message tail is text (empty: no tail element).
  void SetMsgTail(const std::string& utf8Text);
  HRESULT STDMETHODCALLTYPE GetRecord(DWORD type, DWORD id, IRZData** out) override;

 private:
  std::string m_content;
  bool m_has = false;
};

// A usage-report listener keeping every id.
class CReportListenerFake : public CRecordingFake<ILWReportEvt> {
 public:
  CReportListenerFake() : CRecordingFake("CReportListenerFake") {}
  HRESULT STDMETHODCALLTYPE OnReport(LPCWSTR id) override {
    RecordCall("OnReport", FakeUtf8(id));
    m_ids.push_back(id ? id : u"");
    return S_OK;
  }
  std::vector<std::u16string> m_ids;
};

// ---- installation

// The chat framework of the stand-in host in one world: the default-logic classes, the
// frame's host classes, the element classes the message and tool-bar logics ask for
// (the tool bar's extension bar, context and layout objects), the two chat-session
// services, the message-route service and the key service. Fakes made through the
// world are kept here (the last of each kind, counted) until Clear(), which a test calls
// before the world checks for leftovers; Clear() also drops what the services hold of
// the module (the key requests' callbacks and their pending answers, the sessions).
class CChatHost {
 public:
  // peer: the uin the host's default frame type answers (the chat being opened).
  explicit CChatHost(HostWorld& world, DWORD peer = 0);
  ~CChatHost();
  CChatHost(const CChatHost&) = delete;
  CChatHost& operator=(const CChatHost&) = delete;

  void SetPeer(DWORD peer);
  // Called when an extension bar made through the world is attached to an element (the
  // tool bar): where a test or scenario has the bar ask for the extensions' properties
  // and puts the buttons it would show. Dropped by Clear().
  using ExtBarHook = std::function<void(CChatExtBarFake& bar, IUnknown* element)>;
  void SetExtensionBarHook(ExtBarHook hook);
  void Clear();

  struct Made {
    ComPtr<CPanelLogicDefaultFake> panelDefault;
    ComPtr<CMsgLogicDefaultFake> msgDefault;
    ComPtr<CSessionDefaultFake> sessionDefault;
    ComPtr<CFrameTypeDefaultFake> frameTypeDefault;
    ComPtr<CChatFrameTypeObjectFake> typeObject;
    ComPtr<CSessionDataHolderFake> holder;
    ComPtr<CChatFrameFake> frame;
    ComPtr<CMsgHostObjectFake> msgHostObject;
    ComPtr<CQuickBarFake> quickBar;
    ComPtr<CContentCtrlFake> contentCtrl;
    ComPtr<CContentLogicFake> contentLogic;
    ComPtr<CAreaElementFake> panelElement;
    ComPtr<CToolbarLogicDefaultFake> toolbarDefault;
    ComPtr<CChatExtBarFake> extBar;
    ComPtr<CChatExtLayoutFake> extLayout;
  };
  Made& Last() { return *m_made; }
  CChatSessionServiceFake* SessionService() const { return m_sessionService.Get(); }
  CMsgRouteServiceFake* RouteService() const { return m_routeService.Get(); }
  CChatKeyServiceFake* KeyService() const { return m_keyService.Get(); }
  CChatSessionInfoServiceFake* SessionInfoService() const { return m_infoService.Get(); }
  CHostOptionServiceFake* HostOptions() const { return m_options.Get(); }
  CServerConfigStoreFake* ServerConfig() const { return m_serverConfig.Get(); }
  // A report listener registered with the world (as the host's own registration).
  CReportListenerFake* Reports() const { return m_reports.Get(); }

 private:
  std::shared_ptr<Made> m_made;
  std::shared_ptr<DWORD> m_peer;
  std::shared_ptr<ExtBarHook> m_extBarHook;
  ComPtr<CChatSessionServiceFake> m_sessionService;
  ComPtr<CMsgRouteServiceFake> m_routeService;
  ComPtr<CChatKeyServiceFake> m_keyService;
  ComPtr<CChatSessionInfoServiceFake> m_infoService;
  ComPtr<CHostOptionServiceFake> m_options;
  ComPtr<CServerConfigStoreFake> m_serverConfig;
  ComPtr<CReportListenerFake> m_reports;
};

}  // namespace host
