/*
 * Implements fake host objects for the chat frame, its areas, messages, sessions, services and
 * recent-contacts list. Setters mostly keep their argument in a member and then call the base
 * version; many getters call the base version first, then check the out pointer and answer from
 * that member. Events, key replies and prompt bars do more: they call registered sinks, schedule
 * callbacks on the UI loop, or build real framework elements. The install functions at the end
 * bind these classes to ids in a HostWorld, which is how other code obtains them.
 */
#include "host/fakes/EjbaseFakes.h"

#include <algorithm>

#include "host/HostKit.h"
#include "host/fakes/LwFakes.h"
#include "host/fakes/TrellisFakes.h"
#include "host/fakes/ZelvoFakes.h"
#include "lw/LW.h"
#include "lw/LWList.h"
#include "standin/UiLoop.h"
#include "trellis/RZData.h"
#include "zelvo/ZVChatInterfaces.h"

namespace host {

// Journals the bag's bsShowNameByForce text, or "null" without a bag. The result is whatever
// m_sendResult holds, so the outcome of a send can be chosen beforehand; the message itself is not
// looked at.
HRESULT CMsgLogicDefaultFake::OnSendMessage(IChatMessage*, IRZData* data) {
  RecordCall("OnSendMessage", data ? FakeUtf8(Util::Data::GetRZDataStr(data, u"bsShowNameByForce").c_str()) : "null");
  return m_sendResult;
}

HRESULT CMsgLogicDefaultFake::GetShowName(IRZData* data) {
  RecordCall("GetShowName", data ? FakeUtf8(Util::Data::GetRZDataStr(data, u"bsShowNameByForce").c_str()) : "null");
  return S_OK;
}

// ---- frame objects

HRESULT CChatFrameTypeObjectFake::SetTypeDescriptor(IUnknown* descriptor) {
  // The descriptor is kept because QueryInterfaceFallback forwards to it; until one is set, that
  // method refuses every interface.
  m_descriptor = descriptor;
  return CFake::SetTypeDescriptor(descriptor);
}
HRESULT CChatFrameTypeObjectFake::SetSessionBag(IRZData* bag) {
  m_bag = bag;
  return CFake::SetSessionBag(bag);
}
HRESULT CChatFrameTypeObjectFake::SetTypeGuid(REFGUID guid) {
  m_typeGuid = guid;
  return CFake::SetTypeGuid(guid);
}
// Lends out the descriptor's interfaces as if they were this object's own. Two ids qualify: the
// one given to SetTypeGuid and IZVChatFrameTypeEx. The descriptor makes the final decision, so its
// QueryInterface may still refuse.
HRESULT CChatFrameTypeObjectFake::QueryInterfaceFallback(REFIID iid, void** out) {
  if (m_descriptor && (iid == m_typeGuid || iid == IID_OF(IZVChatFrameTypeEx)))
    return m_descriptor->QueryInterface(iid, out);
  return E_NOINTERFACE;
}

// ---- elements

HRESULT CAreaElementFake::GetLayoutValues(LONG* first, LONG* second) {
  // The base version runs before the pointers are checked, so a call with a null pointer still
  // reaches it. The other getters here that start with a base call follow the same order.
  CFake::GetLayoutValues(first, second);
  if (!first || !second) return E_INVALIDARG;
  *first = m_first;
  *second = m_second;
  return S_OK;
}
HRESULT CAreaElementFake::SetLayoutValues(LONG first, LONG second) {
  m_first = first;
  m_second = second;
  return CFake::SetLayoutValues(first, second);
}
// The same m_strip is offered whatever plug-in id or extension is asked for; both arguments go
// only to the base version.
HRESULT CAreaElementFake::CreateExtStrip(LPCWSTR pluginId, REFGUID extension, IUnknown** out) {
  CFake::CreateExtStrip(pluginId, extension, out);
  return HandOut(m_strip, out);
}
HRESULT CAreaElementFake::AppendChild(IUnknown* child) {
  // A null child is left out of m_children but still passed to the base version, whose result is
  // the answer.
  if (child) m_children.emplace_back(child);
  return CFake::AppendChild(child);
}
HRESULT CAreaElementFake::GetRect(RECT* rect) {
  CFake::GetRect(rect);
  if (!rect) return E_INVALIDARG;
  *rect = m_rect;
  return S_OK;
}

// ---- the default logics

HRESULT CPanelLogicDefaultFake::GetSidebarSize(BOOL flag, SIZE* size) {
  CChatLogicDefaultFake::GetSidebarSize(flag, size);
  if (!size) return E_INVALIDARG;
  *size = m_sidebarSize;
  return S_OK;
}

// ---- the chat window and its areas

CChatFrameWindowFake::CChatFrameWindowFake() : CFake("CChatFrameWindowFake"), m_title(com::MakeCom<CChatTitleFake>()) {}

// The title is created once in the constructor, so repeated calls hand out the same object and its
// stored text and icons persist between them.
HRESULT CChatFrameWindowFake::GetTitleObject(IChatFrameTitle** out) {
  CFake::GetTitleObject(out);
  return HandOut(m_title, out);
}
HRESULT CChatFrameWindowFake::GetPanelLogic(IUnknown** out) {
  CFake::GetPanelLogic(out);
  return HandOut(m_panel, out);
}

// Offers the owning window through the area, for IChatFrameWindow alone. Without m_window, that
// request fails as well.
HRESULT CProfileAreaFake::QueryInterfaceFallback(REFIID iid, void** out) {
  if (m_window && iid == IID_OF(IChatFrameWindow)) return m_window->QueryInterface(iid, out);
  return E_NOINTERFACE;
}

// Adds or removes prompt bars according to code. A bar lives in m_bars as an id, a bag and, when a
// strip exists, a text element inside that strip. The bag is required for every code, and codes
// other than the two handled here change nothing and return S_OK.
HRESULT CPromptAreaFake::Notify(LONG code, IRZData* data) {
  CChatAreaFake::Notify(code, data);
  if (!data) return E_INVALIDARG;
  LONG id = 0;
  // The id must be readable from the bag. A removal request without nBlueBarID removes nothing and
  // ends in S_OK, whereas a readable but unknown id gives S_FALSE.
  if (code == ChatPromptCode::kRemoveBar && SUCCEEDED(data->GetInt(u"nBlueBarID", &id))) {
    auto it = std::find_if(m_bars.begin(), m_bars.end(), [id](const Bar& bar) { return bar.id == id; });
    if (it == m_bars.end()) return S_FALSE;
    // The element leaves the strip before the entry is erased, since the entry holds the pointer
    // needed to name it. A bar shown without a strip has no element and skips this step.
    if (m_strip && it->element) QueryAs<ILWElementOps>(m_strip.Get())->RemoveChild(it->element.Get());
    m_bars.erase(it);
  } else if (code == ChatPromptCode::kShowBar) {
    Bar bar;
    // Ids grow by one per shown bar and are not reused after a removal: if the last was 3, the
    // next is 4 even when bar 3 is gone.
    bar.id = ++m_lastId;
    // The id is written into the caller's bag, which is how the caller learns what to pass for
    // removal. It must be set before CopyBag so that the kept bag carries it too.
    data->SetInt(u"nBlueBarID", bar.id);
    bar.bag = CopyBag(data);
    // The visible part is optional. Without a strip, or if the text element can't be created, the
    // bar is still recorded and Texts still reports it.
    if (ComPtr<ILWElementOps> strip = QueryAs<ILWElementOps>(m_strip.Get())) {
      ComPtr<ILWElementOps> text;
      Util::LW::CreateObject(IID_OF(ILWTextElement), IID_OF(ILWElementOps), text.ReleaseAndGetVoidAddressOf());
      if (text) {
        RECT area{};
        strip->GetRect(&area);
        // The vertical place comes from the number of bars held before this one is added. With two
        // bars held and a bar height of 24, top is 48 and bottom is 72.
        const LONG top = static_cast<LONG>(m_bars.size()) * m_barHeight;
        // Leaves a margin of 4 on both sides, in the strip's own coordinates. A strip from 100 to
        // 300 is 200 wide, so the text runs from 4 to 196.
        const RECT rect{4, top, area.right - area.left - 4, top + m_barHeight};
        text->SetRect(&rect);
        text->SetText(Util::Data::GetRZDataStr(data, u"strText").c_str());
        strip->AppendChild(text.Get());
        bar.element = text;
      }
    }
    m_bars.push_back(std::move(bar));
  }
  return S_OK;
}

// Reads the texts from the kept bags, not from the elements, in the order the bars were shown.
std::vector<std::u16string> CPromptAreaFake::Texts() const {
  std::vector<std::u16string> texts;
  for (const Bar& bar : m_bars) texts.push_back(Util::Data::GetRZDataStr(bar.bag.Get(), u"strText").str());
  return texts;
}

HRESULT CSidebarAreaFake::GetTabButton(LPCWSTR name, IUnknown** out) {
  CChatAreaFake::GetTabButton(name, out);
  if (!out) return E_INVALIDARG;
  // Stays null when there is no sidebar element, no name or no matching child; HandOut then
  // determines the answer for a null object.
  ComPtr<ILWObject> button;
  if (ComPtr<ILWElementOps> element = QueryAs<ILWElementOps>(m_element.Get()); element && name)
    element->FindChildByName(name, button.ReleaseAndGetAddressOf());
  return HandOut(button, out);
}
HRESULT CSidebarAreaFake::GetSizeState(BOOL* state) {
  CChatAreaFake::GetSizeState(state);
  if (!state) return E_INVALIDARG;
  *state = m_sizeState;
  return S_OK;
}
HRESULT CSidebarAreaFake::GetParentElement(ILWObject** out) {
  CChatAreaFake::GetParentElement(out);
  return HandOut(m_parent, out);
}
HRESULT CSidebarAreaFake::FindChildByName(LPCWSTR name, ILWObject** out) {
  CChatAreaFake::FindChildByName(name, out);
  // Unlike GetTabButton, this passes the element's own result straight back, and answers E_FAIL
  // without touching out when there is no element.
  ComPtr<ILWElementOps> element = QueryAs<ILWElementOps>(m_element.Get());
  if (!element) return E_FAIL;
  return element->FindChildByName(name, out);
}

// Wraps a real framework image element, created here and named ContactHead so that a search by
// name in its parent can find it. The other methods change this one element.
CChatContactHeadFake::CChatContactHeadFake() : CFake("CChatContactHeadFake") {
  Util::LW::CreateObject(IID_OF(ILWImageElement), IID_OF(ILWObject), m_element.ReleaseAndGetVoidAddressOf());
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(m_element.Get())) ops->SetName(u"ContactHead");
}
HRESULT CChatContactHeadFake::QueryInterfaceFallback(REFIID iid, void** out) {
  // These are the element interfaces that the wrapped image element answers on the head's behalf,
  // so that code can treat the head as an element.
  const bool element = iid == IID_OF(ILWObject) || iid == IID_OF(ILWElementOps) || iid == IID_OF(ILWElementView) ||
                       iid == IID_OF(ILWElementPart16) || iid == IID_OF(ILWElementPart20);
  if (m_element && element) return m_element->QueryInterface(iid, out);
  return E_NOINTERFACE;
}
HRESULT CChatContactHeadFake::AttachTo(IUnknown* parent, DWORD flag) {
  CFake::AttachTo(parent, flag);
  ComPtr<ILWElementOps> into = QueryAs<ILWElementOps>(parent);
  ComPtr<ILWElementOps> element = QueryAs<ILWElementOps>(m_element.Get());
  // Both sides must offer ILWElementOps: a parent without it, or a head whose image element was
  // not created, gives E_INVALIDARG.
  if (!into || !element) return E_INVALIDARG;
  // The rectangle is applied here as well as in SetHeadSize, so the position in m_rect takes
  // effect even if no size was ever set.
  element->SetRect(&m_rect);
  return into->AppendChild(m_element.Get());
}
HRESULT CChatContactHeadFake::ResetHead() {
  // The stored path and the displayed image are cleared together; SetHeadFile likewise updates
  // both, so m_file matches what the element was last told.
  m_file.clear();
  if (ComPtr<ILWImageElement> image = QueryAs<ILWImageElement>(m_element.Get())) image->SetImageFile(u"");
  return CFake::ResetHead();
}
HRESULT CChatContactHeadFake::SetHeadFile(LPCWSTR path) {
  // Null is stored as an empty string, because a std::u16string can't be built from a null
  // pointer. The base version still receives the original pointer.
  m_file = path ? path : u"";
  if (ComPtr<ILWImageElement> image = QueryAs<ILWImageElement>(m_element.Get())) image->SetImageFile(m_file.c_str());
  return CFake::SetHeadFile(path);
}
HRESULT CChatContactHeadFake::SetOnlineStatus(WORD status) {
  m_status = status;
  return CFake::SetOnlineStatus(status);
}
HRESULT CChatContactHeadFake::SetPreventMark(BOOL shown) {
  m_preventMark = shown != FALSE;
  return CFake::SetPreventMark(shown);
}
HRESULT CChatContactHeadFake::SetTooltip(LPCWSTR text) {
  m_tooltip = text ? text : u"";
  return CFake::SetTooltip(text);
}
HRESULT CChatContactHeadFake::SetDisplayOption(LONG option, BOOL on) {
  // One entry per option number: setting an option again replaces its value, and switching it off
  // stores FALSE instead of removing the entry.
  m_options[option] = on;
  return CFake::SetDisplayOption(option, on);
}
HRESULT CChatContactHeadFake::SetUin(DWORD uin) {
  m_uin = uin;
  return CFake::SetUin(uin);
}
// Makes the head a square while keeping its top left corner. With left 10, top 5 and size 40,
// right becomes 50 and bottom 45.
HRESULT CChatContactHeadFake::SetHeadSize(LONG size) {
  m_rect.right = m_rect.left + size;
  m_rect.bottom = m_rect.top + size;
  if (ComPtr<ILWElementOps> element = QueryAs<ILWElementOps>(m_element.Get())) element->SetRect(&m_rect);
  return CFake::SetHeadSize(size);
}

