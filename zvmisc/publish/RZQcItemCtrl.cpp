/*
 * Builds a one-word item from its layout and turns a click on the word into a search request.
 * CreateFromLayout keeps the text element in m_text and binds its click to OnQcClick. SetText
 * writes the word into the caption and the click reads it back from there, so the caption is the
 * word's only store.
 */
#include "publish/RZQcItemCtrl.h"

#include "foundation/ValuePair.h"
#include "trellis/RZData.h"

namespace {
constexpr char16_t kSearchAllMessages[] = u"AllMsg";
}  // namespace

CRZQcItemCtrl::CRZQcItemCtrl() : m_binder(this) {}

CRZQcItemCtrl::~CRZQcItemCtrl() = default;

HRESULT STDMETHODCALLTYPE CRZQcItemCtrl::CreateFromLayout(IUnknown* parent, DWORD_PTR flag) {
  return com::Guarded([&]() -> HRESULT {
    // Made before the layout, so running out of memory here leaves no half-built control.
    ComPtr<IValuePair> pair;
    if (FAILED(CreateValuePairObject(pair.ReleaseAndGetAddressOf()))) return E_OUTOFMEMORY;
    // The pair (and its one reference) goes with this scope when the layout fails.
    const HRESULT hr = CreateLayoutControl(this, kLayout, parent, static_cast<DWORD>(flag));
    if (FAILED(hr)) return hr;

    // Drops bindings left by an earlier build before the new text element is bound.
    m_binder.UnbindAll();
    if (FindChildElement<ILWTextElement>(static_cast<ILWObject*>(this), u"QcText", m_text.ReleaseAndGetAddressOf())) {
      ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(m_text.Get());
      ops->SetOption(LWOption::ItemTextSetting1, 1);
      ops->SetOption(LWOption::ItemTextSetting2, 1);
      if (ComPtr<ILWObject> object = QueryAs<ILWObject>(m_text.Get())) {
        ComPtr<IRZData> look;
        if (Util::Data::CreateRZData(look.ReleaseAndGetAddressOf())) {
          look->SetStr(kLWStyleAttribute, u"");
          look->SetStr(kLWCursorAttribute, u"hand");
          object->SetMetadata(look.Get());
        }
      }
      ops->Show(FALSE);
      m_binder.BindEventEx(m_text.Get(), LWEvent::Click, &CRZQcItemCtrl::OnQcClick);
    }
    pair->SetFirst(kItemFirst);
    // Stored unsigned: -7 becomes 0xFFFFFFF9, and a reader casts it back to LONG.
    pair->SetSecond(static_cast<DWORD>(kItemSecond));
    SetItemData(pair.Get());
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE CRZQcItemCtrl::Uninitialize() {
  m_binder.UnbindAll();
  m_text.Reset();
  return Base::Uninitialize();
}

HRESULT STDMETHODCALLTYPE CRZQcItemCtrl::SetText(BSTR text) {
  // Null keeps the present word; before the layout is built the text is dropped, still with S_OK.
  if (text && m_text) m_text->SetCaption(text);
  return S_OK;
}

HRESULT CRZQcItemCtrl::OnQcClick(IRZData*) {
  CRZBSTR word;
  // Without a word there is nothing to search for, so no event is raised.
  if (!m_text || FAILED(m_text->GetCaption(&word)) || word.Length() == 0) return S_OK;
  ComPtr<IRZData> request;
  if (!Util::Data::CreateRZData(request.ReleaseAndGetAddressOf())) return S_OK;
  request->SetStr(u"strSearchWords", word.Get());
  request->SetStr(u"strSearchType", kSearchAllMessages);
  // The element is held while its listeners run: one of them may let the item go.
  ComPtr<ILWElementPart20> self(static_cast<ILWElementPart20*>(this));
  self->RaiseEvent(LWEvent::Command, request.Get());
  return S_OK;
}
