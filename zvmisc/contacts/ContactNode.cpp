/*
 * Implements one contact entry of a list as a control: a head child, text labels and an animated
 * icon, which the node lays out and paints itself. Many setters store a value and mark the layout
 * dirty; the next draw event then recomputes the part rectangles and paints from them, and pointer
 * hit tests read the same rectangles. Pointer enter and leave drive a small state object that
 * picks the background and head style, while clicks, drags and tip requests are raised as events
 * for listeners. Three timers shake the head, flash the text colours and step the icon frames. Set
 * the uin before the head, because attaching a head reads it.
 */
#include "contacts/ContactNode.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "contacts/ContactPeer.h"
#include "coreaid/CoreAid.h"
#include "foundation/ElementHelpers.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "trellis/RZTimer.h"
#include "trellis/Trellis.h"
#include "win32/WinUser.h"

using namespace ZVContactNode;

namespace {

constexpr LONG kRedrawResize = 1;
// ApplyVisualState gives the head this option in state 2 and kHeadOptionNormal in the other
// states.
constexpr LONG kHeadOptionSelected = 33;
constexpr LONG kHeadOptionNormal = 76;
// The drag block is 8 words, 32 bytes. OnDragBegin leaves it zero except for word 6, bytes 24 to
// 27, which carries the uin.
constexpr LONG kDragBlockWords = 8;
constexpr LONG kDragUinWord = 6;

// The backgrounds every node shares: made by the first node and released through the
// host's shutdown queue, which runs before the module is unloaded; the holder itself
// goes with the module's statics at unload.
struct ContactNodeShared {
  ComPtr<IUnknown> iconBorder, selectedBackground, hoverBackground;
};
// The holder is built on the first call, so asking for it before a node exists just yields three
// empty pointers.
ContactNodeShared& Shared() {
  static ContactNodeShared shared;
  return shared;
}

// A frame element of colour holding child (null: none).
ComPtr<IUnknown> MakeFrame(DWORD argb, IUnknown* child) {
  ComPtr<ILWFrameElement> frame;
  // An empty result is allowed: a frame whose child could not be made is still returned, just
  // without content.
  if (!CoreCreateObjectAs(IID_OF(ILWFrameElement), &frame)) return {};
  frame->SetFrameColor(argb);
  if (child)
    if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(frame.Get())) ops->AppendChild(child);
  return ComPtr<IUnknown>(frame.Get());
}
ComPtr<IUnknown> MakeFill(DWORD top, DWORD bottom) {
  ComPtr<ILWFillElement> fill;
  if (!CreateFillElement(fill.ReleaseAndGetVoidAddressOf())) return {};
  fill->SetFillColors(top, bottom);
  return ComPtr<IUnknown>(fill.Get());
}

// Builds the three shared looks once. Nested calls run from the inside out, so the icon border is
// a fill inside a light frame inside a darker one.
void MakeSharedElements() {
  ContactNodeShared& shared = Shared();
  // One element is enough to count as made, so a partly failed build is not tried again and its
  // cleanup is queued once. If all three failed, the next node tries anew.
  if (shared.iconBorder || shared.selectedBackground || shared.hoverBackground) return;
  shared.iconBorder = MakeFrame(0xFFCE8A43, MakeFrame(0xFFFEF9F0, MakeFill(0xFFFCE8BE, 0xFFFCE8BE).Get()).Get());
  shared.selectedBackground = MakeFrame(0xFFFAE297, MakeFill(0xFFFDEDB0, 0xFFFCE99E).Get());
  shared.hoverBackground = MakeFrame(0xFFD2EEFF, MakeFill(0xFFC1F0FC, 0xFFC1F0FC).Get());
  Util::Misc::AddToDeadQueue(
      [] {
        // The elements move to a local first, so Shared() is already empty when they are released
        // at the end of the lambda. Code that runs during the release then finds no half-dead
        // pointers.
        ContactNodeShared gone = std::move(Shared());
        Shared() = ContactNodeShared{};
      },
      102);
}

RECT Offset(const RECT& r, LONG dx, LONG dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
RECT Grow(const RECT& r, LONG by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }
// The right and bottom edges are outside: {0, 0, 24, 24} contains x = 23 but not x = 24. An empty
// rectangle contains no point, so a part that was not placed cannot be hit.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

POINT PointOf(IRZData* bag) {
  // Without a bag the point is (-1, -1), which lies outside any part rectangle that starts at zero
  // or above.
  LONG x = -1, y = -1;
  if (bag) {
    bag->GetInt(u"nX", &x);
    bag->GetInt(u"nY", &y);
  }
  return {x, y};
}

// Asks an element for its size through the Measure call. A missing element or a failed call counts
// as {0, 0}, so an absent label takes no room in LayoutParts.
SIZE MeasureOf(IUnknown* element) {
  SIZE size{-1, -1};
  ComPtr<ILWControlExt> ext = QueryAs<ILWControlExt>(element);
  if (!ext || FAILED(ext->ExtCall(LWControlOp::Measure, reinterpret_cast<LONG_PTR>(&size), 0))) return {0, 0};
  return size;
}

void DrawElement(IUnknown* element, Canvex::Canvas* canvas, const RECT& rect) {
  // Parts that the current mode does not place keep an empty rectangle, and this test is what
  // hides them.
  if (IsEmpty(rect)) return;
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) ops->DrawTo(canvas, &rect);
}

// The node's kept values: stored, and handed out (nullAnswer for a null out).
template <class T, class V>
HRESULT Keep(T* slot, V value) {
  *slot = static_cast<T>(value);
  return S_OK;
}
template <class T, class Out>
HRESULT Give(const T& value, Out* out, HRESULT nullAnswer = E_INVALIDARG) {
  // The answer for a null out pointer differs by getter: E_INVALIDARG by default, E_POINTER for
  // GetIntroState and GetPrevented.
  if (!out) return nullAnswer;
  *out = static_cast<Out>(value);
  return S_OK;
}

