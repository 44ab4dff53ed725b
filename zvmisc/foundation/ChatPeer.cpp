#include "foundation/ChatPeer.h"

#include <limits>

#include "coreaid/CoreAid.h"
#include "foundation/PluginCore.h"
#include "foundation/RegisteredObjects.h"
#include "zelvo/Zelvo.h"

bool ParseDecimalUin(std::u16string_view text, DWORD* uin) {
  if (text.empty()) return false;
  unsigned long long value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + static_cast<unsigned>(c - u'0');
    if (value > std::numeric_limits<DWORD>::max()) return false;
  }
  *uin = static_cast<DWORD>(value);
  return true;
}

BOOL GetZVChatPreventFlag(DWORD uin) { return ZVUser::API::GetAspectBool(uin, kPreventFlagAspect, FALSE); }

void SetZVChatPreventFlag(DWORD uin, BOOL value) {
  ZVUser::API::SetAspectBool(uin, kPreventFlagAspect, value ? TRUE : FALSE);
  BroadcastZVChatPreventFlag(uin);
}

void BroadcastZVChatPreventFlag(DWORD uin) { ZV_BROADCAST(IZVChatPreventFlagEvt, UpdateZVChatPreventFlag(uin)); }

BOOL IsPreventedChatPeer(DWORD uin) {
  const BOOL flag = GetZVChatPreventFlag(uin);
  const BOOL hostList = Util::Contact::IsPrevented(uin);
  return (flag || hostList) ? TRUE : FALSE;
}

BOOL TogglePreventedChatPeer(DWORD uin) {
  const BOOL value = IsPreventedChatPeer(uin) ? FALSE : TRUE;
  SetZVChatPreventFlag(uin, value);
  return value;
}

ComPtr<IChatSessionObject> GetPeerChatSession(DWORD uin) {
  ComPtr<IChatSessionService> service = HostService<IChatSessionService>();
  if (!service) return {};
  ComPtr<IRZData> request;
  if (!Util::Data::CreateRZData(request.ReleaseAndGetAddressOf()) || FAILED(request->SetDWord(u"dwToUin", uin)))
    return {};
  ComPtr<IUnknown> session;
  if (FAILED(service->GetChatSession(request.Get(), session.ReleaseAndGetAddressOf())) || !session) return {};
  return QueryAs<IChatSessionObject>(session.Get());
}
