// The verification-code prompt: a small modal window with the code picture, a text box
// for the code, a link that asks for another picture, and OK and Cancel. A caller that
// learns that the service wants a code creates the prompt (through the plug-in core),
// gives it the picture's address in SetVerifyInfo (the window runs modally inside that
// call), then reads DoModal's result and the two buffers that go back with the repeated
// request: the code typed at OK and the cookie value that came with the last picture.
//
// The prompt owns a private picture downloader. Picture callbacks, element events and
// other objects' timers arrive during the modal run, which pumps the host's loop. One
// prompt per verification; a second SetVerifyInfo replaces the first window. Neither the
// code nor the cookie value is ever logged. User-interface thread only.
#pragma once

#include "foundation/CtrlEventBinder.h"
#include "foundation/HostEventSink.h"
#include "foundation/ZVComObject.h"
#include "lw/LW.h"
#include "trellis/RZString.h"
#include "zelvo/ZVPublishInterfaces.h"

class CZVVerifyCodeWnd : public CZVComObject<IVerifyCodePrompt, IProvideClassInfo> {
 public:
  // The host's layout of the window (under the host's layout root, not the plug-in's).
  static constexpr char16_t kLayout[] = u"sysxtml:Misc\\ValidCode.xml|ValidCodeWnd";
  static constexpr DWORD kEnterKey = 13;
  // Element events the window binds.
  static constexpr LONG kEventLinkClick = 101;
  static constexpr LONG kEventEditKey = 452;
  static constexpr LONG kEventEditChanged = 448;

  CZVVerifyCodeWnd();

  // Builds the window, requests the picture and runs the window modally until the user
  // closes it: S_OK; E_FAIL when the window cannot be built (nothing is shown).
  HRESULT STDMETHODCALLTYPE SetVerifyInfo(LPCWSTR pictureUrl, ILWObject* owner) override;
  LONG STDMETHODCALLTYPE DoModal() override;
  HRESULT STDMETHODCALLTYPE GetSign(IRZBuffer** out) override;
  HRESULT STDMETHODCALLTYPE GetVerifyCode(IRZBuffer** out) override;

  // Element events.
  HRESULT OnOK(IRZData* arg);
  HRESULT OnCancel(IRZData* arg);
  HRESULT OnChangePicture(IRZData* arg);
  HRESULT OnInputKey(IRZData* arg);
  HRESULT OnInputChanged(IRZData* arg);
  // The downloader's callback (bound into the picture sink).
  HRESULT OnPicture(LONG code, DWORD key, IRZData* bag);

  // Whether the private downloader could be made, for tests.
  bool HasDownloader() const { return static_cast<bool>(m_downloader); }

 private:
  ~CZVVerifyCodeWnd() override;
  using PictureSink = CRZCallbackKeySink<CZVVerifyCodeWnd>;

  HRESULT BuildWindow(ILWObject* owner);
  void MakeChangeLink();
  void ReleaseWindow();
  void RequestPicture();
  void Close(LONG result);

  LONG m_result = 0;
  CRZStringW m_typedCode;
  CRZStringW m_cookie;
  ComPtr<ILWWindowCore> m_window;
  ComPtr<ILWTextElement> m_prompt;
  ComPtr<ILWEditCtrl> m_input;
  ComPtr<ILWPushButton> m_ok;
  ComPtr<ILWPushButton> m_cancel;
  ComPtr<ILWImageElement> m_picture;
  ComPtr<ILWTextElement> m_changeLink;
  CRZStringW m_picturePath;
  CRZStringW m_address;
  ComPtr<IVerifyCodePicDownload> m_downloader;
  CCtrlEventBinder<CZVVerifyCodeWnd> m_binder;
  CHostEventSinkHolder<PictureSink> m_pictureSink;
};
