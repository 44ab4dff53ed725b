// The UI framework's pieces of its list pages: the list layout that stacks its item
// elements, a control's measure, the style operations of an element, the state object of
// list items, frame and fill elements, menu item objects with the menu extension route,
// the contact head element of the recent-contacts list, and the framework calls a list
// item uses while the pointer hovers it or drags it.
//
// Positions are counted from 1 after IUnknown's three methods, as in lw/LW.h.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "lw/LW.h"
#include "trellis/RZData.h"

// ---------------------------------------------------------------------------------------
// Measure and options

// The measure of a control through ILWControlExt: ExtCall(LWControlOp::Measure,
// (LONG_PTR)size, 0), size a SIZE* that holds the room offered on entry (-1 for no
// limit) and the control's size on return.
namespace LWControlOp {
constexpr DWORD Measure = 1;
}  // namespace LWControlOp

// Element options (ILWElementOps::SetOption) of list items.
namespace LWOption {
constexpr LONG AutoHeight = 1005;    // 1: the layout takes the element's height from its measure
constexpr LONG AutoWidth = 1006;     // 1: ... and its width
constexpr LONG AcceptMouse = 1007;   // 1: pointer events reach the element
constexpr LONG ClipChildren = 1008;  // 1: children are drawn inside the element only
constexpr LONG Opacity = 1009;       // the element's value that a node passes on to its head
}  // namespace LWOption

// ---------------------------------------------------------------------------------------
// Style operations of every element (the framework's elements answer them; a control
// forwards them to its inner element).
//  1. SetStyleName: applies the skin's named style (kept as the "style" metadata);
//  2. SetAnchor: how a parent layout places the element ("TOPLEFT, RIGHT": from the top
//     left corner, stretched to the right edge), kept as the "anchor" metadata;
//  3. SetMargins: room kept around the element (the "margin" metadata "l,t,r,b");
//  4. SetBackgroundElement: an element drawn behind the element's own look (null: none;
//     the element keeps one reference);
//  5. SetTooltipText: the tooltip (the "tooltip" metadata);
//  6. SetGrayed: the grey look (the "grayed" option).
#define ZV_METHODS_ILWElementStyle(X, I)                                                            \
  X(HRESULT, SetStyleName, (LPCWSTR name), (name))                                                  \
  X(HRESULT, SetAnchor, (LPCWSTR anchor), (anchor))                                                 \
  X(HRESULT, SetMargins, (LONG left, LONG top, LONG right, LONG bottom), (left, top, right, bottom)) \
  X(HRESULT, SetBackgroundElement, (IUnknown * element), (element))                                 \
  X(HRESULT, SetTooltipText, (LPCWSTR text), (text))                                                \
  X(HRESULT, SetGrayed, (BOOL grayed), (grayed))
ZV_DECLARE_INTERFACE(ILWElementStyle, IUnknown, "19EDFEB3-F61E-4FCC-AD1E-0F96229F6592", ZV_METHODS_ILWElementStyle)

// ---------------------------------------------------------------------------------------
// Lists

// The list layout {8CC9CA4A-...}: an element that stacks its visible children from the
// top, each as wide as the list less its margins and as high as it measures itself
// (ILWControlExt) or else as its rectangle.
#define ZV_METHODS_IListLayout(X, I) X(HRESULT, Relayout, (), ())
ZV_DECLARE_INTERFACE(IListLayout, IUnknown, "8CC9CA4A-3F72-4605-8527-E7983918068B", ZV_METHODS_IListLayout)

// The state object of a list item {46FF0742-...} (class = interface): a state machine.
//  1. AddState: declares a state;
//  2. AddRule(from, to, event): event moves the machine from state from to state to;
//  3. SetState; 4. GetState;
//  5. SendEvent: applies the rule of (current state, event); S_OK when the state changed,
//     S_FALSE when no rule applies. *state (may be null) receives the state afterwards.
#define ZV_METHODS_ILWStateObject(X, I)                                  \
  X(HRESULT, AddState, (LONG state), (state))                            \
  X(HRESULT, AddRule, (LONG from, LONG to, LONG event), (from, to, event)) \
  X(HRESULT, SetState, (LONG state), (state))                            \
  X(HRESULT, GetState, (LONG * state), (state))                          \
  X(HRESULT, SendEvent, (LONG event, LONG * state), (event, state))
