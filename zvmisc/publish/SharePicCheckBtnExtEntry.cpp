/*
 * Takes share requests from the host, runs them as pending requests and passes their outcomes back
 * through the callback stored in each request's bag. GetExtPointHandler gives out a handler per
 * extension point; SharePicture and ShareToZelvo start the work, and the two result methods finish
 * it. Picture shares sit in one table per point, keyed by path, and text publishes in a list. A
 * request can report from inside its own Start, so the order of table entry, start and removal
 * matters throughout.
 */
#include "publish/SharePicCheckBtnExtEntry.h"

#include <new>

#include "foundation/Paths.h"
#include "foundation/RegisteredObjects.h"
#include "trellis/FS.h"
#include "zelvo/Zelvo.h"

namespace {
// The check button's host receives -2 or -4. A direct share's host receives -2 or -3 for a share
// that ran and -4 for one that could not begin.
constexpr LONG kCodeSuccess = -2;
constexpr LONG kCodeFailure = -3;
constexpr LONG kCodeRefused = -4;
constexpr LONG kCodeCancelled = -6;

using HandlerSink = CSharePicCheckBtnHandlerSink<CSharePicCheckBtnExtEntry>;

// "extId": the extension id as the 16 bytes of the Windows GUID struct (Data1, Data2,
// Data3 little-endian, then Data4), written byte by byte.
HRESULT SetExtId(IRZData* bag) {
  const GUID& id = ShareExtPoints::ShareExtensionId;
  BYTE bytes[16];
  // Shifting makes the order independent of the machine: a Data1 of 0x11223344 gives 44 33 22 11.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(id.Data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) bytes[4 + i] = static_cast<BYTE>(id.Data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) bytes[6 + i] = static_cast<BYTE>(id.Data3 >> (8 * i));
  // Data4 is already a byte array and is copied in order.
  for (int i = 0; i < 8; ++i) bytes[8 + i] = id.Data4[i];
  return bag->SetBytes(u"extId", bytes, sizeof bytes);
}

// Empty when the bag is null, has no callback, or holds an object without this interface; callers
// then have nobody to report to.
ComPtr<IRZDataCallback> CallbackOf(IRZData* bag) {
  ComPtr<IUnknown> held;
  if (!bag || FAILED(bag->GetUnknown(u"strUploadImageCallback", held.ReleaseAndGetAddressOf()))) return {};
  return QueryAs<IRZDataCallback>(held.Get());
}

// The check button's outcome to the host: -2 {"extId", "bSucceed" TRUE} or -4 {"extId",
// "bSucceed" FALSE, "strErrorText"}.
void ReportCheckBtnOutcome(IRZDataCallback* callback, bool succeeded) {
  ComPtr<IRZData> bag;
  if (!callback || !Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return;
  SetExtId(bag.Get());
  bag->SetBool(u"bSucceed", succeeded ? TRUE : FALSE);
  if (!succeeded) bag->SetStr(u"strErrorText", LoadBundleString(u"Zelvo_ShareImage_Error").c_str());
  callback->OnDataCallback(succeeded ? kCodeSuccess : kCodeRefused, bag.Get());
}

}  // namespace

CSharePicCheckBtnExtEntry::CSharePicCheckBtnExtEntry()
    : m_checkBtnResultSink(this), m_directHandler(this), m_directResultSink(this) {
  RegisterCallback<HandlerSink::kSlot_GetCheckBtnInfo>(HandlerHolder(), &CSharePicCheckBtnExtEntry::GetCheckBtnInfo);
  RegisterCallback<HandlerSink::kSlot_SharePicture>(HandlerHolder(), &CSharePicCheckBtnExtEntry::SharePicture);
  // Both result sinks have the same type and slot; keeping two of them is what lets a result reach
  // the method, and so the table, of its own point.
  RegisterCallback<ResultSink::kSlot_OnDataCallback>(m_checkBtnResultSink,
                                                     &CSharePicCheckBtnExtEntry::OnCheckBtnShareResult);
  RegisterCallback<DirectHandlerSink::kSlot_ShareToZelvo>(m_directHandler, &CSharePicCheckBtnExtEntry::ShareToZelvo);
  RegisterCallback<ResultSink::kSlot_OnDataCallback>(m_directResultSink,
                                                     &CSharePicCheckBtnExtEntry::OnDirectShareResult);
}

// The tables are moved into locals first, so a removal that runs while the requests are being
// destroyed meets empty members instead of a container in the middle of clear().
CSharePicCheckBtnExtEntry::~CSharePicCheckBtnExtEntry() {
  // Requests first (a request in the middle of its own call stays alive until it
  // returns; its report then finds the result sinks detached).
  Table checkBtn = std::move(m_checkBtnRequests);
  Table direct = std::move(m_directRequests);
  std::list<std::shared_ptr<CTextPublishRequest>> texts = std::move(m_textPublishes);
  // Each text publish was given a callback that captures this, so the link is cut before the list
  // lets go of it.
  for (const auto& text : texts) text->ForgetOwner();
  checkBtn.clear();
  direct.clear();
  texts.clear();
  // A sink that something else still references outlives the entry, so its handlers, which lead
  // back here, are cleared before the holders release it.
  for (ResultSink* sink : {m_checkBtnResultSink.Get(), m_directResultSink.Get()})
    if (sink) sink->ClearHandlers();
  if (DirectHandlerSink* sink = m_directHandler.Get()) sink->ClearHandlers();
  m_checkBtnResultSink.ReleaseSink();
  m_directHandler.ReleaseSink();
  m_directResultSink.ReleaseSink();
}

HRESULT STDMETHODCALLTYPE CSharePicCheckBtnExtEntry::GetExtPointHandler(const GUID* point, DWORD_PTR, DWORD_PTR,
                                                                        IUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!point) return S_OK;
  if (*point == ShareExtPoints::CheckButtonPoint) return HandOutHandler(out);
  if (*point == ShareExtPoints::DirectSharePoint) {
    IShareToZelvoHandler* handler = m_directHandler.Interface();
    if (!handler) return E_OUTOFMEMORY;
    // This is the reference the caller receives and must release.
    handler->AddRef();
    *out = handler;
  }
  return S_OK;
}

