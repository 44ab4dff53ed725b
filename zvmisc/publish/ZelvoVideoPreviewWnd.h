// The hover preview of a video thumbnail: the video's picture with a play icon over it,
// or a downloading indicator while the picture is not there yet. A click on the picture
// or the icon fires LWEvent-style event 0x10001 with {"strVideoMiniPicUrl": the key};
// the owner (the video entry object) creates, feeds, shows, hides and closes it.
//
// Creation: SetMetadata with the creation bag ({"strImageUrl", "nXPreviewPos",
// "nYPreviewPos"}: the key and the screen point below the thumbnail), then
// CreateFromLayout. The window shows at 6 pixels left of that point, 126 x 103.
// User-interface thread only.
#pragma once

#include "foundation/HostEventSink.h"
#include "foundation/LWWrappers.h"
#include "trellis/RZString.h"
#include "zelvo/ZVVideo.h"

class CZelvoVideoPreviewWnd : public CLWWindowWrapper<IZelvoVideoPreviewWnd> {
  using Base = CLWWindowWrapper<IZelvoVideoPreviewWnd>;

 public:
  static constexpr char16_t kLayout[] = u"Zelvo\\ZelvoVideo.xml|VideoPreviewWnd";
  static constexpr DWORD kShowTimer = 101;
  static constexpr DWORD kShowDelayMs = 400;
  static constexpr LONG kWidth = 126;
  static constexpr LONG kHeight = 103;
  static constexpr LONG kEventPictureClicked = 0x10001;
  static constexpr LONG kEventPictureOther = 0x10002;
  static constexpr DWORD kMsgOther = 110;

  CZelvoVideoPreviewWnd();

  // IZelvoVideoPreviewWnd
  HRESULT STDMETHODCALLTYPE ShowNow(BOOL show) override;
  HRESULT STDMETHODCALLTYPE DelayShow() override;
  HRESULT STDMETHODCALLTYPE SetKey(LPCWSTR key) override;
  HRESULT STDMETHODCALLTYPE GetKey(BSTR* out) override;
  HRESULT STDMETHODCALLTYPE SetPicture(LPCWSTR path) override;
  HRESULT STDMETHODCALLTYPE SetPictureMissing(BOOL missing) override;
  HRESULT STDMETHODCALLTYPE SetPictureReady(BOOL ready) override;

  // The window set: the creation bag, the layout, the clicks, the teardown.
  HRESULT STDMETHODCALLTYPE SetMetadata(IRZData* bag) override;
  HRESULT STDMETHODCALLTYPE CreateFromLayout(IUnknown* parent, DWORD_PTR flag) override;
  LRESULT STDMETHODCALLTYPE HandleMessage(ILWObject* source, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b,
                                          DWORD_PTR c) override;
  HRESULT STDMETHODCALLTYPE Uninitialize() override;

  HRESULT OnTimer(DWORD id);

 private:
  using TimerSink = CRZTimerCallbackSink<CZelvoVideoPreviewWnd>;
  ~CZelvoVideoPreviewWnd() override;

  void Fire(LONG event);
  void ReleaseElements();

  CHostEventSinkHolder<TimerSink> m_timerSink;
  BOOL m_pictureReady = FALSE;
  LONG m_x = 0;
  LONG m_y = 0;
  CRZStringW m_key;
  ComPtr<ILWImageElement> m_picture;
  ComPtr<ILWObject> m_playIcon;
  ComPtr<ILWObject> m_downloading;
};