HRESULT CContactTipServiceFake::SetTipRect(RECT rect) {
  m_tipRects.push_back(rect);
  return CFake::SetTipRect(rect);
}
HRESULT CContactTipServiceFake::ShowTip(DWORD uin, DWORD reserved, DWORD flags, RECT itemRect, RECT anchorRect,
                                        DWORD last) {
  // The two rectangle members hold only the latest call, while m_shown keeps one entry per call in
  // order.
  m_itemRect = itemRect;
  m_anchorRect = anchorRect;
  m_shown.push_back({uin, itemRect, anchorRect});
  return CFake::ShowTip(uin, reserved, flags, itemRect, anchorRect, last);
}

// ---- the tool bar's extension objects

CChatExtBarFake::CChatExtBarFake() : CFake("CChatExtBarFake") {
  // The bag is made once with the bar, so what one caller writes into it is seen by the next
  // caller of GetPropertyBag.
  Util::Data::CreateRZData(m_properties.ReleaseAndGetAddressOf());
}

HRESULT CChatExtBarFake::GetPropertyBag(IRZData** out) {
  CFake::GetPropertyBag(out);
  return HandOut(m_properties, out);
}
HRESULT CChatExtBarFake::AttachToElement(IUnknown* element, DWORD flag) {
  CFake::AttachToElement(element, flag);
  if (!element) return E_INVALIDARG;
  // Stored before the hook runs, so a hook that looks at the bar already finds the new element.
  m_element = element;
  if (m_onAttach) {
    auto onAttach = m_onAttach;  // a copy: the hook may replace itself
    onAttach(element);
  }
  return S_OK;
}
HRESULT CChatExtBarFake::GetViewObject(ILWObject** out) {
  // Hands out the bar itself as the view object, with a reference the caller must release. Raise
  // passes the same ILWObject pointer as the sender, so sinks can compare the two.
  if (!out) return E_INVALIDARG;
  *out = static_cast<ILWObject*>(this);
  AddRef();
  return S_OK;
}
HRESULT CChatExtBarFake::AdviseEvent(LONG id, ILWElementEventSink* sink) { return AdviseEventRange(id, id, sink); }
// Registers a sink for the ids from first to last, both included. The call is journaled as
// "AdviseEvent" with "7" for a single id or "3..5" for a range, even when the arguments are then
// refused.
HRESULT CChatExtBarFake::AdviseEventRange(LONG first, LONG last, ILWElementEventSink* sink) {
  RecordCall("AdviseEvent",
             first == last ? std::to_string(first) : std::to_string(first) + ".." + std::to_string(last));
  if (!sink || first > last) return E_INVALIDARG;
  // Only an exact repeat of sink and range counts as a duplicate. The same sink with 1..3 and 2..4
  // is kept twice and is called twice for event 2.
  for (const Sink& s : m_sinks)
    if (s.sink.Get() == sink && s.first == first && s.last == last) return S_FALSE;
  m_sinks.push_back({first, last, ComPtr<ILWElementEventSink>(sink)});
  return S_OK;
}
HRESULT CChatExtBarFake::UnadviseEvents(ILWElementEventSink* sink) {
  RecordCall("UnadviseEvents");
  const std::size_t before = m_sinks.size();
  // Drops all ranges of the sink at once, whichever call added them; a sink that was not
  // registered gives S_FALSE.
  std::erase_if(m_sinks, [&](const Sink& s) { return s.sink.Get() == sink; });
  return before == m_sinks.size() ? S_FALSE : S_OK;
}
HRESULT CChatExtBarFake::RaiseEvent(LONG id, IRZData* arg) {
  RecordCall("RaiseEvent", std::to_string(id));
  Raise(id, arg);
  return S_OK;
}
// Delivers an event to the sinks whose range holds the id, in the order they were registered. It
// does not write to the journal; RaiseEvent does that before calling it. A sink removed during
// delivery is still called in this round, since the copied list holds a reference to it.
void CChatExtBarFake::Raise(LONG id, IRZData* arg) {
  std::vector<ComPtr<ILWElementEventSink>> sinks;  // a copy: a sink may unadvise
  for (const Sink& s : m_sinks)
    if (id >= s.first && id <= s.last) sinks.push_back(s.sink);
  // Keeps the bar alive until the loop ends, in case a sink releases the last outside reference.
  // The cast picks one base, as the bar reaches IUnknown through several.
  ComPtr<IUnknown> keep(static_cast<IChatExtBar*>(this));
  for (auto& sink : sinks) sink->OnElementEvent(id, static_cast<ILWObject*>(this), arg);
}
// Asks the registered sinks for an extension's properties by raising event 0 with an empty bag
// under pProperties. Sinks fill that bag during the call, and it is returned afterwards. Only
// sinks whose range includes 0 are asked; if none is, the bag comes back empty. A null result
// means a bag could not be created.
ComPtr<IRZData> CChatExtBarFake::AskProperties(LPCWSTR extensionId) {
  ComPtr<IRZData> event, properties;
  if (!Util::Data::CreateRZData(event.ReleaseAndGetAddressOf()) ||
      !Util::Data::CreateRZData(properties.ReleaseAndGetAddressOf()))
    return {};
  if (extensionId) event->SetStr(u"guidExtId", extensionId);
  event->SetData(u"pProperties", properties.Get());
  Raise(0, event.Get());
  return properties;
}

