/*
 * Runs a pop-up list of names next to the caret, with a search box above it in search mode.
 * ShowList creates the window on first use, fills the rows and ends in PlaceAndShow; the list's
 * choose event and the Enter key end in ChooseRow, which reports the row to the choose callback.
 * Edits in the box go through OnEditNotify to the input-text callback, and the status callback
 * hears of the window closing or being destroyed. m_shown gates most handlers, while m_empty marks
 * a list without real names. Callbacks may call back into the window, so methods hold references
 * while they run.
 */
#include "publish/IDAssociateWnd.h"

#include <algorithm>
#include <string>

#include "coreaid/CoreAid.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "win32/WinUser.h"

namespace {
// The first argument of all three callbacks; what happened is told by the second argument or the
// bag.
constexpr LONG kCodeSuccess = -2;
// Taken off the list's width for its single column: a list 200 wide gets a column of 180.
constexpr LONG kColumnInset = 20;
constexpr DWORD kListStyleBits = 0x6004;
// A twip is a twentieth of a point, so 180 is a 9 point font.
constexpr LONG kFontHeightTwips = 180;
// The cue text starts with one space; the no-data row with fifteen.
constexpr char16_t kCuePrefix[] = u" ";
constexpr char16_t kNoDataPrefix[] = u"               ";

// These four paths are relative; ShowFrames puts the resource root in front of them.
constexpr char16_t kEditFrameActive[] = u"Zelvo\\Search\\Search_RectStyle\\screen_input_focus.lwt";
constexpr char16_t kEditFrameNormal[] = u"Zelvo\\Search\\Search_RectStyle\\screen_input_normal.lwt";
constexpr char16_t kButtonFrameActive[] = u"Zelvo\\Search\\Search_RectStyle\\screen_button_focus.lwt";
constexpr char16_t kButtonFrameNormal[] = u"Zelvo\\Search\\Search_RectStyle\\screen_button_normal.lwt";

template <class I>
ComPtr<ILWElementOps> OpsOf(const ComPtr<I>& element) {
  return QueryAs<ILWElementOps>(element.Get());
}

// An element without ILWElementOps gives an all-zero rectangle, so widths and heights worked out
// from it are 0.
RECT RectOf(IUnknown* element) {
  RECT r{0, 0, 0, 0};
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) ops->GetRect(&r);
  return r;
}

// Reads a number stored either as an int or as a DWORD, since the two getters are separate. A
// DWORD of 0xFFFFFFFF comes back as -1; a null bag or a missing key gives the fallback.
LONG BagLong(IRZData* bag, LPCWSTR key, LONG fallback) {
  LONG value = fallback;
  if (bag && FAILED(bag->GetInt(key, &value))) {
    DWORD unsignedValue = 0;
    value = SUCCEEDED(bag->GetDWord(key, &unsignedValue)) ? static_cast<LONG>(unsignedValue) : fallback;
  }
  return value;
}
}  // namespace

CIDAssociateWnd::CIDAssociateWnd() : m_binder(this), m_msgMap(this) {}

CIDAssociateWnd::~CIDAssociateWnd() { ReleaseElements(); }

// Handlers are unbound first, while the elements they are bound to still exist. The three
// callbacks go as well, so they must be set after any call that leads here, CreateFromLayout
// included.
void CIDAssociateWnd::ReleaseElements() {
  m_binder.UnbindAll();
  m_msgMap.UnbindAll();
  m_list.Reset();
  m_searchEdit.Reset();
  m_editFrame.Reset();
  m_buttonFrame.Reset();
  m_emptyWordsButton.Reset();
  m_searchAtButton.Reset();
  m_searchPanel.Reset();
  m_chooseCallback.Reset();
  m_inputTextCallback.Reset();
  m_statusCallback.Reset();
}

HRESULT STDMETHODCALLTYPE CIDAssociateWnd::Uninitialize() {
  ReleaseElements();
  return Base::Uninitialize();
}

void CIDAssociateWnd::Show(IUnknown* element, bool shown) {
  // The element's own Show is given FALSE to show and TRUE to hide; turning the flag round here
  // keeps the callers readable.
  if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(element)) ops->Show(shown ? FALSE : TRUE);
}