HRESULT CSharePicCheckBtnExtEntry::GetCheckBtnInfo(const GUID* extId, DWORD_PTR, DWORD_PTR, IRZData** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!extId || *extId != ShareExtPoints::ShareExtensionId) return E_INVALIDARG;
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_FAIL;
  // Enabled only when IsRegZelvo is true and IsLimitUserRight returns exactly 0; a disabled button
  // still gets a full bag and S_OK.
  const BOOL enable =
      ZVUser::API::IsRegZelvo(0) && ZVPermission::API::IsLimitUserRight(nullptr, nullptr, 0) == 0 ? TRUE : FALSE;
  bag->SetStr(u"text", LoadBundleString(u"Zelvo_ContactPanel_Tip").c_str());
  bag->SetBool(u"bDefaultSetValue", TRUE);
  bag->SetBool(u"bEnable", enable);
  *out = bag.Detach();
  return S_OK;
}

HRESULT CSharePicCheckBtnExtEntry::SharePicture(DWORD_PTR, DWORD_PTR, IRZData* request, DWORD_PTR) {
  if (!request) return E_INVALIDARG;
  ComPtr<IUnknown> alive(GetControllingUnknown());  // the host may release the entry from its callback
  OnReport(u"0x8001b42");
  const HRESULT hr = com::Guarded([&] { return BeginCheckBtnShare(request); });
  // The host learns of a refusal twice, by the return value and by a -4 callback. A share that
  // already reported comes back as S_OK, so it is not reported again here.
  if (FAILED(hr)) ReportCheckBtnOutcome(CallbackOf(request).Get(), false);
  return hr;
}

HRESULT CSharePicCheckBtnExtEntry::BeginCheckBtnShare(IRZData* request) {
  if (!request) return E_INVALIDARG;
  const CRZStringW path = Util::Data::GetRZDataStr(request, u"strImagePath");
  // A second share of a path still pending is refused, while the first runs on undisturbed.
  if (path.IsEmpty() || m_checkBtnRequests.count(path.str())) return E_FAIL;
  auto share = std::make_shared<CSharePicRequest>();
  // Entered before Start, so a report made inside Start finds the entry and removes it.
  m_checkBtnRequests[path.str()] = share;
  share->SetResultCallback(m_checkBtnResultSink.Interface());
  if (share->Start(request)) return S_OK;
  // A failed start has normally reported (and left the table) from inside Start.
  auto it = m_checkBtnRequests.find(path.str());
  // The pointer is compared because the host's callback may have begun a new share of the same
  // path during Start; that one must stay.
  if (it != m_checkBtnRequests.end() && it->second == share) m_checkBtnRequests.erase(it);
  return share->HasReported() ? S_OK : E_FAIL;
}