HRESULT CChatTitleFake::SetTitleText(LPCWSTR text) {
  m_text = text ? text : u"";
  return CFake::SetTitleText(text);
}
HRESULT CChatTitleFake::SetLargeIcon(LPCWSTR path) {
  m_largeIcon = path ? path : u"";
  return CFake::SetLargeIcon(path);
}
HRESULT CChatTitleFake::SetSmallIcon(LPCWSTR path) {
  m_smallIcon = path ? path : u"";
  return CFake::SetSmallIcon(path);
}

// ---- messages

HRESULT CChatMsgItemFake::SetItemText(LPCWSTR text) {
  m_text = text ? text : u"";
  return CFake::SetItemText(text);
}
// Allocates a new string for each call, which the caller must free with SysFreeString. Passing the
// length keeps any null characters inside the text.
HRESULT CChatMsgItemFake::GetItemText(BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = SysAllocStringLen(m_text.data(), static_cast<UINT>(m_text.size()));
  return S_OK;
}
HRESULT CChatMsgItemFake::SetExtraData(IRZData* data) {
  m_extra = data;
  return CFake::SetExtraData(data);
}
HRESULT CChatMsgItemFake::GetExtraData(IRZData** out) { return HandOut(m_extra, out); }

// Appends an item of kind 1 and returns a borrowed pointer: m_items owns the reference, so a
// caller that keeps the item beyond its removal must add its own. With flagKey, the item also gets
// an extra bag holding that key as TRUE.
CChatMsgItemFake* CChatMessageFake::AddTextItem(std::u16string text, LPCWSTR flagKey) {
  ComPtr<CChatMsgItemFake> item = com::MakeCom<CChatMsgItemFake>();
  item->m_kind = 1;
  item->m_text = std::move(text);
  if (flagKey) {
    Util::Data::CreateRZData(item->m_extra.ReleaseAndGetAddressOf());
    item->m_extra->SetBool(flagKey, TRUE);
  }
  m_items.push_back(item);
  return item.Get();
}
HRESULT CChatMessageFake::GetItemCount(LONG* count) {
  if (!count) return E_INVALIDARG;
  *count = static_cast<LONG>(m_items.size());
  return S_OK;
}
HRESULT CChatMessageFake::GetItem(LONG index, IChatMsgItem** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // With two items, indexes 0 and 1 are accepted, and -1 and 2 are refused with out already set to
  // null.
  if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) return E_INVALIDARG;
  *out = m_items[index].Get();
  (*out)->AddRef();
  return S_OK;
}
HRESULT CChatMessageFake::NewItem(LONG kind, IChatMsgItem** out) {
  CFake::NewItem(kind, out);
  if (!out) return E_INVALIDARG;
  // Reuses AddTextItem for an empty item, so the new item is already in the message. The kind set
  // there is then replaced by the requested one.
  CChatMsgItemFake* item = AddTextItem(u"");
  item->m_kind = kind;
  *out = item;
  // AddTextItem returns a borrowed pointer, so the caller's reference has to be added here.
  item->AddRef();
  return S_OK;
}
HRESULT CChatMessageFake::RemoveItem(LONG index) {
  CFake::RemoveItem(index);
  if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) return E_INVALIDARG;
  // Later items move down by one, so a loop that removes several should run from the highest index
  // to the lowest.
  m_items.erase(m_items.begin() + index);
  return S_OK;
}

