#include "foundation/LWWrappers.h"

CLWWrapperState::~CLWWrapperState() = default;

void CLWWrapperState::ReleaseControlBaseMembers() {
  m_extra.Reset();
  if (ComPtr<ILWObject> inner = std::move(m_innerElement)) inner->AttachOuter(nullptr);
}

HRESULT CLWWrapperState::FireCommandEvent(IRZData* arg) {
  ComPtr<ILWElementPart20> inner = QueryAs<ILWElementPart20>(m_innerElement.Get());
  return inner ? inner->RaiseEvent(kCommandEvent, arg) : E_FAIL;
}

BOOL CLWWrapperState::CreateInnerObject(REFCLSID clsid, ILWObject** out) {
  if (!out) return FALSE;
  *out = nullptr;
  ComPtr<IUnknown> made;
  if (FAILED(Util::LW::CreateObject(clsid, clsid, made.ReleaseAndGetVoidAddressOf())) || !made) return FALSE;
  return SUCCEEDED(made->QueryInterface(IID_OF(ILWObject), reinterpret_cast<void**>(out))) && *out ? TRUE : FALSE;
}
BOOL CLWWrapperState::CreateInnerElement(ILWObject** out) { return CreateInnerObject(IID_OF(ILWObject), out); }
BOOL CLWWrapperState::CreateInnerControl(ILWObject** out) { return CreateInnerObject(IID_OF(ILWControlCore), out); }
BOOL CLWWrapperState::CreateInnerWindow(ILWObject** out) { return CreateInnerObject(IID_OF(ILWWindowCore), out); }

namespace {

template <class I>
HRESULT CreateLayoutInto(CLWWrapperState* wrapper, LPCWSTR layout, IUnknown* parent, DWORD flag) {
  if (!wrapper) return E_INVALIDARG;
  CRZStringW id = GetPluginId();
  ComPtr<ILWObject>& inner = wrapper->InnerSlot();
  if (inner) return Util::LW::RawCreateLWElementByXtml(layout, inner.GetAddressOf(), parent, id.c_str(), flag);
  ComPtr<I> made;
  if (FAILED(CreateElementFromXtml<I>(layout, made.ReleaseAndGetAddressOf(), parent, id.c_str()))) return E_FAIL;
  inner = QueryAs<ILWObject>(made.Get());
  if (!inner) return E_FAIL;
  // A wrapper that could not make its inner element in its constructor gets the one
  // made here, attached like the constructor's.
  wrapper->AttachToInner(wrapper->OuterObject());
  return S_OK;
}

}  // namespace

HRESULT CreateLayoutControl(CLWWrapperState* control, LPCWSTR layout, IUnknown* parent, DWORD flag) {
  return CreateLayoutInto<ILWObject>(control, layout, parent, flag);
}

HRESULT CreateLayoutWindow(CLWWrapperState* window, LPCWSTR layout, IUnknown* parent, DWORD flag) {
  return CreateLayoutInto<ILWWindowCore>(window, layout, parent, flag);
}
