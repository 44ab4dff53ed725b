// Fakes of the host chat framework's objects (platform/ejbase): the default logic
// objects the module's chat logics wrap (panel, message area, tool bar, session, frame
// type), the objects a microblog chat frame is made of (type object, session-data
// holder, chat frame), the window areas and their elements, the tool bar's extension
// bar and layout object, messages, the two chat-session services with the session
// objects, the message-route service and the key service of temporary-session messages.
//
// Every method records itself (host/fakes/Fake.h); a fake below overrides only what it
// keeps or hands out. Back pointers (an attached logic, an area a default logic serves,
// the type object a holder was given) are NON-OWNING, as the real host's are, so no
// fake keeps a module object alive through them.
//
// InstallChatFramework puts the framework into a world; tests reach what it made with
// World().Last<T>().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ejbase/ChatFrameLogic.h"
#include "ejbase/ChatFrameType.h"
#include "ejbase/ChatProfile.h"
#include "ejbase/ChatPrompt.h"
#include "ejbase/ChatSession.h"
#include "ejbase/ChatSessionLookup.h"
#include "ejbase/ChatSidebar.h"
#include "ejbase/ChatToolbar.h"
#include "ejbase/MsgMgr.h"
#include "ejbase/MsgRoute.h"
#include "ejbase/RecentContacts.h"
#include "host/HostWorld.h"
#include "host/fakes/Fake.h"

namespace host {

// ---- default logic objects

// What the default logics share: the attach method (non-owning back pointer), the frame
// type they were initialised with (or given by SetFrameType), the area they serve
// (non-owning, set by the test), and the microblog notifications they receive.
template <class Logic, class... Others>
class CChatLogicDefaultFake : public CFake<Logic, IZVLogicNotify, Others...> {
  using Base = CFake<Logic, IZVLogicNotify, Others...>;

 public:
  using Base::Base;

  struct Notification {
    LONG code;
    bool hadData;
  };

  void SetFrameType(IUnknown* frameType) { m_frameType = frameType; }
  IUnknown* FrameType() const { return m_frameType.Get(); }
  void SetArea(IUnknown* area) { m_area = area; }
  const std::vector<Notification>& Notifications() const { return m_notifications; }

  HRESULT STDMETHODCALLTYPE AttachLogic(IUnknown* outer) override {
    this->SetAttached(outer);
    return Base::AttachLogic(outer);
  }
  HRESULT STDMETHODCALLTYPE Initialize(IUnknown* frameType, DWORD_PTR value) override {
    m_frameType = frameType;
    return Base::Initialize(frameType, value);
  }
  HRESULT STDMETHODCALLTYPE GetChatFrameType(IUnknown** out) override { return HandOut(m_frameType, out); }
  HRESULT STDMETHODCALLTYPE Notify(LONG code, IRZData* data) override {
    m_notifications.push_back({code, data != nullptr});
    return Base::Notify(code, data);
  }

 protected:
  // The area set with SetArea (one reference), E_FAIL without one.
  HRESULT HandArea(IUnknown** out) const { return HandOut(ComPtr<IUnknown>(m_area), out); }

