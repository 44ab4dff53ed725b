// What the contacts classes share of a microblog chat peer and of the host's routes: the
// names the host files microblog peers under, the peer's uin from an entry key, its
// status and nickname, the route service's hand-ons and the rectangle fields of the
// host's metadata bags.
//
// User-interface thread only.
#pragma once

#include <initializer_list>
#include <string_view>

#include "ejbase/MsgRoute.h"
#include "foundation/HostEventSink.h"
#include "trellis/RZData.h"
#include "trellis/RZString.h"

ZV_DECLARE_HOST_EVENT_SINK(CDataRouteFilterSink, IDataRouteFilter, ZV_METHODS_IDataRouteFilter)

namespace ZVContacts {

// The message manager's kind of microblog conversations: the manager's name, the type of
// its nodes and of its stored history.
inline constexpr char16_t kZelvoType[] = u"Zelvo";
// The host's contact data files a microblog chat peer under section "contact", key the
// uin in decimal, value "zvtmp".
inline constexpr char16_t kContactSection[] = u"contact";
inline constexpr char16_t kTempContactType[] = u"zvtmp";
// Contact statuses of the host's contact library.
constexpr WORD kStatusOnline = 10;
constexpr WORD kStatusOffline = 20;

// The uin an entry key names: decimal digits within 32 bits; anything else is no uin
// (0), so a malformed key never names some other peer.
DWORD UinOfKey(std::u16string_view text);
// uin in decimal.
CRZStringW UinText(DWORD uin);
// The contact's status; offline when the host does not know it.
WORD ContactStatus(DWORD uin);
// Whether the user is online.
bool IsSelfOnline();
// The peer's microblog nickname, empty when its account is not known.
CRZStringW PeerNick(DWORD uin);
// The name a list shows for the peer: its nickname, or "-" without one.
CRZStringW PeerListName(DWORD uin);

// The route service's hand-ons (ContinueRoute after the filter's work, PassOnRoute
// without it); E_FAIL without the service.
HRESULT ContinueRoute(LPCWSTR route, IRZData* data, IRZData* context);
HRESULT PassOnRoute(LPCWSTR route, IRZData* data, IRZData* context);

// The contact tip card (the host's tip service; nothing without it): ShowContactTipCard
// shows uin's card for an entry's rectangle at an anchor, HideContactTipCard hides it.
// SetContactTipRect gives the card the rectangle of the bag's "left", "right", "top" and
// "bottom" (read as ReadChainedFields does), narrowed by 5 on the left and 2 on the
// right; E_FAIL without the service, else the service's answer.
void ShowContactTipCard(DWORD uin, const RECT& node, const RECT& anchor);
void HideContactTipCard();
HRESULT SetContactTipRect(IRZData* bag);

// The 32-bit fields keys of bag, in order, into values, read through one variable that
// starts at 0 and is not reset between reads: a key the bag lacks repeats the value read
// before it (the host's metadata bags are read so). All 0 without a bag.
void ReadChainedFields(IRZData* bag, std::initializer_list<LPCWSTR> keys, LONG* values);

}  // namespace ZVContacts
