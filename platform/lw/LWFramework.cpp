// The framework's functions: object creation, layouts, frame messages, pop-up menus,
// layout metadata and anchors; and the stand-in's control surface.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <pugixml.hpp>
#include <sstream>

#include "lw/LWInternal.h"
#include "lw/LWList.h"
#include "lw/standin/LWStandin.h"
#include "standin/Journal.h"
#include "trellis/FS.h"

namespace lwimpl {
namespace {

struct Scripts {
  std::vector<MenuChoice> menuChoices;
  std::function<LONG(IUnknown*)> modal;
  BOOL accessibility = FALSE;
  std::vector<MenuExtension> menuExtensions;
  HWND topFrame = nullptr;
  bool webHostsFlash = true;
};
Scripts& Script() {
  static Scripts s;
  return s;
}

// A pop-up menu: items in order, each either an id with its text and flags (AppendItem)
// or an item object (AppendMenuItem), whose id is its position counted from 1.
// TrackPopup answers the next scripted choice; a chosen item object raises its pick
// event first. The menu's item objects go (their elements destroyed) with the menu.
class CPopupMenu final : public com::ComObject<ILWPopupMenu, IExtensionHost> {
 public:
  CPopupMenu() { CountObject(+1); }
  ~CPopupMenu() override {
    for (Item& item : m_items)
      if (item.object) DestroyCore(Lookup(item.object.Get()));
    CountObject(-1);
  }

