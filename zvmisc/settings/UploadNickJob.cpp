#include "settings/UploadNickJob.h"

#include "coreaid/CoreAid.h"
#include "foundation/CsJobReply.h"
#include "foundation/RZBuffer.h"
#include "trellis/RZString.h"
#include "zelvo/ZVUserServices.h"
#include "zelvo/Zelvo.h"

HRESULT CUploadNickCodec::CreateInstance(ICmdCodec** out) {
  if (!out) return E_INVALIDARG;
  ComPtr<CUploadNickCodec> codec = com::MakeCom<CUploadNickCodec>();
  *out = codec.Detach();
  return *out ? S_OK : E_FAIL;
}

void CUploadNickCodec::CodeRequestBody() {
  CodeNumber(u"dwID", CNT_DWORD);
  CodeNumber(u"dwUin", CNT_DWORD);
  CodeBuffer(u"acResv");
  CodeNumber(u"cNameType", CNT_BYTE);
  CodeStringLenHead(u"cstrName", CLH_BYTE);
}

void CUploadNickCodec::DecodeReplyBody(IRZData*) {
  DecodeNumber(u"dwID", CNT_DWORD);
  DecodeNumber(u"dwUin", CNT_DWORD);
  DecodeFixedBuffer(u"acResv", UploadNick::kReservedBytes);
  DecodeNumber(u"cNameType", CNT_BYTE);
  DecodeStringLenHead(u"cstrName", CLH_BYTE);
  DecodeNumber(u"cResult", CNT_BYTE);
}

HRESULT CUploadNickJob::CreateCodec(ICmdCodec** out) { return CUploadNickCodec::CreateInstance(out); }

HRESULT CUploadNickJob::ParseReply(IRZData* reply, IRZData* request, LONG* eventCode, IRZData** result) {
  const HRESULT hr = ParseSoloJobReply(reply, request, eventCode, result);
  if (SUCCEEDED(hr) && *eventCode == CsJobEvent::kSuccess) {
    // The name that was sent, not the reply's echo of it.
    CRZBSTR name;
    request->GetStr(u"cstrName", &name);
    UpdateCachedName(Util::Contact::GetSelfUin(), UploadNick::kNickType, name.Get() ? name.Get() : u"");
  }
  return hr;
}

HRESULT CUploadNickJob::SendUploadNick(LPCWSTR nickname, IRZCallbackKey* callback, DWORD* outSequence) {
  if (outSequence) *outSequence = 0;
  if (!nickname || !callback) return E_INVALIDARG;
  if (IsWorking()) return E_FAIL;
  ComPtr<IRZData> request;
  if (!ZVNetwork::API::CreateCmdData(UploadNick::kCommand, UploadNick::kSubCommand, request.ReleaseAndGetAddressOf(),
                                     nullptr))
    return E_FAIL;
  CRZBuffer reserved;
  if (!reserved.Query(UploadNick::kReservedBytes) || FAILED(request->SetDWord(u"dwID", 0)) ||
      FAILED(request->SetDWord(u"dwUin", Util::Contact::GetSelfUin())) ||
      FAILED(request->SetBuffer(u"acResv", reserved)) ||
      FAILED(request->SetByte(u"cNameType", UploadNick::kNickType)) || FAILED(request->SetStr(u"cstrName", nickname)))
    return E_FAIL;
  return SendData(request.Get(), callback, outSequence);
}

HRESULT CUploadNickJob::UpdateCachedName(DWORD uin, BYTE type, LPCWSTR name) {
  const char16_t* key = type == UploadNick::kAccountIdType ? u"strAccountID"
                        : type == UploadNick::kNickType    ? u"strNick"
                                                           : nullptr;
  ComPtr<IRZData> fields;
  if (!key || !Util::Data::CreateRZData(fields.ReleaseAndGetAddressOf()) || FAILED(fields->SetDWord(u"dwUin", uin)) ||
      FAILED(fields->SetStr(key, name ? name : u"")))
    return E_FAIL;
  ComPtr<IZVUserInfoStore> store;
  if (!ZVCommon::API::GetSingletonObj(UploadNick::kUserInfoStore, IID_OF(IZVUserInfoStore),
                                      store.ReleaseAndGetVoidAddressOf()) ||
      !store)
    return E_FAIL;
  store->UpdateUserInfo(uin, UploadNick::kUpdateNow, fields.Get());
  return S_OK;
}
