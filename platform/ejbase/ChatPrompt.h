// The host chat framework's prompt area of a chat window: the strip of prompt bars under
// the tool bar. The prompt-area object is IChatPromptArea (ejbase/ChatFrameLogic.h); it
// takes its bars through IZVLogicNotify (ejbase/ChatSession.h) with the codes below.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "ejbase/ChatFrameLogic.h"
#include "trellis/RZData.h"

// The prompt logic {52AEC8D6-...}: the six common methods, then
//  7. InitPrompt: the window is open, the logic shows its first bars;
//  8, 9: the host's;
//  10. OnPromptLinkClick: a link of a bar was clicked; bag "strId", "strText";
//  11: the host's.
#define ZV_METHODS_IChatFramePromptCtrlLogic(X, I)      \
  X(HRESULT, InitPrompt, (), ())                        \
  ZV_SLOTS(X, I, 8, 9)                                  \
  X(HRESULT, OnPromptLinkClick, (IRZData * bag), (bag)) \
  ZV_SLOT(X, I, 11)
ZV_DECLARE_INTERFACE(IChatFramePromptCtrlLogic, IChatFrameCtrlLogic, "52AEC8D6-ED3A-4D04-92F7-DC366D8A0D39",
                     ZV_METHODS_IChatFramePromptCtrlLogic)

// Notify codes of the prompt area.
//  101: shows the bar of the bag; the area writes the new bar's id into its "nBlueBarID";
//  143: removes the bar whose id is the bag's "nBlueBarID".
// A bar bag: "nIconIndex", "strText", and optionally "bCloseButton", "nMaxLineCount",
// "bAutoLink", "parrSubItems" (an array of link texts within the text), "nLifetime" (ms).
namespace ChatPromptCode {
constexpr LONG kShowBar = 101;
constexpr LONG kRemoveBar = 143;
}  // namespace ChatPromptCode

// The prompt event {149A2242-...}: the host tells the prompt logics of a window
// something by code (501: messages of this chat are encrypted). source and data are the
// host's.
namespace ChatPromptEvent {
constexpr LONG kMsgEncrypted = 501;
}
#define ZV_METHODS_IChatFramePromptEvt(X, I) \
  X(HRESULT, OnPromptEvent, (DWORD_PTR source, LONG code, IRZData * data), (source, code, data))
ZV_DECLARE_INTERFACE(IChatFramePromptEvt, IUnknown, "149A2242-434A-41A2-AC67-647DFB861430",
                     ZV_METHODS_IChatFramePromptEvt)
