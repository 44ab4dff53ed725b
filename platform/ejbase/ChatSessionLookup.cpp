/*
 * Keeps message packs, written tips and the chat font in process memory. The Util::ChatSession
 * functions and the ChatSessionStandin functions share one State: the latter set its refusal flag
 * and font and read back its tips, the former answer from it. Packs hold their own elements and
 * information bags outside that State and live by reference count.
 */
#include "ejbase/ChatSessionLookup.h"

#include <string>
#include <vector>

#include "com/ComObject.h"
#include "ejbase/ChatFrameLogic.h"
#include "ejbase/standin/ChatSessionStandin.h"
#include "standin/Journal.h"

namespace {

std::string Utf8(std::u16string_view text) { return Util::Convert::Utf16ToUtf8(text).str(); }

struct State {
  bool tipRefused = false;
  std::vector<ChatSessionStandin::TipCall> tips;
  std::optional<ZVCharFormat> font;
};
State& S() {
  static State state;
  return state;
}
// Stands outside State because packs can outlive Reset: zeroing it with two packs alive would take
// it to -2 as they die, and LivePackCount would cast that to a huge unsigned number.
long g_livePacks = 0;

// Fills a new bag, so fields the caller sets on its own bag afterwards do not appear in the
// recorded tip. The result is null when bag is null or no new bag can be made.
ComPtr<IRZData> CopyOf(IRZData* bag) {
  ComPtr<IRZData> copy;
  if (bag && Util::Data::CreateRZData(copy.ReleaseAndGetAddressOf())) bag->CopyTo(copy.Get());
  return copy;
}

// A text element of a pack.
class CTextElement final : public com::ComObject<IChatMsgItem> {
 public:
  HRESULT STDMETHODCALLTYPE SetItemText(LPCWSTR text) override {
    // Null is stored as empty text, since a string cannot be assigned from a null pointer.
    m_text = text ? text : u"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetItemText(BSTR* out) override {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(m_text.data(), static_cast<UINT>(m_text.size()));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetExtraData(IRZData* data) override {
    m_extra = data;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetExtraData(IRZData** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!m_extra) return E_FAIL;
    return m_extra.CopyTo(out);
  }
  const std::u16string& Text() const { return m_text; }

 private:
  std::u16string m_text;
  ComPtr<IRZData> m_extra;
};

class CMsgPack final : public com::ComObject<IRZMsgPack> {
 public:
  CMsgPack() { ++g_livePacks; }
  ~CMsgPack() override { --g_livePacks; }

  HRESULT STDMETHODCALLTYPE AddElement(LONG type, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (type != 1) return E_INVALIDARG;  // only text elements are made here
    ComPtr<CTextElement> element = com::MakeCom<CTextElement>();
    if (!element) return E_OUTOFMEMORY;
    HRESULT hr = element->QueryInterface(iid, out);
    // The pack takes its own reference besides the one handed out through iid. An element that
    // does not answer iid is not added, and dies with the local pointer.
    if (SUCCEEDED(hr)) m_elements.push_back(element);
    return hr;
  }
  HRESULT STDMETHODCALLTYPE AttachInfo(IRZData* info) override {
    // A null info drops the bag attached before and then reports E_INVALIDARG, whereas SetMsgInfo
    // leaves its bag in place on null.
    m_attached = info;
    return info ? S_OK : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE SetMsgInfo(IRZData* info) override {
    if (!info) return E_INVALIDARG;
    m_info = info;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMsgInfo(IRZData** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The bag from SetMsgInfo wins whatever the call order: after SetMsgInfo(B) and AttachInfo(A)
    // the answer is B, and A is given only while no B was set.
    IRZData* info = m_info ? m_info.Get() : m_attached.Get();
    if (!info) return E_FAIL;
    // The pointer is borrowed from a member, so the caller's reference must be added here.
    info->AddRef();
    *out = info;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCustomData(IRZData** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IRZData> info;
    if (FAILED(GetMsgInfo(info.ReleaseAndGetAddressOf()))) return E_FAIL;
    return info->GetData(u"pCustomData", out);
  }

  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> texts;
    for (const auto& element : m_elements) texts.push_back(element->Text());
    return texts;
  }

 private:
  std::vector<ComPtr<CTextElement>> m_elements;
  ComPtr<IRZData> m_attached;
  ComPtr<IRZData> m_info;
};

}  // namespace

namespace Util::Msg {
bool CreateMsgPack(IRZMsgPack** out) {
  if (!out) return false;
  *out = nullptr;
  Standin::Record("ejbase", "Util::Msg::CreateMsgPack");
  ComPtr<CMsgPack> pack = com::MakeCom<CMsgPack>();
  if (!pack) return false;
  *out = pack.Detach();
  return true;
}
}  // namespace Util::Msg

namespace Util::ChatSession {
BOOL WriteTipInChatSession(DWORD uin, LONG kind, IRZData* bag) {
  Standin::Record("ejbase", "Util::ChatSession::WriteTipInChatSession",
                  "uin=" + std::to_string(uin) + ", kind=" + std::to_string(kind) +
                      ", text=" + Utf8(Util::Data::GetRZDataStr(bag, u"strText").view()));
  // The journal entry is already made by now, so a refused tip shows there but not in Tips.
  if (!bag || S().tipRefused) return FALSE;
  S().tips.push_back({uin, kind, CopyOf(bag)});
  return TRUE;
}
BOOL LoadCharFormatConfig(ZVCharFormat* format) {
  Standin::Record("ejbase", "Util::ChatSession::LoadCharFormatConfig");
  if (!format || !S().font) return FALSE;
  *format = *S().font;
  return TRUE;
}
}  // namespace Util::ChatSession

namespace ChatSessionStandin {
void SetTipRefused(bool refused) { S().tipRefused = refused; }
// Refers to the live list: later tips appear in it, and Reset empties it.
const std::vector<TipCall>& Tips() { return S().tips; }
void SetCharFormat(std::optional<ZVCharFormat> format) { S().font = format; }
std::vector<std::u16string> PackTexts(IRZMsgPack* pack) {
  // A null pack, or one of another class, gives an empty list.
  auto* own = dynamic_cast<CMsgPack*>(pack);
  return own ? own->Texts() : std::vector<std::u16string>{};
}
ComPtr<IRZData> PackInfo(IRZMsgPack* pack) {
  ComPtr<IRZData> info;
  if (pack) pack->GetMsgInfo(info.ReleaseAndGetAddressOf());
  return info;
}
std::size_t LivePackCount() { return static_cast<std::size_t>(g_livePacks); }
void Reset() { S() = State{}; }
}  // namespace ChatSessionStandin
