// The host chat framework's side bar of a chat window: the side-bar logic interface and
// the side-bar event. The side-bar area is IChatSidebarArea (ejbase/ChatFrameLogic.h).
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "ejbase/ChatFrameLogic.h"
#include "ejbase/ChatFrameType.h"
#include "trellis/RZData.h"

// The side-bar logic {977289AD-...}: the six common methods, then twenty more, of which
//  9. OnSidebarTabCount(a, b, out): whether the tab strip is to show (*out), asked as
//     the side bar's tab count changes; a and b are the host's counts;
//  14. RestorePage: the frame restores its page; bag may be null;
//  20. CreateTabButton: the side bar builds its tab strip inside parent;
//  21. OnSidebarPageCreated: a page of the side bar was made (first is the host's);
//  23. AdjustFrameSize: the frame's size with the side bar, passed on adjusted;
//  24. FillFrameTypeBag: the frame-type values of the side bar's frame.
#define ZV_METHODS_IChatFrameSidebarLogic(X, I)                                        \
  ZV_SLOTS(X, I, 7, 8)                                                                 \
  X(HRESULT, OnSidebarTabCount, (DWORD a, DWORD b, BOOL * out), (a, b, out))           \
  ZV_SLOTS(X, I, 10, 11, 12, 13)                                                       \
  X(HRESULT, RestorePage, (IRZData * bag), (bag))                                      \
  ZV_SLOTS(X, I, 15, 16, 17, 18, 19)                                                   \
  X(HRESULT, CreateTabButton, (IUnknown * parent, DWORD_PTR second), (parent, second)) \
  X(HRESULT, OnSidebarPageCreated, (DWORD_PTR first, IUnknown * page), (first, page))  \
  ZV_SLOT(X, I, 22)                                                                    \
  X(HRESULT, AdjustFrameSize, (LONG width, LONG height), (width, height))              \
  X(HRESULT, FillFrameTypeBag, (IRZData * bag), (bag))                                 \
  ZV_SLOTS(X, I, 25, 26)
ZV_DECLARE_INTERFACE(IChatFrameSidebarLogic, IChatFrameCtrlLogic, "977289AD-5A4B-4F14-8765-4BEA28755064",
                     ZV_METHODS_IChatFrameSidebarLogic)

// Chat-frame event 12 (IChatFrameExtEvt, ejbase/ChatFrameType.h), broadcast under
// "OnEvent": the frame restores its page; bag {"dwChatFrameID", "nChatFrameType"}.
namespace ChatFrameEvent {
constexpr LONG kRestorePage = 12;
}

// The side-bar event {461C2A47-...}, eight methods; the first tells that the user's
// idols changed (an array of the uins concerned, 32-bit), the others are the host's.
#define ZV_METHODS_IChatFrameSidebarEvt(X, I)           \
  X(HRESULT, OnIdolsChanged, (IRZArray * uins), (uins)) \
  ZV_SLOTS(X, I, 2, 3, 4, 5, 6, 7, 8)
ZV_DECLARE_INTERFACE(IChatFrameSidebarEvt, IUnknown, "461C2A47-9762-4FDE-8FF2-917F1DEDBA9F",
                     ZV_METHODS_IChatFrameSidebarEvt)
