// CZVChatFrameProfileCtrlLogic: the logic of a microblog chat window's profile area. It
// builds the name panel (the peer's combined name with the famous-user badge) and the
// introduction panel (the microblog icon and the peer's self-introduction), makes the
// peer's head element with its online status, custom head, block mark and tip card,
// titles the window, and fetches the peer's information once so the texts follow what
// the microblog core learns. Everything else goes to the host's default profile logic.
//
// Lifetime: the profile area owns the logic. The logic registers its five event sinks
// with the plug-in core for its lifetime and hands a sixth to the user-information
// fetch; the host may still call them after it dropped the area's elements
// (ReleaseElements) or the logic itself: every use of an element is guarded, and a late
// event or fetch completion changes nothing (a call after the logic is gone answers
// E_UNEXPECTED). The fetch's handle is not given back: the host keeps its requests.
#pragma once

#include "ejbase/ChatFrameLogic.h"
#include "ejbase/ChatProfile.h"
#include "foundation/ContactEventSinks.h"
#include "foundation/CtrlEventBinder.h"
#include "foundation/HostEventSink.h"
#include "foundation/HostLogicWrapper.h"

ZV_INTERFACE(IZVChatFrameProfileCtrlLogic, IUnknown, "372DE35D-FCA7-4076-9E1F-D8E4291F7A74")
ZV_INTERFACE_END
ZV_DECLARE_HOST_EVENT_SINK(CChatFrameProfileEvtSink, IChatFrameProfileEvt, ZV_METHODS_IChatFrameProfileEvt)

namespace ZVProfile {
constexpr LONG kNameClickEvent = 1;  // the combined name was clicked
constexpr LONG kNameMargin = 20;     // the name panel's width minus the name's
constexpr LONG kMinNameWidth = 200;
constexpr LONG kHeadSize = 40;
constexpr BYTE kHeadKind = 2;     // the custom-head size kind of the profile's head
constexpr DWORD kInfoFields = 2;  // the account texts, of the user-information fetch
// What UpdateProfile refreshes: 0x1 or 0x2 the name, badge and title; 0x4 the introduction.
constexpr DWORD kRefreshName = 0x3;
constexpr DWORD kRefreshIntro = 0x4;
constexpr DWORD kRefreshAll = 0x7;
inline constexpr GUID kInputStatusPoint = MakeGuid("EB509840-9DB0-4572-A0A1-8A5021FC5BBF");
}  // namespace ZVProfile

class CZVChatFrameProfileCtrlLogic
    : public CHostLogicWrapper<IChatFrameProfileCtrlLogic, &IChatFrameCtrlLogic::AttachLogic,
                               IZVChatFrameProfileCtrlLogic, IHostLogic, IProvideClassInfo> {
 public:
  CZVChatFrameProfileCtrlLogic();

  // Method 11: the head's plain look, the peer's custom head, the block mark and the
  // tooltip again. Always S_OK (nothing without the head).
  HRESULT STDMETHODCALLTYPE RefreshHead() override;
  // Method 12: drops the badge, name, line and introduction elements, then forwards.
  HRESULT STDMETHODCALLTYPE ReleaseElements() override;
  // Method 13: builds both panels inside parent and starts the information fetch.
  // E_INVALIDARG for a null parent; E_FAIL when a panel cannot be built.
  HRESULT STDMETHODCALLTYPE CreateProfilePanels(IUnknown* parent) override;
  // Method 14: makes the peer's head inside parent, then forwards (its result). E_FAIL
  // when the head cannot be made.
  HRESULT STDMETHODCALLTYPE CreateHeadElement(IUnknown* parent) override;
  // Method 15: every text again, then forwards. E_INVALIDARG for a null argument.
  HRESULT STDMETHODCALLTYPE RefreshProfile(IUnknown* argument) override;

  // The texts of flags (ZVProfile::kRefresh...); each element missing is skipped.
  void UpdateProfile(DWORD flags);

  // Host events.
  HRESULT OnPeerHeadChanged(DWORD uin, BYTE kind);
  HRESULT OnPeerHeadPath(DWORD uin, BYTE kind, BSTR path);
  HRESULT OnContactStatus(DWORD type, DWORD uin, IRZData* bag);
  HRESULT OnPreventFlagChanged(DWORD uin);
  HRESULT OnContactInfoChanged(IRZData* bag);
  HRESULT OnUserInfoFetched(LONG code, DWORD handle, IRZData* bag);

  // Element events and messages.
  LRESULT OnNamePanelSize(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  HRESULT OnFamousIconClick(IRZData* arg);
  HRESULT OnNameClick(IRZData* arg);
  HRESULT OnZelvoIconClick(IRZData* arg);
  HRESULT OnHeadEvent(LONG id, ILWObject* element, IRZData* arg);

 private:
  using PeerInfoSink = CPeerInfoEvtSink<CZVChatFrameProfileCtrlLogic>;
  using StatusSink = CContactStatusEvtSink<CZVChatFrameProfileCtrlLogic>;
  using ProfileSink = CChatFrameProfileEvtSink<CZVChatFrameProfileCtrlLogic>;
  using PreventSink = CZVChatPreventFlagEvtSink<CZVChatFrameProfileCtrlLogic>;
  using FetchSink = CRZCallbackKeySink<CZVChatFrameProfileCtrlLogic, true>;
  using ContactInfoSink = CContactUinEvtSink<CZVChatFrameProfileCtrlLogic>;

  ~CZVChatFrameProfileCtrlLogic() override;

  DWORD PeerUin();
  void UpdatePreventMark();
  void AttachInputStatusExt(IUnknown* namePanel);
  void ShowHeadTip(ILWObject* element, IRZData* bag);

  CCtrlEventBinder<CZVChatFrameProfileCtrlLogic> m_binder;
  CCtrlMsgMap<CZVChatFrameProfileCtrlLogic> m_msgMap;
  ComPtr<ILWElementOps> m_pFamousIcon;
  ComPtr<ILWElementOps> m_pCombineName;
  ComPtr<ILWElementOps> m_pVertLine;
  ComPtr<ILWElementOps> m_pAccountIntro;
  ComPtr<ILWObject> m_pUserIntroPnl;
  ComPtr<IChatContactHead> m_pHead;
  CHostEventSinkHolder<PeerInfoSink> m_peerInfoHolder;
  CHostEventSinkHolder<StatusSink> m_statusHolder;
  CHostEventSinkHolder<ProfileSink> m_profileEvtHolder;
  CHostEventSinkHolder<PreventSink> m_preventHolder;
  CHostEventSinkHolder<FetchSink> m_fetchHolder;
  CHostEventSinkHolder<ContactInfoSink> m_contactInfoHolder;
  DWORD m_hUserInfoFetch = 0;
};
