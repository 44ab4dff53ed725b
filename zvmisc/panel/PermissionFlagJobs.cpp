/*
 * Builds, sends and decodes two flag queries that share one command number. Each job fills a
 * request bag with named fields and passes it to its base to send; its codec turns that bag into
 * bytes and the reply bytes back into a bag, which ParseReply reduces to an event code. The field
 * names are the link between job and codec, so a name set while sending must match the one coded
 * in CodeRequestBody. The order of the Code and Decode calls is the wire format itself.
 */
#include "panel/PermissionFlagJobs.h"

#include "coreaid/CoreAid.h"
#include "foundation/CsJobReply.h"
#include "foundation/RZBuffer.h"

namespace {

// The fields both requests start with, and their reserved zero buffer.
bool FillHead(IRZData* request, LPCWSTR reservedName) {
  const DWORD self = Util::Contact::GetSelfUin();
  CRZBuffer reserved;
  // The buffer goes out without a length head, so its size is part of the format: a different size
  // would shift whatever follows it.
  if (!reserved.Query(PermissionFlags::kReservedBytes)) return false;
  return SUCCEEDED(request->SetDWord(u"dwFromUin", self)) && SUCCEEDED(request->SetDWord(u"dwToUin", self)) &&
         SUCCEEDED(request->SetBuffer(reservedName, reserved));
}

// A DWORD array of ids set as name in request.
template <std::size_t N>
bool SetIdArray(IRZData* request, LPCWSTR name, const DWORD (&ids)[N]) {
  // N is deduced from the array reference, so the count written on the wire follows the table and
  // needs no separate constant.
  ComPtr<IRZArray> array;
  if (!Util::Data::CreateRZArray(array.ReleaseAndGetAddressOf())) return false;
  for (DWORD id : ids)
    if (FAILED(array->AddDWord(id))) return false;
  return SUCCEEDED(request->SetArray(name, array.Get()));
}

}  // namespace

// ---- codecs

void CZVPermissionFlagCodecBase::CodeFlagRequest(LPCWSTR ids, LPCWSTR reserved) {
  // With one id the fields up to the buffer take 4 + 4 + 2 + 4 + 4 + 64 = 82 bytes; with eight ids
  // they take 110.
  CodeNumber(u"dwFromUin", CNT_DWORD);
  CodeNumber(u"dwToUin", CNT_DWORD);
  CodeArrayLenHead(ids, CLH_WORD, 0);
  CodeArrayNumber(CNT_DWORD);
  CodeEndArray();
  CodeNumber(u"dwResultType", CNT_DWORD);
  CodeBuffer(reserved);
}

// FALSE covers both a refusal and broken data, and the callers stop reading in either case.
bool CZVPermissionFlagCodecBase::DecodeReplyHead() {
  DecodeNumber(u"cResult", CNT_BYTE);
  // IsBroken comes first, so the value is not looked up after a failed read.
  if (IsBroken() || GetDecodeNumberUnsigned(u"cResult") != 0) return false;
  DecodeNumber(u"dwUin", CNT_DWORD);
  DecodeNumber(u"dwLastFlagId", CNT_DWORD);
  DecodeNumber(u"dwResultType", CNT_DWORD);
  return !IsBroken();
}

HRESULT CZVGetFlagValueCodec::CreateInstance(ICmdCodec** out) { return MakeCodec<CZVGetFlagValueCodec>(out); }

void CZVGetFlagValueCodec::CodeRequestBody() {
  CodeFlagRequest(u"arrRequestData", u"bufExt");
  CodeNumber(u"wStrBuff", CNT_WORD);
}

void CZVGetFlagValueCodec::DecodeReplyBody(IRZData*) {
  if (!DecodeReplyHead()) return;
  // The last argument is 1 here, where each item is a record with named fields, and 0 for the
  // arrays of plain numbers.
  DecodeArrayLenHead(u"arrResultData", CLH_WORD, 1);
  // The result type fixes the record width: two records of type 3 take 2 * (4 + 1) = 10 bytes.
  switch (GetDecodeNumberUnsigned(u"dwResultType")) {
    case 1:
      DecodeArrayRZDataNumber(u"dwFlagId", CNT_DWORD);
      break;
    case 2:
      DecodeArrayRZDataNumber(u"cFlagValue", CNT_BYTE);
      break;
    case 3:
      DecodeArrayRZDataNumber(u"dwFlagId", CNT_DWORD);
      DecodeArrayRZDataNumber(u"cFlagValue", CNT_BYTE);
      break;
    default:
      // Without a known layout the records cannot be read, so the reply is marked broken instead
      // of passing as an empty list.
      BrokenCodec(u"dwResultType");
      break;
  }
  DecodeEndArray();
}

