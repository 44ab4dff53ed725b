// The microblog core's client-server job and codec bases.
//
// A job sends one request at a time: SendData encodes the request with the job's codec,
// hands the bytes to the core's transport for command "wCsCmdNo:" of the request bag,
// and, on the user-interface thread, decodes the reply with the same codec, calls
// ParseReply and reports (event code, sequence, result bag) to the callback key. A
// transport failure, a time-out or a malformed reply is reported as event -3 (the solo
// job) or -4 (the batch job) with the request bag. The job is busy from SendData until
// that report has been made. A job destroyed while busy drops its pending report.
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

  // The job's scene data (null when the job has none); not referenced for the caller.
  IRZData* GetSceneData() const { return m_scene.Get(); }
  void SetSceneData(IRZData* scene) { m_scene = scene; }

 private:
  ComPtr<IRZData> m_scene;
};

class CZVCsSoloJobV : public ZVCsJobBase {
 public:
  CZVCsSoloJobV();
  ~CZVCsSoloJobV() override;

  // Makes the codec of the job's command (one reference).
  virtual HRESULT CreateCodec(ICmdCodec** out) = 0;
  // Turns a decoded reply into the event code and result bag given to the callback.
  virtual HRESULT ParseReply(IRZData* reply, IRZData* request, LONG* eventCode, IRZData** result) = 0;

  // E_INVALIDARG for a null request or callback; E_FAIL while busy or when the request
  // cannot be encoded; otherwise S_OK with the request's sequence number in *outSequence
  // (which may be null).
  HRESULT SendData(IRZData* request, IRZCallbackKey* callback, DWORD* outSequence);
  bool IsWorking() const;

 protected:
  // The event code reported for a failure before or after the server answered.
  virtual LONG FailureEvent() const { return -3; }

 private:
  struct Pending;
  std::shared_ptr<Pending> m_pending;  // non-null while busy
};

// The batch variant: the same contract, failures reported as event -4.
class CZVCsBatJobV : public CZVCsSoloJobV {
 protected:
  LONG FailureEvent() const override { return -4; }
};

// The core's codec base: writes the command head ("cSubCmd" as a BYTE) and then calls
// CodeRequestBody; decodes the head and then calls DecodeReplyBody.
class CZVCmdCodecBase : public CCmdCodecBase {
 public:
  void SetCodeStruct() final;
  void SetDecodeStruct(IRZData* reply) final;
  virtual void CodeRequestBody() = 0;
  virtual void DecodeReplyBody(IRZData* reply) = 0;
};

namespace ZVNetwork::API {
// A new request bag stamped with WORD "wCsCmdNo:" = command and BYTE "cSubCmd" =
// subCommand (and the scene's fields, when scene is given); one reference.
bool CreateCmdData(WORD command, BYTE subCommand, IRZData** out, IRZData* scene);
}  // namespace ZVNetwork::API
