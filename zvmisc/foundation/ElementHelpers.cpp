/*
 * Creates elements from layouts and passes tooltips, styles and rectangles through metadata bags.
 * The two setters share one path: query the element for ILWObject, fill a fresh bag with one key,
 * and give it to SetMetadata.
 */
#include "foundation/ElementHelpers.h"

#include "trellis/RZData.h"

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
  // A null text is stored as an empty string, so SetStr is not handed a null pointer.
  bag->SetStr(u"tooltip", text ? text : u"");
  object->SetMetadata(bag.Get());
}

HRESULT ApplyNamedStyle(IUnknown* element, LPCWSTR style) {
  ComPtr<ILWObject> object = QueryAs<ILWObject>(element);
  if (!object || !style) return E_INVALIDARG;
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
  bag->SetStr(kLWStyleAttribute, style);
  return object->SetMetadata(bag.Get());
}

HRESULT GetMetadataRect(IRZData* metadata, LPCWSTR key, RECT* rect) {
  void* value = nullptr;
  // rect is tested before Get is called, so a null rect returns without a buffer that would have
  // to be freed.
  if (!rect || FAILED(Util::Metadata::Get(metadata, key, Util::Metadata::kRect, &value)) || !value) return E_FAIL;
  *rect = *static_cast<RECT*>(value);
  // The rectangle was copied out above, so the buffer is no longer needed.
  Util::Metadata::FreeData(value);
  return S_OK;
}
