/*
 * Keeps three pictures in step: the decoded source, a display copy shrunk to the editing area, and
 * a preview cropped from the display at the selection and then adjusted. LoadPicture and Rotate
 * change the source; FitPicture, ResetSelection and RenderPreview follow in that order, since each
 * builds on the one before. Adjustments go onto the preview or a result, not onto the source or
 * display, so a render starts from plain pixels. Marquee events and the resize timer lead back to
 * the same RenderPreview, and the host is told of the change when it succeeds.
 */
#include "headedit/HeadImageEditorCore.h"

#include <algorithm>

#include "canvex/Canvex.h"
#include "canvex/Gdi.h"
#include "foundation/LogRecord.h"
#include "foundation/PluginCore.h"
#include "headedit/FSImageFile.h"
#include "headedit/PictureHelper.h"
#include "trellis/FS.h"
#include "trellis/RZTimer.h"
#include "win32/ComBase.h"
#include "win32/Win32.h"

namespace {
constexpr char16_t kLogTag[] = u"CHeadImageEditor";
constexpr char16_t kBigHeadFolder[] = u"BigHead";

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// Centres length within [start, start + area): the area's own ends when it does not fit.
void Centre(LONG start, LONG area, LONG length, LONG* first, LONG* last) {
  // An area of 0 to 400 and a length of 375 give 12 to 387; an odd remainder leaves the extra
  // pixel at the end.
  if (length >= area) {
    *first = start;
    *last = start + area;
  } else {
    *first = start + (area - length) / 2;
    *last = *first + length;
  }
}

// The selection widened by 2 pixels on every side holds the point.
bool NearSelection(const RECT& s, POINT p) {
  return p.x >= s.left - 2 && p.x <= s.right + 2 && p.y >= s.top - 2 && p.y <= s.bottom + 2;
}
}  // namespace

CHeadImageEditorCore::CHeadImageEditorCore(IHeadEditorCoreHost* host, CPictureFilterEngine* filters,
                                           CCHFrameConfig* frames)
    : m_host(host), m_filters(filters), m_frames(frames), m_msgMap(this), m_events(this), m_timerSink(this) {
  RegisterCallback<CRZTimerCallbackSink<CHeadImageEditorCore>::kSlot_OnTimer>(m_timerSink,
                                                                              &CHeadImageEditorCore::OnTimer);
}

CHeadImageEditorCore::~CHeadImageEditorCore() {
  // The timer goes first, and the sink loses its handlers before its release, so a tick that still
  // holds the sink can't call into a core being destroyed.
  if (m_timerSink) {
    RZTimer::EraseTimerCallback(m_timerSink.Interface(), kRedrawTimerId);
    m_timerSink->ClearHandlers();
  }
  m_timerSink.ReleaseSink();
  m_msgMap.UnbindAll();
  m_events.UnbindAll();
  m_shade.ResetMask();  // before the preview it works on goes
  ClearPictures();
}

BOOL CHeadImageEditorCore::Attach(IUnknown* container, IUnknown* pictureElement) {
  m_container = QueryAs<ILWElementOps>(container);
  m_picture = QueryAs<ILWElementOps>(pictureElement);
  if (!m_container || !m_picture) return FALSE;
  m_msgMap.AddHandler(pictureElement, LWMsg::Draw, &CHeadImageEditorCore::OnPictureDraw);
  m_msgMap.AddHandler(pictureElement, LWMsg::SizeChanged, &CHeadImageEditorCore::OnPictureSized);
  m_msgMap.AddHandler(container, LWMsg::SizeChanged, &CHeadImageEditorCore::OnContainerSized);
  return SUCCEEDED(m_msgMap.AttachElement(pictureElement)) && SUCCEEDED(m_msgMap.AttachElement(container));
}

void CHeadImageEditorCore::ClearPictures() {
  m_source.reset();
  m_display.reset();
  m_preview.reset();
}

RECT CHeadImageEditorCore::PictureRect() const {
  RECT r{};
  if (m_picture) m_picture->GetRect(&r);
  return r;
}

RECT CHeadImageEditorCore::Selection() const {
  RECT s{};
  if (m_marquee) m_marquee->GetSelectRect(&s);
  return s;
}

