// CZVChatFrameToolbarCtrlLogic: the logic of a microblog chat window's top tool bar. It
// builds the tool bar from "ZVChatFrame.xml|TopToolBar", keeps the three host extension
// buttons that suit a microblog chat (enabled from the peer's session flags) and hides
// every other extension, shows the add-as-buddy button for peers who are not buddies,
// and offers the settings menu: report the peer, block or unblock the peer, stop
// following the peer. Everything else goes to the host's default tool-bar logic.
//
// Lifetime: the tool-bar area owns the logic. The logic registers its tool-bar event
// sink with the plug-in core for its lifetime; a pending stop-following request's
// handle is given back when the logic goes. A menu command holds a reference to the
// logic while it runs: blocking the peer closes the chat window, which may release the
// logic, and the command touches no member after the close.
#pragma once

#include <atomic>

#include "chat/ChatClassInterfaces.h"
#include "ejbase/ChatFrameLogic.h"
#include "ejbase/ChatSession.h"
#include "ejbase/ChatToolbar.h"
#include "foundation/CtrlEventBinder.h"
#include "foundation/HostEventSink.h"
#include "foundation/HostLogicWrapper.h"

ZV_INTERFACE(IZVChatFrameToolbarCtrlLogicEx, IUnknown, "98C504BC-9D89-4D1A-B094-F9B382FFF467")
ZV_INTERFACE_END
ZV_DECLARE_HOST_EVENT_SINK(CChatFrameToolbarEvtSink, IChatFrameToolbarEvt, ZV_METHODS_IChatFrameToolbarEvt)

namespace ZVToolbar {
// The three extensions the microblog tool bar keeps: id (also the button's element id),
// the session-flag bit that enables it, its click report.
struct Extension {
  GUID id;
  LPCWSTR elementId;
  DWORD flagBit;
  LPCWSTR reportId;
};
inline constexpr Extension kExtensions[3] = {
    {MakeGuid("FAF61A7E-5D50-4F8B-A320-BF682016A8FA"), u"{FAF61A7E-5D50-4F8B-A320-BF682016A8FA}", 0x10, u"0x8001f10"},
    {MakeGuid("943306B1-0122-43D8-AE45-99C92A6AE35A"), u"{943306B1-0122-43D8-AE45-99C92A6AE35A}", 0x08, u"0x8001f11"},
    {MakeGuid("4FB16D0E-EAEE-4FDA-A858-405F27C00268"), u"{4FB16D0E-EAEE-4FDA-A858-405F27C00268}", 0x04, u"0x8001f12"},
};
inline constexpr GUID kExtStatePoint = MakeGuid("BA23CD90-A63D-4355-8117-6A1549AD5414");
inline constexpr GUID kLayoutId = MakeGuid("9D20D179-705F-4BDD-8067-2D6427B53490");
constexpr DWORD kDefaultSessionFlags = 5;
constexpr LONG kClickEvent = 4105;
constexpr LONG kExtButtonEvent = 322;
constexpr LONG kExtFilterEvent = 0;
// The settings menu's items (the chosen id is what the menu answers).
constexpr DWORD kMenuImpeach = 1;
constexpr DWORD kMenuPrevent = 2;
constexpr DWORD kMenuCancelListen = 3;
constexpr UINT kPreventBoxFlags = 0x31;  // OK and Cancel, warning icon
}  // namespace ZVToolbar

class CZVChatFrameToolbarCtrlLogic
    : public CHostLogicWrapper<IChatFrameToolbarCtrlLogic, &IChatFrameCtrlLogic::AttachLogic,
                               IZVChatFrameToolbarCtrlLogicEx, IHostLogic, IZVLogicNotify, IProvideClassInfo> {
 public:
  CZVChatFrameToolbarCtrlLogic();

  // Method 8: builds the tool bar; S_OK when every step succeeds, else E_FAIL (what was
  // built before the failing step stays).
  HRESULT STDMETHODCALLTYPE CreateToolbar() override;

  // Codes 187 and 194 refresh the extension buttons; every call answers E_NOTIMPL.
  // (NotifyEx goes to the default logic's IZVLogicNotify.)
  HRESULT STDMETHODCALLTYPE Notify(LONG code, IRZData* data) override;

  // The tool-bar event: *out = whether uin is not this window's peer. E_POINTER for a
  // null out.
  HRESULT IsOtherPeer(DWORD uin, DWORD_PTR value, BOOL* out);
  // The end of a stop-following request (any thread): the handle is no longer pending.
  HRESULT OnCancelListenDone(LONG code, DWORD key, IRZData* data);

  // Element handlers.
  HRESULT ShowSettingMenu(IRZData* arg);
  HRESULT OnAddBuddyClick(IRZData* arg);
  HRESULT OnExt1Click(IRZData* arg);
  HRESULT OnExt2Click(IRZData* arg);
  HRESULT OnExt3Click(IRZData* arg);
  // The extension bar asks for one extension's properties: {"guidExtId", "pProperties"};
  // an extension other than the three gets "hidden" = TRUE. A bag without either is
  // ignored. S_OK.
  HRESULT FilterExtension(IRZData* bag);

  // The session flags of the peer (5 without service or session) enable the three
  // buttons; the extension states are set for the peer.
  void UpdateExtButtons();

 private:
  using ToolbarEvtSink = CChatFrameToolbarEvtSink<CZVChatFrameToolbarCtrlLogic>;
  using DoneSink = CRZCallbackKeySink<CZVChatFrameToolbarCtrlLogic, true>;

  ~CZVChatFrameToolbarCtrlLogic() override;

  DWORD PeerUin();
  ComPtr<IChatToolbarArea> Area();
  HWND FrameWindow();
  void OpenImpeachPage();
  void TogglePreventFlag();
  void CancelListen();

  ComPtr<ILWElementOps> m_pAddBuddyBtn;
  ComPtr<ILWObject> m_pToolbar;
  ComPtr<ILWElementOps> m_pSettingBtn;
  ComPtr<IChatExtBar> m_pExtBar;
  CCtrlEventBinder<CZVChatFrameToolbarCtrlLogic> m_binder;
  CHostEventSinkHolder<ToolbarEvtSink> m_toolbarEvtHolder;
  CHostEventSinkHolder<DoneSink> m_cancelListenHolder;
  std::atomic<HANDLE> m_hCancelListen{nullptr};
};