// ---- services

HRESULT CChatSessionServiceFake::OpenSession(IRZData* bag, IUnknown** session) {
  RecordCall("OpenSession", bag ? "bag" : "null");
  if (session) *session = nullptr;
  if (ComPtr<IRZData> copy = CopyBag(bag)) m_opened.push_back(copy);
  // Queued results are used up one per call, oldest first; after that m_result applies. With
  // E_FAIL then S_OK queued, the first call fails, the second succeeds and the third returns
  // m_result.
  if (!m_queuedResults.empty()) {
    HRESULT hr = m_queuedResults.front();
    m_queuedResults.erase(m_queuedResults.begin());
    return hr;
  }
  return m_result;
}

HRESULT CChatSessionServiceFake::GetChatSession(IRZData* request, IUnknown** session) {
  if (!session) return E_INVALIDARG;
  *session = nullptr;
  DWORD uin = 0;
  // A missing bag and a bag without dwToUin are treated alike: both are journaled as "no dwToUin"
  // and refused. A uin that was never given to AddSession gives E_FAIL instead.
  const bool hasUin = request && SUCCEEDED(request->GetDWord(u"dwToUin", &uin));
  RecordCall("GetChatSession", hasUin ? std::to_string(uin) : "no dwToUin");
  if (!hasUin) return E_INVALIDARG;
  auto it = m_sessions.find(uin);
  if (it == m_sessions.end()) return E_FAIL;
  *session = static_cast<IChatSessionObject*>(it->second.Get());
  (*session)->AddRef();
  return S_OK;
}
CChatSessionObjectFake* CChatSessionServiceFake::AddSession(DWORD uin) {
  ComPtr<CChatSessionObjectFake> session = com::MakeCom<CChatSessionObjectFake>();
  // Adding the same uin again replaces the earlier session, and the map drops its reference to
  // that one. The returned pointer is borrowed from the map.
  m_sessions[uin] = session;
  return session.Get();
}

