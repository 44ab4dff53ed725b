#include "trellis/CmdCodec.h"

#include <new>
#include <utility>

namespace {

// Width in bytes of a number type; 0 for a type the wire format does not know.
std::size_t NumberWidth(int type) {
  switch (type) {
    case CNT_BYTE: return 1;
    case CNT_WORD: return 2;
    case CNT_DWORD: return 4;
    case CNT_INT64: return 8;
    default: return 0;
  }
}

std::size_t HeadMax(int head) {
  switch (head) {
    case CLH_BYTE: return 0xFF;
    case CLH_WORD: return 0xFFFF;
    default: return 0;
  }
}

ULONGLONG ReadBigEndian(const BYTE* p, std::size_t width) {
  ULONGLONG v = 0;
  for (std::size_t i = 0; i < width; ++i) v = (v << 8) | p[i];
  return v;
}

std::vector<BYTE> BufferBytes(IRZBuffer* buffer) {
  std::vector<BYTE> bytes;
  DWORD size = 0;
  BYTE* data = nullptr;
  if (buffer && SUCCEEDED(buffer->GetSize(&size)) && size && SUCCEEDED(buffer->GetData(&data)) && data)
    bytes.assign(data, data + size);
  return bytes;
}

HRESULT SetNumber(IRZData* bag, LPCWSTR name, int type, ULONGLONG v) {
  switch (type) {
    case CNT_BYTE: return bag->SetByte(name, static_cast<BYTE>(v));
    case CNT_WORD: return bag->SetWord(name, static_cast<WORD>(v));
    case CNT_DWORD: return bag->SetDWord(name, static_cast<DWORD>(v));
    default: return bag->SetInt64(name, v);
  }
}

HRESULT AddNumber(IRZArray* array, int type, ULONGLONG v) {
  switch (type) {
    case CNT_BYTE: return array->AddByte(static_cast<BYTE>(v));
    case CNT_WORD: return array->AddWord(static_cast<WORD>(v));
    case CNT_DWORD: return array->AddDWord(static_cast<DWORD>(v));
    default: return array->AddInt64(v);
  }
}

}  // namespace

// The array between a ...ArrayLenHead and its ...EndArray.
struct CCmdCodecBase::ArrayState {
  std::u16string name;
  std::size_t count = 0;
  int records = 0;
  ComPtr<IRZArray> array;                              // encoding: the request's; decoding: the new one
  std::vector<std::pair<std::u16string, int>> fields;  // decoding records: the fields of one record
};

CCmdCodecBase::CCmdCodecBase() = default;

CCmdCodecBase::~CCmdCodecBase() { delete m_array; }

HRESULT STDMETHODCALLTYPE CCmdCodecBase::CodeRZData(IRZData* request, IRZBuffer** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!request) return E_INVALIDARG;
  HRESULT hr = S_OK;
  try {
    m_request = request;
    m_out.clear();
    m_broken = false;
    m_brokenField.clear();
    SetCodeStruct();
    if (m_broken) {
      hr = E_FAIL;
    } else if (m_out.size() > 0xFFFFFFFFu) {
      hr = E_OUTOFMEMORY;
    } else {
      ComPtr<IRZBuffer> buffer;
      if (!Util::Data::CreateRZBuffer(buffer.ReleaseAndGetAddressOf())) {
        hr = E_OUTOFMEMORY;
      } else {
        hr = buffer->SetData(m_out.data(), static_cast<DWORD>(m_out.size()));
        if (SUCCEEDED(hr)) *out = buffer.Detach();
      }
    }
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_FAIL;
  }
  delete std::exchange(m_array, nullptr);
  m_request = nullptr;
  std::vector<BYTE>().swap(m_out);
  return hr;
}

HRESULT STDMETHODCALLTYPE CCmdCodecBase::DecodeBuffer(IRZBuffer* buffer, IRZData** reply, IRZData* request) {
  if (!reply) return E_INVALIDARG;
  *reply = nullptr;
  if (!buffer) return E_INVALIDARG;
  HRESULT hr = S_OK;
  try {
    ComPtr<IRZData> bag;
    if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
    // The reply's bytes, copied so that nothing the codec does to the buffer can move
    // them while they are read.
    std::vector<BYTE> bytes = BufferBytes(buffer);
    m_in = bytes.data();
    m_inSize = bytes.size();
    m_pos = 0;
    m_broken = false;
    m_brokenField.clear();
    m_request = request;
    m_reply = bag.Get();
    SetDecodeStruct(bag.Get());
    if (m_array && !m_broken) DecodeEndArray();  // an array left open still gets its records
    if (m_broken)
      hr = E_FAIL;
    else
      *reply = bag.Detach();
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_FAIL;
  }
  delete std::exchange(m_array, nullptr);
  m_in = nullptr;
  m_inSize = m_pos = 0;
  m_request = m_reply = nullptr;
  return hr;
}

