/*
 * Builds a play window from a layout, loads a video address into its web control and shows the
 * title as a clickable link. SetVideo only stores strings; Show checks the play address, builds
 * the window if there is none, then loads the page and fills the title. BuildWindow sets the
 * element pointers together and ReleaseWindow clears them together, so a non-null m_window means
 * the title, web and panel pointers are set too. Window messages and the link click come back
 * through m_msgMap and m_binder, and both are unbound before the pointers go.
 */
#include "publish/ZelvoVideoPlayWnd.h"

#include "foundation/ElementHelpers.h"
#include "foundation/Paths.h"
#include "foundation/RegisteredObjects.h"
#include "publish/WebAddress.h"
#include "trellis/RZData.h"
#include "zelvo/Zelvo.h"

CZelvoVideoPlayWnd::CZelvoVideoPlayWnd() : m_binder(this), m_msgMap(this) {}

CZelvoVideoPlayWnd::~CZelvoVideoPlayWnd() {
  // A window still open goes with its owner.
  if (ComPtr<ILWWindowCore> window = m_window) {
    // Handlers are unbound before CloseWnd, so the Destroying message raised by the close cannot
    // call into an object that is being destroyed. The local reference keeps the window usable
    // after m_window is reset.
    ReleaseWindow();
    window->CloseWnd();
  }
}

// Drops what belongs to one window and leaves the three strings alone, so that Show can build
// another from them. Calling it again with nothing held does no harm.
void CZelvoVideoPlayWnd::ReleaseWindow() {
  m_binder.UnbindAll();
  m_msgMap.UnbindAll();
  m_title.Reset();
  m_web.Reset();
  m_titlePanel.Reset();
  m_window.Reset();
}

// A null play address is refused before anything is stored, so the previous video stays set. A
// null page address becomes an empty string, and a null or empty title is replaced by the default
// one. An open window does not change until the next Show.
HRESULT STDMETHODCALLTYPE CZelvoVideoPlayWnd::SetVideo(LPCWSTR title, LPCWSTR playAddress, LPCWSTR pageAddress) {
  if (!playAddress) return E_INVALIDARG;
  return com::Guarded([&]() -> HRESULT {
    m_playAddress = CRZStringW(playAddress);
    m_pageAddress = CRZStringW(pageAddress ? pageAddress : u"");
    m_titleText = title && *title ? CRZStringW(title) : LoadBundleString(u"Zelvo_Video_InputVideo_DefaultTitle");
    return S_OK;
  });
}

bool CZelvoVideoPlayWnd::BuildWindow() {
  ComPtr<ILWWindowCore> window;
  if (FAILED(CreatePluginElementFromXtml<ILWWindowCore>(kLayout, window.ReleaseAndGetAddressOf(), nullptr)))
    return false;
  window->CreateWnd(nullptr, nullptr, 0);
  ComPtr<ILWMarkupText> title;
  ComPtr<ILWWebControl> web;
  ComPtr<ILWObject> panel;
  FindChildElement<ILWObject>(window.Get(), u"TitlePanel", panel.ReleaseAndGetAddressOf());
  FindChildElement<ILWMarkupText>(window.Get(), u"TitleSta", title.ReleaseAndGetAddressOf());
  FindChildElement<ILWWebControl>(window.Get(), u"VideoPlayIE", web.ReleaseAndGetAddressOf());
  // The page runs only inside the Flash control, restricted: no script access, no
  // network access beyond the movie's own.
  ComPtr<IUnknown> hosted;
  ComPtr<IShockwaveFlash> flash;
  // A missing web control, a missing hosted object and a hosted object that is not Flash all leave
  // flash null, so the one check below covers them.
  if (web && SUCCEEDED(web->GetHostedObject(hosted.ReleaseAndGetAddressOf()))) flash = QueryAs<IShockwaveFlash>(hosted.Get());
  if (!panel || !title || !web || !flash) {
    // The members are not set yet, so nothing else would close this window. With m_window still
    // null, the next Show starts from the beginning.
    window->CloseWnd();
    return false;
  }
  // Both limits are set while the window is being built, before Show calls LoadUrl, so they are in
  // place when the movie loads.
  flash->put_AllowScriptAccess(CRZBSTR(u"never").Get());
  flash->put_AllowNetworking(CRZBSTR(u"internal").Get());
  m_window = window;
  m_title = title;
  m_web = web;
  m_titlePanel = panel;
  if (SUCCEEDED(m_msgMap.AttachElement(window.Get()))) {
    m_msgMap.AddHandler(window.Get(), LWMsg::Destroying, &CZelvoVideoPlayWnd::OnWindowDestroyed);
    m_msgMap.AddHandler(window.Get(), kMsgTitleLayout, &CZelvoVideoPlayWnd::OnTitleLayout);
    m_msgMap.AddHandler(window.Get(), LWMsg::SysCommand, &CZelvoVideoPlayWnd::OnSysCommand);
  }
  m_binder.BindEventEx(title.Get(), LWEvent::LinkClick, &CZelvoVideoPlayWnd::OnTitleLinkClicked);
  return true;
}

