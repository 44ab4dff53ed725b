/*
 * Runs a modal message box whose buttons, icon, text, lower-left corner and size are worked out
 * afresh for each run. Setters and the configuration bag only store values in fields. DoModal
 * builds the window from its layout if that has not happened yet, applies the type, fills in the
 * text, sizes the window and then blocks in the window's modal loop. Element events and Esc end
 * that loop through Close. The answer travels in m_returnValue, which a handler must set before it
 * calls Close and which DoModal reads after the loop.
 */
#include "publish/ZelvoMessageBoxEx.h"

#include <cstring>

#include "foundation/ElementHelpers.h"
#include "foundation/Paths.h"
#include "publish/PublishUi.h"
#include "trellis/Trellis.h"
#include "zelvo/ZVChatExtras.h"

namespace {
// These equal the Win32 MB_ICON values. They are compared with the masked type in ApplyType and
// are also the keys of m_iconFiles.
constexpr UINT kIconError = 0x10;
constexpr UINT kIconWarning = 0x30;
constexpr UINT kIconInformation = 0x40;
constexpr DWORD kEscKey = 27;
// Matched case-sensitively and in this order; MakeLinks takes the first one that fits at a
// position.
constexpr const char16_t* kWebPrefixes[] = {u"http://", u"ftp://"};

// ASCII letters, digits and underscore only, so a prefix straight after a Chinese character still
// starts a link.
bool IsWordChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}
// Any character above 127 ends an address, so Chinese text may follow one without a space. A
// carriage return is not in the list and stays part of the address.
bool EndsAddress(char16_t c) { return c == 0 || c > 127 || c == u' ' || c == u'\n' || c == u'\t'; }

// Option, text and visibility calls go through ILWElementOps, whatever interface the member
// pointer has.
template <class I>
ComPtr<ILWElementOps> OpsOf(const ComPtr<I>& element) {
  return QueryAs<ILWElementOps>(element.Get());
}
template <class I>
void ShowElement(const ComPtr<I>& element, bool shown) {
  // Show takes the opposite sense: FALSE makes the element visible, TRUE hides it.
  if (ComPtr<ILWElementOps> ops = OpsOf(element)) ops->Show(shown ? FALSE : TRUE);
}

// A size from an 8-byte buffer: width and height as little-endian LONGs.
bool ReadSize(IRZData* bag, LPCWSTR key, LONG* width, LONG* height) {
  ComPtr<IRZBuffer> buffer;
  // A missing key, a value of another kind or a length other than 8 returns false and leaves width
  // and height untouched.
  if (FAILED(bag->GetBuffer(key, buffer.ReleaseAndGetAddressOf())) || !buffer) return false;
  DWORD size = 0;
  BYTE* data = nullptr;
  if (FAILED(buffer->GetSize(&size)) || size != 8 || FAILED(buffer->GetData(&data)) || !data) return false;
  auto le = [data](int at) {
    // Each byte is widened to DWORD before the shift, so a high top byte does not shift into the
    // sign of an int. Bytes 90 01 00 00 give 0x190, which is 400.
    return static_cast<LONG>(static_cast<DWORD>(data[at]) | static_cast<DWORD>(data[at + 1]) << 8 |
                             static_cast<DWORD>(data[at + 2]) << 16 | static_cast<DWORD>(data[at + 3]) << 24);
  };
  *width = le(0);
  *height = le(4);
  return true;
}
}  // namespace

CZelvoMessageBoxEx::CZelvoMessageBoxEx() : m_binder(this) {}

CZelvoMessageBoxEx::~CZelvoMessageBoxEx() { ReleaseElements(); }

// Shared by Uninitialize, the destructor and CreateFromLayout. The handlers are unbound first,
// while the elements they are bound to are still held.
void CZelvoMessageBoxEx::ReleaseElements() {
  m_binder.UnbindAll();
  m_image.Reset();
  m_textContainer.Reset();
  m_textStatic.Reset();
  m_checkButton.Reset();
  m_bottomLeftLinkElement.Reset();
  for (auto& button : m_buttons) button.Reset();
}

HRESULT STDMETHODCALLTYPE CZelvoMessageBoxEx::Uninitialize() {
  ReleaseElements();
  return WindowBase::Uninitialize();
}

