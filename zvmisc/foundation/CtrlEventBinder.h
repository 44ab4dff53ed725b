// Element event bindings and element message maps of a control, window or page.
//
// CCtrlEventBinder<Owner> binds handlers (member functions of Owner or its bases) to
// (element, event id) pairs and CCtrlMsgMap<Owner> to (element, message id) pairs. Each
// listens to its elements through its own sinks (HostEventSink.h) and forgets an element
// by itself when the framework reports its destruction, so the owner never hears of a
// dead element. Both live inside their owner and are torn down (UnbindAll) before the
// owner's other members go; a handler may tear its owner down (a window closing itself
// on a click): after a handler returns, neither touches itself again.
//
// Keys: an element is keyed by its ILWElementView pointer (the identity the framework
// answers for an element however it is reached; the pointer as given when it has no
// view), kept whole, so keys of distinct elements never collide.
#pragma once

#include <algorithm>
#include <compare>
#include <map>
#include <string>
#include <vector>

#include "com/Com.h"
#include "foundation/ElementHelpers.h"
#include "foundation/HostEventSink.h"
#include "lw/LW.h"

// The key of an (element, id) pair: the whole element pointer and the id.
struct CElementEventKey {
  const void* element = nullptr;
  LONG id = 0;
  friend auto operator<=>(const CElementEventKey&, const CElementEventKey&) = default;
};
inline CElementEventKey MakeElementEventKey(const void* element, LONG id) { return {element, id}; }
// The pointer element is keyed by: its ILWElementView pointer, else element itself.
const void* ElementKeyPointer(IUnknown* element);
// The text key of named events: the element pointer as upper-case hexadecimal digits
// (all of them) followed by name.
std::u16string MakeElementEventNameKey(const void* element, LPCWSTR name);

ZV_DECLARE_HOST_EVENT_SINK(CLWElementEventSink, ILWElementEventSink, ZV_METHODS_ILWElementEventSink)
ZV_DECLARE_HOST_EVENT_SINK(CLWElementDestroyedSink, ILWElementDestroyedSink, ZV_METHODS_ILWElementDestroyedSink)
ZV_DECLARE_HOST_EVENT_SINK(CLWElementMsgSink, ILWElementMsgSink, ZV_METHODS_ILWElementMsgSink)

namespace zvmisc::binderdetail {
// The elements a binder or message map is attached to, each once, counted, by key pointer.
class BoundElementList {
 public:
  // Adds element unless it is already there; true when it was added.
  bool AddOnce(IUnknown* element) {
    const void* key = ElementKeyPointer(element);
    for (const Bound& e : m_elements)
      if (e.key == key) return false;
    m_elements.push_back({ComPtr<IUnknown>(element), key});
    return true;
  }
  // Removes the element with key and hands its reference over (null when not there).
  ComPtr<IUnknown> Take(const void* key) {
    for (auto it = m_elements.begin(); it != m_elements.end(); ++it)
      if (it->key == key) {
        ComPtr<IUnknown> gone = std::move(it->element);
        m_elements.erase(it);
        return gone;
      }
    return {};
  }
  // Empties the list and hands every reference over.
  std::vector<ComPtr<IUnknown>> TakeAll() {
    std::vector<ComPtr<IUnknown>> all;
    for (Bound& e : m_elements) all.push_back(std::move(e.element));
    m_elements.clear();
    return all;
  }
  std::size_t size() const { return m_elements.size(); }

 private:
  struct Bound {
    ComPtr<IUnknown> element;
    const void* key = nullptr;
  };
  std::vector<Bound> m_elements;
};
}  // namespace zvmisc::binderdetail

template <class Owner>
class CCtrlEventBinder {
 public:
  // (event id, element as the framework passed it, argument)
  using FullHandler = HRESULT (Owner::*)(LONG id, ILWObject* element, IRZData* arg);
  // (argument) only
  using ArgHandler = HRESULT (Owner::*)(IRZData* arg);

  explicit CCtrlEventBinder(Owner* owner) : m_eventSink(this), m_destroyedSink(this), m_owner(owner) {
    RegisterCallback<CLWElementEventSink<CCtrlEventBinder>::kSlot_OnElementEvent>(m_eventSink,
                                                                                  &CCtrlEventBinder::OnEvent);
    RegisterCallback<CLWElementEventSink<CCtrlEventBinder>::kSlot_OnNamedElementEvent>(
        m_eventSink, &CCtrlEventBinder::OnNamedEvent);
    RegisterCallback<CLWElementDestroyedSink<CCtrlEventBinder>::kSlot_OnElementDestroyed>(
        m_destroyedSink, &CCtrlEventBinder::OnElementDestroyed);
  }
  ~CCtrlEventBinder() {
    UnbindAll();
    if (m_eventSink) m_eventSink->ClearHandlers();
    if (m_destroyedSink) m_destroyedSink->ClearHandlers();
  }
  CCtrlEventBinder(const CCtrlEventBinder&) = delete;
  CCtrlEventBinder& operator=(const CCtrlEventBinder&) = delete;

