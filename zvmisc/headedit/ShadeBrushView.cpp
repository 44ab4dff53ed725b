/*
 * Turns pointer messages on a transparent overlay into strokes on the shade mask and shows the
 * brush on the editor's canvas. AttachShadeView has to succeed first, as it binds the handlers;
 * EnterWithPicture then gives the mask the picture that dabs work on. The handlers move m_brush,
 * pass dabs to m_mask and invalidate the window, and the outline appears when the editor's paint
 * calls DrawOverlay. Handlers and drawing share m_brush in picture-element coordinates, where (-1,
 * -1) means that no brush is on screen.
 */
#include "headedit/ShadeBrushView.h"

#include <algorithm>

#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "headedit/PictureHelper.h"
#include "win32/Win32.h"

namespace {
constexpr DWORD kInnerCircle = 0x646400;
constexpr DWORD kOuterCircle = 0xC8C8C8;

ComPtr<ILWElementOps> Ops(IUnknown* element) { return QueryAs<ILWElementOps>(element); }

// The square from p - reach up to, but not including, p + reach: (100, 80) with reach 20 gives 80,
// 60, 120, 100.
RECT Around(POINT p, LONG reach) { return RECT{p.x - reach, p.y - reach, p.x + reach, p.y + reach}; }

void Grow(RECT* r, LONG by) {
  r->left -= by;
  r->top -= by;
  r->right += by;
  r->bottom += by;
}

void Unite(RECT* r, const RECT& other) {
  r->left = std::min(r->left, other.left);
  r->top = std::min(r->top, other.top);
  r->right = std::max(r->right, other.right);
  r->bottom = std::max(r->bottom, other.bottom);
}

// Half-open like other Win32 rectangles: with left 0 and right 200, x = 199 is inside and x = 200
// is not.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
}  // namespace

CShadeBrushView::CShadeBrushView() : m_msgMap(this) {}

CShadeBrushView::~CShadeBrushView() {
  // The handlers are bound to this object, so they are released before the state they use goes
  // away.
  m_msgMap.UnbindAll();
  m_mask.Reset();
}

BOOL CShadeBrushView::AttachShadeView(IUnknown* pictureElement, ILWSelectionRect* marquee) {
  // Cleared first, so that each early return below leaves the view unattached.
  m_attached = false;
  if (!pictureElement || !marquee) return FALSE;
  m_marquee = marquee;
  CopySelection();
  ComPtr<ILWObject> overlay;
  if (!CoreCreateObjectAs(IID_OF(ILWObject), &overlay)) return FALSE;
  ComPtr<ILWElementOps> overlayOps = Ops(overlay.Get());
  ComPtr<ILWElementOps> pictureOps = Ops(pictureElement);
  if (!overlayOps || !pictureOps) return FALSE;
  overlayOps->SetName(u"shade_control");
  overlayOps->Show(TRUE);
  pictureOps->AppendChild(overlay.Get());
  m_overlay = overlay;
  m_picture = pictureElement;
  m_window = Util::LW::GetElementFrame(pictureElement);
  // The brush image is optional: if it cannot be created, the overlay still attaches without it.
  if (CoreCreateObjectAs(LWKind::ImageElement, &m_brushImage)) {
    if (ComPtr<ILWImageElement> image = QueryAs<ILWImageElement>(m_brushImage.Get()))
      image->SetImageFile((MakeResPath() + u"Zelvo\\ImageEditerBtn\\handling.lwt").c_str());
    if (ComPtr<ILWElementOps> ops = Ops(m_brushImage.Get())) {
      ops->Show(TRUE);
      overlayOps->AppendChild(m_brushImage.Get());
    }
  }
  m_msgMap.AddHandler(overlay.Get(), LWMsg::PointerMove, &CShadeBrushView::OnPointerMove);
  m_msgMap.AddHandler(overlay.Get(), LWMsg::PointerLeave, &CShadeBrushView::OnPointerLeave);
  m_msgMap.AddHandler(overlay.Get(), LWMsg::LeftDown, &CShadeBrushView::OnLeftDown);
  m_msgMap.AddHandler(overlay.Get(), LWMsg::LeftUp, &CShadeBrushView::OnLeftUp);
  m_msgMap.AddHandler(overlay.Get(), LWMsg::Draw, &CShadeBrushView::OnDrawMessage);
  m_msgMap.AddHandler(overlay.Get(), LWMsg::SizeChanged, &CShadeBrushView::OnNothing);
  if (FAILED(m_msgMap.AttachElement(overlay.Get()))) return FALSE;
  m_strokeFinished = false;
  m_attached = true;
  return TRUE;
}

