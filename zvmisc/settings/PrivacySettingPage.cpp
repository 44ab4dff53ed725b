/*
 * Shows the three privacy switches and writes them through the permission service. Creation shows
 * cached values and starts two fetches, whose results arrive at the two sinks and update the
 * controls. While they do so m_notify is cleared, so that OnSwitchChanged passes on only the
 * user's changes. Apply reads the controls afresh and stops at the first write that fails, leaving
 * the report filled up to that point.
 */
#include "settings/PrivacySettingPage.h"

#include "coreaid/CoreAid.h"
#include "foundation/CsJobReply.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "settings/CheckState.h"
#include "settings/PrivacySettingReportCodec.h"
#include "trellis/DataReport.h"
#include "zelvo/ZVPanelInterfaces.h"
#include "zelvo/Zelvo.h"

namespace {

using namespace PrivacyPage;
using SettingsCheck::CheckOf;

// A privacy flag of the bag; 0 when absent.
BOOL FlagOf(IRZData* bag, LPCWSTR key) {
  // Stays 0 when there is no bag or the key is missing. Any other number counts as set, so a
  // stored 5 gives TRUE.
  DWORD value = 0;
  if (bag) bag->GetDWord(key, &value);
  return value ? TRUE : FALSE;
}

void SetReport(LPCWSTR key, DWORD value) { Util::DataReport::SetDataDWord(PrivacyReport::kReportId, key, value); }
// A cleared switch is reported as 2, not 0.
DWORD ReportValueOf(BOOL checked) { return checked ? kReportOn : kReportOff; }

// Null when the service cannot be had; both callers test for it.
ComPtr<IZVPermissionService> PermissionService() {
  ComPtr<IZVPermissionService> service;
  GetPermissionService(service.ReleaseAndGetVoidAddressOf());
  return service;
}

}  // namespace

CPrivacySettingPage::CPrivacySettingPage() {
  RegisterCallback<ResultSink::kSlot_OnCallback>(m_privacySink, &CPrivacySettingPage::OnPrivacyFetched);
  RegisterCallback<ResultSink::kSlot_OnCallback>(m_findableSink, &CPrivacySettingPage::OnFindableFetched);
}

CPrivacySettingPage::~CPrivacySettingPage() {
  // The service may still hold a sink while a fetch is under way, so the handlers are cleared
  // before the sinks are released; a late result would otherwise call into a destroyed page.
  ReleaseControls();
  for (auto* holder : {&m_privacySink, &m_findableSink}) {
    if (ResultSink* sink = holder->Get()) sink->ClearHandlers();
    holder->ReleaseSink();
  }
}

// Runs from Uninitialize and again from the destructor, so each step has to tolerate a second run.
void CPrivacySettingPage::ReleaseControls() {
  m_binder.UnbindAll();
  m_trade.Reset();
  m_canBeFind.Reset();
  m_showForFriend.Reset();
}

HRESULT STDMETHODCALLTYPE CPrivacySettingPage::Uninitialize() {
  ReleaseControls();
  return CLWControlWrapper::Uninitialize();
}

HRESULT STDMETHODCALLTYPE CPrivacySettingPage::OnCreate(IUnknown* parent, LONG_PTR) {
  return com::Guarded([&]() -> HRESULT {
    const CRZStringW layout = MakeXtmlPath() + kLayout;
    if (FAILED(CreateLayoutControl(this, layout.c_str(), parent, 0))) return E_FAIL;
    IUnknown* self = static_cast<ILWObject*>(this);
    FindChildElement(self, kTrade, m_trade.ReleaseAndGetAddressOf());
    FindChildElement(self, kCanBeFind, m_canBeFind.ReleaseAndGetAddressOf());
    FindChildElement(self, kShowForFriend, m_showForFriend.ReleaseAndGetAddressOf());
    ReadPrivacy();
    // Bound only after the cached values are shown, and only when all three controls were found.
    // With one missing the page is still created, but it reports no changes and Apply fails.
    if (m_trade && m_canBeFind && m_showForFriend)
      for (ILWCheckBox* box : {m_trade.Get(), m_canBeFind.Get(), m_showForFriend.Get()})
        m_binder.BindEventEx(box, LWEvent::CheckChanged, &CPrivacySettingPage::OnSwitchChanged);
    return S_OK;
  });
}

void CPrivacySettingPage::ShowPrivacy(IRZData* privacy) {
  // The flag covers only change events raised inside SetCheck; one delivered later would count as
  // a change by the user.
  m_notify = false;
  if (m_trade) m_trade->SetCheck(FlagOf(privacy, u"bIsWorkExperienceVisible"));
  if (m_showForFriend) m_showForFriend->SetCheck(FlagOf(privacy, u"bIsMsgVisibleInOstraPanel"));
  m_notify = true;
}

