// The custom-head frame package: the local copy of the server's frame package kept in
// step with the server. A check asks the server (command 467, sub-command 1) for the
// package state of the own uin; when the server's time stamp differs from the stored one,
// the unpacked folder is missing or its catalogue yields no frames, the package is
// downloaded, checked against the server's hash, unpacked and stored, and the frame
// catalogue (CHFrameConfig.h) loads it. A query that times out or a download that fails
// has the catalogue load whatever local copy exists (a fallback load), so the frame strip
// never waits for ever.
//
// Two classes, created by the host and served through the plug-in core: the network
// manager (CCHNetWorkMgr, with its two fetchers) and the per-user store of the package
// information (CCHDataStorageMgr). The host calls IZVServiceObject::Init on the manager;
// until then replies and downloads reach nobody. UI thread only.
//
// The package comes from outside. Unpacking it is a trust boundary (trellis/UnZipFile.h
// refuses the whole package on any unsafe entry or when it is too big); it is unpacked
// into a sibling folder and swapped in only when its catalogue file is there, so a
// refused package keeps the frames that were there. The digest is MD5 supplied by the
// same server: an integrity check against truncation and corruption, not authentication.
#pragma once

#include "com/MethodList.h"
#include "foundation/HostEventSink.h"
#include "foundation/ZVComObject.h"
#include "trellis/CmdCodec.h"
#include "trellis/HttpDownload.h"
#include "trellis/RZString.h"
#include "zelvo/CsNetworkService.h"
#include "zelvo/ZVServiceObject.h"

// The manager's own interface. FetchBasicInfo starts a check (S_OK always);
// GetUserLevel answers S_FALSE (nothing written) until a download was started, then the
// user level of the reply that started it.
#define ZV_METHODS_ICHNetWorkMgr(X, I)                                                          \
  X(HRESULT, FetchBasicInfo, (DWORD uin, BYTE level, DWORD timestamp), (uin, level, timestamp)) \
  X(HRESULT, GetUserLevel, (BYTE * level), (level))
ZV_DECLARE_INTERFACE(ICHNetWorkMgr, IUnknown, "C45EB074-B4BB-4410-9955-7F7CDD646167", ZV_METHODS_ICHNetWorkMgr)

// The stored package information of the own user: Write stores all three values; Read
// fills them from the store, leaving the caller's presets when nothing is stored yet.
#define ZV_METHODS_ICHDataStorage(X, I)                                                                              \
  X(HRESULT, Write, (const DWORD* timestamp, const CRZStringW* url, const CRZStringW* hash), (timestamp, url, hash)) \
  X(HRESULT, Read, (DWORD * timestamp, CRZStringW * url, CRZStringW * hash), (timestamp, url, hash))
ZV_DECLARE_INTERFACE(ICHDataStorage, IUnknown, "67E7F422-361A-4F34-BFFB-3A32F2E4FFB4", ZV_METHODS_ICHDataStorage)

namespace CHFramePackage {
constexpr WORD kCommand = 467;
constexpr BYTE kSubCommand = 1;
// Where the package lives (host storage names, built on each use).
CRZStringW MiscDataFolder();    // "GlobalDataMisc:" + plug-in id + "\"
CRZStringW CustomHeadFolder();  // misc folder + "\CustomHead\"
CRZStringW FrameResFolder();    // custom-head folder + "FrameRes\"
CRZStringW PackageFile();       // custom-head folder + "CustomHeadFrame.zip"
// The folder a package is unpacked into before it replaces the frame folder.
CRZStringW UnpackFolder();
// Whether two hex digests name the same bytes (ASCII letter case ignored). An empty
// digest matches nothing.
bool SameDigest(const CRZStringW& a, const CRZStringW& b);
}  // namespace CHFramePackage

// The package-state query's codec (command 467, sub-command 1). Strings travel in the
// codec base's default text encoding (Unicode off).
class CCHFrameInfoCodec : public CCmdCodecBase {
 public:
  // A new codec with one reference; E_FAIL (out null) when it cannot be made.
  static HRESULT CreateInstance(ICmdCodec** out);
  void SetCodeStruct() override;
  void SetDecodeStruct(IRZData* reply) override;
};

// The owners' callbacks of the two fetchers.
class ICHFrameInfoSink {
 public:
  virtual HRESULT OnFetchFrameInfoCallback(BYTE level, DWORD timestamp, const CRZStringW& url,
                                           const CRZStringW& hash) = 0;
  virtual HRESULT OnFetchTimeOutCallback() = 0;

 protected:
  ~ICHFrameInfoSink() = default;
};

class ICHPackageSink {
 public:
  virtual HRESULT OnPackageDownloaded(const CRZStringW& zipPath) = 0;
  virtual HRESULT OnFetchFailedCallback() = 0;

 protected:
  ~ICHPackageSink() = default;
};

ZV_DECLARE_HOST_EVENT_SINK(CCsReplySink, ICsReplySink, ZV_METHODS_ICsReplySink)

