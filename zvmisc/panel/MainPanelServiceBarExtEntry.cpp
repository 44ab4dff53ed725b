#include "panel/MainPanelServiceBarExtEntry.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <type_traits>

#include "coreaid/CoreAid.h"
#include "foundation/CsJobReply.h"
#include "foundation/LogRecord.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "foundation/RegisteredObjects.h"
#include "lw/LW.h"
#include "trellis/RZTimer.h"
#include "win32/Win32.h"
#include "zelvo/ZVChatExtras.h"
#include "zelvo/Zelvo.h"

namespace {

// The creation event the entry broadcasts, and the extensions it refreshes besides its
// own item: the microblog page of the main panel and the microblog icon beside buddies.
constexpr GUID kCreatedEvent = MakeGuid("1BC69418-BB18-4FDC-B11B-9E6019E995E7");
constexpr GUID kMainPanelPagePoint = MakeGuid("973FE6B4-A1FA-4D35-B211-20219DD07CEC");
constexpr GUID kBuddyIconPoint = MakeGuid("3835105B-FD37-4FF9-B728-99AE643146E1");
constexpr GUID kBuddyIconExtension = MakeGuid("4F1254BC-4363-4566-83B7-8F496C55A5CE");

constexpr LPCWSTR kClickSource = u"im.perinfo.perinfo.icon";
constexpr LPCWSTR kAtMeSource = u"im.today.icon";
constexpr LPCWSTR kTimeTag = u"COUNT_TIME";
constexpr LPCWSTR kWebkitTag = u"Zelvo|webkit";
constexpr LPCWSTR kAddBuddyTag = u"Zelvo|AddBuddy";
constexpr DWORD kTimerId = 0;
constexpr DWORD kAccessibilityDelayMs = 5000;
constexpr DWORD kSceneType = 40;
constexpr DWORD kSceneId = 50002673;
// A relation change of the own user with this bit refreshes the item.
constexpr DWORD kRelationRefreshBit = 0x20;
constexpr WORD kStatusOffline = 20;
constexpr DWORD kMaxShownCount = 99;

// Count types of the count service.
constexpr WORD kAtMe = 6;
constexpr WORD kPrivate = 7;
constexpr WORD kFans = 8;
constexpr WORD kAtMeNotEmpty = 14;
constexpr WORD kFriends = 16;
constexpr WORD kSysNotice = 18;
constexpr WORD kAtMeMore = 1001;
constexpr WORD kJoined = 1009;

// The types the item shows, in the order of the tool-tip lines and the jump data.
struct CountType {
  WORD type;
  LPCWSTR tipKey;    // bundle key of the tool-tip line
  LPCWSTR property;  // its template property, filled with the count
  LPCWSTR jumpKey;   // the DWORD of the jump data
};
constexpr CountType kCountTypes[] = {
    {kPrivate, u"Zelvo_MainPanelVas_NewPrivateMsg", u"PRIVATECOUNT", u"dwT2"},
    {kAtMe, u"Zelvo_MainPanelVas_NewAtMeMsg", u"ATMECOUNT", u"dwT1"},
    {kAtMeNotEmpty, u"Zelvo_MainPanelVas_NewAtMeMsg", u"ATMECOUNT", u"dwT1"},
    {kJoined, u"Zelvo_MainPanelVas_IJoined", u"IJOINED", u"dwT6"},
    {kFans, u"Zelvo_MainPanelVas_NewFans", u"COUNT", u"dwT3"},
    {kSysNotice, u"Zelvo_MainPanelVas_SysNotice", u"COUNT", u"dwT4"},
    {kFriends, u"Zelvo_MainPanelVas_OstraFriendsMsg", u"COUNT", u"dwT5"},
};

// The settings the flag-ids reply decides, in the order they are written.
struct FlagSetting {
  DWORD flagId;
  LPCWSTR setting;
};
constexpr FlagSetting kFlagSettings[] = {
    {1026, u"bAtMeNotEmptyMsg"}, {3120, u"bSpecialListen"}, {3121, u"bRecommend"}, {3123, u"bAIOIcon"},
    {3144, u"bSquare"},          {3149, u"bWebShow"},       {3150, u"bPreLoad"},   {3156, u"bSourcePreLoad"},
};
constexpr std::size_t kAtMeNotEmptySetting = 0;  // on while its flag is absent
constexpr std::size_t kWebShowSetting = 5;
constexpr std::size_t kPreLoadSetting = 6;

// A count sum that stops at the largest DWORD instead of wrapping round to a small one.
DWORD SaturatedSum(DWORD a, DWORD b) { return b > 0xFFFFFFFFu - a ? 0xFFFFFFFFu : a + b; }

CRZStringW DecimalText(DWORD value) {
  CRZStringW text;
  text.Format(u"%lu", value);
  return text;
}

WORD AtMeType() { return ZVCommon::API::GetSettingBool(u"bAtMeNotEmptyMsg", FALSE) ? kAtMeNotEmpty : kAtMe; }

bool IsItemCountType(WORD type) {
  switch (type) {
    case kAtMe:
    case kPrivate:
    case kFans:
    case kAtMeNotEmpty:
    case kFriends:
    case kSysNotice:
    case kAtMeMore:
    case kJoined:
      return true;
    default:
      return false;
  }
}

// The bag at index of array, null when it is none.
ComPtr<IRZData> ItemAt(IRZArray* array, DWORD index) {
  ComPtr<IRZData> item;
  if (FAILED(array->GetData(index, item.ReleaseAndGetAddressOf()))) return {};
  return item;
}

DWORD CountOf(IRZArray* array) {
  DWORD count = 0;
  if (!array || FAILED(array->GetCount(&count))) return 0;
  return count;
}

ComPtr<IRZArray> WordArray(std::initializer_list<WORD> words) {
  ComPtr<IRZArray> array;
  if (!Util::Data::CreateRZArray(array.ReleaseAndGetAddressOf())) return {};
  for (WORD w : words) array->AddWord(w);
  return array;
}

}  // namespace

