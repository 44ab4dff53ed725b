/*
 * Carries one picture share from the caller's bag to a published post, as a chain of steps driven
 * by service replies. Start copies the bag and StartUpload checks the conditions and hands over
 * the picture; the upload reply yields the address for the post, and the publish reply ends the
 * request or leads to a resend with a code. Three members steer the chain: m_state marks a running
 * upload, m_publishBag a post already built, m_reported an outcome already given. Failures after
 * the copy meet in NotifyResult, which lets one report through.
 */
#include "publish/SharePicRequest.h"

#include "coreaid/CoreAid.h"
#include "foundation/Paths.h"
#include "publish/PublishService.h"
#include "zelvo/Zelvo.h"

namespace {
constexpr LONG kCodeSuccess = -2;
constexpr LONG kCodeFailure = -3;
// Read from replies but not passed on: the caller sees a time-out as -3 with a text of its own.
constexpr LONG kCodeTimeOut = -5;
constexpr LONG kCodeCancelled = -6;
constexpr LONG kRetCodeFrequency = 301;

CRZStringW StrField(IRZData* bag, LPCWSTR key) { return Util::Data::GetRZDataStr(bag, key); }
}  // namespace

// Both sinks bind the same slot, so the sink a service was given decides which method receives its
// reply.
CSharePicRequest::CSharePicRequest() : m_uploadSink(this), m_publishSink(this) {
  RegisterCallback<ReplySink::kSlot_OnCallback>(m_uploadSink, &CSharePicRequest::OnUploadResult);
  RegisterCallback<ReplySink::kSlot_OnCallback>(m_publishSink, &CSharePicRequest::OnPublishReply);
}

CSharePicRequest::~CSharePicRequest() {
  // A reply the core still delivers to a sink it holds answers E_UNEXPECTED from now on.
  if (ReplySink* sink = m_uploadSink.Get()) sink->ClearHandlers();
  if (ReplySink* sink = m_publishSink.Get()) sink->ClearHandlers();
  // The handlers are cleared before this release because a service may hold its own reference to a
  // sink, which would otherwise call into a destroyed request.
  m_uploadSink.ReleaseSink();
  m_publishSink.ReleaseSink();
  m_publishBag.Reset();
  m_callback.Reset();
  m_request.Reset();
}

void CSharePicRequest::SetResultCallback(IRZDataCallback* callback) { m_callback = callback; }

BOOL CSharePicRequest::Start(IRZData* request) {
  if (!request) return FALSE;
  const std::shared_ptr<CSharePicRequest> self = weak_from_this().lock();  // may report from inside
  ComPtr<IRZData> bag;
  // A failure here returns FALSE without a report, since there is no bag yet to report with.
  if (!Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf()) || FAILED(request->CopyTo(bag.Get()))) return FALSE;
  // A repeated Start replaces the bag here, before StartUpload looks at m_state, so its refusal is
  // reported with the second bag.
  m_request = bag;
  return StartUpload();
}

CRZStringW CSharePicRequest::GetImagePath() const { return StrField(m_request.Get(), u"strImagePath"); }

CRZStringW CSharePicRequest::GetContent() const { return StrField(m_request.Get(), u"strContent"); }

// The bits add up: "see #cats# here" with a picture gives 0x01 + 0x02 + 0x04 = 0x07, and an empty
// text with a picture gives 0x04.
BYTE CSharePicRequest::GetContentType() const {
  BYTE type = 0;
  const CRZStringW content = GetContent();
  if (!content.IsEmpty()) type |= Publish::kContentText;
  if (!GetImagePath().IsEmpty()) type |= Publish::kContentPicture;
  if (HasTopicElement(content.c_str())) type |= Publish::kContentTopic;
  return type;
}

void CSharePicRequest::NotifyResult(LONG code, const CRZStringW& text) {
  if (m_reported) return;
  // Set before the callback runs, so a report made from inside it does nothing. It is set without
  // a callback too, which still ends the request.
  m_reported = true;
  if (!m_callback || !m_request) return;
  // Held for the call: the receiver may drop the request (and with it these members).
  ComPtr<IRZData> bag = m_request;
  ComPtr<IRZDataCallback> callback = m_callback;
  bag->SetStr(u"strImagePath", GetImagePath().c_str());
  // A success or a cancel adds no strErrorText, so its presence can mark a failure.
  if (code == kCodeFailure) bag->SetStr(u"strErrorText", text.c_str());
  callback->OnDataCallback(code, bag.Get());
}