// Divides by the display-to-source ratio of each axis and truncates: a 2000-pixel source shown at
// 400 has ratio 0.2, so 100 to 200 becomes 500 to 1000. Without pictures the answer is an empty
// rectangle.
RECT CHeadImageEditorCore::MapToSource() const {
  const RECT s = Selection();
  if (!m_source || !m_display || !m_source->GetWidth() || !m_source->GetHeight()) return RECT{};
  const double rx = static_cast<double>(m_display->GetWidth()) / m_source->GetWidth();
  const double ry = static_cast<double>(m_display->GetHeight()) / m_source->GetHeight();
  return RECT{static_cast<LONG>(s.left / rx), static_cast<LONG>(s.top / ry), static_cast<LONG>(s.right / rx),
              static_cast<LONG>(s.bottom / ry)};
}

// One marquee serves every load; the early return keeps its handlers and child link from being
// added twice.
bool CHeadImageEditorCore::CreateMarquee() {
  if (m_marquee) return true;
  if (!m_picture || !CoreCreateObjectAs(IID_OF(ILWSelectionRect), &m_marquee)) return false;
  m_marquee->SetAspectRatio(1, 1);
  m_picture->AppendChild(m_marquee.Get());
  m_msgMap.AddHandler(m_marquee.Get(), LWMsg::LeftDown, &CHeadImageEditorCore::OnMarqueeDown);
  m_msgMap.AddHandler(m_marquee.Get(), LWMsg::LeftUp, &CHeadImageEditorCore::OnMarqueeUp);
  m_msgMap.AttachElement(m_marquee.Get());
  m_events.BindEvent(m_marquee.Get(), LWEvent::SelectionChanged, &CHeadImageEditorCore::OnSelectionChanged);
  m_shade.AttachShadeView(m_picture.Get(), m_marquee.Get());
  return true;
}

// A file that fails to decode still costs the old picture, as the pictures are cleared first; a
// null path leaves them in place but turns IsLoaded false.
HRESULT CHeadImageEditorCore::LoadPicture(LPCWSTR path) {
  m_loaded = false;
  if (!path) return E_INVALIDARG;
  m_shade.ResetMask();  // it must not keep the preview that goes now
  ClearPictures();
  auto source = std::make_unique<CxImage>();
  {
    // The picture library's caps bound what a hostile file can make it allocate.
    CFSImageFile file(path, CFSImageFile::kModeReadPicture);
    if (!file.IsOpen() || !source->Decode(&file, CXIMAGE_FORMAT_UNKNOWN) || !source->IsValid()) return E_FAIL;
  }
  CPictureHelper().ConvertTo24Bits(source.get());
  m_source = std::move(source);
  // The marquee must exist before FitPicture, which places it over the picture.
  if (!CreateMarquee()) {
    ClearPictures();
    return E_FAIL;
  }
  if (FAILED(FitPicture()) || !m_display) {
    ClearPictures();
    return E_FAIL;
  }
  ResetSelection();
  // RenderPreview refuses to run without a preview object, so an empty one is made here for it to
  // crop into.
  m_preview = std::make_unique<CxImage>();
  m_shade.ResetMask();
  const HRESULT rendered = RenderPreview(TRUE);
  if (SUCCEEDED(rendered) && m_host) {
    m_host->ResetPanels();
    m_host->OnEditChanged();
  }
  m_loaded = true;
  if (m_host) m_host->SetShadeSelectionWidth(Width(Selection()));
  return SUCCEEDED(rendered) ? S_OK : E_FAIL;
}

// Flag and repaint are enough: OnPictureDraw draws the grid, which is no part of the preview or
// the result.
HRESULT CHeadImageEditorCore::ShowNineGrid(BOOL show) {
  m_grid = show;
  return m_picture ? m_picture->Redraw(0) : E_FAIL;
}

// Shrinks the source to the container and centres it; a smaller picture keeps its size. The old
// display is dropped before the later steps can fail, so after an error m_display is null and
// RenderPreview answers E_FAIL.
HRESULT CHeadImageEditorCore::FitPicture() {
  if (!m_source) return E_ACCESSDENIED;
  m_display.reset();
  if (!m_container || !m_picture) return E_FAIL;
  RECT area{};
  m_container->GetRect(&area);
  const LONG W = Width(area), H = Height(area);
  const LONG w0 = static_cast<LONG>(m_source->GetWidth()), h0 = static_cast<LONG>(m_source->GetHeight());
  LONG w = w0, h = h0;
  if (w0 > W || h0 > H) {
    // A picture no wider in shape than the area is bound by height, otherwise by width: 600 x 300
    // in 400 x 400 has a = 2 against A = 1 and becomes 400 x 200. The small tolerance below
    // absorbs rounding when the ratios are equal.
    const double a = static_cast<double>(w0) / h0, A = static_cast<double>(W) / H;
    if (a - A <= 1e-10) {
      h = H;
      w = static_cast<LONG>(a * H);
    } else {
      w = W;
      h = static_cast<LONG>(W / a);
    }
  }
  w = std::min(w, W);
  h = std::min(h, H);
  // A very thin picture can truncate to nothing: 1000 x 1 in a width of 400 gives height 0.
  if (w <= 0 || h <= 0) return E_FAIL;
  RECT placed{};
  Centre(area.left, W, w, &placed.left, &placed.right);
  Centre(area.top, H, h, &placed.top, &placed.bottom);
  auto display = std::make_unique<CxImage>();
  if (!m_source->Resample(w, h, 0, display.get()) || !display->IsValid()) return E_FAIL;
  m_display = std::move(display);
  m_picture->SetRect(&placed);
  if (ComPtr<ILWElementOps> marquee = QueryAs<ILWElementOps>(m_marquee.Get())) marquee->SetRect(&placed);
  return m_picture->Redraw(0);
}