  // FALSE (nothing stored) for a null element or handler, an element without the event
  // source or one that refuses the sink; a second binding of a pair replaces the first.
  BOOL BindEvent(IUnknown* element, LONG id, FullHandler fn) {
    if (!fn || !Advise(element, id)) return FALSE;
    m_fullHandlers[MakeElementEventKey(ElementKeyPointer(element), id)] = fn;
    return TRUE;
  }
  // The same, for a handler that takes only the argument; it wins over a full handler of
  // the same pair.
  BOOL BindEventEx(IUnknown* element, LONG id, ArgHandler fn) {
    if (!fn || !Advise(element, id)) return FALSE;
    m_argHandlers[MakeElementEventKey(ElementKeyPointer(element), id)] = fn;
    return TRUE;
  }
  // BindEventEx on the descendant called name of parent; FALSE when there is none.
  BOOL BindChildEvent(IUnknown* parent, LPCWSTR name, LONG id, ArgHandler fn) {
    ComPtr<ILWObject> child;
    if (!FindChildElement<ILWObject>(parent, name, child.ReleaseAndGetAddressOf())) return FALSE;
    return BindEventEx(child.Get(), id, fn);
  }
  // Withdraws both sinks from every bound element and forgets all handlers.
  void UnbindAll() {
    for (ComPtr<IUnknown>& element : m_elements.TakeAll()) Withdraw(element.Get());
    m_fullHandlers.clear();
    m_argHandlers.clear();
  }

  std::size_t BoundElementCount() const { return m_elements.size(); }
  std::size_t HandlerCount() const { return m_fullHandlers.size() + m_argHandlers.size(); }

 private:
  using EventSink = CLWElementEventSink<CCtrlEventBinder>;
  using DestroyedSink = CLWElementDestroyedSink<CCtrlEventBinder>;

  bool Advise(IUnknown* element, LONG id) {
    if (!element || !m_eventSink || !m_destroyedSink) return false;
    ComPtr<ILWElementPart20> source = QueryAs<ILWElementPart20>(element);
    if (!source || FAILED(source->AdviseEvent(id, m_eventSink.Interface()))) return false;
    if (m_elements.AddOnce(element))
      if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) ops->AdviseDestroyed(m_destroyedSink.Interface());
    return true;
  }

  void Withdraw(IUnknown* element) {
    if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) ops->UnadviseDestroyed(m_destroyedSink.Interface());
    if (ComPtr<ILWElementPart20> source = QueryAs<ILWElementPart20>(element)) {
      source->UnadviseEvents(m_eventSink.Interface());
    }
  }

  // The handler is copied out before it runs: it may unbind, or end the owner.
  HRESULT OnEvent(LONG id, ILWObject* element, IRZData* arg) {
    const CElementEventKey key = MakeElementEventKey(ElementKeyPointer(element), id);
    Owner* owner = m_owner;
    if (auto it = m_argHandlers.find(key); it != m_argHandlers.end()) {
      ArgHandler fn = it->second;
      (owner->*fn)(arg);
    } else if (auto full = m_fullHandlers.find(key); full != m_fullHandlers.end()) {
      FullHandler fn = full->second;
      (owner->*fn)(id, element, arg);
    }
    return S_OK;
  }
  // Nothing in the module binds named events.
  HRESULT OnNamedEvent(LPCWSTR, ILWObject*, IRZData*) { return S_OK; }
  HRESULT OnElementDestroyed(ILWObject* element) {
    const void* key = ElementKeyPointer(element);
    if (ComPtr<IUnknown> gone = m_elements.Take(key)) Withdraw(gone.Get());
    std::erase_if(m_argHandlers, [&](auto& entry) { return entry.first.element == key; });
    std::erase_if(m_fullHandlers, [&](auto& entry) { return entry.first.element == key; });
    return S_OK;
  }

  CHostEventSinkHolder<EventSink> m_eventSink;
  CHostEventSinkHolder<DestroyedSink> m_destroyedSink;
  std::map<CElementEventKey, FullHandler> m_fullHandlers;
  std::map<CElementEventKey, ArgHandler> m_argHandlers;
  Owner* m_owner;
  zvmisc::binderdetail::BoundElementList m_elements;
};

