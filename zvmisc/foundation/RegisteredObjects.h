// Broadcasts to the objects registered with the plug-in core for an interface.
//
// EnumRegisteredObjects returns, in the registry's order, every object registered for
// iid under key, each queried for the interface; the vector holds one reference per
// object, so a listener that unregisters itself (or another) during a broadcast cannot
// disturb it. Every failure gives a shorter or empty vector, silently.
#pragma once

#include <string_view>
#include <vector>

#include "com/Com.h"
#include "trellis/RZCore.h"

namespace zvmisc::detail {
// The untyped enumeration behind the template: each object queried for iid.
std::vector<ComPtr<IUnknown>> EnumRegistered(REFIID iid, DWORD reserved, LPCWSTR key);
}  // namespace zvmisc::detail

template <class I>
std::vector<ComPtr<I>> EnumRegisteredObjects(REFIID iid, DWORD reserved, LPCWSTR key) {
  std::vector<ComPtr<I>> result;
  for (ComPtr<IUnknown>& object : zvmisc::detail::EnumRegistered(iid, reserved, key))
    result.emplace_back().Attach(static_cast<I*>(object.Detach()));
  return result;
}
template <class I>
std::vector<ComPtr<I>> EnumRegisteredObjects(LPCWSTR key) {
  return EnumRegisteredObjects<I>(IID_OF(I), 0, key);
}

// The registry key of a call text: the method name, cut at the first "(".
std::u16string MethodKeyOf(std::u16string_view callText);

// Calls `call` (for example OnReport(id)) on every listener of Interface registered under
// the call's method name, ignoring each result.
#define ZV_BROADCAST(Interface, call)                                                          \
  do {                                                                                         \
    const std::u16string zv_key = MethodKeyOf(u"" #call);                                      \
    for (ComPtr<Interface>& zv_listener : EnumRegisteredObjects<Interface>(zv_key.c_str())) \
      zv_listener->call;                                                                       \
  } while (0)

// The usage report: every registered report listener receives id.
void OnReport(LPCWSTR id);
