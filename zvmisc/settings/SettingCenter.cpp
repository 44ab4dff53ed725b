/*
 * Ties two lifetimes to the centre: the codec's registration and the settings window. Open builds
 * a window when m_window is empty and otherwise reuses it; the closed event empties m_window
 * again.
 */
#include "settings/SettingCenter.h"

#include "foundation/PluginCore.h"
#include "settings/OwnStatus.h"
#include "settings/SettingWnd.h"

CRZZelvoSettingCenter::CRZZelvoSettingCenter() = default;

CRZZelvoSettingCenter::~CRZZelvoSettingCenter() {
  // Unbinding comes first, so releasing the window cannot call back into a dying object.
  m_binder.UnbindAll();
  m_window.Reset();
  if (m_codec) Util::DataReport::UnRegisterCodec(m_codec.Get());
}

HRESULT STDMETHODCALLTYPE CRZZelvoSettingCenter::Init() {
  // m_codec doubles as the registered mark: a second Init registers nothing.
  if (m_codec) return S_OK;
  ComPtr<CZelvoPrivacySettingReportCodec> codec = com::MakeCom<CZelvoPrivacySettingReportCodec>();
  if (!codec) return S_OK;
  m_codec = static_cast<IZelvoPrivacySettingReportCodec*>(codec.Get());
  Util::DataReport::RegisterCodec(PrivacyReport::kReportId, PrivacyReport::kRegisterFlag, m_codec.Get());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CRZZelvoSettingCenter::Uninit() {
  // The move empties m_codec, so the destructor does not unregister it again.
  if (ComPtr<IZelvoPrivacySettingReportCodec> codec = std::move(m_codec)) Util::DataReport::UnRegisterCodec(codec.Get());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CRZZelvoSettingCenter::Open(BSTR pageName) {
  return com::Guarded([&]() -> HRESULT {
    ComPtr<IUnknown> alive(GetControllingUnknown());
    if (SettingsStatus::IsSelfOffline()) return E_FAIL;
    if (!m_window) {
      ComPtr<IRZZelvoSettingWndHost> window;
      if (!CoreCreateObjectAs(IID_OF(IRZZelvoSettingWndHost), &window)) return E_FAIL;
      if (FAILED(window->Create())) return E_FAIL;  // released here; the next Open tries again
      m_window = window;
      m_binder.BindEventEx(m_window.Get(), SettingWnd::kEventClosed, &CRZZelvoSettingCenter::OnWindowClosed);
    }
    // A local reference, because the closed event may reset m_window during ShowPage.
    ComPtr<IRZZelvoSettingWndHost> window = m_window;
    window->ShowPage(pageName);
    return S_OK;
  });
}

HRESULT CRZZelvoSettingCenter::OnWindowClosed(IRZData*) {
  m_binder.UnbindAll();
  m_window.Reset();
  return S_OK;
}