ZV_DECLARE_INTERFACE(ILWStateObject, IUnknown, "46FF0742-67FF-440A-8461-822D5BBF1F0D", ZV_METHODS_ILWStateObject)

// The label element {69AD07EA-...} (class = interface): a text element (the same
// methods) that a control draws itself.
ZV_INTERFACE(ILWLabelElement, ILWTextElement, "69AD07EA-62E0-4E59-BC30-2DA4A934A1E5")
ZV_INTERFACE_END

// The host's plain element class {E80B5869-...}: a one-pixel frame of its colour around
// its children, which it draws inside the frame.
#define ZV_METHODS_ILWFrameElement(X, I) X(HRESULT, SetFrameColor, (DWORD argb), (argb))
ZV_DECLARE_INTERFACE(ILWFrameElement, IUnknown, "E80B5869-91D5-40E0-A777-E0DC242B8306", ZV_METHODS_ILWFrameElement)

// The fill element (class = interface): its rectangle filled with one colour, or a
// gradient from top to bottom when the two colours differ.
#define ZV_METHODS_ILWFillElement(X, I) X(HRESULT, SetFillColors, (DWORD top, DWORD bottom), (top, bottom))
ZV_DECLARE_INTERFACE(ILWFillElement, IUnknown, "5352344B-343C-4440-80BF-9CA2ECBFB4D8", ZV_METHODS_ILWFillElement)

// ---------------------------------------------------------------------------------------
// Menu item objects and the menu extension route

// An item object of a pop-up menu (ILWPopupMenu::CreateMenuItem). It is an element: it
// raises element event 0x66 {"name": its name} when the user picks it, and its element
// goes when its menu goes. GetItemData: the item's data bag of that name (extension
// items carry "pProperties"), failure when it has none.
#define ZV_METHODS_ILWMenuItem(X, I)                                           \
  X(HRESULT, SetItemIcon, (LPCWSTR path), (path))                              \
  X(HRESULT, SetItemText, (LPCWSTR text), (text))                              \
  X(HRESULT, SetItemName, (LPCWSTR name), (name))                              \
  X(HRESULT, EnableItem, (BOOL enabled), (enabled))                            \
  X(HRESULT, CheckItem, (BOOL checked), (checked))                             \
  X(HRESULT, SetItemSeparator, (BOOL separator), (separator))                  \
  X(HRESULT, GetItemData, (LPCWSTR name, IRZData * *out), (name, out))         \
  X(HRESULT, SetItemData, (LPCWSTR name, IRZData * data), (name, data))
ZV_DECLARE_INTERFACE(ILWMenuItem, IUnknown, "DD2AAC93-E90E-4492-AC61-AB15411AB6BF", ZV_METHODS_ILWMenuItem)

// The menu item event of a picked item.
constexpr LONG kLWMenuItemPicked = 0x66;

// The menu extension route {A9DB1DFD-...} (class = interface): adds to a menu the items
// that other plug-ins registered under the route key. It is an element event source:
// for each item it adds it raises event 0 {"pMenuItem": the item} before showing it,
// so that its listener can set the item's properties.
#define ZV_METHODS_IMenuExtRoute(X, I)                          \
  X(HRESULT, SetRouteKey, (REFGUID key), (key))                 \
  X(HRESULT, SetRouteData, (IRZData * data), (data))            \
  X(HRESULT, AttachMenu, (ILWPopupMenu * menu, DWORD flag), (menu, flag))
ZV_DECLARE_INTERFACE(IMenuExtRoute, IUnknown, "A9DB1DFD-1075-40EA-8368-1B3BA7C4C384", ZV_METHODS_IMenuExtRoute)

