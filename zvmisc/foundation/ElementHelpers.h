// Element look-up and creation from the host's layouts.
//
// Every pointer handed out through an out-parameter carries one reference; every
// function clears its out-parameter first. Failures are results (FALSE, null, E_FAIL);
// nothing is logged.
#pragma once

#include "com/Com.h"
#include "foundation/PluginCore.h"
#include "lw/LW.h"

// The descendant called name of parent (the parent's find-by-name operation) queried for
// I into *out. FALSE (and *out null) when parent, name or out is null, the parent has no
// find-by-name operation, no such descendant exists or it does not answer I; the parent
// is not asked when name is null.
template <class I>
BOOL FindChildElement(IUnknown* parent, LPCWSTR name, I** out) {
  if (!out) return FALSE;
  *out = nullptr;
  if (!parent || !name) return FALSE;
  ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(parent);
  if (!ops) return FALSE;
  ComPtr<ILWObject> child;
  if (FAILED(ops->FindChildByName(name, child.ReleaseAndGetAddressOf())) || !child) return FALSE;
  return SUCCEEDED(child->QueryInterface(IID_OF(I), reinterpret_cast<void**>(out))) && *out ? TRUE : FALSE;
}

// Util::LW::RawCreateLWElementByXtml(layout, element, parent, pluginId, flag) with an
// empty (or null) pluginId replaced by GetPluginId(). *element null: a new element is
// made into it; otherwise the layout is loaded into that element.
HRESULT CreateElementFromXtml(LPCWSTR layout, ILWObject** element, IUnknown* parent, LPCWSTR pluginId, DWORD flag);

// A new element built from layout (flag 0) queried for I into *out: S_OK, or E_FAIL (out
// null) when the layout cannot be built or the element does not answer I.
template <class I>
HRESULT CreateElementFromXtml(LPCWSTR layout, I** out, IUnknown* parent, LPCWSTR pluginId) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<ILWObject> made;
  if (FAILED(CreateElementFromXtml(layout, made.ReleaseAndGetAddressOf(), parent, pluginId, 0)) || !made) {
    return E_FAIL;
  }
  return SUCCEEDED(made->QueryInterface(IID_OF(I), reinterpret_cast<void**>(out))) && *out ? S_OK : E_FAIL;
}

// The same with this plug-in's identifier always passed.
template <class I>
HRESULT CreatePluginElementFromXtml(LPCWSTR layout, I** out, IUnknown* parent) {
  CRZStringW id = GetPluginId();
  return CreateElementFromXtml<I>(layout, out, parent, id.c_str());
}

// Gives element the tooltip text: the framework takes an element's tooltip from its
// layout metadata ("tooltip"). Nothing for a null element or one that is no UI object.
void SetElementTooltip(IUnknown* element, LPCWSTR text);

// The UI object's own element (ILWObject method 13) queried for I. Not referenced: valid
// while the object keeps its element. Null when either step fails.
template <class I>
I* GetElementInterface(IUnknown* object) {
  ComPtr<ILWObject> obj = QueryAs<ILWObject>(object);
  if (!obj) return nullptr;
  ComPtr<ILWElementOps> element;
  if (FAILED(obj->GetElement(element.ReleaseAndGetAddressOf())) || !element) return nullptr;
  ComPtr<I> wanted = QueryAs<I>(element.Get());
  return wanted.Get();  // the object keeps the element (and so this interface) alive
}

// The rectangle (a 16-byte "left,top,right,bottom" value) of key in a layout metadata
// bag into *rect: S_OK, else E_FAIL with *rect untouched.
HRESULT GetMetadataRect(IRZData* metadata, LPCWSTR key, RECT* rect);

// A counted pointer filled by querying another pointer for I; null stays null.
// Assignment queries again unless the same object is already held.
template <class I>
class QueryInterfacePtr {
 public:
  QueryInterfacePtr() = default;
  explicit QueryInterfacePtr(IUnknown* p) { *this = p; }
  QueryInterfacePtr& operator=(IUnknown* p) {
    if (p && m_source == p) return *this;
    m_ptr = QueryAs<I>(p);
    m_source = m_ptr ? p : nullptr;
    return *this;
  }
  I* Get() const { return m_ptr.Get(); }
  I* operator->() const { return m_ptr.Get(); }
  explicit operator bool() const { return static_cast<bool>(m_ptr); }
  void Reset() {
    m_ptr.Reset();
    m_source = nullptr;
  }

 private:
  ComPtr<I> m_ptr;
  IUnknown* m_source = nullptr;  // what m_ptr was queried from (not referenced; compared only)
};

// Applies the framework's named style to element (its "style" layout attribute):
// E_INVALIDARG for a null style or an element that is no UI object, else the element's
// SetMetadata result.
HRESULT ApplyNamedStyle(IUnknown* element, LPCWSTR style);