// A metadata colour (ARGB) as a COLORREF.
bool MetadataColorRef(IRZData* bag, LPCWSTR key, DWORD* color) {
  void* value = nullptr;
  if (FAILED(Util::Metadata::Get(bag, key, Util::Metadata::kColor, &value))) return false;
  // The colour is copied out before its storage is freed. Alpha is dropped and red and blue trade
  // places: 0xFF112233 becomes 0x00332211.
  const DWORD argb = *static_cast<DWORD*>(value);
  Util::Metadata::FreeData(value);
  *color = ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
  return true;
}

}  // namespace

bool ZVContactNode::SharedElementsHeld() {
  const ContactNodeShared& shared = Shared();
  return shared.iconBorder || shared.selectedBackground || shared.hoverBackground;
}

CContactNode::CContactNode()
    : Base(zvmisc::lwdetail::InnerKind::Element),
      m_binder(this),
      m_shakeTimer(this),
      m_flashTimer(this),
      m_iconTimer(this) {
  // The handlers are only connected here. No timer runs until a SetInterval call names its
  // interface.
  RegisterCallback<TimerSink::kSlot_OnTimer>(m_shakeTimer, &CContactNode::OnShakeTimer);
  RegisterCallback<TimerSink::kSlot_OnTimer>(m_flashTimer, &CContactNode::OnOnlineFlashTimer);
  RegisterCallback<TimerSink::kSlot_OnTimer>(m_iconTimer, &CContactNode::OnIconFrameTimer);
  if (ComPtr<IListOptionService> options = HostService<IListOptionService>()) {
    // Mode 2 stands when the option service is missing. The stored byte is taken without a range
    // check, which is why the code that indexes kModes first tests for 0 to 4.
    BYTE mode = 2;
    options->GetOptionByte(8, 2, &mode, 0);
    m_mode = mode;
  }
  if (CreateImageControl(m_line.ReleaseAndGetVoidAddressOf()))
    m_line->SetPictureFile(u"platformres:SessionPanel\\line.png");
}

CContactNode::~CContactNode() {
  // Bindings and timers hold callbacks into this object, so they go before the members do. Each
  // timer is stopped, then loses its handlers, then its sink, so a sink that someone else still
  // references has no way back into the node.
  m_binder.UnbindAll();
  for (auto* timer : {&m_shakeTimer, &m_flashTimer, &m_iconTimer}) {
    EraseTimer(*timer);
    if (*timer) (*timer)->ClearHandlers();
    timer->ReleaseSink();
  }
  // The node owns the sort record; see SetSortRecord.
  delete m_sortRecord;
}

void CContactNode::EraseTimer(CHostEventSinkHolder<TimerSink>& timer) {
  // Id 0 matches the id that the SetInterval calls here pass, so this cancels exactly that
  // interval.
  if (timer) RZTimer::EraseTimerCallback(timer.Interface(), 0);
}

void CContactNode::Repaint() {
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(InnerObject())) ops->Redraw(0);
}

void CContactNode::Raise(LONG code, IRZData* bag) { static_cast<ILWElementPart20*>(this)->RaiseEvent(code, bag); }

ComPtr<IContactHead> CContactNode::Head() const { return QueryAs<IContactHead>(m_head.Get()); }

// The node's rectangle moved to origin (0, 0). Part rectangles use these coordinates, and Paint
// shifts them by the draw area's corner.
RECT CContactNode::ClientRect() {
  RECT rect{};
  static_cast<ILWElementOps*>(this)->GetRect(&rect);
  return {0, 0, rect.right - rect.left, rect.bottom - rect.top};
}

// ---- element methods

HRESULT CContactNode::Initialize(IUnknown* parent, LONG_PTR value) {
  if (CoreCreateObjectAs(IID_OF(ILWStateObject), &m_states)) {
    for (LONG state : {0, 1, 2}) m_states->AddState(state);
    // The rules read as from, to, event: enter (event 0) leads from 0 to 1, leave (event 1) from 1
    // back to 0, and event 2 from 1 to 2. No rule starts at state 2, so pointer events have no
    // rule to take a selected node out of it; SetVisualState does that.
    m_states->AddRule(0, 1, 0);
    m_states->AddRule(1, 0, 1);
    m_states->AddRule(1, 2, 2);
  }
  SetMargins(2, 0, 2, 0);
  static_cast<ILWElementOps*>(this)->SetOption(LWOption::AcceptMouse, 1);
  static_cast<ILWElementOps*>(this)->SetOption(LWOption::ClipChildren, 1);
  MakeSharedElements();
  return Base::Initialize(parent, value);
}

HRESULT CContactNode::Uninitialize() {
  // Timers and bindings stop before the base tears the element down, so no callback reaches a
  // half-closed node. The destructor repeats this for a node that was not uninitialized.
  for (auto* timer : {&m_shakeTimer, &m_flashTimer, &m_iconTimer}) EraseTimer(*timer);
  m_binder.UnbindAll();
  return Base::Uninitialize();
}

HRESULT CContactNode::SetMetadata(IRZData* bag) {
  // The base reads its own keys first, and its result is what the caller gets. A key below that is
  // absent or cannot be converted leaves the current value as it is.
  const HRESULT hr = Base::SetMetadata(bag);
  ComPtr<IUnknown> element;
  if (SUCCEEDED(Util::Metadata::TransMd2LWElement(bag, u"pressedBackground", element.ReleaseAndGetAddressOf())))
    SetPressedBackground(element.Get());
  if (SUCCEEDED(Util::Metadata::TransMd2LWElement(bag, u"hoverBackground", element.ReleaseAndGetAddressOf())))
    SetHoverBackground(element.Get());
  DWORD color = 0;
  if (MetadataColorRef(bag, u"nickNameTextColor", &color)) SetNickColor(color);
  if (MetadataColorRef(bag, u"remarkTextColor", &color)) SetIntroColor(color);
  RECT border{};
  if (SUCCEEDED(GetMetadataRect(bag, u"border", &border))) SetPadding(border.left, border.top, border.right, border.bottom);
  return hr;
}

