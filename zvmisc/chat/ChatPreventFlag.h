// The module-wide block flag of microblog chat peers, "IsPreventZVChatBuddy": a BOOL per
// uin kept by the microblog core (the module keeps no copy), and its change notification
// to the flag's listeners.
//
// A peer counts as blocked when the flag is set OR the host's own block list holds it
// (IsPreventedChatPeer, ChatFunctions.h); both are read on every test. The writers are
// the chat window's settings menu (TogglePreventedChatPeer) and the recent-contact
// menus (SetZVChatPreventFlag with the negation of the flag alone). Every write is
// followed by the broadcast, so listeners always see the stored value.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"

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
// The chat window's block command: a blocked peer (flag or host list) gets FALSE, any
// other peer TRUE; the host's list is left as it is, so a peer blocked only there stays
// blocked. Stores and broadcasts; answers the new value.
BOOL TogglePreventedChatPeer(DWORD uin);
