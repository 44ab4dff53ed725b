#include "chat/ZVChatFramePromptCtrlLogic.h"

#include "chat/ChatFunctions.h"
#include "coreaid/CoreAid.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "zelvo/ZVUserInfo.h"

namespace {

constexpr LONG kWarningIcon = 2;
constexpr LONG kInfoIcon = 0;
constexpr LONG kOfflineMaxLines = 2;

// A bar bag {"nIconIndex", "strText"}; null when it cannot be made.
ComPtr<IRZData> BarBag(LONG icon, LPCWSTR text) {
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return {};
  bag->SetInt(u"nIconIndex", icon);
  bag->SetStr(u"strText", text);
  return bag;
}

// The offline notice: the tip with the private-message link after it.
ComPtr<IRZData> OfflineBag() {
  const CRZStringW link = LoadBundleString(u"ZVChat_Offline_Tip_PrivateMsg");
  ComPtr<IRZData> bag = BarBag(kWarningIcon, (LoadBundleString(u"ZVChat_Offline_Tip") + link).c_str());
  ComPtr<IRZArray> links;
  if (!bag || !Util::Data::CreateRZArray(links.ReleaseAndGetAddressOf())) return {};
  bag->SetBool(u"bCloseButton", TRUE);
  bag->SetInt(u"nMaxLineCount", kOfflineMaxLines);
  bag->SetBool(u"bAutoLink", FALSE);
  links->AddStr(link.c_str());
  bag->SetArray(u"parrSubItems", links.Get());
  bag->SetInt(u"nLifetime", ZVPrompt::kOfflineLifetimeMs);
  return bag;
}

ComPtr<IRZData> ImproperVersionBag() {
  return BarBag(kWarningIcon, LoadBundleString(u"IDS_IMPROPER_VERSION_TIP").c_str());
}

ComPtr<IRZData> EncryptBag() {
  ComPtr<IRZData> bag = BarBag(kInfoIcon, LoadBundleString(u"SafePrompt_MsgEncrypt").c_str());
  if (bag) bag->SetInt(u"nLifetime", ZVPrompt::kEncryptLifetimeMs);
  return bag;
}

}  // namespace

CZVChatFramePromptCtrlLogic::CZVChatFramePromptCtrlLogic() : m_statusEvtHolder(this), m_promptEvtHolder(this) {
  RegisterCallback<StatusSink::kSlot_OnContactStatusChange>(m_statusEvtHolder,
                                                            &CZVChatFramePromptCtrlLogic::OnContactStatus);
  RegisterCallback<PromptSink::kSlot_OnPromptEvent>(m_promptEvtHolder, &CZVChatFramePromptCtrlLogic::OnPromptEvent);
}

CZVChatFramePromptCtrlLogic::~CZVChatFramePromptCtrlLogic() {
  CoreUnregisterSink(m_statusEvtHolder);
  CoreUnregisterSink(m_promptEvtHolder);
  m_statusEvtHolder.ReleaseSink();
  m_promptEvtHolder.ReleaseSink();
}

DWORD CZVChatFramePromptCtrlLogic::PeerUin() { return GetLogicPeerUin(static_cast<IChatFramePromptCtrlLogic*>(this)); }

ComPtr<IZVLogicNotify> CZVChatFramePromptCtrlLogic::BarChannel() {
  ComPtr<IUnknown> area;
  if (FAILED(GetAreaObject(area.ReleaseAndGetAddressOf()))) return {};
  return QueryAs<IZVLogicNotify>(QueryAs<IChatPromptArea>(area.Get()).Get());
}

HRESULT CZVChatFramePromptCtrlLogic::InitPrompt() {
  // A second call registers nothing again: the host would deliver every event twice.
  if (!m_sinksRegistered) {
    CoreRegisterSink(m_statusEvtHolder);
    CoreRegisterSink(m_promptEvtHolder);
    m_sinksRegistered = true;
  }
  const DWORD peer = PeerUin();
  if (!Util::Contact::IsOnline(peer)) {
    if (ComPtr<IRZData> bag = OfflineBag()) ShowBlueBar(bag.Get());
  } else if (Util::Contact::GetIMVersion(peer) % ZVPrompt::kVersionModulus <= 1) {
    UpdateOfflinePrompt();
  } else if (ComPtr<IRZData> bag = ImproperVersionBag()) {
    ShowBlueBar(bag.Get());
  }
  return CHostLogicWrapper::InitPrompt();
}

