#include "ejbase/ChatFrameExtMatch.h"

namespace ChatFrameExtMatch {

bool MakeCfgData(DWORD count, const DWORD* events, DWORD flags, IRZData** out) {
  if (!out) return false;
  *out = nullptr;
  if (count && !events) return false;
  ComPtr<IRZData> bag;
  ComPtr<IRZArray> list;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf()) ||
      !Util::Data::CreateRZArray(list.ReleaseAndGetAddressOf()))
    return false;
  for (DWORD i = 0; i < count; ++i)
    if (FAILED(list->AddDWord(events[i]))) return false;
  if (FAILED(bag->SetDWord(u"dwEventCount", count)) || FAILED(bag->SetArray(u"arrEvents", list.Get())) ||
      FAILED(bag->SetDWord(u"dwMatchFlags", flags)))
    return false;
  *out = bag.Detach();
  return true;
}

}  // namespace ChatFrameExtMatch
