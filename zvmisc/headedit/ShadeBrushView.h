// The shade brush overlay of the head editor: a transparent element named
// "shade_control" laid exactly over the selection while the shade panel is active. It
// takes the pointer, paints the mask (ShadeMask.h) with a round brush and draws the
// brush outline during the editor's paint. The editor hands it the preview picture, has
// it re-apply the mask after every change and scale it onto results; the shade panel sets
// radius, degree and reset.
//
// Elements: the overlay (a plain host element, child of the editor's picture element)
// and the brush image (child of the overlay) are the view's own and go with it; the
// picture element and the marquee are the editor's. UI thread only.
#pragma once

#include "foundation/CtrlEventBinder.h"
#include "headedit/ShadeMask.h"
#include "lw/LW.h"

class CShadeBrushView {
 public:
  CShadeBrushView();
  ~CShadeBrushView();
  CShadeBrushView(const CShadeBrushView&) = delete;
  CShadeBrushView& operator=(const CShadeBrushView&) = delete;

  // With either argument null only clears the attached flag. Otherwise makes the overlay
  // (hidden) and the brush image and takes the overlay's messages. TRUE when attached.
  BOOL AttachShadeView(IUnknown* pictureElement, ILWSelectionRect* marquee);
  bool IsAttached() const { return m_attached; }
  // 1 when radius or degree changed (the selection is then repainted), else 0.
  int SetShadeParams(int radius, int degree, BOOL reset);
  // The editor's preview step while the shade panel is active. E_FAIL unattached or
  // without a picture; S_OK otherwise (nothing happens while the overlay is hidden).
  HRESULT EnterWithPicture(CxImage* preview);
  int ApplyMask(CxImage* picture) { return m_mask.ApplyTo(picture); }
  int ApplyMaskScaled(CxImage* result) { return m_mask.ApplyScaled(result); }
  // The brush outline (and what the brush would reveal) on the editor's canvas, whose
  // coordinates are the picture element's. 0 without a brush on screen or a picture.
  int DrawOverlay(HDC dc);
  // Whether a stroke ended since the last call.
  BOOL TakeStrokeFinished();
  void ShowOverlay(BOOL show);
  BOOL IsOverlayShown() const;
  // Forgets the mask and the pictures (after loading, rotating and selection changes).
  void ResetMask();
  // After the picture element changed size: the selection anew, the brush off, the mask
  // reset.
  void RereadSelection();

  const CShadeMask& Mask() const { return m_mask; }
  POINT BrushPosition() const { return m_brush; }
  ILWObject* Overlay() const { return m_overlay.Get(); }

 private:
  LRESULT OnPointerMove(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  LRESULT OnPointerLeave(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  LRESULT OnLeftDown(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  LRESULT OnLeftUp(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  LRESULT OnDrawMessage(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  LRESULT OnNothing(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);

  void CopySelection();
  void MoveOverlayOntoSelection();
  // A dab at the brush position; true when painted.
  bool PaintAtBrush(bool start);
  // Marks rect (picture-element coordinates) for repainting and repaints at once.
  void Repaint(RECT rect);

  CCtrlMsgMap<CShadeBrushView> m_msgMap;
  ComPtr<ILWSelectionRect> m_marquee;
  ComPtr<ILWObject> m_overlay;
  ComPtr<IUnknown> m_picture;
  ComPtr<ILWObject> m_brushImage;
  HWND m_window = nullptr;
  bool m_attached = false;
  POINT m_brush{-1, -1};
  RECT m_selection{};
  bool m_strokeFinished = false;
  bool m_redrawPending = false;
  CShadeMask m_mask;
};