void CCmdCodecBase::BrokenCodec(LPCWSTR name) {
  if (m_broken) return;  // the first break is the one reported
  m_broken = true;
  m_brokenField = name ? name : u"";
}

// ---------------------------------------------------------------------------
// Encoding

void CCmdCodecBase::PutNumber(ULONGLONG v, int type) {
  const std::size_t width = NumberWidth(type);
  for (std::size_t i = width; i-- > 0;) m_out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void CCmdCodecBase::PutHead(std::size_t n, int head, LPCWSTR name) {
  // A length the head cannot hold would cut the field and shift every later one: the
  // request is refused instead.
  if (n > HeadMax(head)) {
    BrokenCodec(name);
    return;
  }
  PutNumber(n, head == CLH_BYTE ? CNT_BYTE : CNT_WORD);
}

void CCmdCodecBase::CodeNumber(LPCWSTR name, int type) {
  if (m_broken || !m_request) return;
  if (!NumberWidth(type)) return BrokenCodec(name);
  ULONGLONG v = 0;
  if (FAILED(m_request->GetInt64(name, &v))) v = 0;
  PutNumber(v, type);
}

void CCmdCodecBase::CodeStringLenHead(LPCWSTR name, int head) {
  if (m_broken || !m_request) return;
  CRZBSTR text;
  if (FAILED(m_request->GetStr(name, &text))) text = CRZBSTR();
  std::vector<BYTE> bytes;
  if (m_unicode) {
    bytes.reserve(text.view().size() * 2);
    for (char16_t c : text.view()) {
      bytes.push_back(static_cast<BYTE>(c >> 8));
      bytes.push_back(static_cast<BYTE>(c));
    }
  } else {
    const CRZStringA utf8 = Util::Convert::Utf16ToUtf8(text.view());
    bytes.assign(utf8.str().begin(), utf8.str().end());
  }
  PutHead(bytes.size(), head, name);
  if (!m_broken) m_out.insert(m_out.end(), bytes.begin(), bytes.end());
}

void CCmdCodecBase::CodeBuffer(LPCWSTR name) {
  if (m_broken || !m_request) return;
  ComPtr<IRZBuffer> buffer;
  m_request->GetBuffer(name, buffer.ReleaseAndGetAddressOf());
  std::vector<BYTE> bytes = BufferBytes(buffer.Get());
  m_out.insert(m_out.end(), bytes.begin(), bytes.end());
}

void CCmdCodecBase::CodeBufferLenHead(LPCWSTR name, int head) {
  if (m_broken || !m_request) return;
  ComPtr<IRZBuffer> buffer;
  m_request->GetBuffer(name, buffer.ReleaseAndGetAddressOf());
  std::vector<BYTE> bytes = BufferBytes(buffer.Get());
  PutHead(bytes.size(), head, name);
  if (!m_broken) m_out.insert(m_out.end(), bytes.begin(), bytes.end());
}

void CCmdCodecBase::CodeArrayLenHead(LPCWSTR name, int head, int records) {
  if (m_broken || !m_request) return;
  if (m_array) return BrokenCodec(name);  // arrays do not nest
  auto* state = new ArrayState();
  m_array = state;
  state->name = name ? name : u"";
  state->records = records;
  m_request->GetArray(name, state->array.ReleaseAndGetAddressOf());
  DWORD count = 0;
  if (state->array && FAILED(state->array->GetCount(&count))) count = 0;
  state->count = count;
  PutHead(state->count, head, name);
}

void CCmdCodecBase::CodeArrayNumber(int type) {
  if (m_broken || !m_array) return;
  if (!NumberWidth(type)) return BrokenCodec(m_array->name.c_str());
  for (std::size_t i = 0; i < m_array->count; ++i) {
    ULONGLONG v = 0;
    if (FAILED(m_array->array->GetInt64(static_cast<DWORD>(i), &v))) v = 0;
    PutNumber(v, type);
  }
}

void CCmdCodecBase::CodeEndArray() { delete std::exchange(m_array, nullptr); }

// ---------------------------------------------------------------------------
// Decoding

bool CCmdCodecBase::Take(std::size_t n, const BYTE** p) {
  if (m_inSize - m_pos < n) return false;
  *p = m_in + m_pos;
  m_pos += n;
  return true;
}

bool CCmdCodecBase::ReadHead(int head, std::size_t* n) {
  const std::size_t width = head == CLH_BYTE ? 1 : head == CLH_WORD ? 2 : 0;
  const BYTE* p = nullptr;
  if (!width || !Take(width, &p)) return false;
  *n = static_cast<std::size_t>(ReadBigEndian(p, width));
  return true;
}

void CCmdCodecBase::DecodeNumber(LPCWSTR name, int type) {
  if (m_broken || !m_reply) return;
  const std::size_t width = NumberWidth(type);
  const BYTE* p = nullptr;
  if (!width || !Take(width, &p)) return BrokenCodec(name);
  if (FAILED(SetNumber(m_reply, name, type, ReadBigEndian(p, width)))) BrokenCodec(name);
}

void CCmdCodecBase::DecodeFixedBuffer(LPCWSTR name, std::size_t size) {
  if (m_broken || !m_reply) return;
  const BYTE* p = nullptr;
  if (!Take(size, &p)) return BrokenCodec(name);
  if (FAILED(m_reply->SetBytes(name, p, static_cast<DWORD>(size)))) BrokenCodec(name);
}

void CCmdCodecBase::DecodeStringLenHead(LPCWSTR name, int head) {
  if (m_broken || !m_reply) return;
  std::size_t n = 0;
  const BYTE* p = nullptr;
  if (!ReadHead(head, &n) || !Take(n, &p)) return BrokenCodec(name);
  std::u16string text;
  if (m_unicode) {
    if (n % 2) return BrokenCodec(name);  // half a UTF-16 unit
    text.reserve(n / 2);
    for (std::size_t i = 0; i < n; i += 2) text.push_back(static_cast<char16_t>(p[i] << 8 | p[i + 1]));
  } else {
    text = Util::Convert::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(p), n)).str();
  }
  if (FAILED(m_reply->SetStrLen(name, text.data(), static_cast<DWORD>(text.size())))) BrokenCodec(name);
}