HRESULT STDMETHODCALLTYPE CIDAssociateWnd::CreateFromLayout(IUnknown* parent, DWORD_PTR flag) {
  return com::Guarded([&]() -> HRESULT {
    m_created = true;
    const HRESULT hr = CreateLayoutWindow(this, kLayout, parent, static_cast<DWORD>(flag));
    if (FAILED(hr)) return hr;
    // Drops elements and bindings of an earlier layout, so that no handler is bound twice.
    ReleaseElements();
    // The class has more than one COM base, so the cast goes through ILWObject to name one
    // IUnknown without ambiguity.
    IUnknown* self = static_cast<ILWObject*>(this);
    // The window's own native window, whose handle the focus test compares.
    if (ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(self)) window->CreateWnd(nullptr, nullptr, 0);
    // The names must match those in the layout. A child that is not found leaves its pointer null,
    // and later code tests for that.
    FindChildElement<ILWRichEditCtrl>(self, u"SearchEdit", m_searchEdit.ReleaseAndGetAddressOf());
    FindChildElement<ILWControlCore>(self, u"SearchEditBkgFrame", m_editFrame.ReleaseAndGetAddressOf());
    FindChildElement<ILWControlCore>(self, u"SearchBtnBkgFrame", m_buttonFrame.ReleaseAndGetAddressOf());
    FindChildElement<ILWObject>(self, u"EmptyWordsBtn", m_emptyWordsButton.ReleaseAndGetAddressOf());
    FindChildElement<ILWObject>(self, u"SearchAtBtn", m_searchAtButton.ReleaseAndGetAddressOf());
    FindChildElement<ILWObject>(self, u"SearchPanel", m_searchPanel.ReleaseAndGetAddressOf());
    // The edit frame and the list are the two required children: without either, the method still
    // returns S_OK but binds no handlers.
    if (!m_editFrame || !FindChildElement<ILWListCtrl>(self, u"fetchList", m_list.ReleaseAndGetAddressOf()))
      return S_OK;

    ComPtr<ILWObject> root;
    if (ComPtr<ILWWindowBase> window = QueryAs<ILWWindowBase>(self))
      window->GetRootElement(root.ReleaseAndGetAddressOf());
    // The handler is added only once the message map is attached to the root element.
    if (root && SUCCEEDED(m_msgMap.AttachElement(root.Get())))
      m_msgMap.AddHandler(root.Get(), kMsgActivation, &CIDAssociateWnd::OnActivation);
    m_binder.BindEventEx(m_list.Get(), LWEvent::ListChoose, &CIDAssociateWnd::OnListChoose);
    m_binder.BindEventEx(m_list.Get(), LWEvent::ListHover, &CIDAssociateWnd::OnListHover);
    m_binder.BindEventEx(m_list.Get(), LWEvent::ListKey, &CIDAssociateWnd::OnListKeyEvent);
    // The box and its clear button share the frame handlers, so the frame looks active while
    // either is active. The casts give both list entries one type.
    for (IUnknown* element : {static_cast<IUnknown*>(m_searchEdit.Get()), static_cast<IUnknown*>(m_emptyWordsButton.Get())}) {
      m_binder.BindEventEx(element, LWEvent::Activate, &CIDAssociateWnd::ShowActiveFrames);
      m_binder.BindEventEx(element, LWEvent::Deactivate, &CIDAssociateWnd::ShowNormalFrames);
    }
    m_binder.BindEventEx(m_searchEdit.Get(), LWEvent::ContextMenu, &CIDAssociateWnd::ShowEditMenu);
    m_binder.BindEventEx(m_searchEdit.Get(), LWEvent::KeyDown, &CIDAssociateWnd::OnSearchKey);
    m_binder.BindEventEx(m_searchEdit.Get(), LWEvent::FocusChange, &CIDAssociateWnd::OnFocusChange);
    m_binder.BindEventEx(m_searchEdit.Get(), LWEvent::EditNotify, &CIDAssociateWnd::OnEditNotify);
    m_binder.BindEventEx(m_emptyWordsButton.Get(), LWEvent::Click, &CIDAssociateWnd::ClearSearchText);
    return S_OK;
  });
}

