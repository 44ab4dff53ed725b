#include "foundation/PluginCore.h"

#include "trellis/HostServices.h"
#include "zelvo/Zelvo.h"

namespace {
// TRUE only when the call succeeded and, for out-pointer calls, handed out an object.
BOOL Succeeded(HRESULT hr, void** out) {
  if (FAILED(hr)) {
    if (out && *out) {
      static_cast<IUnknown*>(*out)->Release();
      *out = nullptr;
    }
    return FALSE;
  }
  return (!out || *out) ? TRUE : FALSE;
}

template <class Call>
BOOL WithCore(void** out, Call&& call) {
  if (out) *out = nullptr;
  ComPtr<IRZCore> core;
  if (!GetPluginCore(core.ReleaseAndGetAddressOf())) return FALSE;
  return Succeeded(call(core.Get()), out);
}
}  // namespace

BOOL GetPluginCore(IRZCore** out) {
  if (!out) return FALSE;
  *out = nullptr;
  HRESULT hr = ZVCommon::API::GetPluginCore(out);
  if (FAILED(hr) || !*out) {
    if (*out) (*out)->Release();
    *out = nullptr;
    return FALSE;
  }
  return TRUE;
}

BOOL CoreCreateObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return FALSE;
  return WithCore(out, [&](IRZCore* core) { return core->CreateObject(clsid, iid, out); });
}

BOOL CoreGetObject(REFGUID guid, void** out) {
  if (!out) return FALSE;
  return WithCore(out, [&](IRZCore* core) { return core->GetObject(guid, out); });
}

BOOL CoreQueryObject(REFGUID guid, void** out) {
  if (!out) return FALSE;
  return WithCore(out, [&](IRZCore* core) { return core->QueryObject(guid, out); });
}

BOOL CoreRegisterObject(REFGUID guid, REFGUID qualifier, IRZData* config, IUnknown* object) {
  return WithCore(nullptr,
                  [&](IRZCore* core) { return core->RegisterObject(guid, qualifier, config, object); });
}

BOOL CoreUnregisterObject(REFGUID guid, IUnknown* object) {
  return WithCore(nullptr, [&](IRZCore* core) { return core->UnregisterObject(guid, object); });
}

BOOL CoreSetExtensionState(REFGUID point, REFGUID extension, LPCWSTR key, IRZData* value) {
  return WithCore(nullptr,
                  [&](IRZCore* core) { return core->SetExtensionState(point, extension, key, value); });
}

CRZStringW GetPluginId() {
  ComPtr<IRZCore> core;
  if (!GetPluginCore(core.ReleaseAndGetAddressOf())) return {};
  CRZBSTR id;
  if (FAILED(core->GetPluginId(&id))) return {};
  return CRZStringW(id.view());
}

HRESULT QueryHostOption(DWORD id, DWORD subId, DWORD* value) {
  if (!value) return E_INVALIDARG;
  ComPtr<IHostOptionService> service;
  if (!GetHostOptionService(service.ReleaseAndGetVoidAddressOf())) return E_FAIL;
  return service->QueryOption(id, subId, value);
}

HRESULT QueryHostOptionByte(DWORD id, DWORD subId, BYTE* value) {
  if (!value) return E_INVALIDARG;
  DWORD wide = *value;
  const HRESULT hr = QueryHostOption(id, subId, &wide);
  *value = static_cast<BYTE>(wide);
  return hr;
}

HRESULT SetHostOption(DWORD id, DWORD subId, DWORD value) {
  ComPtr<IHostOptionService> service;
  if (!GetHostOptionService(service.ReleaseAndGetVoidAddressOf())) return E_FAIL;
  return service->SetOptionValue(id, subId, value);
}

BOOL OpenUserDataEntry(LPCWSTR section, LPCWSTR record, LPCWSTR entry, BOOL create, IRZData** out) {
  if (!out) return FALSE;
  *out = nullptr;
  ComPtr<IUserDataStore> store;
  ComPtr<IUserDataRecordSet> records;
  ComPtr<IUserDataRecord> found;
  if (!GetUserDataStore(store.ReleaseAndGetVoidAddressOf()) ||
      FAILED(store->OpenSection(section, 0, 64, records.ReleaseAndGetAddressOf())) || !records ||
      FAILED(records->OpenRecord(record, found.ReleaseAndGetAddressOf())) || !found)
    return FALSE;
  const HRESULT hr = create ? found->CreateEntry(entry, out) : found->OpenEntry(entry, out);
  if (SUCCEEDED(hr) && *out) return TRUE;
  if (*out) (*out)->Release();
  *out = nullptr;
  return FALSE;
}

#define ZV_GETTER(Name, Guid) \
  BOOL Name(void** out) { return CoreGetObject(HostGuids::Guid, out); }
#define ZV_CREATOR(Name, Guid) \
  BOOL Name(void** out) { return CoreCreateObject(HostGuids::Guid, HostGuids::Guid, out); }

ZV_GETTER(GetHostOptionService, HostOptionService)
ZV_GETTER(GetUserInfoFetchService, UserInfoFetchService)
ZV_GETTER(GetUserProfileService, UserProfileService)
ZV_GETTER(GetNewMsgCountService, NewMsgCountService)
ZV_GETTER(GetMainPanelService, MainPanelService)
ZV_GETTER(GetMainPanelPageService, MainPanelPageService)
ZV_GETTER(GetHostRegistrationService, HostRegistrationService)
ZV_GETTER(GetNewestMsgService, NewestMsgService)
ZV_GETTER(GetCsNetworkService, CsNetworkService)
ZV_GETTER(GetPermissionService, PermissionService)
ZV_GETTER(GetEJDataReportService, EJDataReportService)
ZV_GETTER(GetServerConfigStore, ServerConfigStore)
ZV_GETTER(GetChatSessionService, ChatSessionService)
ZV_GETTER(GetChatSessionInfoService, ChatSessionInfoService)
ZV_GETTER(GetRouteService, RouteService)
ZV_GETTER(GetUserDataStore, UserDataStore)
ZV_CREATOR(CreatePanelElement, PanelElement)
ZV_CREATOR(CreateHostMenu, HostMenu)
ZV_CREATOR(CreateImageControl, ImageControl)
ZV_CREATOR(CreateFontObject, FontObject)
ZV_CREATOR(CreateLabelElement, LabelElement)
ZV_CREATOR(CreateTextElement, TextElement)
ZV_CREATOR(CreateFillElement, FillElement)

BOOL CoreCreateRZData(IRZData** out) {
  return CoreCreateObject(HostGuids::RZDataClass, HostGuids::RZDataClass, reinterpret_cast<void**>(out));
}
BOOL CoreCreateRZArray(IRZArray** out) {
  return CoreCreateObject(HostGuids::RZArrayClass, HostGuids::RZArrayClass, reinterpret_cast<void**>(out));
}
