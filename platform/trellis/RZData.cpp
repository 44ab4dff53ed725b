#include "trellis/RZData.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every COM-boundary method runs its body through Guard: no exception crosses.
template <class F>
HRESULT Guard(F&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

// True when a and b are one COM object (compared by their IUnknown identity).
bool SameObject(IUnknown* a, IUnknown* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  ComPtr<IUnknown> ua = QueryAs<IUnknown>(a), ub = QueryAs<IUnknown>(b);
  return ua && ua == ub;
}

// One typed value of a bag field or an array element. Integers are kept in 64 bits:
// unsigned kinds zero-extended, RZFT_INT and RZFT_BOOL sign-extended, so reading at any
// width truncates as a C conversion does.
struct Value {
  DWORD type = RZFT_NONE;
  ULONGLONG num = 0;
  std::u16string str;
  std::vector<BYTE> bytes;
  ComPtr<IRZArray> array;
  ComPtr<IRZData> data;
  ComPtr<IUnknown> unknown;

  static Value Number(DWORD type, ULONGLONG v) {
    Value x;
    x.type = type;
    x.num = v;
    return x;
  }
  bool IsInteger() const {
    switch (type) {
      case RZFT_BYTE:
      case RZFT_WORD:
      case RZFT_DWORD:
      case RZFT_INT:
      case RZFT_BOOL:
      case RZFT_INT64: return true;
      default: return false;
    }
  }
};

Value SignedValue(DWORD type, LONG v) { return Value::Number(type, static_cast<ULONGLONG>(static_cast<LONGLONG>(v))); }

template <class T>
HRESULT GetInteger(const Value* v, T* out) {
  if (!out) return E_INVALIDARG;
  *out = 0;
  if (!v || !v->IsInteger()) return E_FAIL;
  *out = static_cast<T>(v->num);
  return S_OK;
}

HRESULT GetBoolValue(const Value* v, BOOL* out) {
  if (!out) return E_INVALIDARG;
  *out = FALSE;
  if (!v || !v->IsInteger()) return E_FAIL;
  *out = v->num != 0 ? TRUE : FALSE;
  return S_OK;
}

HRESULT GetStrValue(const Value* v, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!v || v->type != RZFT_STR) return E_FAIL;
  // A real (non-null) BSTR even for the empty text, so callers may read it as a C string.
  *out = SysAllocStringLen(v->str.data(), static_cast<UINT>(v->str.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT GetBufferValue(const Value* v, IRZBuffer** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!v || v->type != RZFT_BUFFER) return E_FAIL;
  ComPtr<IRZBuffer> copy;
  if (!Util::Data::CreateRZBuffer(copy.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
  HRESULT hr = copy->SetData(v->bytes.data(), static_cast<DWORD>(v->bytes.size()));
  if (FAILED(hr)) return hr;
  *out = copy.Detach();
  return S_OK;
}

template <class I>
HRESULT GetRefValue(const Value* v, DWORD type, ComPtr<I> Value::*member, I** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!v || v->type != type || !(v->*member)) return E_FAIL;
  return (v->*member).CopyTo(out);
}

HRESULT BytesOf(IRZBuffer* buffer, std::vector<BYTE>* out) {
  out->clear();
  if (!buffer) return S_OK;
  DWORD size = 0;
  BYTE* data = nullptr;
  HRESULT hr = buffer->GetSize(&size);
  if (FAILED(hr)) return hr;
  if (size == 0) return S_OK;
  hr = buffer->GetData(&data);
  if (FAILED(hr)) return hr;
  if (!data) return E_FAIL;
  out->assign(data, data + size);
  return S_OK;
}

// Writes v under key into any bag through its public setters.
HRESULT WriteValue(IRZData* target, LPCWSTR key, const Value& v) {
  switch (v.type) {
    case RZFT_BYTE: return target->SetByte(key, static_cast<BYTE>(v.num));
    case RZFT_WORD: return target->SetWord(key, static_cast<WORD>(v.num));
    case RZFT_DWORD: return target->SetDWord(key, static_cast<DWORD>(v.num));
    case RZFT_INT: return target->SetInt(key, static_cast<LONG>(v.num));
    case RZFT_BOOL: return target->SetBool(key, static_cast<BOOL>(v.num));
    case RZFT_INT64: return target->SetInt64(key, v.num);
    case RZFT_STR: return target->SetStrLen(key, v.str.data(), static_cast<DWORD>(v.str.size()));
    case RZFT_BUFFER: return target->SetBytes(key, v.bytes.data(), static_cast<DWORD>(v.bytes.size()));
    case RZFT_ARRAY: return target->SetArray(key, v.array.Get());
    case RZFT_DATA: return target->SetData(key, v.data.Get());
    case RZFT_UNKNOWN: return target->SetUnknown(key, v.unknown.Get());
    default: return E_FAIL;
  }
}

// Reads key of any bag, with its type, through the public getters.
HRESULT ReadValue(IRZData* source, LPCWSTR key, Value* v) {
  DWORD type = RZFT_NONE;
  HRESULT hr = source->GetFieldType(key, &type);
  if (FAILED(hr)) return hr;
  *v = Value();
  v->type = type;
  switch (type) {
    case RZFT_BYTE:
    case RZFT_WORD:
    case RZFT_DWORD:
    case RZFT_INT64: return source->GetInt64(key, &v->num);
    case RZFT_INT: {
      LONG n = 0;
      hr = source->GetInt(key, &n);
      *v = SignedValue(type, n);
      return hr;
    }
    case RZFT_BOOL: {
      BOOL b = FALSE;
      hr = source->GetBool(key, &b);
      *v = SignedValue(type, b);
      return hr;
    }
    case RZFT_STR: {
      CRZBSTR s;
      hr = source->GetStr(key, &s);
      v->str = std::u16string(s.view());
      return hr;
    }
    case RZFT_BUFFER: {
      ComPtr<IRZBuffer> b;
      hr = source->GetBuffer(key, b.ReleaseAndGetAddressOf());
      if (FAILED(hr)) return hr;
      return BytesOf(b.Get(), &v->bytes);
    }
    case RZFT_ARRAY: return source->GetArray(key, v->array.ReleaseAndGetAddressOf());
    case RZFT_DATA: return source->GetData(key, v->data.ReleaseAndGetAddressOf());
    case RZFT_UNKNOWN: return source->GetUnknown(key, v->unknown.ReleaseAndGetAddressOf());
    default: return E_FAIL;
  }
}

// ---------------------------------------------------------------------------

class CRZByteBuffer final : public com::ComObject<IRZBuffer> {
 public:
  HRESULT STDMETHODCALLTYPE GetSize(DWORD* size) override {
    if (!size) return E_INVALIDARG;
    *size = Size();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetData(BYTE** data) override {
    if (!data) return E_INVALIDARG;
    *data = Size() ? Bytes() : nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetData(const BYTE* data, DWORD size) override {
    if (!data && size) return E_INVALIDARG;
    return Guard([&] {
      std::vector<BYTE> fresh(data, data + size);  // copied first: data may lie in this buffer
      Detach();
      m_own.swap(fresh);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Append(const BYTE* data, DWORD size) override {
    if (!data && size) return E_INVALIDARG;
    if (size == 0) return S_OK;
    const DWORD old = Size();
    if (size > 0xFFFFFFFFu - old) return E_OUTOFMEMORY;
    return Guard([&] {
      std::vector<BYTE> tail(data, data + size);
      if (m_external) {
        if (old + size > m_extCapacity) return E_FAIL;
        std::memcpy(m_ext + old, tail.data(), size);
        m_extSize = old + size;
      } else {
        m_own.insert(m_own.end(), tail.begin(), tail.end());
      }
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Resize(DWORD size) override {
    return Guard([&] {
      if (m_external) {
        if (size > m_extCapacity) return E_FAIL;
        if (size > m_extSize) std::memset(m_ext + m_extSize, 0, size - m_extSize);
        m_extSize = size;
      } else {
        m_own.resize(size, 0);
      }
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Clear() override {
    Detach();
    std::vector<BYTE>().swap(m_own);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CopyFrom(IRZBuffer* source) override {
    if (!source) return E_INVALIDARG;
    if (SameObject(source, this)) return S_OK;
    return Guard([&] {
      std::vector<BYTE> bytes;
      HRESULT hr = BytesOf(source, &bytes);
      if (FAILED(hr)) return hr;
      Detach();
      m_own.swap(bytes);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE AttachExternal(BYTE* data, DWORD size) override {
    if (!data && size) return E_INVALIDARG;
    std::vector<BYTE>().swap(m_own);
    m_external = true;
    m_ext = data;
    m_extSize = m_extCapacity = size;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryBlock(DWORD size, BYTE** block) override {
    if (!block) return E_INVALIDARG;
    *block = nullptr;
    HRESULT hr = Resize(size);
    if (FAILED(hr)) return hr;
    *block = Size() ? Bytes() : nullptr;
    return S_OK;
  }

 private:
  DWORD Size() const { return m_external ? m_extSize : static_cast<DWORD>(m_own.size()); }
  BYTE* Bytes() { return m_external ? m_ext : m_own.data(); }
  void Detach() {
    m_external = false;
    m_ext = nullptr;
    m_extSize = m_extCapacity = 0;
  }

  std::vector<BYTE> m_own;
  bool m_external = false;
  BYTE* m_ext = nullptr;  // caller memory while external; not owned
  DWORD m_extSize = 0;
  DWORD m_extCapacity = 0;
};

// ---------------------------------------------------------------------------

class CRZDataBag final : public com::ComObject<IRZData> {
 public:
  HRESULT STDMETHODCALLTYPE HasField(LPCWSTR key) override {
    if (!key) return E_INVALIDARG;
    return Find(key) ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE GetFieldType(LPCWSTR key, DWORD* type) override {
    if (!type) return E_INVALIDARG;
    *type = RZFT_NONE;
    if (!key) return E_INVALIDARG;
    const Value* v = Find(key);
    if (!v) return E_FAIL;
    *type = v->type;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveField(LPCWSTR key) override {
    if (!key) return E_INVALIDARG;
    auto it = m_fields.find(std::u16string_view(key));
    if (it == m_fields.end()) return S_FALSE;
    Value dropped = std::move(it->second);  // released after the bag is consistent
    m_order.erase(std::find(m_order.begin(), m_order.end(), &*it));
    m_fields.erase(it);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetFieldCount(DWORD* count) override {
    if (!count) return E_INVALIDARG;
    *count = static_cast<DWORD>(m_order.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetFieldName(DWORD index, BSTR* name) override {
    if (!name) return E_INVALIDARG;
    *name = nullptr;
    if (index >= m_order.size()) return E_INVALIDARG;
    const auto& key = m_order[index]->first;
    *name = SysAllocStringLen(key.data(), static_cast<UINT>(key.size()));
    return *name ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT STDMETHODCALLTYPE SetByte(LPCWSTR key, BYTE value) override {
    return Put(key, Value::Number(RZFT_BYTE, value));
  }
  HRESULT STDMETHODCALLTYPE GetByte(LPCWSTR key, BYTE* value) override {
    return Read(key, value, [](const Value* v, auto* out) { return GetInteger(v, out); });
  }
  HRESULT STDMETHODCALLTYPE SetWord(LPCWSTR key, WORD value) override {
    return Put(key, Value::Number(RZFT_WORD, value));
  }
  HRESULT STDMETHODCALLTYPE GetWord(LPCWSTR key, WORD* value) override {
    return Read(key, value, [](const Value* v, auto* out) { return GetInteger(v, out); });
  }
  HRESULT STDMETHODCALLTYPE SetDWord(LPCWSTR key, DWORD value) override {
    return Put(key, Value::Number(RZFT_DWORD, value));
  }
  HRESULT STDMETHODCALLTYPE GetDWord(LPCWSTR key, DWORD* value) override {
    return Read(key, value, [](const Value* v, auto* out) { return GetInteger(v, out); });
  }
  HRESULT STDMETHODCALLTYPE SetInt(LPCWSTR key, LONG value) override { return Put(key, SignedValue(RZFT_INT, value)); }
  HRESULT STDMETHODCALLTYPE GetInt(LPCWSTR key, LONG* value) override {
    return Read(key, value, [](const Value* v, auto* out) { return GetInteger(v, out); });
  }
  HRESULT STDMETHODCALLTYPE SetInt64(LPCWSTR key, ULONGLONG value) override {
    return Put(key, Value::Number(RZFT_INT64, value));
  }
  HRESULT STDMETHODCALLTYPE GetInt64(LPCWSTR key, ULONGLONG* value) override {
    return Read(key, value, [](const Value* v, auto* out) { return GetInteger(v, out); });
  }
  HRESULT STDMETHODCALLTYPE SetBool(LPCWSTR key, BOOL value) override {
    return Put(key, SignedValue(RZFT_BOOL, value));
  }
  HRESULT STDMETHODCALLTYPE GetBool(LPCWSTR key, BOOL* value) override { return Read(key, value, GetBoolValue); }

  HRESULT STDMETHODCALLTYPE SetStr(LPCWSTR key, LPCWSTR value) override {
    return SetStrLen(key, value, static_cast<DWORD>(com::StrLen16(value)));
  }
  HRESULT STDMETHODCALLTYPE SetStrLen(LPCWSTR key, LPCWSTR value, DWORD length) override {
    if (!value && length) return E_INVALIDARG;
    return Guard([&] {
      Value v;
      v.type = RZFT_STR;
      if (value) v.str.assign(value, length);
      return Put(key, std::move(v));
    });
  }
  HRESULT STDMETHODCALLTYPE GetStr(LPCWSTR key, BSTR* value) override { return Read(key, value, GetStrValue); }

  HRESULT STDMETHODCALLTYPE SetBuffer(LPCWSTR key, IRZBuffer* value) override {
    return Guard([&] {
      Value v;
      v.type = RZFT_BUFFER;
      HRESULT hr = BytesOf(value, &v.bytes);
      if (FAILED(hr)) return hr;
      return Put(key, std::move(v));
    });
  }
  HRESULT STDMETHODCALLTYPE SetBytes(LPCWSTR key, const BYTE* data, DWORD size) override {
    if (!data && size) return E_INVALIDARG;
    return Guard([&] {
      Value v;
      v.type = RZFT_BUFFER;
      v.bytes.assign(data, data + size);
      return Put(key, std::move(v));
    });
  }
  HRESULT STDMETHODCALLTYPE GetBuffer(LPCWSTR key, IRZBuffer** value) override {
    return Guard([&] { return Read(key, value, GetBufferValue); });
  }

  HRESULT STDMETHODCALLTYPE SetArray(LPCWSTR key, IRZArray* value) override {
    if (!value) return E_INVALIDARG;
    Value v;
    v.type = RZFT_ARRAY;
    v.array = value;
    return Put(key, std::move(v));
  }
  HRESULT STDMETHODCALLTYPE GetArray(LPCWSTR key, IRZArray** value) override {
    return Read(key, value, [](const Value* v, auto* out) { return GetRefValue(v, RZFT_ARRAY, &Value::array, out); });
  }
  HRESULT STDMETHODCALLTYPE SetData(LPCWSTR key, IRZData* value) override {
    if (!value || SameObject(value, this)) return E_INVALIDARG;  // a bag holding itself would never be freed
    Value v;
    v.type = RZFT_DATA;
    v.data = value;
    return Put(key, std::move(v));
  }
  HRESULT STDMETHODCALLTYPE GetData(LPCWSTR key, IRZData** value) override {
    return Read(key, value, [](const Value* v, auto* out) { return GetRefValue(v, RZFT_DATA, &Value::data, out); });
  }
  HRESULT STDMETHODCALLTYPE SetUnknown(LPCWSTR key, IUnknown* value) override {
    if (!value || SameObject(value, this)) return E_INVALIDARG;
    Value v;
    v.type = RZFT_UNKNOWN;
    v.unknown = value;
    return Put(key, std::move(v));
  }
  HRESULT STDMETHODCALLTYPE GetUnknown(LPCWSTR key, IUnknown** value) override {
    return Read(key, value,
                [](const Value* v, auto* out) { return GetRefValue(v, RZFT_UNKNOWN, &Value::unknown, out); });
  }

  HRESULT STDMETHODCALLTYPE CopyTo(IRZData* target) override {
    if (!target) return E_INVALIDARG;
    if (SameObject(target, this)) return S_OK;
    return Guard([&] {
      // A copy of the fields, so a target that calls back into this bag sees it unchanged.
      std::vector<std::pair<std::u16string, Value>> fields;
      fields.reserve(m_order.size());
      for (const Field* f : m_order) fields.emplace_back(f->first, f->second);
      for (const auto& [key, v] : fields) {
        HRESULT hr = WriteValue(target, key.c_str(), v);
        if (FAILED(hr)) return hr;
      }
      return S_OK;
    });
  }

 private:
  const Value* Find(LPCWSTR key) const {
    if (!key) return nullptr;
    auto it = m_fields.find(std::u16string_view(key));
    return it == m_fields.end() ? nullptr : &it->second;
  }
  // A getter: the out value is checked and cleared first, so every failure leaves it
  // zero; the reader answers for a missing field (null) or another kind.
  template <class T, class Reader>
  HRESULT Read(LPCWSTR key, T* out, Reader read) const {
    if (!out) return E_INVALIDARG;
    *out = T{};
    if (!key) return E_INVALIDARG;
    return read(Find(key), out);
  }
  HRESULT Put(LPCWSTR key, Value v) {
    if (!key) return E_INVALIDARG;
    return Guard([&] {
      const std::u16string_view k(key);
      auto it = m_fields.find(k);
      if (it != m_fields.end()) {
        std::swap(it->second, v);  // the old value is released when v goes, after the swap
        return S_OK;
      }
      it = m_fields.emplace(std::u16string(k), Value()).first;
      try {
        m_order.push_back(&*it);
      } catch (...) {
        m_fields.erase(it);
        throw;
      }
      it->second = std::move(v);
      return S_OK;
    });
  }

  // Fields by name, for lookups in logarithmic time whatever the names (an ordered tree,
  // so no choice of names can make lookups slow, as colliding hashes could), and the same
  // fields in the order first set. Removing a field is linear in the count.
  using Fields = std::map<std::u16string, Value, std::less<>>;
  using Field = Fields::value_type;
  Fields m_fields;
  std::vector<Field*> m_order;
};

// ---------------------------------------------------------------------------

class CRZArrayList final : public com::ComObject<IRZArray> {
 public:
  HRESULT STDMETHODCALLTYPE GetCount(DWORD* count) override {
    if (!count) return E_INVALIDARG;
    *count = static_cast<DWORD>(m_items.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetType(DWORD index, DWORD* type) override {
    if (!type) return E_INVALIDARG;
    *type = RZFT_NONE;
    if (index >= m_items.size()) return E_INVALIDARG;
    *type = m_items[index].type;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveAt(DWORD index) override {
    if (index >= m_items.size()) return E_INVALIDARG;
    Value dropped = std::move(m_items[index]);
    m_items.erase(m_items.begin() + index);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clear() override {
    std::vector<Value> dropped;
    dropped.swap(m_items);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddByte(BYTE value) override { return Add(Value::Number(RZFT_BYTE, value)); }
  HRESULT STDMETHODCALLTYPE AddWord(WORD value) override { return Add(Value::Number(RZFT_WORD, value)); }
  HRESULT STDMETHODCALLTYPE AddDWord(DWORD value) override { return Add(Value::Number(RZFT_DWORD, value)); }
  HRESULT STDMETHODCALLTYPE AddInt64(ULONGLONG value) override { return Add(Value::Number(RZFT_INT64, value)); }
  HRESULT STDMETHODCALLTYPE AddStr(LPCWSTR value) override {
    return Guard([&] {
      Value v;
      v.type = RZFT_STR;
      if (value) v.str = value;
      return Add(std::move(v));
    });
  }
  HRESULT STDMETHODCALLTYPE AddBuffer(IRZBuffer* value) override {
    return Guard([&] {
      Value v;
      v.type = RZFT_BUFFER;
      HRESULT hr = BytesOf(value, &v.bytes);
      if (FAILED(hr)) return hr;
      return Add(std::move(v));
    });
  }
  HRESULT STDMETHODCALLTYPE AddData(IRZData* value) override {
    if (!value) return E_INVALIDARG;
    Value v;
    v.type = RZFT_DATA;
    v.data = value;
    return Add(std::move(v));
  }
  HRESULT STDMETHODCALLTYPE AddUnknown(IUnknown* value) override {
    if (!value || SameObject(value, this)) return E_INVALIDARG;
    Value v;
    v.type = RZFT_UNKNOWN;
    v.unknown = value;
    return Add(std::move(v));
  }
  HRESULT STDMETHODCALLTYPE GetByte(DWORD index, BYTE* value) override { return Get(index, value, GetInteger<BYTE>); }
  HRESULT STDMETHODCALLTYPE GetWord(DWORD index, WORD* value) override { return Get(index, value, GetInteger<WORD>); }
  HRESULT STDMETHODCALLTYPE GetDWord(DWORD index, DWORD* value) override {
    return Get(index, value, GetInteger<DWORD>);
  }
  HRESULT STDMETHODCALLTYPE GetInt64(DWORD index, ULONGLONG* value) override {
    return Get(index, value, GetInteger<ULONGLONG>);
  }
  HRESULT STDMETHODCALLTYPE GetStr(DWORD index, BSTR* value) override { return Get(index, value, GetStrValue); }
  HRESULT STDMETHODCALLTYPE GetBuffer(DWORD index, IRZBuffer** value) override {
    return Guard([&] { return Get(index, value, GetBufferValue); });
  }
  HRESULT STDMETHODCALLTYPE GetData(DWORD index, IRZData** value) override {
    return Get(index, value,
               [](const Value* v, IRZData** out) { return GetRefValue(v, RZFT_DATA, &Value::data, out); });
  }
  HRESULT STDMETHODCALLTYPE GetUnknown(DWORD index, IUnknown** value) override {
    return Get(index, value,
               [](const Value* v, IUnknown** out) { return GetRefValue(v, RZFT_UNKNOWN, &Value::unknown, out); });
  }

 private:
  HRESULT Add(Value v) {
    return Guard([&] {
      if (m_items.size() >= 0xFFFFFFFFu) return E_OUTOFMEMORY;
      m_items.push_back(std::move(v));
      return S_OK;
    });
  }
  // Index past the count: E_INVALIDARG; the reader answers for the kind.
  template <class T, class Reader>
  HRESULT Get(DWORD index, T* out, Reader read) {
    if (!out) return E_INVALIDARG;
    *out = T{};
    if (index >= m_items.size()) return E_INVALIDARG;
    return read(&m_items[index], out);
  }

  std::vector<Value> m_items;
};

template <class T, class I>
bool Create(I** out) {
  if (!out) return false;
  *out = nullptr;
  ComPtr<T> obj = com::MakeCom<T>();
  if (!obj) return false;
  *out = obj.Detach();
  return true;
}

}  // namespace

namespace Util::Data {

bool CreateRZData(IRZData** out) { return Create<CRZDataBag>(out); }
bool CreateRZArray(IRZArray** out) { return Create<CRZArrayList>(out); }
bool CreateRZBuffer(IRZBuffer** out) { return Create<CRZByteBuffer>(out); }

bool CopyRZDataField(IRZData* source, IRZData* target, LPCWSTR key) {
  if (!source || !target || !key) return false;
  try {
    Value v;
    if (FAILED(ReadValue(source, key, &v))) return false;
    return SUCCEEDED(WriteValue(target, key, v));
  } catch (...) {
    return false;
  }
}

CRZStringW GetRZDataStr(IRZData* bag, LPCWSTR key) {
  if (!bag || !key) return {};
  CRZBSTR s;
  if (FAILED(bag->GetStr(key, &s))) return {};
  return CRZStringW(s.view());
}

}  // namespace Util::Data
