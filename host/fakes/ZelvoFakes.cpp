/*
 * Records what the module asks of the microblog services and plays back what a test scripted.
 * Publish and UploadImages build a record of the call and pass it to Accept, which keeps it, posts
 * a queued reply and returns the scripted result. The other fetches keep the caller's sink until
 * the test answers through the matching reply method. Bags that callers may change later are
 * copied at the time of the call.
 */
#include "host/fakes/ZelvoFakes.h"

#include <utility>

#include "host/HostKit.h"
#include "trellis/RZString.h"

namespace host {

namespace {
std::string U8(std::u16string_view text) { return Util::Convert::Utf16ToUtf8(text).str(); }

// Gives null only when the buffer cannot be created, which GetSign and GetVerifyCode turn into
// E_FAIL. An empty string still gives a buffer object, so both getters can succeed after a run
// without a queued answer.
ComPtr<IRZBuffer> BufferOf(const std::string& bytes) {
  ComPtr<IRZBuffer> buffer;
  if (!Util::Data::CreateRZBuffer(buffer.ReleaseAndGetAddressOf())) return {};
  buffer->SetData(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  return buffer;
}
}  // namespace

// ---- publish service

HRESULT STDMETHODCALLTYPE CZVPublishServiceFake::Publish(IRZData* request, IRZCallbackKey* replySink) {
  // Taken before Accept adds the call, so the first key is 1. It follows the number of kept calls,
  // so numbering starts again at 1 after Forget.
  const DWORD key = static_cast<DWORD>(m_calls.size() + 1);
  RecordCall("Publish", "key=" + std::to_string(key) +
                            ", content=" + U8(Util::Data::GetRZDataStr(request, u"strContent").view()) +
                            ", sink=" + (replySink ? "set" : "null"));
  PublishCall call;
  call.bag = request;
  // The snapshot must be taken here: call.bag is the caller's own object and shows any later
  // change, while the copy keeps the fields as they were published.
  call.snapshot = CopyBag(request);
  call.key = key;
  return Accept(std::move(call), replySink);
}

ComPtr<IRZData> CZVPublishServiceFake::ResultBag(BYTE result, const std::u16string& verifyAddress) {
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return {};
  bag->SetByte(u"cResult", result);
  // Without an address the field is left out altogether, not set to zero bytes.
  if (!verifyAddress.empty()) {
    const std::string bytes = U8(verifyAddress);
    bag->SetBytes(u"bufVarified", reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  }
  return bag;
}

// ---- picture upload service

HRESULT STDMETHODCALLTYPE CZVImageUploadServiceFake::UploadImages(IRZArray* items, IRZCallbackKey* replySink,
                                                                  DWORD* key) {
  UploadCall call;
  DWORD count = 0;
  if (items) items->GetCount(&count);
  std::string paths;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IRZData> item;
    // An item that cannot be read is skipped in both lists. They stay parallel to each other, but
    // their indexes can then differ from those of the items array.
    if (FAILED(items->GetData(i, item.ReleaseAndGetAddressOf())) || !item) continue;
    BYTE type = 0;
    item->GetByte(u"cUploadType", &type);
    call.uploadTypes.push_back(type);
    call.paths.push_back(Util::Data::GetRZDataStr(item.Get(), u"strImageFullPath").str());
    // The separator goes only between paths: "a" and "b" are journalled as "a;b".
    paths += (paths.empty() ? "" : ";") + U8(call.paths.back());
  }
  // A running counter, unlike the key of Publish, so keys go on rising after Forget. A call with a
  // scripted failure uses up a key too.
  call.key = m_nextKey++;
  RecordCall("UploadImages", "key=" + std::to_string(call.key) + ", paths=" + paths);
  // Written before Accept, so the caller has its key whatever the scripted result is.
  if (key) *key = call.key;
  return Accept(std::move(call), replySink);
}

ComPtr<IRZData> CZVImageUploadServiceFake::ResultBag(const std::u16string& path, const std::u16string& url,
                                                     LONG retCode) {
  ComPtr<IRZData> bag, item;
  ComPtr<IRZArray> results;
  // All three objects are made before any is filled, so a failure gives null rather than a partly
  // built reply.
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf()) ||
      !Util::Data::CreateRZData(item.ReleaseAndGetAddressOf()) ||
      !Util::Data::CreateRZArray(results.ReleaseAndGetAddressOf()))
    return {};
  item->SetStr(u"strImageFullPath", path.c_str());
  item->SetStr(u"strRetUrl", url.c_str());
  item->SetStr(u"strRetMsg", u"");
  item->SetInt(u"iRetCode", retCode);
  results->AddData(item.Get());
  bag->SetArray(u"arrUploadResult", results.Get());
  return bag;
}