bool CIDAssociateWnd::EnsureCreated(IUnknown* parent) {
  // Later calls end here, so the parent given with the first successful creation stays in force.
  if (m_created) return true;
  if (FAILED(CreateFromLayout(parent, 0))) return false;
  if (ComPtr<ILWElementOps> list = OpsOf(m_list)) {
    list->SetOption(LWOption::ListSetting1, 0);
    m_list->SetMargins(0, 0, 0, 0);
    const RECT r = RectOf(m_list.Get());
    m_list->InsertColumn(-1, (r.right - r.left) - kColumnInset, u"", u"");
    m_list->SetStyleBits(kListStyleBits);
    list->SetOption(LWOption::ListSetting2, 0);
    list->SetOption(LWOption::ListSetting3, 6);
  }
  HideList(0);
  return true;
}

std::u16string CIDAssociateWnd::CueText() const {
  return kCuePrefix + std::u16string(LoadBundleString(u"Zelvo_EnterName").view());
}

// Each call replaces the mode, the rows and the callbacks. S_OK does not mean that the window is
// visible: it is also returned when creation fails and when an empty list is not shown.
HRESULT STDMETHODCALLTYPE CIDAssociateWnd::ShowList(INT x, INT y, INT lineHeight, IRZArray* names, IUnknown* parent,
                                                    IRZCallbackKey* chooseCallback, BOOL searchMode, INT showCommand,
                                                    IRZCallbackKey* inputTextCallback,
                                                    IRZCallbackKey* statusCallback) {
  return com::Guarded([&]() -> HRESULT {
    // Keeps the object alive to the end of the call, even if something called from here releases
    // the last outside reference.
    ComPtr<IUnknown> alive(GetControllingUnknown());
    m_searchMode = searchMode != FALSE;
    if (!EnsureCreated(parent)) return S_OK;
    // The box is reset just when a search opens. A call while the window is shown, such as one
    // bringing names for the text typed so far, keeps that text. The test must come before
    // HideList, which can clear m_shown.
    if (!m_shown && m_searchMode) {
      // m_shown is still false, so OnEditNotify ignores a change notice caused by this and the
      // callback is not told of it as typing.
      if (ComPtr<ILWElementOps> edit = OpsOf(m_searchEdit)) edit->SetText(u"");
      if (m_searchEdit) m_searchEdit->SetCueText(CueText().c_str());
      if (ComPtr<ILWElementOps> list = OpsOf(m_list)) list->SetOption(LWOption::Focus, 1);
      Show(m_searchAtButton.Get(), true);
      Show(m_emptyWordsButton.Get(), false);
    }
    HideList(0);
    if (m_list) m_list->DeleteAllRows();
    Show(m_searchPanel.Get(), m_searchMode);
    // Set after EnsureCreated, because creating the layout runs ReleaseElements, which drops the
    // callbacks.
    m_chooseCallback = chooseCallback;
    m_inputTextCallback = inputTextCallback;
    m_statusCallback = statusCallback;

    if (m_list && names) {
      DWORD count = 0;
      names->GetCount(&count);
      // With no names, a plain list stays hidden. A search shows one no-data row instead, so that
      // the box remains usable, and m_empty keeps that row from being chosen.
      if (count == 0) {
        m_empty = true;
        if (!m_searchMode) return S_OK;
        m_list->SetRowCount(1);
        m_list->SetRowText(0, (kNoDataPrefix + std::u16string(LoadBundleString(u"Zelvo_NoData").view())).c_str());
      } else {
        m_empty = false;
        m_list->SetRowCount(static_cast<LONG>(count));
        for (DWORD i = 0; i < count; ++i) {
          CRZBSTR name;
          // A name that fails or is empty keeps its blank row, so row numbers still equal the
          // indexes in names that ChooseRow reports as nSelIndex.
          if (FAILED(names->GetStr(i, &name)) || name.Length() == 0) continue;
          m_list->SetRowText(static_cast<LONG>(i), name.Get());
          m_list->SetRowSecondText(static_cast<LONG>(i), name.Get());
        }
        // Preselects the first name, so that Enter works without an arrow key first.
        m_list->SelectRow(0);
      }
    }
    PlaceAndShow(x, y, lineHeight, showCommand);
    return S_OK;
  });
}

