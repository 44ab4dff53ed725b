// Control surface of the stand-in chat-session helpers (message packs, session tips, the
// chat font), for the stand-in host and tests. The module never includes this header.
// UI thread only. The host world resets them when it is made and when it shuts down.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ejbase/ChatSessionLookup.h"

namespace ChatSessionStandin {

// WriteTipInChatSession answers TRUE for every uin unless refused here.
void SetTipRefused(bool refused);
struct TipCall {
  DWORD uin = 0;
  LONG kind = 0;
  ComPtr<IRZData> bag;  // a copy of the bag at the time of the call
};
const std::vector<TipCall>& Tips();

// The font LoadCharFormatConfig answers; none by default.
void SetCharFormat(std::optional<ZVCharFormat> format);

// What a pack made by Util::Msg::CreateMsgPack holds, read through its interface: the
// texts of its elements in order and its information bag (null when none was set).
std::vector<std::u16string> PackTexts(IRZMsgPack* pack);
ComPtr<IRZData> PackInfo(IRZMsgPack* pack);
// Live packs made by CreateMsgPack (for leak checks).
std::size_t LivePackCount();

void Reset();

}  // namespace ChatSessionStandin
