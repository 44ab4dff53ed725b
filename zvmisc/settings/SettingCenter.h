// The settings centre: the service object through which the host, and anyone who gets
// it from the plug-in core, opens the microblog settings window on a named page. It
// holds at most one window, from the first Open until the window reports that it closed,
// and registers the privacy report codec while the host runs it (Init to Uninit).
//
// A window whose creation fails is closed and released at once and Open answers E_FAIL,
// so the next Open builds a new one.
#pragma once

#include "foundation/CtrlEventBinder.h"
#include "foundation/ZVComObject.h"
#include "settings/PrivacySettingReportCodec.h"
#include "zelvo/ZVSettingInterfaces.h"

class CRZZelvoSettingCenter : public CZVComObject<IRZZelvoSettingCenter, IProvideClassInfo> {
 public:
  CRZZelvoSettingCenter();

  // IZVServiceObject: the privacy report codec is made and registered, and unregistered.
  // S_OK in every case.
  HRESULT STDMETHODCALLTYPE Init() override;
  HRESULT STDMETHODCALLTYPE Uninit() override;
  // E_FAIL while the own status is 20 (nothing made) or when a new window cannot be built;
  // otherwise the window shows the page (a name no tab bears keeps the current tab): S_OK.
  HRESULT STDMETHODCALLTYPE Open(BSTR pageName) override;

  HRESULT OnWindowClosed(IRZData* arg);

 private:
  ~CRZZelvoSettingCenter() override;

  ComPtr<IZelvoPrivacySettingReportCodec> m_codec;
  ComPtr<IRZZelvoSettingWndHost> m_window;
  CCtrlEventBinder<CRZZelvoSettingCenter> m_binder{this};
};
