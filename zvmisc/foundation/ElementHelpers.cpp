#include "foundation/ElementHelpers.h"

HRESULT CreateElementFromXtml(LPCWSTR layout, ILWObject** element, IUnknown* parent, LPCWSTR pluginId, DWORD flag) {
  if (!element) return E_POINTER;
  if (pluginId && *pluginId) return Util::LW::RawCreateLWElementByXtml(layout, element, parent, pluginId, flag);
  CRZStringW id = GetPluginId();
  return Util::LW::RawCreateLWElementByXtml(layout, element, parent, id.c_str(), flag);
}
