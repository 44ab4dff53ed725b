// The privacy report as the host's report service encodes it through the module's codec:
// the input is a report id (its first byte: even for the privacy report, odd for another
// id) and then records {key index byte, DWORD value} of the values set, with key indexes
// past the four fields naming keys the report does not carry. The records must be one
// 6-byte {tag, 2, low word} per field that holds a value, in tag order; nothing for
// another report.
#include <array>
#include <optional>

#include "FuzzTarget.h"
#include "settings/PrivacySettingReportCodec.h"

ZV_FUZZ_TARGET(data, size) {
  if (size < 1) return 0;
  const DWORD reportId = data[0] % 2 == 0 ? PrivacyReport::kReportId : PrivacyReport::kReportId + data[0];
  ComPtr<IRZData> values;
  ZV_FUZZ_CHECK(Util::Data::CreateRZData(values.ReleaseAndGetAddressOf()));
  std::array<std::optional<DWORD>, 4> expected;
  for (std::size_t at = 1; at + 5 <= size; at += 5) {
    const std::size_t key = data[at] % 6;
    const DWORD value = static_cast<DWORD>(data[at + 1]) << 24 | data[at + 2] << 16 | data[at + 3] << 8 | data[at + 4];
    values->SetDWord(key < 4 ? PrivacyReport::kFieldKeys[key] : u"dw-wSomethingElse", value);
    if (key < 4) expected[key] = value;
  }
  ComPtr<CZelvoPrivacySettingReportCodec> codec = com::MakeCom<CZelvoPrivacySettingReportCodec>();
  ComPtr<IRZBuffer> out;
  ZV_FUZZ_CHECK(codec && Util::Data::CreateRZBuffer(out.ReleaseAndGetAddressOf()));
  const HRESULT hr = codec->CodecTLV(reportId, values.Get(), out.Get());
  DWORD written = 0;
  BYTE* bytes = nullptr;
  out->GetSize(&written);
  if (written) out->GetData(&bytes);
  if (reportId != PrivacyReport::kReportId) {
    ZV_FUZZ_CHECK(hr == S_FALSE && written == 0);
    return 0;
  }
  ZV_FUZZ_CHECK(SUCCEEDED(hr));
  std::size_t at = 0;
  for (std::size_t key = 0; key < 4; ++key) {
    if (!expected[key]) continue;
    ZV_FUZZ_CHECK(bytes && at + 6 <= written);
    ZV_FUZZ_CHECK(bytes[at] == 0 && bytes[at + 1] == key + 1 && bytes[at + 2] == 0 && bytes[at + 3] == 2);
    ZV_FUZZ_CHECK(bytes[at + 4] == ((*expected[key] >> 8) & 0xFF) && bytes[at + 5] == (*expected[key] & 0xFF));
    at += 6;
  }
  ZV_FUZZ_CHECK(at == written);
  return 0;
}
