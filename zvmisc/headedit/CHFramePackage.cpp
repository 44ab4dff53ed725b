/*
 * Keeps the local frame package in step with the server. RequestFramePackageUpdate reads the
 * stored time stamp and hands it to the manager; the info fetcher sends the query through the
 * codec, and its reply returns to the manager, which loads the frames on disk or starts the
 * package fetcher. A finished download is checked against the hash from the reply, unpacked beside
 * the current frames and swapped in, and then the new stamp is stored. Timeouts and failed
 * downloads load whatever frames are on disk. Init must run first, as it makes the manager the
 * owner of both fetchers.
 */
#include "headedit/CHFramePackage.h"

#include "coreaid/CoreAid.h"
#include "foundation/CsJobReply.h"
#include "foundation/LogRecord.h"
#include "foundation/PluginCore.h"
#include "headedit/CHFrameConfig.h"
#include "trellis/FS.h"
#include "trellis/Trellis.h"
#include "trellis/UnZipFile.h"

namespace {
constexpr char16_t kTagCustomHead[] = u"CustomHead";
constexpr char16_t kTagHeadFrame[] = u"HEADFRAME";
constexpr char16_t kStoreRecord[] = u"RegCustomHead";
constexpr char16_t kStoreBag[] = u"RegDataFrameInfo";
constexpr BYTE kAbsent = 0xFF;

// The store's bag of the package information; with create it is made when missing.
ComPtr<IRZData> OpenStoreBag(BOOL create) {
  ComPtr<IRZData> bag;
  OpenUserDataEntry(kStoreRecord, kStoreRecord, kStoreBag, create, bag.ReleaseAndGetAddressOf());
  return bag;
}

void LoadCatalogue(int fallback) { CCHFrameConfig::GetInstance()->Load(CHFramePackage::FrameResFolder(), fallback); }

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// A folder's storage name without its trailing separators (for the folder calls).
CRZStringW FolderName(const CRZStringW& folder) {
  std::u16string_view name = folder.view();
  while (!name.empty() && (name.back() == u'\\' || name.back() == u'/')) name.remove_suffix(1);
  return CRZStringW(name);
}
}  // namespace

namespace CHFramePackage {
CRZStringW MiscDataFolder() { return CRZStringW(u"GlobalDataMisc:") + GetPluginId() + u"\\"; }
CRZStringW CustomHeadFolder() { return MiscDataFolder() + u"\\CustomHead\\"; }
CRZStringW FrameResFolder() { return CustomHeadFolder() + u"FrameRes\\"; }
CRZStringW PackageFile() { return CustomHeadFolder() + u"CustomHeadFrame.zip"; }
// Lies beside FrameResFolder, so a finished unpack becomes the frame folder by a move instead of a
// copy.
CRZStringW UnpackFolder() { return CustomHeadFolder() + u"FrameRes.unpacking\\"; }

bool SameDigest(const CRZStringW& a, const CRZStringW& b) {
  // An empty hash matches nothing, not even another empty one, so a reply without a hash cannot
  // get a package accepted. Otherwise letter case is ignored: "0aF" equals "0Af".
  if (a.IsEmpty() || a.GetLength() != b.GetLength()) return false;
  for (std::size_t i = 0; i < a.GetLength(); ++i)
    if (LowerAscii(a.view()[i]) != LowerAscii(b.view()[i])) return false;
  return true;
}
}  // namespace CHFramePackage

// ---- codec

HRESULT CCHFrameInfoCodec::CreateInstance(ICmdCodec** out) { return MakeCodec<CCHFrameInfoCodec>(out); }

void CCHFrameInfoCodec::SetCodeStruct() {
  CodeNumber(u"cSubCmd", CNT_BYTE);
  BYTE sub = 0;
  // A request with another sub command, or none, is encoded with cSubCmd alone.
  if (!Request() || FAILED(Request()->GetByte(u"cSubCmd", &sub)) || sub != CHFramePackage::kSubCommand) return;
  CodeNumber(u"CSHEADFRAME_dwUin", CNT_DWORD);
  CodeNumber(u"CSHEADFRAME_cQueryLevel", CNT_BYTE);
  CodeNumber(u"CSHEADFRAME_dwTimeStamp", CNT_DWORD);
}

