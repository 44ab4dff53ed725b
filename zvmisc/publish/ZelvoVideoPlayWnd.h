// The module's own play window: a window from the layout "Zelvo\ZelvoVideo.xml|
// VideoPlayWnd" whose web control "VideoPlayIE" loads the video's play address and whose
// title bar shows the video's title as a link to its page (opened in the browser through
// the video entry object). The host or the core creates it by CLSID, gives it the video
// and shows it; the object keeps the window until the host destroys it, and a later Show
// builds a new one with the stored strings.
//
// The web control must host the Flash control, which gets no script access and only
// internal networking; the play address must be a web address ("http://", "https://"),
// since it comes from microblog content. User-interface thread only.
#pragma once

#include "foundation/CtrlEventBinder.h"
#include "foundation/ZVComObject.h"
#include "lw/LW.h"
#include "trellis/RZString.h"
#include "zelvo/ZVVideo.h"

class CZelvoVideoPlayWnd : public CZVComObject<IZelvoVideoPlayWnd, IProvideClassInfo> {
 public:
  static constexpr char16_t kLayout[] = u"Zelvo\\ZelvoVideo.xml|VideoPlayWnd";
  static constexpr DWORD kMsgTitleLayout = 903;
  static constexpr DWORD kScMaximize = 0xF030;
  static constexpr char16_t kLinkReport[] = u"0x8001910";
  static constexpr char16_t kMaximizeReport[] = u"0x8001911";

  CZelvoVideoPlayWnd();

  HRESULT STDMETHODCALLTYPE SetVideo(LPCWSTR title, LPCWSTR playAddress, LPCWSTR pageAddress) override;
  HRESULT STDMETHODCALLTYPE Show() override;

  // Messages of the window and the title link.
  LRESULT OnWindowDestroyed(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  LRESULT OnTitleLayout(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  LRESULT OnSysCommand(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  HRESULT OnTitleLinkClicked(IRZData* arg);

  // The window shown now, for tests (not referenced; null when none).
  ILWWindowCore* Window() const { return m_window.Get(); }

 private:
  ~CZelvoVideoPlayWnd() override;

  bool BuildWindow();
  void ReleaseWindow();

  ComPtr<ILWWindowCore> m_window;
  ComPtr<ILWMarkupText> m_title;
  ComPtr<ILWWebControl> m_web;
  ComPtr<ILWObject> m_titlePanel;
  CRZStringW m_playAddress;
  CRZStringW m_pageAddress;
  CRZStringW m_titleText;
  CCtrlEventBinder<CZelvoVideoPlayWnd> m_binder;
  CCtrlMsgMap<CZelvoVideoPlayWnd> m_msgMap;
};
