#include "trellis/HttpDownload.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>

#include "standin/Journal.h"
#include "standin/UiLoop.h"
#include "trellis/FS.h"

namespace {

constexpr char16_t kTempFolder[] = u"UserSysTemp:RZHttpDownload\\";
constexpr char kProtocols[] = "http,https";
constexpr char kLoopback[] = "127.0.0.1,localhost,::1";
constexpr DWORD kMaxConnectMs = 15000;
// Bounds on the response head, so that a hostile server cannot grow it without end.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxHeaders = 256;
constexpr std::size_t kMaxFileNameChars = 64;

std::string Utf8(std::u16string_view text) { return Util::Convert::Utf16ToUtf8(text).str(); }

void Note(const char* function, const std::string& args = {}) { Standin::Record("trellis", function, args); }

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DWORD NextId() {
  static std::atomic<DWORD> next{0};
  DWORD id;
  do {
    id = ++next;
  } while (id == 0);
  return id;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// The checked form of an address: only absolute http and https addresses with a host.
// The file name is the last segment of the path reduced to characters that are safe in
// any storage name; the address comes from outside (a server reply, a web page).
struct CheckedAddress {
  std::string url;
  std::u16string fileName;
};

bool CheckAddress(std::u16string_view address, CheckedAddress* out) {
  if (address.empty()) return false;
  const std::string utf8 = Utf8(address);
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = false;
  char* scheme = nullptr;
  char* host = nullptr;
  char* path = nullptr;
  char* full = nullptr;
  if (curl_url_set(u, CURLUPART_URL, utf8.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host[0] != '\0' &&
      (EqualNoCase(scheme, "http") || EqualNoCase(scheme, "https")) &&
      curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK) {
    out->url = full;
    std::string_view p;
    if (curl_url_get(u, CURLUPART_PATH, &path, 0) == CURLUE_OK && path) p = path;
    const std::size_t slash = p.rfind('/');
    if (slash != std::string_view::npos) p.remove_prefix(slash + 1);
    std::u16string name;
    for (char c : p) {
      const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || (c == '.' && !name.empty());
      if (safe && name.size() < kMaxFileNameChars) name.push_back(static_cast<char16_t>(c));
    }
    out->fileName = name.empty() ? u"download" : name;
    ok = true;
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(path);
  curl_free(full);
  curl_url_cleanup(u);
  return ok;
}

// Request header lines from CR/LF separated text; a line must have a name before ':'.
std::vector<std::string> HeaderLines(LPCWSTR text) {
  std::vector<std::string> lines;
  if (!text) return lines;
  const std::string all = Utf8(text);
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find_first_of("\r\n", start);
    if (end == std::string::npos) end = all.size();
    const std::string_view line = Trim(std::string_view(all).substr(start, end - start));
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0 && line.find('\0') == std::string_view::npos)
      lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

std::string NoProxyList() {
  std::string list = kLoopback;
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* value = std::getenv(name); value && *value) {
      list += ',';
      list += value;
      break;
    }
  }
  return list;
}

DWORD CodeOfCurlError(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
      return ERRORCODE_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return ERRORCODE_TIMEOUT;
    case CURLE_FILESIZE_EXCEEDED:
      return ERRORCODE_TOOLARGE;
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_UNSUPPORTED_PROTOCOL:  // the first address is checked, so only a redirect gets here
      return ERRORCODE_REDIRECT;
    case CURLE_WRITE_ERROR:
      return ERRORCODE_WRITEFILE;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
      return ERRORCODE_BADRESPONSE;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
      return ERRORCODE_SECURITY;
    default:
      return ERRORCODE_FAILED;
  }
}

// The code of a final HTTP status: 2xx succeeds, 304 is "not modified", any other
// status is its own failure code (always > 1).
DWORD CodeOfStatus(long status) {
  if (status >= 200 && status <= 299) return ERRORCODE_SUCCESS;
  if (status == 304) return ERRORCODE_NOMODIFIED;
  if (status >= 300 && status <= 999) return static_cast<DWORD>(status);
  return ERRORCODE_BADRESPONSE;
}

}  // namespace

