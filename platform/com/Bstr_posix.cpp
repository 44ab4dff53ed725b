// The BSTR and VARIANT functions where the system has none: the com library is their
// implementation. On Windows the system's own are used (Bstr_win.cpp).
#include "com/Bstr.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "com/Variant.h"

namespace {
// A plain tally that orders no other memory, so relaxed updates suffice.
std::atomic<long> g_liveBstrs{0};

// Layout: [uint32 byte length][chars...][char16_t 0]; the BSTR points at the chars.
BSTR AllocBytes(const void* src, UINT byteLength) {
  auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + byteLength + sizeof(char16_t)));
  if (!block) return nullptr;
  std::uint32_t len = byteLength;
  std::memcpy(block, &len, sizeof len);
  char* chars = block + sizeof(std::uint32_t);
  // Without a source the text is zero-filled, giving the caller a buffer of known content to write
  // into.
  if (src)
    std::memcpy(chars, src, byteLength);
  else
    std::memset(chars, 0, byteLength);
  // Written as two bytes because byteLength may be odd, which would leave a char16_t misaligned.
  chars[byteLength] = 0;
  chars[byteLength + 1] = 0;
  g_liveBstrs.fetch_add(1, std::memory_order_relaxed);
  return reinterpret_cast<BSTR>(chars);
}
}  // namespace

namespace com {
long LiveBstrCount() { return g_liveBstrs.load(); }
}  // namespace com

extern "C" {
BSTR SysAllocString(const OLECHAR* text) {
  // Null stays null, while an empty text gets a real block that must be freed.
  if (!text) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(com::StrLen16(text)));
}
BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  return AllocBytes(text, length * static_cast<UINT>(sizeof(OLECHAR)));
}
BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength) { return AllocBytes(bytes, byteLength); }
void SysFreeString(BSTR text) {
  if (!text) return;
  g_liveBstrs.fetch_sub(1, std::memory_order_relaxed);
  // The allocation starts at the length prefix, four bytes before the text.
  std::free(reinterpret_cast<char*>(text) - sizeof(std::uint32_t));
}
INT SysReAllocString(BSTR* target, const OLECHAR* text) {
  return SysReAllocStringLen(target, text, static_cast<UINT>(com::StrLen16(text)));
}
INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length) {
  if (!target) return FALSE;
  // Copied before the old string is freed, so text may point into *target, and a failed allocation
  // leaves *target untouched.
  BSTR fresh = SysAllocStringLen(text, length);
  if (!fresh) return FALSE;
  SysFreeString(*target);
  *target = fresh;
  return TRUE;
}
UINT SysStringByteLen(BSTR text) {
  if (!text) return 0;
  std::uint32_t len;
  std::memcpy(&len, reinterpret_cast<char*>(text) - sizeof len, sizeof len);
  return len;
}
// An odd byte count rounds down: 5 bytes are 2 characters.
UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / static_cast<UINT>(sizeof(OLECHAR)); }

void VariantInit(VARIANT* v) {
  if (!v) return;
  std::memset(v, 0, sizeof *v);
}
HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  switch (v->vt) {
    case VT_BSTR: SysFreeString(v->bstrVal); break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      if (v->punkVal) v->punkVal->Release();
      break;
    default: break;
  }
  // Resetting the value means a second clear releases nothing twice.
  VariantInit(v);
  return S_OK;
}
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  // Without this, clearing dest would destroy the source before it is copied.
  if (dest == src) return S_OK;
  VariantClear(dest);
  *dest = *src;
  if (src->vt == VT_BSTR && src->bstrVal) {
    // Copied by stored length, so zeros inside the text survive.
    dest->bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (!dest->bstrVal) {
      // Drops the copied type tag as well, leaving dest empty.
      VariantInit(dest);
      return E_OUTOFMEMORY;
    }
  } else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal) {
    // Both variants now hold the interface, and each VariantClear releases one reference.
    src->punkVal->AddRef();
  }
  return S_OK;
}
}