// Sends the package-state query and hands an accepted reply (sub-command 1, result 0) or
// the time-out to its owner.
class CRZCHFrameInfoFetcher {
 public:
  CRZCHFrameInfoFetcher();
  ~CRZCHFrameInfoFetcher();
  CRZCHFrameInfoFetcher(const CRZCHFrameInfoFetcher&) = delete;
  CRZCHFrameInfoFetcher& operator=(const CRZCHFrameInfoFetcher&) = delete;

  // E_INVALIDARG for a null owner (not owned).
  HRESULT SetOwner(ICHFrameInfoSink* owner);
  // E_OUTOFMEMORY without a bag, E_FAIL without the send service; else the send's result.
  HRESULT FetchCHFrameInfo(DWORD uin, BYTE level, DWORD timestamp);

  HRESULT OnRecvReply(IRZData* reply);
  HRESULT OnTimeOut();

 private:
  CHostEventSinkHolder<CCsReplySink<CRZCHFrameInfoFetcher>> m_sink;
  ICHFrameInfoSink* m_owner = nullptr;
};

// Downloads the package of one task {address, target path, hash} at a time and hands a
// whole file whose digest matches its task's hash to the owner; every other end is the
// owner's OnFetchFailedCallback (the file deleted). A task given while a download runs
// waits and starts when the running one ends, unless it is the same task.
class CRZCHPackageFetcher : public CRZHttpDownloadSink {
 public:
  struct Task {
    CRZStringW url;
    CRZStringW path;
    CRZStringW hash;
    bool operator==(const Task& other) const = default;
  };

  CRZCHPackageFetcher();
  ~CRZCHPackageFetcher() override;  // cancels a running download
  CRZCHPackageFetcher(const CRZCHPackageFetcher&) = delete;
  CRZCHPackageFetcher& operator=(const CRZCHPackageFetcher&) = delete;

  HRESULT SetOwner(ICHPackageSink* owner);
  void Fetch(const CRZStringW& url, const CRZStringW& targetPath, const CRZStringW& hash);
  bool IsBusy() const { return m_busy != 0; }

  void OnDownloadComplete(CRZHttpDownload* download, DWORD error) override;

 private:
  void StartTask();
  void Failed();

  CRZHttpDownload m_download;
  ICHPackageSink* m_owner = nullptr;
  Task m_task;       // the latest task given
  Task m_running;    // the task of the running download
  DWORD m_busy = 0;  // the running download's id, 0 when idle
};

class CCHNetWorkMgr : public CZVComObject<ICHNetWorkMgr, IZVServiceObject, IProvideClassInfo>,
                      public ICHFrameInfoSink,
                      public ICHPackageSink {
 public:
  CCHNetWorkMgr() = default;

  HRESULT STDMETHODCALLTYPE FetchBasicInfo(DWORD uin, BYTE level, DWORD timestamp) override;
  HRESULT STDMETHODCALLTYPE GetUserLevel(BYTE* level) override;
  HRESULT STDMETHODCALLTYPE Init() override;
  HRESULT STDMETHODCALLTYPE Uninit() override { return S_OK; }

  HRESULT OnFetchFrameInfoCallback(BYTE level, DWORD timestamp, const CRZStringW& url, const CRZStringW& hash) override;
  HRESULT OnFetchTimeOutCallback() override;
  // Unpacks the package beside the frame folder and swaps it in; E_FAIL (the old folder
  // kept, the zip deleted, a fallback load) when it is refused or has no catalogue.
  HRESULT OnPackageDownloaded(const CRZStringW& zipPath) override;
  HRESULT OnFetchFailedCallback() override;

 private:
  ~CCHNetWorkMgr() override = default;

  CRZCHFrameInfoFetcher m_infoFetcher;
  CRZCHPackageFetcher m_packageFetcher;
  LONG m_infoReceived = 0;
  CRZStringW m_url;
  CRZStringW m_hash;
  DWORD m_timestamp = 0;
  BYTE m_userLevel = 1;
};

// Record "RegCustomHead", bag "RegDataFrameInfo" of the per-user data store:
// "FrameTimeStamp" (DWORD), "FrameHash" and "FrameUrl" (strings).
class CCHDataStorageMgr : public CZVComObject<ICHDataStorage, IZVServiceObject, IProvideClassInfo> {
 public:
  CCHDataStorageMgr() = default;

  HRESULT STDMETHODCALLTYPE Write(const DWORD* timestamp, const CRZStringW* url, const CRZStringW* hash) override;
  HRESULT STDMETHODCALLTYPE Read(DWORD* timestamp, CRZStringW* url, CRZStringW* hash) override;
  HRESULT STDMETHODCALLTYPE Init() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Uninit() override { return S_OK; }

 private:
  ~CCHDataStorageMgr() override = default;
};

// Starts a package check for the own uin with its stored time stamp and its member flag
// as the query level. FALSE without the store or the manager.
BOOL RequestFramePackageUpdate();
