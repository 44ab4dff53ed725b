// The matching configuration of chat-frame event listeners: the bag a listener of
// IChatFrameExtEvt registers with, naming the events it wants.
#pragma once

#include "com/Com.h"
#include "trellis/RZData.h"

namespace ChatFrameExtMatch {
// A new bag (one reference) {DWORD "dwEventCount" = count, array "arrEvents" of the
// count DWORD event numbers, DWORD "dwMatchFlags" = flags}. false (out null) for a null
// out, for events null with a non-zero count, or when the bag cannot be made.
bool MakeCfgData(DWORD count, const DWORD* events, DWORD flags, IRZData** out);
}  // namespace ChatFrameExtMatch
