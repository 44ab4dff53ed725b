// Base of the host's recording fakes: a COM object that journals each call made on it
// as ("host", "<fake name>::<method>", args) and keeps its own list of calls, and that
// keeps a NON-OWNING pointer to the object that attached itself to it (a module logic
// attaching to its default host object, a control to its element).
//
// The back pointer never holds a reference, so an attacher is never kept alive by the
// fake it attached to; it is valid only while the attacher lives. A fake that calls
// back into its attacher does so only from a call the attacher made or a test drives.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "com/Com.h"
#include "standin/Journal.h"

namespace host {

struct FakeCall {
  std::string method;
  std::string args;
};

template <class... Interfaces>
class CRecordingFake : public com::ComObject<Interfaces...> {
 public:
  explicit CRecordingFake(std::string name) : m_name(std::move(name)) {}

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

 protected:
  void RecordCall(const std::string& method, std::string args = {}) {
    Standin::Record("host", m_name + "::" + method, args);
    m_calls.push_back({method, std::move(args)});
  }

 private:
  std::string m_name;
  IUnknown* m_attached = nullptr;  // non-owning
  std::vector<FakeCall> m_calls;
};

}  // namespace host
