/*
 * Runs the microblog settings window: it builds the tabs, makes a page when its tab asks for one,
 * and carries changes from the pages through a round of applying. A page's modified event marks
 * its entry and the window; OK or Apply then checks membership and input, calls Apply on the
 * changed pages and counts down the events they announced. When nothing is pending any more, the
 * round ends by clearing marks and either closing the window or turning the controls back on.
 * Handlers that may close the window first take a reference to it.
 */
#include "settings/SettingWnd.h"

#include <algorithm>
#include <utility>

#include "coreaid/CoreAid.h"
#include "foundation/CHFrameSelection.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "foundation/RegisteredObjects.h"
#include "settings/MsgRemindSettingPage.h"
#include "settings/PrivacySettingPage.h"
#include "trellis/ExtPoint.h"
#include "zelvo/Zelvo.h"
#include "zelvo/ZVPanelInterfaces.h"

namespace {

using namespace SettingWnd;

// Hands the new page's reference to the caller; out is left untouched when the page cannot be
// made.
template <class Page>
HRESULT MakePage(ISettingPage** out) {
  ComPtr<Page> page = com::MakeCom<Page>();
  if (!page) return E_OUTOFMEMORY;
  *out = static_cast<ISettingPage*>(page.Detach());
  return S_OK;
}

// The pages the window can hold, in tab order. A page whose class this build does not
// have yet has no maker: its tab is left out.
struct PageKind {
  const char16_t* name;
  const char16_t* titleKey;
  const char16_t* report;  // the usage report of the tab's push
  PageMaker make;
  bool needsMsgRemindBit;
};
// Not const, because SetPageMakerForTesting swaps make in place.
PageKind g_pageKinds[] = {
    {kProfilePage, u"Zelvo_SettingCenter_UserInfoSettingPage", u"CBBC43DB-3A9C-4278-94A7-6DFFD0689D7E", nullptr, false},
    {kHeadPage, u"Zelvo_SettingCenter_UserHeadSettingPage", u"2B1EC0CC-02B0-4B2D-9BB5-D65F3BD2F50D", nullptr, false},
    {kTagPage, u"Zelvo_SettingCenter_TagTitle", u"348E746B-6749-41EE-946B-B4AD10C106C0", nullptr, false},
    {kMsgRemindPage, u"Zelvo_SettingCenter_MsgRemindSettingPage", u"927DF315-C1F8-4F71-8590-3355EFB61E83",
     &MakePage<CMsgRemindSettingPage>, true},
    {kPrivacyPage, u"Zelvo_SettingCenter_PrivacySettingPage", u"B3B031F6-7BCD-43C1-AF7A-CA60C0E1588D",
     &MakePage<CPrivacySettingPage>, false},
};

// Returns a pointer into the table, null for an unknown name. A tab element bears its page's name,
// so this also leads from a tab to its page kind.
PageKind* PageKindOf(std::u16string_view name) {
  for (PageKind& kind : g_pageKinds)
    if (name == kind.name) return &kind;
  return nullptr;
}

void EnableElement(IUnknown* element, bool enabled) {
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) ops->Enable(enabled ? TRUE : FALSE);
}
void FocusElement(IUnknown* element) {
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) ops->SetOption(LWOption::Focus, 1);
}
CRZBSTR NameOf(IUnknown* element) {
  CRZBSTR name;
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) ops->GetName(&name);
  return name;
}
// Compares key pointers, because one object can show different addresses through different
// interfaces. Two nulls do not count as the same element.
bool SameElement(IUnknown* a, IUnknown* b) { return a && b && ElementKeyPointer(a) == ElementKeyPointer(b); }
void SetTabState(IUnknown* tab, LONG state) {
  if (ComPtr<ILWTabButton> button = QueryAs<ILWTabButton>(tab)) button->SetTabValue(state);
}

}  // namespace

// Returns the replaced maker so that the caller can put it back. Null means that the page had none
// or that the name is unknown.
SettingWnd::PageMaker SettingWnd::SetPageMakerForTesting(std::u16string_view name, PageMaker make) {
  PageKind* kind = PageKindOf(name);
  if (!kind) return nullptr;
  return std::exchange(kind->make, make);
}

