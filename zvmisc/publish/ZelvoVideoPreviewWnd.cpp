/*
 * Shows a small picture window beside a thumbnail, either at once or after a delay, and tells its
 * owner about clicks on it. SetMetadata stores the key and the position, CreateFromLayout builds
 * the hidden window and finds its child elements, and ShowNow places and shows it. DelayShow
 * reaches ShowNow through a timer, and ShowNow cancels that timer whether it shows or hides.
 * HandleMessage turns child messages into events that carry the key, so the owner can tell which
 * video is meant.
 */
#include "publish/ZelvoVideoPreviewWnd.h"

#include "foundation/CtrlEventBinder.h"
#include "trellis/RZData.h"
#include "trellis/RZTimer.h"

namespace {
// The preview hangs 6 pixels left of the thumbnail's bottom-left corner.
constexpr LONG kLeftShift = 6;

// Compares the elements' key pointers, because the same element may arrive through different
// interface pointers. A null on either side never matches, so an element that was not found or is
// already released matches no message.
bool IsElement(IUnknown* source, IUnknown* element) {
  return source && element && ElementKeyPointer(source) == ElementKeyPointer(element);
}
}  // namespace

CZelvoVideoPreviewWnd::CZelvoVideoPreviewWnd() : m_timerSink(this) {
  RegisterCallback<TimerSink::kSlot_OnTimer>(m_timerSink, &CZelvoVideoPreviewWnd::OnTimer);
}

CZelvoVideoPreviewWnd::~CZelvoVideoPreviewWnd() {
  // The timer is erased before its sink is released, so no tick can arrive for an object that is
  // going away.
  if (m_timerSink) RZTimer::EraseTimerCallback(m_timerSink.Interface(), kShowTimer);
  ReleaseElements();
  m_timerSink.ReleaseSink();
}

void CZelvoVideoPreviewWnd::ReleaseElements() {
  m_picture.Reset();
  m_playIcon.Reset();
  m_downloading.Reset();
}

// Cancels a pending show and drops the child elements before the base class tears the window down.
HRESULT STDMETHODCALLTYPE CZelvoVideoPreviewWnd::Uninitialize() {
  if (m_timerSink) RZTimer::EraseTimerCallback(m_timerSink.Interface(), kShowTimer);
  ReleaseElements();
  return Base::Uninitialize();
}

// A value missing from the bag leaves its member as it was. The result is that of the base class,
// whatever was found in the bag.
HRESULT STDMETHODCALLTYPE CZelvoVideoPreviewWnd::SetMetadata(IRZData* bag) {
  const HRESULT hr = Base::SetMetadata(bag);
  if (!bag) return hr;
  CRZBSTR address;
  LONG x = 0, y = 0;
  if (SUCCEEDED(bag->GetStr(u"strImageUrl", &address))) m_key = CRZStringW(address.view());
  // The shift is applied once, here, so m_x is the final left edge: 100 in the bag gives 94.
  if (SUCCEEDED(bag->GetInt(u"nXPreviewPos", &x))) m_x = x - kLeftShift;
  if (SUCCEEDED(bag->GetInt(u"nYPreviewPos", &y))) m_y = y;
  return hr;
}