void CCHFrameInfoCodec::SetDecodeStruct(IRZData*) {
  DecodeNumber(u"cSubCmd", CNT_BYTE);
  // The sub command is decoded first because it decides the rest. For another one decoding ends
  // here, and OnRecvReply drops the reply by the same test.
  if (GetDecodeNumberUnsigned(u"cSubCmd") != CHFramePackage::kSubCommand) return;
  DecodeNumber(u"CSHEADFRAME_dwUin", CNT_DWORD);
  DecodeNumber(u"CSHEADFRAME_cResult", CNT_BYTE);
  DecodeNumber(u"CSHEADFRAME_dwErrorCode", CNT_DWORD);
  DecodeNumber(u"CSHEADFRAME_cUserLevel", CNT_BYTE);
  // The URL carries a word as its length and the hash a byte; reading the URL with the wrong one
  // would shift the stamp and the hash after it.
  DecodeStringLenHead(u"CSHEADFRAME_wstrURL", CLH_WORD);
  DecodeNumber(u"CSHEADFRAME_dwTimeStamp", CNT_DWORD);
  DecodeStringLenHead(u"CSHEADFRAME_cstrHash", CLH_BYTE);
}

// ---- the query

CRZCHFrameInfoFetcher::CRZCHFrameInfoFetcher() : m_sink(this) {
  using Sink = CCsReplySink<CRZCHFrameInfoFetcher>;
  // Both handlers are bound to this object, which is why the destructor has to cut them.
  RegisterCallback<Sink::kSlot_OnRecvReply>(m_sink, &CRZCHFrameInfoFetcher::OnRecvReply);
  RegisterCallback<Sink::kSlot_OnTimeOut>(m_sink, &CRZCHFrameInfoFetcher::OnTimeOut);
}

CRZCHFrameInfoFetcher::~CRZCHFrameInfoFetcher() {
  // The service may still hold the sink: a late reply then reaches nobody.
  if (m_sink) m_sink->ClearHandlers();
  m_sink.ReleaseSink();
}

HRESULT CRZCHFrameInfoFetcher::SetOwner(ICHFrameInfoSink* owner) {
  // Null is refused, so an owner can be replaced but not removed.
  if (!owner) return E_INVALIDARG;
  m_owner = owner;
  return S_OK;
}

HRESULT CRZCHFrameInfoFetcher::FetchCHFrameInfo(DWORD uin, BYTE level, DWORD timestamp) {
  ComPtr<IRZData> request;
  if (!Util::Data::CreateRZData(request.ReleaseAndGetAddressOf())) return E_OUTOFMEMORY;
  request->SetWord(u"wCsCmdNo:", CHFramePackage::kCommand);
  request->SetByte(u"cSubCmd", CHFramePackage::kSubCommand);
  request->SetDWord(u"CSHEADFRAME_dwUin", uin);
  request->SetByte(u"CSHEADFRAME_cQueryLevel", level);
  request->SetDWord(u"CSHEADFRAME_dwTimeStamp", timestamp);
  ComPtr<ICmdCodec> codec;
  if (FAILED(CCHFrameInfoCodec::CreateInstance(codec.ReleaseAndGetAddressOf()))) return E_FAIL;
  ComPtr<ICsNetworkService> service;
  if (!GetCsNetworkService(service.ReleaseAndGetVoidAddressOf()) || !service || !m_sink) return E_FAIL;
  ZV_LOG(kLogLevelInfo, kTagHeadFrame, u"CRZCHFrameInfoFetcher::FetchCHFrameInfo---登录成功CS询问请求，询问是否有更新");
  // The outcome comes later through the sink: a reply goes to OnRecvReply, a timeout to OnTimeOut.
  return service->SendRequest(request.Get(), codec.Get(), m_sink.Interface());
}

