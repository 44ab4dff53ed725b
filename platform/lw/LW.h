// The host's UI framework: elements, controls and windows as COM objects, the records
// of element events and messages, the sinks the framework calls, layouts, pop-up menus,
// anchors and layout metadata.
//
// An element is one COM object answering the element set (ILWObject, ILWElementOps,
// ILWElementView, IDispatch, ILWElementPart4/12/16/20) and, by its kind, one or more
// kind interfaces (ILWTextElement, ILWPushButton, ILWWindowCore, ...). Elements form a
// tree: a parent keeps its children; a child knows its parent without a reference.
//
// Outer objects: a module control or window keeps an inner element and hands itself to
// it with ILWObject::AttachOuter. From then on every element pointer the framework hands
// out for that element (find-by-name, parent and child look-ups, the element argument of
// events and messages) is the outer object, and the framework's own calls on the element
// (metadata from a layout, event and message handling, draw events, teardown) go to the
// outer object, so its overrides run. The inner element never holds a counted reference
// to its outer object, and its own QueryInterface answers its own interfaces (the outer
// object's forwarders query it per call). The outer object detaches itself (AttachOuter
// with null) before it lets the inner element go.
//
// Interfaces declared from method lists (com/MethodList.h) give forwarders, so a wrapper
// forwards every method it does not override. Positions are counted from 1 after
// IUnknown's three methods; positions that other code names by number are marked, and
// positions nobody uses yet are placeholders named by number.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZData.h"

namespace Canvex {
struct Canvas;
}

struct ILWObject;
struct ILWElementOps;
struct ILWElementEventSink;
struct ILWElementDestroyedSink;
struct ILWElementMsgSink;
struct IDataObject;

// ---------------------------------------------------------------------------------------
// Records

// Element event numbers the module binds.
namespace LWEvent {
constexpr LONG Destroying = 4098;   // 0x1002: the element is being destroyed (raised first); a
                                    // window's when it closes
constexpr LONG Click = 4099;        // 0x1003
constexpr LONG LinkClick = 704;     // a link in a mark-up text was clicked
constexpr LONG CheckChanged = 352;  // a check box changed; bag "bChecked"
constexpr LONG RadioChanged = 640;  // a radio group's selected item changed
constexpr LONG TabPushChanged = 832;  // a tab button was pushed or released; bag "bPushed"
constexpr LONG Draw = 901;          // 0x385: draw yourself on the record's canvas
constexpr LONG Command = 0x10003;   // a control's own command event to its listeners
constexpr LONG Activate = 102;      // the pointer came onto the element (a menu item: picked; bag "name")
constexpr LONG Deactivate = 103;    // the pointer left it
constexpr LONG ContextMenu = 108;   // a context menu is wanted; bag "x", "y": the screen point
constexpr LONG KeyDown = 203;       // a key went down in the element; bag "key"
constexpr LONG EditNotify = 672;    // an edit control's notification; bag "dwNotify"
constexpr LONG FocusChange = 1003;  // the element gained (bag "bFocus" 1) or lost (0) the focus
constexpr LONG ListChoose = 1153;   // a row of a list was chosen (a click); bag "nItem"
constexpr LONG ListKey = 1159;      // a key went down in a list; bag "key"
constexpr LONG ListHover = 1160;    // the pointer is over a row; bag "nItem" (-1: none), "bMouseMove"
}  // namespace LWEvent

// The notification of an edit control whose text changed (EditNotify's "dwNotify"); it
// comes when the user changes the text, not when a program sets it.
constexpr DWORD LW_EN_CHANGE = 0x300;

// Window (element) message numbers the module handles.
namespace LWMsg {
// Pointer messages: the pointer's position in data[0] (x) and data[1] (y), as signed
// values in the coordinates of the root of the element's tree (the window's client
// area); Util::LW::PointInElement turns it into an element's own coordinates.
constexpr DWORD PointerMove = 101;
constexpr DWORD PointerLeave = 103;
constexpr DWORD LeftDown = 105;
constexpr DWORD LeftUp = 106;
// Draw: the renderer sends it to the element's own message sinks (it does not go up)
// after the element's draw event; the last argument (c) carries the LWEventRecord with
// the canvas and the element's area on it.
constexpr DWORD Draw = 901;
// The element's size changed: data[0], data[1] the old width and height, data[2],
// data[3] the new ones.
constexpr DWORD SizeChanged = 1101;
constexpr DWORD ChildClick = 109;    // a click from a child element
constexpr DWORD KeyDown = 203;       // a key press; key code in data[0]
constexpr DWORD KeyUp = 204;
constexpr DWORD Destroying = 906;    // 0x38A: the window is being destroyed
constexpr DWORD SysCommand = 930;    // a system command; command in data[0]
constexpr DWORD Size = 1101;         // 0x44D: a new size; width in data[0], height in data[1]
// Key messages: the modifier keys held when the key was pressed, in data[1].
constexpr DWORD KeyFlagCtrl = 0x1;
constexpr DWORD KeyFlagShift = 0x2;
constexpr DWORD KeyFlagAlt = 0x4;
}  // namespace LWMsg

// Element options (ILWElementOps::SetOption / GetOption) with a meaning of their own.
namespace LWOption {
constexpr LONG Focus = 1001;           // set 1: the element takes the keyboard focus
constexpr LONG SelectionStart = 1002;  // edit controls: the selection's first character
constexpr LONG SelectionEnd = 1003;    //   and the one after its last (-1: the text's end)
constexpr LONG LineCount = 1004;       // text elements (read): the lines the text takes
// Host settings that the module sets to values whose meaning is the host's: two of a
// list item's text, one of a rich edit that shows the YaHei font, one of a window about
// to be shown as a pop-up at the caret, and three of a list.
constexpr LONG ItemTextSetting1 = 1101;
constexpr LONG ItemTextSetting2 = 1102;
constexpr LONG EditFontSetting = 1103;
constexpr LONG PopupShowSetting = 1104;
constexpr LONG ListSetting1 = 1105;
constexpr LONG ListSetting2 = 1106;
constexpr LONG ListSetting3 = 1107;
}  // namespace LWOption

// The layout attribute of the cursor the element shows (for example "hand").
inline constexpr char16_t kLWCursorAttribute[] = u"cursor";

