// Small functions shared by the chat-window logics: the peer of a logic, the server
// time and the once-a-day message tail with its text from the common server
// configuration. (What the chat and contacts folders share of a peer, the block flag
// among it, is in foundation/ChatPeer.h.)
//
// User-interface thread only; no state of their own beyond the per-contact value that
// ShouldAddMsgTail records in the microblog core.
#pragma once

#include <concepts>

#include "com/Com.h"
#include "ejbase/ChatFrameLogic.h"
#include "trellis/RZString.h"

// The peer uin of a chat frame's type object (its IZVChatFrameTypeEx::GetPeerUin); 0
// for null or an object that is not a microblog frame type.
DWORD GetFrameTypePeerUin(IUnknown* frameType);

// The peer uin of a chat-window logic: the logic's frame type (GetChatFrameType, the
// fourth of the common chat-frame logic methods, usually forwarded to the host's
// default logic) read with GetFrameTypePeerUin. 0 for a null logic or when any step
// gives nothing. A template so that every logic interface declaring GetChatFrameType
// can be passed as it is.
template <class Logic>
  requires requires(Logic* logic, IUnknown** out) {
    { logic->GetChatFrameType(out) } -> std::convertible_to<HRESULT>;
  }
DWORD GetLogicPeerUin(Logic* logic) {
  if (!logic) return 0;
  ComPtr<IUnknown> frameType;
  if (FAILED(logic->GetChatFrameType(frameType.ReleaseAndGetAddressOf()))) return 0;
  return GetFrameTypePeerUin(frameType.Get());
}

// A new area logic of class Logic as the panel logic makes it for its area: the logic as
// its kind's interface Kind (an IUnknown of it); null when it cannot be made.
template <class Logic, class Kind>
ComPtr<IUnknown> NewAreaLogic() {
  ComPtr<Logic> logic = com::MakeCom<Logic>();
  return ComPtr<IUnknown>(logic ? static_cast<Kind*>(logic.Get()) : nullptr);
}

// Titles a microblog chat window: target gets name as its title text, then the large
// and then the small microblog icon. Nothing for a null target.
void SetChatFrameTitle(IChatFrameTitle* target, LPCWSTR name);

// The seconds after which a peer may get the message tail again.
constexpr DWORD kMsgTailIntervalSeconds = 86400;

// TRUE when the next message to uin gets the message tail, and then the current server
// time is recorded as the peer's "dwAddMsgTailTime". Buddies never get it; a peer gets it
// once more than kMsgTailIntervalSeconds have passed since the recorded time (or when
// none is recorded). While the server time is unknown, or when it lies before the
// recorded time, the answer is FALSE and nothing is recorded.
BOOL ShouldAddMsgTail(DWORD uin);

// The message-tail text from the common server configuration (record (9, 12) of the
// server-configuration store): the "text" of the first element under "MsgTail" in the
// configuration's XML. Empty when there is none; failures are logged with tag
// "ZelvoChatMsgTail".
CRZStringW LoadMsgTailConfig();