HRESULT CContactNode::ExtCall(DWORD op, LONG_PTR a, LONG_PTR b) {
  // Only Measure is answered here. Mode 3 has a fixed width; the other modes answer -1 for the
  // width along with their height from kModes.
  if (op != LWControlOp::Measure) return Base::ExtCall(op, a, b);
  if (!a) return E_INVALIDARG;
  if (m_mode < 0 || m_mode > 4) return E_FAIL;
  *reinterpret_cast<SIZE*>(a) = m_mode == 3 ? SIZE{kMode3Width, kModes[3].height} : SIZE{-1, kModes[m_mode].height};
  return S_OK;
}

// Cases that return have consumed the event; those that break, and unknown ids, go on to
// ForwardEvent. Draw returns because Paint forwards it itself, at the point where the background
// belongs.
HRESULT CContactNode::HandleEvent(ILWObject* source, LONG id, IRZData* arg, LWEventRecord* record, LRESULT* result) {
  ComPtr<IUnknown> self(GetControllingUnknown());  // a listener may let the node go
  switch (id) {
    case LWEvent::Draw:
      Paint(record);
      return S_OK;
    case kPointerMove:
      OnPointerMove(arg);
      break;
    case kPointerEnter:
      SendStateEvent(0);
      if (result) *result = 1;
      return S_OK;
    case kPointerLeave:
      // A leave event alone does not prove that the pointer has left, so the cursor is checked
      // before the hover look and tooltip are dropped.
      if (!PointerStillOver()) {
        SendStateEvent(1);
        SetTooltipText(u"");
        Repaint();
      }
      return S_OK;
    case kClick: {
      ComPtr<IRZData> bag;
      // The bag carries no values; its presence is the message. Listeners get an empty bag for a
      // click on the icon and null for a click elsewhere.
      if (Contains(m_partRects[kIconPart], PointOf(arg))) Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
      Raise(kHideTip, bag.Get());
      return S_OK;
    }
    case kContextClick: {
      SetTooltipText(u"");
      Raise(kHideTip, nullptr);
      ComPtr<IRZData> bag;
      if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
      // The point is passed on in the coordinates it came in, or as (-1, -1) when the event had no
      // data.
      const POINT at = PointOf(arg);
      bag->SetInt(u"nX", at.x);
      bag->SetInt(u"nY", at.y);
      Raise(kContextMenu, bag.Get());
      return S_OK;
    }
    case kDoubleClick:
      // The tooltip and the tip go away before the chat is asked for, so neither is left over it.
      SetTooltipText(u"");
      Raise(kHideTip, nullptr);
      Raise(kOpenChat, nullptr);
      return S_OK;
    case kSizeChanged:
      MarkDirty();
      break;
    case kDragBegin:
      OnDragBegin(arg);
      return S_OK;
    case kDragFinish:
      Raise(kDragEnd, nullptr);
      break;
    default:
      break;
  }
  return ForwardEvent(source, id, arg, record, result);
}

// ---- layout and paint

void CContactNode::UpdateHeadStyle() {
  // The local reference keeps the head alive for the whole method, even if a style call makes the
  // node drop it.
  ComPtr<IUnknown> head = m_head;
  if (!head) return;
  LONG state = 0;
  GetVisualState(&state);
  if (ComPtr<ILWElementStyle> style = QueryAs<ILWElementStyle>(head.Get())) {
    style->SetStyleName(state == 2 ? u"MainPanel_ContactHeadSelect" : u"MainPanel_ContactHeadNormal");
    // With a mode outside 0 to 4 the style name is still set, but margins and head size stay as
    // they were, since kModes has no entry to read.
    if (m_mode >= 0 && m_mode <= 4) {
      const LONG margin = kModes[m_mode].headMargin;
      style->SetMargins(margin, margin, margin, margin);
    }
  }
  if (m_mode >= 0 && m_mode <= 4)
    if (ComPtr<IContactHead> contactHead = Head()) contactHead->SetHeadSize(kModes[m_mode].headSize);
}

// Mode 0 uses the traditional head, which needs the peer's gender; the other modes switch it off.
// It depends on both m_mode and m_uin, so callers set these first.
void CContactNode::TellHeadItsGender() {
  ComPtr<IContactHead> head = Head();
  if (!head) return;
  if (m_mode == 0)
    head->SetTraditionHead(TRUE, Util::Contact::GetPublicGender(m_uin));
  else
    head->SetTraditionHead(FALSE, 0);
}

