#include "host/fakes/TrellisFakes.h"

namespace host {

HRESULT CHostOptionServiceFake::QueryOption(DWORD id, DWORD subId, DWORD* value) {
  CFake::QueryOption(id, subId, value);
  if (!value) return E_INVALIDARG;
  for (const Option& o : m_options)
    if (o.id == id && o.subId == subId) *value = o.value;
  return S_OK;
}

}  // namespace host
