// Control surface of the UI framework's stand-in, for the stand-in host and tests: look
// elements up, raise events and messages on them, read what the module did to them
// (recorded calls, rectangle, visibility, text, metadata, advised sinks), destroy them,
// draw a tree onto a canvas or write it as a picture, script pop-up menus and modal
// loops, and count what is alive. Module code never includes this header. UI thread only.
//
// Elements are named by any pointer to them: the element itself, any of its interfaces,
// or its outer object.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "lw/LW.h"

namespace LWStandin {

// The element behind p (its own identity, not the outer object); null when p is none.
IUnknown* ElementOf(IUnknown* p);
// The first element called name in the subtree of root (root included), as the
// framework hands it out (the outer object when one is attached); null when none.
ComPtr<ILWObject> Find(IUnknown* root, const std::u16string& name);
// The first live element called name, wherever it is (a window that has no parent among
// them), as the framework hands it out; null when none.
ComPtr<ILWObject> FindLive(const std::u16string& name);
// The outer object attached to the element, or null.
IUnknown* OuterOf(IUnknown* element);

// Raises event id on the element as the framework does: the element's event handler
// (the outer object's when attached), then the element's sinks for id. The handler's
// HRESULT; E_INVALIDARG when p is no element. A click (LWEvent::Click) is the user's:
// it flips a check box, selects a radio item and pushes a tab button as well.
// Closing a window (ILWWindowCore::CloseWnd) destroys it as Destroy does.
HRESULT RaiseEvent(IUnknown* element, LONG id, IRZData* arg = nullptr);
// Sends a frame message to the element and then to its ancestors until one answers
// non-zero (the sinks receive the element as the source). data0 lands at byte offset 16.
LRESULT RaiseMessage(IUnknown* element, DWORD message, DWORD data0 = 0, DWORD data1 = 0);
// A pointer message (LWMsg::PointerMove, LeftDown, ...) at (x, y) in element's own
// coordinates, sent as RaiseMessage sends (the position travels in root coordinates).
LRESULT PointerMessage(IUnknown* element, DWORD message, LONG x, LONG y);
// The user draws the selection of a marquee element: it takes the selection (its height
// made to follow the locked aspect, when one is set) and raises LWEvent::SelectionChanged.
// E_INVALIDARG for anything but a marquee.
HRESULT DragSelection(IUnknown* marquee, RECT selection);
// The marquee's selection, zero when none was set.
RECT Selection(IUnknown* marquee);
// Destroys the element as the framework does: event 4098 on it, its destroyed sinks,
// then its children (each the same way), its sinks dropped, Uninitialize on the object
// the framework calls, and it leaves its parent. A destroyed element refuses new sinks.
void Destroy(IUnknown* element);

// What the element recorded: one line per framework operation called on it, in order,
// such as "SetText(Hello)" or "SetMetadata(text=Hi)".
std::vector<std::string> Calls(IUnknown* element);
void ClearCalls(IUnknown* element);
std::u16string Name(IUnknown* element);
std::u16string Kind(IUnknown* element);
std::u16string Text(IUnknown* element);
RECT Rect(IUnknown* element);
bool Visible(IUnknown* element);
bool Enabled(IUnknown* element);
bool Destroyed(IUnknown* element);
// The metadata text under key, empty when missing.
std::u16string Metadata(IUnknown* element, const std::u16string& key);
// Counts of sinks advised on the element (event sinks, message sinks, destroyed sinks).
std::size_t EventSinkCount(IUnknown* element);
std::size_t MessageSinkCount(IUnknown* element);
std::size_t DestroyedSinkCount(IUnknown* element);
// The element's children as the framework hands them out.
std::vector<ComPtr<ILWObject>> Children(IUnknown* element);

// Draws the visible tree of root onto canvas with root's top-left at (x, y): each element
// gets draw event 901 (its handler draws it; the default draws its look) before its
// children. Child rectangles are relative to their parent. Whatever an element's
// handler draws lands only inside its rectangle and its ancestors' (the canvas's clip).
//
// An element's default look, each part drawn when present:
// - background: a panel's SetBackground, else the "bkcolor" metadata; border "bordercolor";
// - picture: the file of an image or picture element, stretched over its rectangle; a
//   contact head draws its file (the host's default head without one) inside its
//   margins, greyed when it is grey, with its status tag and block mark in the bottom
//   right corner; a frame element draws a one-pixel frame of its colour and its children
//   inside it; a fill element fills with its colour or its top-to-bottom gradient; an
//   element's background element is drawn first;
// - mark: check boxes and radio items draw a box at their left, filled when checked or
//   selected, and their text after it;
// - text, in its rectangle: the theme font of a font object it was given (a tab button's
//   pushed or normal font), else the one named by the "font" metadata (size and weight
//   from the skin's table, LoadThemeFonts; unknown or none: the table's "" entry, else 9
//   points normal), "fontsize" points instead of the table's size, colour
//   ILWTextElement::SetTextColor, else "textcolor", else opaque black (grey for a disabled
//   element); format "textformat" (Windows text flags, decimal or 0x-hex, as
//   canvex/standin/Text.h honours them), else by kind: buttons and tab buttons centred on
//   one line with an end ellipsis, edit fields, check boxes and radio items left on one
//   line, vertically centred, a little inset; others left and top, wrapped.
bool Render(IUnknown* root, Canvex::Canvas* canvas, LONG x = 0, LONG y = 0);

// Writes a picture of root as a PNG file at localPath, root's size: a white page, then
// Render(root). The one call for a picture of a window or page. False with *error (when
// given) saying why: root is no element, hidden or of no size, the text font is missing,
// or the file cannot be written.
bool WritePicture(IUnknown* root, const std::string& localPath, std::string* error = nullptr);

// The skin's theme fonts: replaces the table from theme-font name to size and weight with
// the file's (<ThemeFonts><Font name="..." size="points" weight="normal|bold"/>...). The
// host loads it with the skin. False, the table unchanged and *error set, for a file that
// does not read or an entry without a positive size or a known weight.
bool LoadThemeFonts(const std::string& localPath, std::string* error = nullptr);

// ---- kinds with a state of their own
// The user types text into an edit or rich edit: it becomes the element's text and the
// element notifies LWEvent::EditNotify with LW_EN_CHANGE (a program's SetText does not).
void TypeText(IUnknown* edit, const std::u16string& text);
// A rich edit's cue text, its format for all text (or its default format), and whether
// EM_CANPASTE answers that the clipboard holds something to paste (false at first).
std::u16string CueText(IUnknown* edit);
CHARFORMATW CharFormat(IUnknown* edit, bool defaultFormat = false);
void SetCanPaste(IUnknown* edit, bool canPaste);
// A list's row texts and second texts.
std::vector<std::u16string> ListRows(IUnknown* list);
std::vector<std::u16string> ListSecondTexts(IUnknown* list);
// Whether web controls made from now on host a Flash object (true at first); what a web
// control's Flash object was told ("AllowScriptAccess=never", in order) and the address
// it loaded.
void SetWebHostsFlash(bool hosts);
std::vector<std::string> FlashSettings(IUnknown* web);
std::u16string LoadedUrl(IUnknown* web);
// A mark-up text's nodes: their type and a copy of their bag.
std::vector<std::pair<std::u16string, ComPtr<IRZData>>> MarkupNodes(IUnknown* text);

// Pop-up menus answer the next scripted choice (0 when none is queued).
void QueueMenuChoice(DWORD id);
// A choice by the item's text: the menu answers the id of its first enabled item with
// that text, 0 when it has none (a user cannot pick a disabled item).
void QueueMenuChoiceByText(std::u16string text);
// What a menu shows, item by item: id (0 for a separator), text, enabled and checked.
struct MenuItemView {
  DWORD id = 0;
  std::u16string text;
  bool enabled = true;
  bool checked = false;
};
std::vector<MenuItemView> MenuItems(ILWPopupMenu* menu);
// A menu extension registered under routeKey: every menu extension route of that key
// adds an item {name, text, "pProperties" = a copy of properties} to the menus it
// serves (lw/LWList.h).
void AddMenuExtension(REFGUID routeKey, std::u16string name, std::u16string text, IRZData* properties);
// The frame Util::LW::TopFrameFromPoint answers (null until set).
void SetTopFrame(HWND frame);
// Modal loops: DoModal calls handler(window) and answers EndModal's result when the
// handler called it, else what the handler returned. Without a handler DoModal answers
// E_FAIL (no modal loop can run here).
void SetModalHandler(std::function<LONG(IUnknown* window)> handler);

// What Util::LW::IsAccessibilityEnabled answers (default FALSE).
void SetAccessibilityEnabled(BOOL enabled);

// Live framework objects (elements, windows, menus) and live elements with sinks.
std::size_t LiveObjectCount();
// What is alive, one line per object ("<kind> <name>"), for failure messages.
std::string LiveObjectReport();
// Drops the scripted choices, the modal handler, the accessibility answer, the menu
// extensions and the top frame; web controls host Flash again. Live objects are not
// touched.
void Reset();

}  // namespace LWStandin