void CContactNode::LayoutParts() {
  // Everything is cleared first, so a part that the mode below skips ends up empty: neither
  // painted nor hit by the pointer, even if an earlier mode had placed it.
  for (int i = 0; i < 5; ++i) {
    m_partRects[i] = {};
    m_partSizes[i] = {};
  }
  m_partSizes[kHead] = MeasureOf(m_head.Get());
  m_partSizes[kNickPart] = MeasureOf(m_nickLabel.Get());
  m_partSizes[kStatusPart] = MeasureOf(m_statusLabel.Get());
  m_partSizes[kIntroPart] = MeasureOf(m_introLabel.Get());
  m_partSizes[kIconPart] = {kIconSide, kIconSide};
  const RECT client = ClientRect();
  const RECT content{client.left + m_padding.left, client.top + m_padding.top, client.right - m_padding.right,
                     client.bottom - m_padding.bottom};

  // The part's rectangle from its anchors; a right limit keeps it inside the client
  // less one pixel when the test says it would pass that edge.
  struct Anchor {
    DWORD own, reference;
    RECT rect;
    LONG dx, dy;
  };
  // Computes one part from its anchors and measured size. Later parts anchor to rectangles written
  // by earlier calls, so the order of the place calls in each case matters.
  auto place = [&](int part, std::initializer_list<Anchor> anchors, std::optional<LONG> overflowTest = {}) {
    CLWAnchor anchor;
    for (const Anchor& a : anchors) anchor.AddAnchor(a.own, a.reference, a.rect, a.dx, a.dy);
    // For example, in a client 200 wide the limit is 199. A nick ending at 150 followed by an
    // intro 60 wide gives 210, so the extra anchor is added; an intro 40 wide gives 190 and is
    // left alone.
    if (overflowTest && *overflowTest > client.right - 1) anchor.AddAnchor(4, 4, client, -1, 0);
    m_partRects[part] = anchor.GetAnchorResult(m_partSizes[part]);
  };
  const RECT* parts = m_partRects;
  const SIZE* sizes = m_partSizes;
  // In modes 0 and 1 the icon gets room only while the list option is 0. In modes 2 and 4 it keeps
  // its room whatever the option is, although Paint draws it only for option 0.
  const bool icon = m_introState != 0 && (m_mode >= 2 || m_listOption == 0);
  switch (m_mode) {
    case 3:
      // Mode 3 chains head, nick and status, each anchored to the one before. Intro and icon are
      // not placed, so they do not show.
      place(kHead, {{0x12, 0x12, client, 0, 0}});
      place(kNickPart, {{0x12, 0x18, parts[kHead], 0, 0}});
      place(kStatusPart, {{0x12, 0x18, parts[kNickPart], 0, 0}});
      break;
    case 0:
    case 1:
      // Modes 0 and 1 form a single row: head, optional icon, nick, intro. The status text has no
      // place here.
      place(kHead, {{0x21, 0x21, content, 5, 0}});
      if (icon) {
        place(kIconPart, {{0x21, 0x24, parts[kHead], 4, 0}});
        place(kNickPart, {{0x21, 0x24, parts[kIconPart], 4, 0}});
      } else {
        place(kNickPart, {{0x21, 0x24, parts[kHead], 4, 0}});
      }
      place(kIntroPart, {{0x21, 0x24, parts[kNickPart], 4, 0}}, parts[kNickPart].right + sizes[kIntroPart].cx);
      break;
    case 2:
    case 4:
      // Modes 2 and 4 use two lines beside the head: nick and status on the first, icon and intro
      // on the second, which is set 18 or 19 pixels down from the content rectangle.
      place(kHead, {{3, 3, content, 4, 1}});
      place(kNickPart, {{1, 4, parts[kHead], 4, 0}, {2, 2, content, 0, 0}},
            parts[kHead].right + sizes[kNickPart].cx + 4);
      if (m_statusLabel)
        place(kStatusPart, {{1, 4, parts[kNickPart], 4, 0}, {2, 2, content, 0, 0}},
              parts[kHead].right + sizes[kStatusPart].cx + sizes[kNickPart].cx + 4);
      if (icon) {
        place(kIconPart, {{1, 1, parts[kNickPart], 0, 0}, {2, 2, content, 0, 19}});
        place(kIntroPart, {{0x21, 0x24, parts[kIconPart], 4, -1}}, parts[kIconPart].right + sizes[kIntroPart].cx + 4);
      } else {
        place(kIntroPart, {{1, 1, parts[kNickPart], 0, 0}, {2, 2, content, 0, 18}},
              parts[kHead].right + sizes[kIntroPart].cx + 4);
      }
      break;
    default:
      break;
  }
  // The head is a child element and must be told its position. Except in mode 3, it gets a fixed
  // corner and only its size comes from the anchors. m_partRects keeps the anchored rectangle,
  // which the neighbouring parts, the hit test and the shake use.
  if (m_head) {
    RECT rect = m_partRects[kHead];
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (m_mode == 2 || m_mode == 4) rect = {4, 4, 4 + width, 4 + height};
    if (m_mode == 0 || m_mode == 1) rect = {4, 2, 4 + width, 2 + height};
    if (ComPtr<ILWElementOps> head = QueryAs<ILWElementOps>(m_head.Get())) head->SetRect(&rect);
  }
  m_layoutDirty = FALSE;
}

void CContactNode::Paint(LWEventRecord* record) {
  // The logic fills the node in on its first paint rather than when it is attached. The flag is
  // set before the call, so a paint triggered from inside UpdateNode does not call it again.
  if (!m_logicNotified && m_logic) {
    m_logicNotified = TRUE;
    MarkDirty();
    m_logic->UpdateNode(static_cast<IContactNode*>(this));
  }
  // This follows UpdateNode, whose new texts change the measured sizes, and precedes the canvas
  // test, so the layout is refreshed even when there is nothing to draw on.
  if (m_layoutDirty) LayoutParts();
  if (!record || !record->canvas) return;
  // The node's own look (its background) goes under its texts.
  ForwardEvent(nullptr, LWEvent::Draw, nullptr, record, nullptr);
  Canvex::Canvas* canvas = record->canvas;
  const LONG x = record->area.left, y = record->area.top;
  DrawElement(m_nickLabel.Get(), canvas, Offset(m_partRects[kNickPart], x, y));
  DrawElement(m_statusLabel.Get(), canvas, Offset(m_partRects[kStatusPart], x, y));
  // A list option other than 0 hides both the icon and the intro text.
  if (m_listOption == 0) {
    if (m_introState != 0) DrawIcon(canvas, record->area);
    DrawElement(m_introLabel.Get(), canvas, Offset(m_partRects[kIntroPart], x, y));
  }
  if (m_mode == 4 && m_line) {
    // In mode 4 the line picture fills the bottom pixel row of the node's area.
    const RECT area = record->area;
    DrawElement(m_line.Get(), canvas, {area.left, area.bottom - 1, area.right, area.bottom});
  }
}

