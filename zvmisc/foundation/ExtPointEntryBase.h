// The base of the extension-point entries: an aggregatable COM object that owns the
// handler sink of its extension point and hands it to the host.
//
//   class CFooExtEntry : public CExtPointEntryBase<CFooExtEntry, CFooHandlerSink<CFooExtEntry>, IFooExtEntry> {
//    public:
//     CFooExtEntry() { RegisterCallback<0>(HandlerHolder(), &CFooExtEntry::OnFoo); }
//     HRESULT OnFoo(...);
//   };
//
// The entry answers its own entry interfaces (EntryInterfaces, each declared with
// ZV_DECLARE_EXT_POINT_ENTRY_INTERFACE, or IExtPointEntryByIid for points whose host
// asks by interface), IExtPointEntry and IProvideClassInfo (no type information). The handler's owner is the entry; the
// derived constructor binds the slots it serves in its body (not in its initialiser list, where the entry is not yet a
// Derived), and every slot it leaves unbound answers E_NOTIMPL. The base destructor, which runs after the derived one,
// clears the handler's slots and releases it, so a handler the host still holds answers E_UNEXPECTED from then on.
#pragma once

#include <type_traits>

#include "foundation/HostEventSink.h"
#include "trellis/ExtPoint.h"

template <class Derived, class HandlerSink, class... EntryInterfaces>
class CExtPointEntryBase : public CZVComObject<EntryInterfaces..., IExtPointEntry, IProvideClassInfo> {
  static_assert(std::is_same_v<typename HandlerSink::OwnerType, Derived>, "the entry owns its handler sink");

 public:
  // The handler with one reference; the three host values are not read. E_INVALIDARG for
  // a null out.
  HRESULT STDMETHODCALLTYPE GetExtPointHandler(const GUID*, DWORD_PTR, DWORD_PTR, IUnknown** out) override {
    return HandOutHandler(out);
  }
  // The form asked by interface (IExtPointEntryByIid, when the entry answers it):
  // E_INVALIDARG for a null out, E_FAIL for an iid other than IID_IExtPointHandlerQuery.
  // It overrides only in entries that answer that interface, so it cannot say override.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
  HRESULT STDMETHODCALLTYPE GetExtPointHandler(REFIID iid, DWORD_PTR, DWORD_PTR, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (iid != IID_IExtPointHandlerQuery) return E_FAIL;
    return HandOutHandler(out);
  }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

 protected:
  CExtPointEntryBase() = default;
  ~CExtPointEntryBase() override {
    if (HandlerSink* handler = m_handler.Get()) handler->ClearHandlers();
    m_handler.ReleaseSink();
  }

  // The handler is made on first use, from the derived constructor's body on: the
  // handler's owner is the derived entry, which does not exist before. Not referenced;
  // null only when the handler could not be allocated.
  HandlerSink* Handler() { return HandlerHolder().Get(); }
  CHostEventSinkHolder<HandlerSink>& HandlerHolder() {
    if (!m_handlerMade) {
      m_handlerMade = true;
      m_handler.Create(static_cast<Derived*>(this));
    }
    return m_handler;
  }

  // *out = the handler (as its handler interface, which is also a valid IUnknown) with
  // one reference. E_INVALIDARG for a null out; E_OUTOFMEMORY when there is no handler.
  HRESULT HandOutHandler(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    typename HandlerSink::InterfaceType* handler = HandlerHolder().Interface();
    if (!handler) return E_OUTOFMEMORY;
    handler->AddRef();
    *out = handler;
    return S_OK;
  }

 private:
  CHostEventSinkHolder<HandlerSink> m_handler;
  bool m_handlerMade = false;
};
