// The host chat framework's profile area of a chat window: the profile logic interface,
// the host's contact-head element it shows the peer with, the profile event, and the
// host's contact tip card.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "ejbase/ChatFrameLogic.h"
#include "trellis/RZData.h"

// The profile logic {7BBD34F1-...}: the six common methods, four of the host's, then
//  11. RefreshHead: the head's picture, block mark and tooltip again;
//  12. ReleaseElements: the host drops the profile area's elements;
//  13. CreateProfilePanels: builds the name and introduction panels inside parent;
//  14. CreateHeadElement: makes the peer's head element inside parent;
//  15. RefreshProfile: the texts again; argument is the host's (required);
//  and one more of the host's.
#define ZV_METHODS_IChatFrameProfileCtrlLogic(X, I)              \
  ZV_SLOTS(X, I, 7, 8, 9, 10)                                    \
  X(HRESULT, RefreshHead, (), ())                                \
  X(HRESULT, ReleaseElements, (), ())                            \
  X(HRESULT, CreateProfilePanels, (IUnknown * parent), (parent)) \
  X(HRESULT, CreateHeadElement, (IUnknown * parent), (parent))   \
  X(HRESULT, RefreshProfile, (IUnknown * argument), (argument))  \
  ZV_SLOT(X, I, 16)
ZV_DECLARE_INTERFACE(IChatFrameProfileCtrlLogic, IChatFrameCtrlLogic, "7BBD34F1-BB3A-44DA-BE79-2DB3BF5ACAFC",
                     ZV_METHODS_IChatFrameProfileCtrlLogic)

// The host's contact-head element {C85ECDC8-...} (class = interface): a contact's head
// picture with its online status, block mark and tooltip. It is an element of the frame
// too (the element set of lw/LW.h), and raises the head events below.
//  1. AttachTo: puts the head into parent (flag reserved, 0);
//  2. ResetHead: back to the plain head (no picture of its own);
//  3. SetHeadFile: the picture file shown;
//  4. SetOnlineStatus: the contact's status (10 online, 20 offline, ...);
//  5. SetPreventMark: shows (TRUE) or clears the block mark;
//  6. SetTooltip;
//  7. SetDisplayOption: one of the head's boolean display options (ChatHeadOption);
//  8. SetUin: the contact the head stands for;
//  9. SetHeadSize: the side of the picture in pixels.
#define ZV_METHODS_IChatContactHead(X, I)                               \
  X(HRESULT, AttachTo, (IUnknown * parent, DWORD flag), (parent, flag)) \
  X(HRESULT, ResetHead, (), ())                                         \
  X(HRESULT, SetHeadFile, (LPCWSTR path), (path))                       \
  X(HRESULT, SetOnlineStatus, (WORD status), (status))                  \
  X(HRESULT, SetPreventMark, (BOOL shown), (shown))                     \
  X(HRESULT, SetTooltip, (LPCWSTR text), (text))                        \
  X(HRESULT, SetDisplayOption, (LONG option, BOOL on), (option, on))    \
  X(HRESULT, SetUin, (DWORD uin), (uin))                                \
  X(HRESULT, SetHeadSize, (LONG size), (size))
ZV_DECLARE_INTERFACE(IChatContactHead, IUnknown, "C85ECDC8-0FD0-4C1B-984F-76C744A1A103", ZV_METHODS_IChatContactHead)

namespace ChatHeadOption {
constexpr LONG kHoverFrame = 1;  // a frame around the head while the pointer is over it
constexpr LONG kClickable = 2;   // the head reacts to clicks (event 703)
}  // namespace ChatHeadOption

// Element events of the contact-head element.
namespace ChatHeadEvent {
constexpr LONG kHover = 701;  // the pointer rests on the head; bag "left", "top", "right", "bottom"
constexpr LONG kLeave = 702;  // the pointer left the head
constexpr LONG kClick = 703;
}  // namespace ChatHeadEvent

// The profile event {B042F75F-...}: something of uin's profile (its block mark) changed.
#define ZV_METHODS_IChatFrameProfileEvt(X, I) X(HRESULT, OnProfileChanged, (DWORD uin), (uin))
ZV_DECLARE_INTERFACE(IChatFrameProfileEvt, IUnknown, "B042F75F-6E7F-4298-B66C-77D8D3DC8EAD",
                     ZV_METHODS_IChatFrameProfileEvt)

// The host's contact tip card {142390A9-...} (GetContactTipService):
//  1. SetTipRect: where the card may show;
//  2. HideTip (argument reserved, 0);
//  7. ShowTip(uin, 0, 7, the rectangle of what the card is for, the rectangle it is
//     anchored at, 0). Rectangles travel by value.
#define ZV_METHODS_IContactTipService(X, I)                                                                 \
  X(HRESULT, SetTipRect, (RECT rect), (rect))                                                               \
  X(HRESULT, HideTip, (DWORD reserved), (reserved))                                                         \
  ZV_SLOTS(X, I, 3, 4, 5, 6)                                                                                \
  X(HRESULT, ShowTip, (DWORD uin, DWORD reserved, DWORD flags, RECT itemRect, RECT anchorRect, DWORD last), \
    (uin, reserved, flags, itemRect, anchorRect, last))
ZV_DECLARE_INTERFACE(IContactTipService, IUnknown, "142390A9-F63E-4611-88E2-C80C53CADCD3",
                     ZV_METHODS_IContactTipService)