CMainPanelServiceBarExtEntry::CMainPanelServiceBarExtEntry()
    : m_permissionRefreshSink(this),
      m_newCountSink(this),
      m_newRecvMsgSink(this),
      m_regStateSink(this),
      m_loginSink(this),
      m_atMeSink(this),
      m_timerSink(this),
      m_relationSink(this),
      m_flagValueReplySink(this),
      m_selfInfoReplySink(this),
      m_newestInfoSink(this),
      m_flagIdsReplySink(this),
      m_contactStatusSink(this),
      m_addBuddySink(this) {
  using HandlerSink = CMainPanelItemHandlerSink<Self>;
  using ReplySink = KeySink<Self, true>;
  Util::Zelvo::CreateSceneData(m_scene.ReleaseAndGetAddressOf(), kSceneType, kSceneId);
  ZV_BROADCAST(IFireEventExt, FireEvent(kCreatedEvent, 0, 1));

  RegisterCallback<HandlerSink::kSlot_GetItemProperties>(HandlerHolder(), &Self::GetProperties);
  RegisterCallback<HandlerSink::kSlot_OnItemClick>(HandlerHolder(), &Self::OnServiceBarClick);
  RegisterCallback<ReplySink::kSlot_OnCallback>(m_flagValueReplySink, &Self::OnGetFlagValueReply);
  RegisterCallback<KeySink<Self>::kSlot_OnCallback>(m_selfInfoReplySink, &Self::OnSelfInfoFetched);

  m_flagValueJob.SetSceneData(m_scene.Get());
  m_flagValueJob.SendGetFlagValue(m_flagValueReplySink.Interface(), nullptr);
  ZV_LOG(kLogLevelInfo, kTimeTag, u"CMainPanelServiceBarExtEntry 创建 ：%lu", GetTickCount());

  RegisterCallback<ReplySink::kSlot_OnCallback>(m_flagIdsReplySink, &Self::OnGetFlagIdsReply);
  m_flagIdsJob.Send(m_flagIdsReplySink.Interface(), nullptr, m_scene.Get());

  RegisterCallback<CRZTimerCallbackSink<Self>::kSlot_OnTimer>(m_timerSink, &Self::OnAccessibilityTimeout);
  RegisterCallback<CAddBuddyNotifyEvtSink<Self>::kSlot_OnAddBuddyNotify>(m_addBuddySink, &Self::OnAddBuddyNotify);
  RegisterCallback<CAddBuddyNotifyEvtSink<Self>::kSlot_OnReliableAddBuddyNotify>(m_addBuddySink,
                                                                                 &Self::OnReliableAddBuddyNotify);
  if (m_addBuddySink) CoreRegisterObject(IID_OF(IAddBuddyNotifyEvt), GUID_NULL, nullptr, m_addBuddySink.Interface());
}

