// Access to the host's plug-in core. The core is never cached: each function fetches it
// from the microblog core, makes one call and releases it.
//
// Every function answers TRUE on success. Functions with an out-pointer clear it first
// and answer TRUE only when the call succeeded AND handed out an object, so a caller
// never dereferences null after TRUE. Without a core (or with a null out-pointer) they
// answer FALSE.
#pragma once

#include "com/Com.h"
#include "trellis/RZCore.h"
#include "trellis/RZString.h"

BOOL GetPluginCore(IRZCore** out);
BOOL CoreCreateObject(REFCLSID clsid, REFIID iid, void** out);
BOOL CoreGetObject(REFGUID guid, void** out);
BOOL CoreQueryObject(REFGUID guid, void** out);
BOOL CoreRegisterObject(REFGUID guid, REFGUID qualifier, IRZData* config, IUnknown* object);
BOOL CoreUnregisterObject(REFGUID guid, IUnknown* object);
// value: a data bag or null.
BOOL CoreSetExtensionState(REFGUID point, REFGUID extension, LPCWSTR key, IRZData* value);
// The plug-in identifier that prefixes resource paths, layouts and bundle keys; empty
// without a core.
CRZStringW GetPluginId();

// The host option (id, subId) into *value through the host option service. The caller
// presets *value (a zero-initialised 32-bit variable); it keeps that value when the
// service writes nothing. E_FAIL without the service; E_INVALIDARG for a null value.
HRESULT QueryHostOption(DWORD id, DWORD subId, DWORD* value);
// The same for an option whose value is one byte (520): the query goes into a 32-bit
// value holding the caller's preset (the upper bytes 0), which is then narrowed.
HRESULT QueryHostOptionByte(DWORD id, DWORD subId, BYTE* value);
// Writes the host option (id, subId) through the same service (its method 14): its
// result, E_FAIL without the service.
HRESULT SetHostOption(DWORD id, DWORD subId, DWORD value);

// Entry `entry` of record `record` in section `section` of the per-user data store
// (GetUserDataStore; the section opened with 0 and 64): with create, opened or made,
// otherwise opened only when it exists. TRUE with the store's own bag in *out (one
// reference), so what the caller sets in it is stored; FALSE (out null) without the
// store or when a step fails.
BOOL OpenUserDataEntry(LPCWSTR section, LPCWSTR record, LPCWSTR entry, BOOL create, IRZData** out);

// Typed front ends: CoreGetObject / CoreCreateObject into a ComPtr of the interface
// whose IID names the object.
template <class I>
BOOL CoreGetObjectAs(REFGUID guid, ComPtr<I>* out) {
  return out && CoreGetObject(guid, out->ReleaseAndGetVoidAddressOf());
}
template <class I>
BOOL CoreCreateObjectAs(REFCLSID clsid, ComPtr<I>* out) {
  return out && CoreCreateObject(clsid, IID_OF(I), out->ReleaseAndGetVoidAddressOf());
}

// The host service whose GUID is the IID of I (CoreGetObject), null without one.
template <class I>
ComPtr<I> HostService() {
  ComPtr<I> service;
  CoreGetObjectAs(IID_OF(I), &service);
  return service;
}

