#include "host/LoopbackHttpServer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "host/LoopbackSocket.h"

namespace host {

namespace {

constexpr std::size_t kMaxHeadBytes = 16 * 1024;
constexpr std::size_t kMaxHeaderLines = 100;
constexpr std::size_t kMaxBodyBytes = 1 << 20;
constexpr int kRequestMs = 5000;  // to receive one request, and to send one reply

using Clock = std::chrono::steady_clock;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 411:
      return "Length Required";
    case 413:
      return "Content Too Large";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

std::string LoopbackHttpServer::Request::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (EqualNoCase(key, name)) return value;
  return {};
}

struct LoopbackHttpServer::State {
  using Socket = loopback::Socket;

  mutable std::mutex mutex;
  std::map<std::string, Reply> replies;
  std::map<std::string, std::string> rawReplies;
  std::vector<Request> requests;

  Socket listener = loopback::kNoSocket;
  loopback::StopSignal stop;  // raised when the server is stopping
  std::uint16_t port = 0;
  std::thread thread;

  ~State() {
    if (listener != loopback::kNoSocket) loopback::Close(listener);
  }

  bool Stopping() const { return stop.Raised(); }

  // Waits until the socket is ready, the deadline passes or the server stops.
  bool WaitFor(Socket socket, bool forWrite, Clock::time_point deadline) const {
    return loopback::WaitFor(socket, forWrite, RemainingMs(deadline), stop) == loopback::Wait::Ready;
  }

  // Waits ms before a reply, cut short when the server stops or the client hangs up
  // (a cancelled download must not hold up the connections behind it). False then.
  bool Delay(Socket client, std::uint32_t ms) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    return loopback::Pause(client, RemainingMs(deadline), stop) == loopback::Wait::TimedOut;
  }

  void Loop() {
    for (;;) {
      if (loopback::WaitFor(listener, false, -1, stop) == loopback::Wait::Stopped) return;
      const Socket client = loopback::Accept(listener);
      if (client == loopback::kNoSocket) continue;
      ServeConnection(client);
      LingeringClose(client);
    }
  }

  // Closes after the reply has left: the unread rest of a refused request is drained for
  // a short, bounded while, so that the peer sees the reply rather than a reset.
  void LingeringClose(Socket socket) const {
    loopback::ShutdownSend(socket);
    const auto deadline = Clock::now() + std::chrono::milliseconds(200);
    char chunk[4096];
    for (std::size_t drained = 0; drained < kMaxBodyBytes;) {
      std::size_t n = 0;
      const loopback::Io io = loopback::Receive(socket, chunk, sizeof chunk, &n);
      if (io == loopback::Io::Done) {
        drained += n;
      } else if (io == loopback::Io::WouldBlock) {
        if (!WaitFor(socket, false, deadline)) break;
      } else {
        break;
      }
    }
    loopback::Close(socket);
  }