HRESULT CMainPanelServiceBarExtEntry::FinalConstruct() {
  auto listen = [](auto& holder, IRZData* filter = nullptr) {
    using Sink = std::remove_reference_t<decltype(*holder.Get())>;
    if (holder) CoreRegisterObject(Sink::InterfaceType::kIID, GUID_NULL, filter, holder.Interface());
  };
  RegisterCallback<CZVPermissionRefreshEvtSink<Self>::kSlot_OnPermissionRefresh>(m_permissionRefreshSink,
                                                                                 &Self::OnPermissionRefresh);
  listen(m_permissionRefreshSink);
  RegisterCallback<CZVNewCountEvtSink<Self>::kSlot_OnNewCountUpdate>(m_newCountSink, &Self::OnNewCountUpdate);
  listen(m_newCountSink);
  RegisterCallback<CZVNewRecvMsgNotifyEvtSink<Self>::kSlot_OnNewRecvMsgNotify>(m_newRecvMsgSink,
                                                                               &Self::OnNewRecvMsgNotify);
  listen(m_newRecvMsgSink);
  RegisterCallback<CZVRelationEvtSink<Self>::kSlot_OnRelationChange>(m_relationSink, &Self::OnRelationChange);
  listen(m_relationSink);
  RegisterCallback<CZVRegStateEvtSink<Self>::kSlot_OnRegStateChange>(m_regStateSink, &Self::OnRegStateChange);
  RegisterCallback<CZVRegStateEvtSink<Self>::kSlot_OnRegStateRefresh>(m_regStateSink, &Self::OnRegStateRefresh);
  // Only the microblog account's registration state (type "2") is delivered.
  ComPtr<IRZData> filter, info;
  if (Util::Data::CreateRZData(filter.ReleaseAndGetAddressOf()) &&
      Util::Data::CreateRZData(info.ReleaseAndGetAddressOf()) && SUCCEEDED(info->SetStr(u"type", u"2")) &&
      SUCCEEDED(filter->SetData(u"info", info.Get())))
    listen(m_regStateSink, filter.Get());
  RegisterCallback<CZVLoginEvtSink<Self>::kSlot_OnLogin>(m_loginSink, &Self::OnLogin);
  listen(m_loginSink);
  RegisterCallback<CZVAtMeMsgEvtSink<Self>::kSlot_OnQueryAtMeCount>(m_atMeSink, &Self::OnQueryAtMeCount);
  RegisterCallback<CZVAtMeMsgEvtSink<Self>::kSlot_OnOpenAtMe>(m_atMeSink, &Self::OnOpenAtMe);
  listen(m_atMeSink);
  RegisterCallback<CZVNewestInfoEvtSink<Self>::kSlot_OnNewestZelvoInfoUpdate>(m_newestInfoSink,
                                                                              &Self::OnNewestZelvoInfoUpdate);
  RegisterCallback<CZVNewestInfoEvtSink<Self>::kSlot_OnNewestInfoOfUin>(m_newestInfoSink, &Self::OnNewestInfoOfUin);
  listen(m_newestInfoSink);

  if (ComPtr<IZVPanelStartService> start = HostService<IZVPanelStartService>()) start->OnServiceBarMade(0, 0, 0, 0);
  if (ComPtr<IZVNewCountService> counts = HostService<IZVNewCountService>()) FetchCounts(counts.Get());

  RegisterCallback<CContactStatusEvtSink<Self>::kSlot_OnContactStatusChange>(m_contactStatusSink,
                                                                             &Self::OnContactStatusChange);
  listen(m_contactStatusSink);
  return S_OK;
}

CMainPanelServiceBarExtEntry::~CMainPanelServiceBarExtEntry() {
  Unregister(m_permissionRefreshSink);
  Unregister(m_newCountSink);
  Unregister(m_newRecvMsgSink);
  Unregister(m_regStateSink);
  Unregister(m_loginSink);
  Unregister(m_atMeSink);
  Unregister(m_relationSink);
  Unregister(m_newestInfoSink);
  Unregister(m_contactStatusSink);
  Unregister(m_addBuddySink);
  if (m_timerSink) RZTimer::EraseTimerCallback(m_timerSink.Interface(), kTimerId);
  Release(m_permissionRefreshSink);
  Release(m_newCountSink);
  Release(m_newRecvMsgSink);
  Release(m_regStateSink);
  Release(m_loginSink);
  Release(m_atMeSink);
  Release(m_timerSink);
  Release(m_relationSink);
  Release(m_flagValueReplySink);
  Release(m_selfInfoReplySink);
  Release(m_newestInfoSink);
  Release(m_flagIdsReplySink);
  Release(m_contactStatusSink);
  Release(m_addBuddySink);
}

