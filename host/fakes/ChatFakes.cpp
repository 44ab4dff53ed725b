/*
 * Plays the chat host around a module: fakes log calls through RecordCall, return results a test
 * can set and keep what they are handed. CChatHost ties them together. Its constructor registers
 * class factories, which make fakes on demand and keep them in the slots of m_made, and services
 * that exist from the start. The factories share m_made, the peer and the bar hook with CChatHost
 * through shared pointers, so a later SetPeer or SetExtensionBarHook reaches them. Clear lets go
 * of the made objects, the key requests and the sessions.
 */
#include "host/fakes/ChatFakes.h"

#include "standin/UiLoop.h"
#include "trellis/RZData.h"
#include "zelvo/ZVChatInterfaces.h"

namespace host {

std::string FakeGuidText(REFGUID guid) { return GuidToString(guid); }
// The marker lets a log tell a null string from an empty one.
std::string FakeUtf8(LPCWSTR text) { return text ? Util::Convert::Utf16ToUtf8(text).str() : std::string("(null)"); }

namespace {
std::string Num(LONG v) { return std::to_string(v); }
}  // namespace

HRESULT CMsgLogicDefaultFake::OnSendMessage(IChatMessage*, IRZData* data) {
  // Of the arguments only the bag's bsShowNameByForce goes into the log; the message itself is
  // ignored.
  RecordCall("OnSendMessage", data ? FakeUtf8(Util::Data::GetRZDataStr(data, u"bsShowNameByForce").c_str()) : "null");
  return m_sendResult;
}

HRESULT CMsgLogicDefaultFake::GetShowName(IRZData* data) {
  RecordCall("GetShowName", data ? FakeUtf8(Util::Data::GetRZDataStr(data, u"bsShowNameByForce").c_str()) : "null");
  return S_OK;
}

// ---- frame objects

HRESULT CChatFrameTypeObjectFake::SetTypeDescriptor(IUnknown* descriptor) {
  RecordCall("SetTypeDescriptor", descriptor ? "descriptor" : "null");
  m_descriptor = descriptor;
  return S_OK;
}
HRESULT CChatFrameTypeObjectFake::SetTypeValue(DWORD value) {
  RecordCall("SetTypeValue", std::to_string(value));
  m_value = value;
  return S_OK;
}
HRESULT CChatFrameTypeObjectFake::SetPeerUin(DWORD uin) {
  RecordCall("SetPeerUin", std::to_string(uin));
  m_peer = uin;
  return S_OK;
}
HRESULT CChatFrameTypeObjectFake::SetSessionBag(IRZData* bag) {
  RecordCall("SetSessionBag", bag ? "bag" : "null");
  m_bag = bag;
  return S_OK;
}
HRESULT CChatFrameTypeObjectFake::SetTypeGuid(REFGUID guid) {
  RecordCall("SetTypeGuid", FakeGuidText(guid));
  m_typeGuid = guid;
  return S_OK;
}
HRESULT CChatFrameTypeObjectFake::SetSessionDataHolder(IUnknown* holder) {
  RecordCall("SetSessionDataHolder", holder ? "holder" : "null");
  m_holder = holder;
  return S_OK;
}
// Lends the descriptor's interfaces to the type object, but only for the GUID from SetTypeGuid and
// for IZVChatFrameTypeEx. SetTypeDescriptor has to come first; until then both requests are
// refused. The pointer handed out is the descriptor's own, so further queries on it go to the
// descriptor.
HRESULT CChatFrameTypeObjectFake::QueryInterfaceFallback(REFIID iid, void** out) {
  if (m_descriptor && (iid == m_typeGuid || iid == IID_OF(IZVChatFrameTypeEx)))
    return m_descriptor->QueryInterface(iid, out);
  return E_NOINTERFACE;
}

// ---- elements

HRESULT CExtStripFake::Show(BOOL show) {
  RecordCall("Show", Num(show));
  return S_OK;
}
HRESULT CExtStripFake::ShowContent(BOOL show) {
  RecordCall("ShowContent", Num(show));
  return S_OK;
}
HRESULT CExtStripFake::SetWidth(LONG width) {
  RecordCall("SetWidth", Num(width));
  return S_OK;
}

HRESULT CAreaElementFake::GetLayoutValues(LONG* first, LONG* second) {
  RecordCall("GetLayoutValues");
  // Both pointers are checked before either is written, so a refused call leaves the caller's
  // values alone.
  if (!first || !second) return E_INVALIDARG;
  *first = m_first;
  *second = m_second;
  return S_OK;
}
HRESULT CAreaElementFake::SetLayoutValues(LONG first, LONG second) {
  RecordCall("SetLayoutValues", Num(first) + ", " + Num(second));
  m_first = first;
  m_second = second;
  return S_OK;
}
// Only logged, like SetLayoutTriple: GetLayoutValues goes on returning the pair last stored by
// SetLayoutValues.
HRESULT CAreaElementFake::SetLayoutValue(LONG value) {
  RecordCall("SetLayoutValue", Num(value));
  return S_OK;
}
HRESULT CAreaElementFake::SetLayoutTriple(LONG value, LONG second, BOOL apply) {
  RecordCall("SetLayoutTriple", Num(value) + ", " + Num(second) + ", " + Num(apply));
  return S_OK;
}
HRESULT CAreaElementFake::CreateExtStrip(LPCWSTR pluginId, REFGUID extension, IUnknown** out) {
  RecordCall("CreateExtStrip", FakeUtf8(pluginId) + ", " + FakeGuidText(extension));
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Hands out the same strip for whatever plug-in and extension are asked for. Without a strip the
  // call fails with *out null.
  return m_strip ? m_strip.CopyTo(out) : E_FAIL;
}
HRESULT CAreaElementFake::AppendChild(IUnknown* child) {
  RecordCall("AppendChild", child ? "child" : "null");
  // A null child is logged and accepted but adds no entry to m_children.
  if (child) m_children.emplace_back(child);
  return S_OK;
}
HRESULT CAreaElementFake::SetAnchor(LPCWSTR anchor) {
  RecordCall("SetAnchor", FakeUtf8(anchor));
  return S_OK;
}
HRESULT CAreaElementFake::SetVisible(BOOL visible) {
  RecordCall("SetVisible", Num(visible));
  return S_OK;
}
HRESULT CAreaElementFake::SetMargins(LONG left, LONG top, LONG right, LONG bottom) {
  RecordCall("SetMargins", Num(left) + ", " + Num(top) + ", " + Num(right) + ", " + Num(bottom));
  return S_OK;
}
HRESULT CAreaElementFake::DoLayout() {
  RecordCall("DoLayout");
  return S_OK;
}
HRESULT CAreaElementFake::GetRect(RECT* rect) {
  RecordCall("GetRect");
  if (!rect) return E_INVALIDARG;
  *rect = m_rect;
  return S_OK;
}
HRESULT CAreaElementFake::Refresh() {
  RecordCall("Refresh");
  return S_OK;
}

// ---- the tool bar's extension objects

CChatExtBarFake::CChatExtBarFake() : zv_forwarders("CChatExtBarFake") {
  // If the bag cannot be made, m_properties stays null and GetPropertyBag answers E_FAIL.
  Util::Data::CreateRZData(m_properties.ReleaseAndGetAddressOf());
}
CChatExtBarFake::~CChatExtBarFake() = default;

HRESULT CChatExtBarFake::GetPropertyBag(IRZData** out) {
  RecordCall("GetPropertyBag");
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  return m_properties ? m_properties.CopyTo(out) : E_FAIL;
}
HRESULT CChatExtBarFake::SetLayoutId(REFGUID layoutId) {
  RecordCall("SetLayoutId", FakeGuidText(layoutId));
  return S_OK;
}
HRESULT CChatExtBarFake::MapKindStyle(LPCWSTR kind, LPCWSTR style) {
  RecordCall("MapKindStyle", FakeUtf8(kind) + ", " + FakeUtf8(style));
  return S_OK;
}
HRESULT CChatExtBarFake::AttachToElement(IUnknown* element, DWORD flag) {
  RecordCall("AttachToElement", std::string(element ? "element" : "null") + ", " + std::to_string(flag));
  if (!element) return E_INVALIDARG;
  // Stored before the hook runs, so the hook finds the bar already attached.
  m_element = element;
  if (m_onAttach) {
    auto onAttach = m_onAttach;  // a copy: the hook may replace itself
    onAttach(element);
  }
  return S_OK;
}
HRESULT CChatExtBarFake::GetViewObject(ILWObject** out) {
  // The bar is its own view object. The caller gets a counted reference, and the call is not
  // logged.
  if (!out) return E_INVALIDARG;
  *out = static_cast<ILWObject*>(this);
  AddRef();
  return S_OK;
}
// A single id is a range of one. Both methods log as "AdviseEvent", with "5" for one id and "5..9"
// for a range.
HRESULT CChatExtBarFake::AdviseEvent(LONG id, ILWElementEventSink* sink) { return AdviseEventRange(id, id, sink); }
HRESULT CChatExtBarFake::AdviseEventRange(LONG first, LONG last, ILWElementEventSink* sink) {
  RecordCall("AdviseEvent", first == last ? Num(first) : Num(first) + ".." + Num(last));
  if (!sink || first > last) return E_INVALIDARG;
  // Only an exact repeat of sink and range is turned down, with S_FALSE. Overlapping ranges of one
  // sink are kept apart: advised on 1..5 and 3..9, it is called twice for id 4.
  for (const Sink& s : m_sinks)
    if (s.sink.Get() == sink && s.first == first && s.last == last) return S_FALSE;
  m_sinks.push_back({first, last, ComPtr<ILWElementEventSink>(sink)});
  return S_OK;
}
HRESULT CChatExtBarFake::UnadviseEvents(ILWElementEventSink* sink) {
  RecordCall("UnadviseEvents");
  const std::size_t before = m_sinks.size();
  // Drops every range of the sink at once. Sinks are compared by pointer, so the caller must pass
  // the same interface pointer it advised with.
  std::erase_if(m_sinks, [&](const Sink& s) { return s.sink.Get() == sink; });
  return before == m_sinks.size() ? S_FALSE : S_OK;
}
// The logged way in, for callers of the interface; Raise does the work and leaves no entry in the
// log.
HRESULT CChatExtBarFake::RaiseEvent(LONG id, IRZData* arg) {
  RecordCall("RaiseEvent", Num(id));
  Raise(id, arg);
  return S_OK;
}
void CChatExtBarFake::Raise(LONG id, IRZData* arg) {
  // The copy also means that a sink removed by an earlier one in this round is still called, and
  // that a sink added during the round is not.
  std::vector<ComPtr<ILWElementEventSink>> sinks;  // a copy: a sink may unadvise
  for (const Sink& s : m_sinks)
    if (id >= s.first && id <= s.last) sinks.push_back(s.sink);
  // Keeps the bar alive until the last sink returns, since a sink may release the last outside
  // reference to it.
  ComPtr<IUnknown> keep(static_cast<IChatExtBar*>(this));
  for (auto& sink : sinks) sink->OnElementEvent(id, static_cast<ILWObject*>(this), arg);
}
// Asks the sinks for an extension's properties as an event: it raises id 0 with an empty bag under
// pProperties and returns that bag. Only sinks whose range includes 0 are asked, and a null
// extensionId leaves guidExtId out of the event. The result is a null pointer when a bag cannot be
// made.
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

HRESULT CChatExtLayoutFake::SetLayoutId(REFGUID layoutId) {
  RecordCall("SetLayoutId", FakeGuidText(layoutId));
  m_layoutId = layoutId;
  return S_OK;
}

HRESULT CContentCtrlFake::SwitchOn() {
  RecordCall("SwitchOn");
  return S_OK;
}
HRESULT CContentCtrlFake::SetContentGuid(const GUID* guid) {
  RecordCall("SetContentGuid", guid ? FakeGuidText(*guid) : "null");
  return S_OK;
}
HRESULT CContentCtrlFake::EnableCtrl(BOOL enabled) {
  RecordCall("EnableCtrl", Num(enabled));
  return S_OK;
}
HRESULT CContentCtrlFake::AttachTo(IUnknown* container) {
  RecordCall("AttachTo", container ? "container" : "null");
  return S_OK;
}
HRESULT CContentLogicFake::SetContentCtrl(IUnknown* ctrl) {
  RecordCall("SetContentCtrl", ctrl ? "ctrl" : "null");
  return S_OK;
}
HRESULT CContentLogicFake::SetPeerUin(DWORD uin) {
  RecordCall("SetPeerUin", std::to_string(uin));
  return S_OK;
}
HRESULT CQuickBarFake::InitQuickBar(IUnknown* quickBarElement, IUnknown* inputElement) {
  RecordCall("InitQuickBar",
             std::string(quickBarElement ? "quickBar" : "null") + ", " + (inputElement ? "input" : "null"));
  // A test sets this result to play a quick bar that fails to start.
  return m_initResult;
}

HRESULT CChatTitleFake::SetTitleText(LPCWSTR text) {
  RecordCall("SetTitleText", FakeUtf8(text));
  // Null is stored as empty text, as for the two icons; only the log keeps the difference.
  m_text = text ? text : u"";
  return S_OK;
}
HRESULT CChatTitleFake::SetLargeIcon(LPCWSTR path) {
  RecordCall("SetLargeIcon", FakeUtf8(path));
  m_largeIcon = path ? path : u"";
  return S_OK;
}
HRESULT CChatTitleFake::SetSmallIcon(LPCWSTR path) {
  RecordCall("SetSmallIcon", FakeUtf8(path));
  m_smallIcon = path ? path : u"";
  return S_OK;
}

// ---- messages

HRESULT CChatMsgItemFake::SetItemText(LPCWSTR text) {
  RecordCall("SetItemText", FakeUtf8(text));
  m_text = text ? text : u"";
  return S_OK;
}
HRESULT CChatMsgItemFake::GetItemText(BSTR* out) {
  // The text is copied by length, so embedded zeros survive. The caller frees the string.
  if (!out) return E_INVALIDARG;
  *out = SysAllocStringLen(m_text.data(), static_cast<UINT>(m_text.size()));
  return S_OK;
}
HRESULT CChatMsgItemFake::SetExtraData(IRZData* data) {
  RecordCall("SetExtraData", data ? "bag" : "null");
  m_extra = data;
  return S_OK;
}
HRESULT CChatMsgItemFake::GetExtraData(IRZData** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // An item without extra data answers E_FAIL, which callers must treat as a normal case.
  return m_extra ? m_extra.CopyTo(out) : E_FAIL;
}

// Appends an item of kind 1. The returned pointer is borrowed from m_items, so it may dangle after
// RemoveItem unless the caller takes a reference.
CChatMsgItemFake* CChatMessageFake::AddTextItem(std::u16string text, LPCWSTR flagKey) {
  ComPtr<CChatMsgItemFake> item = com::MakeCom<CChatMsgItemFake>();
  item->m_kind = 1;
  item->m_text = std::move(text);
  if (flagKey) {
    // The bag exists only for items with a flag key; the others fail GetExtraData.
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
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) return E_INVALIDARG;
  *out = m_items[index].Get();
  (*out)->AddRef();
  return S_OK;
}
HRESULT CChatMessageFake::NewItem(LONG kind, IChatMsgItem** out) {
  RecordCall("NewItem", Num(kind));
  if (!out) return E_INVALIDARG;
  // AddTextItem appends the item and marks it as kind 1, so the requested kind is set afterwards.
  // The list keeps one reference and the caller gets another.
  CChatMsgItemFake* item = AddTextItem(u"");
  item->m_kind = kind;
  *out = item;
  item->AddRef();
  return S_OK;
}
HRESULT CChatMessageFake::RemoveItem(LONG index) {
  RecordCall("RemoveItem", Num(index));
  if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) return E_INVALIDARG;
  // Later items move down by one: after index 0 is removed, the old item 1 is item 0. An item
  // someone else still references lives on outside the list.
  m_items.erase(m_items.begin() + index);
  return S_OK;
}