void CPrivacySettingPage::ReadPrivacy() {
  ComPtr<IZVPermissionService> service = PermissionService();
  if (!service) return;
  ComPtr<IRZData> cached;
  if (ZVPermission::API::QueryPrivatePermissionInfo(cached.ReleaseAndGetAddressOf()) && cached)
    ShowPrivacy(cached.Get());
  // The findable switch has no cached value and keeps the layout's state until its own fetch
  // answers. If the array of uins cannot be built, only that second fetch is dropped.
  service->FetchPrivacy(kFetchType, m_privacySink.Interface(), 0);
  ComPtr<IRZArray> uins;
  if (!Util::Data::CreateRZArray(uins.ReleaseAndGetAddressOf()) || FAILED(uins->AddDWord(Util::Contact::GetSelfUin())))
    return;
  DWORD value = 0;
  service->FetchFindableFlags(uins.Get(), m_findableSink.Interface(), &value);
}

HRESULT CPrivacySettingPage::OnPrivacyFetched(LONG code, DWORD, IRZData* bag) {
  if (code != CsJobEvent::kSuccess || !bag) return E_FAIL;
  ShowPrivacy(bag);
  return S_OK;
}

HRESULT CPrivacySettingPage::OnFindableFetched(LONG code, DWORD, IRZData* bag) {
  if (code != CsJobEvent::kSuccess || !bag) return E_FAIL;
  ComPtr<IRZArray> records;
  ComPtr<IRZData> first;
  // A successful answer without records is no error: the switch keeps its state.
  if (FAILED(bag->GetArray(u"arrUin", records.ReleaseAndGetAddressOf())) || !records ||
      FAILED(records->GetData(0, first.ReleaseAndGetAddressOf())) || !first)
    return S_OK;
  DWORD uin = 0;
  // 0xFF is neither findable value, so a record without the flag leaves the switch alone, as does
  // an unknown one such as 5.
  BYTE flag = 0xFF;
  first->GetDWord(u"dwUin", &uin);
  first->GetByte(u"cFlag", &flag);
  if (uin != Util::Contact::GetSelfUin() || !m_canBeFind) return S_OK;
  m_notify = false;
  if (flag == kFindable) m_canBeFind->SetCheck(TRUE);
  if (flag == kNotFindable) m_canBeFind->SetCheck(FALSE);
  m_notify = true;
  return S_OK;
}

HRESULT CPrivacySettingPage::OnSwitchChanged(IRZData*) {
  if (m_notify) RaiseEvent(SettingPageEvent::kPageModified, nullptr);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CPrivacySettingPage::Apply(LONG* pending, BSTR* errorText) {
  return com::Guarded([&]() -> HRESULT {
    if (!pending || !errorText) return E_INVALIDARG;
    *errorText = nullptr;
    ComPtr<IZVPermissionService> service = PermissionService();
    ComPtr<IRZData> privacy;
    // Everything is checked before the first write, so a missing control or service leaves nothing
    // half written.
    if (!m_trade || !m_canBeFind || !m_showForFriend || !service ||
        !Util::Data::CreateRZData(privacy.ReleaseAndGetAddressOf()))
      return E_FAIL;  // no text: the window shows no box and keeps the page changed
    const BOOL trade = CheckOf(m_trade.Get());
    const BOOL canBeFind = CheckOf(m_canBeFind.Get());
    // The page has no switches for the two birthday flags; each apply writes them as 0, and the
    // report carries them as off.
    privacy->SetDWord(u"bIsYearOfBirthDayVisible", 0);
    privacy->SetDWord(u"bIsMonthAndDayOfBirthDayVisible", 0);
    privacy->SetDWord(u"bIsWorkExperienceVisible", trade);
    privacy->SetDWord(u"bIsMsgVisibleInOstraPanel", CheckOf(m_showForFriend.Get()));

    auto failed = [&] {
      *errorText = CRZBSTR(LoadBundleString(kFailedPrompt)).Detach();
      return E_FAIL;
    };
    // Type 4 goes before type 2. If the second write fails, the first has already been made, but
    // no report value is set.
    for (DWORD type : kWriteTypes)
      if (FAILED(service->SetPrivacy(type, privacy.Get(), 0))) return failed();
    SetReport(PrivacyReport::kFieldKeys[0], kReportOff);
    SetReport(PrivacyReport::kFieldKeys[1], kReportOff);
    SetReport(PrivacyReport::kFieldKeys[2], ReportValueOf(trade));
    if (FAILED(service->SetFindable(canBeFind ? kFindable : kNotFindable, 0))) return failed();
    // Set only after the findable write succeeded; on failure the report keeps the three values
    // above.
    SetReport(PrivacyReport::kFieldKeys[3], ReportValueOf(canBeFind));
    return S_OK;
  });
}
