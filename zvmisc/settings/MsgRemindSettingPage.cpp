/*
 * Runs the settings page for message reminders: it loads stored values into switches, notes user
 * changes and writes them back on request. OnCreate reads each value into both a control and a
 * member, and that member is the last applied state. Switch events only tell the host that the
 * page was modified; Apply compares the controls with the members and sends what differs. Two
 * switches go out as set-flag requests that can be refused, while the others are host options.
 * m_created separates filling the page from changes made by the user.
 */
#include "settings/MsgRemindSettingPage.h"

#include <iterator>

#include "coreaid/CoreAid.h"
#include "foundation/LogRecord.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "foundation/RegisteredObjects.h"
#include "settings/CheckState.h"
#include "settings/OwnStatus.h"
#include "zelvo/Zelvo.h"

namespace {

using namespace MsgRemindPage;
using SettingsCheck::CheckOf;

void EnableElement(IUnknown* element, bool enabled) {
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) ops->Enable(enabled ? TRUE : FALSE);
}
void HideElement(IUnknown* element) {
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) ops->Show(TRUE);
}

// The option value of a range item; 0 for any other name.
BYTE RangeValueOf(std::u16string_view item) {
  // The index in kRangeItems is the stored option value, so changing the order of that table would
  // change the meaning of values already saved.
  for (BYTE value = 0; value < std::size(kRangeItems); ++value)
    if (item == kRangeItems[value]) return value;
  return 0;
}

}  // namespace

CMsgRemindSettingPage::CMsgRemindSettingPage() = default;
CMsgRemindSettingPage::~CMsgRemindSettingPage() { ReleaseControls(); }

void CMsgRemindSettingPage::ReleaseControls() {
  // Events are unbound first, so no handler can run with some of the controls already released.
  m_binder.UnbindAll();
  m_privateMsg.Reset();
  m_recommendMsg.Reset();
  m_specialListenMsg.Reset();
  m_atMeRange.Reset();
  m_atMeMsg.Reset();
}

HRESULT STDMETHODCALLTYPE CMsgRemindSettingPage::Uninitialize() {
  // Cleared before the controls go, so an event during the teardown no longer reports a modified
  // page.
  m_created = false;
  ReleaseControls();
  return CLWControlWrapper::Uninitialize();
}

// Handles each control in the same order: find, bind, read the stored value, show it. A missing
// control fails the whole page, and m_created then stays false.
HRESULT STDMETHODCALLTYPE CMsgRemindSettingPage::OnCreate(IUnknown* parent, LONG_PTR) {
  return com::Guarded([&]() -> HRESULT {
    const CRZStringW layout = MakeXtmlPath() + kLayout;
    if (FAILED(CreateLayoutControl(this, layout.c_str(), parent, 0))) return E_FAIL;
    IUnknown* self = static_cast<ILWObject*>(this);

    if (!FindChildElement(self, kPrivateMsg, m_privateMsg.ReleaseAndGetAddressOf())) return E_FAIL;
    // Bound before SetCheck sets the first state. If that raises a change event, PageModified
    // ignores it, because m_created is still false.
    m_binder.BindEventEx(m_privateMsg.Get(), LWEvent::CheckChanged, &CMsgRemindSettingPage::OnSwitchChanged);
    QueryHostOption(kPrivateMsgOption, 0, &m_privateMsgValue);
    m_privateMsg->SetCheck(m_privateMsgValue ? TRUE : FALSE);

    if (!FindChildElement(self, kRecommendMsg, m_recommendMsg.ReleaseAndGetAddressOf())) return E_FAIL;
    m_binder.BindEventEx(m_recommendMsg.Get(), LWEvent::CheckChanged, &CMsgRemindSettingPage::OnSwitchChanged);
    // Reduced to exactly TRUE or FALSE, because ApplyFlagSwitch compares this value with the box
    // by equality.
    m_recommendValue = ZVCommon::API::GetSettingBool(u"bRecommend", FALSE) ? TRUE : FALSE;
    m_recommendMsg->SetCheck(m_recommendValue);

    if (!FindChildElement(self, kSpecialListenMsg, m_specialListenMsg.ReleaseAndGetAddressOf())) return E_FAIL;
    m_binder.BindEventEx(m_specialListenMsg.Get(), LWEvent::CheckChanged, &CMsgRemindSettingPage::OnSwitchChanged);
    m_specialListenValue = ZVCommon::API::GetSettingBool(u"bSpecialListen", FALSE) ? TRUE : FALSE;
    m_specialListenMsg->SetCheck(m_specialListenValue);

    if (!FindChildElement(self, kAtMeRange, m_atMeRange.ReleaseAndGetAddressOf())) return E_FAIL;
    m_binder.BindEventEx(m_atMeRange.Get(), LWEvent::RadioChanged, &CMsgRemindSettingPage::OnSwitchChanged);
    QueryHostOptionByte(kAtMeRangeOption, 0, &m_atMeRangeValue);
    // A stored value beyond the table selects the first item, but the member keeps the stored
    // value. The next Apply then finds 0 different from it and writes 0, even if the user touched
    // nothing.
    m_atMeRange->SelectItem(kRangeItems[m_atMeRangeValue < std::size(kRangeItems) ? m_atMeRangeValue : 0]);

    if (!FindChildElement(self, kAtMeMsg, m_atMeMsg.ReleaseAndGetAddressOf())) return E_FAIL;
    m_binder.BindEventEx(m_atMeMsg.Get(), LWEvent::CheckChanged, &CMsgRemindSettingPage::OnAtMeSwitchChanged);
    QueryHostOption(kAtMeMsgOption, 0, &m_atMeMsgValue);
    m_atMeMsg->SetCheck(m_atMeMsgValue ? TRUE : FALSE);
    // The range matters only while the switch for these messages is on, so it starts enabled or
    // disabled to match; OnAtMeSwitchChanged keeps it so.
    EnableElement(m_atMeRange.Get(), m_atMeMsgValue != 0);

    // Set only once the controls are filled; from here on a change event counts as the user's.
    m_created = true;
    if (!Util::Misc::IsServerControlBitOn(kRecommendBit)) HideElement(m_recommendMsg.Get());
    if (!Util::Misc::IsServerControlBitOn(kSpecialListenBit)) HideElement(m_specialListenMsg.Get());
    return S_OK;
  });
}

