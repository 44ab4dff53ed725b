// The microblog core's client-server job and codec bases.
//
// A job sends one request at a time: it encodes the request with the job's codec, hands
// the bytes to the core's transport for command "wCsCmdNo:" of the request bag, and, on
// the user-interface thread, decodes the reply with the same codec, calls the job's
// ParseReply and reports (event code, sequence, result bag) to the callback key. A
// transport failure, a time-out or a malformed reply is reported as event -3 (the solo
// job) or -4 (the batch job) with the request bag. The job is busy from a successful
// send until that report has been made (the callback may send the next request). A job
// destroyed while busy drops its pending report.
#pragma once

#include <memory>

#include "trellis/CmdCodec.h"
#include "trellis/RZCore.h"

class ZVCsJobBase {
 public:
  ZVCsJobBase();
  virtual ~ZVCsJobBase();
  ZVCsJobBase(const ZVCsJobBase&) = delete;
  ZVCsJobBase& operator=(const ZVCsJobBase&) = delete;

  // Makes the codec of the job's command (one reference).
  virtual HRESULT CreateCodec(ICmdCodec** out) = 0;

  // The job's scene data (null when the job has none); not referenced for the caller.
  IRZData* GetSceneData() const { return m_scene.Get(); }
  void SetSceneData(IRZData* scene) { m_scene = scene; }

  bool IsWorking() const;

 protected:
  // Encodes and sends request; the outcome goes to callback (null: to the callback set
  // later with SetPendingCallback, or to nobody). E_INVALIDARG for a null request;
  // E_FAIL while busy, without a command or when the request cannot be encoded; else S_OK
  // with the request's sequence number in *outSequence (which may be null).
  HRESULT Transmit(IRZData* request, IRZCallbackKey* callback, DWORD* outSequence);
  // The callback of the request in flight (nothing when idle).
  void SetPendingCallback(IRZCallbackKey* callback);
  // The sequence number of the request in flight, 0 when idle.
  DWORD PendingSequence() const;

 private:
  struct Pending;
  friend struct Pending;
  // A decoded reply: *event and *result for the callback; *finished false keeps the job
  // waiting for more (until the time-out). A failure result reports the failure event.
  virtual HRESULT OnReply(IRZData* reply, IRZData* request, LONG* event, ComPtr<IRZData>* result, bool* finished) = 0;
  virtual LONG FailureEvent() const = 0;

  ComPtr<IRZData> m_scene;
  std::shared_ptr<Pending> m_pending;  // non-null while busy
};

// One command at a time; failures are event -3.
class CZVCsSoloJobV : public ZVCsJobBase {
 public:
  // Turns a decoded reply into the event code and result bag given to the callback.
  // context: the request bag that was sent.
  virtual HRESULT ParseReply(IRZData* reply, IRZData* context, LONG* eventCode, IRZData** result) = 0;

  // E_INVALIDARG for a null request; otherwise Transmit's result. Without a callback the
  // outcome reaches nobody (a request sent and forgotten).
  HRESULT SendData(IRZData* request, IRZCallbackKey* callback, DWORD* outSequence);

 private:
  HRESULT OnReply(IRZData* reply, IRZData* request, LONG* event, ComPtr<IRZData>* result, bool* finished) final;
  LONG FailureEvent() const final { return -3; }
};

// The batch variant: the request is sent first and its owner saved afterwards
// (SaveCallbackPtr); failures are event -4. The job keeps the last reply ParseReply
// stored. The report carries the decoded reply of the request.
class CZVCsBatJobV : public ZVCsJobBase {
 public:
  CZVCsBatJobV();
  ~CZVCsBatJobV() override;

  // Turns a decoded reply into the event code; *finished TRUE ends the request (this
  // transport gives one reply per request, so an unfinished request ends in the
  // time-out's failure). context: the bag saved with SaveCallbackPtr (null when none was).
  virtual HRESULT ParseReply(BOOL* finished, IRZData* reply, IRZData* context, LONG* eventCode) = 0;

  // Transmit without a callback; the owner follows with SaveCallbackPtr.
  HRESULT InternalSendData(IRZData* request);
  // The owner of the request in flight: its callback, the context bag given to
  // ParseReply, and the request's sequence number into *outSequence (may be null; 0 when
  // idle). Nothing is kept when the job is idle.
  void SaveCallbackPtr(IRZCallbackKey* callback, IRZData* context, DWORD* outSequence);

  // The reply stored last (null when none); not referenced for the caller.
  IRZData* LastReply() const { return m_lastReply.Get(); }

 protected:
  void StoreReply(IRZData* reply) { m_lastReply = reply; }

 private:
  HRESULT OnReply(IRZData* reply, IRZData* request, LONG* event, ComPtr<IRZData>* result, bool* finished) final;
  LONG FailureEvent() const final { return -4; }

  ComPtr<IRZData> m_context;
  ComPtr<IRZData> m_lastReply;
};

// The core's codec base: writes the command head (WORD "wSubCmd") and then calls
// CodeRequestBody; decodes the head and then calls DecodeReplyBody. Codecs are counted
// objects made by their class's factory.
class CZVCmdCodecBase : public CCmdCodecBase {
 public:
  void SetCodeStruct() final;
  void SetDecodeStruct(IRZData* reply) final;
  virtual void CodeRequestBody() = 0;
  virtual void DecodeReplyBody(IRZData* reply) = 0;
};

namespace ZVNetwork::API {
// A new request bag stamped with WORD "wCsCmdNo:" = command and WORD "wSubCmd" =
// subCommand (and the scene's fields, when scene is given); one reference.
bool CreateCmdData(WORD command, WORD subCommand, IRZData** out, IRZData* scene);
}  // namespace ZVNetwork::API
