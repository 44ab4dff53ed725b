#include "publish/TextPublishRequest.h"

#include <utility>

#include "publish/PublishService.h"

namespace {
constexpr LONG kCodeSuccess = -2;
constexpr LONG kCodeFailure = -3;
}  // namespace

CTextPublishRequest::CTextPublishRequest(DoneFn done) : m_done(std::move(done)), m_sink(this) {
  RegisterCallback<ReplySink::kSlot_OnCallback>(m_sink, &CTextPublishRequest::OnReply);
}

CTextPublishRequest::~CTextPublishRequest() {
  if (ReplySink* sink = m_sink.Get()) sink->ClearHandlers();
  m_sink.ReleaseSink();
  m_bag.Reset();
}

HRESULT CTextPublishRequest::Start(LPCWSTR content, IRZDataCallback* callback) {
  if (!content) return E_INVALIDARG;
  const std::shared_ptr<CTextPublishRequest> self = weak_from_this().lock();
  const bool topic = HasTopicElement(content);
  ComPtr<IZVPublishService> service;
  ComPtr<IRZData> bag;
  if (!GetPublishService(&service) || !Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) return E_FAIL;
  HRESULT hr =
      FillPostHead(bag.Get(), topic ? Publish::kContentText | Publish::kContentTopic : Publish::kContentText, content);
  if (SUCCEEDED(hr) && callback) hr = bag->SetUnknown(u"pRetSink", callback);
  if (SUCCEEDED(hr)) hr = AddEmptyProofs(bag.Get());
  if (FAILED(hr)) return E_FAIL;
  m_bag = bag;
  if (FAILED(service->Publish(bag.Get(), m_sink.Interface()))) Report(kCodeFailure);
  return S_OK;
}

void CTextPublishRequest::Report(LONG code) {
  if (m_reported) return;
  m_reported = true;
  ComPtr<IRZDataCallback> callback;
  ComPtr<IUnknown> held;
  if (m_bag && SUCCEEDED(m_bag->GetUnknown(u"pRetSink", held.ReleaseAndGetAddressOf())))
    callback = QueryAs<IRZDataCallback>(held.Get());
  ComPtr<IRZData> result;
  if (callback && Util::Data::CreateRZData(result.ReleaseAndGetAddressOf())) {
    result->SetStr(u"szContent", Util::Data::GetRZDataStr(m_bag.Get(), u"strContent").c_str());
    callback->OnDataCallback(code, result.Get());
  }
  if (DoneFn done = std::exchange(m_done, nullptr)) done(this);
}

HRESULT CTextPublishRequest::OnReply(LONG code, DWORD, IRZData* reply) {
  const std::shared_ptr<CTextPublishRequest> self = weak_from_this().lock();
  if (m_reported) return S_OK;
  if (code != kCodeSuccess || !reply) {
    Report(kCodeFailure);
    return S_OK;
  }
  BYTE result = Publish::kResultAbsent;
  if (FAILED(reply->GetByte(u"cResult", &result))) result = Publish::kResultAbsent;
  if (result == Publish::kResultPublished) {
    Report(kCodeSuccess);
  } else if (result == Publish::kResultVerify || result == Publish::kResultVerifyAgain) {
    if (VerifyAndResend(reply, m_bag.Get(), m_sink.Interface()) != VerifyOutcome::Resent) Report(kCodeFailure);
  } else {
    Report(kCodeFailure);
  }
  return S_OK;
}