// Scans left to right and either copies one character, copies a glued prefix, or wraps a whole
// address. Expects text that is already escaped, because address and surroundings are copied
// unchanged into mark-up.
CRZStringW CZelvoMessageBoxEx::MakeLinks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char16_t* prefix = nullptr;
    for (const char16_t* candidate : kWebPrefixes)
      if (text.substr(pos).starts_with(candidate)) {
        prefix = candidate;
        break;
      }
    if (!prefix) {
      out += text[pos++];
      continue;
    }
    const std::size_t prefixLength = std::char_traits<char16_t>::length(prefix);
    if (pos > 0 && IsWordChar(text[pos - 1])) {
      // Glued to the word before it: not a link. The scan goes on after the prefix.
      out.append(text.substr(pos, prefixLength));
      pos += prefixLength;
      continue;
    }
    std::size_t end = pos + prefixLength;
    while (end < text.size() && !EndsAddress(text[end])) ++end;
    const std::u16string_view address = text.substr(pos, end - pos);
    out += u"<link config=\"RSLinkTextHandNode\" label=\"";
    out += kTextLinkLabel;
    out += u"\">";
    out.append(address);
    out += u"</link>";
    pos = end;
  }
  return CRZStringW(out);
}

HRESULT STDMETHODCALLTYPE CZelvoMessageBoxEx::CreateFromLayout(IUnknown* parent, DWORD_PTR flag) {
  HRESULT hr = CreateLayoutWindow(this, kLayout, parent, static_cast<DWORD>(flag));
  if (FAILED(hr)) return hr;
  // A second creation must drop the elements and bindings of the former tree before it looks up
  // the new ones.
  ReleaseElements();
  IUnknown* self = static_cast<ILWObject*>(this);
  // The names must match the element ids in the layout file.
  FindChildElement<ILWImageElement>(self, u"ImageStatic", m_image.ReleaseAndGetAddressOf());
  FindChildElement<ILWObject>(self, u"TextContainer", m_textContainer.ReleaseAndGetAddressOf());
  FindChildElement<ILWTextElement>(self, u"TextStatic", m_textStatic.ReleaseAndGetAddressOf());
  FindChildElement<ILWObject>(self, u"CheckButton", m_checkButton.ReleaseAndGetAddressOf());
  FindChildElement<ILWObject>(self, u"BottomLeftLink", m_bottomLeftLinkElement.ReleaseAndGetAddressOf());
  const char16_t* buttonNames[kButtonCount] = {u"Btn_1", u"Btn_2", u"Btn_3"};
  for (int i = 0; i < kButtonCount; ++i) {
    FindChildElement<ILWPushButton>(self, buttonNames[i], m_buttons[i].ReleaseAndGetAddressOf());
    // All three buttons share one handler, which therefore needs the element passed along. The
    // BindEventEx handlers below receive only the event's argument bag.
    m_binder.BindEvent(m_buttons[i].Get(), LWEvent::Click, &CZelvoMessageBoxEx::OnButtonClick);
  }
  m_binder.BindEventEx(m_textStatic.Get(), LWEvent::LinkClick, &CZelvoMessageBoxEx::OnTextLink);
  m_binder.BindEventEx(m_checkButton.Get(), LWEvent::CheckChanged, &CZelvoMessageBoxEx::OnCheckChanged);
  m_binder.BindEventEx(m_bottomLeftLinkElement.Get(), LWEvent::LinkClick, &CZelvoMessageBoxEx::OnBottomLeftLink);
  ApplyNamedStyle(InnerObject(), u"window");
  // Set last, so DoModal skips the creation only after a complete one.
  m_created = 1;
  return S_OK;
}

