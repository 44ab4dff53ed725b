// The head-picture editing core: the picture the user turns into a square head and
// everything done to it. It decodes the file, fits it into the editing area, keeps a
// square selection (the crop) drawn by a host selection-rectangle control (the marquee),
// rotates the picture, draws the editing area (dimmed picture, bright selection with the
// processed preview, a rule-of-thirds grid) and makes the result: a picture of a
// requested size, or a JPEG file under "UserSysWinTemp:" in the folder "BigHead".
// Adjustments apply in a fixed order: crop, resample, saturation, brightness, contrast,
// filter, shade, frame; the frame only ever reaches results.
//
// The core lives in the editor control, which owns the layout (the editing container and
// the picture element "editing_pic"), the panels and the event to the page; the control
// reaches those through IHeadEditorCoreHost. The pictures are the core's own. UI thread
// only.
#pragma once

#include <memory>

#include "foundation/CtrlEventBinder.h"
#include "foundation/HostEventSink.h"
#include "headedit/HeadEditParams.h"
#include "headedit/ShadeBrushView.h"
#include "lw/LW.h"
#include "trellis/RZString.h"
#include "ximage/XImage.h"

class CCHFrameConfig;
class CPictureFilterEngine;

// What the core asks of its control.
class IHeadEditorCoreHost {
 public:
  // The picture or its adjustments changed (the control fires element event 1).
  virtual void OnEditChanged() = 0;
  // Every panel back to its default (each panel's ResetEditControl(0)).
  virtual void ResetPanels() = 0;
  // The shade panel learns the selection's width.
  virtual void SetShadeSelectionWidth(LONG width) = 0;
  // The decorate panel of mode (0 filters, 1 frames) gets the picture its thumbnails
  // are made from (valid during the call only) and redraws.
  virtual void SetDecorateSource(LONG mode, CxImage* picture) = 0;

 protected:
  ~IHeadEditorCoreHost() = default;
};

class CHeadImageEditorCore {
 public:
  static constexpr DWORD kRedrawTimerId = 1011;
  static constexpr DWORD kRedrawDelayMs = 5;
  static constexpr DWORD kGridColour = 0xC8C8C8;
  // Opacity of the black layer over the picture outside the selection.
  static constexpr BYTE kDimOpacity = 100;
  enum Mode : LONG { kNone = -1, kFilters = 0, kFrames = 1, kHue = 2, kShade = 3 };

  // filters and frames: the engines the adjustments use (the process-wide ones in the
  // control; not owned).
  CHeadImageEditorCore(IHeadEditorCoreHost* host, CPictureFilterEngine* filters, CCHFrameConfig* frames);
  ~CHeadImageEditorCore();
  CHeadImageEditorCore(const CHeadImageEditorCore&) = delete;
  CHeadImageEditorCore& operator=(const CHeadImageEditorCore&) = delete;

  // The control's editing container and picture element; the core takes their draw and
  // size messages. FALSE for a null element.
  BOOL Attach(IUnknown* container, IUnknown* pictureElement);

  // IHeadImageEditor's operations.
  HRESULT LoadPicture(LPCWSTR path);
  HRESULT ShowNineGrid(BOOL show);
  HRESULT RotateLeft() { return Rotate(true); }
  HRESULT RotateRight() { return Rotate(false); }
  HRESULT FitPicture();
  // size and maxSize may be null. The result in *out.
  HRESULT GetResultImage(const SIZE* size, const SIZE* maxSize, CxImage* out);
  // The result encoded as JPEG into a new file; its path in *path (a new BSTR).
  HRESULT SaveResultPicture(const SIZE* size, const SIZE* maxSize, BSTR* path);

  // The active panel (Mode); the shade overlay shows in kShade only.
  void SetMode(LONG mode);
  LONG GetMode() const { return m_mode; }
  // Rebuilds the preview from the display picture at the selection; with
  // refreshThumbnails the decorate panels' source too.
  HRESULT RenderPreview(BOOL refreshThumbnails);

  CHeadEditParams& Params() { return m_params; }
  CShadeBrushView& Shade() { return m_shade; }
  ILWSelectionRect* Marquee() const { return m_marquee.Get(); }
  RECT Selection() const;
  // The selection in source pixels.
  RECT MapToSource() const;
  bool IsLoaded() const { return m_loaded; }
  const CxImage* Source() const { return m_source.get(); }
  const CxImage* Display() const { return m_display.get(); }
  const CxImage* Preview() const { return m_preview.get(); }

  // "UserSysWinTemp:<plug-in id>\" + "\BigHead\" + a new GUID's text + ".jpg".
  static CRZStringW MakeBigHeadTempPath();

  // Message and event handlers (bound by Attach and by the marquee's creation).
  LRESULT OnPictureDraw(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  LRESULT OnPictureSized(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  LRESULT OnContainerSized(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  LRESULT OnMarqueeDown(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  LRESULT OnMarqueeUp(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  HRESULT OnSelectionChanged(LONG id, ILWObject* element, IRZData* arg);
  HRESULT OnTimer(DWORD id);

 private:
  HRESULT Rotate(bool left);
  bool CreateMarquee();
  void ResetSelection();
  // The selection scaled by the picture element's change of size.
  void RescaleSelection(LONG oldWidth, LONG oldHeight, LONG newWidth, LONG newHeight);
  HRESULT RefreshDecorateThumbnails();
  void ClearPictures();
  RECT PictureRect() const;

  IHeadEditorCoreHost* m_host;
  CPictureFilterEngine* m_filters;
  CCHFrameConfig* m_frames;
  CCtrlMsgMap<CHeadImageEditorCore> m_msgMap;
  CCtrlEventBinder<CHeadImageEditorCore> m_events;
  CHostEventSinkHolder<CRZTimerCallbackSink<CHeadImageEditorCore>> m_timerSink;
  ComPtr<ILWSelectionRect> m_marquee;
  ComPtr<ILWElementOps> m_picture;
  ComPtr<ILWElementOps> m_container;
  std::unique_ptr<CxImage> m_source;
  std::unique_ptr<CxImage> m_display;
  std::unique_ptr<CxImage> m_preview;
  BOOL m_grid = TRUE;
  LONG m_mode = kNone;
  CHeadEditParams m_params;
  bool m_pressed = false;
  CShadeBrushView m_shade;
  bool m_loaded = false;
};
