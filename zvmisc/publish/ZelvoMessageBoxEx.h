// The module's extended message box (see zelvo/ZVMessageBoxEx.h for the configuration
// bag, the results and the events). A window on the window wrapper, built from the
// layout "Zelvo\MsgBoxEx.xml|MsgBoxEx" on first use.
//
// Plain text is escaped for the mark-up text element and its web addresses ("http://",
// "ftp://") become links in one left-to-right pass; a link the box made opens in the
// messenger's browser window, any other link is the caller's (event 102). The box sizes
// itself to the number of lines its text takes. Every modal run starts from the result
// 2, so a box closed by Esc never answers the button of an earlier run.
#pragma once

#include <map>

#include "foundation/CtrlEventBinder.h"
#include "foundation/LWWrappers.h"
#include "trellis/RZString.h"
#include "zelvo/ZVMessageBoxEx.h"

class CZelvoMessageBoxEx : public CLWWindowWrapper<IZelvoMessageBoxEx> {
  using WindowBase = CLWWindowWrapper<IZelvoMessageBoxEx>;

 public:
  static constexpr char16_t kLayout[] = u"Zelvo\\MsgBoxEx.xml|MsgBoxEx";
  static constexpr char16_t kTextLinkLabel[] = u"__MsgboxExTextLink";
  static constexpr LONG kEventBottomLeftLink = 101;
  static constexpr LONG kEventForeignLink = 102;
  static constexpr LONG kResultClosed = 2;

  CZelvoMessageBoxEx();

  // The text with its web addresses wrapped in link mark-up, in one pass (text is already
  // escaped mark-up).
  static CRZStringW MakeLinks(std::u16string_view text);

  // IZelvoMessageBoxEx
  HRESULT STDMETHODCALLTYPE ShowMessageBox(IUnknown* parentFrame, LONG* result, IRZData** resultBag, LPCWSTR styleName,
                                           LPCWSTR text, LPCWSTR caption, UINT type) override;
  HRESULT STDMETHODCALLTYPE DoModal(HWND parent, LONG* result, IRZData** resultBag, LPCWSTR styleName, LPCWSTR text,
                                    LPCWSTR caption, UINT type) override;
  using WindowBase::DoModal;
  HRESULT STDMETHODCALLTYPE CloseWithZero() override;
  HRESULT STDMETHODCALLTYPE SetBoxText(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE GetBoxText(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE SetBoxType(UINT value) override;
  HRESULT STDMETHODCALLTYPE GetBoxType(UINT* value) override;
  HRESULT STDMETHODCALLTYPE SetBottomLeftType(UINT value) override;
  HRESULT STDMETHODCALLTYPE GetBottomLeftType(UINT* value) override;
  HRESULT STDMETHODCALLTYPE SetUserDefinedLink(BOOL value) override;
  HRESULT STDMETHODCALLTYPE GetUserDefinedLink(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE SetCheckButtonText(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE GetCheckButtonText(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE SetBottomLeftLink(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE GetBottomLeftLink(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE SetButtonText1(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE GetButtonText1(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE SetButtonText2(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE GetButtonText2(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE SetButtonText3(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE GetButtonText3(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE SetWarningFile(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE GetWarningFile(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE SetErrorFile(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE GetErrorFile(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE SetInforFile(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE GetInforFile(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE SetSmallSize(LONG width, LONG height) override;
  HRESULT STDMETHODCALLTYPE GetSmallSize(LONG* width, LONG* height) override;
  HRESULT STDMETHODCALLTYPE SetLargeSize(LONG width, LONG height) override;
  HRESULT STDMETHODCALLTYPE GetLargeSize(LONG* width, LONG* height) override;
  HRESULT STDMETHODCALLTYPE SetRowOffset(LONG value) override;
  HRESULT STDMETHODCALLTYPE GetRowOffset(LONG* value) override;
  HRESULT STDMETHODCALLTYPE SetMaxRows(LONG value) override;
  HRESULT STDMETHODCALLTYPE GetMaxRows(LONG* value) override;
  HRESULT STDMETHODCALLTYPE SetEnableEscClose(BOOL value) override;
  HRESULT STDMETHODCALLTYPE GetEnableEscClose(BOOL* value) override;

  // Window operations of its own: creation from its layout, the configuration bag, Esc,
  // and the teardown.
  HRESULT STDMETHODCALLTYPE CreateFromLayout(IUnknown* parent, DWORD_PTR flag) override;
  HRESULT STDMETHODCALLTYPE SetMetadata(IRZData* bag) override;
  LRESULT STDMETHODCALLTYPE HandleMessage(ILWObject* source, LWMsgRecord* msg, LONG_PTR* a, LONG_PTR* b,
                                          DWORD_PTR c) override;
  HRESULT STDMETHODCALLTYPE Uninitialize() override;

  // Element events.
  HRESULT OnButtonClick(LONG id, ILWObject* element, IRZData* arg);
  HRESULT OnTextLink(IRZData* arg);
  HRESULT OnCheckChanged(IRZData* arg);
  HRESULT OnBottomLeftLink(IRZData* arg);

 private:
  ~CZelvoMessageBoxEx() override;
  struct Size {
    LONG width;
    LONG height;
  };
  enum { kButtonCount = 3 };

  void ApplyType();
  Size BoxSize();
  void Close();
  void ReleaseElements();
  static HRESULT CopyOut(const CRZStringW& value, BSTR* out);

  ComPtr<ILWImageElement> m_image;
  ComPtr<ILWObject> m_textContainer;
  ComPtr<ILWTextElement> m_textStatic;
  ComPtr<ILWObject> m_checkButton;
  ComPtr<ILWObject> m_bottomLeftLinkElement;
  ComPtr<ILWPushButton> m_buttons[kButtonCount];
  LONG m_buttonValues[kButtonCount] = {0, 0, 0};
  bool m_buttonSetUp[kButtonCount] = {false, false, false};

  CRZStringW m_text;
  UINT m_type = 0;
  UINT m_bottomLeftType = 0;
  BOOL m_userDefinedLink = FALSE;
  CRZStringW m_checkButtonText;
  CRZStringW m_bottomLeftLink;
  CRZStringW m_buttonText[kButtonCount];
  std::map<UINT, CRZStringW> m_iconFiles;  // icon flag -> file
  BOOL m_checked = FALSE;
  BOOL m_enableEscClose = TRUE;
  Size m_smallSize{340, 150};
  Size m_largeSize{340, 230};
  LONG m_rowOffset = 16;
  LONG m_maxRows = 8;
  LONG m_returnValue = kResultClosed;
  CCtrlEventBinder<CZelvoMessageBoxEx> m_binder;
  DWORD m_created = 0;
};