HRESULT STDMETHODCALLTYPE CZelvoVideoPreviewWnd::CreateFromLayout(IUnknown* parent, DWORD_PTR flag) {
  return com::Guarded([&]() -> HRESULT {
    if (FAILED(CreateLayoutWindow(this, kLayout, parent, static_cast<DWORD>(flag)))) return E_FAIL;
    IUnknown* self = static_cast<ILWObject*>(this);
    FindChildElement<ILWImageElement>(self, u"ImageSta", m_picture.ReleaseAndGetAddressOf());
    FindChildElement<ILWObject>(self, u"ImagePlayIcon", m_playIcon.ReleaseAndGetAddressOf());
    FindChildElement<ILWObject>(self, u"ImageDownloadingCtrl", m_downloading.ReleaseAndGetAddressOf());
    // The three elements are required; the check comes before CreateWnd, so a layout without one
    // of them fails with no window created.
    if (!m_picture || !m_playIcon || !m_downloading) return E_FAIL;
    ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(self);
    window->CreateWnd(nullptr, nullptr, 0);
    // The window starts hidden and appears only through ShowNow or DelayShow.
    window->ShowWnd(SW_HIDE);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE CZelvoVideoPreviewWnd::ShowNow(BOOL show) {
  ComPtr<ILWObject> self(static_cast<ILWObject*>(this));
  ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(self.Get());
  ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(self.Get());
  if (show) {
    // With m_x 94 and m_y 200 the window covers 94 to 220 across and 200 to 303 down.
    const RECT place{m_x, m_y, m_x + kWidth, m_y + kHeight};
    ops->SetRect(&place);
    ops->Redraw(0);
    // Shown without activation, so hovering over a thumbnail does not take the focus from the
    // window in use.
    window->ShowWnd(SW_SHOWNOACTIVATE);
  } else {
    ops->Redraw(0);
    window->ShowWnd(SW_HIDE);
  }
  // Runs for both cases: hiding must cancel a show still waiting, and a direct show must not be
  // followed by a late tick.
  if (m_timerSink) RZTimer::EraseTimerCallback(m_timerSink.Interface(), kShowTimer);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CZelvoVideoPreviewWnd::DelayShow() {
  BOOL visible = FALSE;
  if (ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(static_cast<ILWObject*>(this))) window->IsWndVisible(&visible);
  // A visible preview is placed again at once, so a position changed since the last show takes
  // effect without the 400 ms wait.
  if (visible) return ShowNow(TRUE);
  if (m_timerSink) RZTimer::SetTimeout(kShowDelayMs, m_timerSink.Interface(), kShowTimer);
  return S_OK;
}

HRESULT CZelvoVideoPreviewWnd::OnTimer(DWORD id) {
  if (id == kShowTimer) ShowNow(TRUE);
  return S_OK;
}

// A null or empty key is refused and the old one stays, since the key is what identifies the video
// in the events.
HRESULT STDMETHODCALLTYPE CZelvoVideoPreviewWnd::SetKey(LPCWSTR key) {
  if (!key || !*key) return E_INVALIDARG;
  m_key = CRZStringW(key);
  return S_OK;
}

// The string is a new BSTR that the caller must free.
HRESULT STDMETHODCALLTYPE CZelvoVideoPreviewWnd::GetKey(BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = SysAllocStringLen(m_key.c_str(), static_cast<UINT>(m_key.GetLength()));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CZelvoVideoPreviewWnd::SetPicture(LPCWSTR path) {
  if (!path || !*path) return E_INVALIDARG;
  // The path is not stored: before CreateFromLayout has found the picture element, the call
  // succeeds and has no effect.
  if (m_picture) m_picture->SetImageFile(ZVVideo::API::GetLocalMiniPicPreview(path).c_str());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CZelvoVideoPreviewWnd::SetPictureMissing(BOOL missing) {
  if (ComPtr<ILWElementOps> downloading = QueryAs<ILWElementOps>(m_downloading.Get()))
    downloading->Show(missing ? FALSE : TRUE);
  if (m_pictureReady)
    if (ComPtr<ILWElementOps> icon = QueryAs<ILWElementOps>(m_playIcon.Get())) icon->Show(missing ? TRUE : FALSE);
  return S_OK;
}

// Only records the flag; no element changes until SetPictureMissing reads it.
HRESULT STDMETHODCALLTYPE CZelvoVideoPreviewWnd::SetPictureReady(BOOL ready) {
  m_pictureReady = ready;
  return S_OK;
}

void CZelvoVideoPreviewWnd::Fire(LONG event) {
  ComPtr<IRZData> data;
  // Without a bag there is no way to pass the key, so the event is dropped.
  if (!Util::Data::CreateRZData(data.ReleaseAndGetAddressOf())) return;
  data->SetStr(u"strVideoMiniPicUrl", m_key.c_str());
  // Held while the owner's handler runs: it may close and release this window.
  ComPtr<ILWElementPart20> self(static_cast<ILWElementPart20*>(this));
  self->RaiseEvent(event, data.Get());
}

LRESULT STDMETHODCALLTYPE CZelvoVideoPreviewWnd::HandleMessage(ILWObject* source, LWMsgRecord* msg, LONG_PTR* a,
                                                               LONG_PTR* b, DWORD_PTR c) {
  if (msg && msg->message == LWMsg::ChildClick && (IsElement(source, m_picture.Get()) || IsElement(source, m_playIcon.Get()))) {
    // The owner may release this window during the event, so after Fire only a constant is
    // returned and no member is touched.
    Fire(kEventPictureClicked);
    return 1;
  }
  if (msg && msg->message == kMsgOther && IsElement(source, m_picture.Get())) {
    Fire(kEventPictureOther);
    return 1;
  }
  return ForwardMessage(source, msg, a, b, c);
}