// The layout attribute that names an element's style: SetMetadata with {"style": name}
// applies the named style (for example "defaultbutton") to the element.
inline constexpr char16_t kLWStyleAttribute[] = u"style";

// The record of an element event as the element's event handler receives it. It begins
// with the event number; a draw event (901) carries the canvas to draw on and the area.
struct LWEventRecord {
  DWORD id = 0;
  DWORD reserved = 0;
  Canvex::Canvas* canvas = nullptr;  // draw events: the target (not owned)
  RECT area{};                       // draw events: the element's rectangle on the canvas
};

// A frame message: eight 32-bit words, written field by field. words[0] is the message
// number (the message id of handler keys); data[0] sits at byte offset 16 (the key code
// of key messages, the command of system commands).
struct LWMsgRecord {
  DWORD message = 0;
  DWORD reserved1 = 0;
  DWORD size = 32;
  DWORD reserved3 = 0;
  DWORD data[4] = {0, 0, 0, 0};
};
static_assert(sizeof(LWMsgRecord) == 32, "a frame message is eight 32-bit words");

struct POINTL {
  LONG x;
  LONG y;
};

// ---------------------------------------------------------------------------------------
// The element set


// The UI object: life cycle, layout metadata and the object's own element.
#define ZV_METHODS_ILWObject(X, I)                                                  \
  /* 1: the object's initialisation under its parent */                             \
  X(HRESULT, Initialize, (IUnknown * parent, LONG_PTR value), (parent, value))      \
  /* 2: the object's teardown before its final release (the framework calls it) */  \
  X(HRESULT, Uninitialize, (), ())                                                  \
  /* 3: the layout's metadata bag (string fields, one per layout attribute) */      \
  X(HRESULT, SetMetadata, (IRZData * bag), (bag))                                   \
  /* 4: a copy of the metadata received so far */                                   \
  X(HRESULT, GetMetadata, (IRZData * *out), (out))                                  \
  /* 5: builds the object's own layout inside parent; flag is the caller's, */      \
  /*    pointer-sized (a flag, or a context object that a control keeps) */         \
  X(HRESULT, CreateFromLayout, (IUnknown * parent, DWORD_PTR flag), (parent, flag)) \
  /* 6: makes outer the object the framework hands out and calls (null detaches) */ \
  X(HRESULT, AttachOuter, (IUnknown * outer), (outer))                              \
  ZV_SLOTS(X, I, 7, 8, 9, 10, 11, 12)                                               \
  /* 13: the object's own element (what find-by-name and layouts start from) */     \
  X(HRESULT, GetElement, (ILWElementOps * *out), (out))
ZV_DECLARE_INTERFACE(ILWObject, IUnknown, "0BFBD0C8-507B-46DC-BC8C-D68AF3BAF298", ZV_METHODS_ILWObject)

// The element's tree, geometry, state and text.
#define ZV_METHODS_ILWElementOps(X, I)                                                               \
  X(HRESULT, GetName, (BSTR * out), (out))                                                           \
  X(HRESULT, SetName, (LPCWSTR name), (name))                                                        \
  X(HRESULT, GetKind, (BSTR * out), (out))                                                           \
  X(HRESULT, GetParentElement, (ILWObject * *out), (out))                                            \
  X(HRESULT, GetChildCount, (LONG * count), (count))                                                 \
  X(HRESULT, GetChildAt, (LONG index, ILWObject * *out), (index, out))                               \
  /* 7: attaches child (an element or an outer object) as the last child */                          \
  X(HRESULT, AppendChild, (IUnknown * child), (child))                                               \
  X(HRESULT, RemoveChild, (IUnknown * child), (child))                                               \
  /* 9: find-by-name: the first descendant (depth first) called name */                              \
  X(HRESULT, FindChildByName, (LPCWSTR name, ILWObject * *out), (name, out))                         \
  X(HRESULT, SetRect, (const RECT* rect), (rect))                                                    \
  X(HRESULT, GetRect, (RECT * rect), (rect))                                                         \
  /* 12: the show operation; TRUE hides */                                                           \
  X(HRESULT, Show, (BOOL hidden), (hidden))                                                          \
  X(HRESULT, IsVisible, (BOOL * visible), (visible))                                                 \
  X(HRESULT, Enable, (BOOL enabled), (enabled))                                                      \
  X(HRESULT, IsEnabled, (BOOL * enabled), (enabled))                                                 \
  X(HRESULT, SetText, (LPCWSTR text), (text))                                                        \
  X(HRESULT, GetText, (BSTR * out), (out))                                                           \
  /* 18: the redraw operation */                                                                     \
  X(HRESULT, Redraw, (LONG flags), (flags))                                                          \
  /* 19: the drawing rectangle (the element rectangle less its padding) */                           \
  X(HRESULT, GetDrawRect, (RECT * rect), (rect))                                                     \
  /* 20, 21: the notification that the element was destroyed */                                      \
  X(HRESULT, AdviseDestroyed, (ILWElementDestroyedSink * sink), (sink))                              \
  X(HRESULT, UnadviseDestroyed, (ILWElementDestroyedSink * sink), (sink))                            \
  X(HRESULT, SetOption, (LONG option, LONG_PTR value), (option, value))                              \
  X(HRESULT, GetOption, (LONG option, LONG_PTR * value), (option, value))                            \
  /* 24: draws the element (its look, not its children) on canvas within rect */                     \
  X(HRESULT, DrawTo, (Canvex::Canvas * canvas, const RECT* rect), (canvas, rect))                    \
  /* 25: the element's width (its right edge moves); flags are reserved (0) */                       \
  X(HRESULT, SetWidth, (LONG width, DWORD flags), (width, flags))                                    \
  /* 26: the space the element keeps around its content */                                           \
  X(HRESULT, SetMargins, (LONG left, LONG top, LONG right, LONG bottom), (left, top, right, bottom)) \
  /* 27: the cursor shown over the element, from a cursor file (a local path) */                     \
  X(HRESULT, SetCursorFile, (LPCWSTR file), (file))
ZV_DECLARE_INTERFACE(ILWElementOps, IUnknown, "A5DFF81A-B003-4967-A286-87EB38041C7C", ZV_METHODS_ILWElementOps)