HRESULT CChatSessionObjectFake::GetSessionFlags(DWORD* flags) {
  if (!flags) return E_INVALIDARG;
  *flags = m_flags;
  return S_OK;
}
HRESULT CChatSessionObjectFake::GetSessionWord(WORD* word) {
  if (!word) return E_INVALIDARG;
  *word = m_word;
  return S_OK;
}
HRESULT CChatSessionObjectFake::SendMsgPack(IRZMsgPack* pack, IRZBuffer* key, DWORD_PTR, DWORD_PTR) {
  Sent sent{ComPtr<IRZMsgPack>(pack), {}};
  DWORD size = 0;
  BYTE* data = nullptr;
  // The key bytes are copied, so the record doesn't depend on the buffer afterwards. If the size
  // or the data can't be read, the key is recorded as 0 bytes.
  if (key && SUCCEEDED(key->GetSize(&size)) && SUCCEEDED(key->GetData(&data)) && data)
    sent.key.assign(data, data + size);
  RecordCall("SendMsgPack",
             std::string(pack ? "pack" : "null") + ", key " + std::to_string(sent.key.size()) + " bytes");
  // Comes after the journal entry, which still needs the key's size, because the move empties
  // sent. A call with a null pack is recorded too, before it is refused.
  m_sent.push_back(std::move(sent));
  return pack ? S_OK : E_INVALIDARG;
}

HRESULT CMsgRouteServiceFake::ContinueRoute(LPCWSTR route, IRZData* data, IRZData*) {
  RecordCall("ContinueRoute", FakeUtf8(route));
  // A null route is stored as an empty string. Both route methods share m_calls, so the order
  // between them is kept and the name in each entry tells them apart.
  m_calls.push_back({"ContinueRoute", route ? route : u"", CopyBag(data)});
  return m_result;
}
HRESULT CMsgRouteServiceFake::PassOnRoute(LPCWSTR route, IRZData* data, IRZData*) {
  RecordCall("PassOnRoute", FakeUtf8(route));
  m_calls.push_back({"PassOnRoute", route ? route : u"", CopyBag(data)});
  return m_result;
}

// Pending replies hold a raw pointer to this service, so they must leave the UI loop before the
// object is gone.
CChatKeyServiceFake::~CChatKeyServiceFake() { Standin::UiLoop::Current().EraseAll(this); }

void CChatKeyServiceFake::DropModuleObjects() {
  // Timers go first because they refer to requests by index. Once the list is cleared, numbering
  // starts again at 0, and an old timer for index 0 would answer the wrong request. The keys from
  // SetKey stay.
  Standin::UiLoop::Current().EraseAll(this);
  m_requests.clear();
}