HRESULT CRZCHFrameInfoFetcher::OnRecvReply(IRZData* reply) {
  if (!reply) return S_OK;
  BYTE sub = kAbsent;
  reply->GetByte(u"cSubCmd", &sub);
  if (sub != CHFramePackage::kSubCommand) return S_OK;
  // 0 means success below, so the start value must be something else: a reply without this field
  // then counts as refused.
  BYTE result = kAbsent;
  DWORD errorCode = 0;
  reply->GetByte(u"CSHEADFRAME_cResult", &result);
  reply->GetDWord(u"CSHEADFRAME_dwErrorCode", &errorCode);
  ZV_LOG(kLogLevelInfo, kTagHeadFrame, u"CRZCHFrameInfoFetcher::OnRecvReply------cResult：%d,dwErrorCode:%d",
         static_cast<int>(result), static_cast<int>(errorCode));
  if (result != 0) return S_OK;
  BYTE level = 0;
  DWORD timestamp = 0;
  reply->GetByte(u"CSHEADFRAME_cUserLevel", &level);
  reply->GetDWord(u"CSHEADFRAME_dwTimeStamp", &timestamp);
  const CRZStringW url = Util::Data::GetRZDataStr(reply, u"CSHEADFRAME_wstrURL");
  const CRZStringW hash = Util::Data::GetRZDataStr(reply, u"CSHEADFRAME_cstrHash");
  ZV_LOG(kLogLevelInfo, kTagHeadFrame, u"CRZCHFrameInfoFetcher::OnRecvReply---TimeStamp:%d---CSHash:%s",
         static_cast<int>(timestamp), hash.c_str());
  if (m_owner) m_owner->OnFetchFrameInfoCallback(level, timestamp, url, hash);
  return S_OK;
}

HRESULT CRZCHFrameInfoFetcher::OnTimeOut() {
  if (m_owner) m_owner->OnFetchTimeOutCallback();
  return S_OK;
}

// ---- the download

CRZCHPackageFetcher::CRZCHPackageFetcher() { m_download.SetUIInterface(this); }

CRZCHPackageFetcher::~CRZCHPackageFetcher() {
  // Stopped first and detached second, so the download has no pointer to this object once it is
  // gone.
  m_download.CancelDownload();
  m_download.SetUIInterface(nullptr);
}

HRESULT CRZCHPackageFetcher::SetOwner(ICHPackageSink* owner) {
  if (!owner) return E_INVALIDARG;
  m_owner = owner;
  return S_OK;
}

// Stores the wanted task and starts it if nothing runs. While A is downloading, a call for B and
// then one for C leave C in m_task; C starts when A is done and B is never fetched.
void CRZCHPackageFetcher::Fetch(const CRZStringW& url, const CRZStringW& targetPath, const CRZStringW& hash) {
  m_task = Task{url, targetPath, hash};
  StartTask();
}

void CRZCHPackageFetcher::StartTask() {
  if (m_busy) return;  // the task waits for the running download
  ZV_LOG(kLogLevelInfo, kTagCustomHead, u"CRZCHPackageFetcher::StartTask---开始下载边框包");
  m_running = m_task;
  m_busy = m_download.Download(m_running.url.c_str(), 0, nullptr, 0, 0);
  // An address that cannot be fetched (empty, not http or https) is a failed download:
  // nothing will complete for it.
  if (!m_busy) Failed();
}

void CRZCHPackageFetcher::Failed() {
  if (m_owner) m_owner->OnFetchFailedCallback();
}

void CRZCHPackageFetcher::OnDownloadComplete(CRZHttpDownload* download, DWORD error) {
  // Cleared before the owner is told, so a Fetch made from its callback starts at once instead of
  // waiting.
  m_busy = 0;
  if (!download) return;
  const Task task = m_running;  // this download's own task, whatever was given since
  if (error != ERRORCODE_SUCCESS) {
    ZV_LOG(kLogLevelInfo, kTagCustomHead,
           u"CRZCHPackageFetcher::OnDownloadComplete---边框包下载失败，dwErrorCode为：%d", static_cast<int>(error));
    Failed();
  } else {
    ZV_LOG(kLogLevelInfo, kTagCustomHead, u"CRZCHPackageFetcher::OnDownloadComplete---边框包下载成功");
    BYTE digest[16] = {};
    if (!FS::CreateDirectory(FolderName(CHFramePackage::CustomHeadFolder()).view()) ||
        !download->MoveDownloadFile(task.path.c_str(), TRUE)) {
      Failed();
    } else if (!Util::FS::GetFileHash(task.path.c_str(), digest, sizeof digest)) {
      // An unreadable file is as good as a wrong one: it goes, and the owner hears of it.
      FS::DeleteFile(task.path.view());
      Failed();
    } else {
      const CRZStringW fileHash = Util::Encode::Encode16(digest, sizeof digest);
      if (CHFramePackage::SameDigest(task.hash, fileHash)) {
        // From here the owner has the file; the manager deletes it after unpacking.
        if (m_owner) m_owner->OnPackageDownloaded(task.path);
      } else {
        ZV_LOG(kLogLevelInfo, kTagCustomHead,
               u"CRZCHPackageFetcher::OnDownloadComplete---边框包下载成功，但是哈希校验失败，删掉！CSHash：%s---"
               u"FileHash：%s",
               task.hash.c_str(), fileHash.c_str());
        FS::DeleteFile(task.path.view());
        Failed();
      }
    }
  }
  // Starts the task given during the download, if it differs from the finished one. Asking again
  // for the same task meanwhile does not fetch twice, and m_busy is already set when a callback
  // has started a new download.
  if (!m_busy && !(m_task == task)) StartTask();
}

