/*
 * Turns publish and upload result numbers into bundle texts and fills the data bag that a post
 * travels in. A first send takes FillPostHead, the caller's own fields, then AddEmptyProofs. When
 * the reply asks for a code, VerifyAndResend overwrites three of those fields in the same bag and
 * publishes it again. Nothing is kept here between calls, so the bag is what links the first send
 * to the resend.
 */
#include "publish/PublishService.h"

#include <vector>

#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "zelvo/Zelvo.h"

BOOL GetPublishService(ComPtr<IZVPublishService>* out) { return CoreGetObjectAs(PublishGuids::PublishService, out); }

BOOL GetImageUploadService(ComPtr<IZVImageUploadService>* out) {
  return CoreGetObjectAs(PublishGuids::ImageUploadService, out);
}

BOOL CreateVerifyCodePrompt(ComPtr<IVerifyCodePrompt>* out) {
  return CoreCreateObjectAs(PublishGuids::VerifyCodePrompt, out);
}

bool HasTopicElement(LPCWSTR text) {
  std::vector<Util::Zelvo::tagTextElement> elements;
  // A text that cannot be parsed counts as having no topic.
  if (!Util::Zelvo::ParseZelvoText(text, elements, 1, 0)) return false;
  for (const auto& element : elements)
    if (element.kind == Publish::kTopicElementKind) return true;
  return false;
}

CRZStringW GetUploadStateText(int state) {
  switch (state) {
    case 1:
      return {};
    case 2:
      return LoadBundleString(u"Zelvo_ImageSupport_ImageError_Format");
    case 3:
      return LoadBundleString(u"Zelvo_ImageSupport_ImageError_TooBig");
    case 4:
      return LoadBundleString(u"Zelvo_ImageSupport_ImageError_SizeNull");
    case 5:
      return LoadBundleString(u"Zelvo_ImageSupport_ImageError_Quantity");
    case 6:
      return LoadBundleString(u"Zelvo_ImageSupport_ImageError_Frequency");
    case 7:
      return LoadBundleString(u"Zelvo_ImageSupport_ImageError_Repeat");
    case 8:
      return LoadBundleString(u"Zelvo_ImageSupport_ImageError_Text2More");
    case 9:
      return LoadBundleString(u"Zelvo_ImageSupport_ImageError_TimeOut");
    case 10:
      return LoadBundleString(u"Zelvo_ImageSupport_ImageError_UploadFail");
    case 11:
      return LoadBundleString(u"Zelvo_ImageSupport_ImageError_NoPermission");
    // Also takes 0, negative numbers and anything above 11, so an unknown state still gets a text;
    // only state 1 gives an empty string.
    default:
      return LoadBundleString(u"Zelvo_ImageSupport_ImageError_InputFail");
  }
}

CRZStringW GetPublishFailureText(BYTE result) {
  switch (result) {
    // 0 is also kResultPublished, yet here it selects the network text, so call this only for a
    // publish already known to have failed.
    case 0:
      return LoadBundleString(u"Zelvo_SendFailure_NetWork");
    case 4:
      return LoadBundleString(u"Zelvo_SendFailure_LawLess");
    case 6:
      return LoadBundleString(u"Zelvo_PublishFailure_Block");
    case 9:
      return LoadBundleString(u"Zelvo_SendFailure_SafeProblem");
    case 10:
      return LoadBundleString(u"Zelvo_SendFailure_HighFrequency");
    case 11:
      return LoadBundleString(u"Zelvo_SendFailure_RootDelete");
    // 104, 105 and 255 (the verify and absent results) have no text of their own and end here, as
    // do gaps such as 5 or 7.
    default:
      return LoadBundleString(u"Zelvo_SendFailure_Other");
  }
}

