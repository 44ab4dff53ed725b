// CContactNode: the row of one microblog chat peer in the recent-contacts list: the
// contact's head, nickname, status text in brackets, introduction and a small animated
// icon, laid out by one of five size modes. It draws itself, reports the user's actions
// to its listeners (the node logic) and runs three effects on the UI loop's timers: the
// head shakes while a tray message waits, the texts flash when the contact comes online,
// the icon runs through its frames.
//
// Lifetime: the host's list keeps the node; the node keeps its head, its texts, its node
// logic and the sort record it is given (which it frees). Its timers are erased when it
// goes, so no animation outlives its node. The three backgrounds all nodes share are
// made by the first node and released through the host's shutdown queue.
//
// User-interface thread only.
#pragma once

#include "contacts/RecentContactInterfaces.h"
#include "ejbase/RecentContacts.h"
#include "foundation/CtrlEventBinder.h"
#include "foundation/HostEventSink.h"
#include "foundation/LWWrappers.h"
#include "lw/LWList.h"
#include "trellis/RZString.h"

namespace ZVContactNode {
// The node's notifications to its listeners (the node never raises kTooltip; the host's
// list asks its listeners for a tooltip with it).
constexpr LONG kHideTip = 0x10001;
constexpr LONG kShowTip = 0x10002;
constexpr LONG kTipRect = 0x10003;
constexpr LONG kOpenChat = 0x10004;
constexpr LONG kContextMenu = 0x10005;
constexpr LONG kDragStart = 0x10006;
constexpr LONG kDragEnd = 0x10007;
constexpr LONG kTooltip = 0x10008;

// The element events the node handles.
constexpr LONG kPointerMove = 101;
constexpr LONG kPointerEnter = 102;
constexpr LONG kPointerLeave = 103;
constexpr LONG kClick = 109;
constexpr LONG kContextClick = 110;
constexpr LONG kDoubleClick = 113;
constexpr LONG kDragBegin = 601;
constexpr LONG kDragFinish = 602;
constexpr LONG kHeadTipShow = 701;
constexpr LONG kHeadTipRect = 702;
constexpr LONG kSizeChanged = 1101;

// The measures of the five size modes.
struct ModeMeasure {
  LONG height;
  LONG headSize;
  LONG headMargin;
};
inline constexpr ModeMeasure kModes[5] = {{24, 16, 3}, {28, 20, 2}, {54, 40, 3}, {100, 60, 4}, {54, 40, 3}};
constexpr LONG kMode3Width = 68;
constexpr LONG kIconSide = 12;

// The timers (all id 0) and their periods.
constexpr DWORD kShakeMs = 200;
constexpr DWORD kFlashMs = 300;
constexpr DWORD kIconFrameMs = 200;
constexpr LONG kFlashSteps = 24;
// The online flash's colours, as COLORREF (0x00BBGGRR).
inline constexpr DWORD kFlashColors[5] = {0xE16F00, 0x1CC51C, 0xE2E425, 0x00C0FF, 0x0000FF};

// A COLORREF as the opaque ARGB the labels take.
constexpr DWORD ArgbOf(DWORD colorref) {
  return 0xFF000000u | ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}

// Whether the backgrounds all nodes share are held (made by the first node, released
// through the host's shutdown queue).
bool SharedElementsHeld();
}  // namespace ZVContactNode

ZV_DECLARE_HOST_EVENT_SINK(CContactNodeTimerSink, IRZTimerCallback, ZV_METHODS_IRZTimerCallback)

