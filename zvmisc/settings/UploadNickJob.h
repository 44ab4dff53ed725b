// The nickname request of command 355, sub-command 0x25: sends the own user's new
// nickname to the server. One request at a time; the profile page owns one job.
//
// Request body: dwID, dwUin (DWORD each), acResv (the request's 8 zero bytes, no head),
// cNameType (BYTE, 4: nickname), cstrName (string, BYTE head). Reply body: dwID, dwUin
// (DWORD each), acResv (8 bytes), cNameType (BYTE), cstrName (string, BYTE head),
// cResult (BYTE); decoded strictly, so a short reply is a broken one.
#pragma once

#include "trellis/CmdCodec.h"
#include "zelvo/CsJob.h"

namespace UploadNick {
constexpr WORD kCommand = 0x163;
constexpr WORD kSubCommand = 0x25;
constexpr DWORD kReservedBytes = 8;
// Name types the core's cached user information knows.
constexpr BYTE kAccountIdType = 2;
constexpr BYTE kNickType = 4;
// The core's store of users' information, and the update mode that changes the cached
// name at once.
inline constexpr GUID kUserInfoStore = MakeGuid("A71111E9-7D35-4F6C-86EE-8A964D8FC47F");
constexpr DWORD kUpdateNow = 1;
}  // namespace UploadNick

class CUploadNickCodec : public CZVCmdCodecBase {
 public:
  // A new codec with one reference; E_FAIL (out null) when it cannot be made.
  static HRESULT CreateInstance(ICmdCodec** out);
  void CodeRequestBody() override;
  void DecodeReplyBody(IRZData* reply) override;
};

class CUploadNickJob : public CZVCsSoloJobV {
 public:
  HRESULT CreateCodec(ICmdCodec** out) override;
  // kSuccess when "cResult" is 0 (the core's cached nickname then becomes the name that
  // was sent), else kFailure (0xFF when absent); the result is the reply.
  HRESULT ParseReply(IRZData* reply, IRZData* request, LONG* eventCode, IRZData** result) override;

  // E_INVALIDARG for a null nickname or callback; E_FAIL while a request is pending or
  // when the request cannot be made; otherwise the result of sending.
  HRESULT SendUploadNick(LPCWSTR nickname, IRZCallbackKey* callback, DWORD* outSequence);

  // Puts name into the core's cached information of uin: as "strAccountID" for type 2, as
  // "strNick" for type 4. E_FAIL for another type or without the core's store.
  static HRESULT UpdateCachedName(DWORD uin, BYTE type, LPCWSTR name);
};