// The registration of a menu extension {1480B31D-...} (class = interface): Register names
// the menu's extension point, the route key and the extension.
#define ZV_METHODS_IMenuExtRegistration(X, I) \
  X(HRESULT, Register, (REFGUID point, REFGUID key, REFGUID extension), (point, key, extension))
ZV_DECLARE_INTERFACE(IMenuExtRegistration, IUnknown, "1480B31D-43EE-4912-B680-4A43F2D4FC70",
                     ZV_METHODS_IMenuExtRegistration)

// ---------------------------------------------------------------------------------------
// The contact head element {F92CF9E1-...} (class = IContactHeadEx): a contact's picture
// with its grey look, block mark, status tags, size and display option. IContactHeadEx
// has the same methods as IContactHead, which the framework's head element and the
// module's head control both answer.
#define ZV_METHODS_IContactHead(X, I)                                                  \
  ZV_SLOTS(X, I, 1, 2, 3)                                                              \
  X(HRESULT, SetHeadFile, (LPCWSTR path), (path))                                      \
  X(HRESULT, SetGray, (BOOL gray), (gray))                                             \
  ZV_SLOTS(X, I, 6, 7, 8)                                                              \
  X(HRESULT, SetPreventTag, (LPCWSTR first, LPCWSTR second), (first, second))          \
  ZV_SLOT(X, I, 10)                                                                    \
  X(HRESULT, SetStatusTags, (LPCWSTR first, LPCWSTR second), (first, second))          \
  ZV_SLOT(X, I, 12)                                                                    \
  X(HRESULT, SetHeadSize, (LONG size), (size))                                         \
  ZV_SLOT(X, I, 14)                                                                    \
  X(HRESULT, SetHeadOption, (LONG option), (option))                                   \
  ZV_SLOTS(X, I, 16, 17, 18)                                                           \
  X(HRESULT, GetHeadInfo, (DWORD * uin, BYTE * flag), (uin, flag))                     \
  X(HRESULT, InitHead, (DWORD uin, BYTE flag), (uin, flag))                            \
  X(HRESULT, SetTraditionHead, (BOOL show, BYTE gender), (show, gender))               \
  X(HRESULT, ShowPreventTag, (BOOL on), (on))                                          \
  X(HRESULT, SetHeadStatus, (WORD status), (status))                                   \
  X(HRESULT, EnableStatusTags, (BOOL enable), (enable))
ZV_DECLARE_INTERFACE(IContactHead, IUnknown, "A893A51A-11D3-4763-B35F-DF26D8C99268", ZV_METHODS_IContactHead)
#define ZV_METHODS_IContactHeadEx(X, I)
ZV_DECLARE_INTERFACE(IContactHeadEx, IContactHead, "F92CF9E1-B63D-40DC-A4A9-073599FB02A4", ZV_METHODS_IContactHeadEx)

// ---------------------------------------------------------------------------------------
// Framework calls

namespace Util::LW {
// The element's rectangle on the screen (its frame's position plus the offsets of its
// parents); FALSE when it is no element.
BOOL GetElementScreenRect(IUnknown* element, RECT* rect);
// The top frame under a screen point; null when none.
HWND TopFrameFromPoint(POINT point);
// A picture of element as it is drawn now, for a drag image (one reference).
HRESULT PrintFrame(IUnknown* element, IUnknown** image);
// An OLE drop source over a copy of size bytes of data, with its data object (one
// reference each).
HRESULT CreateDropSource(const BYTE* data, DWORD size, IUnknown** source, IUnknown** dataObject);
}  // namespace Util::LW

namespace Util::Metadata {
// The element a metadata value describes (a colour: an element filled with it), one
// reference; E_FAIL when key is missing or describes none.
HRESULT TransMd2LWElement(IRZData* metadata, LPCWSTR key, IUnknown** element);
}  // namespace Util::Metadata

namespace Util::Misc {
// Shows menu for owner at the screen point (x, y) the way the main panel's menus appear;
// flag 1: the menu keeps the main panel in front. The picked id (0: none).
DWORD TrackPopupMenuForAppbar(ILWPopupMenu* menu, IUnknown* owner, LONG x, LONG y, DWORD flag);
}  // namespace Util::Misc