void CHeadImageEditorCore::ResetSelection() {
  if (!m_marquee) return;
  const RECT r = PictureRect();
  const LONG w = Width(r), h = Height(r);
  // Selection coordinates start at the picture's own corner, hence the zeros below. A side of 400
  // becomes 375, placed from 12 to 387; 40 or less stays whole.
  LONG side = std::min(w, h);
  if (side > 40) side -= 25;
  RECT s{};
  Centre(0, w, side, &s.left, &s.right);
  Centre(0, h, side, &s.top, &s.bottom);
  m_marquee->SetSelectRect(&s);
}

void CHeadImageEditorCore::RescaleSelection(LONG oldWidth, LONG oldHeight, LONG newWidth, LONG newHeight) {
  // No scale from nothing: an element that had no size yet, or no selection to scale.
  if (!m_marquee || oldWidth <= 0 || oldHeight <= 0) return;
  const float rx = static_cast<float>(newWidth) / static_cast<float>(oldWidth);
  const float ry = static_cast<float>(newHeight) / static_cast<float>(oldHeight);
  ZV_LOG(kLogLevelInfo, kLogTag, u"rect change--x(%f)--y(%f)", static_cast<double>(rx), static_cast<double>(ry));
  // The smaller ratio is used on both axes and the bottom is derived from the width, which keeps
  // the selection square. Going from 400 x 400 to 200 x 300 takes 0.5, so 100 to 200 becomes 50 to
  // 100.
  const float s = std::min(rx, ry);
  const RECT old = Selection();
  const float d = static_cast<float>(old.right - old.left) * s;
  RECT scaled{};
  scaled.left = static_cast<LONG>(old.left * s + 0.5f);
  scaled.top = static_cast<LONG>(old.top * s + 0.5f);
  scaled.right = static_cast<LONG>(scaled.left + d + 0.5f);
  scaled.bottom = static_cast<LONG>(scaled.top + d + 0.5f);
  m_marquee->SetSelectRect(&scaled);
  if (m_host) m_host->SetShadeSelectionWidth(Width(scaled));
  m_shade.RereadSelection();
}

// The source itself is turned, so turns add up and later results show them. The selection and
// shade mask belong to the old orientation and start afresh, while the hue, filter and frame
// values stay.
HRESULT CHeadImageEditorCore::Rotate(bool left) {
  if (!m_source) return E_ACCESSDENIED;
  if (!(left ? m_source->RotateLeft() : m_source->RotateRight())) return E_FAIL;
  FitPicture();
  ResetSelection();
  if (m_host) m_host->SetShadeSelectionWidth(Width(Selection()));
  m_shade.ResetMask();
  if (SUCCEEDED(RenderPreview(TRUE)) && m_host) m_host->OnEditChanged();
  return S_OK;
}

void CHeadImageEditorCore::SetMode(LONG mode) {
  m_mode = mode;
  m_shade.ShowOverlay(mode == kShade);
}

// Takes the preview's width as the selection's width, so the preview must have been cropped first,
// as RenderPreview does. The cut carries no adjustments.
HRESULT CHeadImageEditorCore::RefreshDecorateThumbnails() {
  if (!m_source || !m_preview) return E_ACCESSDENIED;
  CxImage cut;
  // Thumbnails never come from fewer than 48 pixels: a narrow selection is cut from the
  // source instead.
  const bool fromDisplay = m_preview->GetWidth() >= 48 && m_display;
  if (!(fromDisplay ? m_display->Crop(Selection(), &cut) : m_source->Crop(MapToSource(), &cut)) || !cut.IsValid())
    return E_FAIL;
  if ((m_mode == kFilters || m_mode == kFrames) && m_host) m_host->SetDecorateSource(m_mode, &cut);
  return S_OK;
}

