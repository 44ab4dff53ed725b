// The verification-code picture downloader: callers queue requests (address, key,
// callback); pictures are fetched one at a time over HTTP and stored as JPEG files under
// "UserSysTemp:<plug-in id>\ValidatePic\", and every callback registered for the
// request's key is told the picture's path and the cookie value that the server set
// ("verifysession" of the first Set-Cookie header):
//   -2 {"strPicPath", "strEncryptKey"} a stored picture; -3 {"dwKey"} a failure.
//
// Every queued request is answered exactly once (unless its callbacks were removed): a
// request that cannot start fails at once and the queue moves on; a picture that cannot
// be moved into the folder is a failure, not a success.
//
// Files: each downloader deletes only the pictures it stored, when it goes, and removes
// the shared folder only when that leaves it empty, so a picture handed to a callback is
// valid while its downloader lives. Destroying the downloader while it fetches cancels
// the transfer. User-interface thread only.
#pragma once

#include <deque>
#include <vector>

#include "foundation/KeyedCallbackMap.h"
#include "foundation/ZVComObject.h"
#include "trellis/HttpDownload.h"
#include "trellis/RZString.h"
#include "zelvo/ZVPublishInterfaces.h"

class CVerifyCodePicDownload : public CZVComObject<IVerifyCodePicDownload, IProvideClassInfo>,
                               public CRZHttpDownloadSink {
 public:
  CVerifyCodePicDownload() = default;

  // Makes the picture folder; E_FAIL (the object is not created) when it cannot be made.
  HRESULT FinalConstruct() override;

  HRESULT STDMETHODCALLTYPE DownloadPic(LPCWSTR address, DWORD key, IRZCallbackKey* callback) override;
  HRESULT STDMETHODCALLTYPE RemoveCallback(IRZCallbackKey* callback) override;

  void OnDownloadComplete(CRZHttpDownload* download, DWORD error) override;

  // "UserSysTemp:<plug-in id>\" and the folder under it.
  static CRZStringW PictureRoot();
  static CRZStringW PictureFolder();
  // The cookie value of a Set-Cookie header: the text between "verifysession=" and the
  // next ";", empty when either is missing.
  static CRZStringW VerifySessionOf(const CRZStringW& header);

  // Requests queued (the first one is being fetched while busy), for tests.
  std::size_t QueuedRequests() const { return m_queue.size(); }

 private:
  ~CVerifyCodePicDownload() override;
  struct Request {
    DWORD key = 0;
    CRZStringW address;
  };

  bool IsQueued(DWORD key) const;
  // Starts the first request; one that cannot start fails and the next is tried.
  void StartNext();
  // Tells the key's callbacks and forgets the key.
  void Finish(DWORD key, LONG code, IRZData* bag);
  // A free name in the folder: "%x.jpg" of the tick count, the next values when taken.
  CRZStringW NewPicturePath() const;

  CKeyedCallbackMap m_callbacks;
  std::deque<Request> m_queue;
  CRZHttpDownload m_download;
  CRZStringW m_folder;
  DWORD m_busy = 0;
  std::vector<CRZStringW> m_written;  // pictures this downloader stored
};
