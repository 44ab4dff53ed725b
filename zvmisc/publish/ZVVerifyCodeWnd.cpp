/*
 * Runs the prompt inside SetVerifyInfo: it builds the window, binds the element events, requests
 * the picture and then blocks in the window's modal run. During that run OnPicture stores the
 * picture path and cookie, OnInputChanged switches the OK button, and OnOK or OnCancel records the
 * outcome and ends the run. The results stay in members, so the caller reads them through DoModal,
 * GetSign and GetVerifyCode after SetVerifyInfo has returned.
 */
#include "publish/ZVVerifyCodeWnd.h"

#include "foundation/ElementHelpers.h"
#include "foundation/LogRecord.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "publish/PublishUi.h"
#include "publish/VerifyCodePicDownload.h"

namespace {
constexpr char16_t kLogTag[] = u"Zelvo|ValidCode";
constexpr LONG kCodeSuccess = -2;
constexpr LONG kCodeFailure = -3;
constexpr LONG kCodeTimeOut = -5;

// Picture request keys: one counter for the whole module, from 0.
DWORD g_nextPictureKey = 0;
DWORD TakePictureKey() { return g_nextPictureKey++; }

// Clears the caller's pointer first, so a failure leaves it null. Empty text still succeeds, with
// a buffer into which no data was put; on success the caller owns the reference.
HRESULT Utf8Buffer(const CRZStringW& text, IRZBuffer** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ComPtr<IRZBuffer> buffer;
  if (!Util::Data::CreateRZBuffer(buffer.ReleaseAndGetAddressOf())) return E_FAIL;
  const CRZStringA utf8 = Util::Convert::Utf16ToUtf8(text.view());
  if (!utf8.IsEmpty() &&
      FAILED(buffer->SetData(reinterpret_cast<const BYTE*>(utf8.c_str()), static_cast<DWORD>(utf8.GetLength()))))
    return E_FAIL;
  *out = buffer.Detach();
  return S_OK;
}

template <class I>
ComPtr<ILWElementOps> OpsOf(const ComPtr<I>& element) {
  return QueryAs<ILWElementOps>(element.Get());
}

// A missing box or a failed read counts as empty text, which keeps OK disabled in OnInputChanged.
CRZStringW EditText(ILWEditCtrl* edit) {
  CRZBSTR text;
  if (!edit || FAILED(edit->GetEditText(&text))) return {};
  return CRZStringW(text.view());
}
}  // namespace

// If the downloader cannot be made, the pointer stays null and RequestPicture does nothing; the
// prompt still opens and accepts a code.
CZVVerifyCodeWnd::CZVVerifyCodeWnd() : m_binder(this), m_pictureSink(this) {
  if (ComPtr<CVerifyCodePicDownload> downloader = com::MakeCom<CVerifyCodePicDownload>())
    m_downloader = downloader.Get();
  RegisterCallback<PictureSink::kSlot_OnCallback>(m_pictureSink, &CZVVerifyCodeWnd::OnPicture);
}

CZVVerifyCodeWnd::~CZVVerifyCodeWnd() {
  // The handlers go first, so that a picture callback arriving during the teardown does not call
  // into a prompt whose members are being released.
  if (PictureSink* sink = m_pictureSink.Get()) sink->ClearHandlers();
  if (m_downloader && m_pictureSink) m_downloader->RemoveCallback(m_pictureSink.Interface());
  ReleaseWindow();
  // The downloader deletes the pictures it stored.
  m_downloader.Reset();
  m_pictureSink.ReleaseSink();
}

// Runs both before a new window is built and in the destructor, so it must cope with a prompt that
// has no window. Events are unbound while the elements are still held.
void CZVVerifyCodeWnd::ReleaseWindow() {
  m_binder.UnbindAll();
  m_prompt.Reset();
  m_input.Reset();
  m_ok.Reset();
  m_cancel.Reset();
  m_picture.Reset();
  m_changeLink.Reset();
  // The member is emptied before CloseWnd, so code that runs during the closing finds no window,
  // and a second call skips this block.
  if (ComPtr<ILWWindowCore> window = std::move(m_window)) {
    window->CloseWnd();
    // An owner keeps the window as its child; the prompt's window goes with the prompt.
    ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(window.Get());
    ComPtr<ILWObject> parent;
    if (ops && SUCCEEDED(ops->GetParentElement(parent.ReleaseAndGetAddressOf())) && parent)
      if (ComPtr<ILWElementOps> parentOps = QueryAs<ILWElementOps>(parent.Get())) parentOps->RemoveChild(window.Get());
  }
}

