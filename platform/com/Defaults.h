// The answers written once for the whole code base: what a method answers when it has
// nothing to do its work with (no default object to forward to, no handler bound, no
// script), and the "no type information" answers of IDispatch and IProvideClassInfo
// (nothing here carries a type library; com/ComObject.h gives them to every class
// that answers those interfaces).
#pragma once

#include <type_traits>

#include "com/Unknown.h"

namespace com {

// hr for a method that returns an HRESULT (a 32-bit signed result counts as one),
// nothing for a void method, a value-initialised result (null, 0, FALSE) otherwise.
template <class R>
R DefaultResult(HRESULT hr) {
  if constexpr (std::is_void_v<R>) {
    static_cast<void>(hr);
  } else if constexpr (std::is_same_v<R, HRESULT>) {
    return hr;
  } else {
    static_cast<void>(hr);
    return R{};
  }
}

// Marks parameters a generated body does not read.
template <class... T>
constexpr void Ignore(const T&...) {}

}  // namespace com