 private:
  ComPtr<IUnknown> m_frameType;
  IUnknown* m_area = nullptr;  // non-owning: the area owns the logic that owns this fake
  std::vector<Notification> m_notifications;
};

// The host's default panel logic: answers the side bar's size (m_sidebarSize).
class CPanelLogicDefaultFake : public CChatLogicDefaultFake<IChatFramePanelCtrlLogic> {
 public:
  CPanelLogicDefaultFake() : CChatLogicDefaultFake("CPanelLogicDefaultFake") {
    SetAnswer("CreateAreaLogic", E_NOTIMPL);
  }
  HRESULT STDMETHODCALLTYPE GetSidebarSize(BOOL flag, SIZE* size) override;
  SIZE m_sidebarSize{0, 0};
};

// A default logic that answers the area set with SetArea.
template <class Logic>
class CAreaLogicDefaultFake : public CChatLogicDefaultFake<Logic> {
 public:
  explicit CAreaLogicDefaultFake(std::string name) : CChatLogicDefaultFake<Logic>(std::move(name)) {}
  HRESULT STDMETHODCALLTYPE GetAreaObject(IUnknown** out) override { return this->HandArea(out); }
};

// The host's default message logic: answers the area set with SetArea; records the
// sender name a sent message and a show-name request carry.
class CMsgLogicDefaultFake : public CChatLogicDefaultFake<IChatFrameMsgCtrlLogic> {
 public:
  CMsgLogicDefaultFake() : CChatLogicDefaultFake("CMsgLogicDefaultFake") {}
  HRESULT m_sendResult = S_OK;
  HRESULT STDMETHODCALLTYPE GetAreaObject(IUnknown** out) override { return HandArea(out); }
  HRESULT STDMETHODCALLTYPE OnSendMessage(IChatMessage*, IRZData* data) override;
  HRESULT STDMETHODCALLTYPE GetShowName(IRZData* data) override;
};

// The host's default tool-bar, profile, prompt and side-bar logics.
class CToolbarLogicDefaultFake : public CAreaLogicDefaultFake<IChatFrameToolbarCtrlLogic> {
 public:
  CToolbarLogicDefaultFake() : CAreaLogicDefaultFake("CToolbarLogicDefaultFake") {}
};
class CProfileLogicDefaultFake : public CAreaLogicDefaultFake<IChatFrameProfileCtrlLogic> {
 public:
  CProfileLogicDefaultFake() : CAreaLogicDefaultFake("CProfileLogicDefaultFake") {}
};
class CPromptLogicDefaultFake : public CAreaLogicDefaultFake<IChatFramePromptCtrlLogic> {
 public:
  CPromptLogicDefaultFake() : CAreaLogicDefaultFake("CPromptLogicDefaultFake") {}
};
class CSidebarLogicDefaultFake : public CAreaLogicDefaultFake<IChatFrameSidebarLogic> {
 public:
  CSidebarLogicDefaultFake() : CAreaLogicDefaultFake("CSidebarLogicDefaultFake") {}
};

// The host's default session: its first dual method answers S_FALSE.
class CSessionDefaultFake : public CChatLogicDefaultFake<IChatSessionLogic, IZVChatSessionDisp> {
 public:
  CSessionDefaultFake() : CChatLogicDefaultFake("CSessionDefaultFake") {
    SetAnswer("IZVChatSessionDisp_Slot5", S_FALSE);
  }
};

// The host's default frame type: answers the peer the host opened the frame for.
class CFrameTypeDefaultFake : public CFake<IEJChatFrameType> {
 public:
  explicit CFrameTypeDefaultFake(DWORD peer) : CFake("CFrameTypeDefaultFake"), m_peer(peer) {}
  HRESULT STDMETHODCALLTYPE AttachLogic(IUnknown* outer) override {
    SetAttached(outer);
    return CFake::AttachLogic(outer);
  }
  DWORD STDMETHODCALLTYPE GetPeerUin() override { return m_peer; }
  DWORD m_peer;
};

// ---- the objects of a chat frame

// The type object {09E2D210-...}: keeps its descriptor, its session bag and its type
// GUID, and stands for the descriptor: asked for that GUID (or IZVChatFrameTypeEx), it
// answers the descriptor's.
class CChatFrameTypeObjectFake : public CFake<IChatFrameTypeObject> {
 public:
  CChatFrameTypeObjectFake() : CFake("CChatFrameTypeObjectFake") {}
  HRESULT STDMETHODCALLTYPE SetTypeDescriptor(IUnknown* descriptor) override;
  HRESULT STDMETHODCALLTYPE SetSessionBag(IRZData* bag) override;
  HRESULT STDMETHODCALLTYPE SetTypeGuid(REFGUID guid) override;

  ComPtr<IUnknown> m_descriptor;
  ComPtr<IRZData> m_bag;
  GUID m_typeGuid{};