HRESULT STDMETHODCALLTYPE CZelvoVideoPlayWnd::Show() {
  return com::Guarded([&]() -> HRESULT {
    // Only a web page is loaded into the window.
    if (!HasWebScheme(m_playAddress.view())) return E_FAIL;
    if (!m_window && !BuildWindow()) return E_FAIL;
    m_window->ShowWnd(SW_RESTORE);
    if (ComPtr<ILWElementOps> window = QueryAs<ILWElementOps>(m_window.Get())) window->SetOption(LWOption::Focus, 1);
    m_web->LoadUrl(m_playAddress.c_str());
    ComPtr<IRZData> link;
    // The video is already loading here, so a title that cannot be built does not make Show fail.
    if (!Util::Data::CreateRZData(link.ReleaseAndGetAddressOf())) return S_OK;
    link->SetStr(u"label", u"link");
    link->SetStr(u"content", m_titleText.c_str());
    link->SetStr(u"toolTip", LoadBundleString(u"Zelvo_Video_InputVideo_PlayByUrl").c_str());
    link->SetStr(u"config", u"com.vendrix.zelvo:LinkTextNode");
    // Show can run again on the same window; without this, each call would add another link to the
    // title.
    m_title->RemoveAllNodes();
    m_title->AddNode(u"link", link.Get());
    m_title->Refresh();
    return S_OK;
  });
}

// Gives the title text the rectangle of its panel, so the link follows when the window is laid out
// again.
LRESULT CZelvoVideoPlayWnd::OnTitleLayout(LWMsgRecord*, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  ComPtr<ILWElementOps> title = QueryAs<ILWElementOps>(m_title.Get());
  ComPtr<ILWElementOps> panel = QueryAs<ILWElementOps>(m_titlePanel.Get());
  if (title && panel) {
    RECT r{0, 0, 0, 0};
    panel->GetRect(&r);
    title->SetRect(&r);
  }
  return 0;
}

LRESULT CZelvoVideoPlayWnd::OnSysCommand(LWMsgRecord* msg, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  if (msg && msg->data[0] == kScMaximize) OnReport(kMaximizeReport);
  return 0;
}

HRESULT CZelvoVideoPlayWnd::OnTitleLinkClicked(IRZData*) {
  // The calls below leave this object and could drop its last outside reference, while
  // m_pageAddress is still needed after the report.
  ComPtr<IUnknown> alive(GetControllingUnknown());
  OnReport(kLinkReport);
  ComPtr<IZelvoVideoLogicHelper> entry;
  if (ZVCommon::API::GetSingletonObj(IID_OF(IZelvoVideoLogicHelper), IID_OF(IZelvoVideoLogicHelper),
                                     entry.ReleaseAndGetVoidAddressOf()) &&
      entry)
    entry->PlayVideoByBrowser(m_pageAddress.c_str());
  return S_OK;
}

LRESULT CZelvoVideoPlayWnd::OnWindowDestroyed(LWMsgRecord*, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  // The object stays; the next Show builds a new window.
  ReleaseWindow();
  return 0;
}