// The element's view: the identity that event keys are formed from.
#define ZV_METHODS_ILWElementView(X, I)                \
  X(HRESULT, GetViewObject, (ILWObject * *out), (out)) \
  X(HRESULT, Invalidate, (), ())
ZV_DECLARE_INTERFACE(ILWElementView, IUnknown, "A1767715-E4D9-464D-B62A-57142C58B9EE", ZV_METHODS_ILWElementView)

// The element's message handler: called for each message addressed to the element or
// bubbling up from a descendant (source). The default delivers the message to the sinks
// advised on the element; 0 means "not handled" and lets the message go on upwards.
#define ZV_METHODS_ILWElementPart4(X, I)                                                                      \
  X(LRESULT, HandleMessage, (ILWObject * source, LWMsgRecord * msg, LONG_PTR * a, LONG_PTR * b, DWORD_PTR c), \
    (source, msg, a, b, c))
ZV_DECLARE_INTERFACE(ILWElementPart4, IUnknown, "9294FFA1-C82F-22B5-382C-AA0C9FC6299C", ZV_METHODS_ILWElementPart4)

// The element's message source: where message sinks are advised.
#define ZV_METHODS_ILWElementPart12(X, I)                        \
  X(HRESULT, AdviseMessages, (ILWElementMsgSink * sink), (sink)) \
  X(HRESULT, UnadviseMessages, (ILWElementMsgSink * sink), (sink))
ZV_DECLARE_INTERFACE(ILWElementPart12, IUnknown, "85675A56-F6F5-4D26-8334-888FF31DDE43", ZV_METHODS_ILWElementPart12)

// The element's event handler: called for each event raised on the element. The default
// draws the element's look for a draw event and delivers every event to the sinks
// advised on it for that id. result receives the handler's answer (0 by default).
#define ZV_METHODS_ILWElementPart16(X, I)                                                                         \
  X(HRESULT, HandleEvent, (ILWObject * source, LONG id, IRZData * arg, LWEventRecord * record, LRESULT * result), \
    (source, id, arg, record, result))
ZV_DECLARE_INTERFACE(ILWElementPart16, IUnknown, "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B", ZV_METHODS_ILWElementPart16)

// The element event source: event sinks by id, and the operation through which a control
// raises its own element event (id, data) to its listeners.
#define ZV_METHODS_ILWElementPart20(X, I)                                                                \
  /* 1: delivers event id of this element to sink (once per pair) */                                     \
  X(HRESULT, AdviseEvent, (LONG id, ILWElementEventSink * sink), (id, sink))                             \
  /* 2: the same for the ids first..last */                                                              \
  X(HRESULT, AdviseEventRange, (LONG first, LONG last, ILWElementEventSink * sink), (first, last, sink)) \
  /* 3: withdraws sink from every id */                                                                  \
  X(HRESULT, UnadviseEvents, (ILWElementEventSink * sink), (sink))                                       \
  ZV_SLOTS(X, I, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14)                                                   \
  /* 15: raises event id with arg on this element (its handler, then its sinks) */                       \
  X(HRESULT, RaiseEvent, (LONG id, IRZData * arg), (id, arg))
ZV_DECLARE_INTERFACE(ILWElementPart20, IUnknown, "6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4", ZV_METHODS_ILWElementPart20)

// ---------------------------------------------------------------------------------------
// Sinks the framework calls (implemented by the module)

// 1: element event (id, element as the framework hands it out, argument bag or null);
// 2: named element event.
#define ZV_METHODS_ILWElementEventSink(X, I)                                                    \
  X(HRESULT, OnElementEvent, (LONG id, ILWObject * element, IRZData * arg), (id, element, arg)) \
  X(HRESULT, OnNamedElementEvent, (LPCWSTR name, ILWObject * element, IRZData * arg), (name, element, arg))
ZV_DECLARE_INTERFACE(ILWElementEventSink, IUnknown, "392DE64C-1276-409C-B405-27B88A3653E2",
                     ZV_METHODS_ILWElementEventSink)

// 1: the element is being destroyed (after its 4098 event); it is still valid during the call.
#define ZV_METHODS_ILWElementDestroyedSink(X, I) X(HRESULT, OnElementDestroyed, (ILWObject * element), (element))
ZV_DECLARE_INTERFACE(ILWElementDestroyedSink, IUnknown, "E411EB60-CFA9-4665-9524-5A7ABAC0573E",
                     ZV_METHODS_ILWElementDestroyedSink)

// 1: element message (source element, record, three values); non-zero = handled.
#define ZV_METHODS_ILWElementMsgSink(X, I)                                                                        \
  X(LRESULT, OnElementMessage, (ILWObject * element, LWMsgRecord * msg, LONG_PTR * a, LONG_PTR * b, DWORD_PTR c), \
    (element, msg, a, b, c))
ZV_DECLARE_INTERFACE(ILWElementMsgSink, IUnknown, "4F1B9E62-9C89-4108-80CA-E92F9DF2A2A0", ZV_METHODS_ILWElementMsgSink)

// ---------------------------------------------------------------------------------------
// Controls

// A control's extension: one method with three arguments, which the control maps to its
// own operation of the same arguments.
#define ZV_METHODS_ILWControlExt(X, I) X(HRESULT, ExtCall, (DWORD op, LONG_PTR a, LONG_PTR b), (op, a, b))
ZV_DECLARE_INTERFACE(ILWControlExt, IUnknown, "6AD9DE48-EFF6-4432-B542-339A62B03E5E", ZV_METHODS_ILWControlExt)

// Item controls of lists: the item data slot (an IValuePair).
ZV_INTERFACE(ILWItemCtrl, IUnknown, "F1F294D3-992D-472F-B877-9B4EF0554049")
virtual HRESULT STDMETHODCALLTYPE GetItemData(IUnknown** out) = 0;
virtual HRESULT STDMETHODCALLTYPE SetItemData(IUnknown* data) = 0;
// Hands the item data to *out (as GetItemData) when out is given, then drops it.
virtual HRESULT STDMETHODCALLTYPE ReleaseItemData(IUnknown** out) = 0;
ZV_INTERFACE_END