// Copies each entry that is present with the expected type into its property; other properties
// keep their values. A null bag yields S_FALSE. The text and type set here are replaced by the
// arguments of the next DoModal.
HRESULT STDMETHODCALLTYPE CZelvoMessageBoxEx::SetMetadata(IRZData* bag) {
  if (!bag) return S_FALSE;
  WindowBase::SetMetadata(bag);
  // These locals are reused from key to key. A setter runs only when its own read succeeded, so a
  // value left from the key before is not stored.
  CRZBSTR text;
  DWORD number = 0;
  LONG signedNumber = 0;
  BOOL flag = FALSE;
  if (SUCCEEDED(bag->GetStr(u"text", &text))) SetBoxText(text);
  if (SUCCEEDED(bag->GetDWord(u"type", &number))) SetBoxType(number);
  if (SUCCEEDED(bag->GetDWord(u"bottomLeftType", &number))) SetBottomLeftType(number);
  if (SUCCEEDED(bag->GetBool(u"userDefinedLink", &flag))) SetUserDefinedLink(flag);
  if (SUCCEEDED(bag->GetStr(u"checkButtonText", &text))) SetCheckButtonText(text);
  if (SUCCEEDED(bag->GetStr(u"bottomLeftLink", &text))) SetBottomLeftLink(text);
  if (SUCCEEDED(bag->GetStr(u"buttonText_1", &text))) SetButtonText1(text);
  if (SUCCEEDED(bag->GetStr(u"buttonText_2", &text))) SetButtonText2(text);
  if (SUCCEEDED(bag->GetStr(u"buttonText_3", &text))) SetButtonText3(text);
  if (SUCCEEDED(bag->GetStr(u"warningFile", &text))) SetWarningFile(text);
  if (SUCCEEDED(bag->GetStr(u"errorFile", &text))) SetErrorFile(text);
  if (SUCCEEDED(bag->GetStr(u"inforFile", &text))) SetInforFile(text);
  LONG width = 0, height = 0;
  if (ReadSize(bag, u"smallSize", &width, &height)) SetSmallSize(width, height);
  if (ReadSize(bag, u"largeSize", &width, &height)) SetLargeSize(width, height);
  if (SUCCEEDED(bag->GetInt(u"rowOffset", &signedNumber))) SetRowOffset(signedNumber);
  if (SUCCEEDED(bag->GetInt(u"maxRows", &signedNumber))) SetMaxRows(signedNumber);
  if (SUCCEEDED(bag->GetBool(u"enableEscClose", &flag))) SetEnableEscClose(flag);
  return S_OK;
}

LRESULT STDMETHODCALLTYPE CZelvoMessageBoxEx::HandleMessage(ILWObject* source, LWMsgRecord* msg, LONG_PTR* a,
                                                            LONG_PTR* b, DWORD_PTR c) {
  // Closing can make the owner let go of the box, and the message is still forwarded through this
  // object afterwards.
  ComPtr<IUnknown> alive(GetControllingUnknown());
  // Esc sets no result, so DoModal reports the 2 it started with.
  if (msg && msg->message == LWMsg::KeyDown && msg->data[0] == kEscKey &&
      !(msg->data[1] & (LWMsg::KeyFlagCtrl | LWMsg::KeyFlagShift)) && m_enableEscClose)
    Close();
  return ForwardMessage(source, msg, a, b, c);
}

