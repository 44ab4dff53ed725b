// The privacy page of the settings window ("Page_Privacy"): three switches of the own
// microblog account, read from the permission service and written back on every apply.
//   - "CB_Privacy_Trade": whether others see the user's trade and work experience;
//   - "CB_Privacy_CanBeFind": whether others can find the user (findable flag 0);
//   - "CB_Privacy_CanShowForOstraFriend": whether the user's messages may be shown to the
//     user's friends in their panel.
// The switches show the core's cached values at once and the fetched values when the two
// fetches answer; showing them is no change. The page applies synchronously (no pending
// event): it writes the privacy bag twice (types 4 and 2) and the findable flag, and fills
// the privacy data report (PrivacySettingReportCodec.h) as far as the writes succeeded.
#pragma once

#include "foundation/CtrlEventBinder.h"
#include "foundation/HostEventSink.h"
#include "foundation/LWWrappers.h"
#include "zelvo/ZVSettingInterfaces.h"

namespace PrivacyPage {
inline constexpr char16_t kLayout[] = u"Zelvo\\SettingCenter\\PrivacySettingPage.xml|PrivacySettingPage";
inline constexpr char16_t kTrade[] = u"CB_Privacy_Trade";
inline constexpr char16_t kCanBeFind[] = u"CB_Privacy_CanBeFind";
inline constexpr char16_t kShowForFriend[] = u"CB_Privacy_CanShowForOstraFriend";
inline constexpr char16_t kFailedPrompt[] = u"Zelvo_SettingCenter_PrivacyFailedPrompt";
// The privacy types the core is asked for and written with; their meaning is the core's.
constexpr DWORD kFetchType = 6;
constexpr DWORD kWriteTypes[] = {4, 2};
// Findable flag values.
constexpr BYTE kFindable = 0;
constexpr BYTE kNotFindable = 1;
// Report values of a switch.
constexpr DWORD kReportOn = 1;
constexpr DWORD kReportOff = 2;
}  // namespace PrivacyPage

class CPrivacySettingPage : public CLWControlWrapper<ISettingPage> {
 public:
  CPrivacySettingPage();

  // ISettingPage
  HRESULT STDMETHODCALLTYPE OnCreate(IUnknown* parent, LONG_PTR value) override;
  LONG STDMETHODCALLTYPE HasInputError() override { return 0; }
  HRESULT STDMETHODCALLTYPE Apply(LONG* pending, BSTR* errorText) override;

  HRESULT STDMETHODCALLTYPE Uninitialize() override;

  // The fetch results: E_FAIL unless code is success and a bag came.
  HRESULT OnPrivacyFetched(LONG code, DWORD key, IRZData* bag);
  HRESULT OnFindableFetched(LONG code, DWORD key, IRZData* bag);
  HRESULT OnSwitchChanged(IRZData* arg);

 private:
  using ResultSink = CRZCallbackKeySink<CPrivacySettingPage>;
  ~CPrivacySettingPage() override;
  void ReleaseControls();
  void ReadPrivacy();
  // Shows the privacy bag's two flags without raising a change.
  void ShowPrivacy(IRZData* privacy);

  ComPtr<ILWCheckBox> m_trade, m_canBeFind, m_showForFriend;
  // Cleared while the page shows fetched values, so that they raise no change.
  bool m_notify = true;
  CHostEventSinkHolder<ResultSink> m_privacySink{this};
  CHostEventSinkHolder<ResultSink> m_findableSink{this};
  CCtrlEventBinder<CPrivacySettingPage> m_binder{this};
};
