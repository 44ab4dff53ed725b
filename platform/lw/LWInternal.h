// Private to the UI framework stand-in: the state behind every element and the
// framework's own operations on it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lw/LW.h"

namespace lwimpl {

std::string Utf8(std::u16string_view text);
std::u16string Utf16(std::string_view text);
std::u16string ToText(LPCWSTR text);
std::string RectText(const RECT& r);  // "left,top,right,bottom"

// The state of one element. Its COM object owns it; the registry finds it from any
// pointer to the element or to its outer object.
class ElementCore {
 public:
  struct Child {
    ComPtr<IUnknown> held;  // what the parent keeps: the child's outer object, else the child
    ElementCore* core = nullptr;
  };
  struct EventSink {
    LONG first = 0;
    LONG last = 0;
    ComPtr<ILWElementEventSink> sink;
  };

  ElementCore(std::u16string kind);
  virtual ~ElementCore();
  ElementCore(const ElementCore&) = delete;
  ElementCore& operator=(const ElementCore&) = delete;

  // The element's own (non-delegating) identity.
  virtual IUnknown* OwnUnknown() = 0;
  // What the framework calls and hands out: the outer object when attached.
  IUnknown* Self() { return outer ? outer : OwnUnknown(); }
  ComPtr<ILWObject> Handed() { return QueryAs<ILWObject>(Self()); }

  void Record(const char* method, const std::string& args = {});

  // Tree operations; child is any pointer to an element or its outer object.
  HRESULT Append(IUnknown* child);
  HRESULT Remove(ElementCore* child);
  ElementCore* FindDescendant(const std::u16string& wanted);

  // The look of the element, drawn within rect: background element, background, border,
  // frame, picture, head tags, mark, text (LWRender.cpp; LWStandin.h says what each comes
  // from). A frame element draws its children inside its frame as well.
  void DrawLook(Canvex::Canvas* canvas, const RECT& rect);
  // The size the element measures itself at: its text on one line in its font, a head its
  // size, each with the margins; {0, 0} for other kinds.
  SIZE Measure();
  // What a kind draws over its look (a list's rows, an empty rich edit's cue text).
  virtual void DrawContent(Canvex::Canvas*, const RECT&) {}

  // Hooks of the kinds: child has just joined this element (Append); the framework has
  // destroyed this element's children and is about to let it go (DestroyCore).
  virtual void ChildAppended(ElementCore*) {}
  virtual void DroppedByFramework() {}
  // The user clicked the enabled element (the default event handling of a click, after
  // the element's sinks heard it): check boxes flip, radio items and tabs are chosen.
  virtual void UserClicked() {}

  std::u16string kind;
  std::u16string name;
  std::u16string text;
  RECT rect{0, 0, 0, 0};
  bool visible = true;
  bool enabled = true;
  bool destroyed = false;
  IUnknown* outer = nullptr;  // not referenced
  ElementCore* parent = nullptr;
  std::vector<Child> children;
  ComPtr<IRZData> metadata;
  std::vector<EventSink> eventSinks;
  std::vector<ComPtr<ILWElementMsgSink>> msgSinks;
  std::vector<ComPtr<ILWElementDestroyedSink>> destroyedSinks;
  std::vector<std::string> calls;
  std::vector<std::pair<LONG, LONG_PTR>> options;
  DWORD background = 0;  // ARGB; 0 = none
  std::u16string picture;  // image and picture kinds: the storage name of what they show
  std::optional<DWORD> textColor;  // ARGB from ILWTextElement::SetTextColor
  std::u16string themeFont;        // a font object's theme font; wins over the "font" metadata
  // Check boxes and radio items draw a box before their text, filled when marked.
  enum class Mark { None, Box };
  Mark mark = Mark::None;
  bool marked = false;
  RECT margins{0, 0, 0, 0};        // SetMargins (ILWElementOps, ILWElementStyle)
  ComPtr<IUnknown> backgroundElement;
  bool grayed = false;
  DWORD frameColor = 0;   // frame elements
  DWORD fillBottom = 0;   // fill elements: the gradient's bottom colour (background is the top)
  bool checked = false;   // menu items
  bool separator = false;
  ComPtr<IRZData> itemData;  // menu items: their named data bags
  std::u16string preventTag;  // head elements: the block mark and the first status tag
  std::u16string statusTag;
  LONG headSize = 0;
  LONG headOption = 0;
  std::optional<RECT> selection;   // marquee kind: the selection, in the element's coordinates
  LONG aspectX = 0, aspectY = 0;   // marquee kind: the aspect the user's selections keep (0: free)
};

// The element behind p (by its identity or its outer object's); null when none.
ElementCore* Lookup(IUnknown* p);
// The top-left of core's rectangle in the coordinates of its tree's root (the sum of its
// and its ancestors' offsets below the root); (0, 0) for the root itself.
POINT OriginInRoot(const ElementCore* core);

// A new element of a layout kind ("object", "panel", "text", "image", "picture",
// "button", "edit", "richedit", "check", "web", "window", "tabs", "tabbutton", "list",
// "frame", "fill", "head", "menuitem", "menuroute", "radiogroup", "radio", "marquee");
// null for an unknown kind.
ComPtr<IUnknown> CreateKind(const std::u16string& kind);
// The class of Util::LW::CreateObject; null for an unknown class.
ComPtr<IUnknown> CreateClass(REFCLSID clsid);
// A new font object (ILWFont).
ComPtr<IUnknown> CreateFontObject();

// The framework's event path: the handler of the object it calls, which by default
// delivers to the element's sinks.
HRESULT RaiseOn(ElementCore* core, LONG id, IRZData* arg, LWEventRecord* record);
// The framework's message path: the element, then its ancestors, until one answers.
LRESULT DispatchOn(ElementCore* core, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
// The framework's destruction of an element (see LWStandin::Destroy).
void DestroyCore(ElementCore* core);

// Live framework objects (elements, menus).
void CountObject(int delta);
std::size_t LiveObjects();
std::vector<ElementCore*> LiveElements();

// A menu extension that the extension route adds to the menus of its key.
struct MenuExtension {
  GUID key{};
  std::u16string name, text;
  ComPtr<IRZData> properties;
};
std::vector<MenuExtension> MenuExtensionsOf(REFGUID key);
// What TopFrameFromPoint answers.
HWND TopFrame();

// Scripted answers. A menu choice is an item id, or an item's text that the menu turns
// into its id (idOfText).
struct MenuChoice {
  DWORD id = 0;
  std::u16string text;
  bool byText = false;
};
// Drawing for the kinds' content: a filled rectangle, and one line of text in the
// default theme font, vertically centred, with an end ellipsis.
void FillArea(Canvex::Canvas* canvas, const RECT& area, DWORD argb);
void DrawTextLine(Canvex::Canvas* canvas, const std::u16string& text, const RECT& box, DWORD argb);

// Whether a web control made now hosts a Flash object (LWStandin::SetWebHostsFlash).
bool WebControlsHostFlash();
DWORD NextMenuChoice(const std::function<DWORD(const std::u16string& text)>& idOfText);
// Calls the modal handler for window; false without one.
bool RunModal(IUnknown* window, LONG* handlerResult);

}  // namespace lwimpl
