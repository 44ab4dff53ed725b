// The microblog core's publishing services as the module calls them, and the two
// verification-code interfaces that publish callers share: the prompt (implemented by
// the module, reached through the plug-in core) and the code-picture downloader.
//
// Reply codes of every callback here (IRZCallbackKey / IRZDataCallback): -2 success,
// -3 failure, -4 refused before the request was accepted, -5 time-out, -6 verification
// cancelled by the user.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZCore.h"
#include "trellis/RZData.h"

struct ILWObject;

namespace PublishGuids {
inline constexpr GUID PublishService = MakeGuid("7D7BF455-CEC4-4654-A0C1-B6C48DDFFFEF");
inline constexpr GUID ImageUploadService = MakeGuid("2CCD0349-D5DE-4E08-89EF-EDC514BA7CD4");
// Class and interface of the verification-code prompt (CoreCreateObject with both).
inline constexpr GUID VerifyCodePrompt = MakeGuid("379A32C2-4B20-4D86-9BE6-1FFD91AF4C05");
}  // namespace PublishGuids

// The core's publish service, fetched anew for each use.
//
// Request bag, fields in this order: "cContentType" (BYTE: 0x01 text not empty, 0x02 the
// text holds a topic element, 0x04 a picture attached), "cType" (BYTE, 1: a new post),
// "strContent", "bVarified" (bool: TRUE on a resend after a verification code),
// "pRetSink" (text-only posts: the caller's IRZDataCallback), "arrPicUrl" (picture
// posts: one bag {"strPicUrl", "strPicUrlEx"}), "bufSign" and "bufVarified" (empty on
// the first send; the prompt's signature and code on a resend).
//
// Reply through replySink: OnCallback(-2, key, {"cResult" BYTE}) with cResult 0
// published, 104 or 105 a verification code is required ("bufVarified" then holds the
// UTF-8 address of the code picture), anything else refused; -3 failed; -5 timed out.
//
// Publish: a negative result means nothing was sent and no reply will come.
#define ZV_METHODS_IZVPublishService(X, I) \
  X(HRESULT, Publish, (IRZData * request, IRZCallbackKey * replySink), (request, replySink))
ZV_DECLARE_INTERFACE(IZVPublishService, IUnknown, "7D7BF455-CEC4-4654-A0C1-B6C48DDFFFEF", ZV_METHODS_IZVPublishService)

// The core's picture upload service, fetched anew for each use.
//
// items: one bag per picture {"cUploadType" BYTE = 2, "strImageFullPath"}. *key receives
// the request key the reply will carry. Reply: OnCallback(code, key, {"arrUploadResult":
// one bag per item {"strImageFullPath", "strRetUrl", "strRetMsg", "iRetCode" LONG}})
// with code -2 uploaded, -5 timed out, anything else failed.
//
// UploadImages: a negative result means nothing was sent and no reply will come.
#define ZV_METHODS_IZVImageUploadService(X, I) \
  X(HRESULT, UploadImages, (IRZArray * items, IRZCallbackKey * replySink, DWORD * key), (items, replySink, key))
ZV_DECLARE_INTERFACE(IZVImageUploadService, IUnknown, "2CCD0349-D5DE-4E08-89EF-EDC514BA7CD4",
                     ZV_METHODS_IZVImageUploadService)

// The verification-code prompt: one object per verification. SetVerifyInfo runs the
// prompt modally; DoModal then gives its result, GetSign and GetVerifyCode the two
// buffers that go back to the service with the repeated request.
//  1. SetVerifyInfo(pictureUrl, owner): pictureUrl is the address of the code picture,
//     owner the element that owns the prompt (null for none). Returns once the user has
//     closed the prompt; E_FAIL when it could not be shown.
//  2. DoModal: non-zero when the user confirmed a code; 0 after cancelling or closing (or
//     when the prompt was never shown).
//  3, 4. GetSign, GetVerifyCode: new buffers with one reference: the signature (the
//     cookie value that came with the picture) and the typed code, UTF-8 without a
//     terminating zero. E_INVALIDARG for a null out.
#define ZV_METHODS_IVerifyCodePrompt(X, I)                                                \
  X(HRESULT, SetVerifyInfo, (LPCWSTR pictureUrl, ILWObject * owner), (pictureUrl, owner)) \
  X(LONG, DoModal, (), ())                                                                \
  X(HRESULT, GetSign, (IRZBuffer * *out), (out))                                          \
  X(HRESULT, GetVerifyCode, (IRZBuffer * *out), (out))
ZV_DECLARE_INTERFACE(IVerifyCodePrompt, IUnknown, "379A32C2-4B20-4D86-9BE6-1FFD91AF4C05", ZV_METHODS_IVerifyCodePrompt)

// The code-picture downloader: fetches one picture at a time and tells every callback
// registered for a request's key. Results: OnCallback(-2, key, {"strPicPath",
// "strEncryptKey"}) for a stored picture, OnCallback(-3, key, {"dwKey"}) for a failure.
//  1. DownloadPic(address, key, callback): queues the picture at address under key for
//     callback; a key already queued is ignored, callback included. Always S_OK.
//  2. RemoveCallback(callback): removes callback from every key (one release per key
//     where it stood); keys left without callbacks are dropped. E_FAIL for a null
//     callback.
#define ZV_METHODS_IVerifyCodePicDownload(X, I)                                                              \
  X(HRESULT, DownloadPic, (LPCWSTR address, DWORD key, IRZCallbackKey * callback), (address, key, callback)) \
  X(HRESULT, RemoveCallback, (IRZCallbackKey * callback), (callback))
ZV_DECLARE_INTERFACE(IVerifyCodePicDownload, IUnknown, "C717CE59-BD0D-4228-A4AD-46CFE5613F02",
                     ZV_METHODS_IVerifyCodePicDownload)
