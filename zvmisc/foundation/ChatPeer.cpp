#include "foundation/ChatPeer.h"

#include <limits>

#include "coreaid/CoreAid.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "foundation/RegisteredObjects.h"
#include "zelvo/ZVChatExtras.h"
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

CRZStringW PercentEncode(std::u16string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::string utf8 = Util::Convert::Utf16ToUtf8(text).str();
  std::u16string out;
  for (unsigned char c : utf8) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char16_t>(c);
    } else {
      out += u'%';
      out += static_cast<char16_t>(kHex[c >> 4]);
      out += static_cast<char16_t>(kHex[c & 0xF]);
    }
  }
  return CRZStringW(std::u16string_view(out));
}

bool MakePeerPageUrl(DWORD uin, LPCWSTR templateKey, LPCWSTR from, CRZStringW* url) {
  ComPtr<IRZData> info;
  if (!url || !ZVUser::API::QueryAccountInfo(uin, info.ReleaseAndGetAddressOf()) || !info) return false;
  Util::URL::CFmtString format;
  ComPtr<IRZData> sign;
  if (Util::URL::GetSignFmt(sign.ReleaseAndGetAddressOf()) && sign) format.SetProperties(sign.Get());
  format.SetProperty(u"TargetAccount", PercentEncode(CZVAccountInfoRead(info.Get()).GetAccount().view()).c_str());
  if (from) format.SetProperty(u"FROM", from);
  *url = format.DoFormat(LoadBundleString(templateKey).c_str());
  return true;
}

BOOL ToggleZVChatPreventFlag(DWORD uin) {
  const BOOL value = GetZVChatPreventFlag(uin) ? FALSE : TRUE;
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
