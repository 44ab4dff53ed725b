// The mention window of the microblog input box: when the user types the at sign, the
// input box shows it at the caret with account names; the user moves through them with
// the arrow keys or the mouse and takes one with Enter or a click, and the chosen row
// goes to the caller's callback. In search mode the window also shows its search box:
// what the user types there goes to a second callback, which answers with ShowList and
// new names. A window on the window wrapper, built from its layout on first use.
//
// Every text the window shows or hands on is plain text: the names as rows, the cue
// text, the no-data row, and the search box's text (read as plain text, never as the
// box's rich-text mark-up). User-interface thread only.
#pragma once

#include "foundation/CtrlEventBinder.h"
#include "foundation/LWWrappers.h"
#include "trellis/RZCore.h"
#include "zelvo/ZVInputInterfaces.h"

class CIDAssociateWnd : public CLWWindowWrapper<IIDAssociateWnd> {
  using Base = CLWWindowWrapper<IIDAssociateWnd>;

 public:
  static constexpr char16_t kLayout[] = u"\\Zelvo\\ZelvoInputWnd.xml|IDAssociateWnd";
  static constexpr LONG kRowHeight = 20;
  static constexpr LONG kMaxRowsShown = 7;
  // The root element's message that the window lost its activation (data[0] 0).
  static constexpr DWORD kMsgActivation = 913;
  // The window's own frame messages: being destroyed, and closed.
  static constexpr DWORD kMsgDestroying = LWMsg::Destroying;
  static constexpr DWORD kMsgClosed = 908;
  // The commands of the search box's context menu.
  static constexpr DWORD kCommandCut = 57635;
  static constexpr DWORD kCommandCopy = 57634;
  static constexpr DWORD kCommandPaste = 57637;
  static constexpr DWORD kCommandSelectAll = 57642;
  static constexpr LONG kKeyEnter = 13;
  static constexpr LONG kKeyEsc = 27;
  static constexpr LONG kKeyUp = 38;
  static constexpr LONG kKeyDown = 40;

  CIDAssociateWnd();

  // IIDAssociateWnd
  HRESULT STDMETHODCALLTYPE ShowList(INT x, INT y, INT lineHeight, IRZArray* names, IUnknown* parent,
                                     IRZCallbackKey* chooseCallback, BOOL searchMode, INT showCommand,
                                     IRZCallbackKey* inputTextCallback, IRZCallbackKey* statusCallback) override;
  HRESULT STDMETHODCALLTYPE HideList(LONG unused) override;
  LONG STDMETHODCALLTYPE ScrollList(INT delta) override;
  LONG STDMETHODCALLTYPE OnListKey(INT virtualKey) override;

  // The window set.
  HRESULT STDMETHODCALLTYPE CreateFromLayout(IUnknown* parent, DWORD_PTR flag) override;
  LRESULT STDMETHODCALLTYPE HandleMessage(ILWObject* source, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b,
                                          DWORD_PTR c) override;
  HRESULT STDMETHODCALLTYPE Uninitialize() override;

  // Element events and messages.
  HRESULT OnListChoose(IRZData* arg);
  HRESULT OnListHover(IRZData* arg);
  HRESULT OnListKeyEvent(IRZData* arg);
  HRESULT OnSearchKey(IRZData* arg);
  HRESULT ShowActiveFrames(IRZData* arg);
  HRESULT ShowNormalFrames(IRZData* arg);
  HRESULT ShowEditMenu(IRZData* arg);
  HRESULT OnFocusChange(IRZData* arg);
  HRESULT OnEditNotify(IRZData* arg);
  HRESULT ClearSearchText(IRZData* arg);
  LRESULT OnActivation(LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b, DWORD_PTR c);
  // A command of the search box's context menu; other numbers do nothing.
  void OnMenuCommand(DWORD command);

 private:
  ~CIDAssociateWnd() override;

  bool EnsureCreated(IUnknown* parent);
  void ChooseRow();
  void SelectAndShow(LONG row);
  void PlaceAndShow(INT x, INT y, INT lineHeight, INT showCommand);
  void ApplySearchFont();
  void ShowFrames(bool active);
  void NotifyInputText(const std::u16string& text);
  std::u16string SearchText() const;
  void SetSelection(LONG start, LONG end);
  std::u16string CueText() const;
  void ReleaseElements();
  static void Show(IUnknown* element, bool shown);

  CCtrlEventBinder<CIDAssociateWnd> m_binder;
  CCtrlMsgMap<CIDAssociateWnd> m_msgMap;
  bool m_shown = false;
  ComPtr<ILWListCtrl> m_list;
  ComPtr<IRZCallbackKey> m_chooseCallback;
  bool m_created = false;
  ComPtr<ILWRichEditCtrl> m_searchEdit;
  ComPtr<ILWControlCore> m_editFrame;
  ComPtr<ILWControlCore> m_buttonFrame;
  ComPtr<ILWObject> m_emptyWordsButton;
  ComPtr<ILWObject> m_searchAtButton;
  ComPtr<ILWObject> m_searchPanel;
  bool m_searchMode = false;
  ComPtr<IRZCallbackKey> m_inputTextCallback;
  bool m_empty = true;
  ComPtr<IRZCallbackKey> m_statusCallback;
  bool m_applyingFont = false;  // a format change may notify the box's change again
};
