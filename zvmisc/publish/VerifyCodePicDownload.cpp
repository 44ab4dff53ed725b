#include "publish/VerifyCodePicDownload.h"

#include <new>

#include "foundation/LogRecord.h"
#include "foundation/PluginCore.h"
#include "trellis/FS.h"
#include "win32/Win32.h"

namespace {
constexpr char16_t kFolderName[] = u"ValidatePic";
constexpr char16_t kLogTag[] = u"Zelvo|ValidCode";
constexpr char16_t kSessionName[] = u"verifysession=";
constexpr LONG kCodeSuccess = -2;
constexpr LONG kCodeFailure = -3;

ComPtr<IRZData> FailureBag(DWORD key) {
  ComPtr<IRZData> bag;
  if (Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf())) bag->SetDWord(u"dwKey", key);
  return bag;
}
}  // namespace

CRZStringW CVerifyCodePicDownload::PictureRoot() { return CRZStringW(u"UserSysTemp:") + GetPluginId() + u"\\"; }

CRZStringW CVerifyCodePicDownload::PictureFolder() { return PictureRoot() + kFolderName + u"\\"; }

CRZStringW CVerifyCodePicDownload::VerifySessionOf(const CRZStringW& header) {
  const std::u16string_view text = header.view();
  const std::size_t name = text.find(kSessionName);
  if (name == std::u16string_view::npos) return {};
  const std::size_t semicolon = text.find(u';', name);
  if (semicolon == std::u16string_view::npos) return {};
  const std::size_t start = name + std::u16string_view(kSessionName).size();
  return CRZStringW(text.substr(start, semicolon - start));
}

HRESULT CVerifyCodePicDownload::FinalConstruct() {
  m_folder = CRZStringW(kFolderName) + u"\\";
  m_download.SetUIInterface(this);
  m_download.SetUseIEProxy(TRUE);
  m_busy = 0;
  if (!FS::DirectoryExists((PictureRoot() + m_folder).view()) &&
      !FS::CreateDirectory((PictureRoot() + kFolderName).view()))
    return E_FAIL;
  return S_OK;
}

CVerifyCodePicDownload::~CVerifyCodePicDownload() {
  // No completion may reach this object once it goes.
  m_download.CancelDownload();
  m_download.SetUIInterface(nullptr);
  m_busy = 0;
  for (const CRZStringW& file : m_written) FS::DeleteFile(file.view());
  m_written.clear();
  if (m_folder.IsEmpty()) m_folder = CRZStringW(kFolderName) + u"\\";
  // Other downloaders' pictures keep the folder.
  FS::RemoveEmptyDirectory((PictureRoot() + kFolderName).view());
  m_folder.Empty();
}

bool CVerifyCodePicDownload::IsQueued(DWORD key) const {
  for (const Request& request : m_queue)
    if (request.key == key) return true;
  return false;
}

HRESULT STDMETHODCALLTYPE CVerifyCodePicDownload::DownloadPic(LPCWSTR address, DWORD key, IRZCallbackKey* callback) {
  if (IsQueued(key)) return S_OK;
  ComPtr<IUnknown> alive(GetControllingUnknown());  // a callback told of a failed start may release us
  try {
    m_queue.push_back({key, CRZStringW(address ? address : u"")});
    m_callbacks.AddCallback(key, callback);
  } catch (const std::bad_alloc&) {
    // Not queued (or queued without its callback, which then is never told).
    return S_OK;
  }
  StartNext();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CVerifyCodePicDownload::RemoveCallback(IRZCallbackKey* callback) {
  if (!callback) return E_FAIL;
  m_callbacks.RemoveCallback(callback);
  return S_OK;
}

void CVerifyCodePicDownload::Finish(DWORD key, LONG code, IRZData* bag) {
  try {
    m_callbacks.Fire(key, code, bag);
  } catch (const std::bad_alloc&) {
  }
  m_callbacks.RemoveKey(key);
}

void CVerifyCodePicDownload::StartNext() {
  while (!m_busy && !m_queue.empty()) {
    if (m_download.Download(m_queue.front().address.c_str(), 0, nullptr, 0, 0) != 0) {
      m_busy = 1;
      return;
    }
    // Nothing will complete for it: it fails now, and the next one gets its turn.
    const DWORD key = m_queue.front().key;
    m_queue.pop_front();
    Finish(key, kCodeFailure, FailureBag(key).Get());
  }
}

CRZStringW CVerifyCodePicDownload::NewPicturePath() const {
  DWORD tick = GetTickCount();
  for (;;) {
    CRZStringW name;
    name.Format(u"%x.jpg", tick);
    CRZStringW path = PictureRoot() + m_folder + name;
    if (!FS::FileExists(path.view())) return path;
    ++tick;
  }
}

void CVerifyCodePicDownload::OnDownloadComplete(CRZHttpDownload* download, DWORD error) {
  if (m_queue.empty()) return;  // nothing was asked for
  ComPtr<IUnknown> alive(GetControllingUnknown());
  CRZHttpDownload& source = download ? *download : m_download;
  const Request request = m_queue.front();
  ComPtr<IRZData> bag;
  Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
  LONG code = kCodeFailure;
  if (error == ERRORCODE_SUCCESS) {
    const CRZStringW path = NewPicturePath();
    if (source.MoveDownloadFile(path.c_str(), TRUE)) {
      m_written.push_back(path);
      CRZStringW cookie;
      source.QueryInfo(u"Set-Cookie", cookie, 1);
      if (bag) {
        bag->SetStr(u"strPicPath", path.c_str());
        bag->SetStr(u"strEncryptKey", VerifySessionOf(cookie).c_str());
      }
      code = kCodeSuccess;
    } else {
      ZV_LOG(kLogLevelInfo, kLogTag, u"下载URL为%s的验证码图片失败,无法保存图片", request.address.c_str());
    }
  } else if (error == ERRORCODE_NOMODIFIED) {
    ZV_LOG(kLogLevelInfo, kLogTag, u"下载URL为%s的验证码图片失败,ErrorCode=ERRORCODE_NOMODIFIED",
           request.address.c_str());
  } else {
    ZV_LOG(kLogLevelInfo, kLogTag, u"下载URL为%s的验证码图片失败,ErrorCode=%lu", request.address.c_str(), error);
    source.CancelDownload();
  }
  if (code == kCodeFailure && bag) bag->SetDWord(u"dwKey", request.key);

  Finish(request.key, code, bag.Get());
  m_busy = 0;
  if (!m_queue.empty()) m_queue.pop_front();
  StartNext();
}
