// The message-remind page of the settings window ("Page_MsgRemind"): the reminders for
// private messages (host option 82), recommended messages (setting "bRecommend" and the
// account's flag 0xC31 on the server), messages of specially followed users (setting
// "bSpecialListen" and flag 0xC30) and messages that mention the user (host option 81),
// with the range of senders whose mentions are reminded (host option 520, one byte).
//
// The page exists only while server control bit 129 is on; the window makes it directly.
// It applies synchronously: Apply sends what differs from the values last shown or
// applied, writes the settings and options at once and announces no pending event.
//   - A set-flag request the job refuses at once (one still under way, or no request
//     bag) keeps that switch's applied value, so the next Apply sends it again; the
//     setting is written all the same and the refusal is logged. Apply then fails with
//     no error text once everything else is applied, so that the window keeps the page
//     changed (without a box) and its next Apply reaches the page.
//   - While the own status is 20 (offline) nothing is applied: Apply fails with no error
//     text, so the window shows no box and keeps the page changed for the next Apply.
// The outcome of a request that was sent is not examined.
#pragma once

#include "foundation/CtrlEventBinder.h"
#include "foundation/LWWrappers.h"
#include "settings/SetFlagJob.h"
#include "zelvo/ZVSettingInterfaces.h"

namespace MsgRemindPage {
inline constexpr char16_t kLayout[] = u"Zelvo\\SettingCenter\\MsgRemindSettingPage.xml|MsgRemindSettingPage";
inline constexpr char16_t kPrivateMsg[] = u"btnMsgRemindEnable_PrivateMsg";
inline constexpr char16_t kRecommendMsg[] = u"btnMsgRemindEnable_RecommendMsg";
inline constexpr char16_t kSpecialListenMsg[] = u"btnMsgRemindEnable_SpecialListenMsg";
inline constexpr char16_t kAtMeRange[] = u"rbgMsgRemind_AtMeMsg";
inline constexpr char16_t kAtMeMsg[] = u"btnMsgRemindEnable_AtMeMsg";
// The range items by their option value 0 to 3.
inline constexpr const char16_t* kRangeItems[] = {u"riMsgRemind_All", u"riMsgRemind_IdolsAndVip", u"riMsgRemind_Idols",
                                                  u"riMsgRemind_Vip"};
constexpr DWORD kPrivateMsgOption = 82;
constexpr DWORD kAtMeMsgOption = 81;
constexpr DWORD kAtMeRangeOption = 520;
// Server control bits that show the recommended-message and special-listen switches.
constexpr DWORD kRecommendBit = 221;
constexpr DWORD kSpecialListenBit = 220;
}  // namespace MsgRemindPage

class CMsgRemindSettingPage : public CLWControlWrapper<ISettingPage> {
 public:
  CMsgRemindSettingPage();

  // ISettingPage
  HRESULT STDMETHODCALLTYPE OnCreate(IUnknown* parent, LONG_PTR value) override;
  LONG STDMETHODCALLTYPE HasInputError() override { return 0; }
  HRESULT STDMETHODCALLTYPE Apply(LONG* pending, BSTR* errorText) override;

  HRESULT STDMETHODCALLTYPE Uninitialize() override;

  // Change handlers.
  HRESULT OnSwitchChanged(IRZData* arg);
  HRESULT OnAtMeSwitchChanged(IRZData* arg);

 private:
  ~CMsgRemindSettingPage() override;
  void ReleaseControls();
  void PageModified();
  // Sends the flag of a switch whose state differs from applied; the state becomes the
  // applied value only when the job took the request. The setting is written either way.
  // False when the job refused the request.
  bool ApplyFlagSwitch(ILWCheckBox* box, CZVSetFlagJob& job, DWORD flagId, LPCWSTR setting, BOOL* applied);

  bool m_created = false;
  ComPtr<ILWCheckBox> m_privateMsg, m_recommendMsg, m_specialListenMsg, m_atMeMsg;
  ComPtr<ILWRadioGroup> m_atMeRange;
  // The values last shown or applied.
  DWORD m_privateMsgValue = 0;
  BOOL m_recommendValue = FALSE;
  BOOL m_specialListenValue = FALSE;
  BYTE m_atMeRangeValue = 0;
  DWORD m_atMeMsgValue = 0;
  CZVSetFlagJob m_specialListenJob;
  CZVSetFlagJob m_recommendJob;
  CCtrlEventBinder<CMsgRemindSettingPage> m_binder{this};
};
