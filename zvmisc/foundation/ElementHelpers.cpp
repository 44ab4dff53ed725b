#include "foundation/ElementHelpers.h"

HRESULT CreateElementFromXtml(LPCWSTR layout, ILWObject** element, IUnknown* parent, LPCWSTR pluginId, DWORD flag) {
  if (!element) return E_POINTER;
  if (pluginId && *pluginId) return Util::LW::RawCreateLWElementByXtml(layout, element, parent, pluginId, flag);
  CRZStringW id = GetPluginId();
  return Util::LW::RawCreateLWElementByXtml(layout, element, parent, id.c_str(), flag);
}

void SetElementTooltip(IUnknown* element, LPCWSTR text) {
  ComPtr<ILWObject> object = QueryAs<ILWObject>(element);
  ComPtr<IRZData> bag;
  if (!object || !Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return;
  bag->SetStr(u"tooltip", text ? text : u"");
  object->SetMetadata(bag.Get());
}