// Splits the type into three hex digits: the lowest picks the buttons, the next the icon, the
// third the default button. For 0x123 that means Yes, No and Cancel, no icon because 0x20 is not a
// known one, and the button at index 1 as default.
void CZelvoMessageBoxEx::ApplyType() {
  struct Button {
    const char16_t* key;  // bundle key; null: the caption of type 9
    LONG value;
  };
  // The values are the Win32 dialog results: IDOK 1, IDCANCEL 2, IDRETRY 4, IDYES 6 and IDNO 7.
  static const Button kOk{u"Zelvo_Button_MsgBoxEx_Ok", 1}, kCancel{u"Zelvo_Button_MsgBoxEx_Cancel", 2},
      kYes{u"Zelvo_Button_MsgBoxEx_Yes", 6}, kNo{u"Zelvo_Button_MsgBoxEx_No", 7},
      kRetry{u"Zelvo_Button_MsgBoxEx_Retry", 4};
  // OK alone is the starting point, so type 0 and each value without a case, such as 2, show a
  // single OK button.
  const Button* layout[kButtonCount] = {&kOk, nullptr, nullptr};
  switch (m_type & 0xF) {
    case 1:
      layout[1] = &kCancel;
      break;
    case 3:
      layout[0] = &kYes;
      layout[1] = &kNo;
      layout[2] = &kCancel;
      break;
    case 4:
      layout[0] = &kYes;
      layout[1] = &kNo;
      break;
    case 5:
      layout[0] = &kRetry;
      layout[1] = &kCancel;
      break;
    default:
      break;
  }
  for (int i = 0; i < kButtonCount; ++i) {
    // Cleared first because the box is reused: a button hidden in this run must not answer with
    // its value from an earlier one.
    m_buttonSetUp[i] = false;
    CRZStringW caption;
    LONG value = 0;
    if ((m_type & 0xF) == 9) {
      caption = m_buttonText[i];
      // Captions come from the caller here and the value depends on position, not on how many are
      // shown. With only the second caption set, the second button appears and answers 14.
      value = 13 + i;
      if (caption.IsEmpty()) {
        ShowElement(m_buttons[i], false);
        continue;
      }
    } else if (layout[i]) {
      caption = LoadBundleString(layout[i]->key);
      value = layout[i]->value;
    } else {
      ShowElement(m_buttons[i], false);
      continue;
    }
    if (m_buttons[i]) m_buttons[i]->SetCaption(caption.c_str());
    m_buttonValues[i] = value;
    m_buttonSetUp[i] = true;
    ShowElement(m_buttons[i], true);
  }

  const UINT icon = m_type & 0xF0;
  if (icon == kIconError || icon == kIconWarning || icon == kIconInformation) {
    auto it = m_iconFiles.find(icon);
    // An icon type without a configured file clears the image, so the picture of an earlier run
    // does not stay.
    if (m_image) m_image->SetImageFile(it == m_iconFiles.end() ? u"" : it->second.c_str());
    ShowElement(m_image, true);
  } else {
    ShowElement(m_image, false);
  }

  const UINT defaultButton = m_type & 0xF00;
  // The bound keeps the index within the array: 0x200 >> 8 is 2, the last button. Larger values
  // leave the default button alone.
  if (defaultButton <= 0x200) {
    ComPtr<ILWPushButton>& button = m_buttons[defaultButton >> 8];
    ApplyNamedStyle(button.Get(), u"defaultbutton");
    if (ComPtr<ILWElementOps> ops = OpsOf(button)) ops->SetOption(LWOption::Focus, 1);
  }
}

// Up to 3 lines give the small size, 8 or more the large one. Between them the height grows by
// m_rowOffset per line above 3: with the initial values, 5 lines give 150 + 2 * 16 = 182. An
// unreadable line count is taken as one line.
CZelvoMessageBoxEx::Size CZelvoMessageBoxEx::BoxSize() {
  LONG_PTR lines = 1;
  ComPtr<ILWElementOps> text = OpsOf(m_textStatic);
  if (!text || FAILED(text->GetOption(LWOption::LineCount, &lines))) lines = 1;
  if (lines <= 3) return m_smallSize;
  if (lines >= 8) return m_largeSize;
  return {m_smallSize.width, m_smallSize.height + static_cast<LONG>(lines - 3) * m_rowOffset};
}

// Ends the modal loop, after which DoModal goes on. m_returnValue must be final by then.
void CZelvoMessageBoxEx::Close() {
  if (ComPtr<ILWWindow> window = QueryAs<ILWWindow>(InnerObject())) window->EndModal(m_returnValue);
}

HRESULT STDMETHODCALLTYPE CZelvoMessageBoxEx::ShowMessageBox(IUnknown* parentFrame, LONG* result, IRZData** resultBag,
                                                             LPCWSTR styleName, LPCWSTR text, LPCWSTR caption,
                                                             UINT type) {
  return DoModal(WindowHandleOf(parentFrame), result, resultBag, styleName, text, caption, type);
}