// ---- verification-code prompt

HRESULT STDMETHODCALLTYPE CVerifyCodePromptFake::SetVerifyInfo(LPCWSTR pictureUrl, ILWObject* owner) {
  const std::u16string address = pictureUrl ? pictureUrl : u"";
  RecordCall("SetVerifyInfo", "url=" + U8(address) + ", owner=" + (owner ? "set" : "null"));
  m_addresses.push_back(address);
  // Starts from the default answer (result 0, no sign, no code), so that a run without a queued
  // answer does not repeat the previous one.
  m_current = Answer{};
  if (!m_answers.empty()) {
    m_current = std::move(m_answers.front());
    m_answers.pop_front();
  }
  return S_OK;
}

// Returns at once, without running a loop. The answer is the one SetVerifyInfo took, so that call
// must come first; calling DoModal again gives the same result.
LONG STDMETHODCALLTYPE CVerifyCodePromptFake::DoModal() {
  RecordCall("DoModal", "result=" + std::to_string(m_current.result));
  return m_current.result;
}

HRESULT STDMETHODCALLTYPE CVerifyCodePromptFake::GetSign(IRZBuffer** out) {
  RecordCall("GetSign");
  if (!out) return E_INVALIDARG;
  *out = BufferOf(m_current.sign).Detach();
  return *out ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE CVerifyCodePromptFake::GetVerifyCode(IRZBuffer** out) {
  RecordCall("GetVerifyCode");
  if (!out) return E_INVALIDARG;
  *out = BufferOf(m_current.code).Detach();
  return *out ? S_OK : E_FAIL;
}

void CServerConfigStoreFake::SetMsgTail(const std::string& utf8Text) {
  std::string escaped;
  // Each input character is looked at once, so the ampersand that begins an escape is not escaped
  // again. The bytes of multi-byte UTF-8 characters match none of the three cases and pass through
  // unchanged.
  for (char c : utf8Text) {
    if (c == '&')
      escaped += "&amp;";
    else if (c == '<')
      escaped += "&lt;";
    else if (c == '"')
      escaped += "&quot;";
    else
      escaped += c;
  }
  // The text sits in a double-quoted attribute, which is why quotes are escaped above. Empty text
  // still counts as set content, so GetRecord then finds the record.
  SetCommonConfig(utf8Text.empty() ? "<MsgTail/>" : "<MsgTail><Item text=\"" + escaped + "\"/></MsgTail>");
}

HRESULT CServerConfigStoreFake::GetRecord(DWORD type, DWORD id, IRZData** out) {
  RecordCall("GetRecord", std::to_string(type) + ", " + std::to_string(id));
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // The record exists only under type 9 and id 12, and only once content was set; any other
  // request fails with *out null.
  if (!m_has || type != 9 || id != 12) return E_FAIL;
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
  // The time stamp is the same for every content, so replacing the content does not show in it.
  bag->SetDWord(u"CommonServerConfig_dwTimeStamp", 1);
  bag->SetBytes(u"CommonServerConfig_bufContent", reinterpret_cast<const BYTE*>(m_content.data()),
                static_cast<DWORD>(m_content.size()));
  *out = bag.Detach();
  return S_OK;
}

// ---- main panel

namespace {
std::vector<WORD> WordsOf(IRZArray* array) {
  std::vector<WORD> words;
  DWORD count = 0;
  if (array) array->GetCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    WORD w = 0;
    // Elements that cannot be read as a WORD are left out, so the result can be shorter than the
    // array.
    if (SUCCEEDED(array->GetWord(i, &w))) words.push_back(w);
  }
  return words;
}
}  // namespace

