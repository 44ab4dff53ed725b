// The host's chat sessions of a peer as the tool bar and the message route filter reach
// them: the session object that IChatSessionService::GetChatSession gives, message
// packs, tips written into a session and the user's chat font.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "ejbase/ChatSession.h"
#include "trellis/RZData.h"

struct IRZMsgPack;

// A host chat session of one peer, as GetChatSession hands it out.
//  1. GetSessionFlags: the session's flag bits (the tool bar reads 0x04, 0x08, 0x10);
//  2. GetSessionWord: the session's 16-bit value that key requests carry;
//  3. SendMsgPack(pack, key, 0, 0): sends a message pack with the peer's digital key.
#define ZV_METHODS_IChatSessionObject(X, I)                                                               \
  X(HRESULT, GetSessionFlags, (DWORD * flags), (flags))                                                   \
  X(HRESULT, GetSessionWord, (WORD * word), (word))                                                       \
  X(HRESULT, SendMsgPack, (IRZMsgPack * pack, IRZBuffer * key, DWORD_PTR reserved1, DWORD_PTR reserved2), \
    (pack, key, reserved1, reserved2))
ZV_DECLARE_INTERFACE(IChatSessionObject, IUnknown, "3C4E7A21-6B0D-4F8E-9A15-D2C3B4A59687",
                     ZV_METHODS_IChatSessionObject)

// A message pack {A1A62363-...}: the elements of one message and its information bag.
//  1. AddElement(type, iid, out): appends a new element of type (1: text) and hands it
//     out as iid (text elements answer IChatMsgItem {5F2797E6-...});
//  2. AttachInfo(info): attaches the information bag to the pack (one reference);
//  3. SetMsgInfo(info): makes info the pack's information (its fields are read on send);
//  4. GetMsgInfo(out): the pack's information bag (one reference), failure when none;
//  5. GetCustomData(out): the pack's data bag, the bag under "pCustomData" of its
//     information (one reference), failure when none.
#define ZV_METHODS_IRZMsgPack(X, I)                                             \
  X(HRESULT, AddElement, (LONG type, REFIID iid, void** out), (type, iid, out)) \
  X(HRESULT, AttachInfo, (IRZData * info), (info))                              \
  X(HRESULT, SetMsgInfo, (IRZData * info), (info))                              \
  X(HRESULT, GetMsgInfo, (IRZData * *out), (out))                               \
  X(HRESULT, GetCustomData, (IRZData * *out), (out))
ZV_DECLARE_INTERFACE(IRZMsgPack, IUnknown, "A1A62363-EF82-4038-8CAF-2069EAF7C065", ZV_METHODS_IRZMsgPack)

// The user's chat font as the host keeps it (the fields of a rich-edit character
// format that a message's information carries).
struct ZVCharFormat {
  DWORD crTextColor = 0;
  LONG yHeight = 0;  // twips
  DWORD dwEffects = 0;
  BYTE bCharSet = 0;
  BYTE bPitchAndFamily = 0;
  char16_t szFaceName[32] = {};
};

namespace Util::Msg {
// A new empty message pack (one reference); false (out null) when none can be made.
bool CreateMsgPack(IRZMsgPack** out);
}  // namespace Util::Msg

namespace Util::ChatSession {
// Writes a tip into the chat session with uin: kind (2: a session tip), bag {"nIconIndex",
// "strText", "nLifetime"}. FALSE when there is no such session or bag is null.
BOOL WriteTipInChatSession(DWORD uin, LONG kind, IRZData* bag);
// The user's chat font into *format; FALSE (format untouched) when none is set.
BOOL LoadCharFormatConfig(ZVCharFormat* format);
}  // namespace Util::ChatSession
