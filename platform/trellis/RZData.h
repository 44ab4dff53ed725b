// Data bags, arrays and byte buffers: the form in which host and core data travel.
//
// A bag (IRZData) holds typed named fields; field names carry their type as a prefix
// (dw 32-bit, w 16-bit, c 8-bit, b boolean, n/i signed, ddw 64-bit, str/bs strings,
// buf/buff buffers, arr arrays, p interfaces), but the bag stores the type it was set
// with. Getters fail (E_FAIL, out set to zero/null) for a missing field. Integer getters
// read any integer field, converting to the getter's width as C does; a getter of another
// kind (string for an integer field, say) fails. Keys are zero-terminated UTF-16 texts
// (BSTR or literal); a null key fails with E_INVALIDARG.
// Details of this implementation: a null out-pointer gives E_INVALIDARG; GetBool answers
// TRUE for any non-zero integer; GetStr of an empty text gives a real empty BSTR (never
// null); a null array, bag or interface, and a bag or array set into itself, are refused
// with E_INVALIDARG (nothing is stored); RemoveField answers S_FALSE when the field is
// not there. Setting an existing field replaces value and type in place. Finding and
// setting a field take logarithmic time in the number of fields, whatever their names.
#pragma once

#include "com/Com.h"
#include "trellis/RZString.h"

enum RZFieldType : DWORD {
  RZFT_NONE = 0,
  RZFT_BYTE = 2,
  RZFT_WORD = 4,
  RZFT_DWORD = 6,
  RZFT_INT = 7,
  RZFT_BOOL = 8,
  RZFT_INT64 = 17,
  RZFT_STR = 20,
  RZFT_BUFFER = 21,
  RZFT_ARRAY = 22,
  RZFT_DATA = 23,
  RZFT_UNKNOWN = 24,
};

struct IRZData;
struct IRZArray;

// A growable byte block. Method positions after IUnknown are fixed: QueryBlock is 9.
ZV_INTERFACE(IRZBuffer, IUnknown, "6E2A53C1-1F0B-4D0E-9C1A-7B3E5D2F8A10")
/*1*/ virtual HRESULT STDMETHODCALLTYPE GetSize(DWORD* size) = 0;
// The bytes (null when empty); valid until the buffer changes.
/*2*/ virtual HRESULT STDMETHODCALLTYPE GetData(BYTE** data) = 0;
/*3*/ virtual HRESULT STDMETHODCALLTYPE SetData(const BYTE* data, DWORD size) = 0;
/*4*/ virtual HRESULT STDMETHODCALLTYPE Append(const BYTE* data, DWORD size) = 0;
// New bytes are zero.
/*5*/ virtual HRESULT STDMETHODCALLTYPE Resize(DWORD size) = 0;
/*6*/ virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
/*7*/ virtual HRESULT STDMETHODCALLTYPE CopyFrom(IRZBuffer* source) = 0;
// Wraps caller memory without copying; the caller keeps it alive while the buffer uses
// it. Writes past size fail. Clear or SetData detaches it.
/*8*/ virtual HRESULT STDMETHODCALLTYPE AttachExternal(BYTE* data, DWORD size) = 0;
// Makes the buffer exactly size bytes (new bytes zero) and gives the block's address.
/*9*/ virtual HRESULT STDMETHODCALLTYPE QueryBlock(DWORD size, BYTE** block) = 0;
ZV_INTERFACE_END

ZV_INTERFACE(IRZData, IUnknown, "2C3F29CA-F983-4897-A545-2221773BC5A6")
// S_OK when the field exists, S_FALSE when not.
virtual HRESULT STDMETHODCALLTYPE HasField(LPCWSTR key) = 0;
virtual HRESULT STDMETHODCALLTYPE GetFieldType(LPCWSTR key, DWORD* type) = 0;
virtual HRESULT STDMETHODCALLTYPE RemoveField(LPCWSTR key) = 0;
// Fields in the order they were first set.
virtual HRESULT STDMETHODCALLTYPE GetFieldCount(DWORD* count) = 0;
virtual HRESULT STDMETHODCALLTYPE GetFieldName(DWORD index, BSTR* name) = 0;