CRZZelvoSettingWnd::CRZZelvoSettingWnd() {
  if (CreateFontObject(m_normalFont.ReleaseAndGetVoidAddressOf()))
    m_normalFont->LoadThemeFont(u"com.vendrix.zelvo:TabBtnNormalFont");
  if (CreateFontObject(m_boldFont.ReleaseAndGetVoidAddressOf()))
    m_boldFont->LoadThemeFont(u"com.vendrix.zelvo:TabBtnBoldFont");
  // Routes the tab panel's request for a page to CreateSettingPages; BuildSettingPages gives the
  // sink to the panel.
  RegisterCallback<CTabPageCreateEvtSink<CRZZelvoSettingWnd>::kSlot_CreateTabPage>(
      m_pageCreator, &CRZZelvoSettingWnd::CreateSettingPages);
}

CRZZelvoSettingWnd::~CRZZelvoSettingWnd() {
  ReleaseElements();
  // The sink is an object of its own that the tab panel was given, so its handler into this window
  // is cleared before the window is gone.
  if (m_pageCreator) m_pageCreator->ClearHandlers();
}

// Called from Uninitialize and again from the destructor, so each step must bear being repeated.
// The bindings go first, so that no bound event arrives while pages and elements are being
// released.
void CRZZelvoSettingWnd::ReleaseElements() {
  m_binder.UnbindAll();
  m_pages.clear();
  m_tabContainer.Reset();
  m_pageContainer.Reset();
  m_tabsPanel.Reset();
  m_applyButton.Reset();
  m_okButton.Reset();
  m_currentTab.Reset();
}

HRESULT STDMETHODCALLTYPE CRZZelvoSettingWnd::Uninitialize() {
  ReleaseElements();
  return WindowBase::Uninitialize();
}

HRESULT STDMETHODCALLTYPE CRZZelvoSettingWnd::Create() {
  return com::Guarded([&]() -> HRESULT {
    ComPtr<IUnknown> alive(GetControllingUnknown());
    ZV_BROADCAST(IZVPageReportExt, ReportInfo(kPageTypeSetting));
    const CRZStringW layout = MakeXtmlPath() + kLayout;
    if (FAILED(CreateLayoutWindow(this, layout.c_str(), nullptr, 0))) return E_FAIL;
    if (ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(InnerObject())) window->CreateWnd(nullptr, nullptr, 0);

    IUnknown* self = static_cast<ILWObject*>(this);
    FindChildElement(self, u"PageContainer", m_pageContainer.ReleaseAndGetAddressOf());
    FindChildElement(self, u"TabContainer", m_tabContainer.ReleaseAndGetAddressOf());
    FindChildElement(self, u"TabsPanel", m_tabsPanel.ReleaseAndGetAddressOf());
    FindChildElement(self, u"Btn_Apply", m_applyButton.ReleaseAndGetAddressOf());
    FindChildElement(self, u"Btn_OK", m_okButton.ReleaseAndGetAddressOf());
    // Nothing has changed yet; OnPageModified turns the button on.
    EnableElement(m_applyButton.Get(), false);

    if (!BuildSettingPages()) {
      CloseWindow();  // nothing half-built stays behind
      return E_FAIL;
    }

    // Bound after the pages are built, so the CloseWindow call of the failure path does not reach
    // OnWindowClosed and sends no close report.
    m_binder.BindChildEvent(self, u"Btn_OK", LWEvent::Click, &CRZZelvoSettingWnd::OnOKClicked);
    m_binder.BindEventEx(m_applyButton.Get(), LWEvent::Click, &CRZZelvoSettingWnd::OnApplyClicked);
    m_binder.BindChildEvent(self, u"Btn_Cancel", LWEvent::Click, &CRZZelvoSettingWnd::OnCancelClicked);
    m_binder.BindEventEx(self, kEventIgnored, &CRZZelvoSettingWnd::EmptyEventHandler);
    m_binder.BindEventEx(self, kEventClosed, &CRZZelvoSettingWnd::OnWindowClosed);
    // Drops a head frame chosen in an earlier window, which CheckCustomHeadMember would otherwise
    // hold against the first apply in this one.
    CCHFrameSelection::GetInstance().SetSelection(-1);
    return S_OK;
  });
}

bool CRZZelvoSettingWnd::BuildSettingPages() {
  if (!m_tabsPanel) return false;
  // The panel needs its container and page creator before the first tab goes in, because the
  // selected tab's page is made at once.
  m_tabsPanel->SetPageContainer(m_pageContainer.Get());
  m_tabsPanel->SetPageCreator(m_pageCreator.Interface());
  const bool msgRemind = Util::Misc::IsServerControlBitOn(kMsgRemindBit) != FALSE;
  bool first = true;
  for (const PageKind& kind : g_pageKinds) {
    // Skipped kinds leave first alone, so the selection falls on the first kind shown: with no
    // profile, head or tag maker and the bit off, that is the privacy page.
    if (!kind.make || (kind.needsMsgRemindBit && !msgRemind)) continue;
    AddSettingTab(kind.name, LoadBundleString(kind.titleKey).c_str(), first);
    first = false;
  }
  return true;
}

