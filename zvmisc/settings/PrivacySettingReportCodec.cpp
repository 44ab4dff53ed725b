/*
 * Declares the privacy report's four 16-bit fields as tags 1 to 4, in key order.
 */
#include "settings/PrivacySettingReportCodec.h"

HRESULT STDMETHODCALLTYPE CZelvoPrivacySettingReportCodec::Code(DWORD reportId) {
  if (reportId != PrivacyReport::kReportId) return S_OK;
  WORD tag = 1;
  for (const char16_t* key : PrivacyReport::kFieldKeys) CodeWord(tag++, key);
  return S_OK;
}
