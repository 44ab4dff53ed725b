// The host chat framework's logic interfaces: the methods every chat-frame logic begins
// with (IChatFrameCtrlLogic), the panel logic and the message-area logic, the window
// areas those logics serve, and the objects the message logic works on (messages and
// their items, the quick bar, the area's elements, the update-content strip).
//
// Positions are counted from 1 after IUnknown's three methods. Every logic interface
// derives from IChatFrameCtrlLogic, so its own methods start at 7. Positions nobody uses
// are placeholders (ZV_SLOT, com/MethodList.h).
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZData.h"

// ---------------------------------------------------------------------------------------
// The six common methods. The panel and message logics answer this interface by itself
// too, so the host reaches the common methods without knowing the logic's kind.
#define ZV_METHODS_IChatFrameCtrlLogic(X, I)                                            \
  /* 1: the attach method: a module logic hands itself to its default host logic, which \
     then calls back into it; the default logic keeps no counted reference to it */     \
  X(HRESULT, AttachLogic, (IUnknown * outer), (outer))                                  \
  ZV_SLOT(X, I, 2)                                                                      \
  /* 3: initialisation with the frame's type object and a value the frame passes on */  \
  X(HRESULT, Initialize, (IUnknown * frameType, DWORD_PTR value), (frameType, value))   \
  /* 4: the frame's type object (one reference); the peer is read from it through       \
     IZVChatFrameTypeEx (zelvo/ZVChatInterfaces.h) */                                   \
  X(HRESULT, GetChatFrameType, (IUnknown * *out), (out))                                \
  ZV_SLOT(X, I, 5)                                                                      \
  /* 6: the host object of the window area this logic serves (one reference) */         \
  X(HRESULT, GetAreaObject, (IUnknown * *out), (out))
ZV_DECLARE_INTERFACE(IChatFrameCtrlLogic, IUnknown, "7FCE0E02-49B6-4108-8848-9F642A15223A",
                     ZV_METHODS_IChatFrameCtrlLogic)

// The name the first chat code used for the common methods.
using IChatFrameLogicBase = IChatFrameCtrlLogic;

// ---------------------------------------------------------------------------------------
// Window areas. Each area answers the interface of its kind; every kind begins with the
// attach-logic method, through which the area takes (and keeps, one reference) its logic.
#define ZV_METHODS_IChatFrameArea(X, I) X(HRESULT, AttachAreaLogic, (IUnknown * logic), (logic))
ZV_DECLARE_INTERFACE(IChatFrameArea, IUnknown, "B1E0C3A4-5D6F-4A7B-8C9D-0E1F2A3B4C5D", ZV_METHODS_IChatFrameArea)

// The message area (messages shown and typed).
#define ZV_METHODS_IChatMsgArea(X, I)                                   \
  /* 2: the area's container element (one reference) */                 \
  X(HRESULT, GetContainerElement, (IUnknown * *out), (out))             \
  /* 3: loads a layout ("<storage>xtml:File.xml|Node") into the area */ \
  X(HRESULT, LoadLayout, (LPCWSTR layout), (layout))                    \
  /* 4: the quick-bar element of the loaded layout (one reference) */   \
  X(HRESULT, GetQuickBarElement, (IUnknown * *out), (out))              \
  /* 5: the input element the quick bar works on (one reference) */     \
  X(HRESULT, GetInputElement, (IUnknown * *out), (out))
ZV_DECLARE_INTERFACE(IChatMsgArea, IChatFrameArea, "489F8B8B-A251-40C2-B1EE-B2550DC8C1FA", ZV_METHODS_IChatMsgArea)

#define ZV_METHODS_IChatProfileArea(X, I)
ZV_DECLARE_INTERFACE(IChatProfileArea, IChatFrameArea, "F10F560A-DD63-48DA-8DE3-DC24E5BDE515",
                     ZV_METHODS_IChatProfileArea)
// The tool-bar area, after the attach method:
//  2. GetTopToolbarContainer: the element the top tool bar is built in (one reference);
//  3. GetFrameWindow: the chat window's frame, the parent of the tool bar's dialogs
//     (null when the window has none yet).
#define ZV_METHODS_IChatToolbarArea(X, I)                      \
  X(HRESULT, GetTopToolbarContainer, (IUnknown * *out), (out)) \
  X(HRESULT, GetFrameWindow, (HWND * out), (out))
