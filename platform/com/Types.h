// Win32 scalar types with their Win32 widths, so the module's sources build unchanged
// as the 32-bit Windows DLL as well as here. A pointer never passes through a 32-bit
// type: values that may carry a pointer use the *_PTR types.
#pragma once

#include <cstddef>
#include <cstdint>

// The calling conventions of COM and of the Win32 API: __stdcall on 32-bit Windows, the
// platform's one convention elsewhere.
#if defined(_WIN32)
#define STDMETHODCALLTYPE __stdcall
#define WINAPI __stdcall
#else
#define STDMETHODCALLTYPE
#define WINAPI
#endif

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using BOOLEAN = std::uint8_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD64 = std::uint64_t;
using UINT = unsigned int;
using INT = int;
using BOOL = int;
#if defined(_WIN32)
// Windows' own types, so these declarations and <windows.h> agree where both are seen
// and printf formats take DWORD as %lu there.
using DWORD = unsigned long;
using ULONG = unsigned long;
using LONG = long;
using HRESULT = long;
using LCID = unsigned long;
#else
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using HRESULT = std::int32_t;
using LCID = std::uint32_t;
#endif
static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(HRESULT) == 4 && sizeof(UINT) == 4);
using DWORD_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using INT_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HANDLE = void*;

struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

using WCHAR = char16_t;
using OLECHAR = char16_t;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using LPOLESTR = char16_t*;
using LPCOLESTR = const char16_t*;
using LPSTR = char*;
using LPCSTR = const char*;
using BSTR = OLECHAR*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};

// A COM entry point of a module: extern "C", HRESULT, the COM calling convention. On
// Windows the module's definition file exports the entry points by their plain names.
#if defined(_WIN32)
#define STDAPI extern "C" HRESULT WINAPI
#define STDAPI_(type) extern "C" type WINAPI
#else
#define STDAPI extern "C" __attribute__((visibility("default"))) HRESULT
#define STDAPI_(type) extern "C" __attribute__((visibility("default"))) type
#endif
