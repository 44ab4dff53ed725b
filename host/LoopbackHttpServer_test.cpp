// The loopback HTTP server through a raw socket client: scripted replies and the request
// record, refusal of malformed or oversized requests, and stopping while clients wait.
#include "host/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "host/LoopbackSocket.h"

namespace {

using host::loopback::Io;
using host::loopback::Socket;

// A connected client socket with a receive time-out, so that a faulty server fails the
// test instead of hanging it.
Socket Connect(std::uint16_t port) { return host::loopback::Connect(port, 3000); }

void SendText(Socket socket, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    std::size_t n = 0;
    if (host::loopback::Send(socket, text.data() + sent, text.size() - sent, &n) != Io::Done) return;
    sent += n;
  }
}

// Everything the server sends until it closes; "<timeout>" appended when it never closes.
std::string ReadAll(Socket socket) {
  std::string out;
  char chunk[4096];
  for (;;) {
    std::size_t n = 0;
    const Io io = host::loopback::Receive(socket, chunk, sizeof chunk, &n);
    if (io == Io::Done) {
      out.append(chunk, n);
    } else {
      if (io != Io::Closed) out += "<timeout>";
      return out;
    }
  }
}

std::string Exchange(std::uint16_t port, const std::string& request) {
  const Socket socket = Connect(port);
  if (socket == host::loopback::kNoSocket) return "<no connection>";
  SendText(socket, request);
  std::string reply = ReadAll(socket);
  host::loopback::Close(socket);
  return reply;
}

std::string StatusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

TEST(LoopbackHttpServerTest, AnswersScriptedRepliesAndRecordsRequests) {
  host::LoopbackHttpServer server;
  ASSERT_TRUE(server.IsRunning());
  ASSERT_NE(server.Port(), 0);
  EXPECT_EQ(server.Url("/a"), "http://127.0.0.1:" + std::to_string(server.Port()) + "/a");
  server.ServeBody("/pic.jpg", "PIC", {{"Set-Cookie", "verifysession=1;"}, {"Set-Cookie", "b=2"}});
  server.Redirect("/old", "/pic.jpg", 301);

  const std::string reply =
      Exchange(server.Port(), "POST /pic.jpg?x=1 HTTP/1.1\r\nHost: h\r\nX-Name:  v  \r\nContent-Length: 4\r\n\r\nBODY");
  EXPECT_EQ(reply,
            "HTTP/1.1 200 OK\r\nSet-Cookie: verifysession=1;\r\nSet-Cookie: b=2\r\nContent-Length: 3\r\n"
            "Connection: close\r\n\r\nPIC");
  EXPECT_EQ(Exchange(server.Port(), "HEAD /pic.jpg HTTP/1.1\r\n\r\n"),
            "HTTP/1.1 200 OK\r\nSet-Cookie: verifysession=1;\r\nSet-Cookie: b=2\r\nContent-Length: 3\r\n"
            "Connection: close\r\n\r\n");
  const std::string moved = Exchange(server.Port(), "GET /old HTTP/1.1\r\n\r\n");
  EXPECT_EQ(StatusLine(moved), "HTTP/1.1 301 Moved Permanently");
  EXPECT_NE(moved.find("\r\nLocation: /pic.jpg\r\n"), std::string::npos);
  EXPECT_EQ(StatusLine(Exchange(server.Port(), "GET /nothing HTTP/1.1\r\n\r\n")), "HTTP/1.1 404 Not Found");
  server.Unserve("/pic.jpg");
  EXPECT_EQ(StatusLine(Exchange(server.Port(), "GET /pic.jpg HTTP/1.1\r\n\r\n")), "HTTP/1.1 404 Not Found");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/pic.jpg?x=1");
  EXPECT_EQ(requests[0].path, "/pic.jpg");
  EXPECT_EQ(requests[0].Header("x-name"), "v");
  EXPECT_EQ(requests[0].body, "BODY");
  EXPECT_EQ(server.RequestsFor("/pic.jpg").size(), 3u);
  server.ClearRequests();
  EXPECT_TRUE(server.Requests().empty());
}

TEST(LoopbackHttpServerTest, RefusesMalformedAndOversizedRequestsWithoutRecordingThem) {
  host::LoopbackHttpServer server;
  ASSERT_TRUE(server.IsRunning());
  server.ServeBody("/x", "x");
  const struct {
    const char* name;
    std::string request;
    const char* status;
  } cases[] = {
      {"no version", "GET /x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"absolute target", "GET http://elsewhere/x HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"header without a colon", "GET /x HTTP/1.1\r\nbroken\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"negative length", "POST /x HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"chunked body", "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       "HTTP/1.1 411 Length Required"},
      {"body too large", "POST /x HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n", "HTTP/1.1 413 Content Too Large"},
      {"head too large", "GET /x HTTP/1.1\r\nX: " + std::string(20000, 'a') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"too many header lines",
       [] {
         std::string r = "GET /x HTTP/1.1\r\n";
         for (int i = 0; i < 150; ++i) r += "H" + std::to_string(i) + ": v\r\n";
         return r + "\r\n";
       }(),
       "HTTP/1.1 431 Request Header Fields Too Large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StatusLine(Exchange(server.Port(), c.request)), c.status);
  }
  EXPECT_TRUE(server.Requests().empty());
  // Still serving afterwards.
  EXPECT_EQ(StatusLine(Exchange(server.Port(), "GET /x HTTP/1.1\r\n\r\n")), "HTTP/1.1 200 OK");
}

TEST(LoopbackHttpServerTest, AClientThatHangsUpDuringADelayDoesNotHoldUpTheNextOne) {
  host::LoopbackHttpServer server;
  ASSERT_TRUE(server.IsRunning());
  server.Serve("/slow", {200, {}, "late", 60000});
  server.ServeBody("/fast", "fast");
  const Socket first = Connect(server.Port());
  ASSERT_GE(first, 0);
  SendText(first, "GET /slow HTTP/1.1\r\n\r\n");
  while (server.RequestsFor("/slow").empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  host::loopback::Close(first);
  const std::string reply = Exchange(server.Port(), "GET /fast HTTP/1.1\r\n\r\n");
  EXPECT_EQ(StatusLine(reply), "HTTP/1.1 200 OK");
}

TEST(LoopbackHttpServerTest, StopsWhenDestroyedWhileClientsWait) {
  auto server = std::make_unique<host::LoopbackHttpServer>();
  ASSERT_TRUE(server->IsRunning());
  server->Serve("/slow", {200, {}, "late", 60000});
  const Socket waiting = Connect(server->Port());
  const Socket idle = Connect(server->Port());  // connected, never sends anything
  ASSERT_GE(waiting, 0);
  ASSERT_GE(idle, 0);
  SendText(waiting, "GET /slow HTTP/1.1\r\n\r\n");
  while (server->RequestsFor("/slow").empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  server.reset();                   // cuts the delay short and closes
  EXPECT_EQ(ReadAll(waiting), "");  // closed without a reply
  host::loopback::Close(waiting);
  host::loopback::Close(idle);
}

}  // namespace