ZV_DECLARE_INTERFACE(IChatToolbarArea, IChatFrameArea, "7D052EDD-9035-496B-9387-014AB97C316B",
                     ZV_METHODS_IChatToolbarArea)
#define ZV_METHODS_IChatPromptArea(X, I)
ZV_DECLARE_INTERFACE(IChatPromptArea, IChatFrameArea, "200ACC43-30E6-468A-AC86-58DF9A7D9056",
                     ZV_METHODS_IChatPromptArea)
// The side-bar area, after the attach method:
//  2. GetTabButton: the tab button of the side bar's tab strip called name (one
//     reference); a failure (out null) when there is none;
//  3. GetSizeState: a state of the side bar that decides how the frame's size is made
//     up (what it stands for is the host's).
// The area object is also an element of the frame (ILWElementOps): its children (the tab
// strip "EJSidebarTabCtrl", the pages) are found by name, and its parents lead to the
// frame window (IChatFrameWindow).
#define ZV_METHODS_IChatSidebarArea(X, I)                                \
  X(HRESULT, GetTabButton, (LPCWSTR name, IUnknown * *out), (name, out)) \
  X(HRESULT, GetSizeState, (BOOL * state), (state))
ZV_DECLARE_INTERFACE(IChatSidebarArea, IChatFrameArea, "4E7EF566-B8D4-4823-82FE-830D604A4545",
                     ZV_METHODS_IChatSidebarArea)

// The area element operations of the chat framework: the two layout values of an area's
// container, the plug-in extension strip made inside it, and the placement of elements
// added to the strip. Answered by the message area's container element, by the strip's
// parent and by the container element made for the update-content strip.
#define ZV_METHODS_IChatAreaElement(X, I)                                                                        \
  X(HRESULT, GetLayoutValues, (LONG * first, LONG * second), (first, second))                                    \
  X(HRESULT, SetLayoutValues, (LONG first, LONG second), (first, second))                                        \
  X(HRESULT, SetLayoutValue, (LONG value), (value))                                                              \
  X(HRESULT, SetLayoutTriple, (LONG value, LONG second, BOOL apply), (value, second, apply))                     \
  /* 5: the plug-in's extension strip in this element (one reference) */                                         \
  X(HRESULT, CreateExtStrip, (LPCWSTR pluginId, REFGUID extension, IUnknown * *out), (pluginId, extension, out)) \
  X(HRESULT, AppendChild, (IUnknown * child), (child))                                                           \
  X(HRESULT, SetAnchor, (LPCWSTR anchor), (anchor))                                                              \
  X(HRESULT, SetVisible, (BOOL visible), (visible))                                                              \
  X(HRESULT, SetMargins, (LONG left, LONG top, LONG right, LONG bottom), (left, top, right, bottom))             \
  X(HRESULT, DoLayout, (), ())                                                                                   \
  X(HRESULT, GetRect, (RECT * rect), (rect))                                                                     \
  X(HRESULT, Refresh, (), ())
ZV_DECLARE_INTERFACE(IChatAreaElement, IUnknown, "C2F1D4B5-6E7A-4B8C-9DAE-1F2A3B4C5D6E", ZV_METHODS_IChatAreaElement)

// The plug-in extension strip of an area.
#define ZV_METHODS_IChatExtStrip(X, I)                   \
  X(HRESULT, GetParentElement, (IUnknown * *out), (out)) \
  X(HRESULT, Show, (BOOL show), (show))                  \
  X(HRESULT, ShowContent, (BOOL show), (show))           \
  X(HRESULT, SetWidth, (LONG width), (width))
ZV_DECLARE_INTERFACE(IChatExtStrip, IUnknown, "D3A2E5C6-7F8B-4C9D-AEBF-2A3B4C5D6E7F", ZV_METHODS_IChatExtStrip)