 protected:
  HRESULT QueryInterfaceFallback(REFIID iid, void** out) override;
};

class CSessionDataHolderFake : public CFake<IChatSessionDataHolder> {
 public:
  CSessionDataHolderFake() : CFake("CSessionDataHolderFake") {}
  HRESULT STDMETHODCALLTYPE InitHolder(IRZData* bag, IUnknown* typeObject) override {
    m_bag = bag;
    m_typeObject = typeObject;
    return CFake::InitHolder(bag, typeObject);
  }
  ComPtr<IRZData> m_bag;
  IUnknown* m_typeObject = nullptr;  // non-owning: the type object holds this holder
};

// The chat frame {7C90AC24-...} / {E9B1C7B6-...}: keeps its panel logic.
class CChatFrameFake : public CFake<IChatFrameMaker, IChatFrame> {
 public:
  CChatFrameFake() : CFake("CChatFrameFake") {}
  HRESULT STDMETHODCALLTYPE SetPanelLogic(IUnknown* panel) override {
    m_panel = panel;
    return CFake::SetPanelLogic(panel);
  }
  HRESULT STDMETHODCALLTYPE GetPanelLogic(IUnknown** out) override { return HandOut(m_panel, out); }
  ComPtr<IUnknown> m_panel;
};

using CChatMsgHostObjectFake = CFake<IChatMsgHostObject>;

// ---- areas and elements

class CExtStripFake : public CFake<IChatExtStrip> {
 public:
  CExtStripFake() : CFake("CExtStripFake") {}
  HRESULT STDMETHODCALLTYPE GetParentElement(IUnknown** out) override { return HandOut(m_parent, out); }
  ComPtr<IUnknown> m_parent;
};

// An area element: keeps its two layout values, makes a strip (m_strip, when set) on
// CreateExtStrip, keeps the children appended to it and answers m_rect.
class CAreaElementFake : public CFake<IChatAreaElement> {
 public:
  CAreaElementFake() : CFake("CAreaElementFake") {}
  HRESULT STDMETHODCALLTYPE GetLayoutValues(LONG* first, LONG* second) override;
  HRESULT STDMETHODCALLTYPE SetLayoutValues(LONG first, LONG second) override;
  HRESULT STDMETHODCALLTYPE CreateExtStrip(LPCWSTR pluginId, REFGUID extension, IUnknown** out) override;
  HRESULT STDMETHODCALLTYPE AppendChild(IUnknown* child) override;
  HRESULT STDMETHODCALLTYPE GetRect(RECT* rect) override;

  LONG m_first = 0, m_second = 0;
  RECT m_rect{};
  ComPtr<IUnknown> m_strip;
  std::vector<ComPtr<IUnknown>> m_children;
};

// A window area of kind Area (answering the More interfaces too): keeps the logic
// attached to it (one reference, as the host's areas do).
template <class Area, class... More>
class CChatAreaFake : public CFake<Area, More...> {
 public:
  explicit CChatAreaFake(std::string name = "CChatAreaFake") : CFake<Area, More...>(std::move(name)) {}
  HRESULT STDMETHODCALLTYPE AttachAreaLogic(IUnknown* logic) override {
    m_logic = logic;
    return CFake<Area, More...>::AttachAreaLogic(logic);
  }
  ComPtr<IUnknown> m_logic;
};

// The message area also answers its container and quick-bar elements.
class CMsgAreaFake : public CChatAreaFake<IChatMsgArea> {
 public:
  CMsgAreaFake() : CChatAreaFake("CMsgAreaFake") {}
  HRESULT STDMETHODCALLTYPE GetContainerElement(IUnknown** out) override { return HandOut(m_container, out); }
  HRESULT STDMETHODCALLTYPE GetQuickBarElement(IUnknown** out) override { return HandOut(m_quickBarElement, out); }
  HRESULT STDMETHODCALLTYPE GetInputElement(IUnknown** out) override { return HandOut(m_inputElement, out); }