// Works out the height from the rows and the panel, keeps the window's current width and then
// moves and shows the window.
void CIDAssociateWnd::PlaceAndShow(INT x, INT y, INT lineHeight, INT showCommand) {
  ComPtr<ILWElementOps> window = QueryAs<ILWElementOps>(static_cast<ILWObject*>(this));
  // The list shows at most seven rows; the window is the list, and the search panel in
  // search mode.
  LONG rows = 0;
  if (m_list) m_list->GetRowCount(&rows);
  // Three rows give three row heights; more rows than kMaxRowsShown give that maximum, and the
  // rest are reached by scrolling.
  const LONG listHeight = kRowHeight * std::min(rows, kMaxRowsShown);
  RECT frame = RectOf(window.Get());
  const LONG width = frame.right - frame.left;
  LONG panelHeight = 0;
  if (m_searchMode && m_searchPanel) {
    const RECT panel = RectOf(m_searchPanel.Get());
    panelHeight = panel.bottom - panel.top;
  }
  // The list sits below the search panel when that shows.
  if (ComPtr<ILWElementOps> list = OpsOf(m_list)) {
    // Relative to the window, hence the left edge of 0, unlike the frame below, which is in screen
    // coordinates.
    const RECT r{0, panelHeight, width, panelHeight + listHeight};
    list->SetRect(&r);
  }
  const LONG height = listHeight + panelHeight;

  RECT work{0, 0, 0, 0};
  // The work area is the primary screen without the taskbar.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Below the caret's line, or above the caret when it would pass the work area's
  // bottom; from 4 pixels left of the caret, inside the work area's left and right.
  const LONG top = y + height > work.bottom ? y - height : y + lineHeight;
  // With x = 1900, width = 200 and work.right = 1920, left starts at 1896; 2096 passes the edge,
  // so the window moves to 1720.
  LONG left = std::max<LONG>(x - 4, 0);
  if (left + width > work.right) left = work.right - width;
  frame = RECT{left, top, left + width, top + height};
  if (window) {
    // The frame is set before ShowWnd, so the window does not appear at its old place first.
    window->SetRect(&frame);
    window->SetOption(LWOption::PopupShowSetting, 1);
  }
  if (ComPtr<ILWWindowCore> core = QueryAs<ILWWindowCore>(static_cast<ILWObject*>(this))) core->ShowWnd(showCommand);
  // Set last: from here on the key, focus and edit handlers act on events.
  m_shown = true;
}

HRESULT STDMETHODCALLTYPE CIDAssociateWnd::HideList(LONG) {
  // S_OK is returned here, after hiding and also when the focus keeps the window open, so a caller
  // cannot tell from it whether the window is gone.
  if (!m_shown || !m_created) return S_OK;
  ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(static_cast<ILWObject*>(this));
  HWND own = nullptr;
  if (window) window->GetWndHandle(&own);
  // The window that holds the focus (its search box in use) stays.
  if (own && GetFocus() == own) return S_OK;
  // Cleared before the window is hidden, so that focus or activation events raised by hiding find
  // m_shown false and a nested HideList returns at once.
  m_shown = false;
  if (window) window->ShowWnd(SW_HIDE);
  return S_OK;
}

// Moves one line per call whatever the size of delta: 120 scrolls one line up, 0 or -120 one line
// down. Returns 1 whenever the window is shown, 0 otherwise.
LONG STDMETHODCALLTYPE CIDAssociateWnd::ScrollList(INT delta) {
  if (!m_shown) return 0;
  HWND list = nullptr;
  if (m_list && SUCCEEDED(m_list->GetListWnd(&list)) && list)
    SendMessageW(list, WM_VSCROLL, delta >= 1 ? SB_LINEUP : SB_LINEDOWN, 0);
  return 1;
}

// Needs a list; OnListKey has tested m_list before it calls this.
void CIDAssociateWnd::SelectAndShow(LONG row) {
  m_list->SelectRow(row);
  m_list->EnsureRowVisible(row);
}

// Returns 1 when the key was used up here and 0 when it was not, which includes any key while the
// window is hidden.
LONG STDMETHODCALLTYPE CIDAssociateWnd::OnListKey(INT key) {
  if (!m_shown || !m_list) return 0;
  LONG selected = -1, count = 0;
  m_list->GetSelectedRow(&selected);
  m_list->GetRowCount(&count);
  switch (key) {
    case kKeyUp:
      // The selection stops at the ends instead of wrapping: Up on row 0 stays there.
      SelectAndShow(selected <= 0 ? 0 : selected - 1);
      return 1;
    case kKeyDown:
      // With five rows, Down on row 4 gives min(5, 4) = 4; with no selection it goes to row 0. The
      // inner max keeps the limit from being -1 for an empty list.
      SelectAndShow(selected < 0 ? 0 : std::min(selected + 1, std::max<LONG>(count - 1, 0)));
      return 1;
    case kKeyEnter:
      // Enter on the no-data row also returns 1 if that row is selected, although ChooseRow then
      // does nothing.
      if (selected >= 0) {
        ChooseRow();
        return 1;
      }
      HideList(0);
      return 0;
    case kKeyEsc:
      HideList(0);
      return 1;
    default:
      return 0;
  }
}

