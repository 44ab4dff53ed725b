// What every publishing caller shares: the core's publish and upload services, the
// verification-code prompt, the refusal texts, and the resend after a verification
// code. Services and prompts are fetched anew for each use and released after it.
#pragma once

#include "com/Com.h"
#include "trellis/RZCore.h"
#include "trellis/RZData.h"
#include "trellis/RZString.h"
#include "zelvo/ZVPublishInterfaces.h"

namespace Publish {
// "cResult" of a publish reply.
constexpr BYTE kResultPublished = 0;
constexpr BYTE kResultVerify = 104;
constexpr BYTE kResultVerifyAgain = 105;
constexpr BYTE kResultAbsent = 255;
// "cContentType" bits.
constexpr BYTE kContentText = 0x01;
constexpr BYTE kContentTopic = 0x02;
constexpr BYTE kContentPicture = 0x04;
// The element kind of a topic in the core's text parse.
constexpr DWORD kTopicElementKind = 3;
}  // namespace Publish

// FALSE (out null) when the core has none.
BOOL GetPublishService(ComPtr<IZVPublishService>* out);
BOOL GetImageUploadService(ComPtr<IZVImageUploadService>* out);
// A new prompt (the plug-in core resolves the prompt's GUID to its class).
BOOL CreateVerifyCodePrompt(ComPtr<IVerifyCodePrompt>* out);

// Whether the core's parse of text holds a topic element.
bool HasTopicElement(LPCWSTR text);

// The user's text for an upload state (JudgeImage's verdict; 1, acceptable, has none).
CRZStringW GetUploadStateText(int state);
// The user's text for a publish refusal by its "cResult".
CRZStringW GetPublishFailureText(BYTE result);

// Fills bag with the first-send fields every post shares, in the service's field order:
// "cContentType", "cType" = 1, "strContent", "bVarified" = FALSE. The caller adds its
// own fields ("pRetSink" or "arrPicUrl") and then AddEmptyProofs.
HRESULT FillPostHead(IRZData* bag, BYTE contentType, LPCWSTR content);
// "bufSign" and "bufVarified" as empty buffers.
HRESULT AddEmptyProofs(IRZData* bag);

// What came of a reply that asked for a verification code.
enum class VerifyOutcome {
  Resent,         // the user confirmed a code and the bag went out again
  Cancelled,      // the user cancelled or closed the prompt
  NoPrompt,       // no prompt could be created
  NoService,      // the publish service was gone when the code was there
  PublishFailed,  // the service refused the resend (no reply will come)
};
// Shows the prompt for the picture address in reply's "bufVarified" (UTF-8), and after a
// confirmed code resends bag to the publish service with the same reply sink: "bVarified"
// = TRUE, "bufSign" and "bufVarified" = the prompt's buffers (empty ones when it gives
// none). The prompt runs modally inside this call, so the UI loop turns meanwhile.
VerifyOutcome VerifyAndResend(IRZData* reply, IRZData* bag, IRZCallbackKey* replySink);