void CContactNode::DrawIcon(Canvex::Canvas* canvas, const RECT& area) {
  // Without frames there is nothing to draw (nor a timer to start).
  if (!m_iconAnim) return;
  const RECT part = Offset(m_partRects[kIconPart], area.left, area.top);
  // The hover border reaches 2 pixels beyond the icon on each side and is drawn first, so the
  // picture covers its middle.
  if (m_hoverPart == kIconPart) DrawElement(Shared().iconBorder.Get(), canvas, Grow(part, 2));
  ComPtr<ILWControlCore> picture;
  CreateImageControl(picture.ReleaseAndGetVoidAddressOf());
  // The first draw starts the frame timer, so an icon that is never shown costs no ticks.
  // SetIconAnimation presets the flag for a single frame, which needs no timer.
  if (!m_iconAnimStarted) RZTimer::SetInterval(kIconFrameMs, m_iconTimer.Interface(), 0);
  ComPtr<IRZArray> frames;
  m_iconAnim->GetArray(u"arAnimateFilesArray", frames.ReleaseAndGetAddressOf());
  DWORD count = 0;
  if (frames) frames->GetCount(&count);
  BOOL stopped = FALSE;
  LONG index = 0;
  m_iconAnim->GetBool(u"bStopAnimate", &stopped);
  m_iconAnim->GetInt(u"nAnimateIndex", &index);
  // A finished animation rests on frame 0. The same fallback applies to an index outside the
  // array, such as 3 with three frames.
  if (stopped) {
    index = 0;
    EraseTimer(m_iconTimer);
  } else if (index < 0 || static_cast<DWORD>(index) >= count) {
    index = 0;
  }
  CRZBSTR file;
  if (frames && SUCCEEDED(frames->GetStr(static_cast<DWORD>(index), &file)) && file.Length() && picture)
    picture->SetPictureFile(file.Get());
  DrawElement(picture.Get(), canvas, part);
  m_iconAnimStarted = TRUE;
}

// ---- pointer, state and drag

void CContactNode::OnPointerMove(IRZData* arg) {
  const POINT at = PointOf(arg);
  BYTE part = kNoPart;
  // The first match wins, so where parts overlap, the earlier one in this list takes the pointer.
  for (BYTE candidate : {kHead, kNickPart, kIntroPart, kIconPart, kStatusPart})
    if (Contains(m_partRects[candidate], at)) {
      part = candidate;
      break;
    }
  // Moves within one part end here; the tooltip and the repaint happen only when the pointer
  // crosses into another part.
  if (part == m_hoverPart) return;
  CRZBSTR tip;
  if (part == kNickPart) GetNick(&tip);
  // These are views, so tip has to be declared outside the if above to live until the text is
  // used. Head, intro and empty space give an empty text, which clears the tooltip.
  const std::u16string_view text = part == kIconPart     ? m_iconTip.view()
                                   : part == kStatusPart ? m_statusTip.view()
                                   : part == kNickPart   ? tip.view()
                                                         : std::u16string_view();
  // The copy supplies the terminating null that a view does not promise.
  SetTooltipText(CRZStringW(text).c_str());
  m_hoverPart = part;
  Repaint();
}

// True only if the cursor is inside the node's screen rectangle, the node's frame is in the
// foreground and that frame is the topmost one under the cursor. A failed query counts as not
// over, so the hover look is dropped rather than left stuck.
bool CContactNode::PointerStillOver() {
  POINT cursor{};
  RECT screen{};
  if (!GetCursorPos(&cursor) || !Util::LW::GetElementScreenRect(static_cast<ILWObject*>(this), &screen)) return false;
  const HWND frame = Util::LW::GetElementFrame(static_cast<ILWObject*>(this));
  return frame && Contains(screen, cursor) && GetForegroundWindow() == frame &&
         Util::LW::TopFrameFromPoint(cursor) == frame;
}

void CContactNode::SendStateEvent(LONG event) {
  if (!m_states) return;
  LONG previous = 0, state = 0;
  // The old state is read before the event changes it, because ApplyVisualState needs both.
  m_states->GetState(&previous);
  // A result other than S_OK leaves the look untouched.
  if (m_states->SendEvent(event, &state) != S_OK) return;
  ApplyVisualState(previous, state);
  Repaint();
}

void CContactNode::ApplyVisualState(LONG previous, LONG state) {
  // This has to come first: UpdateHeadStyle reads the state back through GetVisualState. It also
  // records states that SetVisualState sets without going through the rules.
  if (m_states) m_states->SetState(state);
  UpdateHeadStyle();
  SetBackgroundElement(state == 2   ? Shared().selectedBackground.Get()
                       : state == 1 ? Shared().hoverBackground.Get()
                                    : nullptr);
  MarkDirty();
  ComPtr<IContactHead> head = Head();
  if (!head) return;
  if (state == 2) {
    head->SetHeadOption(kHeadOptionSelected);
  } else {
    // On the way out of state 2 the head is first given option 0, then the normal option.
    if (previous == 2) head->SetHeadOption(0);
    head->SetHeadOption(kHeadOptionNormal);
  }
}

void CContactNode::OnDragBegin(IRZData* arg) {
  ComPtr<IUnknown> image, source, dataObject;
  Util::LW::PrintFrame(static_cast<ILWObject*>(this), image.ReleaseAndGetAddressOf());
  BYTE block[kDragBlockWords * 4] = {};
  // Low byte first: the uin 0x01020304 is stored as 04 03 02 01 in bytes 24 to 27.
  for (int i = 0; i < 4; ++i) block[kDragUinWord * 4 + i] = static_cast<BYTE>(m_uin >> (8 * i));
  if (SUCCEEDED(Util::LW::CreateDropSource(block, sizeof block, source.ReleaseAndGetAddressOf(),
                                           dataObject.ReleaseAndGetAddressOf())) &&
      arg) {
    if (image) arg->SetUnknown(u"pDragImage", image.Get());
    arg->SetUnknown(u"pDropSource", source.Get());
    arg->SetUnknown(u"pDataObject", dataObject.Get());
  }
  // Raised after the event data has been filled in, and also when no drop source could be made.
  Raise(kDragStart, nullptr);
}

