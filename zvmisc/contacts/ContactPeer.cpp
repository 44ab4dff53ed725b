/*
 * Helpers that look up a chat peer's uin, status and name, and thin calls to the host's route and
 * tip services. Each service is fetched anew for every call, so none is kept here, and a missing
 * one ends the call quietly or with E_FAIL.
 */
#include "contacts/ContactPeer.h"

#include "coreaid/CoreAid.h"
#include "ejbase/RecentContacts.h"
#include "foundation/ChatPeer.h"
#include "foundation/PluginCore.h"
#include "zelvo/Zelvo.h"

namespace ZVContacts {

DWORD UinOfKey(std::u16string_view text) {
  DWORD uin = 0;
  // The parser's result is ignored; the 0 set above is the answer when it writes nothing.
  ParseDecimalUin(text, &uin);
  return uin;
}

CRZStringW UinText(DWORD uin) {
  CRZStringW text;
  text.Format(u"%lu", static_cast<unsigned long>(uin));
  return text;
}

WORD ContactStatus(DWORD uin) {
  DWORD status = kStatusOffline;
  Util::Contact::GetStatus(uin, &status, nullptr);
  return static_cast<WORD>(status);
}

bool IsSelfOnline() { return Util::Contact::IsOnline(Util::Contact::GetSelfUin()) != FALSE; }

CRZStringW PeerNick(DWORD uin) {
  ComPtr<IRZData> info;
  // Both checks are needed: a successful query may still leave info null.
  if (!ZVUser::API::QueryAccountInfo(uin, info.ReleaseAndGetAddressOf()) || !info) return {};
  return CZVAccountInfoRead(info.Get()).GetNick();
}

CRZStringW PeerListName(DWORD uin) {
  CRZStringW name = PeerNick(uin);
  return name.IsEmpty() ? CRZStringW(u"-") : name;
}

HRESULT ContinueRoute(LPCWSTR route, IRZData* data, IRZData* context) {
  ComPtr<IMsgRouteService> service = HostService<IMsgRouteService>();
  return service ? service->ContinueRoute(route, data, context) : E_FAIL;
}

HRESULT PassOnRoute(LPCWSTR route, IRZData* data, IRZData* context) {
  ComPtr<IMsgRouteService> service = HostService<IMsgRouteService>();
  return service ? service->PassOnRoute(route, data, context) : E_FAIL;
}

void ShowContactTipCard(DWORD uin, const RECT& node, const RECT& anchor) {
  if (ComPtr<IContactTipService> tip = HostService<IContactTipService>()) tip->ShowTip(uin, 0, 7, node, anchor, 0);
}

void HideContactTipCard() {
  if (ComPtr<IContactTipService> tip = HostService<IContactTipService>()) tip->HideTip(0);
}

HRESULT SetContactTipRect(IRZData* bag) {
  ComPtr<IContactTipService> tip = HostService<IContactTipService>();
  if (!tip) return E_FAIL;
  LONG v[4];  // left, right, top, bottom
  ReadChainedFields(bag, {u"left", u"right", u"top", u"bottom"}, v);
  // The fields arrive as left, right, top, bottom, but RECT takes left, top, right, bottom. Fields
  // 10, 110, 20, 60 give the rectangle (15, 20, 108, 60).
  return tip->SetTipRect(RECT{v[0] + 5, v[2], v[1] - 2, v[3]});
}

// values must have room for one LONG per key. With left 10, right 110, no top and bottom 60, the
// result is 10, 110, 110, 60.
void ReadChainedFields(IRZData* bag, std::initializer_list<LPCWSTR> keys, LONG* values) {
  LONG value = 0;
  for (LPCWSTR key : keys) {
    // A separate variable keeps a failed read from disturbing the value carried over.
    LONG read = 0;
    if (bag && SUCCEEDED(bag->GetInt(key, &read))) value = read;
    *values++ = value;
  }
}

}  // namespace ZVContacts