  ComPtr<IUnknown> m_container, m_quickBarElement, m_inputElement;
};

// The tool-bar area: answers the container element the test gives (m_container) and the
// frame window (m_frame, may be null).
class CToolbarAreaFake : public CChatAreaFake<IChatToolbarArea> {
 public:
  CToolbarAreaFake() : CChatAreaFake("CToolbarAreaFake") {}
  HRESULT STDMETHODCALLTYPE GetTopToolbarContainer(IUnknown** out) override { return HandOut(m_container, out); }
  HRESULT STDMETHODCALLTYPE GetFrameWindow(HWND* out) override {
    if (!out) return E_INVALIDARG;
    *out = m_frame;
    return S_OK;
  }
  ComPtr<IUnknown> m_container;
  HWND m_frame = nullptr;
};

// The extension bar {E37ED0B2-...}: answers its property bag (m_properties), and is an
// element event source (ILWElementPart20, with ILWElementView as its identity) whose
// sinks the test reaches through Raise / AskProperties. On AttachToElement it calls
// m_onAttach (when scripted) with the element, where a test puts the extension buttons
// the bar would show. The element is not referenced.
class CChatExtBarFake : public CFake<IChatExtBar, ILWObject, ILWElementView, ILWElementPart20> {
 public:
  CChatExtBarFake();
  HRESULT STDMETHODCALLTYPE GetPropertyBag(IRZData** out) override;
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
class CChatExtLayoutFake : public CFake<IChatExtLayout> {
 public:
  CChatExtLayoutFake() : CFake("CChatExtLayoutFake") {}
  HRESULT STDMETHODCALLTYPE SetLayoutId(REFGUID layoutId) override {
    m_layoutId = layoutId;
    return CFake::SetLayoutId(layoutId);
  }
  GUID m_layoutId{};
};

using CChatContentCtrlFake = CFake<IChatContentCtrl>;
using CChatContentLogicFake = CFake<IChatContentLogic>;
using CChatQuickBarFake = CFake<IChatQuickBar>;

class CChatTitleFake : public CFake<IChatFrameTitle> {
 public:
  CChatTitleFake() : CFake("CChatTitleFake") {}
  HRESULT STDMETHODCALLTYPE SetTitleText(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE SetLargeIcon(LPCWSTR path) override;
  HRESULT STDMETHODCALLTYPE SetSmallIcon(LPCWSTR path) override;
  std::u16string m_text, m_largeIcon, m_smallIcon;
};

// ---- the chat window and its profile, prompt and side-bar areas

// The chat window {8774A114-...} as an element (ILWObject, recorded) that its areas
// have as their parent: answers its title object (m_title, a new CChatTitleFake) and its
// panel logic (m_panel, set by the test).
class CChatFrameWindowFake : public CFake<IChatFrameWindow, ILWObject> {
 public:
  CChatFrameWindowFake();
  HRESULT STDMETHODCALLTYPE GetTitleObject(IChatFrameTitle** out) override;
  HRESULT STDMETHODCALLTYPE GetPanelLogic(IUnknown** out) override;
  void DropModuleObjects() override { m_panel.Reset(); }
  ComPtr<CChatTitleFake> m_title;
  ComPtr<IUnknown> m_panel;
};

// The profile area: part of its window (m_window), so asked for the window's interface
// it answers the window's.
class CProfileAreaFake : public CChatAreaFake<IChatProfileArea> {
 public:
  CProfileAreaFake() : CChatAreaFake("CProfileAreaFake") {}
  ComPtr<CChatFrameWindowFake> m_window;

 protected:
  HRESULT QueryInterfaceFallback(REFIID iid, void** out) override;
};

// The prompt area: takes bars through IZVLogicNotify (ejbase/ChatPrompt.h). Each bar
// shown gets a new id (ids are never used again), is kept with a copy of its bag and,
// when the test gave a strip element (m_strip), is drawn there as a text element of the
// bar's text, one under the other; a removed bar goes from both. Other codes are
// recorded only.
class CPromptAreaFake : public CChatAreaFake<IChatPromptArea, IZVLogicNotify> {
 public:
  struct Bar {
    LONG id = 0;
    ComPtr<IRZData> bag;       // a copy, as it was shown
    ComPtr<IUnknown> element;  // in m_strip; null without a strip
  };
  CPromptAreaFake() : CChatAreaFake("CPromptAreaFake") {}
  HRESULT STDMETHODCALLTYPE Notify(LONG code, IRZData* data) override;
  // The bar texts shown now, in the order they were shown.
  std::vector<std::u16string> Texts() const;
  std::vector<Bar> m_bars;
  ComPtr<ILWObject> m_strip;
  LONG m_barHeight = 22;

