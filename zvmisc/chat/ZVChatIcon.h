// CZVChatIcon: the small flag that marks a chat frame as a microblog chat. The host gives
// it picture files and a listener, then builds it into the frame; it then plays its
// pictures in turn every 300 ms, three rounds (a single picture stops at once), and
// reports a click to the listener and to the EJ data-report service.
//
// The listener is an IRZCallbackKey: a click reaches it as OnCallback(-2, 0, context),
// context being the object the host passed to CreateFromLayout queried as a bag (null
// when it is none).
//
// Lifetime: the host owns the control. Its timer runs on the sink its holder keeps; the
// destructor erases it, so the timer never keeps the control or calls it once gone.
#pragma once

#include <vector>

#include "foundation/HostEventSink.h"
#include "foundation/LWWrappers.h"
#include "trellis/RZString.h"
#include "zelvo/ZVChatInterfaces.h"

class CZVChatIcon : public CLWControlWrapper<IZVChatIcon, IProvideClassInfo> {
 public:
  static constexpr char16_t kLayout[] = u"\\Zelvo\\Zelvo.xml|ChatFrameZelvoFlag";
  static constexpr DWORD kFrameMs = 300;
  static constexpr DWORD kTimerId = 0;
  static constexpr LONG kRounds = 3;
  static constexpr DWORD kReportId = 0x80032B3;

  CZVChatIcon();

  // Keeps context (the listener's bag), initialises the control under parent and builds
  // its picture; shows the first picture and starts the animation. The initialisation's
  // result; E_FAIL (no animation) when the layout has no picture.
  HRESULT STDMETHODCALLTYPE CreateFromLayout(IUnknown* parent, DWORD_PTR context) override;
  HRESULT STDMETHODCALLTYPE Uninitialize() override;
  // A bag goes to the inner element: S_OK; S_FALSE for none.
  HRESULT STDMETHODCALLTYPE SetMetadata(IRZData* bag) override;
  HRESULT STDMETHODCALLTYPE AddPicturePath(LPCWSTR path) override;
  HRESULT STDMETHODCALLTYPE SetEventTarget(IRZCallbackKey* target) override;
  HRESULT STDMETHODCALLTYPE StopAnimation() override;
  HRESULT STDMETHODCALLTYPE Reserved() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnClick(ILWObject* element, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b,
                                    DWORD_PTR c) override;
  // The click message (109) goes to OnClick (its result); every other message to the
  // inner element.
  LRESULT STDMETHODCALLTYPE HandleMessage(ILWObject* source, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b,
                                          DWORD_PTR c) override;

  // The timer's callback: the next picture.
  HRESULT OnAnimationTick(DWORD id);

 private:
  using TimerSink = CRZTimerCallbackSink<CZVChatIcon>;

  ~CZVChatIcon() override;
  void ShowPicture(std::size_t index);

  ComPtr<IUnknown> m_pContext;
  ComPtr<ILWImageElement> m_pPicture;
  std::vector<CRZStringW> m_pictures;
  DWORD m_nFrame = 0;
  CHostEventSinkHolder<TimerSink> m_timerHolder;
  ComPtr<IRZCallbackKey> m_pEventTarget;
  LONG m_nRoundsLeft = kRounds;
};