// ---- the node's operations

HRESULT CContactNode::GetItemHeight(LONG* height) {
  if (!height) return E_INVALIDARG;
  if (m_mode < 0 || m_mode > 4) return E_FAIL;
  *height = kModes[m_mode].height;
  return S_OK;
}

HRESULT CContactNode::SetHostByte(BYTE value) { return Keep(&m_hostByte, value); }
HRESULT CContactNode::GetHostByte(BYTE* value) { return Give(m_hostByte, value); }
HRESULT CContactNode::SetHostValue(DWORD value) { return Keep(&m_hostValue, value); }
HRESULT CContactNode::GetHostValue(DWORD* value) { return Give(m_hostValue, value); }

HRESULT CContactNode::SetSortRecord(ContactSortRecord* record) {
  // The node takes ownership and deletes the record it replaces, so records must come from new.
  // The comparison keeps a repeated call with the same pointer from deleting the record still in
  // use.
  if (record != m_sortRecord) delete m_sortRecord;
  m_sortRecord = record;
  return S_OK;
}
HRESULT CContactNode::GetSortRecord(ContactSortRecord** record) {
  if (!record) return E_FAIL;
  *record = m_sortRecord;
  return S_OK;
}

HRESULT CContactNode::StartOnlineAnimation() {
  // Calling this again during a flash starts the countdown over.
  m_flashStep = kFlashSteps;
  return RZTimer::SetInterval(kFlashMs, m_flashTimer.Interface(), 0);
}

HRESULT CContactNode::SetFlashing(BOOL on) {
  // Mode 4 does not shake: a request to start there takes the path below and stops a running shake
  // instead.
  if (on && m_mode != 4) {
    m_shakePhase = 0;
    return RZTimer::SetInterval(kShakeMs, m_shakeTimer.Interface(), 0);
  }
  EraseTimer(m_shakeTimer);
  return S_OK;
}

HRESULT CContactNode::KeepBackground(ComPtr<IUnknown>* slot, IUnknown* element, LONG shownInState) {
  *slot = element;
  LONG state = 0;
  GetVisualState(&state);
  // Applied at once if the node is in the matching state; otherwise it is only kept.
  if (state == shownInState) SetBackgroundElement(element);
  return S_OK;
}
HRESULT CContactNode::SetPressedBackground(IUnknown* element) { return KeepBackground(&m_pressedBackground, element, 2); }
HRESULT CContactNode::SetHoverBackground(IUnknown* element) { return KeepBackground(&m_hoverBackground, element, 1); }

HRESULT CContactNode::GetVisualState(LONG* state) {
  // Without a state object the answer is state 0 and S_OK, so callers that ignore the result still
  // get a usable value.
  if (!state) return E_INVALIDARG;
  *state = 0;
  return m_states ? m_states->GetState(state) : S_OK;
}

// Sets the state directly, past the rule table. Within this code it is the way into and out of
// state 2, since the pointer handlers send only events 0 and 1.
HRESULT CContactNode::SetVisualState(BYTE state) {
  LONG current = 0;
  GetVisualState(&current);
  if (current == state) return S_OK;
  ApplyVisualState(current, state);
  return S_OK;
}

// Only stores the number. The head's gender and status are not looked up again here, so a head
// attached earlier keeps what it was told.
HRESULT CContactNode::SetUin(DWORD uin) { return Keep(&m_uin, uin); }
HRESULT CContactNode::GetUin(DWORD* uin) { return Give(m_uin, uin); }

HRESULT CContactNode::SetNodeLogic(IUnknown* logic) {
  // A logic can be attached once; a second call fails and keeps the first. Clearing the flag makes
  // the next paint ask it for the node's content.
  if (m_logic) return E_FAIL;
  ComPtr<IRecentContactNodeLogic> nodeLogic = QueryAs<IRecentContactNodeLogic>(logic);
  if (!nodeLogic) return E_FAIL;
  m_logic = nodeLogic;
  m_logicNotified = FALSE;
  return S_OK;
}

HRESULT CContactNode::SetMode(LONG mode, BOOL relayout) {
  if (mode == m_mode) return S_OK;
  m_mode = mode;
  // SetFlashing refuses to start in mode 4, so a shake that is already running must be stopped on
  // the switch.
  if (mode == 4) SetFlashing(FALSE);
  TellHeadItsGender();
  // With relayout false the rectangles stay as they are until something else marks the layout
  // dirty, while Measure and GetItemHeight already answer for the new mode.
  if (relayout) {
    MarkDirty();
    UpdateHeadStyle();
    if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(InnerObject())) ops->Redraw(kRedrawResize);
  }
  return S_OK;
}
HRESULT CContactNode::GetMode(LONG* mode) { return Give(m_mode, mode); }

HRESULT CContactNode::SetHostValue1(LONG value) { return Keep(&m_hostValues[0], value); }
HRESULT CContactNode::GetHostValue1(LONG* value) { return Give(m_hostValues[0], value); }
HRESULT CContactNode::SetHostValue2(LONG value) { return Keep(&m_hostValues[1], value); }
HRESULT CContactNode::GetHostValue2(LONG* value) { return Give(m_hostValues[1], value); }
HRESULT CContactNode::SetHostValue3(LONG value) { return Keep(&m_hostValues[2], value); }
HRESULT CContactNode::GetHostValue3(LONG* value) { return Give(m_hostValues[2], value); }

HRESULT CContactNode::SetListOption(DWORD option) {
  m_listOption = option;
  MarkDirty();
  Repaint();
  return S_OK;
}

// Takes effect at the next LayoutParts; this call does not request one.
HRESULT CContactNode::SetPadding(LONG left, LONG top, LONG right, LONG bottom) {
  m_padding = {left, top, right, bottom};
  return S_OK;
}

