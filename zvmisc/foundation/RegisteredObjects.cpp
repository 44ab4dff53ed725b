#include "foundation/RegisteredObjects.h"

#include "foundation/PluginCore.h"
#include "lw/ReportEvt.h"

namespace zvmisc::detail {

std::vector<ComPtr<IUnknown>> EnumRegistered(REFIID iid, DWORD reserved, LPCWSTR key) {
  std::vector<ComPtr<IUnknown>> result;
  ComPtr<IExtRegistry> registry;
  if (!CoreQueryObject(iid, registry.ReleaseAndGetVoidAddressOf())) return result;
  ComPtr<IExtRegistrationList> list;
  if (FAILED(registry->GetRegistrations(reserved, key, list.ReleaseAndGetAddressOf())) || !list) return result;
  DWORD count = 0;
  if (FAILED(list->GetCount(&count))) return result;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IExtRegistryItem> item;
    if (FAILED(list->GetItem(i, IID_OF(IExtRegistryItem), item.ReleaseAndGetVoidAddressOf())) || !item) break;
    ComPtr<IUnknown> object;
    // The object comes back as iid; it is kept as that interface's pointer.
    if (SUCCEEDED(item->GetObject(iid, object.ReleaseAndGetVoidAddressOf())) && object)
      result.push_back(std::move(object));
  }
  return result;
}

}  // namespace zvmisc::detail

std::u16string MethodKeyOf(std::u16string_view callText) {
  return std::u16string(callText.substr(0, callText.find(u'(')));
}

void OnReport(LPCWSTR id) { ZV_BROADCAST(ILWReportEvt, OnReport(id)); }
