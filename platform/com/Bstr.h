// BSTR: a char16_t string with the 32-bit byte-length prefix in front of it and a
// terminating zero behind it, as on Windows. A null BSTR is the empty string.
//
// On Windows these are the system's own functions (oleaut32), so a BSTR the module hands
// the host is one the host can free; here the com library implements them.
#pragma once

#include "com/Types.h"

#if defined(_WIN32)
#define ZV_OLEAUTAPI __declspec(dllimport) WINAPI
#else
#define ZV_OLEAUTAPI
#endif

extern "C" {
BSTR ZV_OLEAUTAPI SysAllocString(const OLECHAR* text);
BSTR ZV_OLEAUTAPI SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR ZV_OLEAUTAPI SysAllocStringByteLen(const char* bytes, UINT byteLength);
void ZV_OLEAUTAPI SysFreeString(BSTR text);
INT ZV_OLEAUTAPI SysReAllocString(BSTR* target, const OLECHAR* text);
INT ZV_OLEAUTAPI SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length);
UINT ZV_OLEAUTAPI SysStringLen(BSTR text);
UINT ZV_OLEAUTAPI SysStringByteLen(BSTR text);
}

namespace com {
// Number of BSTRs allocated and not yet freed in this process; tests use it to find leaks.
// On Windows it counts the system allocator's live blocks from the first call on.
long LiveBstrCount();
// Length of a zero-terminated UTF-16 text.
std::size_t StrLen16(const char16_t* text);
}  // namespace com