void CCmdCodecBase::DecodeBufferLenHead(LPCWSTR name, int head) {
  if (m_broken || !m_reply) return;
  std::size_t n = 0;
  const BYTE* p = nullptr;
  if (!ReadHead(head, &n) || !Take(n, &p)) return BrokenCodec(name);
  if (FAILED(m_reply->SetBytes(name, p, static_cast<DWORD>(n)))) BrokenCodec(name);
}

void CCmdCodecBase::DecodeArrayLenHead(LPCWSTR name, int head, int records) {
  if (m_broken || !m_reply) return;
  if (m_array) return BrokenCodec(name);  // arrays do not nest
  std::size_t n = 0;
  if (!ReadHead(head, &n)) return BrokenCodec(name);
  auto* state = new ArrayState();
  m_array = state;
  state->name = name ? name : u"";
  state->count = n;
  state->records = records;
  if (!Util::Data::CreateRZArray(state->array.ReleaseAndGetAddressOf())) BrokenCodec(name);
}

void CCmdCodecBase::DecodeArrayNumber(int type) {
  if (m_broken || !m_array) return;
  const std::size_t width = NumberWidth(type);
  if (!width) return BrokenCodec(m_array->name.c_str());
  for (std::size_t i = 0; i < m_array->count; ++i) {
    const BYTE* p = nullptr;
    if (!Take(width, &p)) return BrokenCodec(m_array->name.c_str());
    if (FAILED(AddNumber(m_array->array.Get(), type, ReadBigEndian(p, width))))
      return BrokenCodec(m_array->name.c_str());
  }
}

void CCmdCodecBase::DecodeArrayRZDataNumber(LPCWSTR field, int type) {
  if (m_broken || !m_array) return;
  if (!NumberWidth(type)) return BrokenCodec(field);
  // The records lie on the wire one after the other, each with every field; they are
  // read once the record's last field is known, at DecodeEndArray.
  m_array->fields.emplace_back(field ? field : u"", type);
}

void CCmdCodecBase::DecodeEndArray() {
  if (!m_array) return;
  ArrayState* state = m_array;
  if (!m_broken && (state->records || !state->fields.empty())) {
    for (std::size_t r = 0; r < state->count && !m_broken; ++r) {
      ComPtr<IRZData> record;
      if (!Util::Data::CreateRZData(record.ReleaseAndGetAddressOf())) {
        BrokenCodec(state->name.c_str());
        break;
      }
      for (const auto& [field, type] : state->fields) {
        const std::size_t width = NumberWidth(type);
        const BYTE* p = nullptr;
        if (!Take(width, &p)) {
          BrokenCodec(field.c_str());
          break;
        }
        SetNumber(record.Get(), field.c_str(), type, ReadBigEndian(p, width));
      }
      if (!m_broken) state->array->AddData(record.Get());
    }
  }
  if (!m_broken && FAILED(m_reply->SetArray(state->name.c_str(), state->array.Get()))) BrokenCodec(state->name.c_str());
  delete std::exchange(m_array, nullptr);
}

ULONGLONG CCmdCodecBase::GetDecodeNumberUnsigned(LPCWSTR name) {
  ULONGLONG v = 0;
  if (!m_reply || FAILED(m_reply->GetInt64(name, &v))) return 0;
  return v;
}
