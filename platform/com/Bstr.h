// BSTR: a char16_t string with the 32-bit byte-length prefix in front of it and a
// terminating zero behind it, as on Windows. A null BSTR is the empty string.
#pragma once

#include "com/Types.h"

extern "C" {
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength);
void SysFreeString(BSTR text);
INT SysReAllocString(BSTR* target, const OLECHAR* text);
INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);
}

namespace com {
// Number of BSTRs allocated and not yet freed in this process; tests use it to find leaks.
long LiveBstrCount();
// Length of a zero-terminated UTF-16 text.
std::size_t StrLen16(const char16_t* text);
}  // namespace com