// Stores the request and, if a key is known for the uin, schedules a reply on the UI loop after
// that key's delay. Without a key the request just waits until Reply is called with its index.
HRESULT CChatKeyServiceFake::RequestDigitalKey(DWORD uin, WORD word, IRZDataCallback* callback) {
  RecordCall("RequestDigitalKey", std::to_string(uin) + ", " + std::to_string(word));
  if (!callback) return E_INVALIDARG;
  m_requests.push_back({uin, word, ComPtr<IRZDataCallback>(callback)});
  auto it = m_keys.find(uin);
  if (it != m_keys.end()) {
    // The index doubles as the timer id, so several pending requests don't share one. The lambda
    // keeps the index and not a reference, since later requests can make the vector move its
    // elements.
    const std::size_t index = m_requests.size() - 1;
    Standin::UiLoop::Current().SetTimeout(
        it->second.delayMs, this, static_cast<std::uint32_t>(index),
        [this, index, uin, key = it->second.key] { m_answers.push_back(Reply(index, -2, uin, key)); });
  }
  return S_OK;
}
// Replaces any earlier key and delay for the uin. Requests made before this call are not answered
// by it.
void CChatKeyServiceFake::SetKey(DWORD uin, std::vector<BYTE> key, std::uint32_t delayMs) {
  m_keys[uin] = {std::move(key), delayMs};
}
// Builds a bag with the key bytes and passes it with code to the callback of one request,
// returning the callback's result. The request is not removed, so the same index can be answered
// again.
HRESULT CChatKeyServiceFake::Reply(std::size_t index, LONG code, DWORD uin, const std::vector<BYTE>& key) {
  if (index >= m_requests.size() || !m_requests[index].callback) return E_INVALIDARG;
  ComPtr<IRZData> reply;
  if (!Util::Data::CreateRZData(reply.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
  // A uin of 0 leaves dwUin out of the reply, which allows an answer without that field.
  if (uin) reply->SetDWord(u"dwUin", uin);
  reply->SetBytes(u"bufDigitalKey", key.data(), static_cast<DWORD>(key.size()));
  ComPtr<IRZDataCallback> callback = m_requests[index].callback;  // the call may add requests
  return callback->OnDataCallback(code, reply.Get());
}

namespace {
// A small holder that gives a stored bag the IChatSessionInfo interface; GetSessionObject makes a
// new one for each successful lookup.
class CSessionInfoFake : public CFake<IChatSessionInfo> {
 public:
  explicit CSessionInfoFake(IRZData* bag) : CFake("CSessionInfoFake"), m_bag(bag) {}
  HRESULT STDMETHODCALLTYPE GetSessionInfoData(IRZData** out) override { return HandOut(m_bag, out); }
  ComPtr<IRZData> m_bag;
};
}  // namespace

void CChatSessionInfoServiceFake::SetSessionData(DWORD uin, DWORD kind, IRZData* bag) {
  m_entries.push_back({uin, kind, bag});
}
HRESULT CChatSessionInfoServiceFake::GetSessionObject(DWORD uin, DWORD kind, IUnknown** out) {
  RecordCall("GetSessionObject", std::to_string(uin) + ", " + std::to_string(kind));
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Both uin and kind must match, and the first matching entry wins.
  for (const Entry& e : m_entries)
    if (e.uin == uin && e.kind == kind) {
      // The new object shares the stored bag, so two lookups for the same pair give different
      // objects with the same data behind them.
      ComPtr<CSessionInfoFake> info = com::MakeCom<CSessionInfoFake>(e.bag.Get());
      if (!info) return E_OUTOFMEMORY;
      *out = static_cast<IChatSessionInfo*>(info.Detach());
      return S_OK;
    }
  return E_FAIL;
}

// ---- the message manager

HRESULT CChatMsgObjMgrDefaultFake::AttachMsgMgr(IUnknown* outer) {
  // Remembers the outer object that this default implementation serves. AttachMsgNode and
  // AttachLogic do the same for their classes.
  SetAttached(outer);
  return CFake::AttachMsgMgr(outer);
}
HRESULT CChatMsgObjMgrDefaultFake::GetRootNodeObject(IChatMsgNode** out) {
  CFake::GetRootNodeObject(out);
  return HandOut(m_root, out);
}
HRESULT CChatMsgObjMgrDefaultFake::SetRootNodeObject(IChatMsgNode* root) {
  m_root = root;
  return CFake::SetRootNodeObject(root);
}

HRESULT CChatMsgNodeDefaultFake::AttachMsgNode(IUnknown* outer) {
  SetAttached(outer);
  return CFake::AttachMsgNode(outer);
}
// Stores type and key, then adds the node to its parent, if there is one. The key is set first, so
// a parent that asks for it while adding already gets the right value.
HRESULT CChatMsgNodeDefaultFake::InitMsgNode(IChatMsgNode* parent, LPCWSTR type, LPCWSTR key, DWORD_PTR value) {
  CFake::InitMsgNode(parent, type, key, value);
  m_type = type ? type : u"";
  m_key = key ? key : u"";
  if (parent)
    if (ComPtr<IChatMsgNode> self = AttachedAs<IChatMsgNode>()) return parent->AddChildNode(self.Get());
  return S_OK;
}
HRESULT CChatMsgNodeDefaultFake::AddChildNode(IChatMsgNode* child) {
  CFake::AddChildNode(child);
  if (!child) return E_INVALIDARG;
  m_children.emplace_back(child);
  return S_OK;
}
// Returns the first direct child whose key equals the given one; value is not compared and deeper
// levels are not searched. A null key matches nothing and ends in E_FAIL.
HRESULT CChatMsgNodeDefaultFake::FindChildNode(LPCWSTR key, DWORD_PTR value, IChatMsgNode** out) {
  CFake::FindChildNode(key, value, out);
  if (!out) return E_INVALIDARG;
  for (const ComPtr<IChatMsgNode>& child : m_children) {
    // Declared inside the loop so that each child's key string gets a fresh holder.
    CRZBSTR childKey;
    if (SUCCEEDED(child->GetNodeKey(0, &childKey)) && key && childKey.view() == key) return HandOut(child, out);
  }
  return E_FAIL;
}
HRESULT CChatMsgNodeDefaultFake::GetNodeKey(DWORD_PTR, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = SysAllocStringLen(m_key.data(), static_cast<UINT>(m_key.size()));
  return S_OK;
}

HRESULT CMsgHistoryServiceFake::GetHistoryKeys(LPCWSTR type, IRZArray** out) {
  CFake::GetHistoryKeys(type, out);
  if (!out) return E_INVALIDARG;
  // Only the exact type "Zelvo" has a history here. For that type, an empty m_keys still gives
  // S_OK with an empty array.
  if (!type || std::u16string_view(type) != u"Zelvo") return E_FAIL;
  if (!Util::Data::CreateRZArray(out)) return E_OUTOFMEMORY;
  for (const std::u16string& key : m_keys) (*out)->AddStr(key.c_str());
  return S_OK;
}

// ---- the recent-contacts list

HRESULT CLogic4ZelvoDefaultFake::AttachLogic(IUnknown* outer) {
  SetAttached(outer);
  return CFake::AttachLogic(outer);
}


void CContactDataServiceFake::SetContactType(DWORD uin, std::u16string type) {
  // Stored under the section "contact" with the uin as decimal text, so uin 10001 is read back
  // with GetValue(u"contact", u"10001", ...).
  m_values[{u"contact", Utf16(std::to_string(uin))}] = std::move(type);
}
HRESULT CContactDataServiceFake::GetValue(LPCWSTR section, LPCWSTR key, BSTR* value) {
  CFake::GetValue(section, key, value);
  if (!section || !key || !value) return E_INVALIDARG;
  auto it = m_values.find({section, key});
  if (it == m_values.end()) return E_FAIL;
  *value = SysAllocStringLen(it->second.data(), static_cast<UINT>(it->second.size()));
  return S_OK;
}
HRESULT CContactDataServiceFake::RemoveValue(LPCWSTR section, LPCWSTR value, LPCWSTR key) {
  CFake::RemoveValue(section, value, key);
  if (!section || !value || !key) return E_INVALIDARG;
  auto it = m_values.find({section, key});
  // Removes the entry only if it still holds the given value. If "a" is stored and "b" is passed,
  // the entry stays and the answer is S_FALSE, the same as for a missing entry. Note that value
  // comes before key in the parameters.
  if (it == m_values.end() || it->second != value) return S_FALSE;
  m_values.erase(it);
  return S_OK;
}

HRESULT CListOptionServiceFake::GetOptionByte(DWORD id, BYTE def, BYTE* value, DWORD_PTR reserved) {
  CFake::GetOptionByte(id, def, value, reserved);
  if (!value) return E_INVALIDARG;
  // An id without an entry leaves the caller's variable untouched and still returns S_OK, so the
  // caller should set it beforehand. GetOptionDWord works the same way.
  if (auto it = m_bytes.find(id); it != m_bytes.end()) *value = it->second;
  return S_OK;
}
HRESULT CListOptionServiceFake::GetOptionDWord(DWORD id, DWORD* value) {
  CFake::GetOptionDWord(id, value);
  if (!value) return E_INVALIDARG;
  if (auto it = m_dwords.find(id); it != m_dwords.end()) *value = it->second;
  return S_OK;
}

// ---- installation

void RegisterFrameworkClass(HostWorld& world, REFCLSID clsid) {
  // Copied because the factory outlives this call, while clsid is only a reference, here often to
  // an element of a temporary list. The framework is asked for the same id that is registered.
  const GUID id = clsid;
  world.RegisterHostClass(id, [id](REFIID iid, void** out) -> HRESULT { return Util::LW::CreateObject(id, iid, out); });
}

// Registers what the recent-contacts list needs. Interface ids serve as class ids throughout,
// apart from LWKind::Label. Some ids, such as IChatExtLayout, IMsgRouteService and
// IContactTipService, are also registered by InstallChatFramework, so a change to one of them
// usually belongs in both functions.
void InstallRecentContacts(HostWorld& world) {
  world.RegisterFakeClass<CChatMsgObjMgrDefaultFake>(IID_OF(IChatMsgObjMgr));
  world.RegisterFakeClass<CChatMsgNodeDefaultFake>(IID_OF(IChatMsgNode));
  world.RegisterFakeClass<CMsgRecordObjectFake>(IID_OF(IMsgRecordObject));
  world.RegisterFakeClass<CLogic4ZelvoDefaultFake>(IID_OF(ILogic4ZelvoHost));
  world.RegisterFakeClass<CChatExtLayoutFake>(IID_OF(IChatExtLayout));
  for (const GUID& clsid : {IID_OF(ILWPopupMenu), IID_OF(IMenuExtRoute), IID_OF(IMenuExtRegistration),
                            IID_OF(ILWStateObject), IID_OF(IListLayout), IID_OF(ILWFrameElement),
                            IID_OF(ILWFillElement), LWKind::Label, IID_OF(ILWTextElement), IID_OF(ILWControlCore)})
    RegisterFrameworkClass(world, clsid);
  world.InstallFakeService<CMsgHistoryServiceFake>(IID_OF(IMsgHistoryService));
  world.InstallFakeService<CContactInfoRequestServiceFake>(IID_OF(IContactInfoRequestService));
  world.InstallFakeService<CContactTipServiceFake>(IID_OF(IContactTipService));
  world.InstallFakeService<CContactDataServiceFake>(IID_OF(IContactDataService));
  world.InstallFakeService<CZVUserInfoServiceFake>(IID_OF(IZVUserInfoService));
  world.InstallFakeService<CZVNewestMsgServiceFake>(IID_OF(IZVNewestMsgService));
  world.InstallFakeService<CListOptionServiceFake>(IID_OF(IListOptionService));
  world.InstallFakeService<CTrayMgrServiceFake>(IID_OF(ITrayMgrService));
  world.InstallFakeService<CMsgRecordServiceFake>(IID_OF(IMsgRecordService));
  world.InstallFakeService<CMsgRouteServiceFake>(IID_OF(IMsgRouteService));
}

// Registers the classes and services for a chat window. The peer is passed on to the
// CFrameTypeDefaultFake registration only.
void InstallChatFramework(HostWorld& world, DWORD peer) {
  world.RegisterFakeClass<CPanelLogicDefaultFake>(IID_OF(IChatFramePanelCtrlLogic));
  world.RegisterFakeClass<CMsgLogicDefaultFake>(IID_OF(IChatFrameMsgCtrlLogic));
  world.RegisterFakeClass<CToolbarLogicDefaultFake>(IID_OF(IChatFrameToolbarCtrlLogic));
  world.RegisterFakeClass<CProfileLogicDefaultFake>(IID_OF(IChatFrameProfileCtrlLogic));
  world.RegisterFakeClass<CPromptLogicDefaultFake>(IID_OF(IChatFramePromptCtrlLogic));
  world.RegisterFakeClass<CSidebarLogicDefaultFake>(IID_OF(IChatFrameSidebarLogic));
  world.RegisterFakeClass<CChatContactHeadFake>(IID_OF(IChatContactHead));
  world.RegisterFakeClass<CSessionDefaultFake>(IID_OF(IChatSessionLogic));
  world.RegisterFakeClass<CFrameTypeDefaultFake>(IID_OF(IEJChatFrameType), peer);
  world.RegisterFakeClass<CChatFrameTypeObjectFake>(IID_OF(IChatFrameTypeObject));
  world.RegisterFakeClass<CSessionDataHolderFake>(IID_OF(IChatSessionDataHolder));
  world.RegisterFakeClass<CChatFrameFake>(IID_OF(IChatFrameMaker));
  world.RegisterFakeClass<CChatMsgHostObjectFake>(IID_OF(IChatMsgHostObject));
  world.RegisterFakeClass<CChatQuickBarFake>(IID_OF(IChatQuickBar));
  world.RegisterFakeClass<CChatContentCtrlFake>(IID_OF(IChatContentCtrl));
  world.RegisterFakeClass<CChatContentLogicFake>(IID_OF(IChatContentLogic));
  world.RegisterFakeClass<CChatExtBarFake>(IID_OF(IChatExtBar));
  world.RegisterFakeClass<CChatExtLayoutFake>(IID_OF(IChatExtLayout));
  // The host's pop-up menus (the tool bar's settings menu) and picture elements (the
  // side bar's heads) are the UI framework's.
  for (const GUID& clsid : {IID_OF(ILWPopupMenu), IID_OF(ILWControlCore)}) RegisterFrameworkClass(world, clsid);
  // The host's panel element class: its elements serve as chat-area elements too, so it
  // is handed out as one whatever interface it is asked for.
  world.RegisterHostClass(IID_OF(ILWPanelElement), [&world](REFIID iid, void** out) -> HRESULT {
    ComPtr<CAreaElementFake> fake = com::MakeCom<CAreaElementFake>();
    if (!fake) return E_OUTOFMEMORY;
    // Also hands the element to the world, which is separate from the reference the caller
    // receives below. The factory captures the world by reference, so it must not be called after
    // the world is gone.
    world.Keep(fake.Get());
    // On success QueryInterface has added the caller's reference and the local one is dropped on
    // return. Otherwise Detach passes the local reference on to the caller, so both paths leave
    // the caller with one to release.
    if (SUCCEEDED(fake->QueryInterface(iid, out))) return S_OK;
    *out = static_cast<IChatAreaElement*>(fake.Detach());
    return S_OK;
  });

  world.InstallFakeService<CChatSessionServiceFake>(IID_OF(IChatSessionService));
  world.InstallFakeService<CChatSessionInfoServiceFake>(IID_OF(IChatSessionInfoService));
  world.InstallFakeService<CMsgRouteServiceFake>(IID_OF(IMsgRouteService));
  world.InstallFakeService<CChatKeyServiceFake>(IID_OF(IChatKeyService));
  world.InstallFakeService<CHostOptionServiceFake>(IID_OF(IHostOptionService));
  world.InstallFakeService<CServerConfigStoreFake>(IID_OF(IServerConfigStore));
  world.InstallFakeService<CContactTipServiceFake>(IID_OF(IContactTipService));
  world.InstallFakeService<CZVUserInfoServiceFake>(IID_OF(IZVUserInfoService));
  world.InstallFakeService<CCustomHeadServiceFake>(IID_OF(ICustomHeadService));
  world.InstallFakeService<CZVNewCountServiceFake>(IID_OF(IZVNewCountService));
  world.InstallFakeService<CMainPanelServiceFake>(IID_OF(IMainPanelService));
  world.InstallFakeService<CMainPanelPageServiceFake>(IID_OF(IMainPanelPageService));
  world.InstallFakeService<CUserDataStoreFake>(IID_OF(IUserDataStore));
  InstallReportListener(world);
}

}  // namespace host
