#include "trellis/HttpDownload.h"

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
#include "trellis/HttpCurl.h"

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
  std::string last;
  if (!HttpCurl::ParseHttpAddress(Utf8(address), &out->url, &last)) return false;
  std::u16string name;
  for (char c : last) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || (c == '.' && !name.empty());
    if (safe && name.size() < kMaxFileNameChars) name.push_back(static_cast<char16_t>(c));
  }
  out->fileName = name.empty() ? u"download" : name;
  return true;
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

DWORD CodeOfFailure(HttpCurl::Failure failure) {
  using HttpCurl::Failure;
  switch (failure) {
    case Failure::None:
      return ERRORCODE_SUCCESS;
    case Failure::Connect:
      return ERRORCODE_CONNECT;
    case Failure::Timeout:
      return ERRORCODE_TIMEOUT;
    case Failure::TooLarge:
      return ERRORCODE_TOOLARGE;
    case Failure::Redirect:
      return ERRORCODE_REDIRECT;
    case Failure::WriteFile:
      return ERRORCODE_WRITEFILE;
    case Failure::BadResponse:
      return ERRORCODE_BADRESPONSE;
    case Failure::Security:
      return ERRORCODE_SECURITY;
    case Failure::Other:
      break;
  }
  return ERRORCODE_FAILED;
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

struct CRZHttpDownload::Job final : HttpCurl::Sink {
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
  HttpCurl::Transfer transfer;  // woken by the UI thread on cancellation

  // Worker state; read by the UI thread only after the worker is joined.
  std::unique_ptr<FS::IFile> file;  // closed by the worker before it posts
  ULONGLONG written = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  bool headTooLarge = false;
  bool stoppedForStatus = false;  // the body of a non-2xx answer is not read
  std::size_t headBytes = 0;  // of the current response head
  bool inHead = false;        // between a status line and the blank line ending its head
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // of the latest response head
  std::string effectiveUrl;
  DWORD error = ERRORCODE_FAILED;

  void Run();
  void Wake() { transfer.Wake(); }

  bool Cancelled() override { return cancelled.load(); }
  bool OnHeadLine(const char* data, std::size_t size) override;
  bool OnBody(const char* data, std::size_t size, long status) override;
};

bool CRZHttpDownload::Job::OnHeadLine(const char* data, std::size_t bytes) {
  headBytes += bytes;
  const std::string_view line(data, bytes);
  if (!inHead && line.substr(0, 5) == "HTTP/") {
    // The status line of a new response (after a redirect or an interim 1xx): only the
    // last response counts. Inside a head, such a line is just one more header line.
    inHead = true;
    headers.clear();
    headBytes = bytes;
    return true;
  }
  if (headBytes > kMaxHeaderBytes || headers.size() >= kMaxHeaders) {
    headTooLarge = true;
    return false;
  }
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty()) {
    inHead = false;  // end of the head
    return true;
  }
  if ((line.front() == ' ' || line.front() == '\t') && !headers.empty()) {
    // An obsolete folded line continues the previous header's value.
    headers.back().second.append(" ").append(trimmed);
    return true;
  }
  const std::size_t colon = trimmed.find(':');
  if (colon == std::string_view::npos || colon == 0) return true;  // not a header; ignored
  headers.emplace_back(std::string(Trim(trimmed.substr(0, colon))), std::string(Trim(trimmed.substr(colon + 1))));
  return true;
}

bool CRZHttpDownload::Job::OnBody(const char* data, std::size_t bytes, long responseStatus) {
  if (responseStatus < 200 || responseStatus > 299) {
    stoppedForStatus = true;  // the status is the outcome; its body is not wanted
    return false;
  }
  if (bytes > maxBytes - written) {
    tooLarge = true;
    return false;
  }
  if (!file || file->Write(data, bytes) != bytes) {
    writeFailed = true;
    return false;
  }
  written += bytes;
  return true;
}

// The worker's transfer: runs it, closes the file and sets the outcome. Touches nothing
// of the owner.
void CRZHttpDownload::Job::Run() {
  HttpCurl::Request request;
  request.url = url;
  request.headers = requestHeaders;
  request.ifModifiedSince = ifModifiedSince;
  request.maxBytes = maxBytes;
  request.timeoutMs = static_cast<long>(timeoutMs);
  request.connectTimeoutMs = static_cast<long>(std::min(timeoutMs, kMaxConnectMs));
  request.maxRedirects = kMaxRedirects;
  request.useProxy = useProxy;
  if (useProxy) request.noProxy = NoProxyList();
  request.protocols = kProtocols;
  request.userAgent = "RZHttpDownload/1.0";
  const HttpCurl::Outcome outcome = transfer.Run(request, *this);
  status = outcome.status;
  effectiveUrl = outcome.effectiveUrl;
  const HttpCurl::Failure failure = outcome.failure;

  if (file && !file->Flush()) writeFailed = true;
  file.reset();

  // A failure is never reported as 0 or 1.
  if (tooLarge) {
    error = ERRORCODE_TOOLARGE;
  } else if (writeFailed) {
    error = ERRORCODE_WRITEFILE;
  } else if (headTooLarge) {
    error = ERRORCODE_BADRESPONSE;
  } else if (failure == HttpCurl::Failure::None) {
    error = CodeOfStatus(status);
  } else if (failure == HttpCurl::Failure::Redirect) {
    error = ERRORCODE_REDIRECT;
  } else if ((stoppedForStatus || failure == HttpCurl::Failure::TooLarge) && status >= 300) {
    error = CodeOfStatus(status);
  } else {
    error = CodeOfFailure(failure);
  }
  if (failure != HttpCurl::Failure::None && error == ERRORCODE_SUCCESS) error = ERRORCODE_FAILED;
}

CRZHttpDownload::CRZHttpDownload() { HttpCurl::GlobalInit(); }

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
