/*
 * Runs one hover preview for video thumbnails and sends a click on it to the external player or
 * the browser. BeginHover records the item and its element, then PreviewVideo asks the picture
 * service for a local file and builds the window; a picture that comes later enters through
 * OnMiniPicReady. A timer then runs CheckHover, which ends the preview through StopPreview once
 * the mouse has left. BeginHover has to precede PreviewVideo, because without a hovered element
 * the window is built but not shown.
 */
#include "publish/ZelvoVideoLogicHelper.h"

#include "coreaid/CoreAid.h"
#include "foundation/LogRecord.h"
#include "foundation/PluginCore.h"
#include "foundation/RegisteredObjects.h"
#include "lw/LW.h"
#include "lw/LWList.h"
#include "publish/WebAddress.h"
#include "publish/ZVVideoPlayerHost.h"
#include "publish/ZelvoVideoPreviewWnd.h"
#include "trellis/RZTimer.h"
#include "win32/ShellApi.h"
#include "win32/WinUser.h"
#include "zelvo/Zelvo.h"

namespace {
constexpr char16_t kLogTag[] = u"Zelvo";
// The picture service reports success with this negative code, so a test with SUCCEEDED would take
// good answers for failures.
constexpr LONG kCodeSuccess = -2;

bool IsUserOffline() {
  DWORD status = CZelvoVideoLogicHelper::kStatusOffline;  // an unknown status counts as offline
  Util::Contact::GetStatus(Util::Contact::GetSelfUin(), &status, nullptr);
  return status == CZelvoVideoLogicHelper::kStatusOffline;
}

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }
}  // namespace

CZelvoVideoLogicHelper::CZelvoVideoLogicHelper() : m_binder(this), m_timerSink(this), m_downloadSink(this) {
  RegisterCallback<TimerSink::kSlot_OnTimer>(m_timerSink, &CZelvoVideoLogicHelper::OnTimer);
  RegisterCallback<MiniPicSink::kSlot_OnMiniPicReady>(m_downloadSink, &CZelvoVideoLogicHelper::OnMiniPicReady);
}

// The handlers in both sinks point at this object, so they are cleared before the sinks are
// released: a sink still held elsewhere then has nothing left to call.
CZelvoVideoLogicHelper::~CZelvoVideoLogicHelper() {
  m_videos.clear();
  if (ComPtr<IZelvoVideoPreviewWnd> preview = std::move(m_preview)) {
    preview->ShowNow(FALSE);
    if (ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(preview.Get())) window->CloseWnd();
  }
  if (m_timerSink) {
    RZTimer::EraseTimerCallback(m_timerSink.Interface(), kHoverTimer);
    m_timerSink->ClearHandlers();
  }
  m_binder.UnbindAll();
  if (m_downloadSink) m_downloadSink->ClearHandlers();
  m_hoveredElement.Reset();
  m_timerSink.ReleaseSink();
  m_downloadSink.ReleaseSink();
}

