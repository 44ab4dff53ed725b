#include "foundation/CtrlEventBinder.h"

#include <cstdint>

const void* ElementKeyPointer(IUnknown* element) {
  if (!element) return nullptr;
  // The view is held only for the query: the key is compared, never called through.
  ComPtr<ILWElementView> view = QueryAs<ILWElementView>(element);
  return view ? static_cast<const void*>(view.Get()) : static_cast<const void*>(element);
}

std::u16string MakeElementEventNameKey(const void* element, LPCWSTR name) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string key;
  auto value = reinterpret_cast<std::uintptr_t>(element);
  for (int shift = int(sizeof(value) * 8) - 4; shift >= 0; shift -= 4) key += kHex[(value >> shift) & 0xF];
  if (name) key += name;
  return key;
}