 private:
  LONG m_lastId = 0;
};

// The side-bar area: an element (ILWElementOps, the rest recorded) whose children are
// those of the element the test gives (m_element: the tab strip, the pages) and whose
// parent is m_parent (the window); its tab buttons are m_element's descendants of that
// name; its size state is m_sizeState.
class CSidebarAreaFake : public CChatAreaFake<IChatSidebarArea, ILWElementOps> {
 public:
  CSidebarAreaFake() : CChatAreaFake("CSidebarAreaFake") {}
  HRESULT STDMETHODCALLTYPE GetTabButton(LPCWSTR name, IUnknown** out) override;
  HRESULT STDMETHODCALLTYPE GetSizeState(BOOL* state) override;
  HRESULT STDMETHODCALLTYPE GetParentElement(ILWObject** out) override;
  HRESULT STDMETHODCALLTYPE FindChildByName(LPCWSTR name, ILWObject** out) override;
  ComPtr<ILWObject> m_element;
  ComPtr<ILWObject> m_parent;
  BOOL m_sizeState = FALSE;
};

// The host's contact-head element {C85ECDC8-...}: keeps what it is told and shows the
// head file in an image element of the UI framework (m_element), which is what the
// element interfaces of the head reach (the head's events are raised on it). AttachTo
// puts that element into the parent at m_rect, sized by SetHeadSize.
class CChatContactHeadFake : public CFake<IChatContactHead> {
 public:
  CChatContactHeadFake();
  HRESULT STDMETHODCALLTYPE AttachTo(IUnknown* parent, DWORD flag) override;
  HRESULT STDMETHODCALLTYPE ResetHead() override;
  HRESULT STDMETHODCALLTYPE SetHeadFile(LPCWSTR path) override;
  HRESULT STDMETHODCALLTYPE SetOnlineStatus(WORD status) override;
  HRESULT STDMETHODCALLTYPE SetPreventMark(BOOL shown) override;
  HRESULT STDMETHODCALLTYPE SetTooltip(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE SetDisplayOption(LONG option, BOOL on) override;
  HRESULT STDMETHODCALLTYPE SetUin(DWORD uin) override;
  HRESULT STDMETHODCALLTYPE SetHeadSize(LONG size) override;

  ComPtr<ILWObject> m_element;
  RECT m_rect{0, 0, 40, 40};
  std::u16string m_file, m_tooltip;
  WORD m_status = 0;
  bool m_preventMark = false;
  DWORD m_uin = 0;
  std::map<LONG, BOOL> m_options;

 protected:
  HRESULT QueryInterfaceFallback(REFIID iid, void** out) override;
};

// The contact tip card: keeps the rectangles of the last ShowTip, and those of every
// ShowTip and SetTipRect.
class CContactTipServiceFake : public CFake<IContactTipService> {
 public:
  CContactTipServiceFake() : CFake("CContactTipServiceFake") {}
  struct Shown {
    DWORD uin;
    RECT node, anchor;
  };
  HRESULT STDMETHODCALLTYPE SetTipRect(RECT rect) override;
  HRESULT STDMETHODCALLTYPE ShowTip(DWORD uin, DWORD reserved, DWORD flags, RECT itemRect, RECT anchorRect,
                                    DWORD last) override;
  RECT m_itemRect{}, m_anchorRect{};
  std::vector<Shown> m_shown;
  std::vector<RECT> m_tipRects;
};

// ---- messages

class CChatMsgItemFake : public CFake<IChatMsgItem> {
 public:
  CChatMsgItemFake() : CFake("CChatMsgItemFake") {}
  HRESULT STDMETHODCALLTYPE SetItemText(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE GetItemText(BSTR* out) override;
  HRESULT STDMETHODCALLTYPE SetExtraData(IRZData* data) override;
  HRESULT STDMETHODCALLTYPE GetExtraData(IRZData** out) override;
  std::u16string m_text;
  LONG m_kind = 0;
  ComPtr<IRZData> m_extra;
};

// A message: its items in order; NewItem appends one.
class CChatMessageFake : public CFake<IChatMessage> {
 public:
  CChatMessageFake() : CFake("CChatMessageFake") {}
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
class CChatSessionObjectFake : public CFake<IChatSessionObject> {
 public:
  CChatSessionObjectFake() : CFake("CChatSessionObjectFake") {}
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
class CChatSessionServiceFake : public CFake<IChatSessionService> {
 public:
  CChatSessionServiceFake() : CFake("CChatSessionServiceFake") {}
  HRESULT STDMETHODCALLTYPE OpenSession(IRZData* bag, IUnknown** session) override;
  HRESULT STDMETHODCALLTYPE GetChatSession(IRZData* request, IUnknown** session) override;
  // A new session object for uin, kept by the service (replaces one added before).
  CChatSessionObjectFake* AddSession(DWORD uin);
  void DropModuleObjects() override { m_sessions.clear(); }
  // Results used one per call, first queued first; then m_result.
  std::vector<HRESULT> m_queuedResults;
  HRESULT m_result = S_OK;
  std::vector<ComPtr<IRZData>> m_opened;
  std::map<DWORD, ComPtr<CChatSessionObjectFake>> m_sessions;
};

// The message-route service: records each hand-on with the data as it was at that time
// (a copy) and answers m_result.
class CMsgRouteServiceFake : public CFake<IMsgRouteService> {
 public:
  CMsgRouteServiceFake() : CFake("CMsgRouteServiceFake") {}
  struct Call {
    std::string method;  // "ContinueRoute" or "PassOnRoute"
    std::u16string route;
    ComPtr<IRZData> data;  // a copy; null when none was given
  };
  HRESULT STDMETHODCALLTYPE ContinueRoute(LPCWSTR route, IRZData* data, IRZData* context) override;
  HRESULT STDMETHODCALLTYPE PassOnRoute(LPCWSTR route, IRZData* data, IRZData* context) override;
  // The copies may hold the module's objects (a node, a list it is in).
  void DropModuleObjects() override { m_calls.clear(); }
  HRESULT m_result = S_OK;
  std::vector<Call> m_calls;
};

// The key service of temporary-session messages: records each request with its
// callback. A key scripted for a uin (SetKey) is answered for every request of that uin
// on the UI loop after the scripted delay, with -2 {"dwUin", "bufDigitalKey"}; other
// requests stay unanswered until the test calls Reply.
class CChatKeyServiceFake : public CFake<IChatKeyService> {
 public:
  CChatKeyServiceFake() : CFake("CChatKeyServiceFake") {}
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
  // The pending answers and the requests' callbacks go.
  void DropModuleObjects() override;
  std::vector<Request> m_requests;
  // What the callbacks answered the scripted replies, in order.
  std::vector<HRESULT> m_answers;