HRESULT CContactNode::SetHead(IUnknown* head) {
  // Checked before the old head is touched, so an unsuitable object leaves the node as it was.
  ComPtr<IContactHead> contactHead = QueryAs<IContactHead>(head);
  if (!contactHead) return E_FAIL;
  // A previous head leaves the node with its place.
  if (m_head)
    if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(InnerObject())) ops->RemoveChild(m_head.Get());
  m_head.Reset();
  ComPtr<ILWObject> element = QueryAs<ILWObject>(head);
  if (element) element->Initialize(static_cast<ILWObject*>(this), 0);
  ComPtr<ILWElementOps> headOps = QueryAs<ILWElementOps>(head);
  if (headOps) {
    headOps->SetOption(LWOption::AcceptMouse, 1);
    headOps->SetOption(LWOption::ClipChildren, 1);
  }
  // The calls that follow work through m_head, so it has to be set before them.
  m_head = head;
  TellHeadItsGender();
  LONG_PTR value = 0;
  // A new head takes over the node's current opacity, so one attached to a faded node does not
  // stand out.
  if (headOps && SUCCEEDED(static_cast<ILWElementOps*>(this)->GetOption(LWOption::Opacity, &value)))
    headOps->SetOption(LWOption::Opacity, value);
  UpdateHeadStyle();
  SetStatus(ZVContacts::ContactStatus(m_uin));
  // Must follow SetStatus, which would otherwise overwrite it: while the user is offline, the head
  // shows offline whatever the peer's status is.
  if (!ZVContacts::IsSelfOnline()) contactHead->SetHeadStatus(ZVContacts::kStatusOffline);
  m_binder.BindEventEx(head, kHeadTipShow, &CContactNode::OnHeadTipShow);
  m_binder.BindEventEx(head, kHeadTipRect, &CContactNode::OnHeadTipRect);
  MarkDirty();
  return S_OK;
}

// The caller receives its own reference and must release it. When there is no head, *head is null
// and the result is E_FAIL.
HRESULT CContactNode::GetHead(IUnknown** head) {
  if (!head) return E_INVALIDARG;
  *head = m_head.Get();
  if (!*head) return E_FAIL;
  (*head)->AddRef();
  return S_OK;
}

HRESULT CContactNode::OnHeadTipShow(IRZData* arg) {
  Raise(kShowTip, arg);
  return S_OK;
}
HRESULT CContactNode::OnHeadTipRect(IRZData* arg) {
  Raise(kTipRect, arg);
  return S_OK;
}

HRESULT CContactNode::SetLabel(ComPtr<ILWTextElement>& label, LPCWSTR text, DWORD color) {
  // Empty text removes the label altogether, so it measures as {0, 0} and the matching getter
  // reports it missing.
  if (!text || !*text) {
    label.Reset();
  } else {
    if (!label) {
      if (!CreateLabelElement(label.ReleaseAndGetVoidAddressOf()) || !label) return E_FAIL;
      // The colour is applied only when the label is made. Later changes come through SetNickColor
      // and SetIntroColor.
      label->SetTextColor(ArgbOf(color));
    }
    label->SetCaption(text);
  }
  MarkDirty();
  Repaint();
  return S_OK;
}

HRESULT CContactNode::LabelText(const ComPtr<ILWTextElement>& label, BSTR* out, HRESULT missing) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!label) return missing;
  return label->GetCaption(out);
}

HRESULT CContactNode::SetNick(LPCWSTR text) { return SetLabel(m_nickLabel, text, m_nickColor); }
HRESULT CContactNode::GetNick(BSTR* out) { return LabelText(m_nickLabel, out, E_FAIL); }
HRESULT CContactNode::SetIntro(LPCWSTR text) { return SetLabel(m_introLabel, text, m_introColor); }
// Answers the caption of the intro label. The tooltip on screen is chosen in OnPointerMove
// instead.
HRESULT CContactNode::GetTooltipText(BSTR* out) { return LabelText(m_introLabel, out, E_INVALIDARG); }
HRESULT CContactNode::SetIntroTip(LPCWSTR text) {
  m_introTip = text ? text : u"";
  return S_OK;
}

HRESULT CContactNode::SetStatusText(LPCWSTR text) {
  const CRZStringW tip(text ? text : u"");
  // "Away" gives the label "[Away]" and the tip "Away". Empty text skips the brackets, so SetLabel
  // removes the label instead of showing "[]".
  const CRZStringW shown = tip.IsEmpty() ? CRZStringW() : CRZStringW(u"[") + tip + u"]";
  m_statusTip = tip;
  return SetLabel(m_statusLabel, shown.c_str(), m_introColor);
}
HRESULT CContactNode::GetStatusText(BSTR* out) { return LabelText(m_statusLabel, out, E_INVALIDARG); }

HRESULT CContactNode::SetIconAnimation(IRZArray* frames, LPCWSTR tip) {
  // The old animation goes first, so when there are no frames, or no bag can be made, DrawIcon
  // finds nothing to draw.
  m_iconAnim.Reset();
  DWORD count = 0;
  if (frames) frames->GetCount(&count);
  if (count > 0 && Util::Data::CreateRZData(m_iconAnim.ReleaseAndGetAddressOf())) {
    m_iconAnim->SetArray(u"arAnimateFilesArray", frames);
    m_iconAnim->SetInt(u"nAnimateIndex", 0);
    m_iconAnim->SetInt(u"nAnimateCount", 0);
    m_iconAnim->SetBool(u"bStopAnimate", FALSE);
    // With fewer than two frames the animation counts as already started, so DrawIcon does not
    // start the timer.
    m_iconAnimStarted = count < 2 ? TRUE : FALSE;
  } else {
    // No frames, no frame timer (an empty array too).
    EraseTimer(m_iconTimer);
  }
  m_iconTip = tip ? tip : u"";
  MarkDirty();
  Repaint();
  return S_OK;
}