// ---- the manager

HRESULT STDMETHODCALLTYPE CCHNetWorkMgr::Init() {
  m_infoFetcher.SetOwner(this);
  m_packageFetcher.SetOwner(this);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CCHNetWorkMgr::FetchBasicInfo(DWORD uin, BYTE level, DWORD timestamp) {
  ZV_LOG(kLogLevelInfo, kTagCustomHead, u"CCHNetWorkMgr::FetchBasicInfo---TimeStamp:%d", static_cast<int>(timestamp));
  // The answer arrives through the callbacks, so S_OK says nothing about whether the query was
  // sent.
  m_infoFetcher.FetchCHFrameInfo(uin, level, timestamp);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CCHNetWorkMgr::GetUserLevel(BYTE* level) {
  // *level is written once m_infoReceived is set, which happens where a reply leads to a download;
  // before that the answer is S_FALSE, even for a null level.
  if (!m_infoReceived) return S_FALSE;
  if (!level) return E_POINTER;
  *level = m_userLevel;
  return S_OK;
}

HRESULT CCHNetWorkMgr::OnFetchFrameInfoCallback(BYTE level, DWORD timestamp, const CRZStringW& url,
                                                const CRZStringW& hash) {
  ComPtr<ICHDataStorage> storage;
  if (!CoreGetObjectAs(IID_OF(ICHDataStorage), &storage)) return S_OK;
  ComPtr<IUnknown> alive(GetControllingUnknown());  // the catalogue's listener may let the host go
  DWORD localStamp = 0;
  CRZStringW localUrl, localHash;
  storage->Read(&localStamp, &localUrl, &localHash);
  ZV_LOG(kLogLevelInfo, kTagCustomHead,
         u"OnFetchFrameInfoCallback---CS--TimeStamp:%d,----LOCALCS--TimeStamp:%d,-----CSHsah:%s",
         static_cast<int>(timestamp), static_cast<int>(localStamp), hash.c_str());
  const CRZStringW folder = CHFramePackage::FrameResFolder();
  // Matching stamps are not enough: if the folder was deleted, the package is fetched again.
  if (timestamp == localStamp && FS::DirectoryExists(FolderName(folder).view())) {
    // Called with 0 because a download can still follow, so an empty catalogue is not yet marked
    // as failed.
    LoadCatalogue(0);
    // A folder whose catalogue yields no frames is as good as missing: fetch it again.
    if (CCHFrameConfig::GetInstance()->Count() > 0) {
      ZV_LOG(kLogLevelInfo, kTagCustomHead, u"OnFetchBasicInfoCallback---时间戳相等，不拉取");
      return S_OK;
    }
  }
  ZV_LOG(kLogLevelInfo, kTagCustomHead, u"OnFetchFrameInfoCallback---时间戳不相等，开始拉取");
  // Kept in members until OnPackageDownloaded stores them. They are set before Fetch, which can
  // report a refused address back before it returns.
  m_timestamp = timestamp;
  m_url = url;
  m_userLevel = level;
  m_hash = hash;
  m_infoReceived = 1;
  m_packageFetcher.Fetch(url, CHFramePackage::PackageFile(), hash);
  return S_OK;
}

// Swaps in three steps: unpack into FrameRes.unpacking, move FrameRes to FrameRes.previous, move
// FrameRes.unpacking to FrameRes. The zip is deleted whether or not this works.
HRESULT CCHNetWorkMgr::OnPackageDownloaded(const CRZStringW& zipPath) {
  const CRZStringW frames = FolderName(CHFramePackage::FrameResFolder());
  const CRZStringW unpacked = FolderName(CHFramePackage::UnpackFolder());
  const CRZStringW previous = frames + u".previous";
  FS::DeleteDirectory(unpacked.view());  // what an interrupted earlier unpack left
  FS::DeleteDirectory(previous.view());
  // The new folder replaces the old one only when it is whole and has its catalogue;
  // the old one moves aside first and comes back when the swap fails.
  bool swapped = CUnZipFile::UnZipFile(zipPath.c_str(), unpacked.c_str()) &&
                 FS::FileExists((CHFramePackage::UnpackFolder() + CCHFrameConfig::kConfigFile).view());
  if (swapped) {
    // On a first install there is no old folder, so there is nothing to move aside or bring back.
    const bool hadFrames = FS::DirectoryExists(frames.view());
    if (hadFrames && !FS::MoveFile(frames.view(), previous.view())) {
      swapped = false;
    } else if (!FS::MoveFile(unpacked.view(), frames.view())) {
      if (hadFrames) FS::MoveFile(previous.view(), frames.view());
      swapped = false;
    }
  }
  FS::DeleteDirectory(unpacked.view());
  FS::DeleteDirectory(previous.view());
  FS::DeleteFile(zipPath.view());
  if (!swapped) {
    ZV_LOG(kLogLevelInfo, kTagCustomHead, u"OnPackageDownloaded---边框包解压失败，保留原有素材");
    LoadCatalogue(1);
    return E_FAIL;
  }
  ComPtr<ICHDataStorage> storage;
  // Written after the swap succeeded: with the stamp stored earlier, a failed unpack beside usable
  // old frames would look up to date at the next query and not be fetched again.
  if (CoreGetObjectAs(IID_OF(ICHDataStorage), &storage)) storage->Write(&m_timestamp, &m_url, &m_hash);
  LoadCatalogue(0);
  return S_OK;
}

HRESULT CCHNetWorkMgr::OnFetchTimeOutCallback() {
  // Old frames stay usable without an answer from the server; the 1 sets the failed flag if none
  // can be read.
  LoadCatalogue(1);
  ZV_LOG(kLogLevelInfo, kTagCustomHead, u"OnFetchTimeOutCallback---拉取超时，读取本地素材（如果有）");
  return S_OK;
}

HRESULT CCHNetWorkMgr::OnFetchFailedCallback() {
  LoadCatalogue(1);
  ZV_LOG(kLogLevelInfo, kTagCustomHead, u"OnFetchFailedCallback---下载素材失败，读取本地素材（如果有）");
  return S_OK;
}

// ---- the store

HRESULT STDMETHODCALLTYPE CCHDataStorageMgr::Write(const DWORD* timestamp, const CRZStringW* url,
                                                   const CRZStringW* hash) {
  if (!timestamp || !url || !hash) return E_POINTER;
  ComPtr<IRZData> bag = OpenStoreBag(TRUE);
  if (!bag) return S_OK;
  bag->SetDWord(u"FrameTimeStamp", *timestamp);
  bag->SetStr(u"FrameHash", hash->c_str());
  bag->SetStr(u"FrameUrl", url->c_str());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CCHDataStorageMgr::Read(DWORD* timestamp, CRZStringW* url, CRZStringW* hash) {
  if (!timestamp || !url || !hash) return E_POINTER;
  // Opened without creating, so a first run can be told from a later one.
  if (ComPtr<IRZData> bag = OpenStoreBag(FALSE)) {
    bag->GetDWord(u"FrameTimeStamp", timestamp);
    *hash = Util::Data::GetRZDataStr(bag.Get(), u"FrameHash");
    *url = Util::Data::GetRZDataStr(bag.Get(), u"FrameUrl");
    return S_OK;
  }
  // On a first run the bag is made with stamp 0 and empty texts, and the arguments keep what the
  // caller put in them, so a caller must initialise the stamp.
  if (ComPtr<IRZData> fresh = OpenStoreBag(TRUE)) {
    fresh->SetDWord(u"FrameTimeStamp", 0);
    fresh->SetStr(u"FrameHash", u"");
    fresh->SetStr(u"FrameUrl", u"");
  }
  return S_OK;
}

// TRUE means the manager was asked, not that an update was found.
BOOL RequestFramePackageUpdate() {
  ComPtr<ICHDataStorage> storage;
  if (!CoreGetObjectAs(IID_OF(ICHDataStorage), &storage)) return FALSE;
  DWORD timestamp = 0;
  CRZStringW url, hash;
  storage->Read(&timestamp, &url, &hash);
  ComPtr<ICHNetWorkMgr> manager;
  if (!CoreGetObjectAs(IID_OF(ICHNetWorkMgr), &manager)) return FALSE;
  const DWORD self = Util::Contact::GetSelfUin();
  manager->FetchBasicInfo(self, Util::Contact::IsFlagValid(self, 4) ? 1 : 0, timestamp);
  return TRUE;
}
