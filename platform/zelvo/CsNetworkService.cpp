#include "zelvo/CsNetworkService.h"

#include <memory>
#include <vector>

#include "standin/Journal.h"
#include "zelvo/CsJob.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

class CCsNetworkService;

// One request: a job of the core's transport whose codec is the caller's, and whose
// outcome goes to the caller's reply sink.
class CRequestJob final : public CZVCsSoloJobV {
 public:
  explicit CRequestJob(ICmdCodec* codec) : m_codec(codec) {}
  HRESULT CreateCodec(ICmdCodec** out) override {
    *out = ComPtr<ICmdCodec>(m_codec).Detach();
    return *out ? S_OK : E_FAIL;
  }
  HRESULT ParseReply(IRZData* reply, IRZData*, LONG* eventCode, IRZData** result) override {
    *eventCode = -2;
    *result = ComPtr<IRZData>(reply).Detach();
    return S_OK;
  }
  using ZVCsJobBase::Transmit;

 private:
  ComPtr<ICmdCodec> m_codec;
};

class CCsNetworkService final : public com::ComObject<ICsNetworkService> {
 public:
  HRESULT STDMETHODCALLTYPE SendRequest(IRZData* request, ICmdCodec* codec, ICsReplySink* sink) override;

 private:
  // Hands the outcome of a request to its sink and forgets the request.
  class CRelay final : public com::ComObject<IRZCallbackKey> {
   public:
    CRelay(CCsNetworkService* service, ICsReplySink* sink) : m_service(service), m_sink(sink) {}
    HRESULT STDMETHODCALLTYPE OnCallback(LONG code, DWORD, IRZData* bag) override {
      ComPtr<ICsReplySink> sink = std::move(m_sink);
      ComPtr<CRelay> self(this);  // the job goes below, and with it its hold on this relay
      if (m_service) m_service->Forget(this);
      if (!sink) return S_OK;
      Standin::Record("zelvo", "ICsReplySink::Deliver", code == -2 ? "reply" : "time-out");
      return code == -2 ? sink->OnRecvReply(bag) : sink->OnTimeOut();
    }
    CCsNetworkService* m_service;  // not referenced: the service owns the relay's job
    ComPtr<ICsReplySink> m_sink;
  };
  struct Request {
    std::unique_ptr<CRequestJob> job;
    CRelay* relay;
  };

  ~CCsNetworkService() override {
    for (Request& r : m_requests) r.relay->m_service = nullptr;
  }
  void Forget(CRelay* relay) {
    for (auto it = m_requests.begin(); it != m_requests.end(); ++it) {
      if (it->relay != relay) continue;
      // The job has reported and is idle: it may go now.
      std::unique_ptr<CRequestJob> job = std::move(it->job);
      m_requests.erase(it);
      return;
    }
  }

  std::vector<Request> m_requests;
};

HRESULT CCsNetworkService::SendRequest(IRZData* request, ICmdCodec* codec, ICsReplySink* sink) {
  if (!request || !codec || !sink) {
    Standin::Record("zelvo", "ICsNetworkService::SendRequest", "refused: null argument");
    return E_INVALIDARG;
  }
  return com::Guarded([&]() -> HRESULT {
    auto job = std::make_unique<CRequestJob>(codec);
    ComPtr<CRelay> relay = com::MakeCom<CRelay>(this, sink);
    if (!relay) return E_OUTOFMEMORY;
    m_requests.push_back({std::move(job), relay.Get()});
    CRequestJob* sent = m_requests.back().job.get();
    const HRESULT hr = sent->Transmit(request, relay.Get(), nullptr);
    Standin::Record("zelvo", "ICsNetworkService::SendRequest", SUCCEEDED(hr) ? "sent" : "refused");
    if (FAILED(hr)) Forget(relay.Get());
    return hr;
  });
}

}  // namespace

namespace ZelvoStandin {
ComPtr<IUnknown> CreateCsNetworkService() {
  ComPtr<CCsNetworkService> service = com::MakeCom<CCsNetworkService>();
  return service ? ComPtr<IUnknown>(static_cast<ICsNetworkService*>(service.Get())) : ComPtr<IUnknown>();
}
}  // namespace ZelvoStandin
