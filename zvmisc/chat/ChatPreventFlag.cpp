/*
 * Reads and writes one boolean aspect per uin; the toggle goes through the setter, so it notifies
 * listeners too.
 */
#include "chat/ChatPreventFlag.h"

#include "chat/ChatFunctions.h"
#include "foundation/RegisteredObjects.h"
#include "zelvo/Zelvo.h"

BOOL GetZVChatPreventFlag(DWORD uin) { return ZVUser::API::GetAspectBool(uin, kPreventFlagAspect, FALSE); }

void SetZVChatPreventFlag(DWORD uin, BOOL value) {
  ZVUser::API::SetAspectBool(uin, kPreventFlagAspect, value ? TRUE : FALSE);
  BroadcastZVChatPreventFlag(uin);
}

void BroadcastZVChatPreventFlag(DWORD uin) { ZV_BROADCAST(IZVChatPreventFlagEvt, UpdateZVChatPreventFlag(uin)); }

BOOL TogglePreventedChatPeer(DWORD uin) {
  // A peer blocked only by the host's list gives FALSE here: the flag keeps its value, yet the
  // broadcast still goes out.
  const BOOL value = IsPreventedChatPeer(uin) ? FALSE : TRUE;
  SetZVChatPreventFlag(uin, value);
  return value;
}
