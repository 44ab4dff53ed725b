#include "chat/ZVChatIcon.h"

#include "foundation/LogRecord.h"
#include "foundation/Paths.h"
#include "trellis/FS.h"
#include "trellis/RZTimer.h"

namespace {
constexpr LPCWSTR kLifeTag = u"Zelvo|GetCFZelvoFlagControl";
constexpr LPCWSTR kPictureTag = u"Zelvo|CZVChatIcon";
constexpr LPCWSTR kClickReportKey = u"4005";
}  // namespace

CZVChatIcon::CZVChatIcon() : m_timerHolder(this) {
  RegisterCallback<TimerSink::kSlot_OnTimer>(m_timerHolder, &CZVChatIcon::OnAnimationTick);
  ZV_LOG(kLogLevelInfo, kLifeTag, u"%s", u"CZVChatIcon()");
}

CZVChatIcon::~CZVChatIcon() {
  if (m_timerHolder) {
    RZTimer::EraseTimerCallback(m_timerHolder.Interface(), kTimerId);
    m_timerHolder->ClearHandlers();
  }
  m_pictures.clear();
  ZV_LOG(kLogLevelInfo, kLifeTag, u"%s", u"~CZVChatIcon()");
  m_pEventTarget.Reset();
  m_timerHolder.ReleaseSink();
  m_pPicture.Reset();
  m_pContext.Reset();
}

HRESULT CZVChatIcon::CreateFromLayout(IUnknown* parent, DWORD_PTR context) {
  m_pContext = reinterpret_cast<IUnknown*>(context);
  const HRESULT hr = Initialize(parent, static_cast<LONG_PTR>(context));
  ComPtr<ILWObject> built;
  if (FAILED(CreateElementFromXtml<ILWObject>((MakeXtmlPath() + kLayout).c_str(), built.ReleaseAndGetAddressOf(),
                                              static_cast<ILWObject*>(this), nullptr)))
    return E_FAIL;
  m_pPicture = QueryAs<ILWImageElement>(built.Get());
  if (!m_pPicture) return E_FAIL;
  if (!m_pictures.empty()) ShowPicture(0);
  if (m_timerHolder) RZTimer::SetInterval(kFrameMs, m_timerHolder.Interface(), kTimerId);
  return hr;
}

HRESULT CZVChatIcon::Uninitialize() {
  m_pPicture.Reset();
  return CLWControlWrapper::Uninitialize();
}

HRESULT CZVChatIcon::SetMetadata(IRZData* bag) {
  if (!bag) return S_FALSE;
  CLWControlWrapper::SetMetadata(bag);
  return S_OK;
}

HRESULT CZVChatIcon::AddPicturePath(LPCWSTR path) {
  if (!path) return E_INVALIDARG;
  ZV_LOG(kLogLevelInfo, kPictureTag, u"%s", u"enter AddPicturePath ========");
  if (FS::IsFileExist(path))
    ZV_LOG(kLogLevelInfo, kPictureTag, u"enter AddPicturePath  fileexist %s", FS::ConvertToPureFile(path));
  else
    ZV_LOG(kLogLevelInfo, kPictureTag, u"%s", u"enter AddPicturePath  file not exist");
  m_pictures.emplace_back(std::u16string_view(path));
  ZV_LOG(kLogLevelInfo, kPictureTag, u"%s", u"enter AddPicturePath and frash");
  return S_OK;
}

HRESULT CZVChatIcon::SetEventTarget(IRZCallbackKey* target) {
  m_pEventTarget = target;
  return S_OK;
}

HRESULT CZVChatIcon::StopAnimation() {
  if (m_timerHolder) RZTimer::EraseTimerCallback(m_timerHolder.Interface(), kTimerId);
  if (!m_pictures.empty() && m_pPicture) ShowPicture(0);
  return S_OK;
}

void CZVChatIcon::ShowPicture(std::size_t index) { m_pPicture->SetImageFile(m_pictures[index].c_str()); }

// Every picture in turn: the index wraps once it has passed the last picture, so the
// last one shows too, and each wrap ends a round.
HRESULT CZVChatIcon::OnAnimationTick(DWORD) {
  ++m_nFrame;
  const std::size_t count = m_pictures.size();
  if (count == 0) return S_OK;
  if (m_nFrame >= count) {
    m_nFrame = 0;
    --m_nRoundsLeft;
  }
  if (m_pPicture) ShowPicture(m_nFrame);
  if (m_nRoundsLeft == 0 || count == 1) StopAnimation();
  return S_OK;
}

HRESULT CZVChatIcon::OnClick(ILWObject*, LWMsgRecord*, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  // The listener may release this control.
  ComPtr<IUnknown> self(GetControllingUnknown());
  StopAnimation();
  if (ComPtr<IRZCallbackKey> target = m_pEventTarget) {
    ComPtr<IRZData> context = QueryAs<IRZData>(m_pContext.Get());
    target->OnCallback(-2, 0, context.Get());
  }
  SendEJDataReport(kReportId, kClickReportKey, 16, 1, 2, 0, 0, 0, 1);
  return S_OK;
}

LRESULT CZVChatIcon::HandleMessage(ILWObject* source, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c) {
  if (msg && msg->message == LWMsg::ChildClick) return OnClick(source, msg, a, b, c);
  return ForwardMessage(source, msg, a, b, c);
}