// Cropping afresh from the display keeps repeated renders from stacking adjustments. The shade
// comes last because it works on pixels that already have hue and filter; in shade mode the view
// is handed the preview to paint on, in other modes the existing mask is applied.
HRESULT CHeadImageEditorCore::RenderPreview(BOOL refreshThumbnails) {
  if (!m_preview || !m_display) return E_FAIL;
  if (!m_display->Crop(Selection(), m_preview.get()) || !m_preview->IsValid()) return E_FAIL;
  if (refreshThumbnails && FAILED(RefreshDecorateThumbnails())) return E_FAIL;
  m_params.ApplyHueAndFilter(m_preview.get(), m_filters);
  if (m_mode == kShade)
    m_shade.EnterWithPicture(m_preview.get());
  else
    m_shade.ApplyMask(m_preview.get());
  if (m_picture) m_picture->Redraw(0);
  return S_OK;
}

HRESULT CHeadImageEditorCore::GetResultImage(const SIZE* size, const SIZE* maxSize, CxImage* out) {
  if (!out) return E_INVALIDARG;
  if (!m_source || !m_preview) return E_ACCESSDENIED;
  const RECT mapped = MapToSource();
  SIZE target = size ? *size : SIZE{Width(mapped), Height(mapped)};
  if (maxSize) target = CPictureHelper().FitSizeKeepAspect(target.cx, target.cy, maxSize->cx, maxSize->cy);
  if (target.cx <= 0 || target.cy <= 0) return E_FAIL;
  // The preview already carries hue, filter and shade, so it is just resampled when it is at least
  // as large in both directions. A 375-pixel preview serves a request for 100; one for 1000 takes
  // the other branch.
  if (static_cast<LONG>(m_preview->GetWidth()) >= target.cx && static_cast<LONG>(m_preview->GetHeight()) >= target.cy) {
    if (!m_preview->Resample(target.cx, target.cy, 0, out) || !out->IsValid()) return E_FAIL;
  } else {
    // Larger than the preview: rebuilt from the source at full quality.
    if (!m_source->Crop(mapped, out) || !out->IsValid()) return E_FAIL;
    if ((static_cast<LONG>(out->GetWidth()) != target.cx || static_cast<LONG>(out->GetHeight()) != target.cy) &&
        !out->Resample(target.cx, target.cy, 0))
      return E_FAIL;
    // The crop from the source is plain, so what the preview already had must be applied again.
    m_params.ApplyHueAndFilter(out, m_filters);
    m_shade.ApplyMaskScaled(out);
  }
  m_params.ApplyFrame(out, m_frames);
  return S_OK;
}

CRZStringW CHeadImageEditorCore::MakeBigHeadTempPath() {
  const CRZStringW folder = CRZStringW(u"UserSysWinTemp:") + GetPluginId() + u"\\";
  GUID id{};
  CoCreateGuid(&id);
  const std::string text = GuidToString(id);
  const CRZStringW name = CRZStringW(std::u16string(text.begin(), text.end())) + u".jpg";
  CRZStringW path;
  path.Format(u"%s\\%s\\%s", folder.c_str(), kBigHeadFolder, name.c_str());
  return path;
}

HRESULT CHeadImageEditorCore::SaveResultPicture(const SIZE* size, const SIZE* maxSize, BSTR* path) {
  if (!path) return E_INVALIDARG;
  *path = nullptr;
  if (!m_source) return E_ACCESSDENIED;
  CxImage result;
  if (FAILED(GetResultImage(size, maxSize, &result))) return E_FAIL;
  const CRZStringW file = MakeBigHeadTempPath();
  // The folder is made when missing (a fresh profile has none).
  FS::CreateDirectory((CRZStringW(u"UserSysWinTemp:") + GetPluginId() + u"\\\\" + kBigHeadFolder).view());
  CFSImageFile out(file.c_str(), CFSImageFile::kModeCreateWrite);
  if (!out.IsOpen() || !result.Encode(&out, CXIMAGE_FORMAT_JPG)) return E_FAIL;
  // The file is closed before its path is handed out, so a reader finds it complete. The caller
  // frees the string with SysFreeString.
  out.Close();
  *path = file.AllocSysString();
  return S_OK;
}

