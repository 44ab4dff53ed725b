// What the chat and contacts folders share of a chat peer: the uin as the host writes it
// in text, the module-wide block flag with its change notification, and the host's chat
// session with the peer.
//
// The block flag "IsPreventZVChatBuddy" is a BOOL per uin kept by the microblog core
// (the module keeps no copy). A peer counts as blocked when the flag is set OR the
// host's own block list holds it (IsPreventedChatPeer); both are read on every test. The
// writers are the chat window's settings menu (TogglePreventedChatPeer) and the
// recent-contact menus (ToggleZVChatPreventFlag: the negation of the flag alone).
// Every write is followed by the broadcast, so listeners always see the stored value.
//
// User-interface thread only.
#pragma once

#include <string_view>

#include "com/Com.h"
#include "ejbase/ChatSessionLookup.h"
#include "trellis/RZString.h"

// A uin written in decimal: digits only, at least one, within 32 bits. *uin is set only
// when text is one, so a malformed text never names some other peer.
bool ParseDecimalUin(std::u16string_view text, DWORD* uin);

inline constexpr char16_t kPreventFlagAspect[] = u"IsPreventZVChatBuddy";

// The listener interface of the flag {949D61A8-...}, broadcast under
// "UpdateZVChatPreventFlag": the flag of uin has changed (read it again).
#define ZV_METHODS_IZVChatPreventFlagEvt(X, I) X(HRESULT, UpdateZVChatPreventFlag, (DWORD uin), (uin))
ZV_DECLARE_INTERFACE(IZVChatPreventFlagEvt, IUnknown, "949D61A8-DA85-46AD-BABE-FC75F6E2F687",
                     ZV_METHODS_IZVChatPreventFlagEvt)

// The stored flag of uin (FALSE when none is stored).
BOOL GetZVChatPreventFlag(DWORD uin);
// Stores value as uin's flag, then tells every listener.
void SetZVChatPreventFlag(DWORD uin, BOOL value);
// UpdateZVChatPreventFlag(uin) on every registered listener, results ignored.
void BroadcastZVChatPreventFlag(DWORD uin);
// TRUE when the peer is blocked by the flag or in the host's own block list.
BOOL IsPreventedChatPeer(DWORD uin);
// The chat window's block command: a blocked peer (flag or host list) gets FALSE, any
// other peer TRUE; the host's list is left as it is, so a peer blocked only there stays
// blocked. Stores and broadcasts; answers the new value.
BOOL TogglePreventedChatPeer(DWORD uin);
// The recent-contact menus' block command: the negation of the stored flag alone (the
// host's list is not consulted). Stores and broadcasts; answers the new value.
BOOL ToggleZVChatPreventFlag(DWORD uin);

// text with every UTF-8 byte outside the unreserved set (letters, digits, "-._~")
// written as %XX, so outside data cannot change an address it is placed into.
CRZStringW PercentEncode(std::u16string_view text);

// The address of one of the peer's microblog pages: the bundle template templateKey
// filled with the session's signature properties, "TargetAccount" = the peer's account
// (escaped: it comes from the server) and, when from is given, "FROM" = from. false when
// the peer's account is not known. The address carries the session's signature: it is
// opened, never logged.
bool MakePeerPageUrl(DWORD uin, LPCWSTR templateKey, LPCWSTR from, CRZStringW* url);

// The session object of uin from the host's chat-session service (GetChatSession with
// {"dwToUin" = uin}); null without the service, a request bag or a session.
ComPtr<IChatSessionObject> GetPeerChatSession(DWORD uin);
