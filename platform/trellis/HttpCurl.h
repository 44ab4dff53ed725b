// The HTTP transfers of CRZHttpDownload over libcurl. Only standard types cross this
// header: on Windows curl's own header brings <winsock2.h> and <windows.h>, which the
// platform's declarations (com/Types.h) cannot sit beside in one source file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace HttpCurl {

// Once per process, before the first transfer.
void GlobalInit();

// An absolute http or https address with a host: its normalised form and the last
// segment of its path (may be empty). False for any other address.
bool ParseHttpAddress(const std::string& utf8, std::string* url, std::string* lastSegment);

struct Request {
  std::string url;
  std::vector<std::string> headers;   // whole "Name: value" lines
  std::uint64_t ifModifiedSince = 0;  // seconds since 1970; 0: unconditional
  std::uint64_t maxBytes = 0;         // of the body
  long timeoutMs = 0;
  long connectTimeoutMs = 0;
  long maxRedirects = 0;
  bool useProxy = false;
  std::string noProxy;                   // hosts never reached through the proxy, when useProxy
  const char* protocols = "http,https";  // allowed for the address and redirects
  const char* userAgent = "";
};

// Why a transfer did not complete. TooLarge: the announced body size is over the limit.
enum class Failure { None, Connect, Timeout, TooLarge, Redirect, WriteFile, BadResponse, Security, Other };

// What the worker sees of a running transfer. The callbacks run on the worker thread.
class Sink {
 public:
  virtual ~Sink() = default;
  // Checked while the transfer runs; true stops it.
  virtual bool Cancelled() = 0;
  // One line of a response head (with its line end); false stops the transfer.
  virtual bool OnHeadLine(const char* data, std::size_t size) = 0;
  // A piece of the body of a response with the status given; false stops the transfer.
  virtual bool OnBody(const char* data, std::size_t size, long status) = 0;
};

struct Outcome {
  Failure failure = Failure::Other;
  long status = 0;  // of the last response, 0 when none arrived
  std::string effectiveUrl;
};

// One transfer at a time; Wake may be called from any thread while Run runs.
class Transfer {
 public:
  // Runs the request to its end on the calling thread.
  Outcome Run(const Request& request, Sink& sink);
  // Makes a running transfer look at the sink's Cancelled at once.
  void Wake();

 private:
  std::mutex m_mutex;  // guards m_multi against the end of Run
  void* m_multi = nullptr;
};

}  // namespace HttpCurl