HRESULT CZVGetFlagIdsCodec::CreateInstance(ICmdCodec** out) { return MakeCodec<CZVGetFlagIdsCodec>(out); }

void CZVGetFlagIdsCodec::CodeRequestBody() {
  CodeFlagRequest(u"adwFlagIds", u"acResv");
  CodeStringLenHead(u"wStrBuff", CLH_WORD);
}

void CZVGetFlagIdsCodec::DecodeReplyBody(IRZData*) {
  // Another result type returns without breaking the codec: the reply still counts as accepted,
  // and adwFlagIds is simply absent.
  if (!DecodeReplyHead() || GetDecodeNumberUnsigned(u"dwResultType") != 1) return;
  DecodeArrayLenHead(u"adwFlagIds", CLH_WORD, 0);
  DecodeArrayNumber(CNT_DWORD);
  DecodeEndArray();
}

// ---- the flag-value job

HRESULT CZVGetFlagValueJob::CreateCodec(ICmdCodec** out) { return CZVGetFlagValueCodec::CreateInstance(out); }

HRESULT CZVGetFlagValueJob::ParseReply(IRZData* reply, IRZData* context, LONG* eventCode, IRZData** result) {
  return ParseSoloJobReply(reply, context, eventCode, result);
}

HRESULT CZVGetFlagValueJob::SendGetFlagValue(IRZCallbackKey* callback, DWORD* outSequence) {
  // Cleared before the checks, so a refused call does not leave an old sequence with the caller.
  if (outSequence) *outSequence = 0;
  if (!callback) return E_INVALIDARG;
  if (IsWorking()) return E_FAIL;
  ComPtr<IRZData> request;
  if (!ZVNetwork::API::CreateCmdData(PermissionFlags::kCommand, PermissionFlags::kGetFlagValue,
                                     request.ReleaseAndGetAddressOf(), GetSceneData()))
    return E_FAIL;
  const DWORD asked[] = {PermissionFlags::kFriendsCountFlag};
  if (!FillHead(request.Get(), u"bufExt") || !SetIdArray(request.Get(), u"arrRequestData", asked) ||
      FAILED(request->SetDWord(u"dwResultType", 3)) || FAILED(request->SetWord(u"wStrBuff", 0)))
    return E_FAIL;
  return SendData(request.Get(), callback, outSequence);
}

// ---- the flag-ids job

HRESULT CZVGetFlagIdsJob::CreateCodec(ICmdCodec** out) { return CZVGetFlagIdsCodec::CreateInstance(out); }

HRESULT CZVGetFlagIdsJob::ParseReply(BOOL* finished, IRZData* reply, IRZData* context, LONG* eventCode) {
  if (!finished || !reply || !context || !eventCode) return E_INVALIDARG;
  if (ReplyResultCode(reply) != 0) {
    *eventCode = CsJobEvent::kBatchFailure;
  } else {
    // Stored on success alone, so a refusal does not replace what LastReply returns.
    StoreReply(reply);
    *eventCode = CsJobEvent::kSuccess;
  }
  *finished = TRUE;
  // S_OK says that the reply was handled; a refusal shows in *eventCode.
  return S_OK;
}

HRESULT CZVGetFlagIdsJob::Send(IRZCallbackKey* callback, DWORD* outSequence, IRZData* scene) {
  if (outSequence) *outSequence = 0;
  if (!callback) return E_INVALIDARG;
  if (IsWorking()) return E_FAIL;
  ComPtr<IRZData> context;
  // Made before sending, so that running out of memory here leaves no request under way without a
  // callback.
  if (!Util::Data::CreateRZData(context.ReleaseAndGetAddressOf())) return E_FAIL;
  const HRESULT hr = SendGetFlagIds(scene);
  if (SUCCEEDED(hr)) SaveCallbackPtr(callback, context.Get(), outSequence);
  return hr;
}

// Does not test IsWorking itself; Send does that before calling it.
HRESULT CZVGetFlagIdsJob::SendGetFlagIds(IRZData* scene) {
  ComPtr<IRZData> request;
  if (!ZVNetwork::API::CreateCmdData(PermissionFlags::kCommand, PermissionFlags::kGetFlagIds,
                                     request.ReleaseAndGetAddressOf(), scene))
    return E_FAIL;
  if (!FillHead(request.Get(), u"acResv") ||
      !SetIdArray(request.Get(), u"adwFlagIds", PermissionFlags::kAskedFlagIds) ||
      FAILED(request->SetDWord(u"dwResultType", 1)) || FAILED(request->SetStr(u"wStrBuff", u"")))
    return E_FAIL;
  return InternalSendData(request.Get());
}