virtual HRESULT STDMETHODCALLTYPE SetByte(LPCWSTR key, BYTE value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetByte(LPCWSTR key, BYTE* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetWord(LPCWSTR key, WORD value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetWord(LPCWSTR key, WORD* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetDWord(LPCWSTR key, DWORD value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetDWord(LPCWSTR key, DWORD* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetInt(LPCWSTR key, LONG value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetInt(LPCWSTR key, LONG* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetInt64(LPCWSTR key, ULONGLONG value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetInt64(LPCWSTR key, ULONGLONG* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetBool(LPCWSTR key, BOOL value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetBool(LPCWSTR key, BOOL* value) = 0;
// Strings: Set copies; Get gives a new BSTR that the caller frees.
virtual HRESULT STDMETHODCALLTYPE SetStr(LPCWSTR key, LPCWSTR value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetStrLen(LPCWSTR key, LPCWSTR value, DWORD length) = 0;
virtual HRESULT STDMETHODCALLTYPE GetStr(LPCWSTR key, BSTR* value) = 0;
// Buffers: Set copies the bytes of value (null sets an empty buffer); Get gives a new
// buffer holding a copy, with one reference.
virtual HRESULT STDMETHODCALLTYPE SetBuffer(LPCWSTR key, IRZBuffer* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetBytes(LPCWSTR key, const BYTE* data, DWORD size) = 0;
virtual HRESULT STDMETHODCALLTYPE GetBuffer(LPCWSTR key, IRZBuffer** value) = 0;
// Arrays, bags and interfaces are held by reference (one reference added).
virtual HRESULT STDMETHODCALLTYPE SetArray(LPCWSTR key, IRZArray* value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetArray(LPCWSTR key, IRZArray** value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetData(LPCWSTR key, IRZData* value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetData(LPCWSTR key, IRZData** value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetUnknown(LPCWSTR key, IUnknown* value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetUnknown(LPCWSTR key, IUnknown** value) = 0;

// Copies every field into target (buffers and strings by value, arrays, bags and
// interfaces by reference), replacing fields of the same name.
virtual HRESULT STDMETHODCALLTYPE CopyTo(IRZData* target) = 0;
ZV_INTERFACE_END

// An ordered array of values or of bags. Getters of an index at or past the count fail
// with E_INVALIDARG; of another kind with E_FAIL.
ZV_INTERFACE(IRZArray, IUnknown, "45B22163-C1A9-483D-9657-0B6E8CA607C9")
virtual HRESULT STDMETHODCALLTYPE GetCount(DWORD* count) = 0;
virtual HRESULT STDMETHODCALLTYPE GetType(DWORD index, DWORD* type) = 0;
virtual HRESULT STDMETHODCALLTYPE RemoveAt(DWORD index) = 0;
virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
virtual HRESULT STDMETHODCALLTYPE AddByte(BYTE value) = 0;
virtual HRESULT STDMETHODCALLTYPE AddWord(WORD value) = 0;
virtual HRESULT STDMETHODCALLTYPE AddDWord(DWORD value) = 0;
virtual HRESULT STDMETHODCALLTYPE AddInt64(ULONGLONG value) = 0;
virtual HRESULT STDMETHODCALLTYPE AddStr(LPCWSTR value) = 0;
virtual HRESULT STDMETHODCALLTYPE AddBuffer(IRZBuffer* value) = 0;
virtual HRESULT STDMETHODCALLTYPE AddData(IRZData* value) = 0;
virtual HRESULT STDMETHODCALLTYPE AddUnknown(IUnknown* value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetByte(DWORD index, BYTE* value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetWord(DWORD index, WORD* value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetDWord(DWORD index, DWORD* value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetInt64(DWORD index, ULONGLONG* value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetStr(DWORD index, BSTR* value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetBuffer(DWORD index, IRZBuffer** value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetData(DWORD index, IRZData** value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetUnknown(DWORD index, IUnknown** value) = 0;
ZV_INTERFACE_END

namespace Util::Data {
// New empty objects with one reference; false (out null) when they cannot be made.
bool CreateRZData(IRZData** out);
bool CreateRZArray(IRZArray** out);
bool CreateRZBuffer(IRZBuffer** out);
// Copies one field, with its type, from source to target; false when the source lacks
// it or an argument is null.
bool CopyRZDataField(IRZData* source, IRZData* target, LPCWSTR key);
// The string field, empty when missing or not a string.
CRZStringW GetRZDataStr(IRZData* bag, LPCWSTR key);
}  // namespace Util::Data