HRESULT CZVVerifyCodeWnd::BuildWindow(ILWObject* owner) {
  ReleaseWindow();
  ComPtr<ILWWindowCore> window;
  if (FAILED(CreateElementFromXtml<ILWWindowCore>(kLayout, window.ReleaseAndGetAddressOf(), owner, nullptr)) || !window)
    return E_FAIL;
  m_window = window;
  // The lookups are not checked one by one: an element absent from the layout leaves its member
  // null, and the captions below are set only on those found.
  FindChildElement<ILWTextElement>(window.Get(), u"PromptText", m_prompt.ReleaseAndGetAddressOf());
  FindChildElement<ILWEditCtrl>(window.Get(), u"InputEdit", m_input.ReleaseAndGetAddressOf());
  FindChildElement<ILWPushButton>(window.Get(), u"Btn_OK", m_ok.ReleaseAndGetAddressOf());
  FindChildElement<ILWPushButton>(window.Get(), u"Btn_Cancel", m_cancel.ReleaseAndGetAddressOf());
  FindChildElement<ILWImageElement>(window.Get(), u"ValidateCodeImage", m_picture.ReleaseAndGetAddressOf());
  FindChildElement<ILWTextElement>(window.Get(), u"ChangePicture", m_changeLink.ReleaseAndGetAddressOf());

  window->SetTitle(LoadBundleString(u"Zelvo_Validate_Title").c_str());
  if (m_prompt) m_prompt->SetCaption(LoadBundleString(u"Zelvo_Validate_Prompt").c_str());
  if (m_changeLink) m_changeLink->SetCaption(LoadBundleString(u"Zelvo_Validate_NotClear").c_str());
  if (m_ok) m_ok->SetCaption(LoadBundleString(u"Zelvo_Validate_OK").c_str());
  if (m_cancel) m_cancel->SetCaption(LoadBundleString(u"Zelvo_Validate_Cancel").c_str());
  if (ComPtr<ILWObject> input = QueryAs<ILWObject>(m_input.Get())) {
    // The caps-lock warning of the text box is one of its layout attributes.
    ComPtr<IRZData> bag;
    if (Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) {
      bag->SetStr(u"capslocktip", LoadBundleString(u"Zelvo_Validate_NoCaplock").c_str());
      input->SetMetadata(bag.Get());
    }
  }
  // Must come after the link's caption is set, because the style's range is computed from that
  // caption.
  MakeChangeLink();
  // The box starts without a code, so OK stays disabled until OnInputChanged sees text.
  if (ComPtr<ILWElementOps> ok = OpsOf(m_ok)) ok->Enable(FALSE);

  m_binder.BindEventEx(m_ok.Get(), LWEvent::Click, &CZVVerifyCodeWnd::OnOK);
  m_binder.BindEventEx(m_cancel.Get(), LWEvent::Click, &CZVVerifyCodeWnd::OnCancel);
  m_binder.BindEventEx(m_changeLink.Get(), kEventLinkClick, &CZVVerifyCodeWnd::OnChangePicture);
  m_binder.BindEventEx(m_input.Get(), kEventEditKey, &CZVVerifyCodeWnd::OnInputKey);
  m_binder.BindEventEx(m_input.Get(), kEventEditChanged, &CZVVerifyCodeWnd::OnInputChanged);
  return S_OK;
}

void CZVVerifyCodeWnd::MakeChangeLink() {
  if (!m_changeLink) return;
  ComPtr<ILWTextStyle> style;
  if (!CoreCreateObjectAs<ILWTextStyle>(IID_OF(ILWTextStyle), &style)) return;
  CRZBSTR text;
  m_changeLink->GetCaption(&text);
  style->LoadThemeStyle(u"Finger_RSLinkItem");
  style->SetStyleName(u"LinkItemChangePicture");
  style->Enable(1);
  // The range ends at the last character's index: a caption of 10 characters gives 0 to 9.
  style->SetRange(0, static_cast<LONG>(text.Length()) - 1);
  style->AttachTo(m_changeLink.Get());
}

// Takes a fresh key for each request but reuses the stored address, so asking for another picture
// fetches the same address again.
void CZVVerifyCodeWnd::RequestPicture() {
  if (m_downloader) m_downloader->DownloadPic(m_address.c_str(), TakePictureKey(), m_pictureSink.Interface());
}

