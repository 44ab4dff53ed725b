// The base of the host's fakes: a COM object over interfaces declared from method lists
// whose every method gets a recording body from its list (com/Forwarding.h). A body
// journals the call as ("host", "<fake name>::<method>", args) and keeps it in the
// fake's own list, clears what the call would hand out (T** arguments), and answers the
// result scripted for the method (SetAnswer), else E_NOTIMPL for a placeholder or a
// method that hands something out (there is nothing to hand), S_OK for any other HRESULT
// method, and 0, null or FALSE for other result types. A fake overrides only what it keeps or hands out; an
// override may call the generated body first (CFake::Method(...)) to be recorded alike.
//
// Arguments are written one by one, joined by ", ": numbers in decimal, texts in UTF-8
// ("(null)" for none), GUIDs in their braced form, other pointers as their parameter's
// name in the list (or "null"); what the call writes into (a pointer to a number, a
// pointer or a rectangle) is left out.
//
// A fake keeps a NON-OWNING pointer to the object that attached itself to it (a module
// logic attaching to its default host object, a control to its element), so an
// attacher is never kept alive by the fake it attached to; it is valid only while the
// attacher lives. A fake that calls back into its attacher does so only from a call the
// attacher made or a test drives. Fakes hold no behaviour of the module.
//
// The world keeps the fakes it made (HostWorld::Last<T>) and, before it checks what the
// module left behind, has each drop what it holds of the module (DropModuleObjects).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "com/Com.h"
#include "standin/Journal.h"

namespace host {

struct FakeCall {
  std::string method;
  std::string args;
};

// Texts of the journal.
std::string FakeGuidText(REFGUID guid);
std::string FakeUtf8(LPCWSTR text);

namespace fakedetail {

// An argument that hands a pointer out (T**): cleared by the generated body.
template <class A>
constexpr bool kHandsOut = std::is_pointer_v<A> && std::is_pointer_v<std::remove_pointer_t<A>>;
// An argument the call writes into (a pointer to a writable number, pointer or
// rectangle): left out of the journal.
template <class A, class P = std::remove_pointer_t<A>>
constexpr bool kIsOut = std::is_pointer_v<A> && !std::is_const_v<P> && !std::is_same_v<P, char16_t> &&
                        (std::is_arithmetic_v<P> || std::is_enum_v<P> || std::is_pointer_v<P> ||
                         std::is_same_v<P, RECT> || std::is_same_v<P, SIZE> || std::is_same_v<P, POINT>);

// The parameter names of a list's "(a, b, c)".
std::vector<std::string_view> ParamNames(std::string_view params);

template <class A>
std::string ArgText(std::string_view name, const A& value) {
  if constexpr (std::is_same_v<A, const char16_t*> || std::is_same_v<A, char16_t*>) {
    return FakeUtf8(value);
  } else if constexpr (std::is_same_v<A, GUID>) {
    return FakeGuidText(value);
  } else if constexpr (std::is_same_v<A, const GUID*>) {
    return value ? FakeGuidText(*value) : std::string("null");
  } else if constexpr (std::is_arithmetic_v<A> || std::is_enum_v<A>) {
    return std::to_string(value);
  } else if constexpr (std::is_pointer_v<A>) {
    return value ? std::string(name) : std::string("null");
  } else {
    return std::string(name);
  }
}

template <class... A>
std::string ArgsText(const char* params, const A&... args) {
  const std::vector<std::string_view> names = ParamNames(params);
  std::string text;
  std::size_t i = 0, written = 0;
  auto one = [&](const auto& value) {
    using T = std::remove_cvref_t<decltype(value)>;
    const std::string_view name = i < names.size() ? names[i] : std::string_view();
    ++i;
    if constexpr (!kIsOut<T>) text += (written++ ? ", " : "") + ArgText<T>(name, value);
  };
  (one(args), ...);
  static_cast<void>(one);  // a method without arguments
  return text;
}

}  // namespace fakedetail

// Hands object out through out with one reference: E_INVALIDARG for a null out, E_FAIL
// (out null) when there is no object.
template <class I, class T>
HRESULT HandOut(const ComPtr<T>& object, I** out) {
  if (!out) return E_INVALIDARG;
  *out = object.Get();
  if (!*out) return E_FAIL;
  (*out)->AddRef();
  return S_OK;
}

template <class... Interfaces>
class CFakeCore : public com::ComObject<Interfaces...> {
 public:
  explicit CFakeCore(std::string name) : m_name(std::move(name)) {}

  const std::string& FakeName() const { return m_name; }

  // The attacher, not referenced; null when none attached or it detached.
  IUnknown* Attached() const { return m_attached; }
  // The attacher queried for I (a counted pointer for the duration of the caller's use).
  template <class I>
  ComPtr<I> AttachedAs() const {
    return QueryAs<I>(m_attached);
  }
  void SetAttached(IUnknown* attacher) { m_attached = attacher; }
  void ClearAttached() { m_attached = nullptr; }

  const std::vector<FakeCall>& Calls() const { return m_calls; }
  std::size_t CallCount(const std::string& method) const {
    std::size_t n = 0;
    for (const auto& c : m_calls) n += c.method == method;
    return n;
  }
  // What the generated body of method answers from now on.
  void SetAnswer(const std::string& method, HRESULT hr) { m_answers[method] = hr; }

  // Drops what the fake holds of the module (callbacks, objects it was handed), so that
  // nothing of the module stays alive through it. The world calls it before it checks.
  virtual void DropModuleObjects() {}

  // The generated bodies (see the file comment).
  template <class I, class R, class Call, class... Args>
  R ForwardTo(const com::MethodName& method, Call&&, Args&&... args) {
    ((ClearOut(args)), ...);
    RecordCall(method.name, fakedetail::ArgsText(method.params, args...));
    constexpr bool hasOut = (fakedetail::kHandsOut<std::remove_cvref_t<Args>> || ...);
    const auto scripted = m_answers.find(method.name);
    const HRESULT hr = scripted != m_answers.end()      ? scripted->second
                       : (method.placeholder || hasOut) ? E_NOTIMPL
                                                        : S_OK;
    return com::DefaultResult<R>(hr);
  }

 protected:
  ~CFakeCore() override = default;

  void RecordCall(const std::string& method, std::string args = {}) {
    Standin::Record("host", m_name + "::" + method, args);
    m_calls.push_back({method, std::move(args)});
  }

 private:
  template <class A>
  static void ClearOut(A& arg) {
    if constexpr (fakedetail::kHandsOut<std::remove_cvref_t<A>>) {
      if (arg) *arg = nullptr;
    }
  }

  std::string m_name;
  IUnknown* m_attached = nullptr;  // non-owning
  std::vector<FakeCall> m_calls;
  std::map<std::string, HRESULT> m_answers;
};

// A fake of Interfaces: every method of every listed one recorded (see above). A fake
// with nothing of its own is the class itself: using CFooFake = CFake<IFoo>.
template <class... Interfaces>
class CFake : public com::Forwarders<CFakeCore<Interfaces...>, Interfaces...> {
  using Base = com::Forwarders<CFakeCore<Interfaces...>, Interfaces...>;
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

 public:
  explicit CFake(std::string name) : Base(std::move(name)) {}
  // Named after its first interface: CFooFake for IFoo.
  CFake() : Base(std::string("C") + (First::zv_name[0] == 'I' ? First::zv_name + 1 : First::zv_name) + "Fake") {}

 protected:
  ~CFake() override = default;
};

}  // namespace host