template <class Owner>
class CCtrlMsgMap {
 public:
  // (message record, three values)
  using MsgHandler = LRESULT (Owner::*)(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  // (element, message record, three values)
  using ElemHandler = LRESULT (Owner::*)(ILWObject* element, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);

  explicit CCtrlMsgMap(Owner* owner) : m_msgSink(this), m_owner(owner), m_destroyedSink(this) {
    RegisterCallback<MsgSink::kSlot_OnElementMessage>(m_msgSink, &CCtrlMsgMap::Dispatch);
    RegisterCallback<DestroyedSink::kSlot_OnElementDestroyed>(m_destroyedSink, &CCtrlMsgMap::OnElementDestroyed);
  }
  ~CCtrlMsgMap() {
    UnbindAll();
    if (m_msgSink) m_msgSink->ClearHandlers();
    if (m_destroyedSink) m_destroyedSink->ClearHandlers();
  }
  CCtrlMsgMap(const CCtrlMsgMap&) = delete;
  CCtrlMsgMap& operator=(const CCtrlMsgMap&) = delete;

  BOOL AddHandler(IUnknown* element, DWORD msgId, MsgHandler fn) {
    if (!fn) return FALSE;
    m_msgHandlers[MakeElementEventKey(ElementKeyPointer(element), static_cast<LONG>(msgId))] = fn;
    return TRUE;
  }
  BOOL AddElementHandler(IUnknown* element, DWORD msgId, ElemHandler fn) {
    if (!fn) return FALSE;
    m_msgElemHandlers[MakeElementEventKey(ElementKeyPointer(element), static_cast<LONG>(msgId))] = fn;
    return TRUE;
  }
  // AddElementHandler for the descendant called name of parent (as ILWObject); FALSE
  // when it is missing.
  BOOL AddChildHandler(IUnknown* parent, LPCWSTR name, DWORD msgId, ElemHandler fn) {
    ComPtr<ILWObject> child;
    if (!FindChildElement<ILWObject>(parent, name, child.ReleaseAndGetAddressOf())) return FALSE;
    return AddElementHandler(child.Get(), msgId, fn);
  }
  // Has element deliver its messages to this map: E_FAIL for null or an element without
  // the message source; otherwise the element's answer. The destroyed notification is
  // registered once per element.
  HRESULT AttachElement(IUnknown* element) {
    if (!element || !m_msgSink || !m_destroyedSink) return E_FAIL;
    ComPtr<ILWElementPart12> source = QueryAs<ILWElementPart12>(element);
    if (!source) return E_FAIL;
    if (m_elements.AddOnce(element))
      if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) ops->AdviseDestroyed(m_destroyedSink.Interface());
    return source->AdviseMessages(m_msgSink.Interface());
  }
  // The handler of (element, message id): the plain handler first, then the element
  // handler; 0 (not handled) without one or for a null record.
  LRESULT Dispatch(ILWObject* element, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c) {
    if (!msg) return 0;
    const CElementEventKey key = MakeElementEventKey(ElementKeyPointer(element), static_cast<LONG>(msg->message));
    Owner* owner = m_owner;
    if (auto it = m_msgHandlers.find(key); it != m_msgHandlers.end()) {
      MsgHandler fn = it->second;
      return (owner->*fn)(msg, a, b, c);
    }
    if (auto it = m_msgElemHandlers.find(key); it != m_msgElemHandlers.end()) {
      ElemHandler fn = it->second;
      return (owner->*fn)(element, msg, a, b, c);
    }
    return 0;
  }
  // Withdraws both sinks from every attached element; forgets all handlers.
  void UnbindAll() {
    for (ComPtr<IUnknown>& element : m_elements.TakeAll()) Withdraw(element.Get());
    m_msgHandlers.clear();
    m_msgElemHandlers.clear();
  }

  std::size_t AttachedElementCount() const { return m_elements.size(); }
  std::size_t HandlerCount() const { return m_msgHandlers.size() + m_msgElemHandlers.size(); }

 private:
  using MsgSink = CLWElementMsgSink<CCtrlMsgMap>;
  using DestroyedSink = CLWElementDestroyedSink<CCtrlMsgMap>;

  void Withdraw(IUnknown* element) {
    if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) ops->UnadviseDestroyed(m_destroyedSink.Interface());
    if (ComPtr<ILWElementPart12> source = QueryAs<ILWElementPart12>(element)) {
      source->UnadviseMessages(m_msgSink.Interface());
    }
  }
  // Forgets the destroyed element only: its sinks, its handlers, its place in the list.
  HRESULT OnElementDestroyed(ILWObject* element) {
    const void* key = ElementKeyPointer(element);
    if (ComPtr<IUnknown> gone = m_elements.Take(key)) Withdraw(gone.Get());
    std::erase_if(m_msgHandlers, [&](auto& entry) { return entry.first.element == key; });
    std::erase_if(m_msgElemHandlers, [&](auto& entry) { return entry.first.element == key; });
    return S_OK;
  }

  CHostEventSinkHolder<MsgSink> m_msgSink;
  std::map<CElementEventKey, MsgHandler> m_msgHandlers;
  std::map<CElementEventKey, ElemHandler> m_msgElemHandlers;
  Owner* m_owner;
  zvmisc::binderdetail::BoundElementList m_elements;
  CHostEventSinkHolder<DestroyedSink> m_destroyedSink;
};

// A base holding one message map and one event binder for Owner (the derived class).
// Its destructor tears both down, before the derived class's bases go.
template <class Owner>
class CCtrlEventHelper {
 public:
  explicit CCtrlEventHelper(Owner* owner) : m_msgMap(owner), m_binder(owner) {}
  ~CCtrlEventHelper() {
    m_binder.UnbindAll();
    m_msgMap.UnbindAll();
  }

 protected:
  CCtrlMsgMap<Owner> m_msgMap;
  CCtrlEventBinder<Owner> m_binder;
};