void CIDAssociateWnd::ChooseRow() {
  // The no-data row cannot be chosen.
  if (m_empty) return;
  HideList(0);
  if (!m_chooseCallback || !m_list) return;
  LONG row = 0;
  m_list->GetSelectedRow(&row);
  // The list reports a negative row when nothing is selected; the first row is taken then.
  if (row < 0) row = 0;
  CRZBSTR text;
  // Blank rows left by unreadable names end here: the window has been told to hide, but nothing is
  // reported.
  if (FAILED(m_list->GetRowText(row, &text)) || text.Length() == 0) return;
  ComPtr<IRZData> chosen;
  if (!CoreCreateRZData(chosen.ReleaseAndGetAddressOf())) return;
  chosen->SetInt(u"nSelIndex", row);
  chosen->SetStr(u"strSelText", text.Get());
  // A local reference, because the callback may call ShowList, which replaces m_chooseCallback
  // while it is still running.
  ComPtr<IRZCallbackKey> callback = m_chooseCallback;
  callback->OnCallback(kCodeSuccess, 0, chosen.Get());
}

HRESULT CIDAssociateWnd::OnListChoose(IRZData*) {
  ChooseRow();
  return S_OK;
}

HRESULT CIDAssociateWnd::OnListHover(IRZData* arg) {
  if (m_empty || !m_list) return S_OK;
  // A missing nItem gives -1, which the range test below rejects.
  const LONG row = BagLong(arg, u"nItem", -1);
  BOOL moved = FALSE;
  if (arg) arg->GetBool(u"bMouseMove", &moved);
  LONG count = 0;
  m_list->GetRowCount(&count);
  // A hover without mouse movement is ignored, so it does not override a row picked with the arrow
  // keys.
  if (moved && row >= 0 && row < count) m_list->SelectRow(row);
  return S_OK;
}

HRESULT CIDAssociateWnd::OnListKeyEvent(IRZData* arg) {
  // Of the list's own key events just Enter is passed on; keys typed in the search box arrive
  // through OnSearchKey.
  if (BagLong(arg, u"key", 0) == kKeyEnter) OnListKey(kKeyEnter);
  return S_OK;
}

HRESULT CIDAssociateWnd::OnSearchKey(IRZData* arg) {
  // Keys typed over the no-data row of a search stay in the box.
  if (!m_empty || !m_searchMode) OnListKey(BagLong(arg, u"key", 0));
  return S_OK;
}

LRESULT CIDAssociateWnd::OnActivation(LWMsgRecord* msg, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
  // A first data item of 0 asks for the window to be hidden, but HideList still declines while the
  // window has the focus.
  if (msg && msg->data[0] == 0) HideList(0);
  return 0;
}

LRESULT STDMETHODCALLTYPE CIDAssociateWnd::HandleMessage(ILWObject* source, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b,
                                                         DWORD_PTR c) {
  // Both messages hide the list and tell the status callback, with 1 for closed and 0 for
  // destroying, and are then forwarded like the others.
  if (msg && (msg->message == kMsgDestroying || msg->message == kMsgClosed)) {
    ComPtr<IUnknown> alive(GetControllingUnknown());
    HideList(0);
    if (ComPtr<IRZCallbackKey> status = m_statusCallback)
      status->OnCallback(kCodeSuccess, msg->message == kMsgClosed ? 1 : 0, nullptr);
  }
  return ForwardMessage(source, msg, a, b, c);
}

// ---- the search box

void CIDAssociateWnd::ShowFrames(bool active) {
  // Pictures are set for both frames before either is redrawn; the edit and the button frame
  // change together to look like one control.
  const CRZStringW root = MakeResPath();
  if (m_editFrame) m_editFrame->SetPictureFile((root + (active ? kEditFrameActive : kEditFrameNormal)).c_str());
  if (m_buttonFrame) m_buttonFrame->SetPictureFile((root + (active ? kButtonFrameActive : kButtonFrameNormal)).c_str());
  for (ComPtr<ILWElementOps> frame : {OpsOf(m_editFrame), OpsOf(m_buttonFrame)})
    if (frame) frame->Redraw(0);
}