// ---- helpers

BOOL CMainPanelServiceBarExtEntry::IsServiceBarAllowed() {
  if (!ZVPermission::API::IsZelvoEnable()) return FALSE;
  DWORD reason = 0;
  ZVPermission::API::IsLimitUserRight(&reason, nullptr, 0);
  return reason != 1 ? TRUE : FALSE;
}

void CMainPanelServiceBarExtEntry::RefreshItem() {
  CoreSetExtensionState(MainPanelGuids::ServiceBarPoint, IID_OF(IMainPanelServiceBarExtEntry), u"default", nullptr);
}

HRESULT CMainPanelServiceBarExtEntry::RefreshBuddyIcon(DWORD uin) {
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_FAIL;
  bag->SetDWord(u"dwUin", uin);
  CoreSetExtensionState(kBuddyIconPoint, kBuddyIconExtension, u"default", bag.Get());
  CoreSetExtensionState(kBuddyIconPoint, kBuddyIconExtension, u"timestamp", bag.Get());
  return S_OK;
}

void CMainPanelServiceBarExtEntry::ReportFirstFetch(DWORD total) {
  ZVCommon::API::SetTempBool(u"bFirstFetchCount", FALSE);
  OnReport(total == 0 ? u"0x8002c37" : total < kMaxShownCount ? u"0x8002c38" : u"0x8002c39");
}

DWORD CMainPanelServiceBarExtEntry::ServiceCount(IZVNewCountService* service, WORD type) {
  DWORD count = 0;
  if (!service || FAILED(service->GetCount(type, &count))) return 0;
  return count;
}

DWORD CMainPanelServiceBarExtEntry::AtMeCount() {
  ComPtr<IZVNewCountService> service = HostService<IZVNewCountService>();
  return SaturatedSum(ServiceCount(service.Get(), AtMeType()), ServiceCount(service.Get(), kAtMeMore));
}

void CMainPanelServiceBarExtEntry::FetchCounts(IZVNewCountService* service) {
  service->FetchCounts(ZVCommon::API::IsAutoFetch() ? 14 : 1, 0);
}

NewCountMap CMainPanelServiceBarExtEntry::CollectNewCounts() {
  NewCountMap counts;
  ComPtr<IZVNewCountService> service = HostService<IZVNewCountService>();
  if (!service) return counts;
  for (WORD type : {kPrivate, kJoined, kFans, kSysNotice})
    if (DWORD n = ServiceCount(service.Get(), type)) counts[type] = n;

  if (DWORD friends = ServiceCount(service.Get(), kFriends)) {
    const DWORD self = Util::Contact::GetSelfUin();
    DWORD fans = 0;
    if (!ZVUser::API::QueryFansCount(self, &fans)) {
      // Not known yet: asked for, and the friends' count waits for a later look.
      if (ComPtr<IZVUserInfoService> users = HostService<IZVUserInfoService>())
        users->FetchUserInfo(1, self, 0x2100fc, nullptr, nullptr, m_scene.Get());
    } else if (fans <= ZVCommon::API::GetTempDWord(u"dwMaxMyFansCount", 0) && m_friendsCountSwitch == 0) {
      counts[kFriends] = friends;
    }
  }

  if (DWORD atMe = AtMeCount()) counts[AtMeType()] = atMe;
  return counts;
}

ComPtr<IRZData> CMainPanelServiceBarExtEntry::BuildCountJumpData(const NewCountMap& counts) {
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return {};
  for (const CountType& t : kCountTypes)
    if (auto it = counts.find(t.type); it != counts.end()) bag->SetDWord(t.jumpKey, it->second);
  return bag;
}

