// The two permission-flag queries of command 357 that the main panel's microblog item
// sends at login: the value of one flag (sub-command 0x109, a solo job) and which flags
// of a set are on (sub-command 0x187, a batch job). Each job makes its codec, builds its
// request with ZVNetwork::API::CreateCmdData and reports its reply to the owner's
// callback as CsJobEvent::kSuccess, or kFailure / kBatchFailure (foundation/CsJobReply.h).
//
// Replies are decoded strictly: a count or head past the data, a reply that ends early
// or a result type the query does not know is a broken reply, reported as a failure.
#pragma once

#include "trellis/CmdCodec.h"
#include "zelvo/CsJob.h"

namespace PermissionFlags {
constexpr WORD kCommand = 357;
constexpr WORD kGetFlagValue = 0x109;
constexpr WORD kGetFlagIds = 0x187;
// The flag whose value the first query asks: non-zero switches the friends' count off.
constexpr DWORD kFriendsCountFlag = 10270;
// The flags the second query asks about, in the order sent.
inline constexpr DWORD kAskedFlagIds[] = {1026, 3120, 3121, 3123, 3144, 3149, 3150, 3156};
// Size of the zero buffers "bufExt" and "acResv".
constexpr DWORD kReservedBytes = 64;
}  // namespace PermissionFlags

// What both queries' codecs share: the request up to its reserved buffer and the reply's
// head.
class CZVPermissionFlagCodecBase : public CZVCmdCodecBase {
 protected:
  // dwFromUin, dwToUin, the array ids (WORD count, DWORD items), dwResultType and the
  // buffer reserved (no head).
  void CodeFlagRequest(LPCWSTR ids, LPCWSTR reserved);
  // cResult (BYTE) and, when it is 0, dwUin, dwLastFlagId and dwResultType. TRUE when
  // the body goes on (the reply was accepted and read so far).
  bool DecodeReplyHead();
};

// Request: the shared part with arrRequestData and bufExt, then wStrBuff (WORD). Reply:
// the head, then arrResultData (WORD count) of records by the result type: 1 {dwFlagId},
// 2 {cFlagValue}, 3 {dwFlagId, cFlagValue}.
class CZVGetFlagValueCodec : public CZVPermissionFlagCodecBase {
 public:
  // A new codec with one reference; E_FAIL (out null) when it cannot be made.
  static HRESULT CreateInstance(ICmdCodec** out);
  void CodeRequestBody() override;
  void DecodeReplyBody(IRZData* reply) override;
};

// Request: the shared part with adwFlagIds and acResv, then wStrBuff (string, WORD head).
// Reply: the head and, only for result type 1, adwFlagIds (WORD count, DWORD items): the
// asked flags that are on.
class CZVGetFlagIdsCodec : public CZVPermissionFlagCodecBase {
 public:
  static HRESULT CreateInstance(ICmdCodec** out);
  void CodeRequestBody() override;
  void DecodeReplyBody(IRZData* reply) override;
};

// The value of flag kFriendsCountFlag for the own user (result type 3).
class CZVGetFlagValueJob : public CZVCsSoloJobV {
 public:
  explicit CZVGetFlagValueJob(IRZData* scene = nullptr) { SetSceneData(scene); }

  HRESULT CreateCodec(ICmdCodec** out) override;
  // kSuccess when "cResult" is 0, else kFailure; the result is the reply.
  HRESULT ParseReply(IRZData* reply, IRZData* context, LONG* eventCode, IRZData** result) override;

  // E_INVALIDARG without a callback; E_FAIL while a request is pending or when the
  // request cannot be made; otherwise the result of sending (the request's sequence into
  // *outSequence, which may be null).
  HRESULT SendGetFlagValue(IRZCallbackKey* callback, DWORD* outSequence);
};

// Which flags of kAskedFlagIds are on for the own user (result type 1).
class CZVGetFlagIdsJob : public CZVCsBatJobV {
 public:
  explicit CZVGetFlagIdsJob(IRZData* scene = nullptr) { SetSceneData(scene); }

  HRESULT CreateCodec(ICmdCodec** out) override;
  // "cResult" 0: the reply is stored and the event is kSuccess; else kBatchFailure.
  // *finished TRUE either way.
  HRESULT ParseReply(BOOL* finished, IRZData* reply, IRZData* context, LONG* eventCode) override;

  // E_INVALIDARG without a callback (as the solo job); E_FAIL while a request is pending
  // or when the request cannot be made; otherwise the result of sending, after which the
  // callback is saved with a new context bag.
  HRESULT Send(IRZCallbackKey* callback, DWORD* outSequence, IRZData* scene);
  // Builds and sends the request with scene; no owner is saved.
  HRESULT SendGetFlagIds(IRZData* scene);
};