HRESULT CIDAssociateWnd::ShowActiveFrames(IRZData*) {
  ShowFrames(true);
  return S_OK;
}

HRESULT CIDAssociateWnd::ShowNormalFrames(IRZData*) {
  ShowFrames(false);
  return S_OK;
}

std::u16string CIDAssociateWnd::SearchText() const {
  CRZBSTR text;
  if (ComPtr<ILWElementOps> edit = OpsOf(m_searchEdit)) edit->GetText(&text);
  return std::u16string(text.view());
}

// An end of -1 stands for the end of the text, so 0 to -1 selects everything and 0 to 0 selects
// nothing.
void CIDAssociateWnd::SetSelection(LONG start, LONG end) {
  if (ComPtr<ILWElementOps> edit = OpsOf(m_searchEdit)) {
    edit->SetOption(LWOption::SelectionStart, start);
    edit->SetOption(LWOption::SelectionEnd, end);
  }
}

HRESULT CIDAssociateWnd::OnFocusChange(IRZData* arg) {
  if (!m_shown || !m_searchEdit) return S_OK;
  BOOL gained = FALSE;
  if (arg) arg->GetBool(u"bFocus", &gained);
  const bool empty = SearchText().empty();
  // On gaining the focus the whole text is selected, so that typing replaces it, and the cue goes.
  // On losing it the cue returns if the box is empty, and the selection is removed.
  if (gained) {
    if (!empty) SetSelection(0, -1);
    m_searchEdit->SetCueText(u"");
  } else {
    if (empty) m_searchEdit->SetCueText(CueText().c_str());
    SetSelection(0, 0);
  }
  return S_OK;
}

void CIDAssociateWnd::NotifyInputText(const std::u16string& text) {
  // Held locally, since the callback may answer by calling ShowList, which assigns
  // m_inputTextCallback anew.
  ComPtr<IRZCallbackKey> callback = m_inputTextCallback;
  if (!callback) return;
  ComPtr<IRZData> bag;
  if (!CoreCreateRZData(bag.ReleaseAndGetAddressOf())) return;
  bag->SetStr(u"strInputText", text.c_str());
  callback->OnCallback(kCodeSuccess, 0, bag.Get());
}

HRESULT CIDAssociateWnd::OnEditNotify(IRZData* arg) {
  // Notices raised while ApplySearchFont is at work concern formatting, and must not be reported
  // as typed text.
  if (!m_shown || m_applyingFont) return S_OK;
  DWORD notify = 0;
  if (!arg || FAILED(arg->GetDWord(u"dwNotify", &notify)) || notify != LW_EN_CHANGE) return S_OK;
  ComPtr<IUnknown> alive(GetControllingUnknown());
  ApplySearchFont();
  const std::u16string text = SearchText();
  if (m_searchEdit && m_emptyWordsButton) {
    // One button or the other shows: the clear button when there is text, the search button when
    // there is none.
    Show(m_emptyWordsButton.Get(), !text.empty());
    Show(m_searchAtButton.Get(), text.empty());
  }
  NotifyInputText(text);
  return S_OK;
}

HRESULT CIDAssociateWnd::ClearSearchText(IRZData*) {
  ComPtr<IUnknown> alive(GetControllingUnknown());
  Show(m_emptyWordsButton.Get(), false);
  if (ComPtr<ILWElementOps> edit = OpsOf(m_searchEdit)) {
    edit->SetText(u"");
    // The click took place on the button, so the focus is put back in the box for further typing.
    edit->SetOption(LWOption::Focus, 1);
  }
  Show(m_searchAtButton.Get(), true);
  NotifyInputText(u"");
  return S_OK;
}