HRESULT CMainPanelServiceBarExtEntry::ClearAndJump(const NewCountMap& counts, LPCWSTR account, IRZData* jumpData) {
  ComPtr<IZVNewCountService> service = HostService<IZVNewCountService>();
  ComPtr<IRZArray> types = WordArray({});
  if (!service || !types) return E_FAIL;
  for (const auto& [type, count] : counts) {
    if (type == kAtMe || type == kAtMeNotEmpty || type == kAtMeMore) {
      for (WORD atMe : {kAtMe, kAtMeNotEmpty, kAtMeMore}) types->AddWord(atMe);
    } else {
      types->AddWord(static_cast<WORD>(type));
    }
  }
  service->ClearCounts(types.Get());
  service->CountsShown(types.Get(), 11);
  ZVWeb::API::JumpCGIUrl(kClickSource, u"7", account, jumpData);
  return S_OK;
}

// ---- the handler

HRESULT CMainPanelServiceBarExtEntry::GetProperties(DWORD_PTR, DWORD_PTR, DWORD_PTR, IRZData** out) {
  if (Util::LW::IsAccessibilityEnabled() == 1) {
    ZV_LOG(kLogLevelInfo, kWebkitTag, u"%s", u"GetProperties , access == true");
    ZVCommon::API::SetSettingBool(u"bAccessible", TRUE);
  } else {
    ZV_LOG(kLogLevelInfo, kWebkitTag, u"%s", u"GetProperties , access == false");
  }
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!IsServiceBarAllowed()) return S_OK;

  if (ComPtr<IExtensionStateService> states = HostService<IExtensionStateService>()) {
    BOOL shown = FALSE;
    states->IsExtensionShown(MainPanelGuids::ServiceBarPoint, IID_OF(IMainPanelServiceBarExtEntry), &shown);
    if (shown && !m_visitReported) {
      m_visitReported = TRUE;
      OnReport(u"0x80023b7");
    }
  }

  ComPtr<IRZData> properties, itemData;
  if (!Util::Data::CreateRZData(properties.ReleaseAndGetAddressOf()) ||
      !Util::Data::CreateRZData(itemData.ReleaseAndGetAddressOf()))
    return E_FAIL;
  const CRZStringW resPath = MakeResPath();
  properties->SetStr(u"texture", (resPath + u"Zelvo\\ZVTitleIcon\\ZelvoIcon16.png").c_str());

  const NewCountMap counts = CollectNewCounts();
  DWORD total = 0;
  for (const auto& [type, count] : counts) total = SaturatedSum(total, count);
  if (m_countsArrived && ZVCommon::API::GetTempBool(u"bFirstFetchCount", FALSE)) ReportFirstFetch(total);

  CRZStringW toolTip = LoadBundleString(u"Zelvo_MainPanelVas_DefaultText");
  if (total == 0) {
    properties->SetStr(u"text", u"");
  } else {
    properties->SetStr(u"text", DecimalText(std::min(total, kMaxShownCount)).c_str());
    properties->SetBool(u"attachRedPoint", FALSE);
    for (const CountType& t : kCountTypes) {
      auto it = counts.find(t.type);
      if (it == counts.end()) continue;
      Util::URL::CFmtString line;
      line.SetProperty(t.property, it->second > kMaxShownCount ? u"99+" : DecimalText(it->second).c_str());
      toolTip += u"\n  ";
      toolTip += line.DoFormat(LoadBundleString(t.tipKey).c_str()).view();
    }
  }
  properties->SetStr(u"toolTip", toolTip.c_str());

  itemData->SetStr(u"strTagText", LoadBundleString(u"ZelvoOfficeName").c_str());
  itemData->SetStr(u"bizReportID", u"4005");
  itemData->SetStr(u"strTexture1", (resPath + u"Zelvo\\MainPanelVasIcon_Main.png").c_str());
  itemData->SetStr(u"strTexture2", (resPath + u"Zelvo\\MainPanelVasIcon_Main_2.png").c_str());
  properties->SetData(u"itemData", itemData.Get());
  *out = properties.Detach();
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnServiceBarClick(DWORD_PTR, DWORD_PTR button, DWORD_PTR, DWORD_PTR) {
  if (button != 0) return S_OK;
  if (!ZVUser::API::IsRegZelvo(0)) {
    OnReport(u"CB348713-59CF-432F-9353-BFB414382023");
    ZVWeb::API::JumpRegUrl(kClickSource);
    return S_OK;
  }
  OnReport(u"70815C9C-BA3B-4DA8-85BC-9BFBC911D3B9");
  const NewCountMap counts = CollectNewCounts();
  const DWORD self = Util::Contact::GetSelfUin();
  CRZStringW account;
  if (counts.empty()) {
    Util::Zelvo::QueryZelvoAccountByUin(self, &account);
    ZVWeb::API::JumpCGIUrl(kClickSource, u"1", account.c_str(), nullptr);
    OnReport(u"0x8002bb2");
    return S_OK;
  }
  OnReport(u"0x8002bb1");
  ComPtr<IRZData> jumpData = BuildCountJumpData(counts);
  if (!jumpData) return E_FAIL;
  if (!Util::Zelvo::QueryZelvoAccountByUin(self, &account)) {
    // The account comes with the own user's information; the page opens on its arrival.
    ComPtr<IZVUserInfoService> users = HostService<IZVUserInfoService>();
    if (!users) return S_OK;
    ComPtr<IRZArray> uins;
    if (!Util::Data::CreateRZArray(uins.ReleaseAndGetAddressOf())) return E_FAIL;
    uins->AddDWord(self);
    users->FetchUsers(uins.Get(), m_selfInfoReplySink.Interface(), 0, 0);
    return S_OK;
  }
  return ClearAndJump(counts, account.c_str(), jumpData.Get());
}