// The host's base interface of item data.
#define ZV_METHODS_ILWItemData(X, I)
ZV_DECLARE_INTERFACE(ILWItemData, IUnknown, "A574A44E-0999-44B6-9C8A-40CC6FFE86A2", ZV_METHODS_ILWItemData)

// Item data of two 32-bit values; positions 1 and 4 take two and three values and serve
// nothing.
#define ZV_METHODS_IValuePair(X, I)                             \
  ZV_SLOT_ARGS(X, I, 1, (DWORD a, DWORD b), (a, b))             \
  X(HRESULT, GetFirst, (DWORD * out), (out))                    \
  X(HRESULT, GetSecond, (DWORD * out), (out))                   \
  ZV_SLOT_ARGS(X, I, 4, (DWORD a, DWORD b, DWORD c), (a, b, c)) \
  X(HRESULT, SetFirst, (DWORD value), (value))                  \
  X(HRESULT, SetSecond, (DWORD value), (value))
ZV_DECLARE_INTERFACE(IValuePair, ILWItemData, "3908653D-62AC-4D10-894F-16AD60C2DF28", ZV_METHODS_IValuePair)

// ---------------------------------------------------------------------------------------
// Element kinds. A kind interface is answered only by elements of that kind (and by the
// outer objects that forward it).

// A plain framework control (the picture control): file or texture, display mode.
ZV_INTERFACE(ILWControlCore, IUnknown, "40C0A0B4-33E3-4091-AE36-918F9C09E350")
virtual HRESULT STDMETHODCALLTYPE SetPictureFile(LPCWSTR path) = 0;
virtual HRESULT STDMETHODCALLTYPE GetPictureFile(BSTR* out) = 0;
virtual HRESULT STDMETHODCALLTYPE SetPictureMode(LONG mode) = 0;
ZV_INTERFACE_END

ZV_INTERFACE(ILWImageElement, IUnknown, "A280366E-B916-4930-9027-24D7F60134F3")
virtual HRESULT STDMETHODCALLTYPE SetImageFile(LPCWSTR path) = 0;
virtual HRESULT STDMETHODCALLTYPE GetImageFile(BSTR* out) = 0;
ZV_INTERFACE_END

ZV_INTERFACE(ILWTextElement, IUnknown, "CEE5ADED-CDE8-4977-AB89-F83DD988F4B2")
virtual HRESULT STDMETHODCALLTYPE SetCaption(LPCWSTR text) = 0;
virtual HRESULT STDMETHODCALLTYPE GetCaption(BSTR* out) = 0;
virtual HRESULT STDMETHODCALLTYPE SetTextColor(DWORD argb) = 0;
ZV_INTERFACE_END

ZV_INTERFACE(ILWPanelElement, IUnknown, "FCAA4CE1-0CCE-4D72-BC81-E95F3CCB86D9")
virtual HRESULT STDMETHODCALLTYPE SetBackground(DWORD argb) = 0;
ZV_INTERFACE_END

ZV_INTERFACE(ILWPushButton, IUnknown, "70551436-19C4-4F25-BFC8-322D86AE1A9C")
virtual HRESULT STDMETHODCALLTYPE SetCaption(LPCWSTR text) = 0;
virtual HRESULT STDMETHODCALLTYPE SetChecked(BOOL checked) = 0;
virtual HRESULT STDMETHODCALLTYPE GetChecked(BOOL* checked) = 0;
ZV_INTERFACE_END

ZV_INTERFACE(ILWEditCtrl, IUnknown, "8C396638-81AF-42CF-AC98-93E00457D256")
virtual HRESULT STDMETHODCALLTYPE SetEditText(LPCWSTR text) = 0;
virtual HRESULT STDMETHODCALLTYPE GetEditText(BSTR* out) = 0;
virtual HRESULT STDMETHODCALLTYPE SetReadOnly(BOOL readOnly) = 0;
ZV_INTERFACE_END

// The rich-text format record of EM_GETCHARFORMAT / EM_SETCHARFORMAT (92 bytes).
struct CHARFORMATW {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;  // twips
  LONG yOffset;
  DWORD crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  WCHAR szFaceName[32];
};
static_assert(sizeof(CHARFORMATW) == 92, "CHARFORMATW is 92 bytes");
constexpr DWORD CFM_SIZE = 0x80000000u;
constexpr DWORD CFM_FACE = 0x20000000u;
constexpr UINT EM_GETCHARFORMAT = 0x043A;  // wParam SCF_*, lParam CHARFORMATW*
constexpr UINT EM_SETCHARFORMAT = 0x0444;  // wParam SCF_*, lParam CHARFORMATW*
constexpr UINT EM_CANPASTE = 0x0432;       // non-zero when the clipboard holds what the box takes
constexpr WPARAM SCF_DEFAULT = 0;
constexpr WPARAM SCF_ALL = 4;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;

// A rich edit. Its text as plain text is the element's own (ILWElementOps::SetText and
// GetText, the selection options of LWOption); GetRichText gives it with its formats as
// rich-text mark-up. SendEditMessage takes the edit messages above. The cue text shows
// while the box is empty and has no focus.
#define ZV_METHODS_ILWRichEditCtrl(X, I)                                                   \
  X(HRESULT, SetRichText, (LPCWSTR text), (text))                                          \
  X(HRESULT, GetRichText, (BSTR * out), (out))                                             \
  X(HRESULT, SetCueText, (LPCWSTR text), (text))                                           \
  X(LRESULT, SendEditMessage, (UINT message, WPARAM wParam, LPARAM lParam), (message, wParam, lParam))
ZV_DECLARE_INTERFACE(ILWRichEditCtrl, IUnknown, "51A12AC0-46F0-4CB9-A6CC-BB88A0153DBF", ZV_METHODS_ILWRichEditCtrl)

ZV_INTERFACE(ILWWebView, IUnknown, "AD413F7A-997E-48FE-80FA-457B2CD85A15")
virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR url) = 0;
virtual HRESULT STDMETHODCALLTYPE GetUrl(BSTR* out) = 0;
ZV_INTERFACE_END