void CIDAssociateWnd::ApplySearchFont() {
  if (!m_searchEdit || m_applyingFont) return;
  // Must be reset on every way out: a return added before the end would leave it set, and
  // OnEditNotify would drop later changes.
  m_applyingFont = true;
  CHARFORMATW format{};
  // The edit control recognises the structure's version by cbSize, so it is filled in before the
  // first message.
  format.cbSize = sizeof format;
  m_searchEdit->SendEditMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  // Limits the change to size and face; colour and the other attributes keep their values.
  format.dwMask = CFM_SIZE | CFM_FACE;
  format.yHeight = kFontHeightTwips;
  const bool yaHei = Util::Misc::IsEnableYaHei() != FALSE;
  const std::u16string face = yaHei ? u"Microsoft YaHei" : u"Tahoma";
  // Cleared in full, so that no tail of a longer earlier name is left behind the new one and the
  // copy below ends in a zero.
  std::fill(std::begin(format.szFaceName), std::end(format.szFaceName), u'\0');
  std::copy(face.begin(), face.end(), format.szFaceName);
  ComPtr<ILWElementOps> edit = OpsOf(m_searchEdit);
  if (yaHei && edit) edit->SetOption(LWOption::EditFontSetting, 1);
  // The selection is saved here and restored below, because selecting all the text would otherwise
  // move the user's caret.
  LONG_PTR start = 0, end = 0;
  if (edit) {
    edit->GetOption(LWOption::SelectionStart, &start);
    edit->GetOption(LWOption::SelectionEnd, &end);
  }
  SetSelection(0, -1);
  // SCF_ALL changes the text already there; SCF_DEFAULT in the next call covers text entered
  // later.
  m_searchEdit->SendEditMessage(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
  m_searchEdit->SendEditMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  SetSelection(static_cast<LONG>(start), static_cast<LONG>(end));
  m_applyingFont = false;
}

HRESULT CIDAssociateWnd::ShowEditMenu(IRZData* arg) {
  if (!arg || !m_searchEdit) return S_OK;
  // The menu stays open until the user decides, and the window's owner may release it meanwhile.
  ComPtr<IUnknown> alive(GetControllingUnknown());
  const std::u16string text = SearchText();
  LONG_PTR start = 0, end = 0;
  if (ComPtr<ILWElementOps> edit = OpsOf(m_searchEdit)) {
    edit->GetOption(LWOption::SelectionStart, &start);
    edit->GetOption(LWOption::SelectionEnd, &end);
  }
  // A negative end means the end of the text. In an empty box, 0 to -1 becomes 0 to 0, and Cut and
  // Copy are greyed.
  if (end < 0) end = static_cast<LONG_PTR>(text.size());
  const bool noSelection = start == end;
  // A format of 0 asks whether anything on the clipboard can be pasted.
  const bool canPaste = m_searchEdit->SendEditMessage(EM_CANPASTE, 0, 0) != 0;
  ComPtr<ILWPopupMenu> menu;
  if (!CreateHostMenu(menu.ReleaseAndGetVoidAddressOf())) return S_OK;
  const struct {
    DWORD command;
    const char16_t* key;
    bool disabled;
  } items[] = {
      {kCommandCut, u"Zelvo_Rich_Menu_Cut", noSelection},
      {kCommandCopy, u"Zelvo_Rich_Menu_Copy", noSelection},
      {kCommandPaste, u"Zelvo_Rich_Menu_Paste", !canPaste},
      {kCommandSelectAll, u"Zelvo_Rich_Menu_SelectAll", text.empty()},
  };
  for (const auto& item : items)
    menu->AppendItem(item.command, LoadBundleString(item.key).c_str(), item.disabled ? LWMF_GRAYED : 0);
  // Starts at 0, so that a menu closed without a choice does not pass on a random command.
  DWORD chosen = 0;
  menu->TrackPopup(m_searchEdit.Get(), BagLong(arg, u"x", 0), BagLong(arg, u"y", 0), &chosen);
  OnMenuCommand(chosen);
  return S_OK;
}

void CIDAssociateWnd::OnMenuCommand(DWORD command) {
  // Tested again although ShowEditMenu did so, because ReleaseElements may have run while the menu
  // was open.
  if (!m_searchEdit) return;
  switch (command) {
    case kCommandCut:
      m_searchEdit->SendEditMessage(WM_CUT, 0, 0);
      break;
    case kCommandCopy:
      m_searchEdit->SendEditMessage(WM_COPY, 0, 0);
      break;
    case kCommandPaste:
      m_searchEdit->SendEditMessage(WM_PASTE, 0, 0);
      break;
    case kCommandSelectAll:
      SetSelection(0, -1);
      break;
    default:
      break;
  }
}
