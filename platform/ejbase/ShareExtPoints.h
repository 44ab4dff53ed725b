// The chat window's two publishing extension points: the check button beside the chat
// input whose checked state asks that a sent picture also be published, and the direct
// request to publish a text with an optional picture. The host creates the extension's
// entry by CLSID, asks it for the handler of each point (IExtPointEntry with the point's
// identifier) and calls the handler with the chat's values.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/ExtPoint.h"
#include "trellis/RZCore.h"

namespace ShareExtPoints {
// The check-button point; its handler answers ISharePicCheckBtnHandler.
inline constexpr GUID CheckButtonPoint = MakeGuid("78DE5562-8893-44C0-B970-F06688B1CE10");
// The direct-share point; its handler answers IShareToZelvoHandler (same identifier).
inline constexpr GUID DirectSharePoint = MakeGuid("A0436DF3-0905-4ED1-A94E-B9A7E7118982");
// The share extension's id: the host passes it to GetCheckBtnInfo, results carry it.
inline constexpr GUID ShareExtensionId = MakeGuid("FD6C5E78-30B1-4665-B8FD-78A33C6BE110");
}  // namespace ShareExtPoints

// The share extension's entry interface (its IID is also the extension id).
ZV_DECLARE_EXT_POINT_ENTRY_INTERFACE(ISharePicCheckBtnExtEntry, "FD6C5E78-30B1-4665-B8FD-78A33C6BE110")

// The check-button handler (dual interface; the methods after IDispatch's):
//  1. GetCheckBtnInfo(extension id, two host values, out bag {"text", "bDefaultSetValue",
//     "bEnable"}): describes the button.
//  2. a method no extension serves (a placeholder with its two arguments).
//  3. SharePicture(two host values, request bag {"strImagePath", "strUploadImageCallback"
//     (IRZDataCallback), optional "strContent"}, a host value): a picture was sent with
//     the button checked. The outcome reaches the bag's callback: -2 {"extId",
//     "bSucceed" TRUE} or -4 {"extId", "bSucceed" FALSE, "strErrorText"}.
// The host values are pointer-sized; nothing in the extension reads them.
#define ZV_METHODS_ISharePicCheckBtnHandler(X, I)                                                 \
  X(HRESULT, GetCheckBtnInfo, (const GUID* extId, DWORD_PTR arg2, DWORD_PTR arg3, IRZData** out), \
    (extId, arg2, arg3, out))                                                                     \
  ZV_SLOT_ARGS(X, I, 6, (DWORD_PTR arg1, DWORD_PTR arg2), (arg1, arg2))                           \
  X(HRESULT, SharePicture, (DWORD_PTR arg1, DWORD_PTR arg2, IRZData * request, DWORD_PTR arg4),   \
    (arg1, arg2, request, arg4))
ZV_DECLARE_INTERFACE(ISharePicCheckBtnHandler, IDispatch, "6E8A59F8-8025-43DE-95E2-77226FB45028",
                     ZV_METHODS_ISharePicCheckBtnHandler)

// The direct-share handler: ShareToZelvo(text, picture file or null, callback). The
// outcome reaches callback as -2 or -3 {"szContent", "szPicPath"} (-4 when the share
// was refused at once; a text-only share reports {"szContent"} alone).
#define ZV_METHODS_IShareToZelvoHandler(X, I)                                                  \
  X(HRESULT, ShareToZelvo, (LPCWSTR content, LPCWSTR picturePath, IRZDataCallback * callback), \
    (content, picturePath, callback))
ZV_DECLARE_INTERFACE(IShareToZelvoHandler, IUnknown, "A0436DF3-0905-4ED1-A94E-B9A7E7118982",
                     ZV_METHODS_IShareToZelvoHandler)