// ---- services

HRESULT CChatSessionServiceFake::OpenSession(IRZData* bag, IUnknown** session) {
  RecordCall("OpenSession", bag ? "bag" : "null");
  // No session is handed out even when the result is a success; only GetChatSession gives
  // sessions.
  if (session) *session = nullptr;
  if (bag) {
    // The bag is copied so that m_opened shows it as it was at this call, whatever the caller
    // changes later.
    ComPtr<IRZData> copy;
    if (Util::Data::CreateRZData(copy.ReleaseAndGetAddressOf()) && SUCCEEDED(bag->CopyTo(copy.Get())))
      m_opened.push_back(copy);
  }
  // Queued results are used up first, one a call and in order, then m_result takes over: with
  // E_FAIL queued and m_result S_OK, the first call fails and the second succeeds.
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
  // The uin is read before the call is logged, so the log shows either the uin or that it was
  // absent.
  const bool hasUin = request && SUCCEEDED(request->GetDWord(u"dwToUin", &uin));
  RecordCall("GetChatSession", hasUin ? std::to_string(uin) : "no dwToUin");
  if (!hasUin) return E_INVALIDARG;
  auto it = m_sessions.find(uin);
  if (it == m_sessions.end()) return E_FAIL;
  *session = static_cast<IChatSessionObject*>(it->second.Get());
  (*session)->AddRef();
  return S_OK;
}
// Replaces an earlier session of the same uin. The returned pointer is borrowed and lasts until
// the entry is replaced or CChatHost::Clear empties the table, unless someone holds a reference.
CChatSessionObjectFake* CChatSessionServiceFake::AddSession(DWORD uin) {
  ComPtr<CChatSessionObjectFake> session = com::MakeCom<CChatSessionObjectFake>();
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
  // The key's bytes are copied, as the buffer belongs to the caller. If any step fails, the key
  // stays empty and the log says "key 0 bytes".
  if (key && SUCCEEDED(key->GetSize(&size)) && SUCCEEDED(key->GetData(&data)) && data)
    sent.key.assign(data, data + size);
  // Logged before the push, which moves the key out of sent. A call with a null pack is also
  // stored, and only then refused.
  RecordCall("SendMsgPack",
             std::string(pack ? "pack" : "null") + ", key " + std::to_string(sent.key.size()) + " bytes");
  m_sent.push_back(std::move(sent));
  return pack ? S_OK : E_INVALIDARG;
}

