// Videos in microblog content: the microblog core's calls for the pictures that stand in
// for a video's thumbnail while the real one is missing or cannot be had, and for the
// preview-sized form of a local thumbnail; its thumbnail picture service; and the
// module's video classes as the host and the core reach them. User-interface thread
// only.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZData.h"
#include "trellis/RZString.h"

namespace ZVVideo::API {
// The picture shown while a thumbnail is not there yet.
CRZStringW GetDefaultMiniPicPath();
// The picture shown for a thumbnail that cannot be had (120 pixels wide).
CRZStringW GetUnlookMiniPic120Path();
// The file that shows the local thumbnail picture at path in a preview.
CRZStringW GetLocalMiniPicPreview(LPCWSTR path);
}  // namespace ZVVideo::API

// ---- interfaces

// The answer of the thumbnail picture service to a download it made for a request:
// code -2 with {"strFilePath": the picture's local file}, anything else a failure.
#define ZV_METHODS_IVideoMiniPicCallback(X, I) \
  X(HRESULT, OnMiniPicReady, (LONG code, LPCWSTR thumbnailAddress, IRZData * bag), (code, thumbnailAddress, bag))
ZV_DECLARE_INTERFACE(IVideoMiniPicCallback, IUnknown, "E4B2C8D1-7A95-4F63-8C1E-2B9D6F40A873",
                     ZV_METHODS_IVideoMiniPicCallback)

// The core's thumbnail picture service (reached by its GUID): GetMiniPic fills
// *localFile with the thumbnail's local file when it has one, and otherwise may download
// it and answer sink later (on the user-interface thread).
#define ZV_METHODS_IVideoMiniPicService(X, I) \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6)            \
  X(HRESULT, GetMiniPic, (LPCWSTR thumbnailAddress, BSTR * localFile, IVideoMiniPicCallback * sink), \
    (thumbnailAddress, localFile, sink))
ZV_DECLARE_INTERFACE(IVideoMiniPicService, IUnknown, "7FD95358-1C31-4BE9-8C3C-7FC244768FE1",
                     ZV_METHODS_IVideoMiniPicService)

// The module's video entry object, which the core also hands out as its singleton for
// this interface. An item is named by two words the caller chooses. IsPlayerEnabled
// answers a plain BOOL.
#define ZV_METHODS_IZelvoVideoLogicHelper(X, I)                                                              \
  X(HRESULT, BeginHover, (DWORD itemLow, DWORD itemHigh, IUnknown * element), (itemLow, itemHigh, element)) \
  X(HRESULT, GetHoverItem, (DWORD * itemLow, DWORD * itemHigh), (itemLow, itemHigh))                         \
  X(HRESULT, EndHover, (DWORD itemLow, DWORD itemHigh), (itemLow, itemHigh))                                 \
  X(HRESULT, AddVideo, (LPCWSTR thumbnailAddress, LPCWSTR title, LPCWSTR pageAddress, LPCWSTR videoAddress), \
    (thumbnailAddress, title, pageAddress, videoAddress))                                                    \
  X(HRESULT, PreviewVideo, (LPCWSTR thumbnailAddress), (thumbnailAddress))                                   \
  X(HRESULT, ShowInPlayer, (LPCWSTR title, LPCWSTR pageAddress, LPCWSTR videoAddress),                       \
    (title, pageAddress, videoAddress))                                                                      \
  X(HRESULT, PlayVideoByBrowser, (LPCWSTR address), (address))                                               \
  X(HRESULT, CheckHover, (), ())                                                                             \
  X(HRESULT, PlayVideoByBrowserEx, (LPCWSTR address), (address))                                             \
  X(BOOL, IsPlayerEnabled, (), ())
ZV_DECLARE_INTERFACE(IZelvoVideoLogicHelper, IUnknown, "FA3AE87D-7648-4C79-B5FC-BCD67D950770",
                     ZV_METHODS_IZelvoVideoLogicHelper)

// The module's hover preview window (beside the window set it answers).
#define ZV_METHODS_IZelvoVideoPreviewWnd(X, I)                     \
  X(HRESULT, ShowNow, (BOOL show), (show))                         \
  X(HRESULT, DelayShow, (), ())                                    \
  X(HRESULT, SetKey, (LPCWSTR key), (key))                         \
  X(HRESULT, GetKey, (BSTR * out), (out))                          \
  X(HRESULT, SetPicture, (LPCWSTR path), (path))                   \
  X(HRESULT, SetPictureMissing, (BOOL missing), (missing))         \
  X(HRESULT, SetPictureReady, (BOOL ready), (ready))
ZV_DECLARE_INTERFACE(IZelvoVideoPreviewWnd, IUnknown, "71418BB9-61DB-4B9D-9AF9-32504EDDB22E",
                     ZV_METHODS_IZelvoVideoPreviewWnd)

// The module's video play window.
#define ZV_METHODS_IZelvoVideoPlayWnd(X, I)                                                                  \
  X(HRESULT, SetVideo, (LPCWSTR title, LPCWSTR playAddress, LPCWSTR pageAddress), (title, playAddress, pageAddress)) \
  X(HRESULT, Show, (), ())
ZV_DECLARE_INTERFACE(IZelvoVideoPlayWnd, IUnknown, "64AD1444-7345-4143-B03B-13E8F3B629E2", ZV_METHODS_IZelvoVideoPlayWnd)
