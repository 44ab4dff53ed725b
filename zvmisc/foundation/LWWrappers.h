// The bases of the module's controls and windows: COM objects that the host's UI
// framework treats as its own elements.
//
// A wrapper owns an inner element made by the framework and hands itself to it as its
// outer object (ILWObject::AttachOuter), so the framework's own calls on the element
// reach the wrapper's overrides. Every element method the class does not override is
// forwarded: E_FAIL (null, 0) without an inner element, otherwise the same method of the
// inner element queried for that interface at the call (E_FAIL when it does not answer),
// with the same arguments and its result unchanged.
//
//   class CZVFooCtrl : public CLWControlWrapper<IZVFooCtrl> {
//     HRESULT STDMETHODCALLTYPE SetMetadata(IRZData* bag) override {
//       HRESULT hr = CLWControlWrapper::SetMetadata(bag);  // the inner element first
//       ...                                                  // then the class's own keys
//     }
//   };
//
// Own interfaces are listed first and derive from IUnknown. The inner element never
// holds a counted reference to its wrapper; the wrapper detaches itself before it lets
// the inner element go. Overrides of Uninitialize erase their timers, unbind their
// events and release their members first, then call the base.
#pragma once

#include "com/Com.h"
#include "foundation/ElementHelpers.h"
#include "foundation/ZVComObject.h"
#include "lw/LW.h"

// The state every wrapper shares: the inner element and the one extra interface pointer
// of the control-base level.
class CLWWrapperState {
 public:
  // The inner element (not referenced), null when it could not be made.
  ILWObject* InnerObject() const { return m_innerElement.Get(); }
  ComPtr<ILWObject>& InnerSlot() { return m_innerElement; }
  // Hands outer to the inner element as its outer object (nothing without one).
  void AttachToInner(IUnknown* outer) {
    if (m_innerElement) m_innerElement->AttachOuter(outer);
  }
  // The object this wrapper hands out as itself (its ILWObject).
  virtual IUnknown* OuterObject() = 0;

  // Element-event handlers every control, window and page can bind as they are, e.g.
  // m_binder.BindEventEx(button, LWEvent::Click, &CFooCtrl::FireCommandEvent).
  // Raises the element's own command event (kCommandEvent) with the event's argument on
  // the inner element, so the control's listeners hear it; E_FAIL without an inner element.
  static constexpr LONG kCommandEvent = 0x10003;
  HRESULT FireCommandEvent(IRZData* arg);
  // Does nothing: S_OK.
  HRESULT EmptyEventHandler(IRZData*) { return S_OK; }

  // Util::LW::CreateObject with class = interface = ILWObject / ILWControlCore /
  // ILWWindowCore, queried for ILWObject. TRUE with *out set.
  static BOOL CreateInnerElement(ILWObject** out);
  static BOOL CreateInnerControl(ILWObject** out);
  static BOOL CreateInnerWindow(ILWObject** out);
  static BOOL CreateInnerObject(REFCLSID clsid, ILWObject** out);

 protected:
  CLWWrapperState() = default;
  virtual ~CLWWrapperState();
  // Releases the extra pointer, then detaches from and releases the inner element.
  void ReleaseControlBaseMembers();

  // The inner element (the field the framework calls m_inner; named apart from the
  // COM base's own inner unknown).
  ComPtr<ILWObject> m_innerElement;
  ComPtr<IUnknown> m_extra;
};

namespace zvmisc::lwdetail {

enum class InnerKind { Element, Control, Window };

// The COM object, the inner element and the hooks.
template <class... Interfaces>
class CLWWrapperCore : public CZVComObject<Interfaces...>, public CLWWrapperState {
 public:
  IUnknown* OuterObject() override { return static_cast<ILWObject*>(this); }

  // The forwarding rule of interface I: the inner element queried for I at each call.
  template <class I, class R, class Call, class... Args>
  R ForwardTo(const com::MethodName&, Call&& call, Args&&...) const {
    ComPtr<I> target = QueryAs<I>(this->InnerObject());
    if (!target) return com::DefaultResult<R>(E_FAIL);
    return call(target.Get());
  }

  // An element event the class did not handle, to the inner element's handler; E_FAIL
  // without one. The inner element is held for the call.
  HRESULT ForwardEvent(ILWObject* source, LONG id, IRZData* arg, LWEventRecord* record, LRESULT* result) {
    ComPtr<ILWElementPart16> inner = QueryAs<ILWElementPart16>(m_innerElement.Get());
    if (!inner) return E_FAIL;
    return inner->HandleEvent(source, id, arg, record, result);
  }
  // A message the class did not handle, to the inner element's handler; 0 without one.
  LRESULT ForwardMessage(ILWObject* source, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c) {
    ComPtr<ILWElementPart4> inner = QueryAs<ILWElementPart4>(m_innerElement.Get());
    if (!inner) return 0;
    return inner->HandleMessage(source, msg, a, b, c);
  }