HRESULT CMainPanelServiceBarExtEntry::OnSelfInfoFetched(LONG code, DWORD, IRZData*) {
  if (code != CsJobEvent::kSuccess) return E_FAIL;
  // Still no account: the page is not opened for nobody.
  CRZStringW account;
  if (!Util::Zelvo::QueryZelvoAccountByUin(Util::Contact::GetSelfUin(), &account)) return E_FAIL;
  const NewCountMap counts = CollectNewCounts();
  ComPtr<IRZData> jumpData = BuildCountJumpData(counts);
  if (!jumpData) return E_FAIL;
  return ClearAndJump(counts, account.c_str(), jumpData.Get());
}

// ---- host events

HRESULT CMainPanelServiceBarExtEntry::OnPermissionRefresh(DWORD) {
  if (!IsServiceBarAllowed()) RefreshItem();
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnNewCountUpdate(IRZArray* counts, DWORD) {
  if (!counts) return E_INVALIDARG;
  m_countsArrived = TRUE;
  const DWORD n = CountOf(counts);
  for (DWORD i = 0; i < n; ++i) {
    ComPtr<IRZData> item = ItemAt(counts, i);
    WORD type = 0;
    if (item && SUCCEEDED(item->GetWord(u"wCountType", &type)) && IsItemCountType(type)) {
      RefreshItem();
      return S_OK;
    }
  }
  // An empty list has no last item: the first-fetch report waits for real counts.
  if (n > 0 && ZVCommon::API::GetTempBool(u"bFirstFetchCount", FALSE)) ReportFirstFetch(0);
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnNewRecvMsgNotify(DWORD, DWORD, const ZVMsgIdSet*) {
  CoreSetExtensionState(kMainPanelPagePoint, MainPanelGuids::ZelvoPage, u"default", nullptr);
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnRelationChange(const ZVRelationChanges* changes) {
  if (!changes) return S_OK;
  auto it = changes->find(Util::Contact::GetSelfUin());
  if (it != changes->end() && (it->second & kRelationRefreshBit)) RefreshItem();
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnRegStateChange(BYTE type, IRZArray* users, DWORD) {
  if (type == 2) {
    if (!ZVUser::API::IsRegZelvo(0)) return S_OK;
  } else if (type == 4) {
    if (ZVUser::API::IsRegZelvo(0) || !ZVPermission::API::IsADFlagOpen()) return S_OK;
  } else {
    return S_OK;
  }
  const DWORD self = Util::Contact::GetSelfUin();
  const DWORD n = CountOf(users);
  for (DWORD i = 0; i < n; ++i) {
    ComPtr<IRZData> user = ItemAt(users, i);
    DWORD uin = 0;
    if (user && SUCCEEDED(user->GetDWord(u"dwUin", &uin)) && uin == self) {
      RefreshItem();
      break;
    }
  }
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnRegStateRefresh(BYTE type, DWORD, DWORD) {
  if (type != 2) return S_OK;
  if (ComPtr<IZVNewestMsgService> newest = HostService<IZVNewestMsgService>())
    newest->UpdateNewestMsg(0, m_scene.Get());
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnLogin(DWORD flag) {
  if (!flag) return S_OK;
  ZV_LOG(kLogLevelInfo, kTimeTag, u"FetchLoginPermission Begin:%lu", GetTickCount());
  if (ComPtr<IZVPermissionService> permissions = HostService<IZVPermissionService>())
    permissions->FetchLoginPermission(m_scene.Get());
  ZV_LOG(kLogLevelInfo, kTimeTag, u"UpdateAllNewestMsg Begin:%lu", GetTickCount());
  if (ComPtr<IZVNewestMsgService> newest = HostService<IZVNewestMsgService>())
    newest->UpdateNewestMsg(1, m_scene.Get());
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnQueryAtMeCount(IRZData* answer) {
  if (!answer) return E_INVALIDARG;
  answer->SetDWord(u"dwNotRed_Atme", AtMeCount());
  answer->SetBool(u"bOK", TRUE);
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnOpenAtMe() {
  if (!ZVUser::API::IsRegZelvo(0)) {
    ZVWeb::API::JumpRegUrl(kAtMeSource);
    return S_OK;
  }
  if (!CollectNewCounts().count(AtMeType())) {
    ZVWeb::API::JumpMyHomeUrl(kAtMeSource);
    return S_OK;
  }
  ComPtr<IZVNewCountService> service = HostService<IZVNewCountService>();
  ComPtr<IRZArray> types = WordArray({kAtMe, kAtMeNotEmpty, kAtMeMore});
  if (!service || !types) return E_FAIL;
  service->ClearCounts(types.Get());
  const ZVMsgIdSet none;
  ZV_BROADCAST(IZVNewRecvMsgNotifyEvt, OnNewRecvMsgNotify(3, 1, &none));
  ZVWeb::API::JumpAtMeMsgUrl(kAtMeSource);
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnNewestZelvoInfoUpdate(IRZArray* uins, DWORD) {
  if (!uins) return E_INVALIDARG;
  ComPtr<IZVNewestInfoCache> cache;
  if (ZVCommon::API::GetSingletonObj(IID_OF(IZVNewestInfoCache), IID_OF(IZVNewestInfoCache),
                                     cache.ReleaseAndGetVoidAddressOf()) &&
      cache)
    cache->Refresh();
  const DWORD n = CountOf(uins);
  ZV_LOG(kLogLevelInfo, kTimeTag, u"显示好友icon和消息:%lu, UIN SIZE:%lu", GetTickCount(), n);
  ComPtr<IZVNewestMsgService> newest = HostService<IZVNewestMsgService>();
  if (!newest) return E_FAIL;
  constexpr LPCWSTR kTag = u"CMainPanelServiceBarExtEntry::OnNewestZelvoInfoUpdate";
  for (DWORD i = 0; i < n; ++i) {
    DWORD uin = 0;
    if (FAILED(uins->GetDWord(i, &uin))) continue;
    BOOL pass = FALSE;
    newest->FilterUin(uin, &pass, 1);
    ZV_LOG(kLogLevelInfo, kTag, u"OnNewestZelvoInfoUpdate 过滤前 UIN DWUIN:%lu", uin);
    if (!pass) continue;
    ZV_LOG(kLogLevelInfo, kTag, u"OnNewestZelvoInfoUpdate 过滤后 UIN DWUIN:%lu", uin);
    RefreshBuddyIcon(uin);
  }
  RefreshBuddyIcon(Util::Contact::GetSelfUin());
  ZV_LOG(kLogLevelInfo, kTimeTag, u"结束显示好友icon和消息:%lu, UIN SIZE:%lu", GetTickCount(), n);
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnNewestInfoOfUin(DWORD uin, DWORD) { return RefreshBuddyIcon(uin); }

HRESULT CMainPanelServiceBarExtEntry::OnContactStatusChange(DWORD kind, DWORD uin, IRZData* status) {
  if (kind != 1 || uin != Util::Contact::GetSelfUin() || !status) return S_OK;
  WORD previous = 0;
  if (FAILED(status->GetWord(u"wPreviousStatus", &previous)) || previous != kStatusOffline) return S_OK;
  // Back from offline: the counts and the buddies' page are fetched again.
  if (ComPtr<IZVNewCountService> counts = HostService<IZVNewCountService>()) FetchCounts(counts.Get());
  if (ComPtr<IZVBuddyNotifyService> buddies = HostService<IZVBuddyNotifyService>()) buddies->OnSelfOnline(0);
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnAddBuddyNotify(LPCWSTR name, IRZData* buddy) {
  ZV_LOG(kLogLevelInfo, kAddBuddyTag, u"OnAddBuddyNotify  add buddy %s", name);
  DWORD uin = 0;
  if (!buddy || FAILED(buddy->GetDWord(u"dwUin", &uin))) return S_OK;
  if (ComPtr<IZVBuddyNotifyService> buddies = HostService<IZVBuddyNotifyService>()) buddies->OnBuddyAdded(uin, 0);
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnReliableAddBuddyNotify(LPCWSTR name, IRZData* buddy) {
  ZV_LOG(kLogLevelInfo, kAddBuddyTag, u"OnReliableAddBuddyNotify  add buddy %s", name);
  return OnAddBuddyNotify(name, buddy);
}

// ---- replies and the timer

HRESULT CMainPanelServiceBarExtEntry::OnGetFlagValueReply(LONG code, DWORD, IRZData* reply) {
  if (code != CsJobEvent::kSuccess) return S_OK;
  ZV_LOG(2, u"ZELVO|JUMP", u"GetFlag:Success");
  ComPtr<IRZArray> records;
  if (!reply || FAILED(reply->GetArray(u"arrResultData", records.ReleaseAndGetAddressOf()))) return S_OK;
  const DWORD n = CountOf(records.Get());
  for (DWORD i = 0; i < n; ++i) {
    ComPtr<IRZData> record = ItemAt(records.Get(), i);
    DWORD flag = 0;
    BYTE value = 0;
    if (record && SUCCEEDED(record->GetDWord(u"dwFlagId", &flag)) && flag == PermissionFlags::kFriendsCountFlag &&
        SUCCEEDED(record->GetByte(u"cFlagValue", &value)))
      m_friendsCountSwitch = value;
  }
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnGetFlagIdsReply(LONG code, DWORD, IRZData* reply) {
  if (code != CsJobEvent::kSuccess) return S_OK;
  ComPtr<IRZArray> ids;
  if (!reply || FAILED(reply->GetArray(u"adwFlagIds", ids.ReleaseAndGetAddressOf())) || !ids) return E_FAIL;

  BOOL values[std::size(kFlagSettings)] = {};
  values[kAtMeNotEmptySetting] = TRUE;
  const DWORD n = CountOf(ids.Get());
  for (DWORD i = 0; i < n; ++i) {
    DWORD id = 0;
    if (FAILED(ids->GetDWord(i, &id))) continue;
    for (std::size_t s = 0; s < std::size(kFlagSettings); ++s)
      if (kFlagSettings[s].flagId == id) values[s] = s == kAtMeNotEmptySetting ? FALSE : TRUE;
  }
  if (ZVCommon::API::GetSettingBool(u"bAccessible", FALSE)) {
    values[kWebShowSetting] = values[kPreLoadSetting] = FALSE;
    ZV_LOG(kLogLevelInfo, kWebkitTag, u"%s", u"web , access == true");
  } else {
    ZV_LOG(kLogLevelInfo, kWebkitTag, u"%s", u"web , access == false");
  }
  if (m_timerSink) RZTimer::SetTimeout(kAccessibilityDelayMs, m_timerSink.Interface(), kTimerId);
  for (std::size_t s = 0; s < std::size(kFlagSettings); ++s)
    ZVCommon::API::SetSettingBool(kFlagSettings[s].setting, values[s]);
  return S_OK;
}

HRESULT CMainPanelServiceBarExtEntry::OnAccessibilityTimeout(DWORD) {
  const BOOL access = Util::LW::IsAccessibilityEnabled();
  ZVCommon::API::SetSettingBool(u"bAccessible", access);
  ZV_LOG(kLogLevelInfo, u"Zelvo|Access", u"IsAccessibilityEnabled=%d", access);
  ZV_LOG(kLogLevelInfo, kWebkitTag, u"%s", access ? u"timeout , access == true" : u"timeout , access == false");
  if (ComPtr<IZVAccessibilityNotify> notify = HostService<IZVAccessibilityNotify>()) notify->OnAccessibilityChecked();
  if (ComPtr<IZVWebPageService> pages = HostService<IZVWebPageService>()) pages->PreparePages(1, 0, 0);
  return S_OK;
}