HRESULT FillPostHead(IRZData* bag, BYTE contentType, LPCWSTR content) {
  if (!bag) return E_INVALIDARG;
  // Each field is set only if the one before it succeeded; the first failure is returned and the
  // bag keeps the fields set so far.
  HRESULT hr = bag->SetByte(u"cContentType", contentType);
  if (SUCCEEDED(hr)) hr = bag->SetByte(u"cType", 1);
  // Null content becomes an empty string, so the field is still written.
  if (SUCCEEDED(hr)) hr = bag->SetStr(u"strContent", content ? content : u"");
  if (SUCCEEDED(hr)) hr = bag->SetBool(u"bVarified", FALSE);
  return hr;
}

HRESULT AddEmptyProofs(IRZData* bag) {
  if (!bag) return E_INVALIDARG;
  ComPtr<IRZBuffer> empty;
  if (!Util::Data::CreateRZBuffer(empty.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
  // One empty buffer object is passed for both fields.
  HRESULT hr = bag->SetBuffer(u"bufSign", empty.Get());
  if (SUCCEEDED(hr)) hr = bag->SetBuffer(u"bufVarified", empty.Get());
  return hr;
}

namespace {
CRZStringW PictureAddressOf(IRZData* reply) {
  ComPtr<IRZBuffer> buffer;
  // In a reply this field carries the picture's address, while in a sent bag the same name carries
  // the user's code.
  if (!reply || FAILED(reply->GetBuffer(u"bufVarified", buffer.ReleaseAndGetAddressOf())) || !buffer) return {};
  DWORD size = 0;
  BYTE* data = nullptr;
  if (FAILED(buffer->GetSize(&size)) || FAILED(buffer->GetData(&data)) || !data || !size) return {};
  // The length is passed explicitly, so the bytes need no terminating zero.
  return Util::Convert::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
}

// The prompt's buffer, or a new empty one when it gives none.
ComPtr<IRZBuffer> ProofOf(IVerifyCodePrompt* prompt, bool sign) {
  ComPtr<IRZBuffer> buffer;
  HRESULT hr =
      sign ? prompt->GetSign(buffer.ReleaseAndGetAddressOf()) : prompt->GetVerifyCode(buffer.ReleaseAndGetAddressOf());
  // A failed call and a success that left the pointer null are treated alike.
  if (FAILED(hr) || !buffer) Util::Data::CreateRZBuffer(buffer.ReleaseAndGetAddressOf());
  return buffer;
}
}  // namespace

VerifyOutcome VerifyAndResend(IRZData* reply, IRZData* bag, IRZCallbackKey* replySink) {
  const CRZStringW address = PictureAddressOf(reply);
  ComPtr<IVerifyCodePrompt> prompt;
  if (!CreateVerifyCodePrompt(&prompt)) return VerifyOutcome::NoPrompt;
  // The address may be empty, when the reply is null or has no usable buffer; the prompt is still
  // shown.
  prompt->SetVerifyInfo(address.c_str(), nullptr);
  if (prompt->DoModal() == 0) return VerifyOutcome::Cancelled;

  // Fetched only after the modal prompt has closed, because the service may have gone while the UI
  // loop was turning.
  ComPtr<IZVPublishService> service;
  if (!GetPublishService(&service)) return VerifyOutcome::NoService;
  if (!bag) return VerifyOutcome::PublishFailed;
  ComPtr<IRZBuffer> sign = ProofOf(prompt.Get(), true);
  ComPtr<IRZBuffer> code = ProofOf(prompt.Get(), false);
  // The two buffers hold their own references, so the prompt can go before the resend.
  prompt.Reset();
  // Replaces the FALSE and the empty proofs of the first send; content, type and the caller's own
  // fields go out again unchanged.
  bag->SetBool(u"bVarified", TRUE);
  bag->SetBuffer(u"bufSign", sign.Get());
  bag->SetBuffer(u"bufVarified", code.Get());
  return FAILED(service->Publish(bag, replySink)) ? VerifyOutcome::PublishFailed : VerifyOutcome::Resent;
}