void CShadeBrushView::CopySelection() {
  m_selection = RECT{};
  if (m_marquee) m_marquee->GetSelectRect(&m_selection);
}

void CShadeBrushView::MoveOverlayOntoSelection() {
  if (ComPtr<ILWElementOps> ops = Ops(m_overlay.Get())) ops->SetRect(&m_selection);
}

// Takes rect by value because it is shifted by the picture element's origin on the window; the
// caller's rectangle stays in element coordinates. The update is immediate, so state that the
// paint reads has to be set before this is called.
void CShadeBrushView::Repaint(RECT rect) {
  if (!m_window) return;
  // The picture element's coordinates on its window.
  RECT origin{};
  if (ComPtr<ILWElementOps> ops = Ops(m_picture.Get())) ops->GetDrawRect(&origin);
  rect.left += origin.left;
  rect.right += origin.left;
  rect.top += origin.top;
  rect.bottom += origin.top;
  Util::LW::InvalidateRect(m_window, &rect, FALSE);
  Util::LW::UpdateWindow(m_window);
}

int CShadeBrushView::SetShadeParams(int radius, int degree, BOOL reset) {
  const int changed = m_mask.SetParams(radius, degree, reset != FALSE);
  if (changed) Repaint(m_selection);
  return changed;
}

HRESULT CShadeBrushView::EnterWithPicture(CxImage* preview) {
  if (!m_attached || !preview) return E_FAIL;
  if (!IsOverlayShown()) return S_OK;
  // The marquee may have moved since the last call, so the selection is read again before the
  // overlay is laid on it and before the brush is centred in it.
  CopySelection();
  MoveOverlayOntoSelection();
  bool first = false;
  if (!m_mask.Enter(preview, &first)) return S_OK;
  if (first) {
    if (m_mask.Degree() > 0) Repaint(m_selection);
    // A new mask starts with the brush in the middle of the selection: 100, 50, 500, 350 gives
    // (300, 200).
    m_brush = POINT{(m_selection.left + m_selection.right) / 2, (m_selection.top + m_selection.bottom) / 2};
  }
  return S_OK;
}

// The mask knows nothing of the selection's place, so the brush goes in relative to its top left
// corner, with the selection height from which Dab works out the scale.
bool CShadeBrushView::PaintAtBrush(bool start) {
  return m_mask.Dab(m_brush.x - m_selection.left, m_brush.y - m_selection.top, m_selection.bottom - m_selection.top,
                    start);
}

// Starts the stroke at m_brush, where the last move left it; the message's own position is not
// read. A painted dab widens the repainted square by half a radius: with radius 40 it reaches 60
// pixels from the centre instead of 40.
LRESULT CShadeBrushView::OnLeftDown(LWMsgRecord*, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  RECT dirty = Around(m_brush, m_mask.Radius());
  if (PaintAtBrush(true)) Grow(&dirty, m_mask.Radius() / 2);
  Repaint(dirty);
  return 1;
}

LRESULT CShadeBrushView::OnPointerMove(LWMsgRecord* msg, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  const POINT pointer = Util::LW::PointInElement(m_picture.Get(), msg);
  // A message without movement would only repeat the last dab and repaint.
  if (pointer.x == m_brush.x && pointer.y == m_brush.y) return 1;
  CopySelection();
  const LONG radius = m_mask.Radius();
  // The marquee covers the picture element from its corner, so its coordinates are the
  // picture element's.
  if (!Inside(m_selection, pointer)) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    if (m_brush.x != -1) Repaint(Around(m_brush, radius));
    m_brush = POINT{-1, -1};
    return 1;
  }
  SetCursor(LoadCursorW(nullptr, IDC_CROSS));
  // Covers the old outline, with two pixels to spare, so that it is erased when the new one is
  // drawn.
  RECT dirty = Around(m_brush, radius + 2);
  m_brush = pointer;
  RECT now = Around(m_brush, radius);
  // The right and bottom edges of a rectangle are exclusive, while the circle reaches brush +
  // radius, so one more pixel is needed on these sides.
  ++now.right;
  ++now.bottom;
  Unite(&dirty, now);
  // Dabs are made before the pending test, so a drag keeps painting into the mask even when its
  // repaint is held back.
  if (m_mask.IsPainting() && PaintAtBrush(false)) Grow(&dirty, radius / 2);
  if (!m_redrawPending) {
    // Set before Repaint, because the paint may run inside that call and DrawOverlay clears the
    // flag. Set afterwards, it would stay true and hold back the repaints of later moves.
    m_redrawPending = true;
    Repaint(dirty);
  }
  return 1;
}