class CContactNode : public com::Forwarders<CLWControlWrapper<IContactNode, IContactNodeEx, ILWElementStyle>,
                                            ILWElementStyle> {
  using Base = com::Forwarders<CLWControlWrapper<IContactNode, IContactNodeEx, ILWElementStyle>, ILWElementStyle>;

 public:
  CContactNode();

  // ---- element methods
  // The host's CreateElement: the node's state object, settings and the shared
  // backgrounds, then the base initialisation.
  HRESULT STDMETHODCALLTYPE Initialize(IUnknown* parent, LONG_PTR value) override;
  HRESULT STDMETHODCALLTYPE Uninitialize() override;
  // The base's metadata, then "pressedBackground", "hoverBackground",
  // "nickNameTextColor", "remarkTextColor" and "border" (a missing key changes nothing).
  HRESULT STDMETHODCALLTYPE SetMetadata(IRZData* bag) override;
  HRESULT STDMETHODCALLTYPE HandleEvent(ILWObject* source, LONG id, IRZData* arg, LWEventRecord* record,
                                        LRESULT* result) override;
  // The measure: width -1 and the mode's height (68 x 100 in mode 3); E_FAIL for a mode
  // outside 0 to 4. Other operations go to the inner element.
  HRESULT STDMETHODCALLTYPE ExtCall(DWORD op, LONG_PTR a, LONG_PTR b) override;

  // ---- the node's operations (IContactNodeHost)
  HRESULT STDMETHODCALLTYPE GetItemHeight(LONG* height) override;
  HRESULT STDMETHODCALLTYPE SetNodeUin(DWORD uin) override { return SetUin(uin); }
  HRESULT STDMETHODCALLTYPE GetNodeUin(DWORD* uin) override { return GetUin(uin); }
  HRESULT STDMETHODCALLTYPE SetHostByte(BYTE value) override;
  HRESULT STDMETHODCALLTYPE GetHostByte(BYTE* value) override;
  HRESULT STDMETHODCALLTYPE SetHostValue(DWORD value) override;
  HRESULT STDMETHODCALLTYPE GetHostValue(DWORD* value) override;
  HRESULT STDMETHODCALLTYPE SetSortRecord(ContactSortRecord* record) override;
  HRESULT STDMETHODCALLTYPE GetSortRecord(ContactSortRecord** record) override;
  HRESULT STDMETHODCALLTYPE StartOnlineAnimation() override;
  HRESULT STDMETHODCALLTYPE SetNodeMode(LONG mode, BOOL relayout) override { return SetMode(mode, relayout); }
  HRESULT STDMETHODCALLTYPE GetNodeMode(LONG* mode) override { return GetMode(mode); }
  HRESULT STDMETHODCALLTYPE GetNickText(BSTR* out) override { return GetNick(out); }
  HRESULT STDMETHODCALLTYPE SetNickText(LPCWSTR text) override { return SetNick(text); }
  HRESULT STDMETHODCALLTYPE SetFlashing(BOOL on) override;
  HRESULT STDMETHODCALLTYPE SetPressedBackground(IUnknown* element) override;
  HRESULT STDMETHODCALLTYPE SetHoverBackground(IUnknown* element) override;
  HRESULT STDMETHODCALLTYPE GetVisualState(LONG* state) override;
  HRESULT STDMETHODCALLTYPE SetVisualState(BYTE state) override;
  HRESULT STDMETHODCALLTYPE IContactNodeHost_Slot62(DWORD_PTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IContactNodeHost_Slot63(DWORD_PTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IContactNodeHost_Slot64(DWORD_PTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IContactNodeHost_Slot65(DWORD_PTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetUin(DWORD uin) override;
  HRESULT STDMETHODCALLTYPE GetUin(DWORD* uin) override;
  // Once: E_FAIL when a logic is already set or the object is no node logic.
  HRESULT STDMETHODCALLTYPE SetNodeLogic(IUnknown* logic) override;
  HRESULT STDMETHODCALLTYPE SetMode(LONG mode, BOOL relayout) override;
  HRESULT STDMETHODCALLTYPE GetMode(LONG* mode) override;
  HRESULT STDMETHODCALLTYPE SetHostValue1(LONG value) override;
  HRESULT STDMETHODCALLTYPE GetHostValue1(LONG* value) override;
  HRESULT STDMETHODCALLTYPE SetHostValue2(LONG value) override;
  HRESULT STDMETHODCALLTYPE GetHostValue2(LONG* value) override;
  HRESULT STDMETHODCALLTYPE SetHostValue3(LONG value) override;
  HRESULT STDMETHODCALLTYPE GetHostValue3(LONG* value) override;
  HRESULT STDMETHODCALLTYPE IContactNodeHost_Slot77() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IContactNodeHost_Slot78(DWORD_PTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetListOption(DWORD option) override;
  HRESULT STDMETHODCALLTYPE SetPadding(LONG left, LONG top, LONG right, LONG bottom) override;
  HRESULT STDMETHODCALLTYPE SetHead(IUnknown* head) override;
  HRESULT STDMETHODCALLTYPE GetHead(IUnknown** head) override;
  HRESULT STDMETHODCALLTYPE SetNick(LPCWSTR text) override;
  // E_INVALIDARG for a null out, E_FAIL without a nickname.
  HRESULT STDMETHODCALLTYPE GetNick(BSTR* out) override;
  HRESULT STDMETHODCALLTYPE SetIntro(LPCWSTR text) override;
  // The introduction; E_INVALIDARG for a null out or without one.
  HRESULT STDMETHODCALLTYPE GetTooltipText(BSTR* out) override;
  HRESULT STDMETHODCALLTYPE SetIntroTip(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE GetStatusText(BSTR* out) override;
  // frames: the icon's picture files, run four times at 200 ms a frame (null or empty:
  // no icon animation, its timer stopped).
  HRESULT STDMETHODCALLTYPE SetIconAnimation(IRZArray* frames, LPCWSTR tip) override;
  HRESULT STDMETHODCALLTYPE SetIntroState(LONG state) override;
  HRESULT STDMETHODCALLTYPE GetIntroState(LONG* state) override;
  HRESULT STDMETHODCALLTYPE SetNickColor(DWORD color) override;
  HRESULT STDMETHODCALLTYPE SetIntroColor(DWORD color) override;
  // The status text of an online contact's client, then the head's status. E_FAIL
  // without a head.
  HRESULT STDMETHODCALLTYPE SetStatus(WORD status) override;
  HRESULT STDMETHODCALLTYPE SetNodeAndHeadValue(LONG value) override;
  HRESULT STDMETHODCALLTYPE SetPrevented(BOOL prevented) override;
  HRESULT STDMETHODCALLTYPE GetPrevented(LONG* prevented) override;

  // ---- timers and the head's events
  HRESULT OnShakeTimer(DWORD id);
  HRESULT OnOnlineFlashTimer(DWORD id);
  HRESULT OnIconFrameTimer(DWORD id);
  HRESULT OnHeadTipShow(IRZData* arg);
  HRESULT OnHeadTipRect(IRZData* arg);

  // The rectangle of a part (0 head, 1 nickname, 2 status, 3 introduction, 4 icon) in the
  // node's own coordinates, as the last layout placed it.
  RECT PartRect(int part) const { return m_partRects[part]; }

 private:
  using TimerSink = CContactNodeTimerSink<CContactNode>;
  enum Part { kHead = 0, kNickPart, kStatusPart, kIntroPart, kIconPart, kNoPart };

  ~CContactNode() override;

  void MarkDirty() { m_layoutDirty = TRUE; }
  void Repaint();
  void Raise(LONG code, IRZData* bag);
  ComPtr<IContactHead> Head() const;
  RECT ClientRect();
  void UpdateHeadStyle();
  void ApplyVisualState(LONG previous, LONG state);
  void SendStateEvent(LONG event);
  void TellHeadItsGender();
  void LayoutParts();
  void Paint(LWEventRecord* record);
  void DrawIcon(Canvex::Canvas* canvas, const RECT& area);
  void OnPointerMove(IRZData* arg);
  bool PointerStillOver();
  void OnDragBegin(IRZData* arg);
  // Keeps element in *slot and shows it at once while the node is in shownInState.
  HRESULT KeepBackground(ComPtr<IUnknown>* slot, IUnknown* element, LONG shownInState);
  // Sets text on label (made with colour when missing; dropped for an empty text).
  HRESULT SetLabel(ComPtr<ILWTextElement>& label, LPCWSTR text, DWORD color);
  static HRESULT LabelText(const ComPtr<ILWTextElement>& label, BSTR* out, HRESULT missing);
  void EraseTimer(CHostEventSinkHolder<TimerSink>& timer);

  CCtrlEventBinder<CContactNode> m_binder;
  CHostEventSinkHolder<TimerSink> m_shakeTimer;
  CHostEventSinkHolder<TimerSink> m_flashTimer;
  CHostEventSinkHolder<TimerSink> m_iconTimer;
  RECT m_partRects[5] = {};
  SIZE m_partSizes[5] = {};
  RECT m_padding{0, 4, 5, 4};
  ComPtr<IUnknown> m_head;
  ComPtr<ILWTextElement> m_nickLabel, m_statusLabel, m_introLabel;
  DWORD m_nickColor = 0;
  DWORD m_introColor = 0x808080;
  ComPtr<IUnknown> m_pressedBackground, m_hoverBackground;
  ComPtr<ILWControlCore> m_line;
  BYTE m_hoverPart = kNoPart;
  BYTE m_shakePhase = 0;
  LONG m_flashStep = -1;
  DWORD m_uin = 0;
  ComPtr<IRecentContactNodeLogic> m_logic;
  ComPtr<ILWStateObject> m_states;
  LONG m_mode = 2;
  ContactSortRecord* m_sortRecord = nullptr;  // owned
  LONG m_hostValues[3] = {0, -1, -1};
  BYTE m_hostByte = 0;
  DWORD m_hostValue = 0;
  BOOL m_logicNotified = FALSE;
  BOOL m_layoutDirty = FALSE;
  CRZStringW m_introTip, m_iconTip, m_statusTip;
  BOOL m_prevented = FALSE;
  LONG m_introState = 0;
  BOOL m_iconAnimStarted = FALSE;
  DWORD m_listOption = 0;
  ComPtr<IRZData> m_iconAnim;
};