// The host's update-content control {9B6C475B-...} and content logic {6252709A-...}.
// The same object serves as the extension area of the profile's input-status strip: it
// takes the extension point (SetContentGuid), the point's bag and two of its options.
#define ZV_METHODS_IChatContentCtrl(X, I)                   \
  X(HRESULT, SwitchOn, (), ())                              \
  X(HRESULT, SetContentGuid, (const GUID* guid), (guid))    \
  X(HRESULT, EnableCtrl, (BOOL enabled), (enabled))         \
  X(HRESULT, AttachTo, (IUnknown * container), (container)) \
  X(HRESULT, SetContentData, (IRZData * data), (data))      \
  X(HRESULT, SetCtrlOption, (LONG option, LONG value), (option, value))
ZV_DECLARE_INTERFACE(IChatContentCtrl, IUnknown, "9B6C475B-96A1-4C9C-9294-F8B1F3E5609F", ZV_METHODS_IChatContentCtrl)
#define ZV_METHODS_IChatContentLogic(X, I)              \
  X(HRESULT, SetContentCtrl, (IUnknown * ctrl), (ctrl)) \
  X(HRESULT, SetPeerUin, (DWORD uin), (uin))
ZV_DECLARE_INTERFACE(IChatContentLogic, IUnknown, "6252709A-2E03-4936-A7BC-45CD3F3B73DE", ZV_METHODS_IChatContentLogic)

// The host's quick bar of the temporary chat {00AB840A-...}.
#define ZV_METHODS_IChatQuickBar(X, I) \
  X(HRESULT, InitQuickBar, (IUnknown * quickBar, IUnknown * input), (quickBar, input))
ZV_DECLARE_INTERFACE(IChatQuickBar, IUnknown, "00AB840A-270D-4072-9D5D-DD826A2F6E60", ZV_METHODS_IChatQuickBar)

// ---------------------------------------------------------------------------------------
// Messages: an outgoing or stored message is a list of items.
#define ZV_METHODS_IChatMsgItem(X, I)                                  \
  X(HRESULT, SetItemText, (LPCWSTR text), (text))                      \
  X(HRESULT, GetItemText, (BSTR * out), (out))                         \
  /* 3, 4: the item's extra data bag (the item keeps one reference) */ \
  X(HRESULT, SetExtraData, (IRZData * data), (data))                   \
  X(HRESULT, GetExtraData, (IRZData * *out), (out))
ZV_DECLARE_INTERFACE(IChatMsgItem, IUnknown, "5F2797E6-BBEF-4497-A90D-765CB24D082A", ZV_METHODS_IChatMsgItem)

#define ZV_METHODS_IChatMessage(X, I)                                            \
  X(HRESULT, GetItemCount, (LONG * count), (count))                              \
  X(HRESULT, GetItem, (LONG index, IChatMsgItem * *out), (index, out))           \
  /* 3: appends a new item of kind (1: text) and hands it out (one reference) */ \
  X(HRESULT, NewItem, (LONG kind, IChatMsgItem * *out), (kind, out))             \
  X(HRESULT, RemoveItem, (LONG index), (index))
ZV_DECLARE_INTERFACE(IChatMessage, IUnknown, "E4B3F6D7-8A9C-4DAE-BFC0-3B4C5D6E7F80", ZV_METHODS_IChatMessage)

// ---------------------------------------------------------------------------------------
// The panel logic {1954A779-...}: the top logic of a chat window.

// What SetFrameTitle gives the window: its title text and its two icons.
#define ZV_METHODS_IChatFrameTitle(X, I)           \
  X(HRESULT, SetTitleText, (LPCWSTR text), (text)) \
  X(HRESULT, SetLargeIcon, (LPCWSTR path), (path)) \
  X(HRESULT, SetSmallIcon, (LPCWSTR path), (path))
ZV_DECLARE_INTERFACE(IChatFrameTitle, IUnknown, "F5C4A7E8-9BAD-4EBF-80D1-4C5D6E7F8091", ZV_METHODS_IChatFrameTitle)

// The chat window {8774A114-...}, as its areas reach it: its title object and its panel
// logic (each one reference; a failure, out null, when there is none).
#define ZV_METHODS_IChatFrameWindow(X, I)                     \
  X(HRESULT, GetTitleObject, (IChatFrameTitle * *out), (out)) \
  X(HRESULT, GetPanelLogic, (IUnknown * *out), (out))
