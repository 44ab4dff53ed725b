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
#include "lw/standin/LWStandin.h"
#include "standin/Journal.h"
#include "trellis/FS.h"

namespace lwimpl {
namespace {

struct Scripts {
  std::vector<MenuChoice> menuChoices;
  std::function<LONG(IUnknown*)> modal;
  BOOL accessibility = FALSE;
};
Scripts& Script() {
  static Scripts s;
  return s;
}

// A pop-up menu: items in order; TrackPopup answers the next scripted choice.
class CPopupMenu final : public com::ComObject<ILWPopupMenu> {
 public:
  CPopupMenu() { CountObject(+1); }
  ~CPopupMenu() override { CountObject(-1); }

  HRESULT STDMETHODCALLTYPE AppendItem(DWORD id, LPCWSTR text, DWORD flags) override {
    Standin::Record("lw", "ILWPopupMenu::AppendItem", std::to_string(id) + ", " + Utf8(ToText(text)));
    m_items.push_back({id, ToText(text), flags});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AppendSeparator() override {
    Standin::Record("lw", "ILWPopupMenu::AppendSeparator");
    m_items.push_back({0, {}, 0});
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
    const Item& item = m_items[static_cast<std::size_t>(index)];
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
      for (const Item& item : m_items)
        if (item.id != 0 && item.text == text && !(item.flags & LWMF_GRAYED)) return item.id;
      return 0;
    });
    return S_OK;
  }

 private:
  struct Item {
    DWORD id;
    std::u16string text;
    DWORD flags;
  };
  std::vector<Item> m_items;
};

// ---- layouts

const std::pair<const char*, const char16_t*> kKindTags[] = {
    {"object", u"object"}, {"element", u"object"}, {"panel", u"panel"},     {"text", u"text"},
    {"image", u"image"},   {"picture", u"picture"}, {"button", u"button"},   {"edit", u"edit"},
    {"richedit", u"richedit"}, {"check", u"check"},  {"web", u"web"},        {"window", u"window"},
    {"tabs", u"tabs"},         {"tabbutton", u"tabbutton"}, {"radiogroup", u"radiogroup"}, {"radio", u"radio"},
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
  };
  for (const auto& [id, kind] : classes) {
    if (id == clsid) return CreateKind(kind);
  }
  if (clsid == IID_OF(ILWFont)) return CreateFontObject();
  if (clsid == IID_OF(ILWPopupMenu)) {
    ComPtr<CPopupMenu> menu = com::MakeCom<CPopupMenu>();
    return menu ? ComPtr<IUnknown>(menu->GetInnerUnknown()) : ComPtr<IUnknown>();
  }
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

}  // namespace Util::LW

namespace Util::Metadata {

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

void Reset() {
  Script().menuChoices.clear();
  Script().modal = nullptr;
  Script().accessibility = FALSE;
}

}  // namespace LWStandin