void CZVChatFramePromptCtrlLogic::UpdateOfflinePrompt() {
  if (!Util::Contact::IsOnline(Util::Contact::GetSelfUin())) return;
  DWORD status = ZVPrompt::kStatusOffline;
  Util::Contact::GetStatus(PeerUin(), &status, nullptr);
  if (status == ZVPrompt::kStatusOffline || status == ZVPrompt::kStatusOfflineToo) {
    if (ComPtr<IRZData> bag = OfflineBag()) ShowBlueBar(bag.Get());
  } else {
    RemoveBlueBar();
  }
}

// The bar of bag replaces the one shown before; the frame names the new bar in the bag.
void CZVChatFramePromptCtrlLogic::ShowBlueBar(IRZData* bag) {
  ComPtr<IZVLogicNotify> channel = BarChannel();
  if (!channel) return;
  bag->SetInt(u"nBlueBarID", m_nBlueBarID);
  if (m_nBlueBarID != ZVPrompt::kNoBar) channel->Notify(ChatPromptCode::kRemoveBar, bag);
  channel->Notify(ChatPromptCode::kShowBar, bag);
  bag->GetInt(u"nBlueBarID", &m_nBlueBarID);
}

// The id stays: the frame gives every bar a new id, so a later removal of it is harmless.
void CZVChatFramePromptCtrlLogic::RemoveBlueBar() {
  ComPtr<IZVLogicNotify> channel = BarChannel();
  ComPtr<IRZData> bag;
  if (!channel || !Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return;
  bag->SetInt(u"nBlueBarID", m_nBlueBarID);
  if (m_nBlueBarID != ZVPrompt::kNoBar) channel->Notify(ChatPromptCode::kRemoveBar, bag.Get());
}

HRESULT CZVChatFramePromptCtrlLogic::OnPromptLinkClick(IRZData* bag) {
  if (HandlePromptLink(bag)) return S_OK;
  return CHostLogicWrapper::OnPromptLinkClick(bag);
}

bool CZVChatFramePromptCtrlLogic::HandlePromptLink(IRZData* bag) {
  if (!bag) return false;
  const CRZStringW text = Util::Data::GetRZDataStr(bag, u"strText");
  if (text.IsEmpty() || text != LoadBundleString(u"ZVChat_Offline_Tip_PrivateMsg")) return false;
  ZVMsg::API::OpenInputWnd_PrivateMsg(PeerUin(), nullptr);
  return true;
}

HRESULT CZVChatFramePromptCtrlLogic::OnContactStatus(DWORD type, DWORD uin, IRZData* bag) {
  if (type != 1 || !bag) return E_FAIL;
  if (uin == PeerUin() || uin == Util::Contact::GetSelfUin()) UpdateOfflinePrompt();
  return S_OK;
}

HRESULT CZVChatFramePromptCtrlLogic::OnPromptEvent(DWORD_PTR, LONG code, IRZData*) {
  if (code != ChatPromptEvent::kMsgEncrypted || !ShouldShowEncryptNotice()) return S_OK;
  ComPtr<IZVLogicNotify> channel = BarChannel();
  ComPtr<IRZData> bag = EncryptBag();
  if (channel && bag) channel->Notify(ChatPromptCode::kShowBar, bag.Get());
  return S_OK;
}

// TRUE the first time for the user: the mark is written then (the user's section of
// the store is made when it does not exist yet, so a new user sees the notice once too).
// A store that cannot be read or written counts as "not shown yet".
bool CZVChatFramePromptCtrlLogic::ShouldShowEncryptNotice() {
  using namespace ZVPrompt;
  ComPtr<IRZData> mark;
  if (OpenUserDataEntry(kSafePrompt, kSafePrompt, kMsgEncrypt, FALSE, mark.ReleaseAndGetAddressOf())) return false;
  if (OpenUserDataEntry(kSafePrompt, kSafePrompt, kMsgEncrypt, TRUE, mark.ReleaseAndGetAddressOf()))
    mark->SetBool(kMsgEncrypt, TRUE);
  return true;
}