HRESULT STDMETHODCALLTYPE CZVVerifyCodeWnd::SetVerifyInfo(LPCWSTR pictureUrl, ILWObject* owner) {
  return com::Guarded([&]() -> HRESULT {
    // The modal run pumps messages, and a caller's release may arrive in it. This reference keeps
    // the prompt alive until the call has finished.
    ComPtr<IUnknown> alive(GetControllingUnknown());
    if (FAILED(BuildWindow(owner))) return E_FAIL;
    // Only the result is reset. The typed code and the cookie of an earlier run remain until OnOK
    // or OnPicture overwrites them.
    m_result = 0;
    m_address = CRZStringW(pictureUrl ? pictureUrl : u"");
    RequestPicture();
    if (ComPtr<ILWElementOps> input = OpsOf(m_input)) {
      input->SetOption(LWOption::SelectionStart, 0);
      input->SetOption(LWOption::SelectionEnd, -1);
      input->SetOption(LWOption::Focus, 1);
    }
    const HWND parent = WindowHandleOf(owner);
    if (ComPtr<ILWWindow> modal = QueryAs<ILWWindow>(m_window.Get())) {
      // The value is received but not used: the outcome is the one OnOK or OnCancel put into
      // m_result.
      LONG ended = 0;
      modal->DoModal(parent, &ended);
    }
    return S_OK;
  });
}

// Shows nothing; it only returns the outcome of the run that SetVerifyInfo has already completed.
LONG STDMETHODCALLTYPE CZVVerifyCodeWnd::DoModal() { return m_result; }

HRESULT STDMETHODCALLTYPE CZVVerifyCodeWnd::GetSign(IRZBuffer** out) { return Utf8Buffer(m_cookie, out); }

HRESULT STDMETHODCALLTYPE CZVVerifyCodeWnd::GetVerifyCode(IRZBuffer** out) { return Utf8Buffer(m_typedCode, out); }

void CZVVerifyCodeWnd::Close(LONG result) {
  if (ComPtr<ILWWindow> modal = QueryAs<ILWWindow>(m_window.Get())) modal->EndModal(result);
}

HRESULT CZVVerifyCodeWnd::OnOK(IRZData*) {
  m_result = 1;
  // Result and code are stored before Close, so both are in place when the modal run returns to
  // the caller.
  m_typedCode = EditText(m_input.Get());
  Close(1);
  return S_OK;
}

HRESULT CZVVerifyCodeWnd::OnCancel(IRZData*) {
  // The typed code is neither taken nor cleared here, so a code confirmed in an earlier run
  // survives a cancel.
  m_result = 0;
  Close(0);
  return S_OK;
}

HRESULT CZVVerifyCodeWnd::OnChangePicture(IRZData*) {
  if (!m_downloader) return S_OK;
  // The picture still on its way would replace the new one: it no longer reaches us.
  m_downloader->RemoveCallback(m_pictureSink.Interface());
  RequestPicture();
  return S_OK;
}

// Enter acts as OK only while the button is enabled; otherwise it would confirm an empty code.
HRESULT CZVVerifyCodeWnd::OnInputKey(IRZData* arg) {
  DWORD key = 0;
  if (!arg || FAILED(arg->GetDWord(u"key", &key)) || key != kEnterKey) return S_OK;
  BOOL enabled = FALSE;
  ComPtr<ILWElementOps> ok = OpsOf(m_ok);
  if (ok && SUCCEEDED(ok->IsEnabled(&enabled)) && enabled) OnOK(nullptr);
  return S_OK;
}

HRESULT CZVVerifyCodeWnd::OnInputChanged(IRZData*) {
  ComPtr<ILWElementOps> ok = OpsOf(m_ok);
  if (!m_input || !ok) return S_OK;
  ok->Enable(EditText(m_input.Get()).IsEmpty() ? FALSE : TRUE);
  return S_OK;
}

// The key is ignored: a superseded picture is kept out by the RemoveCallback in OnChangePicture,
// not by comparing keys here.
HRESULT CZVVerifyCodeWnd::OnPicture(LONG code, DWORD, IRZData* bag) {
  if (!bag) return S_OK;
  switch (code) {
    case kCodeSuccess:
      // Path and cookie are replaced together, so GetSign matches the picture on show. The failure
      // branches touch neither, and the window stays open.
      m_picturePath = Util::Data::GetRZDataStr(bag, u"strPicPath");
      m_cookie = Util::Data::GetRZDataStr(bag, u"strEncryptKey");
      if (m_picture) m_picture->SetImageFile(m_picturePath.c_str());
      if (ComPtr<ILWElementOps> window = QueryAs<ILWElementOps>(m_window.Get())) window->Redraw(0);
      break;
    case kCodeFailure:
      ZV_LOG(kLogLevelInfo, kLogTag, u"%s", u"CALLBACK_RESULT_FAIL");
      break;
    case kCodeTimeOut:
      ZV_LOG(kLogLevelInfo, kLogTag, u"%s", u"CALLBACK_RESULT_TIMEOUT");
      break;
    default:
      ZV_LOG(kLogLevelInfo, kLogTag, u"%s", u"default");
      break;
  }
  return S_OK;
}