  void SendAll(Socket socket, const std::string& data) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kRequestMs);
    std::size_t sent = 0;
    while (sent < data.size()) {
      std::size_t n = 0;
      const loopback::Io io = loopback::Send(socket, data.data() + sent, data.size() - sent, &n);
      if (io == loopback::Io::Done) {
        sent += n;
      } else if (io == loopback::Io::WouldBlock) {
        if (!WaitFor(socket, true, deadline)) return;
      } else {
        return;  // the client went away
      }
    }
  }

  void SendReply(Socket fd, const Reply& reply, bool withBody) const {
    std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
    const bool bodyless = reply.status == 204 || reply.status == 304 || (reply.status >= 100 && reply.status < 200);
    if (!bodyless) text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    text += "Connection: close\r\n\r\n";
    if (withBody && !bodyless) text += reply.body;
    SendAll(fd, text);
  }

  void SendStatus(Socket fd, int status) const {
    Reply reply;
    reply.status = status;
    reply.body = Reason(status);
    SendReply(fd, reply, true);
  }

  // Reads into buffer until it holds at least want bytes; false on time-out, close or stop.
  bool ReadUntil(Socket fd, std::string* buffer, std::size_t want, Clock::time_point deadline) const {
    char chunk[4096];
    while (buffer->size() < want) {
      std::size_t n = 0;
      const loopback::Io io = loopback::Receive(fd, chunk, sizeof chunk, &n);
      if (io == loopback::Io::Done) {
        buffer->append(chunk, n);
      } else if (io == loopback::Io::WouldBlock) {
        if (!WaitFor(fd, false, deadline)) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  void ServeConnection(Socket fd) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kRequestMs);
    std::string data;
    std::size_t headEnd = std::string::npos;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
      if (data.size() > kMaxHeadBytes) return SendStatus(fd, 431);
      if (!ReadUntil(fd, &data, data.size() + 1, deadline)) return;
    }
    if (headEnd > kMaxHeadBytes) return SendStatus(fd, 431);

    Request request;
    const std::string_view head(data.data(), headEnd);
    std::size_t lineEnd = head.find("\r\n");
    const std::string_view first = head.substr(0, lineEnd);
    const std::size_t sp1 = first.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : first.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || first.substr(sp2 + 1, 5) != "HTTP/") return SendStatus(fd, 400);
    request.method = std::string(first.substr(0, sp1));
    request.target = std::string(first.substr(sp1 + 1, sp2 - sp1 - 1));
    if (request.method.empty() || request.target.empty() || request.target.front() != '/') return SendStatus(fd, 400);
    request.path = request.target.substr(0, request.target.find('?'));

    std::size_t pos = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
      std::size_t end = head.find("\r\n", pos);
      if (end == std::string_view::npos) end = head.size();
      const std::string_view line = head.substr(pos, end - pos);
      pos = end + 2;
      const std::size_t colon = line.find(':');
      if (colon == std::string_view::npos || colon == 0) return SendStatus(fd, 400);
      if (request.headers.size() >= kMaxHeaderLines) return SendStatus(fd, 431);
      request.headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
    }

    std::string body = data.substr(headEnd + 4);
    if (const std::string length = request.Header("Content-Length"); !length.empty()) {
      char* stop = nullptr;
      const unsigned long long want = std::strtoull(length.c_str(), &stop, 10);
      if (!stop || *stop || length.front() == '-') return SendStatus(fd, 400);
      if (want > kMaxBodyBytes) return SendStatus(fd, 413);
      if (!ReadUntil(fd, &body, static_cast<std::size_t>(want), deadline)) return;
      body.resize(static_cast<std::size_t>(want));
    } else if (!request.Header("Transfer-Encoding").empty()) {
      return SendStatus(fd, 411);  // chunked request bodies are not taken
    }
    request.body = std::move(body);

    std::optional<Reply> reply;
    std::optional<std::string> raw;
    {
      std::lock_guard<std::mutex> lock(mutex);
      requests.push_back(request);
      if (auto it = replies.find(request.path); it != replies.end()) reply = it->second;
      if (auto it = rawReplies.find(request.path); it != rawReplies.end()) raw = it->second;
    }
    if (raw) return SendAll(fd, *raw);
    if (!reply) {
      reply.emplace();
      reply->status = 404;
      reply->body = "Not Found";
    }
    if (reply->delayMs && !Delay(fd, reply->delayMs)) return;
    SendReply(fd, *reply, request.method != "HEAD");
  }
};

LoopbackHttpServer::LoopbackHttpServer() : m_state(std::make_shared<State>()) {
  State& s = *m_state;
  if (!s.stop.Valid()) return;
  s.listener = loopback::Listen(&s.port);
  if (s.listener == loopback::kNoSocket) return;
  State* raw = m_state.get();
  s.thread = std::thread([raw] { raw->Loop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  m_state->stop.Raise();
  if (m_state->thread.joinable()) m_state->thread.join();
}

bool LoopbackHttpServer::IsRunning() const { return m_state->thread.joinable() && !m_state->Stopping(); }

std::uint16_t LoopbackHttpServer::Port() const { return m_state->port; }

std::string LoopbackHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(m_state->port) + std::string(path);
}

void LoopbackHttpServer::Serve(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->rawReplies.erase(path);
  m_state->replies[path] = std::move(reply);
}

void LoopbackHttpServer::ServeRaw(const std::string& path, std::string bytes) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->replies.erase(path);
  m_state->rawReplies[path] = std::move(bytes);
}

void LoopbackHttpServer::ServeBody(const std::string& path, std::string body, Headers headers) {
  Reply reply;
  reply.body = std::move(body);
  reply.headers = std::move(headers);
  Serve(path, std::move(reply));
}

void LoopbackHttpServer::Redirect(const std::string& path, const std::string& location, int status) {
  Reply reply;
  reply.status = status;
  reply.headers.emplace_back("Location", location);
  Serve(path, std::move(reply));
}

void LoopbackHttpServer::Unserve(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->replies.erase(path);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->requests;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::RequestsFor(const std::string& path) const {
  std::vector<Request> out;
  std::lock_guard<std::mutex> lock(m_state->mutex);
  for (const Request& r : m_state->requests)
    if (r.path == path) out.push_back(r);
  return out;
}

void LoopbackHttpServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->requests.clear();
}

}  // namespace host