 protected:
  ~CChatKeyServiceFake() override;

 private:
  struct Scripted {
    std::vector<BYTE> key;
    std::uint32_t delayMs = 0;
  };
  std::map<DWORD, Scripted> m_keys;
};

// The chat-session info service: the session of (uin, kind) answers the scripted bag.
class CChatSessionInfoServiceFake : public CFake<IChatSessionInfoService> {
 public:
  CChatSessionInfoServiceFake() : CFake("CChatSessionInfoServiceFake") {}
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
class CChatSessionSourceFake : public CFake<IChatSessionSource> {
 public:
  CChatSessionSourceFake() : CFake("CChatSessionSourceFake") {}
  HRESULT STDMETHODCALLTYPE GetSessionData(IRZData** out) override { return HandOut(m_bag, out); }
  ComPtr<IRZData> m_bag;
};

// ---- the message manager

// The host's default message-manager object: keeps the root node it is given.
class CChatMsgObjMgrDefaultFake : public CFake<IChatMsgObjMgr> {
 public:
  CChatMsgObjMgrDefaultFake() : CFake("CChatMsgObjMgrDefaultFake") {}
  HRESULT STDMETHODCALLTYPE AttachMsgMgr(IUnknown* outer) override;
  HRESULT STDMETHODCALLTYPE GetRootNodeObject(IChatMsgNode** out) override;
  HRESULT STDMETHODCALLTYPE SetRootNodeObject(IChatMsgNode* root) override;
  void DropModuleObjects() override { m_root.Reset(); }
  ComPtr<IChatMsgNode> m_root;
};

// The host's default node: keeps its type and key, files itself under the parent it is
// initialised with (through the parent's AddChildNode) and keeps its children (counted).
// The parent is not referenced: it keeps this node's owner.
class CChatMsgNodeDefaultFake : public CFake<IChatMsgNode> {
 public:
  CChatMsgNodeDefaultFake() : CFake("CChatMsgNodeDefaultFake") {}
  HRESULT STDMETHODCALLTYPE AttachMsgNode(IUnknown* outer) override;
  HRESULT STDMETHODCALLTYPE InitMsgNode(IChatMsgNode* parent, LPCWSTR type, LPCWSTR key, DWORD_PTR value) override;
  HRESULT STDMETHODCALLTYPE AddChildNode(IChatMsgNode* child) override;
  HRESULT STDMETHODCALLTYPE FindChildNode(LPCWSTR key, DWORD_PTR value, IChatMsgNode** out) override;
  HRESULT STDMETHODCALLTYPE GetNodeKey(DWORD_PTR value, BSTR* out) override;
  void DropModuleObjects() override { m_children.clear(); }
  std::u16string m_type, m_key;
  std::vector<ComPtr<IChatMsgNode>> m_children;
};

// The history of stored conversations: m_keys for the type "Zelvo" (other types none).
class CMsgHistoryServiceFake : public CFake<IMsgHistoryService> {
 public:
  CMsgHistoryServiceFake() : CFake("CMsgHistoryServiceFake") {}
  HRESULT STDMETHODCALLTYPE GetHistoryKeys(LPCWSTR type, IRZArray** out) override;
  std::vector<std::u16string> m_keys;
};

using CMsgRecordObjectFake = CFake<IMsgRecordObject>;
using CContactInfoRequestServiceFake = CFake<IContactInfoRequestService>;

// ---- the recent-contacts list

// The host's default recent-contact logic.
class CLogic4ZelvoDefaultFake : public CFake<ILogic4ZelvoHost> {
 public:
  CLogic4ZelvoDefaultFake() : CFake("CLogic4ZelvoDefaultFake") {}
  HRESULT STDMETHODCALLTYPE AttachLogic(IUnknown* outer) override;
};

// The contact data: values by (section, key); RemoveValue removes a value that matches.
class CContactDataServiceFake : public CFake<IContactDataService> {
 public:
  CContactDataServiceFake() : CFake("CContactDataServiceFake") {}
  // The contact type of uin ("zvtmp" for a microblog chat peer).
  void SetContactType(DWORD uin, std::u16string type);
  HRESULT STDMETHODCALLTYPE GetValue(LPCWSTR section, LPCWSTR key, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE RemoveValue(LPCWSTR section, LPCWSTR value, LPCWSTR key) override;
  std::map<std::pair<std::u16string, std::u16string>, std::u16string> m_values;
};

// The recent list's options: the scripted byte and 32-bit values of option ids.
class CListOptionServiceFake : public CFake<IListOptionService> {
 public:
  CListOptionServiceFake() : CFake("CListOptionServiceFake") {}
  HRESULT STDMETHODCALLTYPE GetOptionByte(DWORD id, BYTE def, BYTE* value, DWORD_PTR reserved) override;
  HRESULT STDMETHODCALLTYPE GetOptionDWord(DWORD id, DWORD* value) override;
  std::map<DWORD, BYTE> m_bytes;
  std::map<DWORD, DWORD> m_dwords;
};

using CTrayMgrServiceFake = CFake<ITrayMgrService>;
using CMsgRecordServiceFake = CFake<IMsgRecordService>;

// ---- installation

// The host class clsid made by the UI framework (Util::LW::CreateObject of clsid).
void RegisterFrameworkClass(HostWorld& world, REFCLSID clsid);

// The message manager and the recent-contacts list of the stand-in host in world: the
// default message-manager object, node, record object and recent-contact logic, the
// UI framework's classes a contact node and its menus are made of (menus, the menu
// extension route and registration, state objects, frame, fill, label, text and picture
// elements, the extension site), and the services: history, contact information, contact
// tip, contact data, user information and newest messages (host/fakes/ZelvoFakes.h), list
// options, tray manager, message record and message routes.
void InstallRecentContacts(HostWorld& world);

// The chat framework of the stand-in host in world: the default-logic classes, the
// frame's host classes, the element classes the window's logics ask for (the tool bar's
// extension bar, context and layout objects, the host's pop-up menus, the contact head,
// the picture element), the two chat-session services, the message-route service and
// the key service, the contact tip card, the host options and the server configuration,
// the microblog core's user-information, custom-head and new-count services, the main
// panel's services, the per-user data store, and a report listener registered by the
// host. peer: the uin the host's default frame type answers (the chat being opened).
void InstallChatFramework(HostWorld& world, DWORD peer = 0);

}  // namespace host