LRESULT CShadeBrushView::OnPointerLeave(LWMsgRecord*, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  const POINT old = m_brush;
  // The brush is taken off before the repaint, so that DrawOverlay finds -1 and leaves the outline
  // out; the old position is kept only to know which area to repaint.
  m_brush = POINT{-1, -1};
  if (old.x != -1) Repaint(Around(old, m_mask.Radius()));
  return 1;
}

LRESULT CShadeBrushView::OnLeftUp(LWMsgRecord*, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  // EndStroke answers false when no stroke was running, so a stray button release is not reported
  // as a finished stroke.
  if (m_mask.EndStroke()) m_strokeFinished = true;
  return 1;
}

// Draws nothing itself: the outline comes from DrawOverlay during the editor's paint. Only a zero
// c is refused.
LRESULT CShadeBrushView::OnDrawMessage(LWMsgRecord*, LONG_PTR*, LONG_PTR*, DWORD_PTR c) {
  return c ? S_OK : E_INVALIDARG;
}

LRESULT CShadeBrushView::OnNothing(LWMsgRecord*, LONG_PTR*, LONG_PTR*, DWORD_PTR) { return 0; }

int CShadeBrushView::DrawOverlay(HDC dc) {
  CxImage* working = m_mask.Working();
  if (!dc || !working || !m_mask.Sharp().IsValid() || m_brush.x == -1) return 0;
  const LONG height = m_selection.bottom - m_selection.top, width = m_selection.right - m_selection.left;
  const LONG radius = m_mask.Radius();
  // During a stroke the working picture already carries the dabs, so the preview is needed only
  // while the brush hovers. The height test also keeps the division below from a zero height.
  if (!m_mask.IsPainting() && height > 0) {
    // What the brush would reveal here, without touching the mask.
    CxImage preview(*working);
    // Same mapping as in CShadeMask::Dab, so the preview shows the spot a click would paint. With
    // a picture 1000 rows high and a selection 500 high at (100, 100), k is 2, and a brush at
    // (150, 200) gives px = 100 and py = (500 - 100) * 2 = 800, counted from the bottom row.
    const double k = static_cast<double>(working->GetHeight()) / height;
    const int px = static_cast<int>((m_brush.x - m_selection.left) * k + 0.5);
    const int py = static_cast<int>((height - (m_brush.y - m_selection.top)) * k);
    CxImage sharp(m_mask.Sharp());
    CPictureHelper().CopyDisc(&preview, &sharp, px, py, static_cast<int>(k * radius));
    preview.Draw(dc, m_selection.left, m_selection.top, width, height, nullptr, true);
  }
  CPictureHelper helper;
  helper.DrawCircle(dc, m_brush.x, m_brush.y, radius - 1, kInnerCircle);
  helper.DrawCircle(dc, m_brush.x, m_brush.y, radius, kOuterCircle);
  // Lets the next pointer move ask for a repaint again.
  m_redrawPending = false;
  return 1;
}

BOOL CShadeBrushView::TakeStrokeFinished() {
  // Reading clears the flag, so a stroke is reported once; several strokes between two calls give
  // a single TRUE.
  const bool finished = m_strokeFinished;
  m_strokeFinished = false;
  return finished ? TRUE : FALSE;
}

void CShadeBrushView::ShowOverlay(BOOL show) {
  if (!m_attached) return;
  if (ComPtr<ILWElementOps> ops = Ops(m_overlay.Get())) ops->Show(show ? FALSE : TRUE);
}

BOOL CShadeBrushView::IsOverlayShown() const {
  // Stays FALSE when there is no overlay to ask, so EnterWithPicture then does nothing.
  BOOL visible = FALSE;
  if (ComPtr<ILWElementOps> ops = Ops(m_overlay.Get())) ops->IsVisible(&visible);
  return visible;
}

void CShadeBrushView::ResetMask() {
  m_strokeFinished = false;
  // A repaint still marked as pending would hold back those of the next pointer moves.
  m_redrawPending = false;
  m_mask.Reset();
}

void CShadeBrushView::RereadSelection() {
  // Comes before the overlay is moved, which uses m_selection.
  CopySelection();
  m_brush = POINT{-1, -1};
  MoveOverlayOntoSelection();
  ResetMask();
}