struct CRZHttpDownload::Job {
  // Fixed on the UI thread before the worker starts.
  CRZHttpDownload* owner = nullptr;  // valid while the job is not cancelled
  DWORD id = 0;
  std::string url;
  std::vector<std::string> requestHeaders;
  ULONGLONG ifModifiedSince = 0;
  ULONGLONG maxBytes = 0;
  DWORD timeoutMs = 0;
  bool useProxy = false;
  CRZStringW fileName;    // storage name of the temporary file
  CRZStringW folderName;  // storage name of the download's own folder
  std::thread worker;

  // Set on the UI thread (CancelDownload, destruction); read by the worker and by the
  // posted completion. Once set, nothing of the job reaches the owner.
  std::atomic<bool> cancelled{false};
  // Guards multi against the worker's cleanup while the UI thread wakes it.
  std::mutex wakeMutex;
  CURLM* multi = nullptr;

  // Worker state; read by the UI thread only after the worker is joined.
  std::unique_ptr<FS::IFile> file;  // closed by the worker before it posts
  CURL* easy = nullptr;
  ULONGLONG written = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  bool headTooLarge = false;
  bool stoppedForStatus = false;  // the body of a non-2xx answer is not read
  std::size_t headBytes = 0;
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // of the latest response head
  std::string effectiveUrl;
  DWORD error = ERRORCODE_FAILED;

  void Run();
  void Wake() {
    std::lock_guard<std::mutex> lock(wakeMutex);
    if (multi) curl_multi_wakeup(multi);
  }

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
};

std::size_t CRZHttpDownload::Job::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  Job& job = *static_cast<Job*>(self);
  const std::size_t bytes = size * count;
  if (job.cancelled.load()) return 0;
  job.headBytes += bytes;
  const std::string_view line(data, bytes);
  if (line.substr(0, 5) == "HTTP/") {
    // A new response (after a redirect or an interim 1xx): only the last one counts.
    job.headers.clear();
    job.headBytes = bytes;
    return bytes;
  }
  if (job.headBytes > kMaxHeaderBytes || job.headers.size() >= kMaxHeaders) {
    job.headTooLarge = true;
    return 0;
  }
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty()) return bytes;  // end of the head
  if ((line.front() == ' ' || line.front() == '\t') && !job.headers.empty()) {
    // An obsolete folded line continues the previous header's value.
    job.headers.back().second.append(" ").append(trimmed);
    return bytes;
  }
  const std::size_t colon = trimmed.find(':');
  if (colon == std::string_view::npos || colon == 0) return bytes;  // not a header; ignored
  job.headers.emplace_back(std::string(Trim(trimmed.substr(0, colon))), std::string(Trim(trimmed.substr(colon + 1))));
  return bytes;
}

std::size_t CRZHttpDownload::Job::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  Job& job = *static_cast<Job*>(self);
  const std::size_t bytes = size * count;
  if (job.cancelled.load()) return 0;
  long status = 0;
  curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) {
    job.stoppedForStatus = true;  // the status is the outcome; its body is not wanted
    return 0;
  }
  if (bytes > job.maxBytes - job.written) {
    job.tooLarge = true;
    return 0;
  }
  if (!job.file || job.file->Write(data, bytes) != bytes) {
    job.writeFailed = true;
    return 0;
  }
  job.written += bytes;
  return bytes;
}

int CRZHttpDownload::Job::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Job*>(self)->cancelled.load() ? 1 : 0;
}