HRESULT STDMETHODCALLTYPE CZelvoVideoLogicHelper::BeginHover(DWORD itemLow, DWORD itemHigh, IUnknown* element) {
  return com::Guarded([&]() -> HRESULT {
    if (itemLow == m_hoverLow && itemHigh == m_hoverHigh) return S_OK;
    // This clears the stored item and all bindings, so the new item and the Destroying binding
    // have to be set after it.
    StopPreview();
    m_hoverLow = itemLow;
    m_hoverHigh = itemHigh;
    if (element) {
      m_hoveredElement = element;
      m_binder.BindEventEx(element, LWEvent::Destroying, &CZelvoVideoLogicHelper::OnHoveredElementDestroyed);
    }
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE CZelvoVideoLogicHelper::GetHoverItem(DWORD* itemLow, DWORD* itemHigh) {
  if (itemLow) *itemLow = m_hoverLow;
  if (itemHigh) *itemHigh = m_hoverHigh;
  return S_OK;
}

// Only the current item can end the hover. If item 2 has already replaced item 1, a late EndHover
// for item 1 leaves the preview of item 2 alone.
HRESULT STDMETHODCALLTYPE CZelvoVideoLogicHelper::EndHover(DWORD itemLow, DWORD itemHigh) {
  if (itemLow == m_hoverLow && itemHigh == m_hoverHigh) StopPreview();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CZelvoVideoLogicHelper::AddVideo(LPCWSTR thumbnailAddress, LPCWSTR title,
                                                           LPCWSTR pageAddress, LPCWSTR videoAddress) {
  return com::Guarded([&]() -> HRESULT {
    // A video already filed keeps its strings.
    m_videos.try_emplace(Text(thumbnailAddress), VideoPlayRequest{Text(title), Text(pageAddress), Text(videoAddress)});
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE CZelvoVideoLogicHelper::PreviewVideo(LPCWSTR thumbnailAddress) {
  return com::Guarded([&]() -> HRESULT {
    if (IsUserOffline() || !thumbnailAddress || !*thumbnailAddress) return S_OK;
    ComPtr<IUnknown> alive(GetControllingUnknown());
    CRZBSTR localFile;
    if (ComPtr<IVideoMiniPicService> pictures = HostService<IVideoMiniPicService>())
      pictures->GetMiniPic(thumbnailAddress, &localFile, m_downloadSink.Interface());
    m_pendingPicture = CRZStringW(thumbnailAddress);
    // An empty path, whether the picture is still to come or there is no picture service, still
    // gives a window: ShowPreviewWindow puts in the default picture.
    m_pictureReady = localFile.Length() ? TRUE : FALSE;
    ShowPreviewWindow(CRZStringW(thumbnailAddress), CRZStringW(localFile.view()));
    return S_OK;
  });
}

HRESULT CZelvoVideoLogicHelper::OnMiniPicReady(LONG code, LPCWSTR thumbnailAddress, IRZData* bag) {
  // The answer for a thumbnail asked for before the last one is stale.
  if (Text(thumbnailAddress) != m_pendingPicture.view()) return E_FAIL;
  // Clearing the address makes an answer good for one use: a repeat for the same thumbnail no
  // longer matches and gets E_FAIL.
  m_pendingPicture = CRZStringW();
  CRZStringW picture;
  if (code == kCodeSuccess && bag) {
    picture = Util::Data::GetRZDataStr(bag, u"strFilePath");
    m_pictureReady = TRUE;
  } else {
    picture = ZVVideo::API::GetUnlookMiniPic120Path();
    m_pictureReady = FALSE;
  }
  ShowPreviewWindow(CRZStringW(thumbnailAddress), picture);
  return S_OK;
}

RECT CZelvoVideoLogicHelper::HoveredRect() const {
  RECT r{0, 0, 0, 0};
  if (m_hoveredElement) Util::LW::GetElementScreenRect(m_hoveredElement.Get(), &r);
  return r;
}

void CZelvoVideoLogicHelper::ShowPreviewWindow(const CRZStringW& thumbnailAddress, CRZStringW picture) {
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  bool missing = false;
  if (picture.IsEmpty()) {
    picture = ZVVideo::API::GetDefaultMiniPicPath();
    missing = true;
  }
  // Events are bound once per window, and later calls only change its contents. StopPreview drops
  // the window together with the bindings, so the next window binds afresh.
  if (!m_preview) {
    if (!CreatePreviewWindow(thumbnailAddress, picture)) return;
    m_binder.BindEventEx(m_preview.Get(), CZelvoVideoPreviewWnd::kEventPictureClicked,
                         &CZelvoVideoLogicHelper::OnPreviewClicked);
    m_binder.BindEventEx(m_preview.Get(), CZelvoVideoPreviewWnd::kEventPictureOther,
                         &CZelvoVideoLogicHelper::OnPreviewOther);
  }
  m_preview->SetPictureReady(m_pictureReady);
  m_preview->SetKey(thumbnailAddress.c_str());
  m_preview->SetPicture(picture.c_str());
  m_preview->SetPictureMissing(missing ? TRUE : FALSE);
  if (!m_hoveredElement) return;
  const RECT element = HoveredRect();
  BOOL visible = FALSE;
  if (ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(m_preview.Get())) window->IsWndVisible(&visible);
  // A visible window is left as it is, so a late picture does not restart the delay. The cursor is
  // tested because the mouse may have left the thumbnail in the meantime.
  if (!visible && PtInRect(&element, cursor)) {
    m_preview->DelayShow();
    if (m_timerSink) RZTimer::SetInterval(kHoverCheckMs, m_timerSink.Interface(), kHoverTimer);
  }
}

// The window is placed from the thumbnail's left and bottom edges: for a thumbnail at
// 120,130-240,220 the bag carries 120 and 220. m_preview is set only after creation succeeds, so a
// failure leaves it null and the next call tries again.
bool CZelvoVideoLogicHelper::CreatePreviewWindow(const CRZStringW& thumbnailAddress, const CRZStringW& picture) {
  const RECT place = HoveredRect();
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return false;
  bag->SetStr(u"strImageUrl", thumbnailAddress.c_str());
  bag->SetStr(u"strImagePath", picture.c_str());
  bag->SetInt(u"nXPreviewPos", place.left);
  bag->SetInt(u"nYPreviewPos", place.bottom);
  ComPtr<CZelvoVideoPreviewWnd> preview = com::MakeCom<CZelvoVideoPreviewWnd>();
  if (!preview) return false;
  ComPtr<ILWObject> window = QueryAs<ILWObject>(static_cast<IZelvoVideoPreviewWnd*>(preview.Get()));
  window->SetMetadata(bag.Get());
  if (FAILED(window->CreateFromLayout(nullptr, 0))) {
    window->Uninitialize();
    return false;
  }
  m_preview = static_cast<IZelvoVideoPreviewWnd*>(preview.Get());
  return true;
}

HRESULT STDMETHODCALLTYPE CZelvoVideoLogicHelper::CheckHover() {
  return com::Guarded([&]() -> HRESULT {
    BOOL elementVisible = FALSE;
    if (ComPtr<ILWElementOps> element = QueryAs<ILWElementOps>(m_hoveredElement.Get()))
      element->IsVisible(&elementVisible);
    if (!m_hoveredElement || !m_preview || !elementVisible) {
      // Nothing below is read of what this let go.
      StopPreview();
      return S_OK;
    }
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    const RECT element = HoveredRect();
    RECT preview{0, 0, 0, 0};
    Util::LW::GetElementScreenRect(m_preview.Get(), &preview);
    // On the thumbnail, or on the preview hanging right below it: the preview stays.
    if (PtInRect(&element, cursor)) return S_OK;
    // PtInRect counts the top edge as inside and the bottom edge as outside. With the thumbnail's
    // bottom and the preview's top both at 220, a cursor at y 220 fails the test above and passes
    // this one. A preview that does not start on that edge does not hold the hover.
    if (PtInRect(&preview, cursor) && element.bottom == preview.top) return S_OK;
    StopPreview();
    return S_OK;
  });
}

HRESULT CZelvoVideoLogicHelper::OnTimer(DWORD id) {
  if (id == kHoverTimer) CheckHover();
  return S_OK;
}

HRESULT CZelvoVideoLogicHelper::OnHoveredElementDestroyed(IRZData*) {
  StopPreview();
  return S_OK;
}

// Returns to the idle state, and may be called when nothing is shown. Bindings go first, so
// closing the window raises no bound event here, and m_preview is emptied before the window is
// touched, so a nested call finds none to close.
void CZelvoVideoLogicHelper::StopPreview() {
  m_binder.UnbindAll();
  m_hoverLow = 0;
  m_hoverHigh = 0;
  m_hoveredElement.Reset();
  if (ComPtr<IZelvoVideoPreviewWnd> preview = std::move(m_preview)) {
    preview->ShowNow(FALSE);
    preview->SetPictureMissing(FALSE);
    if (ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(preview.Get())) window->CloseWnd();
  }
  if (m_timerSink) RZTimer::EraseTimerCallback(m_timerSink.Interface(), kHoverTimer);
}

// The bag's strVideoMiniPicUrl is looked up as the key in m_videos. A missing key or a video not
// filed plays nothing but is still reported; a null bag is not.
HRESULT CZelvoVideoLogicHelper::OnPreviewClicked(IRZData* bag) {
  if (!bag) return S_OK;
  ComPtr<IUnknown> alive(GetControllingUnknown());
  CRZBSTR key;
  if (SUCCEEDED(bag->GetStr(u"strVideoMiniPicUrl", &key))) {
    auto it = m_videos.find(std::u16string(key.view()));
    if (it != m_videos.end()) {
      const VideoPlayRequest video = it->second;  // playing may stop the preview
      ComPtr<IZelvoVideoLogicHelper> entry;
      ZVCommon::API::GetSingletonObj(IID_OF(IZelvoVideoLogicHelper), IID_OF(IZelvoVideoLogicHelper),
                                     entry.ReleaseAndGetVoidAddressOf());
      if (entry && entry->IsPlayerEnabled())
        ShowInPlayer(video.title.c_str(), video.pageAddress.c_str(), video.videoAddress.c_str());
      else
        PlayVideoByBrowser(video.pageAddress.c_str());
    }
  }
  OnReport(kPreviewClickReport);
  return S_OK;
}

HRESULT CZelvoVideoLogicHelper::OnPreviewOther(IRZData*) { return S_OK; }

// An offline user or an empty page address also gives S_OK, so the result does not tell whether
// playing was requested.
HRESULT STDMETHODCALLTYPE CZelvoVideoLogicHelper::ShowInPlayer(LPCWSTR title, LPCWSTR pageAddress,
                                                               LPCWSTR videoAddress) {
  return com::Guarded([&]() -> HRESULT {
    if (IsUserOffline() || !pageAddress || !*pageAddress) return S_OK;
    GetVideoPlayerHost()->RequestPlay({Text(title), Text(pageAddress), Text(videoAddress)});
    return S_OK;
  });
}

void CZelvoVideoLogicHelper::OpenInBrowser(LPCWSTR address) {
  // Only a web page goes to the browser: the address comes from microblog content.
  if (!address || !HasWebScheme(address)) return;
  const HINSTANCE result = ShellExecuteW(GetDesktopWindow(), u"open", address, nullptr, nullptr, SW_SHOW);
  // ShellExecuteW returns a value above 32 on success. A failure is only logged, so the callers
  // still return S_OK.
  if (reinterpret_cast<INT_PTR>(result) <= 32)
    ZV_LOG(kLogLevelInfo, kLogTag, u"CZelvoVideoLogicHelper::PlayVideoByBrowser by ShellExecute Failed, Url:%s", address);
}

HRESULT STDMETHODCALLTYPE CZelvoVideoLogicHelper::PlayVideoByBrowser(LPCWSTR address) {
  return com::Guarded([&]() -> HRESULT {
    if (IsUserOffline()) return S_OK;
    ComPtr<IUnknown> alive(GetControllingUnknown());
    StopPreview();
    OpenInBrowser(address);
    return S_OK;
  });
}

// Unlike PlayVideoByBrowser, this works while the user is offline and leaves the preview open.
HRESULT STDMETHODCALLTYPE CZelvoVideoLogicHelper::PlayVideoByBrowserEx(LPCWSTR address) {
  return com::Guarded([&]() -> HRESULT {
    OpenInBrowser(address);
    return S_OK;
  });
}

BOOL STDMETHODCALLTYPE CZelvoVideoLogicHelper::IsPlayerEnabled() {
  return Util::Misc::IsServerControlBitOn(kPlayerOffBit) ? FALSE : TRUE;
}