// The host's selection-rectangle control (the "marquee"): a child element that shows a
// selection the user draws, drags and resizes, in coordinates relative to the control's
// own rectangle. After each change by the user it raises element event 101
// (LWEvent::SelectionChanged); a selection set through SetSelectRect raises nothing.
ZV_INTERFACE(ILWSelectionRect, IUnknown, "4D4B94BD-9BB9-44B1-A5F0-633C9BAE9ABA")
virtual HRESULT STDMETHODCALLTYPE SetSelectRect(const RECT* rect) = 0;
virtual HRESULT STDMETHODCALLTYPE GetSelectRect(RECT* rect) = 0;
// Keeps the user's selections at the aspect cx : cy (0, 0: free).
virtual HRESULT STDMETHODCALLTYPE SetAspectRatio(LONG cx, LONG cy) = 0;
ZV_INTERFACE_END
namespace LWEvent {
constexpr LONG SelectionChanged = 101;
}  // namespace LWEvent

// The host's web control as an embedding host: the object it hosts (the page's ActiveX
// control, when there is one) and the address it loads.
#define ZV_METHODS_ILWWebControl(X, I)                       \
  X(HRESULT, GetHostedObject, (IUnknown * *out), (out))      \
  X(HRESULT, LoadUrl, (LPCWSTR url), (url))
ZV_DECLARE_INTERFACE(ILWWebControl, IUnknown, "0C23E065-7817-4DCF-A9E1-1651951D8F1A", ZV_METHODS_ILWWebControl)

// The Shockwave Flash control a web control may host, with the two restrictions the
// module sets (what a movie's script may reach, and which network access it has).
#define ZV_METHODS_IShockwaveFlash(X, I)                                      \
  X(HRESULT, put_AllowScriptAccess, (BSTR value), (value))                     \
  X(HRESULT, put_AllowNetworking, (BSTR value), (value))
ZV_DECLARE_INTERFACE(IShockwaveFlash, IUnknown, "D27CDB6C-AE6D-11CF-96B8-444553540000", ZV_METHODS_IShockwaveFlash)

// A mark-up text element as a list of nodes: each node is a bag of the node's type
// ("link": "label", "content", "toolTip", "config"); its text is its nodes' contents.
#define ZV_METHODS_ILWMarkupText(X, I)                                              \
  X(HRESULT, RemoveAllNodes, (), ())                                                \
  X(HRESULT, AddNode, (LPCWSTR nodeType, IRZData * node), (nodeType, node))         \
  X(HRESULT, Refresh, (), ())
ZV_DECLARE_INTERFACE(ILWMarkupText, IUnknown, "C1E7B5A9-2F38-4D6C-9B04-5A8E3D71F2C6", ZV_METHODS_ILWMarkupText)

// A list of rows (one text column shown; a second text kept per row). Row numbers start
// at 0; -1 names no row. The list has a window of its own (GetListWnd) that takes
// WM_VSCROLL. Events: ListChoose, ListHover, ListKey.
#define ZV_METHODS_ILWListCtrl(X, I)                                                              \
  X(HRESULT, DeleteAllRows, (), ())                                                               \
  X(HRESULT, SetRowCount, (LONG count), (count))                                                  \
  X(HRESULT, GetRowCount, (LONG * count), (count))                                                \
  X(HRESULT, SetRowText, (LONG row, LPCWSTR text), (row, text))                                   \
  X(HRESULT, GetRowText, (LONG row, BSTR * out), (row, out))                                      \
  X(HRESULT, SetRowSecondText, (LONG row, LPCWSTR text), (row, text))                             \
  X(HRESULT, SelectRow, (LONG row), (row))                                                        \
  X(HRESULT, GetSelectedRow, (LONG * row), (row))                                                 \
  X(HRESULT, EnsureRowVisible, (LONG row), (row))                                                 \
  X(HRESULT, SetMargins, (LONG left, LONG top, LONG right, LONG bottom), (left, top, right, bottom)) \
  /* index -1: after the last column */                                                          \
  X(HRESULT, InsertColumn, (LONG index, LONG width, LPCWSTR header, LPCWSTR secondHeader),        \
    (index, width, header, secondHeader))                                                         \
  X(HRESULT, SetStyleBits, (DWORD bits), (bits))                                                  \
  X(HRESULT, GetListWnd, (HWND * out), (out))
ZV_DECLARE_INTERFACE(ILWListCtrl, IUnknown, "3D6A8F21-5C47-4E9B-A1D3-7F20C8B95E64", ZV_METHODS_ILWListCtrl)

// Kinds the module reaches only by their GUID.
namespace LWKind {
inline constexpr GUID ImageElement = MakeGuid("E24F8CBD-ADFB-468B-BB54-F4301E5C6531");  // an image element
inline constexpr GUID Element43 = MakeGuid("43A46F88-100E-47B9-A23E-9CD5D2D59069");  // plain element
inline constexpr GUID LayoutElement = MakeGuid("0BE9108E-D36F-41B2-9FAF-6E0A7D53985F");
inline constexpr GUID RichText = MakeGuid("84C8769A-EEBB-4304-BC37-1420E5766AE9");
inline constexpr GUID CheckBox = MakeGuid("A51E769A-A00A-4164-93C4-E4042A97B3ED");
inline constexpr GUID TabsPanel = MakeGuid("7E004DA4-85E2-4E73-A502-8C6B1C1FEC83");
inline constexpr GUID Label = MakeGuid("69AD07EA-62E0-4E59-BC30-2DA4A934A1E5");
}  // namespace LWKind

// Check boxes: the checked state ({A51E769A-...}). A click on an enabled check box flips
// it and raises LWEvent::CheckChanged with "bChecked" (SetCheck raises nothing).
ZV_INTERFACE(ILWCheckBox, IUnknown, "A51E769A-A00A-4164-93C4-E4042A97B3ED")
virtual HRESULT STDMETHODCALLTYPE SetCheck(BOOL checked) = 0;
virtual HRESULT STDMETHODCALLTYPE GetCheck(BOOL* checked) = 0;
ZV_INTERFACE_END