// The worker's transfer: runs it, closes the file and sets the outcome. Touches nothing
// of the owner.
void CRZHttpDownload::Job::Run() {
  CURLcode result = CURLE_FAILED_INIT;
  CURLM* m = curl_multi_init();
  easy = curl_easy_init();
  curl_slist* list = nullptr;
  if (m && easy) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(timeoutMs, kMaxConnectMs)));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<ULONGLONG>(maxBytes, 1ull << 62)));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "RZHttpDownload/1.0");
    if (useProxy) {
      curl_easy_setopt(easy, CURLOPT_NOPROXY, NoProxyList().c_str());
    } else {
      curl_easy_setopt(easy, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
    }
    for (const std::string& line : requestHeaders) {
      curl_slist* grown = curl_slist_append(list, line.c_str());
      if (grown) list = grown;
    }
    if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    if (ifModifiedSince) {
      curl_easy_setopt(easy, CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_IFMODSINCE));
      curl_easy_setopt(easy, CURLOPT_TIMEVALUE_LARGE, static_cast<curl_off_t>(ifModifiedSince));
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Job::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Job::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Job::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);

    {
      std::lock_guard<std::mutex> lock(wakeMutex);
      multi = m;
    }
    if (curl_multi_add_handle(m, easy) == CURLM_OK) {
      int running = 1;
      while (!cancelled.load()) {
        if (curl_multi_perform(m, &running) != CURLM_OK) break;
        if (running == 0) break;
        // Woken at once by CancelDownload (curl_multi_wakeup).
        if (curl_multi_poll(m, nullptr, 0, 1000, nullptr) != CURLM_OK) break;
      }
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
      }
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      char* last = nullptr;
      if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &last) == CURLE_OK && last) effectiveUrl = last;
      curl_multi_remove_handle(m, easy);
    }
    {
      std::lock_guard<std::mutex> lock(wakeMutex);
      multi = nullptr;
    }
  }
  if (easy) curl_easy_cleanup(easy);
  easy = nullptr;
  if (m) curl_multi_cleanup(m);
  curl_slist_free_all(list);

  if (file && !file->Flush()) writeFailed = true;
  file.reset();

  // A failure is never reported as 0 or 1.
  if (tooLarge) {
    error = ERRORCODE_TOOLARGE;
  } else if (writeFailed) {
    error = ERRORCODE_WRITEFILE;
  } else if (headTooLarge) {
    error = ERRORCODE_BADRESPONSE;
  } else if (result == CURLE_OK) {
    error = CodeOfStatus(status);
  } else if (result == CURLE_TOO_MANY_REDIRECTS || result == CURLE_UNSUPPORTED_PROTOCOL) {
    error = ERRORCODE_REDIRECT;
  } else if ((stoppedForStatus || result == CURLE_FILESIZE_EXCEEDED) && status >= 300) {
    error = CodeOfStatus(status);
  } else {
    error = CodeOfCurlError(result);
  }
  if (result != CURLE_OK && error == ERRORCODE_SUCCESS) error = ERRORCODE_FAILED;
}

CRZHttpDownload::CRZHttpDownload() { InitCurlOnce(); }

CRZHttpDownload::~CRZHttpDownload() {
  StopJob();
  DropResults();
}

void CRZHttpDownload::SetUIInterface(CRZHttpDownloadSink* sink) { m_sink = sink; }

void CRZHttpDownload::SetUseIEProxy(BOOL use) {
  Note("CRZHttpDownload::SetUseIEProxy", std::to_string(use));
  m_useProxy = use != FALSE;
}

void CRZHttpDownload::SetTimeout(DWORD ms) { m_timeoutMs = ms ? ms : kDefaultTimeoutMs; }

DWORD CRZHttpDownload::Download(LPCWSTR address, ULONGLONG ifModifiedSince, LPCWSTR extraHeaders, DWORD flags,
                                ULONGLONG maxBytes) {
  (void)flags;
  const std::u16string_view text = address ? std::u16string_view(address) : std::u16string_view();
  Note("CRZHttpDownload::Download", Utf8(text));
  if (m_job) return 0;  // one download at a time
  CheckedAddress checked;
  if (!CheckAddress(text, &checked)) return 0;

  DropResults();
  auto job = std::make_shared<Job>();
  job->owner = this;
  job->id = NextId();
  job->url = std::move(checked.url);
  job->requestHeaders = HeaderLines(extraHeaders);
  job->ifModifiedSince = ifModifiedSince;
  job->maxBytes = maxBytes ? maxBytes : kDefaultMaxBytes;
  job->timeoutMs = m_timeoutMs;
  job->useProxy = m_useProxy;
  job->folderName = CRZStringW(kTempFolder) + Util::Convert::Utf8ToUtf16(std::to_string(job->id));
  job->fileName = job->folderName + u"\\" + checked.fileName;
  job->file = FS::OpenFile(job->fileName.view(), FS::CreateWrite);
  if (!job->file) {
    FS::RemoveEmptyDirectory(job->folderName.view());
    return 0;
  }
  try {
    // The posted completion holds the job and reaches the owner only when the job was
    // not cancelled by then; the owner cancels (on the UI thread) before it goes away.
    job->worker = std::thread([hold = job]() {
      hold->Run();
      if (hold->cancelled.load()) return;
      Standin::UiLoop::Current().Post([hold] {
        if (!hold->cancelled.load()) hold->owner->Deliver(hold);
      });
    });
  } catch (const std::exception&) {
    job->file.reset();
    FS::DeleteFile(job->fileName.view());
    FS::RemoveEmptyDirectory(job->folderName.view());
    return 0;
  }
  m_job = std::move(job);
  return m_job->id;
}