HRESULT CSharePicCheckBtnExtEntry::ShareToZelvo(LPCWSTR content, LPCWSTR picturePath, IRZDataCallback* callback) {
  if (!content) return E_FAIL;
  ComPtr<IUnknown> alive(GetControllingUnknown());
  return com::Guarded([&]() -> HRESULT {
    // A missing path or file does not refuse the request: the text is published without a picture.
    if (!picturePath || !FS::FileExists(picturePath)) return PublishTextOnly(content, callback);
    ComPtr<IRZData> bag;
    if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_FAIL;
    // The same field names as in a check-button request, so CSharePicRequest, CallbackOf and
    // RemoveRequest work for both points.
    bag->SetStr(u"strContent", content);
    bag->SetStr(u"strImagePath", picturePath);
    if (callback) bag->SetUnknown(u"strUploadImageCallback", callback);
    // The caller gets S_OK even for a refused start; the refusal shows only in the -4 callback,
    // and without a callback it is silent.
    if (FAILED(BeginDirectShare(bag.Get())) && callback) {
      ComPtr<IRZData> refused;
      if (Util::Data::CreateRZData(refused.ReleaseAndGetAddressOf())) {
        // Reports on this point use szContent and szPicPath, not the strContent and strImagePath
        // of the request bag.
        refused->SetStr(u"szContent", content);
        refused->SetStr(u"szPicPath", picturePath);
        callback->OnDataCallback(kCodeRefused, refused.Get());
      }
    }
    return S_OK;
  });
}

HRESULT CSharePicCheckBtnExtEntry::BeginDirectShare(IRZData* request) {
  if (!request) return E_FAIL;
  const CRZStringW path = Util::Data::GetRZDataStr(request, u"strImagePath");
  if (path.IsEmpty() || m_directRequests.count(path.str())) return E_FAIL;
  auto share = std::make_shared<CSharePicRequest>();
  share->SetResultCallback(m_directResultSink.Interface());
  const BOOL started = share->Start(request);
  // Entered only while it still waits: a request that reported from inside Start (at
  // once, or through a service that answered synchronously) is finished.
  if (started && !share->HasReported()) m_directRequests[path.str()] = share;
  // A share that has already reported counts as begun, which keeps ShareToZelvo from sending a -4
  // after its real result.
  return started || share->HasReported() ? S_OK : E_FAIL;
}

HRESULT CSharePicCheckBtnExtEntry::PublishTextOnly(LPCWSTR content, IRZDataCallback* callback) {
  if (!content) return E_FAIL;
  // Capturing this is sound only while the entry lives, hence ForgetOwner in the destructor. The
  // local publish keeps the object alive if this callback removes it from the list during Start.
  auto publish = std::make_shared<CTextPublishRequest>([this](CTextPublishRequest* done) {
    m_textPublishes.remove_if([done](const std::shared_ptr<CTextPublishRequest>& held) { return held.get() == done; });
  });
  // Listed before Start, so a publish that finishes at once can be found and removed.
  m_textPublishes.push_back(publish);
  const HRESULT hr = publish->Start(content, callback);
  if (FAILED(hr)) {
    // Does nothing if the callback has already removed it.
    m_textPublishes.remove(publish);
    return E_FAIL;
  }
  return S_OK;
}

void CSharePicCheckBtnExtEntry::RemoveRequest(Table& table, IRZData* data) {
  const CRZStringW path = Util::Data::GetRZDataStr(data, u"strImagePath");
  auto it = table.find(path.str());
  // Compares the bag's address, not its contents: a late report from an old share of a path leaves
  // a newer share of that path in the table.
  if (it != table.end() && it->second->RequestBag() == data) table.erase(it);
}

HRESULT CSharePicCheckBtnExtEntry::OnCheckBtnShareResult(LONG code, IRZData* data) {
  if (!data) return E_INVALIDARG;
  ComPtr<IUnknown> alive(GetControllingUnknown());
  // Removed before the host is told, so its callback can share the same path again without being
  // refused as a duplicate.
  RemoveRequest(m_checkBtnRequests, data);
  // A cancelled share ends without any word to the host.
  if (code == kCodeCancelled) return S_OK;
  // Any code other than -2 becomes a refusal, so a failure of -3 arrives as -4.
  ReportCheckBtnOutcome(CallbackOf(data).Get(), code == kCodeSuccess);
  return S_OK;
}

HRESULT CSharePicCheckBtnExtEntry::OnDirectShareResult(LONG code, IRZData* data) {
  if (!data) return E_INVALIDARG;
  ComPtr<IUnknown> alive(GetControllingUnknown());
  const CRZStringW content = Util::Data::GetRZDataStr(data, u"strContent");
  const CRZStringW path = Util::Data::GetRZDataStr(data, u"strImagePath");
  RemoveRequest(m_directRequests, data);
  ComPtr<IRZDataCallback> callback = CallbackOf(data);
  // The request has left the table by now, so a missing callback costs only the report.
  if (!callback) return E_FAIL;
  ComPtr<IRZData> bag;
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_FAIL;
  bag->SetStr(u"szContent", content.c_str());
  bag->SetStr(u"szPicPath", path.c_str());
  // Unlike the check button, this point does report a cancelled share: -6 arrives as -3.
  callback->OnDataCallback(code == kCodeSuccess ? kCodeSuccess : kCodeFailure, bag.Get());
  return S_OK;
}