BOOL CSharePicRequest::StartUpload() {
  const CRZStringW path = GetImagePath();
  // A second Start during an upload ends the whole request: the report sets m_reported, and the
  // first upload's reply is then ignored.
  if (path.IsEmpty() || m_state != 0) {
    NotifyResult(kCodeFailure, {});
    return FALSE;
  }
  if (!ZVPermission::API::IsAllowSendPic()) {
    NotifyResult(kCodeFailure, GetUploadStateText(kStateNoPermission));
    return FALSE;
  }
  // Starts as offline so that a status lookup which writes nothing counts as offline.
  DWORD status = kStatusOffline;
  CRZStringW statusText;
  Util::Contact::GetStatus(Util::Contact::GetSelfUin(), &status, &statusText);
  if (status == kStatusOffline) {
    NotifyResult(kCodeFailure, GetUploadStateText(kStateUploadFail));
    return FALSE;
  }
  const int judged = ZelvoImageHelper::JudgeImage(path.c_str());
  // 1 is the one verdict that passes. Any other value also selects the text, for example 3 for a
  // picture that is too big.
  if (judged != 1) {
    NotifyResult(kCodeFailure, GetUploadStateText(judged));
    return FALSE;
  }

  ComPtr<IRZArray> items;
  ComPtr<IRZData> item;
  if (!Util::Data::CreateRZArray(items.ReleaseAndGetAddressOf()) ||
      !Util::Data::CreateRZData(item.ReleaseAndGetAddressOf()) || FAILED(item->SetByte(u"cUploadType", 2)) ||
      FAILED(item->SetStr(u"strImageFullPath", path.c_str())) || FAILED(items->AddData(item.Get()))) {
    NotifyResult(kCodeFailure, GetUploadStateText(kStateUploadFail));
    return FALSE;
  }
  ComPtr<IZVImageUploadService> service;
  if (!GetImageUploadService(&service)) {
    // Without the service no reply would ever come.
    NotifyResult(kCodeFailure, GetUploadStateText(kStateUploadFail));
    return FALSE;
  }
  // Uploading before the call: a service that replies from inside it finds the request
  // in the state its reply expects.
  m_state = 1;
  if (SUCCEEDED(service->UploadImages(items.Get(), m_uploadSink.Interface(), &m_uploadKey))) return TRUE;
  m_state = 0;
  ComPtr<IRZData> failed;
  if (Util::Data::CreateRZData(failed.ReleaseAndGetAddressOf())) failed->SetArray(u"arrUploadResult", items.Get());
  // The refusal takes the path of a failed reply. The items carry no iRetCode, so the text is the
  // general upload failure; a null bag leads to the same text.
  OnUploadResult(kCodeFailure, m_uploadKey, failed.Get());
  return FALSE;
}

HRESULT CSharePicRequest::OnUploadResult(LONG code, DWORD, IRZData* reply) {
  const std::shared_ptr<CSharePicRequest> self = weak_from_this().lock();
  m_state = 0;
  if (m_reported) return S_OK;
  ComPtr<IRZArray> results;
  // A time-out may come without results, so the code is still consulted for the text.
  if (!reply || FAILED(reply->GetArray(u"arrUploadResult", results.ReleaseAndGetAddressOf())) || !results) {
    NotifyResult(kCodeFailure, GetUploadStateText(code == kCodeTimeOut ? kStateTimeOut : kStateUploadFail));
    return E_FAIL;
  }
  DWORD count = 0;
  results->GetCount(&count);
  // Stops at the first report or post, so two results for the same path cannot publish twice.
  for (DWORD i = 0; i < count && !m_reported && !m_publishBag; ++i) {
    ComPtr<IRZData> result;
    if (FAILED(results->GetData(i, result.ReleaseAndGetAddressOf())) || !result) continue;
    const CRZStringW itemPath = StrField(result.Get(), u"strImageFullPath");
    // Overwritten for each result, even for another picture's; it is used only after the path of
    // the same result has matched.
    m_pictureUrl = StrField(result.Get(), u"strRetUrl");
    if (code == kCodeTimeOut) {
      OnImageUploaded(itemPath, false, kStateTimeOut);
    } else if (code == kCodeSuccess) {
      OnImageUploaded(itemPath, true, 0);
    } else {
      // Stays 0 when the field is absent. 301 selects the frequency text; another value, such as
      // 7, the general one.
      LONG retCode = 0;
      result->GetInt(u"iRetCode", &retCode);
      OnImageUploaded(itemPath, false, retCode == kRetCodeFrequency ? kStateFrequency : kStateUploadFail);
    }
  }
  // A reply that carried nothing for this request's picture would leave it waiting.
  if (!m_reported && !m_publishBag) NotifyResult(kCodeFailure, GetUploadStateText(kStateUploadFail));
  return S_OK;
}