HRESULT CContactNode::SetIntroState(LONG state) {
  m_introState = state;
  MarkDirty();
  Repaint();
  return S_OK;
}
HRESULT CContactNode::GetIntroState(LONG* state) { return Give(m_introState, state, E_POINTER); }

HRESULT CContactNode::SetNickColor(DWORD color) {
  // The colour is kept as well as applied: a label made later starts with it, and the end of the
  // online flash restores it.
  m_nickColor = color;
  if (m_nickLabel) m_nickLabel->SetTextColor(ArgbOf(color));
  Repaint();
  return S_OK;
}
HRESULT CContactNode::SetIntroColor(DWORD color) {
  m_introColor = color;
  if (m_introLabel) m_introLabel->SetTextColor(ArgbOf(color));
  Repaint();
  return S_OK;
}

HRESULT CContactNode::SetStatus(WORD status) {
  ComPtr<IContactHead> head = Head();
  if (!head) return E_FAIL;
  CRZStringW tip;
  // Only an online peer can get a status text, and the mobile test comes before the web one. For
  // the rest the tip stays empty, which clears the text left by an earlier status.
  if (status == ZVContacts::kStatusOnline) {
    if (Util::Contact::IsMobileClient(m_uin))
      tip = LoadBundleString(Util::Contact::GetMobileUserType(m_uin) == 3 ? u"STATUS_ONLINE_IPHONE"
                                                                         : u"STATUS_ONLINE_MOBILE");
    else if (Util::Contact::WebOstra::IsWebOstraUser(m_uin))
      tip = LoadBundleString(u"STATUS_ONLINE_WEB");
  }
  SetStatusText(tip.c_str());
  head->SetHeadStatus(status);
  return S_OK;
}

HRESULT CContactNode::SetNodeAndHeadValue(LONG value) {
  // The value is an opacity, given to the node and to its present head. SetHead copies it to a
  // head attached later.
  static_cast<ILWElementOps*>(this)->SetOption(LWOption::Opacity, value);
  if (ComPtr<ILWElementOps> head = QueryAs<ILWElementOps>(m_head.Get())) head->SetOption(LWOption::Opacity, value);
  return S_OK;
}

HRESULT CContactNode::SetPrevented(BOOL prevented) {
  // Stored before the head is looked up, so GetPrevented answers the new value even when this
  // returns E_FAIL.
  m_prevented = prevented;
  ComPtr<IContactHead> head = Head();
  if (!head) return E_FAIL;
  return head->ShowPreventTag(prevented);
}
HRESULT CContactNode::GetPrevented(LONG* prevented) { return Give(m_prevented, prevented, E_POINTER); }

// ---- timers

HRESULT CContactNode::OnShakeTimer(DWORD id) {
  if (id != 0) return S_OK;
  ComPtr<ILWElementOps> head = QueryAs<ILWElementOps>(m_head.Get());
  if (!head) return E_NOTIMPL;
  static constexpr POINT kShake[4] = {{0, 0}, {-1, 1}, {0, 0}, {1, 1}};
  // Each offset is taken from the laid-out rectangle, not from the head's last position, so the
  // shifts do not add up. The phases run rest, left and down, rest, right and down, then start
  // again.
  const RECT rect = Offset(m_partRects[kHead], kShake[m_shakePhase].x, kShake[m_shakePhase].y);
  head->SetRect(&rect);
  Repaint();
  m_shakePhase = static_cast<BYTE>((m_shakePhase + 1) % 4);
  return S_OK;
}

HRESULT CContactNode::OnOnlineFlashTimer(DWORD) {
  // Counts down through 0, so there are kFlashSteps + 1 coloured ticks; step 7, for example, uses
  // colour 7 % 5 = 2. The tick after step 0 restores the kept colours and stops the timer.
  if (m_flashStep >= 0) {
    const DWORD argb = ArgbOf(kFlashColors[m_flashStep % 5]);
    if (m_nickLabel) m_nickLabel->SetTextColor(argb);
    if (m_introLabel) m_introLabel->SetTextColor(argb);
    --m_flashStep;
  } else {
    if (m_nickLabel) m_nickLabel->SetTextColor(ArgbOf(m_nickColor));
    if (m_introLabel) m_introLabel->SetTextColor(ArgbOf(m_introColor));
    EraseTimer(m_flashTimer);
  }
  Repaint();
  return S_OK;
}

HRESULT CContactNode::OnIconFrameTimer(DWORD) {
  // The bag m_iconAnim is shared with DrawIcon: this handler moves the index on, and the repaint
  // at the end shows that frame.
  if (!m_iconAnim) return S_OK;
  BOOL stopped = FALSE;
  m_iconAnim->GetBool(u"bStopAnimate", &stopped);
  if (stopped) return S_OK;
  ComPtr<IRZArray> frames;
  m_iconAnim->GetArray(u"arAnimateFilesArray", frames.ReleaseAndGetAddressOf());
  DWORD count = 0;
  if (frames) frames->GetCount(&count);
  LONG index = 0, rounds = 0;
  m_iconAnim->GetInt(u"nAnimateIndex", &index);
  m_iconAnim->GetInt(u"nAnimateCount", &rounds);
  // With three frames, index 2 steps to 3, wraps to 0 and completes a round.
  if (++index >= static_cast<LONG>(count)) {
    index = 0;
    ++rounds;
  }
  // The animation ends after four rounds, which is 12 ticks for three frames. The stop flag also
  // makes DrawIcon settle on frame 0.
  if (rounds >= 4) {
    m_iconAnim->SetBool(u"bStopAnimate", TRUE);
    EraseTimer(m_iconTimer);
  }
  m_iconAnim->SetInt(u"nAnimateIndex", index);
  m_iconAnim->SetInt(u"nAnimateCount", rounds);
  Repaint();
  return S_OK;
}