void CMsgRemindSettingPage::PageModified() {
  if (m_created) RaiseEvent(SettingPageEvent::kPageModified, nullptr);
}

HRESULT CMsgRemindSettingPage::OnSwitchChanged(IRZData*) {
  PageModified();
  return S_OK;
}

HRESULT CMsgRemindSettingPage::OnAtMeSwitchChanged(IRZData*) {
  EnableElement(m_atMeRange.Get(), CheckOf(m_atMeMsg.Get()) != FALSE);
  PageModified();
  return S_OK;
}

// Sends one switch if it differs from *applied and returns false only when the request is refused.
// *applied moves on only after an accepted request, so after a refusal the next Apply still sees a
// difference and tries again.
bool CMsgRemindSettingPage::ApplyFlagSwitch(ILWCheckBox* box, CZVSetFlagJob& job, DWORD flagId, LPCWSTR setting,
                                            BOOL* applied) {
  const BOOL state = CheckOf(box);
  if (state == *applied) return true;
  const HRESULT sent = job.SendSetFlag(flagId, state ? SetFlag::kTurnOn : SetFlag::kTurnOff, nullptr, nullptr);
  ZVCommon::API::SetSettingBool(setting, state);
  if (FAILED(sent)) {
    ZV_LOG(3, u"SettingCenter", u"%s: the set-flag request was refused; the next apply sends it again", setting);
    return false;
  }
  *applied = state;
  return true;
}

// Works through the switches one by one without undoing anything. If a flag request is refused,
// the host options are still written and their members updated, so the next Apply repeats only the
// refused request.
HRESULT STDMETHODCALLTYPE CMsgRemindSettingPage::Apply(LONG* pending, BSTR* errorText) {
  return com::Guarded([&]() -> HRESULT {
    if (!pending || !errorText) return E_INVALIDARG;
    *pending = 0;
    *errorText = nullptr;
    if (SettingsStatus::IsSelfOffline()) return E_FAIL;  // nothing applied, no box: the next Apply sends it

    const DWORD privateMsg = CheckOf(m_privateMsg.Get()) ? 1 : 0;
    // A stored value of 2 shows as ticked, and the next Apply writes 1, because 1 differs from 2.
    if (privateMsg != m_privateMsgValue) {
      SetHostOption(kPrivateMsgOption, 0, privateMsg);
      m_privateMsgValue = privateMsg;
    }
    bool sent = ApplyFlagSwitch(m_recommendMsg.Get(), m_recommendJob, SetFlag::kRecommendFlag, u"bRecommend",
                                &m_recommendValue);
    // The &= always evaluates its right side, so the second switch is sent even if the first was
    // refused; && would skip it.
    sent &= ApplyFlagSwitch(m_specialListenMsg.Get(), m_specialListenJob, SetFlag::kSpecialListenFlag,
                            u"bSpecialListen", &m_specialListenValue);
    const DWORD atMeMsg = CheckOf(m_atMeMsg.Get()) ? 1 : 0;
    if (atMeMsg != m_atMeMsgValue) {
      SetHostOption(kAtMeMsgOption, 0, atMeMsg);
      m_atMeMsgValue = atMeMsg;
    }
    CRZBSTR item;
    if (m_atMeRange) m_atMeRange->GetSelectedItem(&item);
    const BYTE range = RangeValueOf(item.view());
    // Compared whether or not the switch above is on, so a range chosen before turning it off is
    // still saved.
    if (range != m_atMeRangeValue) {
      SetHostOption(kAtMeRangeOption, 0, range);
      m_atMeRangeValue = range;
      // Indexed by the range value, so 2 reports the third id. With four entries here, kRangeItems
      // must not grow beyond four without new ids.
      static constexpr const char16_t* kRangeReports[] = {u"0x8001c08", u"0x8001c09", u"0x8001c0a", u"0x8001c0b"};
      OnReport(kRangeReports[range]);
    }
    return sent ? S_OK : E_FAIL;  // a refused request keeps the page changed for the next Apply
  });
}