// Composes off screen: the display picture, a black layer over it, then the preview on top, copied
// to the record's canvas in one go. The layer's opacity of 100 out of 255 leaves 155/255 of a
// colour, so 15 turns into about 9.
LRESULT CHeadImageEditorCore::OnPictureDraw(LWMsgRecord*, LONG_PTR*, LONG_PTR*, DWORD_PTR c) {
  auto* record = reinterpret_cast<LWEventRecord*>(c);
  if (!record || !record->canvas) return E_INVALIDARG;
  if (!m_picture || !m_display || !m_preview) return E_ACCESSDENIED;
  const RECT r = PictureRect();
  const LONG w = Width(r), h = Height(r);
  const RECT s = Selection();
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(w, h, 0);
  Canvex::HCANVAS dim = Canvex::CreateCanvas(w, h, 0);
  if (!canvas || !dim) {
    Canvex::DeleteCanvas(canvas);
    Canvex::DeleteCanvas(dim);
    return E_FAIL;
  }
  HDC dc = Canvex::GetCanvasHandle(canvas);
  m_display->Draw(dc, 0, 0);
  const RECT whole{0, 0, w, h};
  HDC dimDc = Canvex::GetCanvasHandle(dim);
  HBRUSH black = CreateSolidBrush(0);
  FillRect(dimDc, &whole, black);
  DeleteObject(black);
  CPictureHelper helper;
  // Blending the same pixels over themselves changes nothing, so the dim layer has no effect
  // inside the clip.
  if (m_pressed) {
    // While the selection is dragged it shows the plain picture.
    RECT clip = s;
    m_display->Draw(dimDc, 0, 0, -1, -1, &clip);
    if (m_grid) helper.DrawThirdsGrid(dc, s.left, s.top, s.right, s.bottom, kGridColour);
  }
  Canvex::HTEXTURE dimTexture = Canvex::CanvasToTexture(dim);
  Canvex::DrawTexture(canvas, dimTexture, &whole, nullptr, kDimOpacity);
  Canvex::DeleteTexture(dimTexture);
  if (!m_pressed) {
    m_preview->Draw(dc, s.left, s.top, Width(s), Height(s), nullptr, true);
    if (m_mode == kShade) {
      m_shade.DrawOverlay(dc);
      // A finished stroke is reported from the paint, so the host hears of it when the element is
      // next drawn.
      if (m_shade.TakeStrokeFinished() && m_host) m_host->OnEditChanged();
    }
    if (m_grid) helper.DrawThirdsGrid(dc, s.left, s.top, s.right, s.bottom, kGridColour);
  }
  Canvex::HTEXTURE texture = Canvex::CanvasToTexture(canvas);
  const RECT target{record->area.left, record->area.top, record->area.left + w, record->area.top + h};
  Canvex::DrawTexture(record->canvas, texture, &target);
  Canvex::DeleteTexture(texture);
  return S_OK;
}

LRESULT CHeadImageEditorCore::OnPictureSized(LWMsgRecord* msg, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  if (!msg) return 0;
  RescaleSelection(static_cast<LONG>(msg->data[0]), static_cast<LONG>(msg->data[1]), static_cast<LONG>(msg->data[2]),
                   static_cast<LONG>(msg->data[3]));
  return 0;
}

LRESULT CHeadImageEditorCore::OnContainerSized(LWMsgRecord*, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  FitPicture();
  // The preview is rebuilt after the size change, not inside it.
  if (m_timerSink) RZTimer::SetTimeout(kRedrawDelayMs, m_timerSink.Interface(), kRedrawTimerId);
  return 0;
}

LRESULT CHeadImageEditorCore::OnMarqueeDown(LWMsgRecord* msg, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  if (NearSelection(Selection(), Util::LW::PointInElement(m_marquee.Get(), msg))) m_pressed = true;
  return 0;
}

LRESULT CHeadImageEditorCore::OnMarqueeUp(LWMsgRecord*, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  m_pressed = false;
  return 0;
}

HRESULT CHeadImageEditorCore::OnSelectionChanged(LONG, ILWObject*, IRZData*) {
  // Brush strokes belong to the crop they were painted on, so a new selection drops them before
  // the render could apply them.
  m_shade.ResetMask();
  if (m_host) m_host->SetShadeSelectionWidth(Width(Selection()));
  if (SUCCEEDED(RenderPreview(TRUE)) && m_host) m_host->OnEditChanged();
  return S_OK;
}

HRESULT CHeadImageEditorCore::OnTimer(DWORD id) {
  if (id != kRedrawTimerId) return E_ACCESSDENIED;
  if (SUCCEEDED(RenderPreview(TRUE)) && m_host) m_host->OnEditChanged();
  return S_OK;
}