// Order matters here: the result is reset, the window created, type and texts applied, and only
// then is the size measured, since it depends on the lines the text takes.
HRESULT STDMETHODCALLTYPE CZelvoMessageBoxEx::DoModal(HWND parent, LONG* result, IRZData** resultBag, LPCWSTR styleName,
                                                      LPCWSTR text, LPCWSTR caption, UINT type) {
  return com::Guarded([&]() -> HRESULT {
    if (result) *result = 0;
    if (resultBag) *resultBag = nullptr;
    // Handlers run inside the modal loop may release the last outside reference; this one keeps
    // the members valid until the end.
    ComPtr<IUnknown> alive(GetControllingUnknown());
    m_returnValue = kResultClosed;
    // When creation fails the caller gets E_FAIL together with the result 2.
    if (!m_created && FAILED(CreateFromLayout(nullptr, 0))) {
      if (result) *result = m_returnValue;
      return E_FAIL;
    }
    if (styleName && *styleName) ApplyNamedStyle(InnerObject(), styleName);
    // Replaces any text set earlier through SetBoxText or the bag; null counts as empty.
    m_text = CRZStringW(text ? text : u"");
    if (ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(InnerObject())) window->SetTitle(caption ? caption : u"");
    m_type = type;
    ApplyType();

    if (m_textStatic) {
      // Escaping comes before linking, otherwise the link tags added by MakeLinks would be escaped
      // too. Text with user-defined links is the caller's own mark-up and is passed on as it
      // stands.
      const CRZStringW shown =
          m_userDefinedLink ? m_text : MakeLinks(Util::Convert::XmlContentPrefix(m_text.view()).view());
      m_textStatic->SetCaption(shown.c_str());
    }

    // Values other than 1 and 2 leave the corner empty.
    const bool check = m_bottomLeftType == 1, link = m_bottomLeftType == 2;
    ShowElement(m_checkButton, check);
    ShowElement(m_bottomLeftLinkElement, link);
    if (check)
      if (ComPtr<ILWElementOps> ops = OpsOf(m_checkButton)) ops->SetText(m_checkButtonText.c_str());
    if (link)
      if (ComPtr<ILWElementOps> ops = OpsOf(m_bottomLeftLinkElement)) ops->SetText(m_bottomLeftLink.c_str());

    ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(InnerObject());
    const Size first = BoxSize();
    if (window) window->SetWndSize(first.width - 4, first.height - 65);
    const Size second = BoxSize();  // the text may have wrapped anew at the new width
    // The second size is used only when it is taller; a smaller one does not shrink the window.
    if (window && second.height - 65 > first.height - 65) window->SetWndSize(second.width - 4, second.height - 65);

    if (ComPtr<ILWWindow> modal = QueryAs<ILWWindow>(InnerObject())) {
      LONG ended = 0;
      // The loop's own exit value is not used. The answer is taken from m_returnValue.
      modal->DoModal(parent, &ended);
    }
    if (result) *result = m_returnValue;
    // The bag exists only for a box with the check button. In other cases, or if it cannot be
    // created, the caller keeps the null set at the start. Detach hands the reference to the
    // caller.
    if (check && resultBag) {
      ComPtr<IRZData> bag;
      if (Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) {
        bag->SetBool(u"bCheckButtonRetVal", m_checked);
        *resultBag = bag.Detach();
      }
    }
    return S_OK;
  });
}

// Lets code outside the box end a run with 0, a value that no button gives.
HRESULT STDMETHODCALLTYPE CZelvoMessageBoxEx::CloseWithZero() {
  m_returnValue = 0;
  Close();
  return S_OK;
}

HRESULT CZelvoMessageBoxEx::OnButtonClick(LONG id, ILWObject* element, IRZData*) {
  ComPtr<IUnknown> alive(GetControllingUnknown());
  if (id == LWEvent::Click) {
    // The event delivers an ILWObject while the members are ILWPushButton pointers, so both sides
    // are reduced to a key pointer before comparing. If nothing matches, the result stays 2.
    const void* clicked = ElementKeyPointer(element);
    for (int i = 0; i < kButtonCount; ++i)
      if (m_buttons[i] && m_buttonSetUp[i] && ElementKeyPointer(m_buttons[i].Get()) == clicked)
        m_returnValue = m_buttonValues[i];
  }
  Close();
  return S_OK;
}

// MakeLinks puts its fixed label on the links it creates and the click brings it back as strLabel.
// Other labels are raised as event 102 with the argument bag unchanged.
HRESULT CZelvoMessageBoxEx::OnTextLink(IRZData* arg) {
  const CRZStringW label = Util::Data::GetRZDataStr(arg, u"strLabel");
  const CRZStringW address = Util::Data::GetRZDataStr(arg, u"strText");
  if (label == kTextLinkLabel) {
    Util::URL::OpenUrlInIM(address.c_str(), 0, u"");
    return S_OK;
  }
  return RaiseEvent(kEventForeignLink, arg);
}

// Keeps the state for DoModal to report after the loop. An argument without bChecked leaves it as
// it was.
HRESULT CZelvoMessageBoxEx::OnCheckChanged(IRZData* arg) {
  BOOL checked = FALSE;
  if (arg && SUCCEEDED(arg->GetBool(u"bChecked", &checked))) m_checked = checked;
  return S_OK;
}

