#include "host/fakes/ChatFakes.h"

#include "trellis/RZData.h"
#include "zelvo/ZVChatInterfaces.h"

namespace host {

std::string FakeGuidText(REFGUID guid) { return GuidToString(guid); }
std::string FakeUtf8(LPCWSTR text) { return text ? Util::Convert::Utf16ToUtf8(text).str() : std::string("(null)"); }

namespace {
std::string Num(LONG v) { return std::to_string(v); }
}  // namespace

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
  return m_strip ? m_strip.CopyTo(out) : E_FAIL;
}
HRESULT CAreaElementFake::AppendChild(IUnknown* child) {
  RecordCall("AppendChild", child ? "child" : "null");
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
  return m_initResult;
}

HRESULT CChatTitleFake::SetTitleText(LPCWSTR text) {
  RecordCall("SetTitleText", FakeUtf8(text));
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
  return m_extra ? m_extra.CopyTo(out) : E_FAIL;
}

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
  if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) return E_INVALIDARG;
  *out = m_items[index].Get();
  (*out)->AddRef();
  return S_OK;
}
HRESULT CChatMessageFake::NewItem(LONG kind, IChatMsgItem** out) {
  RecordCall("NewItem", Num(kind));
  if (!out) return E_INVALIDARG;
  CChatMsgItemFake* item = AddTextItem(u"");
  item->m_kind = kind;
  *out = item;
  item->AddRef();
  return S_OK;
}
HRESULT CChatMessageFake::RemoveItem(LONG index) {
  RecordCall("RemoveItem", Num(index));
  if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) return E_INVALIDARG;
  m_items.erase(m_items.begin() + index);
  return S_OK;
}

// ---- services

HRESULT CChatSessionServiceFake::OpenSession(IRZData* bag, IUnknown** session) {
  RecordCall("OpenSession", bag ? "bag" : "null");
  if (session) *session = nullptr;
  if (bag) {
    ComPtr<IRZData> copy;
    if (Util::Data::CreateRZData(copy.ReleaseAndGetAddressOf()) && SUCCEEDED(bag->CopyTo(copy.Get())))
      m_opened.push_back(copy);
  }
  if (!m_queuedResults.empty()) {
    HRESULT hr = m_queuedResults.front();
    m_queuedResults.erase(m_queuedResults.begin());
    return hr;
  }
  return m_result;
}

namespace {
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

void CChatSessionInfoServiceFake::SetSessionData(DWORD uin, DWORD kind, IRZData* bag) {
  m_entries.push_back({uin, kind, bag});
}
HRESULT CChatSessionInfoServiceFake::GetSessionObject(DWORD uin, DWORD kind, IUnknown** out) {
  RecordCall("GetSessionObject", std::to_string(uin) + ", " + std::to_string(kind));
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  for (const Entry& e : m_entries)
    if (e.uin == uin && e.kind == kind) {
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
  for (const Option& o : m_options)
    if (o.id == id && o.subId == subId) *value = o.value;
  return S_OK;
}

void CServerConfigStoreFake::SetMsgTail(const std::string& utf8Text) {
  std::string escaped;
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
  SetCommonConfig(utf8Text.empty() ? "<MsgTail/>" : "<MsgTail><Item text=\"" + escaped + "\"/></MsgTail>");
}

HRESULT CServerConfigStoreFake::GetRecord(DWORD type, DWORD id, IRZData** out) {
  RecordCall("GetRecord", std::to_string(type) + ", " + std::to_string(id));
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!m_has || type != 9 || id != 12) return E_FAIL;
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
  bag->SetDWord(u"CommonServerConfig_dwTimeStamp", 1);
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
  return [made, slot, args...](REFIID iid, void** out) -> HRESULT {
    ComPtr<T> fake = com::MakeCom<T>(args...);
    if (!fake) return E_OUTOFMEMORY;
    (*made).*slot = fake;
    return fake->QueryInterface(iid, out);
  };
}
}  // namespace

CChatHost::CChatHost(HostWorld& world, DWORD peer)
    : m_world(world), m_made(std::make_shared<Made>()), m_peer(std::make_shared<DWORD>(peer)) {
  using M = Made;
  std::shared_ptr<Made> made = m_made;
  std::shared_ptr<DWORD> peerOf = m_peer;
  world.RegisterHostClass(IID_OF(IChatFramePanelCtrlLogic), Keeping(m_made, &M::panelDefault));
  world.RegisterHostClass(IID_OF(IChatFrameMsgCtrlLogic), Keeping(m_made, &M::msgDefault));
  world.RegisterHostClass(IID_OF(IChatSessionLogic), Keeping(m_made, &M::sessionDefault));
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
  // The host's panel element class, as the chat framework's area element.
  // The host's panel element class: its elements serve as chat-area elements too, so it
  // is handed out as one whatever interface it is asked for.
  world.RegisterHostClass(MakeGuid("FCAA4CE1-0CCE-4D72-BC81-E95F3CCB86D9"), [made](REFIID iid, void** out) -> HRESULT {
    ComPtr<CAreaElementFake> fake = com::MakeCom<CAreaElementFake>();
    if (!fake) return E_OUTOFMEMORY;
    made->panelElement = fake;
    if (SUCCEEDED(fake->QueryInterface(iid, out))) return S_OK;
    *out = static_cast<IChatAreaElement*>(fake.Detach());
    return S_OK;
  });

  m_sessionService = com::MakeCom<CChatSessionServiceFake>();
  m_infoService = com::MakeCom<CChatSessionInfoServiceFake>();
  world.RegisterService(IID_OF(IChatSessionService), static_cast<IChatSessionService*>(m_sessionService.Get()));
  world.RegisterService(IID_OF(IChatSessionInfoService), static_cast<IChatSessionInfoService*>(m_infoService.Get()));
  m_options = com::MakeCom<CHostOptionServiceFake>();
  m_serverConfig = com::MakeCom<CServerConfigStoreFake>();
  m_reports = com::MakeCom<CReportListenerFake>();
  world.RegisterService(IID_OF(IHostOptionService), static_cast<IHostOptionService*>(m_options.Get()));
  world.RegisterService(IID_OF(IServerConfigStore), static_cast<IServerConfigStore*>(m_serverConfig.Get()));
  world.Register(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(m_reports.Get()));
}

CChatHost::~CChatHost() { Clear(); }

void CChatHost::SetPeer(DWORD peer) { *m_peer = peer; }

void CChatHost::Clear() {
  Made gone = std::move(*m_made);
  *m_made = Made{};
}

}  // namespace host