// Radio groups (layout kind "radiogroup", items of kind "radio" inside): one item
// selected at a time, by name. A click on an item of an enabled group selects it and
// raises LWEvent::RadioChanged on the group (SelectItem raises nothing). E_FAIL for a
// name no item of the group bears; GetSelectedItem: E_FAIL (null) while none is selected.
ZV_INTERFACE(ILWRadioGroup, IUnknown, "64CC7C7B-4751-4EF6-B38F-4493647115B1")
virtual HRESULT STDMETHODCALLTYPE SelectItem(LPCWSTR name) = 0;
virtual HRESULT STDMETHODCALLTYPE GetSelectedItem(BSTR* name) = 0;
ZV_INTERFACE_END

// The framework's font object ({208308FE-...}, made through the plug-in core): it holds
// the framework's default font until 33. LoadThemeFont loads a theme font by name (the
// skin's theme-font table); 34. GetThemeFont gives the name loaded (empty: the default).
#define ZV_METHODS_ILWFont(X, I)                                                                         \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, \
           26, 27, 28, 29, 30, 31, 32)                                                                   \
  X(HRESULT, LoadThemeFont, (LPCWSTR name), (name))                                                      \
  X(HRESULT, GetThemeFont, (BSTR * name), (name))
ZV_DECLARE_INTERFACE(ILWFont, IUnknown, "208308FE-CD22-4420-BF71-80396E326181", ZV_METHODS_ILWFont)

// The callback through which a tabs panel has the page of a tab made, the first time the
// tab is pushed or activated: (the tab button, the panel's page container as the page's
// parent, out page with one reference). A failure leaves the tab without a page.
#define ZV_METHODS_ITabPageCreateEvt(X, I) \
  X(HRESULT, CreateTabPage, (ILWObject * tab, ILWObject * parent, IUnknown * *page), (tab, parent, page))
ZV_DECLARE_INTERFACE(ITabPageCreateEvt, IUnknown, "2E7C41B9-3D58-4F0A-8C61-95A4B7D2E013", ZV_METHODS_ITabPageCreateEvt)

// The tabs panel ({7E004DA4-...}, layout kind "tabs"): a strip of tab buttons (its
// children, laid out from the left, "tabwidth" wide, 96 by default) and the pages they
// select. The panel shows the page of the tab pushed or activated last and hides the
// pages of the others; it has each page made through its creator the first time, inside
// its page container, and keeps it.
ZV_INTERFACE(ILWTabsPanel, IUnknown, "7E004DA4-85E2-4E73-A502-8C6B1C1FEC83")
virtual HRESULT STDMETHODCALLTYPE ShowTabStrip(BOOL show) = 0;
// Where the pages are placed (their parent).
virtual HRESULT STDMETHODCALLTYPE SetPageContainer(IUnknown* container) = 0;
virtual HRESULT STDMETHODCALLTYPE SetPageCreator(ITabPageCreateEvt* creator) = 0;
ZV_INTERFACE_END

