// The quick item of the host's search page: one search word shown with a hand cursor; a
// click asks the page to search all messages for it, as the control's own element event
// LWEvent::Command (0x10003) with {"strSearchWords": the word, "strSearchType": "AllMsg"}.
// Its item data is a value pair (23, -7). User-interface thread only.
#pragma once

#include "foundation/CtrlEventBinder.h"
#include "foundation/LWWrappers.h"
#include "zelvo/ZVInputInterfaces.h"

class CRZQcItemCtrl : public CLWItemControlWrapper<IRZQcItemCtrl> {
  using Base = CLWItemControlWrapper<IRZQcItemCtrl>;

 public:
  static constexpr char16_t kLayout[] = u"\\Zelvo\\Zelvo.xml|QcItem";
  static constexpr DWORD kItemFirst = 23;
  static constexpr LONG kItemSecond = -7;

  CRZQcItemCtrl();

  HRESULT STDMETHODCALLTYPE CreateFromLayout(IUnknown* parent, DWORD_PTR flag) override;
  HRESULT STDMETHODCALLTYPE Uninitialize() override;
  HRESULT STDMETHODCALLTYPE SetText(BSTR text) override;
  using Base::SetText;  // the element's own text, forwarded

  HRESULT OnQcClick(IRZData* arg);

 private:
  ~CRZQcItemCtrl() override;

  ComPtr<ILWTextElement> m_text;
  CCtrlEventBinder<CRZQcItemCtrl> m_binder;
};
