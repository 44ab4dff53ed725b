// The codec of the privacy data report: the host's report service encodes the report's
// values through it as tag-length-value records. The settings centre registers it for
// kReportId while the host runs the centre; the privacy page sets the values
// (Util::DataReport::SetDataDWord with the keys below).
#pragma once

#include "foundation/ZVComObject.h"
#include "trellis/DataReport.h"

// The report service takes the codec's own interface as its codec interface.
using IZelvoPrivacySettingReportCodec = IRZDataReportCodecExt;

namespace PrivacyReport {
constexpr DWORD kReportId = 0x20007006;
// The flag RegisterCodec passes to the service unchanged.
constexpr DWORD kRegisterFlag = 1;
// The report's 16-bit fields: tag 1 to 4 in this order.
inline constexpr const char16_t* kFieldKeys[] = {u"dw-wPrivacySettingAge", u"dw-wPrivacySettingBirthday",
                                                 u"dw-wPrivacyTrade", u"dw-wPrivacySettingCanBeFind"};
}  // namespace PrivacyReport

class CZelvoPrivacySettingReportCodec
    : public CRZDataReportCodecBase<CZVComObject<IZelvoPrivacySettingReportCodec, IProvideClassInfo>> {
 public:
  // For PrivacyReport::kReportId declares the four word fields in tag order; nothing for
  // any other report. S_OK.
  HRESULT STDMETHODCALLTYPE Code(DWORD reportId) override;

 private:
  ~CZelvoPrivacySettingReportCodec() override = default;
};