void CRZZelvoSettingWnd::AddSettingTab(LPCWSTR name, LPCWSTR title, bool selected) {
  ComPtr<ILWTabButton> button;
  if (!CoreCreateObjectAs(IID_OF(ILWTabButton), &button)) return;
  ComPtr<ILWObject> tab = QueryAs<ILWObject>(button.Get());
  ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(button.Get());
  if (!tab || !ops || FAILED(tab->Initialize(m_tabsPanel.Get(), 0))) return;
  // The name is the key by which the page creator, the usage report and SelectTabByName find the
  // tab, so it is set before the tab is pushed.
  ops->SetName(name);
  ops->SetText(title);
  ApplyNamedStyle(tab.Get(), u"tabbutton_round2");
  button->SetCheckMode(1);
  button->SetTabFonts(m_boldFont.Get(), m_normalFont.Get());
  if (selected) {
    button->SetTabValue(kTabPushed);
    ops->SetOption(LWOption::Focus, 1);
    m_currentTab = tab;
  } else {
    button->SetTabValue(kTabNormal);
  }
  // Bound last, so the initial push sends no usage report. It does not pass through OnTabClicked
  // either, which is why m_currentTab is set by hand above.
  m_binder.BindEvent(tab.Get(), LWEvent::TabPushChanged, &CRZZelvoSettingWnd::OnTabClicked);
}

HRESULT CRZZelvoSettingWnd::CreateSettingPages(ILWObject* tab, ILWObject* parent, IUnknown** out) {
  return com::Guarded([&]() -> HRESULT {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const PageKind* kind = PageKindOf(NameOf(tab).view());
    ComPtr<ISettingPage> page;
    if (!kind || !kind->make || FAILED(kind->make(page.ReleaseAndGetAddressOf()))) return E_FAIL;
    // The entry is stored and the events are bound before OnCreate, so an event that the page
    // raises while setting itself up already finds its entry.
    m_pages.push_back({ComPtr<ILWObject>(tab), page});
    m_binder.BindEvent(page.Get(), SettingPageEvent::kPageModified, &CRZZelvoSettingWnd::OnPageModified);
    m_binder.BindEvent(page.Get(), SettingPageEvent::kPageApplied, &CRZZelvoSettingWnd::OnPageApplied);
    page->OnCreate(parent, 0);
    if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(page.Get())) ops->Redraw(1);
    *out = QueryAs<ILWObject>(page.Get()).Detach();
    return S_OK;
  });
}