 protected:
  // The inner pointer is cleared, the inner object made, then the wrapper attached to it.
  explicit CLWWrapperCore(InnerKind kind) {
    m_innerElement.Reset();
    switch (kind) {
      case InnerKind::Element:
        CreateInnerElement(m_innerElement.ReleaseAndGetAddressOf());
        break;
      case InnerKind::Control:
        CreateInnerControl(m_innerElement.ReleaseAndGetAddressOf());
        break;
      case InnerKind::Window:
        CreateInnerWindow(m_innerElement.ReleaseAndGetAddressOf());
        break;
    }
    AttachToInner(OuterObject());
  }
  // A wrapper over a host element of its own class (class = interface = clsid).
  explicit CLWWrapperCore(REFCLSID innerClass) {
    CreateInnerObject(innerClass, m_innerElement.ReleaseAndGetAddressOf());
    AttachToInner(OuterObject());
  }
  ~CLWWrapperCore() override { ReleaseControlBaseMembers(); }
};

// The core with the forwarders of the interfaces given.
template <class Core, class... Forwarded>
using Forwarding = com::Forwarders<Core, Forwarded...>;

}  // namespace zvmisc::lwdetail

#define ZV_LW_ELEMENT_SET_ ILWObject, ILWElementOps, ILWElementView, IDispatch, ILWElementPart4, ILWElementPart12, \
                           ILWElementPart16, ILWElementPart20

// The base of every control: own interfaces, the element set, ILWControlExt.
template <class... Own>
class CLWControlWrapper
    : public zvmisc::lwdetail::Forwarding<zvmisc::lwdetail::CLWWrapperCore<Own..., ZV_LW_ELEMENT_SET_, ILWControlExt>,
                                          ZV_LW_ELEMENT_SET_, ILWControlExt> {
  using Chain =
      zvmisc::lwdetail::Forwarding<zvmisc::lwdetail::CLWWrapperCore<Own..., ZV_LW_ELEMENT_SET_, ILWControlExt>,
                                   ZV_LW_ELEMENT_SET_, ILWControlExt>;

 protected:
  // Inner element by CreateInnerElement (or CreateInnerControl with InnerKind::Control).
  explicit CLWControlWrapper(zvmisc::lwdetail::InnerKind kind = zvmisc::lwdetail::InnerKind::Element) : Chain(kind) {}
  explicit CLWControlWrapper(REFCLSID innerClass) : Chain(innerClass) {}
  ~CLWControlWrapper() override = default;
};

// Item controls: the control set plus ILWItemCtrl with the item data slot.
template <class... Own>
class CLWItemControlWrapper : public CLWControlWrapper<Own..., ILWItemCtrl> {
 public:
  // The item data object, one reference added; E_INVALIDARG for null out, E_FAIL (out
  // null) when the control holds none.
  HRESULT STDMETHODCALLTYPE GetItemData(IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!m_itemData) return E_FAIL;
    *out = m_itemData.Get();
    (*out)->AddRef();
    return S_OK;
  }
  // Stores data queried for IValuePair (null when it is not one); E_INVALIDARG for null,
  // else the query's result.
  HRESULT STDMETHODCALLTYPE SetItemData(IUnknown* data) override {
    if (!data) return E_INVALIDARG;
    m_itemData.Reset();
    return data->QueryInterface(IID_OF(IValuePair), m_itemData.ReleaseAndGetVoidAddressOf());
  }
  HRESULT STDMETHODCALLTYPE ReleaseItemData(IUnknown** out) override {
    if (out) GetItemData(out);
    m_itemData.Reset();
    return S_OK;
  }

 protected:
  using CLWControlWrapper<Own..., ILWItemCtrl>::CLWControlWrapper;
  ~CLWItemControlWrapper() override = default;

  ComPtr<IValuePair> m_itemData;
};

// The base of every window: own interfaces, ILWWindowCore (ILWPopupWindow for pop-up-like
// windows), ILWWindow, ILWWindowBase, the element set, IDropTarget, ILWWindowPart28 and
// ILWWindowPart32, over an inner window (CreateInnerWindow).
#define ZV_LW_WINDOW_SET_(Popup)                                                                                       \
  std::conditional_t<Popup, ILWPopupWindow, ILWWindowCore>, ILWWindow, ILWWindowBase, ZV_LW_ELEMENT_SET_, IDropTarget, \
      ILWWindowPart28, ILWWindowPart32

template <bool Popup, class... Own>
class CLWWindowWrapperOf
    : public zvmisc::lwdetail::Forwarding<zvmisc::lwdetail::CLWWrapperCore<Own..., ZV_LW_WINDOW_SET_(Popup)>,
                                          ZV_LW_WINDOW_SET_(Popup)> {
  using Chain = zvmisc::lwdetail::Forwarding<zvmisc::lwdetail::CLWWrapperCore<Own..., ZV_LW_WINDOW_SET_(Popup)>,
                                             ZV_LW_WINDOW_SET_(Popup)>;

 protected:
  CLWWindowWrapperOf() : Chain(zvmisc::lwdetail::InnerKind::Window) {}
  ~CLWWindowWrapperOf() override = default;
};

template <class... Own>
using CLWWindowWrapper = CLWWindowWrapperOf<false, Own...>;
template <class... Own>
using CLWPopupWindowWrapper = CLWWindowWrapperOf<true, Own...>;

// Builds layout for control inside parent: without an inner element, a new one is made
// from the layout (this plug-in's identifier) and the control attached to it (E_FAIL on
// failure); with one, the layout is loaded into that element and that result returned.
HRESULT CreateLayoutControl(CLWWrapperState* control, LPCWSTR layout, IUnknown* parent, DWORD flag);
// The same for a window (a new inner element must answer ILWWindowCore).
HRESULT CreateLayoutWindow(CLWWrapperState* window, LPCWSTR layout, IUnknown* parent, DWORD flag);
