// The settings centre's window: a row of tabs, the page container below them and the
// buttons OK, Cancel and Apply. The window makes each page itself (never by class
// identifier) the first time the tabs panel needs it, and talks to it only through
// ISettingPage and the page events (zelvo/ZVSettingInterfaces.h).
//
// An apply round (OK or Apply on a dirty window): every changed page's Apply runs in the
// order the pages were made, until one fails; the pending events the pages announce are
// counted per page. The round ends when nothing is pending:
//   - a page whose Apply and every pending event of the round succeeded is clean again;
//     a page that failed keeps its change, and so does the window (it stays dirty, and
//     OK does not close it), so that a later success never drops an earlier failure;
//   - OK, Apply and the page container are enabled again only then, so a new round never
//     starts while events of the last one are still due; an event beyond what its page
//     announced is stale and changes nothing.
// A member-only custom-head frame chosen by a user who is not a member is refused with a
// box before anything is applied.
#pragma once

#include <vector>

#include "foundation/CtrlEventBinder.h"
#include "foundation/HostEventSink.h"
#include "foundation/LWWrappers.h"
#include "trellis/RZString.h"
#include "zelvo/ZVSettingInterfaces.h"

ZV_DECLARE_HOST_EVENT_SINK(CTabPageCreateEvtSink, ITabPageCreateEvt, ZV_METHODS_ITabPageCreateEvt)

namespace SettingWnd {
inline constexpr char16_t kLayout[] = u"Zelvo\\SettingCenter\\SettingCenterWnd.xml|SettingCenterWnd";
inline constexpr char16_t kProfilePage[] = u"Page_Profile";
inline constexpr char16_t kHeadPage[] = u"Page_ModifyHead";
inline constexpr char16_t kTagPage[] = u"Page_TagSetting";
inline constexpr char16_t kMsgRemindPage[] = u"Page_MsgRemind";
inline constexpr char16_t kPrivacyPage[] = u"Page_Privacy";
// The server control bit without which the message-remind tab does not exist.
constexpr DWORD kMsgRemindBit = 129;
// The page type of the page report.
constexpr DWORD kPageTypeSetting = 33;
// Check states of the tab buttons.
constexpr LONG kTabNormal = 0;
constexpr LONG kTabPushed = 3;
// The window's own events: closed (also the centre's cue) and the one bound to nothing.
constexpr LONG kEventClosed = 4098;
constexpr LONG kEventIgnored = 256;
// The broadcast events of an apply round ("FireEvent").
inline constexpr GUID kApplyStartEvent = MakeGuid("F7F6F422-89C2-4E5D-9B4E-9E17D4FA4AA9");
inline constexpr GUID kApplyResultEvent = MakeGuid("3F84599B-89C2-4E5D-9B4E-9E17D4FA4AA9");
// The membership account flag that member-only frames require.
constexpr DWORD kMemberFlag = 4;
// The host's plain message box ({A870FF03-...}).
inline constexpr GUID kMessageBoxClass = MakeGuid("A870FF03-8EE3-4CA2-A223-5B245A176C08");
// Exclamation icon with an OK button.
constexpr UINT kErrorBoxType = 48;

// Makes a new page (one reference).
using PageMaker = HRESULT (*)(ISettingPage** out);
// Test seam: sets the maker of the page called name (null: its tab is left out) and
// returns the previous one. Product code never calls it.
PageMaker SetPageMakerForTesting(std::u16string_view name, PageMaker make);
}  // namespace SettingWnd

class CRZZelvoSettingWnd : public CLWWindowWrapper<IRZZelvoSettingWndHost> {
  using WindowBase = CLWWindowWrapper<IRZZelvoSettingWndHost>;

 public:
  CRZZelvoSettingWnd();

  // IRZZelvoSettingWndHost
  HRESULT STDMETHODCALLTYPE Create() override;
  HRESULT STDMETHODCALLTYPE ShowPage(BSTR pageName) override;

  // The framework's teardown of the window (after it closed): the pages, the kept
  // elements and the bindings go; nothing is applied.
  HRESULT STDMETHODCALLTYPE Uninitialize() override;

  // The tabs panel's page creator: the page of the tab, built inside parent.
  HRESULT CreateSettingPages(ILWObject* tab, ILWObject* parent, IUnknown** page);

  // Element events.
  HRESULT OnTabClicked(LONG id, ILWObject* tab, IRZData* arg);
  HRESULT OnPageModified(LONG id, ILWObject* page, IRZData* arg);
  HRESULT OnPageApplied(LONG id, ILWObject* page, IRZData* arg);
  HRESULT OnOKClicked(IRZData* arg);
  HRESULT OnApplyClicked(IRZData* arg);
  HRESULT OnCancelClicked(IRZData* arg);
  HRESULT OnWindowClosed(IRZData* arg);

 private:
  ~CRZZelvoSettingWnd() override;

  struct SettingPageEntry {
    ComPtr<ILWObject> tab;
    ComPtr<ISettingPage> page;
    LONG changed = 0;
    // The current round: whether Apply ran and succeeded, the page's events still due,
    // and whether anything of the page failed.
    bool applied = false;
    LONG pending = 0;
    bool failed = false;
  };

  bool BuildSettingPages();
  void AddSettingTab(LPCWSTR name, LPCWSTR title, bool selected);
  HRESULT SelectTabByName(BSTR name);
  void SelectTab(ILWObject* tab);
  SettingPageEntry* EntryOf(IUnknown* page);
  bool CheckCustomHeadMember();
  bool CheckPagesInput();
  bool ApplySettings();
  void ApplyChangedPages();
  void FinishApply();
  void ShowApplyError(const CRZBSTR& text);
  void EnableApplyControls(bool enabled);
  void CloseWindow();
  HWND WindowHandle();
  void ReleaseElements();

  std::vector<SettingPageEntry> m_pages;
  LONG m_pending = 0;
  bool m_dirty = false;
  bool m_closeAfterApply = false;
  bool m_okPressed = false;
  bool m_roundFailed = false;
  ComPtr<ILWFont> m_normalFont, m_boldFont;
  ComPtr<ILWElementOps> m_tabContainer, m_pageContainer;
  ComPtr<ILWTabsPanel> m_tabsPanel;
  ComPtr<ILWPushButton> m_applyButton, m_okButton;
  ComPtr<ILWObject> m_currentTab;
  CHostEventSinkHolder<CTabPageCreateEvtSink<CRZZelvoSettingWnd>> m_pageCreator{this};
  CCtrlEventBinder<CRZZelvoSettingWnd> m_binder{this};
};