HRESULT CRZZelvoSettingWnd::OnTabClicked(LONG, ILWObject* tab, IRZData* arg) {
  BOOL pushed = FALSE;
  if (arg) arg->GetBool(u"bPushed", &pushed);
  if (pushed) {
    if (const PageKind* kind = PageKindOf(NameOf(tab).view())) OnReport(kind->report);
    EnableElement(m_pageContainer.Get(), true);
  }
  FocusElement(m_okButton.Get());
  // Set on a release as well as on a push. SelectTab releases the old tab before it pushes the new
  // one, so the new one is stored last.
  m_currentTab = tab;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CRZZelvoSettingWnd::ShowPage(BSTR pageName) {
  return com::Guarded([&]() -> HRESULT {
    ComPtr<IUnknown> alive(GetControllingUnknown());
    SelectTabByName(pageName);
    if (ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(InnerObject())) window->ShowWnd(SW_RESTORE);
    if (ComPtr<ILWWindowBase> window = QueryAs<ILWWindowBase>(InnerObject())) {
      window->BringToFront();
      // The flags make the call ignore the four zeros: position and size stay as they are.
      window->SetWndPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    }
    return S_OK;
  });
}

// A name that no tab bears is no error and keeps the current tab. ShowPage ignores the result, so
// a null name simply shows the window as it is.
HRESULT CRZZelvoSettingWnd::SelectTabByName(BSTR name) {
  if (!name) return E_INVALIDARG;
  ComPtr<ILWObject> tab;
  if (FindChildElement(m_tabsPanel.Get(), name, tab.ReleaseAndGetAddressOf())) SelectTab(tab.Get());
  return S_OK;
}

// The current tab is released when it is another one; the tab's click event (832) makes
// it the current tab.
void CRZZelvoSettingWnd::SelectTab(ILWObject* tab) {
  ComPtr<ILWObject> keep(tab);
  // Selecting the current tab again must not release it first.
  if (m_currentTab && !SameElement(m_currentTab.Get(), tab)) SetTabState(m_currentTab.Get(), kTabNormal);
  SetTabState(tab, kTabPushed);
  if (ComPtr<ILWTabButton> button = QueryAs<ILWTabButton>(tab)) button->Activate();
}

// The pointer leads into m_pages, so it holds only until the vector grows or is cleared.
CRZZelvoSettingWnd::SettingPageEntry* CRZZelvoSettingWnd::EntryOf(IUnknown* page) {
  for (SettingPageEntry& entry : m_pages)
    if (SameElement(entry.page.Get(), page)) return &entry;
  return nullptr;
}

HRESULT CRZZelvoSettingWnd::OnPageModified(LONG, ILWObject* page, IRZData*) {
  // changed decides whether this page is applied; m_dirty decides whether OK and Apply start a
  // round at all.
  if (SettingPageEntry* entry = EntryOf(page)) entry->changed = 1;
  m_dirty = true;
  EnableElement(m_applyButton.Get(), true);
  return S_OK;
}

HRESULT CRZZelvoSettingWnd::OnOKClicked(IRZData*) {
  ComPtr<IUnknown> alive(GetControllingUnknown());
  // Set before CloseWindow, whose closed event makes OnWindowClosed look at it.
  m_okPressed = true;
  OnReport(u"34410D58-1BDD-4139-A535-57555C93A7D2");
  if (!m_dirty) {
    CloseWindow();
    return S_OK;
  }
  if (CheckCustomHeadMember()) {
    m_closeAfterApply = true;
    ApplySettings();
  }
  return S_OK;
}

HRESULT CRZZelvoSettingWnd::OnApplyClicked(IRZData*) {
  ComPtr<IUnknown> alive(GetControllingUnknown());
  OnReport(u"9B28AA94-C454-4F9D-A5BF-52F4CC16ED58");
  if (!m_dirty) return S_OK;
  if (CheckCustomHeadMember()) {
    // Clears the wish to close that an OK with a failed round leaves behind; otherwise this Apply
    // would close the window.
    m_closeAfterApply = false;
    ApplySettings();
  }
  return S_OK;
}

HRESULT CRZZelvoSettingWnd::OnCancelClicked(IRZData*) {
  ComPtr<IUnknown> alive(GetControllingUnknown());
  CloseWindow();
  return S_OK;
}

HRESULT CRZZelvoSettingWnd::OnWindowClosed(IRZData*) {
  if (!m_okPressed) OnReport(u"91A277BF-DC39-4D0A-9107-1DE4A2FAF7D8");
  return S_OK;
}

// True lets the round start: no frame is chosen, or the account is a member. Otherwise the result
// is false whatever the user answers, and also when the box cannot be made; the button only picks
// which usage report follows.
bool CRZZelvoSettingWnd::CheckCustomHeadMember() {
  if (!CCHFrameSelection::GetInstance().HasSelection() ||
      Util::Contact::IsFlagValid(Util::Contact::GetSelfUin(), kMemberFlag))
    return true;
  OnReport(u"0x8002a1c");
  ComPtr<ILWMessageBox> box;
  if (!CoreCreateObjectAs(kMessageBoxClass, &box)) return false;
  box->InitBox();
  box->SetBoxText(LoadBundleString(u"NewCustomHead_NotMemberMsgBox").c_str());
  OnReport(box->RunModal(WindowHandle()) == 1 ? u"0x8002a1d" : u"0x8002a1e");
  return false;
}

// Looks at changed pages only, stops at the first with an error and brings its tab forward.
bool CRZZelvoSettingWnd::CheckPagesInput() {
  for (SettingPageEntry& entry : m_pages)
    if (entry.changed && entry.page->HasInputError()) {
      SelectTab(entry.tab.Get());
      return false;
    }
  return true;
}

bool CRZZelvoSettingWnd::ApplySettings() {
  if (!CheckPagesInput()) return false;
  EnableApplyControls(false);
  ZV_BROADCAST(IFireEventExt, FireEvent(kApplyStartEvent, 0, 0));
  ApplyChangedPages();
  // Ends a round that has nothing to wait for, such as one whose pages all announced 0. While
  // events are pending it returns at once, and OnPageApplied ends the round later.
  FinishApply();
  return true;
}

void CRZZelvoSettingWnd::ApplyChangedPages() {
  m_pending = 0;
  m_roundFailed = false;
  for (SettingPageEntry& entry : m_pages) {
    entry.applied = false;
    entry.pending = 0;
    entry.failed = false;
  }
  // Goes by index and takes the entry reference after the call, because code run by Apply may add
  // to m_pages, and a reference held across that could dangle.
  for (std::size_t i = 0; i < m_pages.size(); ++i) {
    if (!m_pages[i].changed) continue;
    ComPtr<ISettingPage> page = m_pages[i].page;
    LONG pending = 0;
    CRZBSTR errorText;
    // The entry's pending count is still 0 here, so an event raised inside Apply is dropped as
    // stale. A page must announce only events that come after it returns.
    const HRESULT hr = page->Apply(&pending, &errorText);
    SettingPageEntry& entry = m_pages[i];
    if (FAILED(hr)) {
      entry.failed = true;
      // Pages applied earlier in the loop keep their counts, so the round still waits for their
      // events.
      m_roundFailed = true;
      ShowApplyError(errorText);
      return;  // later pages are not applied
    }
    entry.applied = true;
    // A negative count is taken as 0: announcements of 2 and -1 give 2, not 1, which would end the
    // round an event early.
    entry.pending = std::max<LONG>(pending, 0);
    m_pending += entry.pending;
  }
}

HRESULT CRZZelvoSettingWnd::OnPageApplied(LONG, ILWObject* page, IRZData* arg) {
  ComPtr<IUnknown> alive(GetControllingUnknown());
  ZV_BROADCAST(IFireEventExt, FireEvent(kApplyResultEvent, 0, 0));
  SettingPageEntry* entry = EntryOf(page);
  if (!entry || entry->pending == 0) return S_OK;  // more than its page announced: stale
  --entry->pending;
  m_pending = std::max<LONG>(m_pending - 1, 0);
  // An event without arguments counts as a success.
  if (arg) {
    LONG result = 0;
    arg->GetInt(u"nResult", &result);
    if (result != SettingPageEvent::kApplySucceeded) {
      // Both marks are stored before the box is shown, and entry is not used after it, since
      // m_pages may change while the box is open.
      entry->failed = true;
      m_roundFailed = true;
      CRZBSTR text;
      arg->GetStr(u"bsErrorMsg", &text);
      ShowApplyError(text);
    }
  }
  FinishApply();
  return S_OK;
}

// Does nothing until the pending count is 0. If the profile page failed and the head page
// succeeded, the head's changed mark goes to 0 and the profile's stays 1, so the window remains
// dirty and open even after OK.
void CRZZelvoSettingWnd::FinishApply() {
  if (m_pending > 0) return;
  for (SettingPageEntry& entry : m_pages) {
    if (entry.applied && !entry.failed) entry.changed = 0;
    entry.applied = false;
  }
  m_dirty = m_roundFailed || std::any_of(m_pages.begin(), m_pages.end(), [](auto& e) { return e.changed != 0; });
  if (!m_roundFailed && m_closeAfterApply) {
    // Returns straight after closing, because the elements used below may be released by then.
    CloseWindow();
    return;
  }
  EnableApplyControls(true);
  // Must come after EnableApplyControls, which turns Apply on with the rest; Apply has to follow
  // m_dirty.
  EnableElement(m_applyButton.Get(), m_dirty);
}

void CRZZelvoSettingWnd::ShowApplyError(const CRZBSTR& text) {
  if (text.view().empty()) return;
  Util::Zelvo::MessageBoxExW(WindowHandle(), text, LoadBundleString(u"Zelvo_SettingCenter_MsgBoxTipTitle").c_str(),
                             kErrorBoxType);
}

void CRZZelvoSettingWnd::EnableApplyControls(bool enabled) {
  EnableElement(m_applyButton.Get(), enabled);
  EnableElement(m_okButton.Get(), enabled);
  EnableElement(m_pageContainer.Get(), enabled);
}

void CRZZelvoSettingWnd::CloseWindow() {
  // The closed event makes the centre drop its reference, so this one keeps the object until the
  // call returns.
  ComPtr<IUnknown> alive(GetControllingUnknown());
  if (ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(InnerObject())) window->CloseWnd();
}

// Stays null when there is no inner window to ask, and the boxes then get no owner.
HWND CRZZelvoSettingWnd::WindowHandle() {
  HWND handle = nullptr;
  if (ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(InnerObject())) window->GetWndHandle(&handle);
  return handle;
}