ZV_DECLARE_INTERFACE(IChatFrameWindow, IUnknown, "8774A114-B95C-4B0A-9A0D-AE85A618B7EF", ZV_METHODS_IChatFrameWindow)

#define ZV_METHODS_IChatFramePanelCtrlLogic(X, I)                                  \
  /* 7 */ X(HRESULT, SetFrameTitle, (IChatFrameTitle * target), (target))          \
  ZV_SLOTS(X, I, 8, 9, 10, 11, 12)                                                 \
  /* 13: the side bar's size; the flag is the caller's (see the side-bar logic) */ \
  X(HRESULT, GetSidebarSize, (BOOL flag, SIZE * size), (flag, size))               \
  ZV_SLOTS(X, I, 14, 15)                                                           \
  /* 16: makes the logic of one window area and attaches it to the area */         \
  X(HRESULT, CreateAreaLogic, (IUnknown * area), (area))                           \
  ZV_SLOTS(X, I, 17, 18, 19)                                                       \
  /* 20, 21: default sizes; arg is the host's and passed on untouched */           \
  X(HRESULT, GetDefaultSizeWithSidebar, (DWORD_PTR arg, SIZE * size), (arg, size)) \
  X(HRESULT, GetDefaultSidebarSize, (SIZE * size), (size))
ZV_DECLARE_INTERFACE(IChatFramePanelCtrlLogic, IChatFrameCtrlLogic, "1954A779-57F9-4AD5-9641-6712F0BB5260",
                     ZV_METHODS_IChatFramePanelCtrlLogic)

// ---------------------------------------------------------------------------------------
// The message-area logic {3B29F937-...}.
#define ZV_METHODS_IChatFrameMsgCtrlLogic(X, I)                                         \
  /* 7: the host object made for the logic from the frame type {BFA25289-...} */        \
  X(HRESULT, SetMsgHostObject, (IUnknown * object), (object))                           \
  ZV_SLOT(X, I, 8)                                                                      \
  /* 9: the area is ready */                                                            \
  X(HRESULT, OnAreaReady, (), ())                                                       \
  ZV_SLOTS(X, I, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24)            \
  /* 25: the quick-bar object of the area */                                            \
  X(HRESULT, SetQuickBar, (IUnknown * quickBar), (quickBar))                            \
  ZV_SLOTS(X, I, 26, 27, 28, 29, 30)                                                    \
  /* 31 */ X(HRESULT, AddQuickBar, (), ())                                              \
  ZV_SLOTS(X, I, 32, 33, 34, 35)                                                        \
  /* 36: the user sends message; data is the send's bag */                              \
  X(HRESULT, OnSendMessage, (IChatMessage * message, IRZData * data), (message, data))  \
  ZV_SLOTS(X, I, 37, 38, 39, 40)                                                        \
  /* 41: a message is stored in the history */                                          \
  X(HRESULT, OnStoreMessage, (IChatMessage * message, IRZData * data), (message, data)) \
  ZV_SLOTS(X, I, 42, 43)                                                                \
  /* 44: the display name of a message's sender; data carries string "key" (the uin) */ \
  X(HRESULT, GetShowName, (IRZData * data), (data))
ZV_DECLARE_INTERFACE(IChatFrameMsgCtrlLogic, IChatFrameCtrlLogic, "3B29F937-CD49-4B62-BC02-E188EF834AF7",
                     ZV_METHODS_IChatFrameMsgCtrlLogic)

// The object the panel logic makes from the frame type for the message logic.
#define ZV_METHODS_IChatMsgHostObject(X, I) X(HRESULT, SetFrameType, (IUnknown * frameType), (frameType))
ZV_DECLARE_INTERFACE(IChatMsgHostObject, IUnknown, "BFA25289-7072-47AB-AC5B-36A35FE75122",
                     ZV_METHODS_IChatMsgHostObject)

// Interfaces the chat logics answer that carry no method the module implements: the
// host asks for them to recognise a logic.
ZV_INTERFACE(IHostLogic, IUnknown, "2BACDCC6-2118-4360-8735-4CDE031E464C")
ZV_INTERFACE_END