namespace {
// Gives a snapshot of a bag, or null for a null bag or a failed copy; a half-filled copy is
// dropped so that a test does not take it for the real contents.
ComPtr<IRZData> CopyBag(IRZData* bag) {
  ComPtr<IRZData> copy;
  if (bag && Util::Data::CreateRZData(copy.ReleaseAndGetAddressOf()) && FAILED(bag->CopyTo(copy.Get()))) copy.Reset();
  return copy;
}
}  // namespace

HRESULT CMsgRouteServiceFake::ContinueRoute(LPCWSTR route, IRZData* data, IRZData*) {
  RecordCall("ContinueRoute", FakeUtf8(route));
  // Both route methods add to the same list, so m_calls keeps their order relative to each other.
  m_calls.push_back({"ContinueRoute", route ? route : u"", CopyBag(data)});
  return m_result;
}
HRESULT CMsgRouteServiceFake::PassOnRoute(LPCWSTR route, IRZData* data, IRZData*) {
  RecordCall("PassOnRoute", FakeUtf8(route));
  m_calls.push_back({"PassOnRoute", route ? route : u"", CopyBag(data)});
  return m_result;
}

// Pending answers capture this object's address, so they must leave the loop before it goes.
CChatKeyServiceFake::~CChatKeyServiceFake() { Standin::UiLoop::Current().EraseAll(this); }

