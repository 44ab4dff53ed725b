/*
 * Keeps the report codecs and the report values in two maps under one mutex, both keyed by report
 * id, and turns a report into tag-length-value bytes. EncodeReport fetches the codec and the bag
 * of an id and passes them to CodecTLV, where the codec base collects fields through CodeWord and
 * writes them with EncodeTLV. Values may be set before a codec is registered, but encoding fails
 * until there is one. Codecs are called and released without the lock, so their code may call back
 * into these functions.
 */
#include "trellis/DataReport.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "standin/Journal.h"
#include "trellis/RZString.h"
#include "trellis/standin/TrellisStandin.h"

namespace {

// The two maps are independent: removing a codec leaves the values of its report in place.
struct Reports {
  std::mutex mutex;
  struct Registration {
    DWORD flag = 0;
    ComPtr<IRZDataReportCodecExt> codec;
  };
  std::map<DWORD, Registration> codecs;
  std::map<DWORD, ComPtr<IRZData>> values;
};
Reports& State() {
  static Reports* reports = new Reports();  // never destroyed: calls may come during static destruction
  return *reports;
}

std::string Hex(DWORD id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(id));
  return text;
}

void PutWord(std::vector<BYTE>& out, WORD value) {
  out.push_back(static_cast<BYTE>(value >> 8));
  out.push_back(static_cast<BYTE>(value));
}

}  // namespace

// Fields are kept in the order of the calls, which becomes the order of the records. A null key is
// stored as an empty one.
void CRZDataReportFields::CodeWord(WORD tag, LPCWSTR key) { m_fields.push_back({tag, key ? key : u""}); }

HRESULT CRZDataReportFields::EncodeTLV(IRZData* values, IRZBuffer* out) const {
  if (!out) return E_INVALIDARG;
  // Without fields the out buffer is left untouched. If there are fields but none has a value, the
  // code goes on and writes an empty buffer instead.
  if (m_fields.empty()) return S_FALSE;
  std::vector<BYTE> bytes;
  for (const Field& field : m_fields) {
    DWORD value = 0;
    if (!values || FAILED(values->GetDWord(field.key.c_str(), &value))) continue;
    PutWord(bytes, field.tag);
    PutWord(bytes, 2);
    // Keeps the low 16 bits: tag 0x0102 with the value 0x12345 gives 01 02 00 02 23 45.
    PutWord(bytes, static_cast<WORD>(value));
  }
  return out->SetData(bytes.data(), static_cast<DWORD>(bytes.size()));
}

namespace Util::DataReport {

BOOL RegisterCodec(DWORD reportId, DWORD flag, IRZDataReportCodecExt* codec) {
  Standin::Record("trellis", "Util::DataReport::RegisterCodec",
                  Hex(reportId) + ", " + std::to_string(flag) + (codec ? ", codec" : ", null"));
  // The call is journalled before this check, so refused registrations are recorded too.
  if (!codec) return FALSE;
  Reports& r = State();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (r.codecs.count(reportId)) return FALSE;
  r.codecs[reportId] = {flag, ComPtr<IRZDataReportCodecExt>(codec)};
  return TRUE;
}

BOOL UnRegisterCodec(IRZDataReportCodecExt* codec) {
  Standin::Record("trellis", "Util::DataReport::UnRegisterCodec", codec ? "codec" : "null");
  std::vector<ComPtr<IRZDataReportCodecExt>> gone;  // released outside the lock
  Reports& r = State();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    // Goes through the whole map because one codec may be registered under several ids. A null
    // codec matches nothing.
    for (auto it = r.codecs.begin(); it != r.codecs.end();) {
      if (codec && it->second.codec.Get() == codec) {
        gone.push_back(std::move(it->second.codec));
        it = r.codecs.erase(it);
      } else {
        ++it;
      }
    }
  }
  return gone.empty() ? FALSE : TRUE;
}

BOOL SetDataDWord(DWORD reportId, LPCWSTR key, DWORD value) {
  Standin::Record("trellis", "Util::DataReport::SetDataDWord",
                  Hex(reportId) + ", " + Util::Convert::Utf16ToUtf8(key ? key : u"(null)").str() + ", " +
                      std::to_string(value));
  if (!key) return FALSE;
  Reports& r = State();
  std::lock_guard<std::mutex> lock(r.mutex);
  ComPtr<IRZData>& bag = r.values[reportId];
  // The entry exists from the lookup above, so after a failed creation it stays null and the next
  // call tries again.
  if (!bag && !Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return FALSE;
  return SUCCEEDED(bag->SetDWord(key, value)) ? TRUE : FALSE;
}

}  // namespace Util::DataReport

namespace TrellisStandin {

ComPtr<IRZDataReportCodecExt> ReportCodec(DWORD reportId, DWORD* flag) {
  Reports& r = State();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.codecs.find(reportId);
  if (it == r.codecs.end()) return {};
  if (flag) *flag = it->second.flag;
  // The caller gets a reference of its own, so the codec stays alive even if it is unregistered
  // meanwhile. For an unknown id *flag is not written.
  return it->second.codec;
}

std::size_t ReportCodecCount() {
  Reports& r = State();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.codecs.size();
}

HRESULT EncodeReport(DWORD reportId, std::vector<BYTE>* bytes) {
  if (!bytes) return E_INVALIDARG;
  bytes->clear();
  ComPtr<IRZData> values;
  // Has to come before the lock below: ReportCodec takes the same mutex, which is not recursive.
  ComPtr<IRZDataReportCodecExt> codec = ReportCodec(reportId, nullptr);
  if (!codec) return E_FAIL;
  {
    Reports& r = State();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (auto it = r.values.find(reportId); it != r.values.end()) values = it->second;
  }
  ComPtr<IRZBuffer> buffer;
  if (!Util::Data::CreateRZBuffer(buffer.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
  const HRESULT hr = codec->CodecTLV(reportId, values.Get(), buffer.Get());
  DWORD size = 0;
  BYTE* data = nullptr;
  // S_FALSE also counts as success here; the buffer is then empty, and the caller gets S_FALSE
  // with no bytes.
  if (SUCCEEDED(hr) && SUCCEEDED(buffer->GetSize(&size)) && size && SUCCEEDED(buffer->GetData(&data)) && data)
    bytes->assign(data, data + size);
  return hr;
}

void ResetReports() {
  std::map<DWORD, Reports::Registration> codecs;  // released outside the lock
  std::map<DWORD, ComPtr<IRZData>> values;
  Reports& r = State();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    codecs.swap(r.codecs);
    values.swap(r.values);
  }
}

}  // namespace TrellisStandin