void CSharePicRequest::OnImageUploaded(const CRZStringW& itemPath, bool success, int state) {
  if (!success) {
    NotifyResult(kCodeFailure, GetUploadStateText(state));
    return;
  }
  // Another picture's success is passed over. If no result matches, the check after the caller's
  // loop ends the request.
  if (!(itemPath == GetImagePath())) return;
  if (m_pictureUrl.IsEmpty()) {
    // An upload without an address would publish a post without its picture.
    NotifyResult(kCodeFailure, GetUploadStateText(kStateUploadFail));
    return;
  }
  PublishWithPicture();
}

void CSharePicRequest::PublishWithPicture() {
  ComPtr<IZVPublishService> service;
  ComPtr<IRZData> bag;
  ComPtr<IRZArray> pictures;
  ComPtr<IRZData> picture;
  if (!GetPublishService(&service) || !Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf()) ||
      !Util::Data::CreateRZArray(pictures.ReleaseAndGetAddressOf()) ||
      !Util::Data::CreateRZData(picture.ReleaseAndGetAddressOf())) {
    NotifyResult(kCodeFailure, {});
    return;
  }
  const CRZStringW content = GetContent();
  // The fields go in as head, arrPicUrl, then empty proofs, an order the tests pin down. The first
  // failing step skips the rest.
  HRESULT hr = FillPostHead(bag.Get(), GetContentType(), content.c_str());
  if (SUCCEEDED(hr)) hr = picture->SetStr(u"strPicUrl", m_pictureUrl.c_str());
  if (SUCCEEDED(hr)) hr = picture->SetStr(u"strPicUrlEx", u"");
  if (SUCCEEDED(hr)) hr = pictures->AddData(picture.Get());
  if (SUCCEEDED(hr)) hr = bag->SetArray(u"arrPicUrl", pictures.Get());
  if (SUCCEEDED(hr)) hr = AddEmptyProofs(bag.Get());
  if (FAILED(hr)) {
    NotifyResult(kCodeFailure, {});
    return;
  }
  // Stored before the call, so a reply from inside Publish finds the bag it may have to resend.
  m_publishBag = bag;
  if (FAILED(service->Publish(bag.Get(), m_publishSink.Interface()))) NotifyResult(kCodeFailure, {});
}

void CSharePicRequest::FailPublish(IRZData* reply) {
  // 0 stands for no result, and yields the network text when there is no bag.
  BYTE result = 0;
  if (reply && FAILED(reply->GetByte(u"cResult", &result))) result = 0;
  NotifyResult(kCodeFailure, GetPublishFailureText(result));
}

HRESULT CSharePicRequest::OnPublishReply(LONG code, DWORD, IRZData* reply) {
  const std::shared_ptr<CSharePicRequest> self = weak_from_this().lock();
  if (m_reported) return S_OK;
  if (code == kCodeTimeOut) {
    NotifyResult(kCodeFailure, LoadBundleString(u"Zelvo_SendFailure_NetWork"));
    return S_OK;
  }
  if (code != kCodeSuccess || !reply) {
    // -3, a reply without its bag, and codes the service does not document all end the
    // request: nothing else would.
    FailPublish(reply);
    return S_OK;
  }
  // Starts as absent so that a bag without cResult is not taken for a published post.
  BYTE result = Publish::kResultAbsent;
  if (FAILED(reply->GetByte(u"cResult", &result))) result = Publish::kResultAbsent;
  if (result == Publish::kResultPublished) {
    NotifyResult(kCodeSuccess, {});
    return S_OK;
  }
  if (result != Publish::kResultVerify && result != Publish::kResultVerifyAgain) {
    FailPublish(reply);
    return S_OK;
  }
  // The same bag and sink go out again, so the reply to the resend comes back here and may ask for
  // another code.
  switch (VerifyAndResend(reply, m_publishBag.Get(), m_publishSink.Interface())) {
    case VerifyOutcome::Resent:
      return S_OK;
    case VerifyOutcome::Cancelled:
      NotifyResult(kCodeCancelled, {});
      return E_FAIL;
    // After these three no reply will follow, so the request has to end here.
    case VerifyOutcome::NoPrompt:
    case VerifyOutcome::NoService:
    case VerifyOutcome::PublishFailed:
      NotifyResult(kCodeFailure, {});
      return S_OK;
  }
  return S_OK;
}