HRESULT CChatKeyServiceFake::RequestDigitalKey(DWORD uin, WORD word, IRZDataCallback* callback) {
  RecordCall("RequestDigitalKey", std::to_string(uin) + ", " + std::to_string(word));
  if (!callback) return E_INVALIDARG;
  // Stored whether or not a key is known. A request without one stays open until a test calls
  // Reply with its index.
  m_requests.push_back({uin, word, ComPtr<IRZDataCallback>(callback)});
  // The key is looked up at the time of the request, so a later SetKey does not answer requests
  // already made.
  auto it = m_keys.find(uin);
  if (it != m_keys.end()) {
    // The answer refers to its request by index, as the vector may move its elements when it
    // grows. The index is also the timer id, which gives each request a time-out of its own.
    const std::size_t index = m_requests.size() - 1;
    Standin::UiLoop::Current().SetTimeout(
        it->second.delayMs, this, static_cast<std::uint32_t>(index),
        [this, index, uin, key = it->second.key] { m_answers.push_back(Reply(index, -2, uin, key)); });
  }
  return S_OK;
}
// An answer already on its way has its own copy of the key, so this changes only requests made
// from now on.
void CChatKeyServiceFake::SetKey(DWORD uin, std::vector<BYTE> key, std::uint32_t delayMs) {
  m_keys[uin] = {std::move(key), delayMs};
}
HRESULT CChatKeyServiceFake::Reply(std::size_t index, LONG code, DWORD uin, const std::vector<BYTE>& key) {
  // An index from before CChatHost::Clear is refused here as long as it lies beyond the new list.
  if (index >= m_requests.size() || !m_requests[index].callback) return E_INVALIDARG;
  ComPtr<IRZData> reply;
  if (!Util::Data::CreateRZData(reply.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
  // A uin of 0 leaves the field out, so a test can send a reply that lacks it.
  if (uin) reply->SetDWord(u"dwUin", uin);
  reply->SetBytes(u"bufDigitalKey", key.data(), static_cast<DWORD>(key.size()));
  ComPtr<IRZDataCallback> callback = m_requests[index].callback;  // the call may add requests
  return callback->OnDataCallback(code, reply.Get());
}

namespace {
// A thin object around one bag, made by GetSessionObject for each successful query.
class CSessionInfoFake : public IChatSessionInfo::zv_forwarders<CListedFake<IChatSessionInfo>> {
 public:
  explicit CSessionInfoFake(IRZData* bag) : zv_forwarders("CSessionInfoFake"), m_bag(bag) {}
  HRESULT STDMETHODCALLTYPE GetSessionInfoData(IRZData** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return m_bag ? m_bag.CopyTo(out) : E_FAIL;
  }
  ComPtr<IRZData> m_bag;
};
}  // namespace

// Adds an entry without replacing any. The search starts at the front, so the first entry for a
// uin and kind keeps answering.
void CChatSessionInfoServiceFake::SetSessionData(DWORD uin, DWORD kind, IRZData* bag) {
  m_entries.push_back({uin, kind, bag});
}
HRESULT CChatSessionInfoServiceFake::GetSessionObject(DWORD uin, DWORD kind, IUnknown** out) {
  RecordCall("GetSessionObject", std::to_string(uin) + ", " + std::to_string(kind));
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  for (const Entry& e : m_entries)
    if (e.uin == uin && e.kind == kind) {
      // Each query gets a new object over the same stored bag. Detach passes its only reference to
      // the caller.
      ComPtr<CSessionInfoFake> info = com::MakeCom<CSessionInfoFake>(e.bag.Get());
      if (!info) return E_OUTOFMEMORY;
      *out = static_cast<IChatSessionInfo*>(info.Detach());
      return S_OK;
    }
  return E_FAIL;
}

HRESULT CHostOptionServiceFake::QueryOption(DWORD id, DWORD subId, DWORD* value) {
  RecordCall("QueryOption", std::to_string(id) + ", " + std::to_string(subId));
  if (!value) return E_INVALIDARG;
  // An option nobody set still returns S_OK and leaves *value as it was, so the caller's default
  // holds. The loop does not stop at a match, so the last entry for an id pair wins.
  for (const Option& o : m_options)
    if (o.id == id && o.subId == subId) *value = o.value;
  return S_OK;
}

void CServerConfigStoreFake::SetMsgTail(const std::string& utf8Text) {
  std::string escaped;
  // Escapes the text for a double-quoted XML attribute. Each character is replaced once, in one
  // pass, so the ampersands of the escapes are not escaped again. The bytes of multi-byte UTF-8
  // characters are all above 127 and pass through unchanged.
  for (char c : utf8Text) {
    if (c == '&')
      escaped += "&amp;";
    else if (c == '<')
      escaped += "&lt;";
    else if (c == '"')
      escaped += "&quot;";
    else
      escaped += c;
  }
  // Empty text gives a tail element without an item, not an item with empty text.
  SetCommonConfig(utf8Text.empty() ? "<MsgTail/>" : "<MsgTail><Item text=\"" + escaped + "\"/></MsgTail>");
}

HRESULT CServerConfigStoreFake::GetRecord(DWORD type, DWORD id, IRZData** out) {
  RecordCall("GetRecord", std::to_string(type) + ", " + std::to_string(id));
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Record 12 of type 9 is the only one there is, and only while m_has is set.
  if (!m_has || type != 9 || id != 12) return E_FAIL;
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
  bag->SetDWord(u"CommonServerConfig_dwTimeStamp", 1);
  // The content goes in as raw bytes by its length, without a terminator.
  bag->SetBytes(u"CommonServerConfig_bufContent", reinterpret_cast<const BYTE*>(m_content.data()),
                static_cast<DWORD>(m_content.size()));
  *out = bag.Detach();
  return S_OK;
}

// ---- installation

namespace {
// A host class factory that makes T, keeps it in the slot and hands it out as iid.
template <class T, class... Args>
HostWorld::ClassFactory Keeping(std::shared_ptr<CChatHost::Made> made, ComPtr<T> CChatHost::Made::*slot, Args... args) {
  // The lambda holds the Made object by shared pointer, so the factory still works if the world
  // calls it after CChatHost is gone. Each creation overwrites the slot, which thus shows the
  // latest object; the slot keeps the fake even when the query for iid fails.
  return [made, slot, args...](REFIID iid, void** out) -> HRESULT {
    ComPtr<T> fake = com::MakeCom<T>(args...);
    if (!fake) return E_OUTOFMEMORY;
    (*made).*slot = fake;
    return fake->QueryInterface(iid, out);
  };
}
}  // namespace

CChatHost::CChatHost(HostWorld& world, DWORD peer)
    : m_made(std::make_shared<Made>()),
      m_peer(std::make_shared<DWORD>(peer)),
      m_extBarHook(std::make_shared<ExtBarHook>()) {
  using M = Made;
  std::shared_ptr<Made> made = m_made;
  // The factories capture the shared values and not this, for the same lifetime reason.
  std::shared_ptr<DWORD> peerOf = m_peer;
  world.RegisterHostClass(IID_OF(IChatFramePanelCtrlLogic), Keeping(m_made, &M::panelDefault));
  world.RegisterHostClass(IID_OF(IChatFrameMsgCtrlLogic), Keeping(m_made, &M::msgDefault));
  world.RegisterHostClass(IID_OF(IChatSessionLogic), Keeping(m_made, &M::sessionDefault));
  // Written out because Keeping copies its arguments at registration; the peer has to be read when
  // the object is made, to follow SetPeer.
  world.RegisterHostClass(IID_OF(IEJChatFrameType), [made, peerOf](REFIID iid, void** out) -> HRESULT {
    ComPtr<CFrameTypeDefaultFake> fake = com::MakeCom<CFrameTypeDefaultFake>(*peerOf);
    if (!fake) return E_OUTOFMEMORY;
    made->frameTypeDefault = fake;
    return fake->QueryInterface(iid, out);
  });
  world.RegisterHostClass(IID_OF(IChatFrameTypeObject), Keeping(m_made, &M::typeObject));
  world.RegisterHostClass(IID_OF(IChatSessionDataHolder), Keeping(m_made, &M::holder));
  world.RegisterHostClass(IID_OF(IChatFrameMaker), Keeping(m_made, &M::frame));
  world.RegisterHostClass(IID_OF(IChatMsgHostObject), Keeping(m_made, &M::msgHostObject));
  world.RegisterHostClass(IID_OF(IChatQuickBar), Keeping(m_made, &M::quickBar));
  world.RegisterHostClass(IID_OF(IChatContentCtrl), Keeping(m_made, &M::contentCtrl));
  world.RegisterHostClass(IID_OF(IChatContentLogic), Keeping(m_made, &M::contentLogic));
  world.RegisterHostClass(IID_OF(IChatFrameToolbarCtrlLogic), Keeping(m_made, &M::toolbarDefault));
  // The host's pop-up menus (the tool bar's settings menu) are the UI framework's.
  world.RegisterHostClass(IID_OF(ILWPopupMenu), [](REFIID iid, void** out) -> HRESULT {
    // Nothing is kept in m_made here, as the menu is not a fake.
    return Util::LW::CreateObject(IID_OF(ILWPopupMenu), iid, out);
  });
  std::shared_ptr<ExtBarHook> hook = m_extBarHook;
  world.RegisterHostClass(IID_OF(IChatExtBar), [made, hook](REFIID iid, void** out) -> HRESULT {
    ComPtr<CChatExtBarFake> fake = com::MakeCom<CChatExtBarFake>();
    if (!fake) return E_OUTOFMEMORY;
    made->extBar = fake;
    CChatExtBarFake* bar = fake.Get();  // not referenced: the lambda lives inside the bar
    // The hook is fetched when the bar is attached, not when it is made, so one set in between
    // still runs. It is called through a copy because it may itself call SetExtensionBarHook or
    // Clear.
    fake->m_onAttach = [hook, bar](IUnknown* element) {
      if (ExtBarHook call = *hook) call(*bar, element);
    };
    return fake->QueryInterface(iid, out);
  });
  world.RegisterHostClass(IID_OF(IChatExtLayout), Keeping(m_made, &M::extLayout));
  // The host's panel element class, as the chat framework's area element.
  // The host's panel element class: its elements serve as chat-area elements too, so it
  // is handed out as one whatever interface it is asked for.
  world.RegisterHostClass(MakeGuid("FCAA4CE1-0CCE-4D72-BC81-E95F3CCB86D9"), [made](REFIID iid, void** out) -> HRESULT {
    ComPtr<CAreaElementFake> fake = com::MakeCom<CAreaElementFake>();
    if (!fake) return E_OUTOFMEMORY;
    made->panelElement = fake;
    // On success the query's reference is the caller's and the local one is released. Otherwise
    // Detach hands over the local reference as IChatAreaElement, so the caller owns exactly one
    // either way.
    if (SUCCEEDED(fake->QueryInterface(iid, out))) return S_OK;
    *out = static_cast<IChatAreaElement*>(fake.Detach());
    return S_OK;
  });

  // Unlike the classes above, the services are made once and keep their identity across Clear.
  m_sessionService = com::MakeCom<CChatSessionServiceFake>();
  m_infoService = com::MakeCom<CChatSessionInfoServiceFake>();
  world.RegisterService(IID_OF(IChatSessionService), static_cast<IChatSessionService*>(m_sessionService.Get()));
  world.RegisterService(IID_OF(IChatSessionInfoService), static_cast<IChatSessionInfoService*>(m_infoService.Get()));
  m_routeService = com::MakeCom<CMsgRouteServiceFake>();
  m_keyService = com::MakeCom<CChatKeyServiceFake>();
  world.RegisterService(IID_OF(IMsgRouteService), static_cast<IMsgRouteService*>(m_routeService.Get()));
  world.RegisterService(IID_OF(IChatKeyService), static_cast<IChatKeyService*>(m_keyService.Get()));
  m_options = com::MakeCom<CHostOptionServiceFake>();
  m_serverConfig = com::MakeCom<CServerConfigStoreFake>();
  m_reports = com::MakeCom<CReportListenerFake>();
  world.RegisterService(IID_OF(IHostOptionService), static_cast<IHostOptionService*>(m_options.Get()));
  world.RegisterService(IID_OF(IServerConfigStore), static_cast<IServerConfigStore*>(m_serverConfig.Get()));
  world.Register(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(m_reports.Get()));
}

// Needed because the factories in the world may keep m_made and the hook alive after this object;
// Clear empties them now.
CChatHost::~CChatHost() { Clear(); }

// Reaches only frame types made from now on.
void CChatHost::SetPeer(DWORD peer) { *m_peer = peer; }
// Also reaches bars already made, at their next attach.
void CChatHost::SetExtensionBarHook(ExtBarHook hook) { *m_extBarHook = std::move(hook); }

// Resets the host between uses but leaves the factories and services registered. Keys, options,
// queued results and the lists of opened sessions and routed calls stay as they are.
void CChatHost::Clear() {
  // Moved to a local so that the slots are already empty when the fakes are destroyed at the end
  // of the function; a destructor that comes back here finds nothing to release twice.
  Made gone = std::move(*m_made);
  *m_made = Made{};
  if (m_keyService) {
    // Pending answers go first, as their indexes would no longer fit the emptied request list.
    Standin::UiLoop::Current().EraseAll(m_keyService.Get());
    auto requests = std::move(m_keyService->m_requests);
    // A moved-from container has no guaranteed contents, so it is cleared explicitly. The
    // callbacks are released when the local goes out of scope, after the member is already empty.
    m_keyService->m_requests.clear();
  }
  if (m_sessionService) {
    auto sessions = std::move(m_sessionService->m_sessions);
    m_sessionService->m_sessions.clear();
  }
  ExtBarHook hook = std::move(*m_extBarHook);  // may hold the caller's objects: released here
  *m_extBarHook = nullptr;
}

}  // namespace host