HRESULT STDMETHODCALLTYPE CZVNewCountServiceFake::GetCount(WORD type, DWORD* count) {
  CFake::GetCount(type, count);
  if (!count) return E_INVALIDARG;
  *count = Count(type);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CZVNewCountServiceFake::ClearCounts(IRZArray* types) {
  CFake::ClearCounts(types);
  cleared.push_back(WordsOf(types));
  // Erasing is enough to reset a count, because Count answers 0 for a type that is not in the map.
  // A type listed twice does no harm.
  for (WORD type : cleared.back()) m_counts.erase(type);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CZVNewCountServiceFake::CountsShown(IRZArray* types, DWORD reason) {
  CFake::CountsShown(types, reason);
  shown.push_back(WordsOf(types));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CZVNewestMsgServiceFake::FilterUin(DWORD uin, BOOL* pass, DWORD kind) {
  CFake::FilterUin(uin, pass, kind);
  if (!pass) return E_INVALIDARG;
  *pass = m_pass.count(uin) ? TRUE : FALSE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CZVUserInfoServiceFake::FetchUsers(IRZArray* uins, IRZCallbackKey* reply, DWORD arg3,
                                                             DWORD arg4) {
  CFake::FetchUsers(uins, reply, arg3, arg4);
  // A null sink is kept as well, so that an index in m_sinks stays the index of the call; Reply
  // refuses such a call.
  m_sinks.emplace_back(reply);
  return S_OK;
}

HRESULT CZVUserInfoServiceFake::Reply(std::size_t call, LONG code) {
  if (call >= m_sinks.size() || !m_sinks[call]) return E_INVALIDARG;
  // The local reference keeps the sink alive during the callback, even if the callback leads to
  // m_sinks being cleared or growing.
  ComPtr<IRZCallbackKey> sink = m_sinks[call];
  return sink->OnCallback(code, static_cast<DWORD>(call + 1), nullptr);
}

HRESULT STDMETHODCALLTYPE CZVUserInfoServiceFake::FetchUserInfo(DWORD kind, DWORD uin, DWORD fields,
                                                                IRZCallbackKey* done, DWORD* handle, IRZData* scene) {
  CFake::FetchUserInfo(kind, uin, fields, done, handle, scene);
  // The handle is the index plus one: the first fetch gets 1, and Complete(0, ...) answers it with
  // that handle.
  Fetch fetch{kind, uin, fields, static_cast<DWORD>(m_fetches.size() + 1), ComPtr<IRZCallbackKey>(done)};
  if (handle) *handle = fetch.handle;
  m_fetches.push_back(std::move(fetch));
  return S_OK;
}

HRESULT CZVUserInfoServiceFake::Complete(std::size_t index, LONG code, DWORD uin) {
  if (index >= m_fetches.size() || !m_fetches[index].done) return E_INVALIDARG;
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
  bag->SetDWord(u"dwUin", uin);
  // Holds the sink through the callback, which may start another fetch and so move the elements of
  // m_fetches.
  ComPtr<IRZCallbackKey> done = m_fetches[index].done;
  return done->OnCallback(code, m_fetches[index].handle, bag.Get());
}

HRESULT STDMETHODCALLTYPE CZVPermissionServiceFake::FetchPrivacy(DWORD type, IRZCallbackKey* done, DWORD reserved) {
  const HRESULT hr = CFake::FetchPrivacy(type, done, reserved);
  // A later successful fetch replaces the sink; a failed one leaves the earlier sink in place for
  // ReplyPrivacy.
  if (SUCCEEDED(hr)) m_privacySink = done;
  return hr;
}

HRESULT STDMETHODCALLTYPE CZVPermissionServiceFake::FetchFindableFlags(IRZArray* uins, IRZCallbackKey* done,
                                                                       DWORD* value) {
  const HRESULT hr = CFake::FetchFindableFlags(uins, done, value);
  if (SUCCEEDED(hr)) m_findableSink = done;
  return hr;
}

HRESULT STDMETHODCALLTYPE CZVPermissionServiceFake::SetPrivacy(DWORD type, IRZData* privacy, DWORD reserved) {
  const HRESULT hr = CFake::SetPrivacy(type, privacy, reserved);
  // The write is recorded whatever the result, so a test that scripts a failure still sees what
  // was to be written.
  m_privacyWrites.push_back({type, privacy ? CopyBag(privacy) : nullptr});
  return hr;
}

HRESULT CZVPermissionServiceFake::ReplyPrivacy(LONG code, IRZData* bag) {
  if (!m_privacySink) return E_INVALIDARG;
  ComPtr<IRZCallbackKey> sink = m_privacySink;
  return sink->OnCallback(code, 1, bag);
}

HRESULT CZVPermissionServiceFake::ReplyFindable(LONG code, IRZData* bag) {
  if (!m_findableSink) return E_INVALIDARG;
  ComPtr<IRZCallbackKey> sink = m_findableSink;
  return sink->OnCallback(code, 1, bag);
}

HRESULT STDMETHODCALLTYPE CZVUserInfoStoreFake::UpdateUserInfo(DWORD uin, DWORD mode, IRZData* fields) {
  const HRESULT hr = CFake::UpdateUserInfo(uin, mode, fields);
  m_updates.push_back({uin, mode, fields ? CopyBag(fields) : nullptr});
  return hr;
}

HRESULT CVideoMiniPicServiceFake::GetMiniPic(LPCWSTR address, BSTR* localFile, IVideoMiniPicCallback* sink) {
  CFake::GetMiniPic(address, localFile, sink);
  if (!address || !localFile) return E_INVALIDARG;
  *localFile = nullptr;
  const std::u16string key = address;
  // The request is kept even when a local file is known, and also without a sink, which Reply then
  // refuses.
  m_requests.push_back({key, ComPtr<IVideoMiniPicCallback>(sink)});
  // An address without a file still succeeds, with *localFile null. A file is returned as a newly
  // allocated BSTR, which the caller must free.
  if (auto it = m_files.find(key); it != m_files.end())
    *localFile = SysAllocStringLen(it->second.data(), static_cast<UINT>(it->second.size()));
  return S_OK;
}

HRESULT CVideoMiniPicServiceFake::Reply(std::size_t index, LONG code, IRZData* bag) {
  if (index >= m_requests.size() || !m_requests[index].sink) return E_INVALIDARG;
  ComPtr<IVideoMiniPicCallback> sink = m_requests[index].sink;
  return sink->OnMiniPicReady(code, m_requests[index].address.c_str(), bag);
}

HRESULT CZVChatSendExtFake::HasZelvoUserRight(BOOL* allowed) {
  CFake::HasZelvoUserRight(allowed);
  if (!allowed) return E_INVALIDARG;
  // When allow is false, the caller's preset stays as it was; FALSE is not written.
  if (allow) *allowed = TRUE;
  return S_OK;
}

HRESULT CZVChatSendExtFake::SendMsgEx(BSTR text, IRZArray* items, IRZData* bag) {
  CFake::SendMsgEx(text, items, bag);
  DWORD count = 0;
  if (items) items->GetCount(&count);
  sent.push_back({text ? std::u16string(text) : std::u16string(), count, CopyBag(bag)});
  // Runs after the message is added to sent, so the hook can already examine it.
  if (afterSend) afterSend();
  return S_OK;
}

CZVChatSendExtFake* InstallChatSendExt(HostWorld& world) {
  return world.InstallListener<CZVChatSendExtFake, IZVChatSendExt>();
}

}  // namespace host