  HRESULT STDMETHODCALLTYPE AppendItem(DWORD id, LPCWSTR text, DWORD flags) override {
    Standin::Record("lw", "ILWPopupMenu::AppendItem", std::to_string(id) + ", " + Utf8(ToText(text)));
    m_items.push_back({id, ToText(text), flags, {}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AppendSeparator() override {
    Standin::Record("lw", "ILWPopupMenu::AppendSeparator");
    m_items.push_back({0, {}, 0, {}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetItemCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(m_items.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetItem(LONG index, DWORD* id, BSTR* text, DWORD* flags) override {
    if (text) *text = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) return E_INVALIDARG;
    const Item item = Shown(static_cast<std::size_t>(index));
    if (id) *id = item.id;
    if (flags) *flags = item.flags;
    if (text) *text = SysAllocStringLen(item.text.data(), static_cast<UINT>(item.text.size()));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE TrackPopup(IUnknown*, LONG x, LONG y, DWORD* chosen) override {
    if (!chosen) return E_POINTER;
    Standin::Record("lw", "ILWPopupMenu::TrackPopup", std::to_string(x) + "," + std::to_string(y));
    // A choice by text picks the first enabled item of that text, as a user can.
    *chosen = NextMenuChoice([this](const std::u16string& text) -> DWORD {
      for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Item item = Shown(i);
        if (item.id != 0 && item.text == text && !(item.flags & LWMF_GRAYED)) return item.id;
      }
      return 0;
    });
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      const Item item = Shown(i);
      if (!item.object || item.id != *chosen || (item.flags & LWMF_GRAYED)) continue;
      ElementCore* core = Lookup(item.object.Get());
      ComPtr<IRZData> picked;
      if (!core || !Util::Data::CreateRZData(picked.ReleaseAndGetAddressOf())) break;
      picked->SetStr(u"name", core->name.c_str());
      RaiseOn(core, kLWMenuItemPicked, picked.Get(), nullptr);
      break;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Init(LONG style, LONG flags) override {
    Standin::Record("lw", "ILWPopupMenu::Init", std::to_string(style) + ", " + std::to_string(flags));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateMenuItem(ILWMenuItem** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IUnknown> made = CreateKind(u"menuitem");
    return made ? made->QueryInterface(IID_OF(ILWMenuItem), reinterpret_cast<void**>(out)) : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE AppendMenuItem(ILWMenuItem* item) override {
    ElementCore* core = Lookup(item);
    if (!core || core->kind != u"menuitem") return E_INVALIDARG;
    Standin::Record("lw", "ILWPopupMenu::AppendMenuItem", Utf8(core->name));
    m_items.push_back({0, {}, 0, ComPtr<ILWMenuItem>(item)});
    return S_OK;
  }

  // IExtensionHost: keeps the extension site attached to it.
  HRESULT STDMETHODCALLTYPE GetHostWindow(IUnknown** out) override {
    if (out) *out = nullptr;
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE AttachLayout(IUnknown* site) override {
    Standin::Record("lw", "ILWPopupMenu::AttachExtensionSite", site ? "site" : "null");
    if (!site) return E_INVALIDARG;
    m_site = site;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RefreshLayout() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RefreshExtensions() override { return S_OK; }

 private:
  struct Item {
    DWORD id;
    std::u16string text;
    DWORD flags;
    ComPtr<ILWMenuItem> object;
  };
  // Item i as the menu shows it: an item object with its position as id, its text and
  // its states as flags (a separator has id 0).
  Item Shown(std::size_t i) const {
    Item item = m_items[i];
    if (ElementCore* core = item.object ? Lookup(item.object.Get()) : nullptr) {
      item.id = core->separator ? 0 : static_cast<DWORD>(i + 1);
      item.text = core->text;
      item.flags = (core->enabled ? 0 : LWMF_GRAYED) | (core->checked ? LWMF_CHECKED : 0);
    }
    return item;
  }
  std::vector<Item> m_items;
  ComPtr<IUnknown> m_site;
};

// The state object of list items.
class CStateObject final : public com::ComObject<ILWStateObject> {
 public:
  CStateObject() { CountObject(+1); }
  ~CStateObject() override { CountObject(-1); }
  HRESULT STDMETHODCALLTYPE AddState(LONG state) override {
    m_states.push_back(state);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddRule(LONG from, LONG to, LONG event) override {
    m_rules.push_back({from, to, event});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetState(LONG state) override {
    Standin::Record("lw", "ILWStateObject::SetState", std::to_string(state));
    if (std::find(m_states.begin(), m_states.end(), state) == m_states.end()) return E_INVALIDARG;
    m_state = state;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetState(LONG* state) override {
    if (!state) return E_POINTER;
    *state = m_state;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SendEvent(LONG event, LONG* state) override {
    HRESULT hr = S_FALSE;
    for (const Rule& r : m_rules)
      if (r.from == m_state && r.event == event) {
        m_state = r.to;
        hr = S_OK;
        break;
      }
    if (state) *state = m_state;
    return hr;
  }

 private:
  struct Rule {
    LONG from, to, event;
  };
  std::vector<LONG> m_states;
  std::vector<Rule> m_rules;
  LONG m_state = 0;
};

// The registration of a menu extension: recorded.
class CMenuExtRegistration final : public com::ComObject<IMenuExtRegistration> {
 public:
  CMenuExtRegistration() { CountObject(+1); }
  ~CMenuExtRegistration() override { CountObject(-1); }
  HRESULT STDMETHODCALLTYPE Register(REFGUID point, REFGUID key, REFGUID extension) override {
    Standin::Record("lw", "IMenuExtRegistration::Register",
                    GuidToString(point) + ", " + GuidToString(key) + ", " + GuidToString(extension));
    return S_OK;
  }
};

// ---- layouts

const std::pair<const char*, const char16_t*> kKindTags[] = {
    {"object", u"object"}, {"element", u"object"}, {"panel", u"panel"},     {"text", u"text"},
    {"image", u"image"},   {"picture", u"picture"}, {"button", u"button"},   {"edit", u"edit"},
    {"richedit", u"richedit"}, {"check", u"check"},  {"web", u"web"},        {"window", u"window"},
    {"tabs", u"tabs"},         {"tabbutton", u"tabbutton"}, {"radiogroup", u"radiogroup"}, {"radio", u"radio"},
    {"list", u"list"},
};

const char16_t* KindOfTag(const char* tag) {
  for (const auto& [t, kind] : kKindTags) {
    if (std::strcmp(t, tag) == 0) return kind;
  }
  return nullptr;
}

bool AllKindsKnown(const pugi::xml_node& node) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (!KindOfTag(child.name()) || !AllKindsKnown(child)) return false;
  }
  return true;
}

// Reads count comma-separated 32-bit numbers; a value beyond a LONG does not read (it would
// otherwise wrap into an unrelated number).
bool ParseLongs(const char* text, LONG* values, int count) {
  std::istringstream in(text);
  for (int i = 0; i < count; ++i) {
    long long v = 0;
    if (!(in >> v) || v < INT32_MIN || v > INT32_MAX) return false;
    values[i] = static_cast<LONG>(v);
    if (i + 1 < count) {
      char comma = 0;
      if (!(in >> comma) || comma != ',') return false;
    }
  }
  in >> std::ws;
  return in.eof();
}

bool IsTrue(const char* text) { return std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0; }

// Applies the node to core: its fixed attributes, its metadata (through the object the
// framework calls), then its children, each built the same way.
void BuildInto(ElementCore* core, const pugi::xml_node& node) {
  ComPtr<IRZData> bag;
  Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    std::string key = a.name();
    std::u16string value = Utf16(a.value());
    if (key == "name") core->name = value;
    if (key == "text") core->text = value;
    if (key == "visible") core->visible = IsTrue(a.value());
    if (key == "enabled") core->enabled = IsTrue(a.value());
    if (key == "file") core->picture = value;
    if (key == "rect") {
      LONG v[4];
      if (ParseLongs(a.value(), v, 4)) core->rect = {v[0], v[1], v[2], v[3]};
    }
    if (bag) bag->SetStr(Utf16(key).c_str(), value.c_str());
  }
  ComPtr<IUnknown> keep(core->Self());
  if (ComPtr<ILWObject> obj = QueryAs<ILWObject>(keep.Get())) obj->SetMetadata(bag.Get());
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    ComPtr<IUnknown> made = CreateKind(KindOfTag(child.name()));
    ElementCore* c = made ? Lookup(made.Get()) : nullptr;
    if (!c) continue;
    core->Append(made.Get());
    BuildInto(c, child);
  }
}

}  // namespace

std::vector<MenuExtension> MenuExtensionsOf(REFGUID key) {
  std::vector<MenuExtension> out;
  for (const MenuExtension& ext : Script().menuExtensions)
    if (ext.key == key) out.push_back(ext);
  return out;
}

HWND TopFrame() { return Script().topFrame; }
bool WebControlsHostFlash() { return Script().webHostsFlash; }

DWORD NextMenuChoice(const std::function<DWORD(const std::u16string& text)>& idOfText) {
  auto& q = Script().menuChoices;
  if (q.empty()) return 0;
  MenuChoice choice = q.front();
  q.erase(q.begin());
  return choice.byText ? idOfText(choice.text) : choice.id;
}

bool RunModal(IUnknown* window, LONG* handlerResult) {
  if (!Script().modal) return false;
  auto handler = Script().modal;  // the handler may replace itself
  *handlerResult = handler(window);
  return true;
}

ComPtr<IUnknown> CreateClass(REFCLSID clsid) {
  static const std::pair<GUID, const char16_t*> classes[] = {
      {IID_OF(ILWObject), u"object"},         {IID_OF(ILWElementOps), u"object"},
      {LWKind::Element43, u"object"},         {LWKind::LayoutElement, u"object"},
      {IID_OF(ILWPanelElement), u"panel"},    {LWKind::TabsPanel, u"tabs"},
      {IID_OF(ILWTextElement), u"text"},      {LWKind::Label, u"text"},
      {IID_OF(ILWImageElement), u"image"},    {IID_OF(ILWControlCore), u"picture"},
      {IID_OF(ILWPushButton), u"button"},     {IID_OF(ILWEditCtrl), u"edit"},
      {IID_OF(ILWRichEditCtrl), u"richedit"}, {LWKind::RichText, u"richedit"},
      {LWKind::CheckBox, u"check"},           {IID_OF(ILWWebView), u"web"},
      {IID_OF(ILWWindowCore), u"window"},     {IID_OF(ILWPopupWindow), u"window"},
      {IID_OF(ILWWindow), u"window"},         {IID_OF(ILWTabButton), u"tabbutton"},
      {IID_OF(ILWRadioGroup), u"radiogroup"},
      {IID_OF(IListLayout), u"list"},         {IID_OF(ILWFrameElement), u"frame"},
      {IID_OF(ILWFillElement), u"fill"},      {IID_OF(IContactHeadEx), u"head"},
      {IID_OF(IContactHead), u"head"},        {IID_OF(IMenuExtRoute), u"menuroute"},
      {IID_OF(ILWSelectionRect), u"marquee"}, {LWKind::ImageElement, u"image"},
      {IID_OF(ILWListCtrl), u"list"},         {IID_OF(ILWWebControl), u"web"},
      {IID_OF(ILWMarkupText), u"text"},
  };
  for (const auto& [id, kind] : classes) {
    if (id == clsid) return CreateKind(kind);
  }
  if (clsid == IID_OF(ILWFont)) return CreateFontObject();
  auto make = [](auto object) { return object ? ComPtr<IUnknown>(object->GetInnerUnknown()) : ComPtr<IUnknown>(); };
  if (clsid == IID_OF(ILWPopupMenu)) return make(com::MakeCom<CPopupMenu>());
  if (clsid == IID_OF(ILWStateObject)) return make(com::MakeCom<CStateObject>());
  if (clsid == IID_OF(IMenuExtRegistration)) return make(com::MakeCom<CMenuExtRegistration>());
  return {};
}

}  // namespace lwimpl

using namespace lwimpl;

namespace Util::LW {

HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  Standin::Record("lw", "Util::LW::CreateObject", GuidToString(clsid) + ", " + GuidToString(iid));
  ComPtr<IUnknown> made = CreateClass(clsid);
  if (!made) return CLASS_E_CLASSNOTAVAILABLE;
  return made->QueryInterface(iid, out);
}

HRESULT RawCreateLWElementByXtml(LPCWSTR layout, ILWObject** element, IUnknown* parent, LPCWSTR pluginId,
                                 DWORD flag) {
  if (!element) return E_POINTER;
  std::u16string name = ToText(layout);
  Standin::Record("lw", "Util::LW::RawCreateLWElementByXtml",
                  Utf8(name) + ", " + (*element ? "into" : "new") + ", " + Utf8(ToText(pluginId)) + ", " +
                      std::to_string(flag));
  std::size_t bar = name.find(u'|');
  if (name.empty() || bar == std::u16string::npos || bar == 0 || bar + 1 == name.size()) return E_INVALIDARG;
  std::u16string file = name.substr(0, bar);
  std::string node = Utf8(name.substr(bar + 1));
  if (file.find(u':') == std::u16string::npos) file = ToText(pluginId) + u"xtml:" + file;

  ElementCore* target = nullptr;
  if (*element) {
    target = Lookup(*element);
    if (!target || target->destroyed) return E_INVALIDARG;
  }
  ElementCore* parentCore = nullptr;
  if (parent) {
    parentCore = Lookup(parent);
    if (!parentCore || parentCore->destroyed) return E_INVALIDARG;
  }

  std::vector<BYTE> bytes;
  if (!FS::ReadWholeFile(file, &bytes, 4u << 20)) return E_FAIL;
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size())) return E_FAIL;
  pugi::xml_node found;
  for (pugi::xml_node n = doc.document_element().first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element && node == n.attribute("name").value()) {
      found = n;
      break;
    }
  }
  if (!found || !KindOfTag(found.name()) || !AllKindsKnown(found)) return E_FAIL;

  ComPtr<IUnknown> made;
  if (!target) {
    made = CreateKind(KindOfTag(found.name()));
    target = made ? Lookup(made.Get()) : nullptr;
    if (!target) return E_OUTOFMEMORY;
  }
  ComPtr<IUnknown> keep(target->Self());
  BuildInto(target, found);
  if (parentCore && target->parent != parentCore) parentCore->Append(keep.Get());
  if (made) return made->QueryInterface(IID_OF(ILWObject), reinterpret_cast<void**>(element));
  return S_OK;
}

BOOL IsAccessibilityEnabled() {
  Standin::Record("lw", "Util::LW::IsAccessibilityEnabled");
  return lwimpl::Script().accessibility;
}

DWORD PopupMenu(ILWPopupMenu* menu, IUnknown* owner) {
  Standin::Record("lw", "Util::LW::PopupMenu");
  if (!menu) return 0;
  LONG x = 0, y = 0;
  if (ElementCore* core = Lookup(owner)) {
    x = core->rect.left;
    y = core->rect.bottom;
  }
  DWORD chosen = 0;
  if (FAILED(menu->TrackPopup(owner, x, y, &chosen))) return 0;
  return chosen;
}

LRESULT DispatchFrameMsg(IUnknown* element, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c) {
  Standin::Record("lw", "Util::LW::DispatchFrameMsg", msg ? std::to_string(msg->message) : "null");
  return DispatchOn(Lookup(element), msg, a, b, c);
}

POINT PointInElement(IUnknown* element, const LWMsgRecord* msg) {
  ElementCore* core = Lookup(element);
  if (!core || !msg) return POINT{0, 0};
  const POINT origin = OriginInRoot(core);
  return POINT{static_cast<LONG>(msg->data[0]) - origin.x, static_cast<LONG>(msg->data[1]) - origin.y};
}

// An element is shown in its nearest window: one without a handle yet shows nothing, even
// inside another window.
HWND GetElementFrame(IUnknown* element) {
  for (ElementCore* core = Lookup(element); core; core = core->parent) {
    ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(core->OwnUnknown());
    if (!window) continue;
    HWND frame = nullptr;
    return SUCCEEDED(window->GetWndHandle(&frame)) ? frame : nullptr;
  }
  return nullptr;
}

BOOL GetElementScreenRect(IUnknown* element, RECT* rect) {
  ElementCore* core = Lookup(element);
  if (!core || !rect) return FALSE;
  const ElementCore* root = core;
  while (root->parent) root = root->parent;
  const POINT origin = OriginInRoot(core);
  const LONG x = root->rect.left + origin.x, y = root->rect.top + origin.y;
  *rect = RECT{x, y, x + core->rect.right - core->rect.left, y + core->rect.bottom - core->rect.top};
  return TRUE;
}

HWND TopFrameFromPoint(POINT point) {
  Standin::Record("lw", "Util::LW::TopFrameFromPoint", std::to_string(point.x) + "," + std::to_string(point.y));
  return TopFrame();
}

HRESULT PrintFrame(IUnknown* element, IUnknown** image) {
  if (!image) return E_POINTER;
  *image = nullptr;
  ElementCore* core = Lookup(element);
  Standin::Record("lw", "Util::LW::PrintFrame", core ? Utf8(core->name) : "?");
  if (!core) return E_INVALIDARG;
  ComPtr<IUnknown> picture = CreateKind(u"picture");
  if (!picture) return E_OUTOFMEMORY;
  *image = picture.Detach();
  return S_OK;
}

// The stand-in's drop source and its data object are byte buffers holding the copy.
HRESULT CreateDropSource(const BYTE* data, DWORD size, IUnknown** source, IUnknown** dataObject) {
  if (!source || !dataObject) return E_POINTER;
  *source = *dataObject = nullptr;
  if (!data && size) return E_INVALIDARG;
  std::string hex;
  for (DWORD i = 0; i < size; ++i) {
    static const char digits[] = "0123456789ABCDEF";
    hex += digits[data[i] >> 4];
    hex += digits[data[i] & 0xF];
  }
  Standin::Record("lw", "Util::LW::CreateDropSource", hex);
  ComPtr<IRZBuffer> copy, object;
  if (!Util::Data::CreateRZBuffer(copy.ReleaseAndGetAddressOf()) ||
      !Util::Data::CreateRZBuffer(object.ReleaseAndGetAddressOf()))
    return E_OUTOFMEMORY;
  copy->SetData(data, size);
  object->SetData(data, size);
  *source = copy.Detach();
  *dataObject = object.Detach();
  return S_OK;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  Standin::Record("lw", "InvalidateRect",
                  (rect ? RectText(*rect) : std::string("all")) + (erase ? ", erase" : "") + (window ? "" : ", no window"));
  return window ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  Standin::Record("lw", "UpdateWindow", window ? "" : "no window");
  return window ? TRUE : FALSE;
}

}  // namespace Util::LW

namespace Util::Misc {
DWORD TrackPopupMenuForAppbar(ILWPopupMenu* menu, IUnknown* owner, LONG x, LONG y, DWORD flag) {
  Standin::Record("lw", "Util::Misc::TrackPopupMenuForAppbar",
                  std::to_string(x) + "," + std::to_string(y) + ", " + std::to_string(flag));
  DWORD chosen = 0;
  if (!menu || FAILED(menu->TrackPopup(owner, x, y, &chosen))) return 0;
  return chosen;
}
}  // namespace Util::Misc

namespace Util::Metadata {

HRESULT TransMd2LWElement(IRZData* metadata, LPCWSTR key, IUnknown** element) {
  if (!element) return E_POINTER;
  *element = nullptr;
  void* value = nullptr;
  if (FAILED(Get(metadata, key, kColor, &value))) return E_FAIL;
  const DWORD argb = *static_cast<DWORD*>(value);
  FreeData(value);
  ComPtr<IUnknown> fill = CreateKind(u"fill");
  ComPtr<ILWFillElement> colours = QueryAs<ILWFillElement>(fill.Get());
  if (!colours) return E_OUTOFMEMORY;
  colours->SetFillColors(argb, argb);
  *element = fill.Detach();
  return S_OK;
}


HRESULT Get(IRZData* metadata, LPCWSTR key, DWORD kind, void** value) {
  if (!value) return E_INVALIDARG;
  *value = nullptr;
  if (!metadata || !key || kind < kText || kind > kBool) return E_INVALIDARG;
  CRZBSTR text;
  if (FAILED(metadata->GetStr(key, &text))) return E_FAIL;
  std::string s = Utf8(text.view());
  switch (kind) {
    case kText: {
      auto* out = static_cast<char16_t*>(std::calloc(text.Length() + 1, sizeof(char16_t)));
      if (!out) return E_OUTOFMEMORY;
      std::memcpy(out, text.view().data(), text.Length() * sizeof(char16_t));
      *value = out;
      return S_OK;
    }
    case kNumber: {
      LONG v = 0;
      if (!ParseLongs(s.c_str(), &v, 1)) return E_FAIL;
      auto* out = static_cast<LONG*>(std::malloc(sizeof(LONG)));
      if (!out) return E_OUTOFMEMORY;
      *out = v;
      *value = out;
      return S_OK;
    }
    case kColor: {
      DWORD argb = 0;
      if (!s.empty() && s[0] == '#') {
        // Exactly six or eight hex digits: strtoul alone would also take a sign, blanks
        // or a "0x" prefix.
        if (s.size() != 7 && s.size() != 9) return E_FAIL;
        if (!std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c); })) return E_FAIL;
        unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
        argb = static_cast<DWORD>(v) | (s.size() == 7 ? 0xFF000000u : 0u);
      } else {
        LONG v[4];
        if (!ParseLongs(s.c_str(), v, 4)) return E_FAIL;
        for (LONG c : v) {
          if (c < 0 || c > 255) return E_FAIL;
        }
        argb = (DWORD(v[0]) << 24) | (DWORD(v[1]) << 16) | (DWORD(v[2]) << 8) | DWORD(v[3]);
      }
      auto* out = static_cast<DWORD*>(std::malloc(sizeof(DWORD)));
      if (!out) return E_OUTOFMEMORY;
      *out = argb;
      *value = out;
      return S_OK;
    }
    case kRect: {
      LONG v[4];
      if (!ParseLongs(s.c_str(), v, 4)) return E_FAIL;
      auto* out = static_cast<RECT*>(std::malloc(sizeof(RECT)));
      if (!out) return E_OUTOFMEMORY;
      *out = {v[0], v[1], v[2], v[3]};
      *value = out;
      return S_OK;
    }
    case kBool: {
      if (s != "1" && s != "0" && s != "true" && s != "false") return E_FAIL;
      auto* out = static_cast<BOOL*>(std::malloc(sizeof(BOOL)));
      if (!out) return E_OUTOFMEMORY;
      *out = IsTrue(s.c_str()) ? TRUE : FALSE;
      *value = out;
      return S_OK;
    }
    default:
      return E_INVALIDARG;
  }
}

void FreeData(void* value) { std::free(value); }

}  // namespace Util::Metadata

RECT CLWAnchor::Place(const RECT& p) const {
  RECT r{};
  const bool left = m_flags & kLeft, right = m_flags & kRight, top = m_flags & kTop, bottom = m_flags & kBottom;
  if (left && right) {
    r.left = p.left + m_dx;
    r.right = p.right - m_cx;
  } else if (right) {
    r.right = p.right - m_dx;
    r.left = r.right - m_cx;
  } else {
    r.left = p.left + m_dx;
    r.right = r.left + m_cx;
  }
  if (top && bottom) {
    r.top = p.top + m_dy;
    r.bottom = p.bottom - m_cy;
  } else if (bottom) {
    r.bottom = p.bottom - m_dy;
    r.top = r.bottom - m_cy;
  } else {
    r.top = p.top + m_dy;
    r.bottom = r.top + m_cy;
  }
  return r;
}

void CLWAnchor::AddAnchor(DWORD own, DWORD reference, const RECT& rect, LONG dx, LONG dy) {
  const LONG x = reference & kLeft ? rect.left : reference & kRight ? rect.right : (rect.left + rect.right) / 2;
  const LONG y = reference & kTop ? rect.top : reference & kBottom ? rect.bottom : (rect.top + rect.bottom) / 2;
  const bool refX = reference & (kLeft | kRight | kCenterX), refY = reference & (kTop | kBottom | kCenterY);
  const DWORD points[6] = {kLeft, kRight, kCenterX, kTop, kBottom, kCenterY};
  for (int i = 0; i < 6; ++i) {
    if (!(own & points[i]) || !(i < 3 ? refX : refY)) continue;
    m_ties[i] = {true, i < 3 ? x + dx : y + dy};
  }
}

RECT CLWAnchor::GetAnchorResult(SIZE size) const {
  auto axis = [](const Tie* t, LONG extent, LONG* low, LONG* high) {
    if (t[0].set && t[1].set) {
      *low = t[0].value;
      *high = t[1].value;
    } else if (t[0].set) {
      *low = t[0].value;
      *high = *low + extent;
    } else if (t[1].set) {
      *high = t[1].value;
      *low = *high - extent;
    } else if (t[2].set) {
      *low = t[2].value - extent / 2;
      *high = *low + extent;
    } else {
      *low = 0;
      *high = extent;
    }
  };
  RECT r{};
  axis(&m_ties[0], size.cx, &r.left, &r.right);
  axis(&m_ties[3], size.cy, &r.top, &r.bottom);
  return r;
}

HRESULT CLWAnchor::Apply(IUnknown* element) const {
  ElementCore* core = Lookup(element);
  if (!core || !core->parent) return E_FAIL;
  const RECT& pr = core->parent->rect;
  RECT local = Place({0, 0, pr.right - pr.left, pr.bottom - pr.top});
  ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(core->Self());
  return ops ? ops->SetRect(&local) : E_FAIL;
}

// ---------------------------------------------------------------------------------------
// Control surface

namespace LWStandin {

IUnknown* ElementOf(IUnknown* p) {
  ElementCore* core = Lookup(p);
  return core ? core->OwnUnknown() : nullptr;
}

ComPtr<ILWObject> Find(IUnknown* root, const std::u16string& name) {
  ElementCore* core = Lookup(root);
  if (!core) return {};
  if (core->name == name) return core->Handed();
  ElementCore* found = core->FindDescendant(name);
  return found ? found->Handed() : ComPtr<ILWObject>();
}

ComPtr<ILWObject> FindLive(const std::u16string& name) {
  for (ElementCore* core : LiveElements())
    if (!core->destroyed && core->name == name) return core->Handed();
  return {};
}

IUnknown* OuterOf(IUnknown* element) {
  ElementCore* core = Lookup(element);
  return core ? core->outer : nullptr;
}

HRESULT RaiseEvent(IUnknown* element, LONG id, IRZData* arg) {
  ElementCore* core = Lookup(element);
  return core ? RaiseOn(core, id, arg, nullptr) : E_INVALIDARG;
}

LRESULT RaiseMessage(IUnknown* element, DWORD message, DWORD data0, DWORD data1) {
  LWMsgRecord msg;
  msg.message = message;
  msg.data[0] = data0;
  msg.data[1] = data1;
  LONG_PTR a = 0, b = 0;
  return DispatchOn(Lookup(element), &msg, &a, &b, 0);
}

void Destroy(IUnknown* element) { DestroyCore(Lookup(element)); }

std::vector<std::string> Calls(IUnknown* element) {
  ElementCore* core = Lookup(element);
  return core ? core->calls : std::vector<std::string>();
}
void ClearCalls(IUnknown* element) {
  if (ElementCore* core = Lookup(element)) core->calls.clear();
}
std::u16string Name(IUnknown* element) {
  ElementCore* core = Lookup(element);
  return core ? core->name : std::u16string();
}
std::u16string Kind(IUnknown* element) {
  ElementCore* core = Lookup(element);
  return core ? core->kind : std::u16string();
}
std::u16string Text(IUnknown* element) {
  ElementCore* core = Lookup(element);
  return core ? core->text : std::u16string();
}
RECT Rect(IUnknown* element) {
  ElementCore* core = Lookup(element);
  return core ? core->rect : RECT{0, 0, 0, 0};
}
bool Visible(IUnknown* element) {
  ElementCore* core = Lookup(element);
  return core && core->visible;
}
bool Enabled(IUnknown* element) {
  ElementCore* core = Lookup(element);
  return core && core->enabled;
}
bool Destroyed(IUnknown* element) {
  ElementCore* core = Lookup(element);
  return core && core->destroyed;
}
std::u16string Metadata(IUnknown* element, const std::u16string& key) {
  ElementCore* core = Lookup(element);
  if (!core) return {};
  return Util::Data::GetRZDataStr(core->metadata.Get(), key.c_str()).str();
}
std::size_t EventSinkCount(IUnknown* element) {
  ElementCore* core = Lookup(element);
  return core ? core->eventSinks.size() : 0;
}
std::size_t MessageSinkCount(IUnknown* element) {
  ElementCore* core = Lookup(element);
  return core ? core->msgSinks.size() : 0;
}
std::size_t DestroyedSinkCount(IUnknown* element) {
  ElementCore* core = Lookup(element);
  return core ? core->destroyedSinks.size() : 0;
}
std::vector<ComPtr<ILWObject>> Children(IUnknown* element) {
  std::vector<ComPtr<ILWObject>> out;
  if (ElementCore* core = Lookup(element)) {
    for (auto& ch : core->children) out.push_back(ch.core->Handed());
  }
  return out;
}

void AddMenuExtension(REFGUID routeKey, std::u16string name, std::u16string text, IRZData* properties) {
  Script().menuExtensions.push_back({routeKey, std::move(name), std::move(text), ComPtr<IRZData>(properties)});
}
void SetTopFrame(HWND frame) { Script().topFrame = frame; }

std::vector<MenuItemView> MenuItems(ILWPopupMenu* menu) {
  std::vector<MenuItemView> out;
  LONG count = 0;
  if (!menu || FAILED(menu->GetItemCount(&count))) return out;
  for (LONG i = 0; i < count; ++i) {
    MenuItemView view;
    CRZBSTR text;
    DWORD flags = 0;
    menu->GetItem(i, &view.id, &text, &flags);
    view.text = std::u16string(text.view());
    view.enabled = !(flags & LWMF_GRAYED);
    view.checked = (flags & LWMF_CHECKED) != 0;
    out.push_back(std::move(view));
  }
  return out;
}

void QueueMenuChoice(DWORD id) { Script().menuChoices.push_back({id, {}, false}); }
void QueueMenuChoiceByText(std::u16string text) { Script().menuChoices.push_back({0, std::move(text), true}); }
void SetModalHandler(std::function<LONG(IUnknown*)> handler) { Script().modal = std::move(handler); }

std::size_t LiveObjectCount() { return LiveObjects(); }

std::string LiveObjectReport() {
  std::string out;
  for (ElementCore* core : LiveElements()) {
    out += Utf8(core->kind) + " '" + Utf8(core->name) + "'" + (core->outer ? " (with outer)" : "") + "\n";
  }
  std::size_t others = LiveObjects() - LiveElements().size();
  if (others) out += std::to_string(others) + " menu(s)\n";
  return out;
}

void SetAccessibilityEnabled(BOOL enabled) { Script().accessibility = enabled; }
void SetWebHostsFlash(bool hosts) { Script().webHostsFlash = hosts; }

void Reset() {
  Script().menuChoices.clear();
  Script().modal = nullptr;
  Script().accessibility = FALSE;
  Script().menuExtensions.clear();
  Script().topFrame = nullptr;
  Script().webHostsFlash = true;
}

LRESULT PointerMessage(IUnknown* element, DWORD message, LONG x, LONG y) {
  ElementCore* core = Lookup(element);
  if (!core) return 0;
  const POINT origin = OriginInRoot(core);
  return RaiseMessage(element, message, static_cast<DWORD>(x + origin.x), static_cast<DWORD>(y + origin.y));
}

HRESULT DragSelection(IUnknown* marquee, RECT selection) {
  ElementCore* core = Lookup(marquee);
  if (!core || core->kind != u"marquee") return E_INVALIDARG;
  if (core->aspectX > 0 && core->aspectY > 0)
    selection.bottom = selection.top + (selection.right - selection.left) * core->aspectY / core->aspectX;
  core->selection = selection;
  core->Record("user drag", RectText(selection));
  return RaiseOn(core, LWEvent::SelectionChanged, nullptr, nullptr);
}

RECT Selection(IUnknown* marquee) {
  ElementCore* core = Lookup(marquee);
  return core && core->selection ? *core->selection : RECT{0, 0, 0, 0};
}

}  // namespace LWStandin
