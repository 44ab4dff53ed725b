/*
 * Runs one HTTP transfer at a time on the calling thread and turns curl's results into plain
 * types. An address passes through ParseHttpAddress first. Run then drives a curl multi handle,
 * while static callbacks hand head lines and body pieces to the caller's Sink, whose refusal or
 * cancellation stops the transfer. The multi handle is shared under a mutex, so that Wake can
 * interrupt the wait from another thread.
 */
#include "trellis/HttpCurl.h"

#include <curl/curl.h>

#include <algorithm>

namespace HttpCurl {

namespace {

Failure FailureOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return Failure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
      return Failure::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return Failure::Timeout;
    case CURLE_FILESIZE_EXCEEDED:
      return Failure::TooLarge;
    // The first address is checked before the transfer, so only a redirect's target gets
    // these; which of the two a refused scheme gives depends on the schemes curl was
    // built with.
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return Failure::Redirect;
    // Curl reports this when OnHeader or OnBody returns short, so a sink that stops the transfer
    // for any reason also ends here. The caller must look at its own flags before trusting
    // WriteFile.
    case CURLE_WRITE_ERROR:
      return Failure::WriteFile;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
      return Failure::BadResponse;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
      return Failure::Security;
    default:
      return Failure::Other;
  }
}

// Passed to the curl callbacks as their user pointer. It lives on Run's stack and must outlast the
// easy handle.
struct Running {
  Sink& sink;
  CURL* easy;
};

// Curl takes any count other than the one it passed as an error and aborts, so 0 means stop.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto& running = *static_cast<Running*>(self);
  const std::size_t bytes = size * count;
  return !running.sink.Cancelled() && running.sink.OnHeadLine(data, bytes) ? bytes : 0;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto& running = *static_cast<Running*>(self);
  const std::size_t bytes = size * count;
  if (running.sink.Cancelled()) return 0;
  // The status is asked for on each piece, so the sink can refuse an error page before storing any
  // of it.
  long status = 0;
  curl_easy_getinfo(running.easy, CURLINFO_RESPONSE_CODE, &status);
  return running.sink.OnBody(data, bytes, status) ? bytes : 0;
}

// Nonzero makes curl abort with a code that FailureOf maps to Other. This catches a cancellation
// even while no data arrives.
int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Running*>(self)->sink.Cancelled() ? 1 : 0;
}

}  // namespace

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool ParseHttpAddress(const std::string& utf8, std::string* url, std::string* lastSegment) {
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = false;
  char* scheme = nullptr;
  char* host = nullptr;
  char* path = nullptr;
  char* full = nullptr;
  auto http = [](const char* s) {
    std::string lower(s);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower == "http" || lower == "https";
  };
  // Without a default-scheme flag, curl refuses "example.com/a". The outputs are written only once
  // every check has passed; on false they keep their old values.
  if (curl_url_set(u, CURLUPART_URL, utf8.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host[0] != '\0' && http(scheme) &&
      curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK) {
    *url = full;
    std::string p;
    if (curl_url_get(u, CURLUPART_PATH, &path, 0) == CURLUE_OK && path) p = path;
    // "/a/b.zip" gives "b.zip", and "/a/" gives an empty segment.
    const std::size_t slash = p.rfind('/');
    *lastSegment = slash == std::string::npos ? p : p.substr(slash + 1);
    ok = true;
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(path);
  curl_free(full);
  curl_url_cleanup(u);
  return ok;
}

Outcome Transfer::Run(const Request& request, Sink& sink) {
  Outcome outcome;
  // Stands until curl reports a finished transfer, so a failed setup or a loop left early comes
  // out as Failure::Other.
  CURLcode result = CURLE_FAILED_INIT;
  CURLM* m = curl_multi_init();
  CURL* easy = curl_easy_init();
  curl_slist* list = nullptr;
  Running running{sink, easy};
  if (m && easy) {
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, request.protocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, request.protocols);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, request.maxRedirects);
    // Keeps curl from using signals for time-outs, which are process-wide and unsafe with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    // curl_off_t is signed: a limit of 2^64-1 would turn into -1, so it is clamped to 2^62.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<std::uint64_t>(request.maxBytes, 1ull << 62)));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent);
    if (request.useProxy) {
      // This option overrides the no_proxy environment variable, so the caller's list must already
      // include its entries.
      curl_easy_setopt(easy, CURLOPT_NOPROXY, request.noProxy.c_str());
    } else {
      curl_easy_setopt(easy, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
    }
    for (const std::string& line : request.headers) {
      // A failed append returns null and leaves the old list intact; keeping the old pointer lets
      // it still be freed.
      curl_slist* grown = curl_slist_append(list, line.c_str());
      if (grown) list = grown;
    }
    if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    if (request.ifModifiedSince) {
      curl_easy_setopt(easy, CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_IFMODSINCE));
      curl_easy_setopt(easy, CURLOPT_TIMEVALUE_LARGE, static_cast<curl_off_t>(request.ifModifiedSince));
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &running);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &running);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &running);

    {
      // A Wake before this point finds null and does nothing. That loses no cancellation if the
      // caller sets its flag before waking, because the loop tests Cancelled first.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_multi = m;
    }
    if (curl_multi_add_handle(m, easy) == CURLM_OK) {
      int active = 1;
      while (!sink.Cancelled()) {
        if (curl_multi_perform(m, &active) != CURLM_OK) break;
        if (active == 0) break;
        // Woken at once by Wake (curl_multi_wakeup).
        if (curl_multi_poll(m, nullptr, 0, 1000, nullptr) != CURLM_OK) break;
      }
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
      }
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.status);
      char* last = nullptr;
      // The string belongs to the easy handle, so it is copied before cleanup.
      if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &last) == CURLE_OK && last) outcome.effectiveUrl = last;
      curl_multi_remove_handle(m, easy);
    }
    {
      // Must come before curl_multi_cleanup: Wake holds the same lock during its call, so it can't
      // touch a freed handle.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_multi = nullptr;
    }
  }
  if (easy) curl_easy_cleanup(easy);
  if (m) curl_multi_cleanup(m);
  // Curl doesn't copy the header list, so it is freed only after the easy handle is gone.
  curl_slist_free_all(list);
  outcome.failure = FailureOf(result);
  return outcome;
}

void Transfer::Wake() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_multi) curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

}  // namespace HttpCurl
