// An HTTP/1.1 server on 127.0.0.1 for tests and zvhost: no outside network is ever
// needed to exercise the downloader. It listens on an ephemeral port, serves on its own
// thread, answers scripted replies per path and records every request.
//
// Replies are scripted by path (the request target without its query); an unscripted
// path answers 404. Each connection carries one request and is closed after the reply
// ("Connection: close"). Connections are served one after the other.
//
// Bounds, so that a misbehaving client cannot hold the server: a request head of at most
// 16 KiB and 100 header lines, a request body of at most 1 MiB, and 5 s to send a
// request. The server stops by itself when destroyed, cutting short any reply delay.
//
// Thread-safe: scripting and reading the record may happen while the server runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

class LoopbackHttpServer {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  struct Reply {
    int status = 200;
    // Sent as they stand, in order (several Set-Cookie lines are fine). Content-Length
    // and Connection are added by the server.
    Headers headers;
    std::string body;
    // Milliseconds to wait before anything of the reply is sent.
    std::uint32_t delayMs = 0;
  };

  struct Request {
    std::string method;
    std::string target;  // as sent, with the query
    std::string path;    // the target without the query
    Headers headers;
    std::string body;
    // The value of the first header called name (letter case ignored); empty when none.
    std::string Header(std::string_view name) const;
  };

  // Binds 127.0.0.1 on an ephemeral port and starts serving. IsRunning() is false when
  // no socket could be had.
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool IsRunning() const;
  std::uint16_t Port() const;
  // "http://127.0.0.1:<port>" + path (path starts with '/').
  std::string Url(std::string_view path) const;

  // The reply for path; replaces an earlier one.
  void Serve(const std::string& path, Reply reply);
  // Shorthand: status 200 with body and the given headers.
  void ServeBody(const std::string& path, std::string body, Headers headers = {});
  // A redirect: status (301, 302, 303, 307, 308) with Location: location.
  void Redirect(const std::string& path, const std::string& location, int status = 302);
  // bytes sent as they stand for path, instead of a made reply (a malformed or hostile
  // answer); replaces an earlier reply, and Serve replaces it.
  void ServeRaw(const std::string& path, std::string bytes);
  void Unserve(const std::string& path);

  // Every request received, in order; RequestsFor: those for path.
  std::vector<Request> Requests() const;
  std::vector<Request> RequestsFor(const std::string& path) const;
  void ClearRequests();

  struct State;

 private:
  std::shared_ptr<State> m_state;
};

}  // namespace host