HRESULT CZelvoMessageBoxEx::OnBottomLeftLink(IRZData* arg) { return RaiseEvent(kEventBottomLeftLink, arg); }

// ---- properties

HRESULT CZelvoMessageBoxEx::CopyOut(const CRZStringW& value, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = value.AllocSysString();
  // The caller owns the returned BSTR and frees it with SysFreeString, as usual in COM.
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Copying a string can fail on memory, so these bodies run inside com::Guarded. Null is stored as
// an empty string.
#define ZV_MSGBOX_STRING_PROPERTY(Name, member)                                   \
  HRESULT STDMETHODCALLTYPE CZelvoMessageBoxEx::Set##Name(LPCWSTR value) {        \
    return com::Guarded([&] {                                                     \
      member = CRZStringW(value ? value : u"");                                   \
      return S_OK;                                                                \
    });                                                                           \
  }                                                                               \
  HRESULT STDMETHODCALLTYPE CZelvoMessageBoxEx::Get##Name(BSTR* value) {          \
    return com::Guarded([&] { return CopyOut(member, value); });                  \
  }
// Plain assignment without a range check. DoModal reads most of these fields while preparing a
// run, whereas m_enableEscClose is looked at on each key press.
#define ZV_MSGBOX_VALUE_PROPERTY(Name, Type, member)                     \
  HRESULT STDMETHODCALLTYPE CZelvoMessageBoxEx::Set##Name(Type value) {  \
    member = value;                                                      \
    return S_OK;                                                         \
  }                                                                      \
  HRESULT STDMETHODCALLTYPE CZelvoMessageBoxEx::Get##Name(Type* value) { \
    if (!value) return E_INVALIDARG;                                     \
    *value = member;                                                     \
    return S_OK;                                                         \
  }
// Both out pointers are checked before either is written, so a failed call changes nothing.
#define ZV_MSGBOX_SIZE_PROPERTY(Name, member)                                          \
  HRESULT STDMETHODCALLTYPE CZelvoMessageBoxEx::Set##Name(LONG width, LONG height) {   \
    member = {width, height};                                                          \
    return S_OK;                                                                       \
  }                                                                                    \
  HRESULT STDMETHODCALLTYPE CZelvoMessageBoxEx::Get##Name(LONG* width, LONG* height) { \
    if (!width || !height) return E_INVALIDARG;                                        \
    *width = member.width;                                                             \
    *height = member.height;                                                           \
    return S_OK;                                                                       \
  }

// For the three icon files the member is a map lookup with operator[], so even a getter adds an
// empty entry when none exists. ApplyType treats that like a missing one.
ZV_MSGBOX_STRING_PROPERTY(BoxText, m_text)
ZV_MSGBOX_VALUE_PROPERTY(BoxType, UINT, m_type)
ZV_MSGBOX_VALUE_PROPERTY(BottomLeftType, UINT, m_bottomLeftType)
ZV_MSGBOX_VALUE_PROPERTY(UserDefinedLink, BOOL, m_userDefinedLink)
ZV_MSGBOX_STRING_PROPERTY(CheckButtonText, m_checkButtonText)
ZV_MSGBOX_STRING_PROPERTY(BottomLeftLink, m_bottomLeftLink)
ZV_MSGBOX_STRING_PROPERTY(ButtonText1, m_buttonText[0])
ZV_MSGBOX_STRING_PROPERTY(ButtonText2, m_buttonText[1])
ZV_MSGBOX_STRING_PROPERTY(ButtonText3, m_buttonText[2])
ZV_MSGBOX_STRING_PROPERTY(WarningFile, m_iconFiles[kIconWarning])
ZV_MSGBOX_STRING_PROPERTY(ErrorFile, m_iconFiles[kIconError])
ZV_MSGBOX_STRING_PROPERTY(InforFile, m_iconFiles[kIconInformation])
ZV_MSGBOX_SIZE_PROPERTY(SmallSize, m_smallSize)
ZV_MSGBOX_SIZE_PROPERTY(LargeSize, m_largeSize)
ZV_MSGBOX_VALUE_PROPERTY(RowOffset, LONG, m_rowOffset)
ZV_MSGBOX_VALUE_PROPERTY(MaxRows, LONG, m_maxRows)
ZV_MSGBOX_VALUE_PROPERTY(EnableEscClose, BOOL, m_enableEscClose)
