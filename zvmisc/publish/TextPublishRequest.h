// One text-only publish of the share-picture entry, with its own reply context: its
// request bag and its own reply sink, so that publishes in flight at the same time each
// get their own outcome and a verification resend sends its own text.
//
// Outcome, on the bag's "pRetSink" callback with a bag {"szContent"}: -2 published; -3
// refused, failed, timed out, cancelled at the verification prompt, or ended because
// the prompt or the publish service was missing. Exactly one report ends the publish;
// afterwards the request tells its owner through the done function (once), so the owner
// can drop it.
//
// Ownership: shared; a method that reports holds the request itself until it returns,
// so the owner may drop it from inside the report. User-interface thread only.
#pragma once

#include <functional>
#include <memory>

#include "com/Com.h"
#include "foundation/HostEventSink.h"
#include "trellis/RZCore.h"

class CTextPublishRequest : public std::enable_shared_from_this<CTextPublishRequest> {
 public:
  using DoneFn = std::function<void(CTextPublishRequest*)>;

  explicit CTextPublishRequest(DoneFn done);
  ~CTextPublishRequest();
  CTextPublishRequest(const CTextPublishRequest&) = delete;
  CTextPublishRequest& operator=(const CTextPublishRequest&) = delete;

  // Builds the request bag and sends it. E_INVALIDARG for a null content; E_FAIL
  // without the publish service or when the bag cannot be made (nothing is reported
  // then). A refused send is reported as -3 and answers S_OK, as every accepted start.
  HRESULT Start(LPCWSTR content, IRZDataCallback* callback);

  // The request bag (not referenced; null before Start).
  IRZData* RequestBag() const { return m_bag.Get(); }
  bool HasReported() const { return m_reported; }
  // The owner is going: the done function is forgotten uncalled.
  void ForgetOwner() { m_done = nullptr; }

  // The publish service's reply (bound into the reply sink).
  HRESULT OnReply(LONG code, DWORD key, IRZData* reply);

 private:
  using ReplySink = CRZCallbackKeySink<CTextPublishRequest>;
  void Report(LONG code);

  DoneFn m_done;
  ComPtr<IRZData> m_bag;
  CHostEventSinkHolder<ReplySink> m_sink;
  bool m_reported = false;
};