// Fixed-GUID getters (CoreGetObject) and creators (CoreCreateObject with the same GUID as
// class and interface). out receives the object as the interface the GUID names.
namespace HostGuids {
inline constexpr GUID HostOptionService = MakeGuid("D627884D-0915-41A0-8A8A-152116C658F6");
inline constexpr GUID UserInfoFetchService = MakeGuid("34A564DC-964D-47FA-BCE1-247A199B8EF8");
inline constexpr GUID UserProfileService = MakeGuid("D55559AF-7C79-4303-8759-05B0312A7E96");
inline constexpr GUID NewMsgCountService = MakeGuid("31A4AD4E-C593-4EB5-9711-9B29F171BF60");
inline constexpr GUID MainPanelService = MakeGuid("404D3901-A1DD-4355-AB8A-14A7D52E0C5B");
inline constexpr GUID MainPanelPageService = MakeGuid("C39A734D-6075-4C60-960A-2570EF39E7B1");
inline constexpr GUID HostRegistrationService = MakeGuid("FD7A391A-5007-490B-8619-5ACBEC2DF3DE");
inline constexpr GUID NewestMsgService = MakeGuid("F0DA8040-3D60-4E78-83C2-4D1282040342");
inline constexpr GUID CsNetworkService = MakeGuid("1711D8B8-C363-48B9-9F66-C34047861954");  // zelvo/CsNetworkService.h
inline constexpr GUID PermissionService = MakeGuid("BB5F6DFE-5883-49EC-B77A-D2827156CA3C");
inline constexpr GUID EJDataReportService = MakeGuid("D4D42346-88C6-4A36-AB71-BD35606F60D9");
inline constexpr GUID ServerConfigStore = MakeGuid("B5D6269F-9025-4EE3-99A9-33DA9F4EC005");
inline constexpr GUID ChatSessionService = MakeGuid("2E295D63-0EEE-4BAD-8077-0D49563B8F5F");
inline constexpr GUID ChatSessionInfoService = MakeGuid("C595A299-5908-432C-8BBD-D6ACBFE03D14");
inline constexpr GUID RouteService = MakeGuid("ABC5EE50-D991-4EE0-A96B-3512397EDBA1");
inline constexpr GUID UserDataStore = MakeGuid("36E6FF01-0B47-460C-83F8-D7FE4628D3EE");
inline constexpr GUID PanelElement = MakeGuid("FCAA4CE1-0CCE-4D72-BC81-E95F3CCB86D9");
inline constexpr GUID HostMenu = MakeGuid("99191728-BEDC-4D94-ADB2-B530E6CA691B");
inline constexpr GUID ImageControl = MakeGuid("40C0A0B4-33E3-4091-AE36-918F9C09E350");
inline constexpr GUID FontObject = MakeGuid("208308FE-CD22-4420-BF71-80396E326181");
inline constexpr GUID LabelElement = MakeGuid("69AD07EA-62E0-4E59-BC30-2DA4A934A1E5");
inline constexpr GUID TextElement = MakeGuid("CEE5ADED-CDE8-4977-AB89-F83DD988F4B2");
inline constexpr GUID RZDataClass = MakeGuid("2C3F29CA-F983-4897-A545-2221773BC5A6");
inline constexpr GUID RZArrayClass = MakeGuid("45B22163-C1A9-483D-9657-0B6E8CA607C9");
inline constexpr GUID FillElement = MakeGuid("5352344B-343C-4440-80BF-9CA2ECBFB4D8");
}  // namespace HostGuids

BOOL GetHostOptionService(void** out);
BOOL GetUserInfoFetchService(void** out);
BOOL GetUserProfileService(void** out);
BOOL GetNewMsgCountService(void** out);
BOOL GetMainPanelService(void** out);
BOOL GetMainPanelPageService(void** out);
BOOL GetHostRegistrationService(void** out);
BOOL GetNewestMsgService(void** out);
BOOL GetCsNetworkService(void** out);
BOOL GetPermissionService(void** out);
BOOL GetEJDataReportService(void** out);
BOOL GetServerConfigStore(void** out);
BOOL GetChatSessionService(void** out);
BOOL GetChatSessionInfoService(void** out);
BOOL GetRouteService(void** out);
BOOL GetUserDataStore(void** out);
BOOL CreatePanelElement(void** out);
BOOL CreateHostMenu(void** out);
BOOL CreateImageControl(void** out);
BOOL CreateFontObject(void** out);
BOOL CreateLabelElement(void** out);
BOOL CreateTextElement(void** out);
// A host element filled with the colours the caller sets (ILWFillElement).
BOOL CreateFillElement(void** out);
BOOL CoreCreateRZData(IRZData** out);
BOOL CoreCreateRZArray(IRZArray** out);

// The names other callers use for the same services.
inline BOOL GetUserInfoService(void** out) { return GetUserInfoFetchService(out); }
inline BOOL GetUserFetchService(void** out) { return GetHostRegistrationService(out); }
inline BOOL GetCustomHeadService(void** out) { return GetUserProfileService(out); }
inline BOOL GetNewCountService(void** out) { return GetNewMsgCountService(out); }
inline BOOL GetNewFeatureService(void** out) { return GetMainPanelService(out); }
inline BOOL GetPageSwitchService(void** out) { return GetMainPanelPageService(out); }