void CRZHttpDownload::Deliver(const std::shared_ptr<Job>& job) {
  if (job != m_job) return;
  if (job->worker.joinable()) job->worker.join();  // it has posted and is ending
  m_job.reset();

  const DWORD error = job->error;
  m_status = static_cast<DWORD>(job->status);
  m_headers = std::move(job->headers);
  m_effectiveUrl = Util::Convert::Utf8ToUtf16(job->effectiveUrl);
  if (error == ERRORCODE_SUCCESS) {
    m_file = job->fileName;
    m_folder = job->folderName;
  } else {
    FS::DeleteFile(job->fileName.view());
    FS::RemoveEmptyDirectory(job->folderName.view());
  }
  // Last: the sink may destroy this downloader.
  if (CRZHttpDownloadSink* sink = m_sink) sink->OnDownloadComplete(this, error);
}

void CRZHttpDownload::StopJob() {
  if (!m_job) return;
  std::shared_ptr<Job> job = std::move(m_job);
  job->cancelled.store(true);
  job->Wake();
  if (job->worker.joinable()) job->worker.join();
  FS::DeleteFile(job->fileName.view());
  FS::RemoveEmptyDirectory(job->folderName.view());
}

void CRZHttpDownload::CancelDownload() {
  Note("CRZHttpDownload::CancelDownload");
  StopJob();
}

BOOL CRZHttpDownload::IsDownloading() const { return m_job ? TRUE : FALSE; }

void CRZHttpDownload::DropResults() {
  if (!m_folder.IsEmpty()) {  // the file still lies in the download's own folder
    FS::DeleteFile(m_file.view());
    FS::RemoveEmptyDirectory(m_folder.view());
  }
  m_file.Empty();
  m_folder.Empty();
  m_headers.clear();
  m_status = 0;
  m_effectiveUrl.Empty();
}

CRZStringW CRZHttpDownload::GetDownloadedFilePath() const { return m_file; }

BOOL CRZHttpDownload::MoveDownloadFile(LPCWSTR target, BOOL replace) {
  const std::u16string_view to = target ? std::u16string_view(target) : std::u16string_view();
  Note("CRZHttpDownload::MoveDownloadFile", Utf8(to) + ", " + std::to_string(replace));
  if (m_file.IsEmpty() || to.empty()) return FALSE;
  const std::string fromLocal = FS::ToLocalPath(m_file.view());
  if (!fromLocal.empty() && fromLocal == FS::ToLocalPath(to)) return TRUE;  // already there; replacing would delete it
  if (replace && FS::FileExists(to) && !FS::DeleteFile(to)) return FALSE;
  if (!FS::MoveFile(m_file.view(), to)) return FALSE;
  if (!m_folder.IsEmpty()) FS::RemoveEmptyDirectory(m_folder.view());
  m_folder.Empty();  // the file is the caller's now
  m_file = CRZStringW(to);
  return TRUE;
}

BOOL CRZHttpDownload::QueryInfo(LPCWSTR name, CRZStringW& value, DWORD index) {
  value.Empty();
  const std::u16string_view wanted = name ? std::u16string_view(name) : std::u16string_view();
  Note("CRZHttpDownload::QueryInfo", Utf8(wanted) + ", " + std::to_string(index));
  if (wanted.empty()) return FALSE;
  const std::string key = Utf8(wanted);
  DWORD seen = 0;
  const DWORD want = index ? index : 1;
  for (const auto& [headerName, headerValue] : m_headers) {
    if (!EqualNoCase(headerName, key)) continue;
    if (++seen == want) {
      value = Util::Convert::Utf8ToUtf16(headerValue);
      return TRUE;
    }
  }
  return FALSE;
}
