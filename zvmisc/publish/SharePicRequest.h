// One picture share of the share-picture entry: checks that the user may send the
// picture, uploads it through the core's upload service, publishes a post with the
// address the upload returned, runs the verification-code resend when the service asks
// for a code, and reports the outcome once to the result callback.
//
// Outcome (OnDataCallback on the result callback, with the request's own copy of the
// caller's bag): -2 published; -3 failed, with "strErrorText" (the refusal's text, empty
// for a refused call); -6 the user cancelled the verification. Exactly one report ends a
// request; every failure is reported, so no caller waits for ever.
//
// Ownership: shared. The entry keeps the request in its table; a method that may report
// holds the request itself until it returns, so the entry may drop the request from
// inside the report (even from inside Start) and it is destroyed once, after the
// reporting call has returned. User-interface thread only.
#pragma once

#include <memory>

#include "com/Com.h"
#include "foundation/HostEventSink.h"
#include "trellis/RZCore.h"
#include "trellis/RZString.h"

class CSharePicRequest : public std::enable_shared_from_this<CSharePicRequest> {
 public:
  // Upload states (JudgeImage's scale) that the request itself reports.
  static constexpr int kStateTimeOut = 9;
  static constexpr int kStateUploadFail = 10;
  static constexpr int kStateNoPermission = 11;
  static constexpr int kStateFrequency = 6;
  // The host's status value of an offline user.
  static constexpr DWORD kStatusOffline = 20;

  CSharePicRequest();
  ~CSharePicRequest();
  CSharePicRequest(const CSharePicRequest&) = delete;
  CSharePicRequest& operator=(const CSharePicRequest&) = delete;

  // Keeps callback (one reference).
  void SetResultCallback(IRZDataCallback* callback);
  // Copies every field of request into the request's own bag and starts the upload.
  // FALSE for a null request or a bag that cannot be made, and when the share failed at
  // once (it has then been reported, from inside this call).
  BOOL Start(IRZData* request);

  // "strImagePath" and "strContent" of the request's bag (empty without one).
  CRZStringW GetImagePath() const;
  CRZStringW GetContent() const;
  // "cContentType" of the post: 0x01 text, 0x02 topic in the text, 0x04 picture.
  BYTE GetContentType() const;
  // The request's own bag (not referenced; null before Start).
  IRZData* RequestBag() const { return m_request.Get(); }
  // Whether the request has reported its outcome.
  bool HasReported() const { return m_reported; }

  // The core's replies (bound into the two reply sinks).
  HRESULT OnUploadResult(LONG code, DWORD key, IRZData* reply);
  HRESULT OnPublishReply(LONG code, DWORD key, IRZData* reply);

 private:
  using ReplySink = CRZCallbackKeySink<CSharePicRequest>;

  BOOL StartUpload();
  // Reports once; later calls do nothing.
  void NotifyResult(LONG code, const CRZStringW& text);
  void OnImageUploaded(const CRZStringW& itemPath, bool success, int state);
  void PublishWithPicture();
  void FailPublish(IRZData* reply);

  DWORD m_state = 0;  // 1 while an upload is under way
  CRZStringW m_pictureUrl;
  ComPtr<IRZData> m_request;
  ComPtr<IRZDataCallback> m_callback;
  DWORD m_uploadKey = 0;
  CHostEventSinkHolder<ReplySink> m_uploadSink;
  ComPtr<IRZData> m_publishBag;
  CHostEventSinkHolder<ReplySink> m_publishSink;
  bool m_reported = false;
};
