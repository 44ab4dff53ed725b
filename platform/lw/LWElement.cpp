// The stand-in's elements: one COM class per element kind over a common base that
// implements the element set.
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <unordered_set>

#include "lw/LWInternal.h"
#include "lw/LWList.h"
#include "standin/Journal.h"
#include "standin/Utf.h"
#include "win32/WinUser.h"

namespace lwimpl {

// ---------------------------------------------------------------------------------------
// Text helpers

std::string Utf8(std::u16string_view text) { return Standin::Utf8(text); }
std::u16string Utf16(std::string_view text) { return Standin::Utf16(text); }

std::u16string ToText(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

POINT OriginInRoot(const ElementCore* core) {
  POINT origin{0, 0};
  for (; core && core->parent; core = core->parent) {
    origin.x += core->rect.left;
    origin.y += core->rect.top;
  }
  return origin;
}

std::string RectText(const RECT& r) {
  std::ostringstream s;
  s << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  return s.str();
}

namespace {

HRESULT CopyText(const std::u16string& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

template <class T>
HRESULT Hand(ComPtr<T> p, T** out) {
  if (!out) return E_POINTER;
  *out = p.Detach();
  return *out ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------------------------------
// Registry

struct Registry {
  std::unordered_set<ElementCore*> elements;
  std::size_t objects = 0;
};
Registry& Reg() {
  static Registry r;
  return r;
}

}  // namespace

void CountObject(int delta) { Reg().objects = static_cast<std::size_t>(static_cast<long>(Reg().objects) + delta); }
std::size_t LiveObjects() { return Reg().objects; }
std::vector<ElementCore*> LiveElements() { return {Reg().elements.begin(), Reg().elements.end()}; }

ElementCore* Lookup(IUnknown* p) {
  if (!p) return nullptr;
  ComPtr<IUnknown> identity = QueryAs<IUnknown>(p);
  if (!identity) return nullptr;
  for (ElementCore* core : Reg().elements) {
    if (core->OwnUnknown() == identity.Get()) return core;
  }
  for (ElementCore* core : Reg().elements) {
    if (core->outer && QueryAs<IUnknown>(core->outer).Get() == identity.Get()) return core;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// ElementCore

ElementCore::ElementCore(std::u16string k) : kind(std::move(k)) {
  Reg().elements.insert(this);
  CountObject(+1);
  Util::Data::CreateRZData(metadata.ReleaseAndGetAddressOf());
}

ElementCore::~ElementCore() {
  Reg().elements.erase(this);
  CountObject(-1);
}

void ElementCore::Record(const char* method, const std::string& args) {
  calls.push_back(std::string(method) + "(" + args + ")");
  Standin::Record("lw", method, Utf8(name) + (args.empty() ? "" : ": " + args));
}

HRESULT ElementCore::Append(IUnknown* child) {
  ElementCore* c = Lookup(child);
  if (!c) return E_INVALIDARG;
  for (ElementCore* a = this; a; a = a->parent) {
    if (a == c) return E_INVALIDARG;  // a cycle
  }
  if (c->parent == this) return S_FALSE;
  if (destroyed) return E_FAIL;
  ComPtr<IUnknown> held(c->Self());
  if (c->parent) c->parent->Remove(c);
  c->parent = this;
  children.push_back({held, c});
  ChildAppended(c);
  return S_OK;
}

HRESULT ElementCore::Remove(ElementCore* child) {
  auto it = std::find_if(children.begin(), children.end(), [&](const Child& ch) { return ch.core == child; });
  if (it == children.end()) return S_FALSE;
  ComPtr<IUnknown> held = std::move(it->held);
  children.erase(it);
  child->parent = nullptr;
  held.Reset();  // may be the child's last reference
  return S_OK;
}

ElementCore* ElementCore::FindDescendant(const std::u16string& wanted) {
  for (const Child& ch : children) {
    if (ch.core->name == wanted) return ch.core;
    if (ElementCore* found = ch.core->FindDescendant(wanted)) return found;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// The framework's paths

HRESULT RaiseOn(ElementCore* core, LONG id, IRZData* arg, LWEventRecord* record) {
  ComPtr<IUnknown> keep(core->Self());
  ComPtr<ILWElementPart16> handler = QueryAs<ILWElementPart16>(keep.Get());
  ComPtr<ILWObject> source = core->Handed();
  if (!handler) return E_FAIL;
  LRESULT result = 0;
  return handler->HandleEvent(source.Get(), id, arg, record, &result);
}

LRESULT DispatchOn(ElementCore* core, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c) {
  if (!core || !msg) return 0;
  ComPtr<IUnknown> keepSource(core->Self());
  ComPtr<ILWObject> source = core->Handed();
  for (ElementCore* n = core; n; n = n->parent) {
    ComPtr<IUnknown> keep(n->Self());
    ComPtr<ILWElementPart4> handler = QueryAs<ILWElementPart4>(keep.Get());
    if (!handler) continue;
    if (LRESULT r = handler->HandleMessage(source.Get(), msg, a, b, c)) return r;
    if (!Lookup(keep.Get())) break;  // the element went away while handling
  }
  return 0;
}

void DestroyCore(ElementCore* core) {
  if (!core || core->destroyed) return;
  core->destroyed = true;
  ComPtr<IUnknown> keep(core->Self());
  ComPtr<IUnknown> own(core->OwnUnknown());
  RaiseOn(core, LWEvent::Destroying, nullptr, nullptr);
  ComPtr<ILWObject> me = core->Handed();
  auto destroyedSinks = core->destroyedSinks;
  for (auto& sink : destroyedSinks) sink->OnElementDestroyed(me.Get());
  auto children = std::move(core->children);
  core->children.clear();
  for (auto& ch : children) {
    DestroyCore(ch.core);
    ch.core->parent = nullptr;
  }
  children.clear();
  core->eventSinks.clear();
  core->msgSinks.clear();
  core->destroyedSinks.clear();
  core->DroppedByFramework();
  if (ComPtr<ILWObject> obj = QueryAs<ILWObject>(keep.Get())) obj->Uninitialize();
  if (core->parent) core->parent->Remove(core);
}

namespace {

// ---------------------------------------------------------------------------------------
// The element set, shared by every kind

template <class... Kinds>
class CElementBase : public com::ComObject<ILWObject, ILWElementOps, ILWElementView, IDispatch, ILWElementPart4,
                                           ILWElementPart12, ILWElementPart16, ILWElementPart20, ILWElementStyle,
                                           Kinds...>,
                     public ElementCore {
 public:
  explicit CElementBase(std::u16string k) : ElementCore(std::move(k)) {}

  IUnknown* OwnUnknown() override { return this->GetInnerUnknown(); }

  // Last release of an element the framework did not destroy: its destroying event and
  // notifications still go out, then its children are let go.
  void BeforeDestroy() {
    outer = nullptr;  // an outer object detaches before it lets go; never call a dead one
    if (!destroyed) {
      destroyed = true;
      RaiseOn(this, LWEvent::Destroying, nullptr, nullptr);
      ComPtr<ILWObject> me = Handed();
      auto sinks = destroyedSinks;
      for (auto& sink : sinks) sink->OnElementDestroyed(me.Get());
    }
    eventSinks.clear();
    msgSinks.clear();
    destroyedSinks.clear();
    auto kids = std::move(children);
    children.clear();
    for (auto& ch : kids) ch.core->parent = nullptr;
    kids.clear();
  }

  // ILWObject
  HRESULT STDMETHODCALLTYPE Initialize(IUnknown* parentObject, LONG_PTR value) override {
    Record("ILWObject::Initialize", std::to_string(value));
    if (!parentObject) return S_OK;
    ElementCore* p = Lookup(parentObject);
    if (!p) return E_INVALIDARG;
    HRESULT hr = p->Append(Self());
    return FAILED(hr) ? hr : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Uninitialize() override {
    Record("ILWObject::Uninitialize");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetMetadata(IRZData* bag) override {
    std::string fields;
    if (bag) {
      DWORD count = 0;
      bag->GetFieldCount(&count);
      for (DWORD i = 0; i < count; ++i) {
        CRZBSTR key;
        if (FAILED(bag->GetFieldName(i, &key))) continue;
        Util::Data::CopyRZDataField(bag, metadata.Get(), key.Get());
        CRZStringW v = Util::Data::GetRZDataStr(bag, key.Get());
        fields += (fields.empty() ? "" : ",") + Utf8(key.view()) + "=" + Utf8(v.view());
      }
    }
    Record("ILWObject::SetMetadata", fields);
    return bag ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE GetMetadata(IRZData** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IRZData> copy;
    if (!Util::Data::CreateRZData(copy.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
    metadata->CopyTo(copy.Get());
    *out = copy.Detach();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateFromLayout(IUnknown*, DWORD_PTR) override {
    Record("ILWObject::CreateFromLayout");
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE AttachOuter(IUnknown* newOuter) override {
    Record("ILWObject::AttachOuter", newOuter ? "outer" : "null");
    outer = newOuter;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetElement(ILWElementOps** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    Record("ILWObject::GetElement");
    return Hand(QueryAs<ILWElementOps>(Self()), out);
  }

  // ILWElementOps
  HRESULT STDMETHODCALLTYPE GetName(BSTR* out) override { return CopyText(name, out); }
  HRESULT STDMETHODCALLTYPE SetName(LPCWSTR n) override {
    Record("ILWElementOps::SetName", Utf8(ToText(n)));
    name = ToText(n);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetKind(BSTR* out) override { return CopyText(kind, out); }
  HRESULT STDMETHODCALLTYPE GetParentElement(ILWObject** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return parent ? Hand(parent->Handed(), out) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE GetChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(children.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetChildAt(LONG index, ILWObject** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return E_INVALIDARG;
    return Hand(children[static_cast<std::size_t>(index)].core->Handed(), out);
  }
  HRESULT STDMETHODCALLTYPE AppendChild(IUnknown* child) override {
    ElementCore* c = Lookup(child);
    Record("ILWElementOps::AppendChild", c ? Utf8(c->name) : "?");
    return Append(child);
  }
  HRESULT STDMETHODCALLTYPE RemoveChild(IUnknown* child) override {
    ElementCore* c = Lookup(child);
    Record("ILWElementOps::RemoveChild", c ? Utf8(c->name) : "?");
    return c ? Remove(c) : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE FindChildByName(LPCWSTR wanted, ILWObject** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!wanted) return E_INVALIDARG;
    Record("ILWElementOps::FindChildByName", Utf8(wanted));
    ElementCore* found = FindDescendant(wanted);
    return found ? Hand(found->Handed(), out) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE SetRect(const RECT* r) override {
    if (!r) return E_POINTER;
    Record("ILWElementOps::SetRect", RectText(*r));
    rect = *r;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRect(RECT* r) override {
    if (!r) return E_POINTER;
    *r = rect;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Show(BOOL hidden) override {
    Record("ILWElementOps::Show", hidden ? "hidden" : "shown");
    visible = !hidden;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsVisible(BOOL* v) override {
    if (!v) return E_POINTER;
    *v = visible ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Enable(BOOL e) override {
    Record("ILWElementOps::Enable", e ? "1" : "0");
    enabled = e != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsEnabled(BOOL* e) override {
    if (!e) return E_POINTER;
    *e = enabled ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetText(LPCWSTR t) override {
    Record("ILWElementOps::SetText", Utf8(ToText(t)));
    text = ToText(t);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetText(BSTR* out) override { return CopyText(text, out); }
  HRESULT STDMETHODCALLTYPE Redraw(LONG flags) override {
    Record("ILWElementOps::Redraw", std::to_string(flags));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDrawRect(RECT* r) override {
    if (!r) return E_POINTER;
    *r = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AdviseDestroyed(ILWElementDestroyedSink* sink) override {
    if (!sink) return E_INVALIDARG;
    if (destroyed) return E_FAIL;
    Record("ILWElementOps::AdviseDestroyed");
    for (auto& s : destroyedSinks) {
      if (s.Get() == sink) return S_FALSE;
    }
    destroyedSinks.emplace_back(sink);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE UnadviseDestroyed(ILWElementDestroyedSink* sink) override {
    Record("ILWElementOps::UnadviseDestroyed");
    auto it = std::find_if(destroyedSinks.begin(), destroyedSinks.end(), [&](auto& s) { return s.Get() == sink; });
    if (it == destroyedSinks.end()) return S_FALSE;
    destroyedSinks.erase(it);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetOption(LONG option, LONG_PTR value) override {
    Record("ILWElementOps::SetOption", std::to_string(option) + "," + std::to_string(value));
    for (auto& o : options) {
      if (o.first == option) {
        o.second = value;
        return S_OK;
      }
    }
    options.push_back({option, value});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetOption(LONG option, LONG_PTR* value) override {
    if (!value) return E_POINTER;
    *value = 0;
    for (auto& o : options) {
      if (o.first == option) {
        *value = o.second;
        return S_OK;
      }
    }
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE DrawTo(Canvex::Canvas* canvas, const RECT* r) override {
    if (!canvas || !r) return E_INVALIDARG;
    Record("ILWElementOps::DrawTo", RectText(*r));
    DrawLook(canvas, *r);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetWidth(LONG width, DWORD flags) override {
    Record("ILWElementOps::SetWidth", std::to_string(width) + "," + std::to_string(flags));
    if (width < 0) return E_INVALIDARG;
    rect.right = rect.left + width;
    return S_OK;
  }
  // Also ILWElementStyle::SetMargins (the same operation under the style interface): kept
  // for the layout and the renderer, and as the "margin" metadata.
  HRESULT STDMETHODCALLTYPE SetMargins(LONG left, LONG top, LONG right, LONG bottom) override {
    margins = {left, top, right, bottom};
    Record("ILWElementOps::SetMargins", RectText(margins));
    return metadata->SetStr(u"margin", Utf16(RectText(margins)).c_str());
  }
  HRESULT STDMETHODCALLTYPE SetCursorFile(LPCWSTR file) override {
    Record("ILWElementOps::SetCursorFile", Utf8(ToText(file)));
    return S_OK;
  }

  // ILWElementView
  HRESULT STDMETHODCALLTYPE GetViewObject(ILWObject** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Hand(Handed(), out);
  }
  HRESULT STDMETHODCALLTYPE Invalidate() override {
    Record("ILWElementView::Invalidate");
    return S_OK;
  }

  // ILWElementPart4: the default message handling.
  LRESULT STDMETHODCALLTYPE HandleMessage(ILWObject* source, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b,
                                          DWORD_PTR c) override {
    if (!msg) return 0;
    Record("ILWElementPart4::HandleMessage", std::to_string(msg->message));
    ComPtr<IUnknown> keep(OwnUnknown());
    auto sinks = msgSinks;
    for (auto& sink : sinks) {
      if (LRESULT r = sink->OnElementMessage(source, msg, a, b, c)) return r;
    }
    return 0;
  }

  // ILWElementPart12
  HRESULT STDMETHODCALLTYPE AdviseMessages(ILWElementMsgSink* sink) override {
    if (!sink) return E_INVALIDARG;
    if (destroyed) return E_FAIL;
    Record("ILWElementPart12::AdviseMessages");
    for (auto& s : msgSinks) {
      if (s.Get() == sink) return S_FALSE;
    }
    msgSinks.emplace_back(sink);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE UnadviseMessages(ILWElementMsgSink* sink) override {
    Record("ILWElementPart12::UnadviseMessages");
    auto it = std::find_if(msgSinks.begin(), msgSinks.end(), [&](auto& s) { return s.Get() == sink; });
    if (it == msgSinks.end()) return S_FALSE;
    msgSinks.erase(it);
    return S_OK;
  }

  // ILWElementPart16: the default event handling.
  HRESULT STDMETHODCALLTYPE HandleEvent(ILWObject*, LONG id, IRZData* arg, LWEventRecord* record,
                                        LRESULT* result) override {
    if (result) *result = 0;
    Record("ILWElementPart16::HandleEvent", std::to_string(id));
    ComPtr<IUnknown> keep(OwnUnknown());
    if (id == LWEvent::Draw && record && record->canvas) DrawLook(record->canvas, record->area);
    ComPtr<ILWObject> me = Handed();
    std::vector<ComPtr<ILWElementEventSink>> sinks;
    for (auto& s : eventSinks) {
      if (id >= s.first && id <= s.last) sinks.push_back(s.sink);
    }
    for (auto& sink : sinks) sink->OnElementEvent(id, me.Get(), arg);
    if (id == LWEvent::Click && enabled && !destroyed) UserClicked();
    return S_OK;
  }

  // ILWElementPart20
  HRESULT STDMETHODCALLTYPE AdviseEvent(LONG id, ILWElementEventSink* sink) override {
    return AdviseEventRange(id, id, sink);
  }
  HRESULT STDMETHODCALLTYPE AdviseEventRange(LONG first, LONG last, ILWElementEventSink* sink) override {
    if (!sink || first > last) return E_INVALIDARG;
    if (destroyed) return E_FAIL;
    Record("ILWElementPart20::AdviseEvent", std::to_string(first) + (first == last ? "" : ".." + std::to_string(last)));
    for (auto& s : eventSinks) {
      if (s.sink.Get() == sink && s.first == first && s.last == last) return S_FALSE;
    }
    eventSinks.push_back({first, last, ComPtr<ILWElementEventSink>(sink)});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE UnadviseEvents(ILWElementEventSink* sink) override {
    Record("ILWElementPart20::UnadviseEvents");
    auto before = eventSinks.size();
    std::erase_if(eventSinks, [&](const EventSink& s) { return s.sink.Get() == sink; });
    return before == eventSinks.size() ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE RaiseEvent(LONG id, IRZData* arg) override {
    Record("ILWElementPart20::RaiseEvent", std::to_string(id));
    return RaiseOn(this, id, arg, nullptr);
  }

  // ILWElementStyle: kept as the element's metadata where a layout would have given it.
  HRESULT STDMETHODCALLTYPE SetStyleName(LPCWSTR style) override {
    Record("ILWElementStyle::SetStyleName", Utf8(ToText(style)));
    return metadata->SetStr(kLWStyleAttribute, ToText(style).c_str());
  }
  HRESULT STDMETHODCALLTYPE SetAnchor(LPCWSTR anchor) override {
    Record("ILWElementStyle::SetAnchor", Utf8(ToText(anchor)));
    return metadata->SetStr(u"anchor", ToText(anchor).c_str());
  }
  HRESULT STDMETHODCALLTYPE SetBackgroundElement(IUnknown* element) override {
    ElementCore* core = Lookup(element);
    Record("ILWElementStyle::SetBackgroundElement", element ? (core ? Utf8(core->kind) : "?") : "null");
    if (element && !core) return E_INVALIDARG;
    backgroundElement = element;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetTooltipText(LPCWSTR tip) override {
    Record("ILWElementStyle::SetTooltipText", Utf8(ToText(tip)));
    return metadata->SetStr(u"tooltip", ToText(tip).c_str());
  }
  HRESULT STDMETHODCALLTYPE SetGrayed(BOOL on) override {
    Record("ILWElementStyle::SetGrayed", on ? "1" : "0");
    grayed = on != FALSE;
    return S_OK;
  }
};

// The measure of ILWControlExt, for kinds that measure themselves.
template <class Impl>
class CMeasured : public Impl {
 public:
  using Impl::Impl;
  HRESULT STDMETHODCALLTYPE ExtCall(DWORD op, LONG_PTR a, LONG_PTR) override {
    if (op != LWControlOp::Measure || !a) return E_INVALIDARG;
    *reinterpret_cast<SIZE*>(a) = this->Measure();
    return S_OK;
  }
};

// The most derived class of every element: the destroying notifications run while the
// whole object still exists.
template <class Impl>
class Final final : public Impl {
 public:
  using Impl::Impl;
  ~Final() override { this->BeforeDestroy(); }
};

class CPlain : public CElementBase<> {
 public:
  CPlain() : CElementBase(u"object") {}
};

// The panel kinds: a background colour and what the kind adds (More).
template <class... More>
class CPanelBase : public CElementBase<ILWPanelElement, More...> {
 public:
  explicit CPanelBase(std::u16string kind) : CElementBase<ILWPanelElement, More...>(std::move(kind)) {}
  HRESULT STDMETHODCALLTYPE SetBackground(DWORD argb) override {
    this->Record("ILWPanelElement::SetBackground", std::to_string(argb));
    this->background = argb;
    return S_OK;
  }
};

// A panel is also where the host lays out extension buttons (a tool bar's panel): it
// keeps the layout object attached to it and records its refreshes. A list is such a
// panel that also stacks its children.
template <class... More>
class CExtensionPanel : public CPanelBase<IExtensionHost, More...> {
 public:
  using CPanelBase<IExtensionHost, More...>::CPanelBase;

  // IExtensionHost
  HRESULT STDMETHODCALLTYPE GetHostWindow(IUnknown** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (ElementCore* core = this; core; core = core->parent) {
      if (core->kind == u"window") {
        *out = core->Self();
        (*out)->AddRef();
        return S_OK;
      }
    }
    return E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE AttachLayout(IUnknown* layout) override {
    this->Record("IExtensionHost::AttachLayout", layout ? "layout" : "null");
    if (!layout) return E_INVALIDARG;
    m_layout = layout;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RefreshLayout() override {
    this->Record("IExtensionHost::RefreshLayout");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RefreshExtensions() override {
    this->Record("IExtensionHost::RefreshExtensions");
    return S_OK;
  }

 private:
  ComPtr<IUnknown> m_layout;
};

class CPanel : public CExtensionPanel<> {
 public:
  CPanel() : CExtensionPanel(u"panel") {}
};

// A text; as a mark-up text its text is the contents of its nodes.
class CText : public CMeasured<CElementBase<ILWLabelElement, ILWControlExt, ILWMarkupText>> {
 public:
  CText() : CMeasured(u"text") {}
  HRESULT STDMETHODCALLTYPE SetCaption(LPCWSTR t) override {
    Record("ILWTextElement::SetCaption", Utf8(ToText(t)));
    text = ToText(t);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCaption(BSTR* out) override { return CopyText(text, out); }
  HRESULT STDMETHODCALLTYPE SetTextColor(DWORD argb) override {
    Record("ILWTextElement::SetTextColor", std::to_string(argb));
    textColor = argb;
    return S_OK;
  }

  // ILWMarkupText
  HRESULT STDMETHODCALLTYPE RemoveAllNodes() override {
    Record("ILWMarkupText::RemoveAllNodes");
    nodes.clear();
    text.clear();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddNode(LPCWSTR nodeType, IRZData* node) override {
    const std::u16string content = Util::Data::GetRZDataStr(node, u"content").str();
    Record("ILWMarkupText::AddNode", Utf8(ToText(nodeType)) + ":" + Utf8(content));
    if (!nodeType || !node) return E_INVALIDARG;
    ComPtr<IRZData> copy;
    if (!Util::Data::CreateRZData(copy.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
    node->CopyTo(copy.Get());
    nodes.push_back({ToText(nodeType), copy});
    text += content;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Refresh() override {
    Record("ILWMarkupText::Refresh");
    return S_OK;
  }

  std::vector<std::pair<std::u16string, ComPtr<IRZData>>> nodes;
};

class CImage : public CElementBase<ILWImageElement> {
 public:
  CImage() : CElementBase(u"image") {}
  HRESULT STDMETHODCALLTYPE SetImageFile(LPCWSTR path) override {
    Record("ILWImageElement::SetImageFile", Utf8(ToText(path)));
    picture = ToText(path);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetImageFile(BSTR* out) override { return CopyText(picture, out); }
};

class CPicture : public CElementBase<ILWControlCore> {
 public:
  CPicture() : CElementBase(u"picture") {}
  HRESULT STDMETHODCALLTYPE SetPictureFile(LPCWSTR path) override {
    Record("ILWControlCore::SetPictureFile", Utf8(ToText(path)));
    picture = ToText(path);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPictureFile(BSTR* out) override { return CopyText(picture, out); }
  HRESULT STDMETHODCALLTYPE SetPictureMode(LONG mode) override {
    Record("ILWControlCore::SetPictureMode", std::to_string(mode));
    return S_OK;
  }
};

// The button kinds: caption, checked state and what the kind adds (More).
template <class... More>
class CButtonBase : public CElementBase<ILWPushButton, More...> {
 public:
  explicit CButtonBase(std::u16string kind) : CElementBase<ILWPushButton, More...>(std::move(kind)) {}
  HRESULT STDMETHODCALLTYPE SetCaption(LPCWSTR t) override {
    this->Record("ILWPushButton::SetCaption", Utf8(ToText(t)));
    this->text = ToText(t);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetChecked(BOOL c) override {
    this->Record("ILWPushButton::SetChecked", c ? "1" : "0");
    m_checked = c != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetChecked(BOOL* c) override {
    if (!c) return E_POINTER;
    *c = m_checked ? TRUE : FALSE;
    return S_OK;
  }

 private:
  bool m_checked = false;
};

class CButton : public CButtonBase<> {
 public:
  CButton() : CButtonBase(u"button") {}
};

// A bag {name: value} for an event, null when none can be made.
ComPtr<IRZData> BoolBag(LPCWSTR name, bool value) {
  ComPtr<IRZData> bag;
  if (Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) bag->SetBool(name, value ? TRUE : FALSE);
  return bag;
}

// The theme font an ILWFont holds, empty for none.
std::u16string ThemeFontOf(IUnknown* font) {
  ComPtr<ILWFont> f = QueryAs<ILWFont>(font);
  CRZBSTR name;
  if (!f || FAILED(f->GetThemeFont(&name))) return {};
  return std::u16string(name.view());
}

class CTabButton;

// The tabs panel: lays out its tab buttons and shows the page of the tab pushed last.
class CTabs : public CPanelBase<ILWTabsPanel> {
 public:
  CTabs() : CPanelBase(u"tabs") {}
  HRESULT STDMETHODCALLTYPE ShowTabStrip(BOOL show) override {
    Record("ILWTabsPanel::ShowTabStrip", show ? "1" : "0");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetPageContainer(IUnknown* container) override {
    Record("ILWTabsPanel::SetPageContainer", container ? Utf8(Lookup(container) ? Lookup(container)->name : u"?") : "null");
    m_container = container;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetPageCreator(ITabPageCreateEvt* creator) override {
    Record("ILWTabsPanel::SetPageCreator", creator ? "creator" : "null");
    m_creator = creator;
    return S_OK;
  }

  // Shows tab's page (made first when the tab has none) and hides the others'.
  void ShowPageOf(ElementCore* tab) {
    ComPtr<IUnknown> keep(Self());
    auto it = std::find_if(m_pages.begin(), m_pages.end(), [&](const TabPage& p) { return p.tab == tab; });
    if (it == m_pages.end() && m_creator && !destroyed) {
      ComPtr<ITabPageCreateEvt> creator = m_creator;
      ComPtr<ILWObject> tabObject = tab->Handed();
      ElementCore* container = Lookup(m_container.Get());
      ComPtr<ILWObject> parentObject = container ? container->Handed() : ComPtr<ILWObject>();
      ComPtr<IUnknown> page;
      Record("ITabPageCreateEvt::CreateTabPage", Utf8(tab->name));
      if (SUCCEEDED(creator->CreateTabPage(tabObject.Get(), parentObject.Get(), page.ReleaseAndGetAddressOf())) &&
          page && !destroyed)
        m_pages.push_back({tab, page});
      it = std::find_if(m_pages.begin(), m_pages.end(), [&](const TabPage& p) { return p.tab == tab; });
    }
    if (it == m_pages.end()) return;
    for (const TabPage& p : m_pages)
      if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(p.page.Get())) ops->Show(p.tab == tab ? FALSE : TRUE);
  }
  // A click on tab: the other pushed tabs are released, then tab is pushed.
  void PushByClick(ElementCore* tab);

  void ChildAppended(ElementCore* child) override {
    if (child->kind != u"tabbutton") return;
    LONG x = 0;
    for (const Child& c : children)
      if (c.core != child && c.core->kind == u"tabbutton") x = std::max(x, c.core->rect.right);
    LONG width = 96;
    void* value = nullptr;
    if (SUCCEEDED(Util::Metadata::Get(metadata.Get(), u"tabwidth", Util::Metadata::kNumber, &value))) {
      width = *static_cast<LONG*>(value);
      Util::Metadata::FreeData(value);
    }
    child->rect = {x, 0, x + width, rect.bottom - rect.top};
  }
  void DroppedByFramework() override {
    m_pages.clear();
    m_creator.Reset();
    m_container.Reset();
  }

 private:
  struct TabPage {
    ElementCore* tab;  // a child of the panel (not referenced)
    ComPtr<IUnknown> page;
  };
  std::vector<TabPage> m_pages;
  ComPtr<IUnknown> m_container;
  ComPtr<ITabPageCreateEvt> m_creator;
};

class CTabButton : public CButtonBase<ILWTabButton> {
 public:
  CTabButton() : CButtonBase(u"tabbutton") {}
  static constexpr LONG kPushed = 3;

  HRESULT STDMETHODCALLTYPE SetTabValue(LONG value) override {
    Record("ILWTabButton::SetTabValue", std::to_string(value));
    ComPtr<IUnknown> keep(Self());
    const bool was = m_value == kPushed;
    m_value = value;
    const bool pushed = value == kPushed;
    themeFont = pushed ? m_pushedFont : m_normalFont;
    if (pushed)
      if (CTabs* tabs = Panel()) tabs->ShowPageOf(this);
    if (was != pushed) {
      ComPtr<IRZData> bag = BoolBag(u"bPushed", pushed);
      RaiseOn(this, LWEvent::TabPushChanged, bag.Get(), nullptr);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTabValue(LONG* value) override {
    if (!value) return E_POINTER;
    *value = m_value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetTabFonts(IUnknown* pushedFont, IUnknown* normalFont) override {
    m_pushedFont = ThemeFontOf(pushedFont);
    m_normalFont = ThemeFontOf(normalFont);
    Record("ILWTabButton::SetTabFonts", Utf8(m_pushedFont) + ", " + Utf8(m_normalFont));
    themeFont = m_value == kPushed ? m_pushedFont : m_normalFont;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCheckMode(LONG mode) override {
    Record("ILWTabButton::SetCheckMode", std::to_string(mode));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Activate() override {
    Record("ILWTabButton::Activate");
    ComPtr<IUnknown> keep(Self());
    if (CTabs* tabs = Panel()) tabs->ShowPageOf(this);
    return S_OK;
  }

  void UserClicked() override {
    if (CTabs* tabs = Panel())
      tabs->PushByClick(this);
    else
      SetTabValue(kPushed);
  }

 private:
  CTabs* Panel() const { return dynamic_cast<CTabs*>(parent); }

  LONG m_value = 0;
  std::u16string m_pushedFont, m_normalFont;
};

void CTabs::PushByClick(ElementCore* tab) {
  ComPtr<IUnknown> keep(Self());
  std::vector<ComPtr<ILWTabButton>> others;
  for (const Child& c : children)
    if (c.core != tab)
      if (ComPtr<ILWTabButton> other = QueryAs<ILWTabButton>(c.core->OwnUnknown())) others.push_back(other);
  for (auto& other : others) {
    LONG value = 0;
    if (SUCCEEDED(other->GetTabValue(&value)) && value == CTabButton::kPushed) other->SetTabValue(0);
  }
  if (ComPtr<ILWTabButton> pushed = QueryAs<ILWTabButton>(tab->OwnUnknown())) pushed->SetTabValue(CTabButton::kPushed);
}

class CEdit : public CElementBase<ILWEditCtrl> {
 public:
  CEdit() : CElementBase(u"edit") {}
  HRESULT STDMETHODCALLTYPE SetEditText(LPCWSTR t) override {
    Record("ILWEditCtrl::SetEditText", Utf8(ToText(t)));
    text = ToText(t);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetEditText(BSTR* out) override { return CopyText(text, out); }
  HRESULT STDMETHODCALLTYPE SetReadOnly(BOOL r) override {
    Record("ILWEditCtrl::SetReadOnly", r ? "1" : "0");
    return S_OK;
  }
};

// A rich edit: the plain text is the element's text; the formats set with
// EM_SETCHARFORMAT (for all text, and the default) show in its rich text.
class CRichEdit : public CElementBase<ILWRichEditCtrl> {
 public:
  CRichEdit() : CElementBase(u"richedit") {}
  HRESULT STDMETHODCALLTYPE SetRichText(LPCWSTR t) override {
    Record("ILWRichEditCtrl::SetRichText", Utf8(ToText(t)));
    text = ToText(t);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRichText(BSTR* out) override {
    if (!allText.cbSize) return CopyText(text, out);
    std::u16string escaped;
    for (char16_t c : text) escaped += c == u'<' ? u"&lt;" : c == u'&' ? u"&amp;" : std::u16string(1, c);
    return CopyText(u"<rich face=\"" + std::u16string(allText.szFaceName) + u"\" size=\"" +
                        Utf16(std::to_string(allText.yHeight)) + u"\">" + escaped + u"</rich>",
                    out);
  }
  HRESULT STDMETHODCALLTYPE SetCueText(LPCWSTR t) override {
    Record("ILWRichEditCtrl::SetCueText", Utf8(ToText(t)));
    cue = ToText(t);
    return S_OK;
  }
  LRESULT STDMETHODCALLTYPE SendEditMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    Record("ILWRichEditCtrl::SendEditMessage", std::to_string(message) + "," + std::to_string(wParam));
    auto* format = reinterpret_cast<CHARFORMATW*>(lParam);
    switch (message) {
      case EM_GETCHARFORMAT:
        if (!format || format->cbSize != sizeof(CHARFORMATW)) return 0;
        *format = wParam == SCF_DEFAULT ? defaultText : allText;
        format->cbSize = sizeof(CHARFORMATW);
        return static_cast<LRESULT>(format->dwMask);
      case EM_SETCHARFORMAT:
        if (!format || format->cbSize != sizeof(CHARFORMATW)) return 0;
        (wParam == SCF_DEFAULT ? defaultText : allText) = *format;
        return 1;
      case EM_CANPASTE:
        return canPaste ? 1 : 0;
      default:
        return 0;  // WM_CUT, WM_COPY, WM_PASTE: recorded only
    }
  }

  // The cue text shows, grey, while the box is empty.
  void DrawContent(Canvex::Canvas* canvas, const RECT& area) override {
    if (text.empty()) DrawTextLine(canvas, cue, {area.left + 3, area.top, area.right - 3, area.bottom}, 0xFF9098A0u);
  }

  std::u16string cue;
  CHARFORMATW allText{};
  CHARFORMATW defaultText{};
  bool canPaste = false;
};

class CCheck : public CElementBase<ILWCheckBox> {
 public:
  CCheck() : CElementBase(u"check") { mark = Mark::Box; }
  HRESULT STDMETHODCALLTYPE SetCheck(BOOL c) override {
    Record("ILWCheckBox::SetCheck", c ? "1" : "0");
    marked = c != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCheck(BOOL* c) override {
    if (!c) return E_POINTER;
    *c = marked ? TRUE : FALSE;
    return S_OK;
  }
  // A click flips an enabled check box and tells its listeners.
  void UserClicked() override {
    marked = !marked;
    Record("ILWCheckBox::Flip", marked ? "1" : "0");
    ComPtr<IRZData> bag = BoolBag(u"bChecked", marked);
    RaiseOn(this, LWEvent::CheckChanged, bag.Get(), nullptr);
  }
};

class CRadioGroup : public CElementBase<ILWRadioGroup> {
 public:
  CRadioGroup() : CElementBase(u"radiogroup") {}
  HRESULT STDMETHODCALLTYPE SelectItem(LPCWSTR wanted) override {
    Record("ILWRadioGroup::SelectItem", Utf8(ToText(wanted)));
    return Select(wanted ? FindItem(wanted) : nullptr) ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE GetSelectedItem(BSTR* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (ElementCore* item : Items())
      if (item->marked) return CopyText(item->name, out);
    return E_FAIL;
  }
  // A click on item of an enabled group (LWStandin's click on a radio item).
  void ItemClicked(ElementCore* item) {
    if (!enabled || destroyed || !Select(item)) return;
    ComPtr<IUnknown> keep(Self());
    RaiseOn(this, LWEvent::RadioChanged, nullptr, nullptr);
  }

 private:
  std::vector<ElementCore*> Items() {
    std::vector<ElementCore*> items;
    std::function<void(ElementCore*)> walk = [&](ElementCore* node) {
      for (const Child& c : node->children) {
        if (c.core->kind == u"radio") items.push_back(c.core);
        walk(c.core);
      }
    };
    walk(this);
    return items;
  }
  ElementCore* FindItem(const std::u16string& wanted) {
    for (ElementCore* item : Items())
      if (item->name == wanted) return item;
    return nullptr;
  }
  bool Select(ElementCore* chosen) {
    if (!chosen) return false;
    for (ElementCore* item : Items()) item->marked = item == chosen;
    return true;
  }
};

// An item of a radio group: a click selects it in its group.
class CRadio : public CElementBase<> {
 public:
  CRadio() : CElementBase(u"radio") { mark = Mark::Box; }
  void UserClicked() override {
    for (ElementCore* a = parent; a; a = a->parent)
      if (auto* group = dynamic_cast<CRadioGroup*>(a)) {
        group->ItemClicked(this);
        break;
      }
  }
};

// The Flash control a web control hosts: keeps what it was told.
class CFlashObject final : public com::ComObject<IShockwaveFlash> {
 public:
  HRESULT STDMETHODCALLTYPE put_AllowScriptAccess(BSTR value) override {
    settings.push_back("AllowScriptAccess=" + Utf8(ToText(value)));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowNetworking(BSTR value) override {
    settings.push_back("AllowNetworking=" + Utf8(ToText(value)));
    return S_OK;
  }
  std::vector<std::string> settings;
};

class CWeb : public CElementBase<ILWWebView, ILWWebControl> {
 public:
  CWeb() : CElementBase(u"web") {
    if (WebControlsHostFlash()) flash = com::MakeCom<CFlashObject>();
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR url) override {
    Record("ILWWebView::Navigate", Utf8(ToText(url)));
    m_url = ToText(url);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetUrl(BSTR* out) override { return CopyText(m_url, out); }

  // ILWWebControl
  HRESULT STDMETHODCALLTYPE GetHostedObject(IUnknown** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    Record("ILWWebControl::GetHostedObject");
    if (!flash) return E_FAIL;
    *out = flash->GetInnerUnknown();
    (*out)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE LoadUrl(LPCWSTR url) override {
    Record("ILWWebControl::LoadUrl", Utf8(ToText(url)));
    m_url = ToText(url);
    return S_OK;
  }
  // No page is drawn here: the control shows what it loaded.
  void DrawContent(Canvex::Canvas* canvas, const RECT& area) override {
    if (m_url.empty()) return;
    FillArea(canvas, area, 0xFF101010u);
    DrawTextLine(canvas, (flash ? u"Flash movie: " : u"Page: ") + m_url,
                 {area.left + 8, area.top + 8, area.right - 8, area.top + 28}, 0xFFE0E0E0u);
  }

  ComPtr<CFlashObject> flash;
  std::u16string m_url;
};

class CMarquee : public CElementBase<ILWSelectionRect> {
 public:
  CMarquee() : CElementBase(u"marquee") {}
  HRESULT STDMETHODCALLTYPE SetSelectRect(const RECT* r) override {
    if (!r) return E_POINTER;
    Record("ILWSelectionRect::SetSelectRect", RectText(*r));
    selection = *r;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSelectRect(RECT* r) override {
    if (!r) return E_POINTER;
    *r = selection.value_or(RECT{0, 0, 0, 0});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAspectRatio(LONG cx, LONG cy) override {
    Record("ILWSelectionRect::SetAspectRatio", std::to_string(cx) + ":" + std::to_string(cy));
    if (cx < 0 || cy < 0 || (cx == 0) != (cy == 0)) return E_INVALIDARG;
    aspectX = cx;
    aspectY = cy;
    return S_OK;
  }
};

// A list: a panel that stacks its visible children from the top (IListLayout), and rows
// of a text and a second text (ILWListCtrl); its window (made on first request) records
// the scrolls it is sent.
class CList : public CExtensionPanel<IListLayout, ILWListCtrl> {
 public:
  struct Row {
    std::u16string text;
    std::u16string second;
  };
  CList() : CExtensionPanel(u"list") {}
  ~CList() override {
    if (m_window) ListWindows().erase(m_window);
    if (m_window) DestroyWindow(m_window);
  }

  HRESULT STDMETHODCALLTYPE Relayout() override {
    Record("IListLayout::Relayout");
    LONG y = 0;
    const LONG width = rect.right - rect.left;
    for (Child& ch : children) {
      ElementCore* c = ch.core;
      if (!c->visible) continue;
      LONG height = c->rect.bottom - c->rect.top;
      SIZE size{-1, -1};
      if (ComPtr<ILWControlExt> ext = QueryAs<ILWControlExt>(c->Self()))
        if (SUCCEEDED(ext->ExtCall(LWControlOp::Measure, reinterpret_cast<LONG_PTR>(&size), 0)) && size.cy > 0)
          height = size.cy;
      y += c->margins.top;
      c->rect = {c->margins.left, y, width - c->margins.right, y + height};
      y += height + c->margins.bottom;
    }
    return S_OK;
  }

  // ILWListCtrl
  HRESULT STDMETHODCALLTYPE DeleteAllRows() override {
    Record("ILWListCtrl::DeleteAllRows");
    rows.clear();
    selected = -1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetRowCount(LONG count) override {
    Record("ILWListCtrl::SetRowCount", std::to_string(count));
    if (count < 0) return E_INVALIDARG;
    rows.resize(static_cast<std::size_t>(count));
    if (selected >= count) selected = -1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRowCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(rows.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetRowText(LONG row, LPCWSTR t) override {
    Record("ILWListCtrl::SetRowText", std::to_string(row) + "," + Utf8(ToText(t)));
    if (!Valid(row)) return E_INVALIDARG;
    rows[static_cast<std::size_t>(row)].text = ToText(t);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRowText(LONG row, BSTR* out) override {
    if (!Valid(row)) return E_INVALIDARG;
    return CopyText(rows[static_cast<std::size_t>(row)].text, out);
  }
  HRESULT STDMETHODCALLTYPE SetRowSecondText(LONG row, LPCWSTR t) override {
    Record("ILWListCtrl::SetRowSecondText", std::to_string(row) + "," + Utf8(ToText(t)));
    if (!Valid(row)) return E_INVALIDARG;
    rows[static_cast<std::size_t>(row)].second = ToText(t);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SelectRow(LONG row) override {
    Record("ILWListCtrl::SelectRow", std::to_string(row));
    if (row != -1 && !Valid(row)) return E_INVALIDARG;
    selected = row;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSelectedRow(LONG* row) override {
    if (!row) return E_POINTER;
    *row = selected;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnsureRowVisible(LONG row) override {
    Record("ILWListCtrl::EnsureRowVisible", std::to_string(row));
    return Valid(row) ? S_OK : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE SetMargins(LONG l, LONG t, LONG r, LONG b) override {
    Record("ILWListCtrl::SetMargins", RectText({l, t, r, b}));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InsertColumn(LONG index, LONG width, LPCWSTR header, LPCWSTR second) override {
    Record("ILWListCtrl::InsertColumn", std::to_string(index) + "," + std::to_string(width) + "," +
                                           Utf8(ToText(header)) + "," + Utf8(ToText(second)));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetStyleBits(DWORD bits) override {
    Record("ILWListCtrl::SetStyleBits", std::to_string(bits));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetListWnd(HWND* out) override {
    if (!out) return E_POINTER;
    if (!m_window) {
      m_window = MakeListWindow();
      if (m_window) ListWindows()[m_window] = this;
    }
    *out = m_window;
    return m_window ? S_OK : E_FAIL;
  }

  // Rows of 20 pixels, the selected one highlighted.
  void DrawContent(Canvex::Canvas* canvas, const RECT& area) override {
    constexpr LONG kRow = 20;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const RECT row{area.left, area.top + static_cast<LONG>(i) * kRow, area.right,
                     area.top + static_cast<LONG>(i + 1) * kRow};
      if (row.top >= area.bottom) break;
      const bool isSelected = static_cast<LONG>(i) == selected;
      if (isSelected) FillArea(canvas, row, 0xFF3C78C8u);
      DrawTextLine(canvas, rows[i].text, {row.left + 6, row.top, row.right - 4, row.bottom},
                   isSelected ? 0xFFFFFFFFu : 0xFF202020u);
    }
  }

  std::vector<Row> rows;
  LONG selected = -1;

 private:
  bool Valid(LONG row) const { return row >= 0 && static_cast<std::size_t>(row) < rows.size(); }

  static std::map<HWND, CList*>& ListWindows() {
    static std::map<HWND, CList*> windows;
    return windows;
  }
  static LRESULT WINAPI ListWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = ListWindows().find(window);
    if (message == WM_VSCROLL && it != ListWindows().end())
      it->second->Record("WM_VSCROLL", std::to_string(wParam));
    return DefWindowProcW(window, message, wParam, lParam);
  }
  static HWND MakeListWindow() {
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &CList::ListWndProc;
      wc.lpszClassName = u"LWListWnd";
      return RegisterClassExW(&wc) != 0;
    }();
    if (!registered) return nullptr;
    return CreateWindowExW(0, u"LWListWnd", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }

  HWND m_window = nullptr;
};

class CWindow : public CElementBase<ILWWindowCore, ILWPopupWindow, ILWWindow, ILWWindowBase, ILWWindowPart28,
                                    ILWWindowPart32, IDropTarget> {
 public:
  CWindow() : CElementBase(u"window") { visible = false; }

  // ILWWindowCore
  HRESULT STDMETHODCALLTYPE CreateWnd(HWND, const RECT* r, DWORD style) override {
    Record("ILWWindowCore::CreateWnd", std::to_string(style));
    if (m_hwnd) return S_FALSE;
    static std::uintptr_t next = 0x10000;
    next += 0x10;
    m_hwnd = reinterpret_cast<HWND>(next);
    if (r) rect = *r;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ShowWnd(INT command) override {
    Record("ILWWindowCore::ShowWnd", std::to_string(command));
    if (!m_hwnd) return E_FAIL;
    visible = command != SW_HIDE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CloseWnd() override {
    Record("ILWWindowCore::CloseWnd");
    if (!m_hwnd) return S_FALSE;
    ComPtr<IUnknown> keep(OwnUnknown());
    LWMsgRecord msg;
    msg.message = LWMsg::Destroying;
    DispatchOn(this, &msg, nullptr, nullptr, 0);
    m_hwnd = nullptr;
    visible = false;
    // The closed window is destroyed with its elements: its 4098 event, its destroyed
    // sinks, its children, the outer object's Uninitialize.
    DestroyCore(this);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetWndHandle(HWND* out) override {
    if (!out) return E_POINTER;
    *out = m_hwnd;
    return m_hwnd ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE SetTitle(LPCWSTR t) override {
    Record("ILWWindowCore::SetTitle", Utf8(ToText(t)));
    m_title = ToText(t);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTitle(BSTR* out) override { return CopyText(m_title, out); }
  HRESULT STDMETHODCALLTYPE SetWndSize(LONG cx, LONG cy) override {
    Record("ILWWindowCore::SetWndSize", std::to_string(cx) + "," + std::to_string(cy));
    rect.right = rect.left + cx;
    rect.bottom = rect.top + cy;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsWndVisible(BOOL* v) override {
    if (!v) return E_POINTER;
    *v = (m_hwnd && visible) ? TRUE : FALSE;
    return S_OK;
  }

  // ILWPopupWindow
  HRESULT STDMETHODCALLTYPE PopupAt(IUnknown*, const RECT* screenRect) override {
    Record("ILWPopupWindow::PopupAt", screenRect ? RectText(*screenRect) : "");
    if (!m_hwnd) CreateWnd(nullptr, screenRect, 0);
    if (screenRect) rect = *screenRect;
    visible = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ClosePopup() override {
    Record("ILWPopupWindow::ClosePopup");
    visible = false;
    return S_OK;
  }

  // ILWWindow
  HRESULT STDMETHODCALLTYPE DoModal(HWND, LONG* result) override {
    if (!result) return E_POINTER;
    *result = 0;
    Record("ILWWindow::DoModal");
    if (!m_hwnd) CreateWnd(nullptr, nullptr, 0);
    ComPtr<IUnknown> keep(Self());
    visible = true;
    m_modalEnded = false;
    LONG handlerResult = 0;
    if (!RunModal(keep.Get(), &handlerResult)) return E_FAIL;
    *result = m_modalEnded ? m_modalResult : handlerResult;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EndModal(LONG result) override {
    Record("ILWWindow::EndModal", std::to_string(result));
    m_modalEnded = true;
    m_modalResult = result;
    visible = false;
    return S_OK;
  }

  // ILWWindowBase
  HRESULT STDMETHODCALLTYPE GetRootElement(ILWObject** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Hand(Handed(), out);
  }
  HRESULT STDMETHODCALLTYPE CenterWindow(HWND) override {
    Record("ILWWindowBase::CenterWindow");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE BringToFront() override {
    Record("ILWWindowBase::BringToFront");
    return m_hwnd ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE SetWndPos(HWND insertAfter, INT x, INT y, INT cx, INT cy, UINT flags) override {
    Record("ILWWindowBase::SetWndPos", std::string(insertAfter == HWND_TOPMOST ? "topmost" : "other") + "," +
                                           std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(cx) +
                                           "," + std::to_string(cy) + "," + std::to_string(flags));
    if (!m_hwnd) return E_FAIL;
    if (!(flags & SWP_NOMOVE)) rect = {x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
    if (!(flags & SWP_NOSIZE)) rect = {rect.left, rect.top, rect.left + cx, rect.top + cy};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetWndOpacity(BYTE alpha) override {
    Record("ILWWindowPart28::SetWndOpacity", std::to_string(alpha));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE FlashWnd(BOOL) override {
    Record("ILWWindowPart32::FlashWnd");
    return S_OK;
  }

  // IDropTarget: the stand-in's windows accept nothing.
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    if (effect) *effect = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    if (effect) *effect = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    if (effect) *effect = 0;
    return S_OK;
  }

 private:
  HWND m_hwnd = nullptr;
  std::u16string m_title;
  bool m_modalEnded = false;
  LONG m_modalResult = 0;
};

// The font object: a theme-font name (not an element).
class CFontObject final : public com::ComObject<ILWFont> {
 public:
  CFontObject() { CountObject(+1); }
  ~CFontObject() override { CountObject(-1); }
  HRESULT STDMETHODCALLTYPE LoadThemeFont(LPCWSTR name) override {
    Standin::Record("lw", "ILWFont::LoadThemeFont", Utf8(ToText(name)));
    if (!name) return E_INVALIDARG;
    m_name = name;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetThemeFont(BSTR* out) override { return CopyText(m_name, out); }

 private:
  std::u16string m_name;
};

class CFrame : public CElementBase<ILWFrameElement> {
 public:
  CFrame() : CElementBase(u"frame") {}
  HRESULT STDMETHODCALLTYPE SetFrameColor(DWORD argb) override {
    Record("ILWFrameElement::SetFrameColor", std::to_string(argb));
    frameColor = argb;
    return S_OK;
  }
};

class CFill : public CElementBase<ILWFillElement> {
 public:
  CFill() : CElementBase(u"fill") {}
  HRESULT STDMETHODCALLTYPE SetFillColors(DWORD top, DWORD bottom) override {
    Record("ILWFillElement::SetFillColors", std::to_string(top) + "," + std::to_string(bottom));
    background = top;
    fillBottom = bottom;
    return S_OK;
  }
};

// The contact head: keeps what it is given and draws the picture with its marks.
class CHead : public CMeasured<CElementBase<IContactHeadEx, ILWControlExt>> {
 public:
  CHead() : CMeasured(u"head") {}
  HRESULT STDMETHODCALLTYPE SetHeadFile(LPCWSTR path) override {
    Record("IContactHead::SetHeadFile", Utf8(ToText(path)));
    picture = ToText(path);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetGray(BOOL gray) override {
    Record("IContactHead::SetGray", gray ? "1" : "0");
    grayed = gray != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetPreventTag(LPCWSTR first, LPCWSTR second) override {
    Record("IContactHead::SetPreventTag", Utf8(ToText(first)) + "," + Utf8(ToText(second)));
    preventTag = ToText(first);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetStatusTags(LPCWSTR first, LPCWSTR second) override {
    Record("IContactHead::SetStatusTags", Utf8(ToText(first)) + "," + Utf8(ToText(second)));
    statusTag = ToText(first);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHeadSize(LONG size) override {
    Record("IContactHead::SetHeadSize", std::to_string(size));
    headSize = size;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHeadOption(LONG option) override {
    Record("IContactHead::SetHeadOption", std::to_string(option));
    headOption = option;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHeadInfo(DWORD* uin, BYTE* flag) override {
    if (uin) *uin = m_uin;
    if (flag) *flag = m_flag;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InitHead(DWORD uin, BYTE flag) override {
    Record("IContactHead::InitHead", std::to_string(uin) + "," + std::to_string(flag));
    m_uin = uin;
    m_flag = flag;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetTraditionHead(BOOL show, BYTE gender) override {
    Record("IContactHead::SetTraditionHead", std::to_string(show) + "," + std::to_string(gender));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ShowPreventTag(BOOL on) override {
    Record("IContactHead::ShowPreventTag", on ? "1" : "0");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHeadStatus(WORD status) override {
    Record("IContactHead::SetHeadStatus", std::to_string(status));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnableStatusTags(BOOL enable) override {
    Record("IContactHead::EnableStatusTags", enable ? "1" : "0");
    return S_OK;
  }

 private:
  DWORD m_uin = 0;
  BYTE m_flag = 0;
};

// A menu item object: an element whose text, name, icon and states the menu shows.
class CMenuItem : public CElementBase<ILWMenuItem> {
 public:
  CMenuItem() : CElementBase(u"menuitem") { Util::Data::CreateRZData(itemData.ReleaseAndGetAddressOf()); }
  HRESULT STDMETHODCALLTYPE SetItemIcon(LPCWSTR path) override {
    Record("ILWMenuItem::SetItemIcon", Utf8(ToText(path)));
    picture = ToText(path);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetItemText(LPCWSTR t) override {
    Record("ILWMenuItem::SetItemText", Utf8(ToText(t)));
    text = ToText(t);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetItemName(LPCWSTR n) override {
    Record("ILWMenuItem::SetItemName", Utf8(ToText(n)));
    name = ToText(n);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnableItem(BOOL e) override {
    Record("ILWMenuItem::EnableItem", e ? "1" : "0");
    enabled = e != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CheckItem(BOOL c) override {
    Record("ILWMenuItem::CheckItem", c ? "1" : "0");
    checked = c != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetItemSeparator(BOOL on) override {
    Record("ILWMenuItem::SetItemSeparator", on ? "1" : "0");
    separator = on != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetItemData(LPCWSTR key, IRZData** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!key || !itemData) return E_INVALIDARG;
    return itemData->GetData(key, out);
  }
  HRESULT STDMETHODCALLTYPE SetItemData(LPCWSTR key, IRZData* data) override {
    if (!key || !data || !itemData) return E_INVALIDARG;
    return itemData->SetData(key, data);
  }
};

// The menu extension route: adds the scripted extensions of its key to a menu.
class CMenuRoute : public CElementBase<IMenuExtRoute> {
 public:
  CMenuRoute() : CElementBase(u"menuroute") {}
  HRESULT STDMETHODCALLTYPE SetRouteKey(REFGUID key) override {
    Record("IMenuExtRoute::SetRouteKey", GuidToString(key));
    m_key = key;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetRouteData(IRZData* data) override {
    std::string fields;
    DWORD count = 0;
    if (data) data->GetFieldCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      CRZBSTR key;
      DWORD value = 0;
      if (SUCCEEDED(data->GetFieldName(i, &key)) && SUCCEEDED(data->GetDWord(key.Get(), &value)))
        fields += (fields.empty() ? "" : ",") + Utf8(key.view()) + "=" + std::to_string(value);
    }
    Record("IMenuExtRoute::SetRouteData", fields);
    m_data = data;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AttachMenu(ILWPopupMenu* menu, DWORD flag) override {
    Record("IMenuExtRoute::AttachMenu", std::to_string(flag));
    if (!menu) return E_INVALIDARG;
    ComPtr<IUnknown> keep(OwnUnknown());
    for (const MenuExtension& ext : MenuExtensionsOf(m_key)) {
      ComPtr<ILWMenuItem> item;
      if (FAILED(menu->CreateMenuItem(item.ReleaseAndGetAddressOf())) || !item) continue;
      item->SetItemName(ext.name.c_str());
      item->SetItemText(ext.text.c_str());
      ComPtr<IRZData> properties, event;
      if (!Util::Data::CreateRZData(properties.ReleaseAndGetAddressOf()) ||
          !Util::Data::CreateRZData(event.ReleaseAndGetAddressOf()))
        return E_OUTOFMEMORY;
      if (ext.properties) ext.properties->CopyTo(properties.Get());
      item->SetItemData(u"pProperties", properties.Get());
      event->SetUnknown(u"pMenuItem", item.Get());
      RaiseOn(this, 0, event.Get(), nullptr);
      // The item shows as its properties say once the listener has set them.
      BOOL on = TRUE;
      if (SUCCEEDED(properties->GetBool(u"enable", &on))) item->EnableItem(on);
      menu->AppendMenuItem(item.Get());
    }
    return S_OK;
  }

 private:
  GUID m_key{};
  ComPtr<IRZData> m_data;
};

template <class T>
ComPtr<IUnknown> Make() {
  ComPtr<Final<T>> p = com::MakeCom<Final<T>>();
  if (!p) return {};
  return ComPtr<IUnknown>(p->GetInnerUnknown());
}

}  // namespace

ComPtr<IUnknown> CreateKind(const std::u16string& kind) {
  static const std::pair<const char16_t*, std::function<ComPtr<IUnknown>()>> kinds[] = {
      {u"object", Make<CPlain>},     {u"panel", Make<CPanel>},         {u"text", Make<CText>},
      {u"image", Make<CImage>},      {u"picture", Make<CPicture>},     {u"button", Make<CButton>},
      {u"edit", Make<CEdit>},        {u"richedit", Make<CRichEdit>},   {u"check", Make<CCheck>},
      {u"web", Make<CWeb>},          {u"window", Make<CWindow>},       {u"tabs", Make<CTabs>},
      {u"tabbutton", Make<CTabButton>},
      {u"list", Make<CList>},        {u"frame", Make<CFrame>},         {u"fill", Make<CFill>},
      {u"head", Make<CHead>},        {u"menuitem", Make<CMenuItem>},   {u"menuroute", Make<CMenuRoute>},
      {u"radiogroup", Make<CRadioGroup>}, {u"radio", Make<CRadio>},
      {u"marquee", Make<CMarquee>},
  };
  for (const auto& [name, make] : kinds) {
    if (kind == name) return make();
  }
  return {};
}

ComPtr<IUnknown> CreateFontObject() {
  ComPtr<CFontObject> font = com::MakeCom<CFontObject>();
  return font ? ComPtr<IUnknown>(font->GetInnerUnknown()) : ComPtr<IUnknown>();
}

}  // namespace lwimpl

// ---------------------------------------------------------------------------------------
// Control surface of the kinds above

namespace LWStandin {

using namespace lwimpl;

namespace {
template <class T>
T* KindOf(IUnknown* element) {
  return dynamic_cast<T*>(Lookup(element));
}
}  // namespace

void TypeText(IUnknown* edit, const std::u16string& text) {
  ElementCore* core = Lookup(edit);
  if (!core) return;
  core->text = text;
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return;
  bag->SetDWord(u"dwNotify", LW_EN_CHANGE);
  RaiseOn(core, LWEvent::EditNotify, bag.Get(), nullptr);
}

std::u16string CueText(IUnknown* edit) {
  CRichEdit* e = KindOf<CRichEdit>(edit);
  return e ? e->cue : std::u16string();
}

CHARFORMATW CharFormat(IUnknown* edit, bool defaultFormat) {
  CRichEdit* e = KindOf<CRichEdit>(edit);
  if (!e) return CHARFORMATW{};
  return defaultFormat ? e->defaultText : e->allText;
}

void SetCanPaste(IUnknown* edit, bool canPaste) {
  if (CRichEdit* e = KindOf<CRichEdit>(edit)) e->canPaste = canPaste;
}

std::vector<std::u16string> ListRows(IUnknown* list) {
  std::vector<std::u16string> rows;
  if (CList* l = KindOf<CList>(list))
    for (const CList::Row& row : l->rows) rows.push_back(row.text);
  return rows;
}

std::vector<std::u16string> ListSecondTexts(IUnknown* list) {
  std::vector<std::u16string> rows;
  if (CList* l = KindOf<CList>(list))
    for (const CList::Row& row : l->rows) rows.push_back(row.second);
  return rows;
}

std::vector<std::string> FlashSettings(IUnknown* web) {
  CWeb* w = KindOf<CWeb>(web);
  return w && w->flash ? w->flash->settings : std::vector<std::string>();
}

std::u16string LoadedUrl(IUnknown* web) {
  CWeb* w = KindOf<CWeb>(web);
  return w ? w->m_url : std::u16string();
}

std::vector<std::pair<std::u16string, ComPtr<IRZData>>> MarkupNodes(IUnknown* text) {
  CText* t = KindOf<CText>(text);
  return t ? t->nodes : std::vector<std::pair<std::u16string, ComPtr<IRZData>>>();
}

}  // namespace LWStandin
