// The module's entry object for the videos shown in microblog content: the host (and the
// core, which hands it out as its singleton) registers the videos on screen, reports
// which thumbnail the mouse is over, and asks for videos to be played. It shows a hover
// preview of the thumbnail under the mouse (CZelvoVideoPreviewWnd), keeps it only while
// the mouse stays on the thumbnail or on the preview hanging below it, and plays a video
// when the preview is clicked: in the external player (the video player host) unless the
// server's control bit 151 switches the player off, else in the default browser. Only
// web addresses ("http://", "https://") are opened in the browser. User-interface thread
// only.
#pragma once

#include <map>
#include <string>

#include "foundation/CtrlEventBinder.h"
#include "foundation/HostEventSink.h"
#include "foundation/ZVComObject.h"
#include "publish/VideoPlayerRecords.h"
#include "trellis/RZString.h"
#include "zelvo/ZVVideo.h"

ZV_DECLARE_HOST_EVENT_SINK(CVideoMiniPicSink, IVideoMiniPicCallback, ZV_METHODS_IVideoMiniPicCallback)

class CZelvoVideoLogicHelper : public CZVComObject<IZelvoVideoLogicHelper, IProvideClassInfo> {
 public:
  static constexpr DWORD kHoverTimer = 101;
  static constexpr DWORD kHoverCheckMs = 200;
  static constexpr DWORD kStatusOffline = 20;
  static constexpr DWORD kPlayerOffBit = 151;
  static constexpr char16_t kPreviewClickReport[] = u"2B41EE45-2A46-47E5-BF2B-F265270EFD54";

  CZelvoVideoLogicHelper();

  // IZelvoVideoLogicHelper
  HRESULT STDMETHODCALLTYPE BeginHover(DWORD itemLow, DWORD itemHigh, IUnknown* element) override;
  HRESULT STDMETHODCALLTYPE GetHoverItem(DWORD* itemLow, DWORD* itemHigh) override;
  HRESULT STDMETHODCALLTYPE EndHover(DWORD itemLow, DWORD itemHigh) override;
  HRESULT STDMETHODCALLTYPE AddVideo(LPCWSTR thumbnailAddress, LPCWSTR title, LPCWSTR pageAddress,
                                     LPCWSTR videoAddress) override;
  HRESULT STDMETHODCALLTYPE PreviewVideo(LPCWSTR thumbnailAddress) override;
  HRESULT STDMETHODCALLTYPE ShowInPlayer(LPCWSTR title, LPCWSTR pageAddress, LPCWSTR videoAddress) override;
  HRESULT STDMETHODCALLTYPE PlayVideoByBrowser(LPCWSTR address) override;
  HRESULT STDMETHODCALLTYPE CheckHover() override;
  HRESULT STDMETHODCALLTYPE PlayVideoByBrowserEx(LPCWSTR address) override;
  BOOL STDMETHODCALLTYPE IsPlayerEnabled() override;

  // Callbacks.
  HRESULT OnTimer(DWORD id);
  HRESULT OnMiniPicReady(LONG code, LPCWSTR thumbnailAddress, IRZData* bag);
  HRESULT OnHoveredElementDestroyed(IRZData* arg);
  HRESULT OnPreviewClicked(IRZData* bag);
  HRESULT OnPreviewOther(IRZData* bag);

  // The preview window in use, for tests (not referenced; null when none).
  IZelvoVideoPreviewWnd* PreviewWindow() const { return m_preview.Get(); }

 private:
  using TimerSink = CRZTimerCallbackSink<CZelvoVideoLogicHelper>;
  using MiniPicSink = CVideoMiniPicSink<CZelvoVideoLogicHelper>;
  ~CZelvoVideoLogicHelper() override;

  void ShowPreviewWindow(const CRZStringW& thumbnailAddress, CRZStringW picture);
  bool CreatePreviewWindow(const CRZStringW& thumbnailAddress, const CRZStringW& picture);
  void StopPreview();
  void OpenInBrowser(LPCWSTR address);
  RECT HoveredRect() const;

  std::map<std::u16string, VideoPlayRequest> m_videos;  // by thumbnail address
  DWORD m_hoverLow = 0;
  DWORD m_hoverHigh = 0;
  ComPtr<IUnknown> m_hoveredElement;
  ComPtr<IZelvoVideoPreviewWnd> m_preview;
  CCtrlEventBinder<CZelvoVideoLogicHelper> m_binder;
  CHostEventSinkHolder<TimerSink> m_timerSink;
  CRZStringW m_pendingPicture;
  BOOL m_pictureReady = FALSE;
  CHostEventSinkHolder<MiniPicSink> m_downloadSink;
};