// A tab button ({6D8A7D0F-...}, layout kind "tabbutton"), a child of a tabs panel or of
// a side bar's tab strip. Its value is its check state: 0 normal, 3 pushed. A change of
// the pushed state raises LWEvent::TabPushChanged with "bPushed" on the button, and
// pushing it shows its page; a click pushes it and releases the other tabs of its panel.
// SetTabFonts: the fonts (ILWFont) of the pushed and of the normal look. SetCheckMode(1):
// the button keeps its pushed state (a tab). Activate: the panel shows the tab's page.
ZV_INTERFACE(ILWTabButton, IUnknown, "6D8A7D0F-DB2D-431E-B439-0802ECF1AABC")
virtual HRESULT STDMETHODCALLTYPE SetTabValue(LONG value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetTabValue(LONG* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetTabFonts(IUnknown* pushedFont, IUnknown* normalFont) = 0;
virtual HRESULT STDMETHODCALLTYPE SetCheckMode(LONG mode) = 0;
virtual HRESULT STDMETHODCALLTYPE Activate() = 0;
ZV_INTERFACE_END

// The host's plain message box ({A870FF03-...}, made through the plug-in core): InitBox,
// SetBoxText, then RunModal over the owner window answers the button pressed (1: OK).
#define ZV_METHODS_ILWMessageBox(X, I)                  \
  X(HRESULT, InitBox, (), ())                           \
  X(HRESULT, SetBoxText, (LPCWSTR text), (text))        \
  X(LONG, RunModal, (HWND owner), (owner))
ZV_DECLARE_INTERFACE(ILWMessageBox, IUnknown, "A870FF03-8EE3-4CA2-A223-5B245A176C08", ZV_METHODS_ILWMessageBox)

// ---------------------------------------------------------------------------------------
// Windows

// Show commands of ILWWindowCore::ShowWnd.
constexpr INT SW_HIDE = 0;
constexpr INT SW_SHOWNOACTIVATE = 4;
constexpr INT SW_SHOW = 5;
constexpr INT SW_RESTORE = 9;
// SetWndPos.
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
constexpr UINT SWP_NOSIZE = 0x1;
constexpr UINT SWP_NOMOVE = 0x2;

#define ZV_METHODS_ILWWindowCore(X, I)                                                       \
  /* 1: makes the native window (once); the window then reports its messages */              \
  X(HRESULT, CreateWnd, (HWND parent, const RECT* rect, DWORD style), (parent, rect, style)) \
  X(HRESULT, ShowWnd, (INT command), (command))                                              \
  /* 3: destroys the window: message 906 to its message sinks, then its elements go */       \
  X(HRESULT, CloseWnd, (), ())                                                               \
  X(HRESULT, GetWndHandle, (HWND * out), (out))                                              \
  X(HRESULT, SetTitle, (LPCWSTR title), (title))                                             \
  X(HRESULT, GetTitle, (BSTR * out), (out))                                                  \
  X(HRESULT, SetWndSize, (LONG cx, LONG cy), (cx, cy))                                       \
  X(HRESULT, IsWndVisible, (BOOL * visible), (visible))
ZV_DECLARE_INTERFACE(ILWWindowCore, IUnknown, "5EF9D731-6286-480C-9084-7EED19371A70", ZV_METHODS_ILWWindowCore)

// Pop-up-like windows: shown at an owner element, closed when they lose the focus.
#define ZV_METHODS_ILWPopupWindow(X, I)                                                \
  X(HRESULT, PopupAt, (IUnknown * owner, const RECT* screenRect), (owner, screenRect)) \
  X(HRESULT, ClosePopup, (), ())
ZV_DECLARE_INTERFACE(ILWPopupWindow, IUnknown, "AC027D52-3C6B-4F51-8BEB-771B6A1C8166", ZV_METHODS_ILWPopupWindow)

#define ZV_METHODS_ILWWindow(X, I)                                  \
  X(HRESULT, DoModal, (HWND owner, LONG * result), (owner, result)) \
  X(HRESULT, EndModal, (LONG result), (result))
// A window's own interface may declare a DoModal of other arguments (the message box
// does). The forwarder of this one then hides it inside the wrapper's chain of bases,
// which is harmless: the window class names both with a using-declaration.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
ZV_DECLARE_INTERFACE(ILWWindow, IUnknown, "4FF1A1C0-C91E-4322-A068-77DA38B1C3D4", ZV_METHODS_ILWWindow)
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// 3. BringToFront: the window comes in front of the host's other windows.
// 4. SetWndPos: SetWindowPos on the window's own handle (insertAfter HWND_TOPMOST keeps
//    it above every window that is not topmost; SWP_NOSIZE, SWP_NOMOVE keep its place).
#define ZV_METHODS_ILWWindowBase(X, I)                                                    \
  X(HRESULT, GetRootElement, (ILWObject * *out), (out))                                   \
  X(HRESULT, CenterWindow, (HWND relativeTo), (relativeTo))                               \
  X(HRESULT, BringToFront, (), ())                                                        \
  X(HRESULT, SetWndPos, (HWND insertAfter, INT x, INT y, INT cx, INT cy, UINT flags), \
    (insertAfter, x, y, cx, cy, flags))
ZV_DECLARE_INTERFACE(ILWWindowBase, IUnknown, "070D8469-C7A1-489A-ADCD-B234CE528731", ZV_METHODS_ILWWindowBase)

#define ZV_METHODS_ILWWindowPart28(X, I) X(HRESULT, SetWndOpacity, (BYTE alpha), (alpha))
ZV_DECLARE_INTERFACE(ILWWindowPart28, IUnknown, "A0628F96-C08C-476B-BECF-9CF312CAA06C", ZV_METHODS_ILWWindowPart28)

#define ZV_METHODS_ILWWindowPart32(X, I) X(HRESULT, FlashWnd, (BOOL invert), (invert))
ZV_DECLARE_INTERFACE(ILWWindowPart32, IUnknown, "13AA29E1-06B3-4A5F-9647-B40E620B0CF5", ZV_METHODS_ILWWindowPart32)

// The OLE drop target, as windows answer it.
#define ZV_METHODS_IDropTarget(X, I)                                                                           \
  X(HRESULT, DragEnter, (IDataObject * data, DWORD keys, POINTL pt, DWORD * effect), (data, keys, pt, effect)) \
  X(HRESULT, DragOver, (DWORD keys, POINTL pt, DWORD * effect), (keys, pt, effect))                            \
  X(HRESULT, DragLeave, (), ())                                                                                \
  X(HRESULT, Drop, (IDataObject * data, DWORD keys, POINTL pt, DWORD * effect), (data, keys, pt, effect))
ZV_DECLARE_INTERFACE(IDropTarget, IUnknown, "00000122-0000-0000-C000-000000000046", ZV_METHODS_IDropTarget)

// The extension host of an element {B8823205-...}: an element that lays out the host's
// extension buttons (a tool bar's panel).
//  1. GetHostWindow: the window the element is shown in (one reference);
//  2. AttachLayout: attaches an extension layout object (the element keeps it);
//  3, 4. the element's two refresh operations: its layout, then its extensions.
#define ZV_METHODS_IExtensionHost(X, I)                   \
  X(HRESULT, GetHostWindow, (IUnknown * *out), (out))     \
  X(HRESULT, AttachLayout, (IUnknown * layout), (layout)) \
  X(HRESULT, RefreshLayout, (), ())                       \
  X(HRESULT, RefreshExtensions, (), ())
ZV_DECLARE_INTERFACE(IExtensionHost, IUnknown, "B8823205-8277-432E-A8EC-32AFBF58B5C4", ZV_METHODS_IExtensionHost)

// ---------------------------------------------------------------------------------------
// Text styles

// A style over a range of a text element's characters (a link look, for example). The
// host makes it (class = interface = its IID, through the plug-in core); AttachTo gives
// it to a text element, which keeps it.
// SetRange: characters first..last (both included) of the element's text.
#define ZV_METHODS_ILWTextStyle(X, I)                            \
  X(HRESULT, LoadThemeStyle, (LPCWSTR themeStyle), (themeStyle)) \
  X(HRESULT, SetStyleName, (LPCWSTR name), (name))               \
  X(HRESULT, Enable, (BOOL on), (on))                            \
  X(HRESULT, SetRange, (LONG first, LONG last), (first, last))   \
  X(HRESULT, AttachTo, (IUnknown * element), (element))
ZV_DECLARE_INTERFACE(ILWTextStyle, IUnknown, "6C75C0AE-217A-41AE-8BB0-05E0C300C84E", ZV_METHODS_ILWTextStyle)

// ---------------------------------------------------------------------------------------
// Pop-up menus

struct ILWMenuItem;  // lw/LWList.h

// An item of a menu: id 0 is a separator. The chosen id is what TrackPopup answers.
// Menus also hold item objects (CreateMenuItem, AppendMenuItem; lw/LWList.h): a chosen
// item object raises its element event 0x66 {"name": its name} before TrackPopup
// answers, and its id is its position among the menu's items, counted from 1.
ZV_INTERFACE(ILWPopupMenu, IUnknown, "99191728-BEDC-4D94-ADB2-B530E6CA691B")
virtual HRESULT STDMETHODCALLTYPE AppendItem(DWORD id, LPCWSTR text, DWORD flags) = 0;
virtual HRESULT STDMETHODCALLTYPE AppendSeparator() = 0;
virtual HRESULT STDMETHODCALLTYPE GetItemCount(LONG* count) = 0;
virtual HRESULT STDMETHODCALLTYPE GetItem(LONG index, DWORD* id, BSTR* text, DWORD* flags) = 0;
// Shows the menu for owner at the screen point; *chosen gets the picked id (0 = none).
virtual HRESULT STDMETHODCALLTYPE TrackPopup(IUnknown* owner, LONG x, LONG y, DWORD* chosen) = 0;
// The menu's initialisation after it is made (both values 0).
virtual HRESULT STDMETHODCALLTYPE Init(LONG style, LONG flags) = 0;
// A new item object of this menu (one reference), not yet shown; AppendMenuItem shows it
// after the items before it.
virtual HRESULT STDMETHODCALLTYPE CreateMenuItem(ILWMenuItem** out) = 0;
virtual HRESULT STDMETHODCALLTYPE AppendMenuItem(ILWMenuItem* item) = 0;
ZV_INTERFACE_END
constexpr DWORD LWMF_GRAYED = 0x1;
constexpr DWORD LWMF_CHECKED = 0x8;

// ---------------------------------------------------------------------------------------
// Functions of the framework

namespace Util::LW {
// A new framework object of class clsid queried for iid (one reference in *out): the
// element kinds above, windows (ILWWindowCore), the picture control (ILWControlCore),
// pop-up menus. E_POINTER for null out, CLASS_E_CLASSNOTAVAILABLE for an unknown class.
HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** out);

// Builds a layout, named "<storage>File.xml|Node" (a name without a storage prefix is
// looked up under pluginId + "xtml:"). When *element is null, a new element of the
// layout node's kind is made into it (one reference); otherwise the layout is loaded into
// that element: the node's attributes become its metadata, the node's children its
// children. Besides, "name", "text", "rect" (left,top,right,bottom in the parent),
// "visible", "enabled" and "file" (the storage name of what an image or picture element
// shows) set the element's own values. The element gets its metadata (ILWObject::SetMetadata on the object the
// framework calls) before its children are built. A non-null parent receives the element
// as its last child (unless it is already its child). Results: S_OK; E_POINTER for null
// element; E_INVALIDARG for a null or malformed name; E_FAIL for a missing file, a file
// that is not a well-formed layout, a missing node or an unknown element kind. Nothing
// is attached to the parent on failure, and a new element is not kept.
HRESULT RawCreateLWElementByXtml(LPCWSTR layout, ILWObject** element, IUnknown* parent, LPCWSTR pluginId,
                                 DWORD flag);

// 1 when the user has the system's accessibility aids (a screen reader) on, else 0.
BOOL IsAccessibilityEnabled();

// Shows menu below the owner element (at its rectangle's bottom-left); the picked id, 0
// for none or on failure.
DWORD PopupMenu(ILWPopupMenu* menu, IUnknown* owner);

// Sends a frame message to element (its message handler, then upwards): the handler's
// result, 0 for a null element or record.
LRESULT DispatchFrameMsg(IUnknown* element, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);

// The pointer of a pointer message (LWMsg) in element's own coordinates (relative to
// its rectangle's top-left); (0, 0) for a null element or record.
POINT PointInElement(IUnknown* element, const LWMsgRecord* msg);
// The native window (frame) that shows element: the handle of its nearest window
// ancestor, itself included; null when it is in none or that window has no handle yet.
HWND GetElementFrame(IUnknown* element);
// The window calls of the platform, on the framework's own windows: InvalidateRect
// marks rect (in element coordinates of the window's root; null: all) for repainting and
// UpdateWindow repaints what is marked at once. FALSE for a null window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);
}  // namespace Util::LW

// Layout metadata: the values of a metadata bag (ILWObject::SetMetadata) as the kind
// the caller asks for. Get allocates the value; the caller frees it with FreeData.
namespace Util::Metadata {
enum Kind : DWORD {
  kText = 1,    // *value: a zero-terminated char16_t text
  kNumber = 2,  // *value: a LONG
  kColor = 3,   // *value: a DWORD ARGB, from "#AARRGGBB", "#RRGGBB" (opaque) or "a,r,g,b"
  kRect = 4,    // *value: a RECT, from "left,top,right,bottom"
  kBool = 5,    // *value: a BOOL, from "1"/"0"/"true"/"false"
};
// S_OK with *value; E_INVALIDARG for null arguments or an unknown kind; E_FAIL (null)
// when the key is missing or its text does not read as the kind.
HRESULT Get(IRZData* metadata, LPCWSTR key, DWORD kind, void** value);
void FreeData(void* value);
}  // namespace Util::Metadata

// An anchor: places a child element inside its parent's rectangle by offsets from the
// chosen edges. Flags: which edges the offsets are taken from.
class CLWAnchor {
 public:
  enum : DWORD { kLeft = 0x1, kTop = 0x2, kRight = 0x4, kBottom = 0x8 };
  CLWAnchor() = default;
  CLWAnchor(DWORD flags, LONG dx, LONG dy, LONG cx, LONG cy) : m_flags(flags), m_dx(dx), m_dy(dy), m_cx(cx), m_cy(cy) {}
  // The child's rectangle inside parent: from the left (or right) edge at dx, from the
  // top (or bottom) at dy, cx by cy; with both left and right (top and bottom) set the
  // child stretches between the two offsets.
  RECT Place(const RECT& parent) const;
  // Place, applied to element inside the rectangle of its parent; E_FAIL without one.
  HRESULT Apply(IUnknown* element) const;

  // Point anchors: AddAnchor ties the point own names on the placed rectangle to the
  // point reference names on rect, moved by (dx, dy); flags kLeft, kRight, kCenterX name
  // an x and kTop, kBottom, kCenterY a y (a side of flags naming neither ties nothing on
  // that axis). A later anchor of the same point wins. GetAnchorResult places a
  // rectangle of size: an axis tied on both of its sides stretches between them, one tied
  // point places it by that point, an untied axis starts at 0.
  enum : DWORD { kCenterX = 0x10, kCenterY = 0x20 };
  void AddAnchor(DWORD own, DWORD reference, const RECT& rect, LONG dx, LONG dy);
  RECT GetAnchorResult(SIZE size) const;

 private:
  DWORD m_flags = kLeft | kTop;
  LONG m_dx = 0, m_dy = 0, m_cx = 0, m_cy = 0;
  struct Tie {
    bool set = false;
    LONG value = 0;
  };
  Tie m_ties[6];  // left, right, centre x, top, bottom, centre y
};
