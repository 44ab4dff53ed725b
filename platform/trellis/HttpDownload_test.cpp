// The HTTP downloader against a loopback server: stored files and response headers,
// the result codes the callers rely on (0, 1 for 304, > 1 for every failure), refused
// schemes before and after redirects, caps and time-outs, cancellation and destruction
// while a transfer runs, and downloads chained from inside a completion.
#include "trellis/HttpDownload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/LoopbackHttpServer.h"
#include "tests/support/WorldTest.h"
#include "trellis/FS.h"

namespace {

using Reply = host::LoopbackHttpServer::Reply;

// The process environment, which the proxy settings are read from.
void SetEnv(const char* name, const char* value) {
#if defined(_WIN32)
  _putenv_s(name, value);
#else
  ::setenv(name, value, 1);
#endif
}
void UnsetEnv(const char* name) {
#if defined(_WIN32)
  _putenv_s(name, "");
#else
  ::unsetenv(name);
#endif
}

// The TempLeft checks depend on this naming the folder the downloader stores into. The
// chained-download test expects exactly one entry here, so it fails if the two ever drift apart.
constexpr char16_t kTempFolder[] = u"UserSysTemp:RZHttpDownload";

class RecordingSink final : public CRZHttpDownloadSink {
 public:
  void OnDownloadComplete(CRZHttpDownload* download, DWORD error) override {
    // Recorded before the handler runs, since the handler may destroy the downloader or start the
    // next transfer. RunUntilCompleted counts these entries, so the completion is counted whatever
    // the handler does.
    errors.push_back(error);
    if (onComplete) onComplete(download, error);
  }
  std::vector<DWORD> errors;
  std::function<void(CRZHttpDownload*, DWORD)> onComplete;
};

std::u16string U16(const std::string& text) { return Util::Convert::Utf8ToUtf16(text).str(); }

// An unreadable file yields a marker text instead of an empty string, so a missing file and a
// stored empty body compare differently.
std::string FileText(std::u16string_view name) {
  std::vector<BYTE> bytes;
  if (!FS::ReadWholeFile(name, &bytes)) return "<missing>";
  return std::string(bytes.begin(), bytes.end());
}

// Fixture with one downloader, one sink and one loopback server per test. The downloader is given
// a pointer to the sink, so it has to go first: TearDown resets it explicitly, and as the last
// member it would also be destroyed before the other two.
class HttpDownloadTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // A fatal failure here skips the test body, but TearDown still runs. The downloader pointer is
    // null then, and resetting it does nothing.
    ASSERT_TRUE(server.IsRunning());
    download = std::make_unique<CRZHttpDownload>();
    download->SetUIInterface(&sink);
    // Shorter than the 10 seconds RunUntilCompleted waits, so that a stuck transfer can report its
    // own time-out code before the loop gives up.
    download->SetTimeout(5000);
  }
  void TearDown() override {
    download.reset();
    WorldTest::TearDown();
  }

  // Answers the id from Download, where 0 means the download was refused and no completion will
  // follow. With maxBytes left at 0 a body is still stored, so 0 does not mean a cap of zero
  // bytes.
  DWORD Start(const std::string& path, ULONGLONG maxBytes = 0) {
    return download->Download(U16(server.Url(path)).c_str(), 0, nullptr, 0, maxBytes);
  }
  // Drives the loop until count completions arrived; false when they did not in time.
  bool RunUntilCompleted(std::size_t count = 1) {
    // The count covers everything recorded since errors was last cleared: a second download in the
    // same test needs either a clear or a count of 2. The test is >=, so surplus completions show
    // up only where a test compares the whole vector.
    return World().Loop().RunRealTime([&] { return sink.errors.size() >= count; }, 10000);
  }
  // What is left in the downloader's temporary folder.
  std::vector<CRZStringW> TempLeft() { return FS::ListDirectory(kTempFolder); }

  host::LoopbackHttpServer server;
  RecordingSink sink;
  std::unique_ptr<CRZHttpDownload> download;
};

TEST_F(HttpDownloadTest, StoresTheBodyAndKeepsTheFinalResponseHeaders) {
  // The two cookie headers differ in letter case on purpose. The lookups below must treat them as
  // one name and number them in order of arrival.
  server.ServeBody("/captcha/a1b2.jpg", "JPEG-BYTES",
                   {{"Set-Cookie", "verifysession=Xy9; path=/"}, {"set-cookie", "lang=zh"}, {"X-Empty", ""}});
  const DWORD id = Start("/captcha/a1b2.jpg?r=7");
  ASSERT_NE(id, 0u);
  // This holds even if the transfer has already ended, because the completion is delivered by the
  // loop and the loop has not run yet.
  EXPECT_TRUE(download->IsDownloading());
  ASSERT_TRUE(RunUntilCompleted());

  EXPECT_EQ(sink.errors, std::vector<DWORD>{ERRORCODE_SUCCESS});
  EXPECT_FALSE(download->IsDownloading());
  EXPECT_EQ(download->GetStatusCode(), 200u);
  const CRZStringW stored = download->GetDownloadedFilePath();
  EXPECT_EQ(stored.view().substr(0, 12), u"UserSysTemp:");
  // Nine characters are the backslash plus the eight of a1b2.jpg. Including the separator proves
  // that this is the whole file name, and that the query "?r=7" did not get into it.
  EXPECT_EQ(stored.view().substr(stored.GetLength() - 9), u"\\a1b2.jpg");
  EXPECT_EQ(FileText(stored.view()), "JPEG-BYTES");

  CRZStringW value;
  EXPECT_TRUE(download->QueryInfo(u"Set-Cookie", value, 1));
  EXPECT_EQ(value, u"verifysession=Xy9; path=/");
  EXPECT_TRUE(download->QueryInfo(u"SET-COOKIE", value, 2));
  EXPECT_EQ(value, u"lang=zh");
  EXPECT_TRUE(download->QueryInfo(u"set-cookie", value, 0));  // 0 reads as the first
  EXPECT_EQ(value, u"verifysession=Xy9; path=/");
  EXPECT_FALSE(download->QueryInfo(u"Set-Cookie", value, 3));
  // The variable still held a cookie from the lookup before, so this shows that a failed lookup
  // clears the output.
  EXPECT_TRUE(value.IsEmpty());
  // A header that is present without a value is found, unlike the absent Location below.
  EXPECT_TRUE(download->QueryInfo(u"X-Empty", value, 1));
  EXPECT_FALSE(download->QueryInfo(u"Location", value, 1));
  EXPECT_FALSE(download->QueryInfo(nullptr, value, 1));

  // The server matches requests by path alone, while the recorded target keeps the query.
  ASSERT_EQ(server.RequestsFor("/captcha/a1b2.jpg").size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/captcha/a1b2.jpg?r=7");
}

TEST_F(HttpDownloadTest, MoveDownloadFileHandsTheFileOverAndHonoursReplace) {
  server.ServeBody("/p.jpg", "NEW");
  ASSERT_NE(Start("/p.jpg"), 0u);
  ASSERT_TRUE(RunUntilCompleted());
  // Created only after the download is complete, so that the first move meets an existing target.
  ASSERT_TRUE(FS::WriteWholeFile(u"UserDataImage:p.jpg", "OLD", 3));

  EXPECT_FALSE(download->MoveDownloadFile(u"UserDataImage:p.jpg", FALSE));  // exists, not replaced
  EXPECT_EQ(FileText(u"UserDataImage:p.jpg"), "OLD");
  EXPECT_EQ(FileText(download->GetDownloadedFilePath().view()), "NEW");                 // still in place
  EXPECT_FALSE(download->MoveDownloadFile(u"UserDataImage:..\\..\\escape.jpg", TRUE));  // outside the storage

  const CRZStringW stored = download->GetDownloadedFilePath();
  // Replacing by deleting the target first would destroy the only copy here, as source and target
  // are the same file.
  EXPECT_TRUE(download->MoveDownloadFile(stored, TRUE));  // onto itself: nothing is lost
  EXPECT_EQ(FileText(stored.view()), "NEW");

  EXPECT_TRUE(download->MoveDownloadFile(u"UserDataImage:p.jpg", TRUE));
  EXPECT_EQ(FileText(u"UserDataImage:p.jpg"), "NEW");
  // After a move the downloader reports the new place, although it no longer owns the file there.
  EXPECT_EQ(download->GetDownloadedFilePath(), u"UserDataImage:p.jpg");
  EXPECT_TRUE(TempLeft().empty());

  // The moved file is the caller's: neither the next download nor destruction deletes it.
  server.ServeBody("/q.jpg", "Q");
  ASSERT_NE(Start("/q.jpg"), 0u);
  ASSERT_TRUE(RunUntilCompleted(2));
  download.reset();
  EXPECT_EQ(FileText(u"UserDataImage:p.jpg"), "NEW");
  EXPECT_TRUE(TempLeft().empty());  // the unmoved second file went with the downloader
}

// Every answer maps to the code the callers test: 0 only for a stored 2xx body, 1 only
// for 304, and anything else above 1 with no file left behind.
TEST_F(HttpDownloadTest, MapsAnswersToResultCodes) {
  // One row of the table. The reply's last field is the delay in milliseconds before the server
  // answers; the "too slow" row sets it to 3000 against a time-out of 150.
  struct Case {
    const char* name;
    Reply reply;
    ULONGLONG maxBytes;
    DWORD timeoutMs;
    DWORD expected;
  };
  // The cap is inclusive: with a cap of 16, a body of 16 bytes is stored and one of 100 gives
  // ERRORCODE_TOOLARGE. An HTTP error status outranks the cap, so the 404 with 100 bytes still
  // reports 404.
  const std::vector<Case> cases = {
      {"ok", {200, {}, "body", 0}, 0, 0, ERRORCODE_SUCCESS},
      {"no content", {204, {}, "", 0}, 0, 0, ERRORCODE_SUCCESS},
      {"not modified", {304, {{"ETag", "\"v1\""}}, "", 0}, 0, 0, ERRORCODE_NOMODIFIED},
      {"not found", {404, {}, "missing", 0}, 0, 0, 404},
      {"server error", {500, {}, "oops", 0}, 0, 0, 500},
      {"redirect without location", {302, {}, "", 0}, 0, 0, 302},
      {"body over the cap", {200, {}, std::string(100, 'x'), 0}, 16, 0, ERRORCODE_TOOLARGE},
      {"error body over the cap", {404, {}, std::string(100, 'x'), 0}, 16, 0, 404},
      {"body at the cap", {200, {}, std::string(16, 'x'), 0}, 16, 0, ERRORCODE_SUCCESS},
      {"too slow", {200, {}, "late", 3000}, 0, 150, ERRORCODE_TIMEOUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the wait below would be satisfied by the previous row's completion.
    sink.errors.clear();
    std::string safePath = "/code/";
    // Each row gets its own path without raw spaces; "too slow" is requested as /code/too_slow.
    for (char ch : std::string(c.name)) safePath.push_back(ch == ' ' ? '_' : ch);
    server.Serve(safePath, c.reply);
    download->SetTimeout(c.timeoutMs);
    ASSERT_NE(Start(safePath, c.maxBytes), 0u);
    ASSERT_TRUE(RunUntilCompleted());
    // Comparing the whole vector also checks that no second completion arrived.
    EXPECT_EQ(sink.errors, std::vector<DWORD>{c.expected});
    if (c.expected == ERRORCODE_SUCCESS) {
      // For the 204 row this demands an existing empty file, as a missing one would read as
      // "<missing>".
      EXPECT_EQ(FileText(download->GetDownloadedFilePath().view()), c.reply.body);
    } else {
      EXPECT_TRUE(download->GetDownloadedFilePath().IsEmpty());
      // Some failing rows follow a successful one, so this also shows that the earlier row's
      // stored file was removed.
      EXPECT_TRUE(TempLeft().empty());
    }
  }
}

// Only a status line after a finished head starts a new response: a header line that
// merely begins "HTTP/" neither erases the headers before it nor restarts the budget.
TEST_F(HttpDownloadTest, AStatusLikeLineInsideAHeadIsOneMoreHeaderLine) {
  // Two of these make 81920 characters. The budget case works only while the limit on a head lies
  // between one half and both: a count restarted at the status-like line would see just the second
  // half and accept the answer.
  const std::string half(40 * 1024, 'h');
  server.Serve("/erase", {200, {{"Set-Cookie", "kept=1"}, {"HTTP/1.1 200 OK", "x"}}, "body", 0});
  server.Serve("/budget", {200, {{"X-A", half}, {"HTTP/1.1 200 OK", "x"}, {"X-B", half}}, "body", 0});

  ASSERT_NE(Start("/erase"), 0u);
  ASSERT_TRUE(RunUntilCompleted());
  EXPECT_EQ(sink.errors.back(), ERRORCODE_SUCCESS);
  CRZStringW cookie;
  EXPECT_TRUE(download->QueryInfo(u"Set-Cookie", cookie, 1));
  EXPECT_EQ(cookie, u"kept=1");

  ASSERT_NE(Start("/budget"), 0u);
  ASSERT_TRUE(RunUntilCompleted(2));
  EXPECT_EQ(sink.errors.back(), ERRORCODE_BADRESPONSE);
  EXPECT_TRUE(TempLeft().empty());
}

TEST_F(HttpDownloadTest, FollowsRedirectsOnlyToHttpAndOnlyABoundedNumberOfTimes) {
  server.Serve("/pic", {200, {{"Set-Cookie", "final=1"}}, "PICTURE", 0});
  // Both the hop and the final answer set a cookie, so the lookup below can tell whose headers
  // were kept.
  server.Serve("/moved", {302, {{"Location", "/pic"}, {"Set-Cookie", "hop=1"}}, "", 0});
  server.Redirect("/to-file", "file:///etc/passwd");
  // The ftp address uses the loopback server's own port, so that a hop wrongly followed would
  // reach a listening socket.
  server.Redirect("/to-ftp", "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/pic", 301);
  server.Redirect("/loop", "/loop", 307);

  ASSERT_NE(Start("/moved"), 0u);
  ASSERT_TRUE(RunUntilCompleted());
  EXPECT_EQ(sink.errors.back(), ERRORCODE_SUCCESS);
  EXPECT_EQ(FileText(download->GetDownloadedFilePath().view()), "PICTURE");
  // The effective address is that of the last hop, not the one passed to Download.
  EXPECT_EQ(download->GetEffectiveUrl(), U16(server.Url("/pic")).c_str());
  CRZStringW cookie;
  EXPECT_TRUE(download->QueryInfo(u"Set-Cookie", cookie, 1));
  EXPECT_EQ(cookie, u"final=1");  // the headers are the final response's

  for (const char* path : {"/to-file", "/to-ftp"}) {
    SCOPED_TRACE(path);
    sink.errors.clear();
    ASSERT_NE(Start(path), 0u);
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_EQ(sink.errors.back(), ERRORCODE_REDIRECT);
    EXPECT_TRUE(download->GetDownloadedFilePath().IsEmpty());
  }
  // The single request comes from the successful /moved download above.
  EXPECT_EQ(server.RequestsFor("/pic").size(), 1u);  // the ftp hop never reached the server

  sink.errors.clear();
  ASSERT_NE(Start("/loop"), 0u);
  ASSERT_TRUE(RunUntilCompleted());
  EXPECT_EQ(sink.errors.back(), ERRORCODE_REDIRECT);
  // The first request is not a redirect, so a limit of N allows N + 1 requests before the download
  // fails.
  EXPECT_EQ(server.RequestsFor("/loop").size(), static_cast<std::size_t>(CRZHttpDownload::kMaxRedirects + 1));
  EXPECT_TRUE(TempLeft().empty());
}

TEST_F(HttpDownloadTest, RefusesOtherAddressesBeforeAnyTransfer) {
  const std::string port = std::to_string(server.Port());
  // The ftp and gopher entries name the running server, so their refusal cannot be mistaken for a
  // failed connection.
  const std::vector<std::u16string> refused = {
      u"file:///etc/passwd",
      U16("ftp://127.0.0.1:" + port + "/x"),
      U16("gopher://127.0.0.1:" + port + "/x"),
      u"javascript:alert(1)",
      u"C:\\pictures\\http_cat.jpg",  // contains "http" but is a local path
      u"http://",
      u"http://127.0.0.1:" + U16(port) + u"/a b\r\nX-Injected: 1",
      u"",
  };
  for (const std::u16string& address : refused) {
    SCOPED_TRACE(Util::Convert::Utf16ToUtf8(address).str());
    EXPECT_EQ(download->Download(address.c_str()), 0u);
    EXPECT_FALSE(download->IsDownloading());
  }
  EXPECT_EQ(download->Download(nullptr), 0u);
  // The condition is never true, so the loop runs the full 100 ms. A completion posted by mistake
  // would be delivered in that time and caught below.
  World().Loop().RunRealTime([] { return false; }, 100);
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(TempLeft().empty());
}

TEST_F(HttpDownloadTest, DestructionWhileTheServerDelaysCancelsWithoutACompletion) {
  server.Serve("/slow", {200, {}, "late", 5000});
  ASSERT_NE(Start("/slow"), 0u);
  // Waits until the request has reached the server, so that destruction meets a transfer in
  // progress and not one yet to connect.
  ASSERT_TRUE(World().Loop().RunRealTime([&] { return !server.RequestsFor("/slow").empty(); }, 5000));
  download.reset();  // joins the worker; the server is still delaying
  World().Loop().RunRealTime([] { return false; }, 100);
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_TRUE(TempLeft().empty());
}

TEST_F(HttpDownloadTest, CancelIsIdempotentAndDropsACompletionAlreadyInFlight) {
  download->CancelDownload();  // nothing running
  server.Serve("/slow", {200, {}, "late", 5000});
  ASSERT_NE(Start("/slow"), 0u);
  // The cancel has to hit a running transfer, so the request must have arrived first.
  ASSERT_TRUE(World().Loop().RunRealTime([&] { return !server.RequestsFor("/slow").empty(); }, 5000));
  download->CancelDownload();
  download->CancelDownload();
  EXPECT_FALSE(download->IsDownloading());

  // A transfer that has finished, its completion posted but not yet run on the loop.
  server.ServeBody("/fast", "quick");
  ASSERT_NE(Start("/fast"), 0u);
  // Polls by sleeping, for up to 200 × 5 ms, instead of running the loop, which would deliver the
  // very completion this test wants left pending.
  for (int i = 0; i < 200 && server.RequestsFor("/fast").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Gives the worker time to finish and post. On a slow machine the cancel may meet a running
  // transfer instead, and the expectations below hold in that case too.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  download->CancelDownload();
  World().Loop().RunRealTime([] { return false; }, 100);
  // The sink was not cleared in this test, so this covers the cancelled slow transfer as well.
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_TRUE(TempLeft().empty());

  // The downloader is usable again.
  ASSERT_NE(Start("/fast"), 0u);
  ASSERT_TRUE(RunUntilCompleted());
  EXPECT_EQ(sink.errors, std::vector<DWORD>{ERRORCODE_SUCCESS});
}

TEST_F(HttpDownloadTest, OneDownloadAtATimeAndTheNextMayStartFromTheCompletion) {
  server.ServeBody("/one.jpg", "ONE", {{"Set-Cookie", "n=1"}});
  server.ServeBody("/two.jpg", "TWO", {{"Set-Cookie", "n=2"}});
  std::vector<std::string> seen;
  sink.onComplete = [&](CRZHttpDownload* d, DWORD error) {
    CRZStringW cookie;
    d->QueryInfo(u"Set-Cookie", cookie, 1);
    // The result is read before the next Start, which discards the unmoved file and replaces the
    // headers.
    seen.push_back(std::to_string(error) + " " + FileText(d->GetDownloadedFilePath().view()) + " " +
                   Util::Convert::Utf16ToUtf8(cookie.view()).str());
    // Only the first completion chains another download; without this test each completion would
    // start one more.
    if (seen.size() == 1) {
      EXPECT_NE(Start("/two.jpg"), 0u);
    }
  };
  const DWORD first = Start("/one.jpg");
  ASSERT_NE(first, 0u);
  EXPECT_EQ(Start("/two.jpg"), 0u);  // refused while busy; the first one goes on
  ASSERT_TRUE(RunUntilCompleted(2));
  EXPECT_EQ(seen, (std::vector<std::string>{"0 ONE n=1", "0 TWO n=2"}));
  // The refused call sent nothing, so the one request is that of the chained start.
  EXPECT_EQ(server.RequestsFor("/two.jpg").size(), 1u);
  EXPECT_EQ(TempLeft().size(), 1u);  // the first unmoved file went when the second started
}

TEST_F(HttpDownloadTest, ASinkMayDestroyTheDownloaderInItsCompletion) {
  server.ServeBody("/x", "x");
  // This destroys the downloader while its own call to the sink is still on the stack, so it must
  // not touch its members once the sink returns.
  sink.onComplete = [&](CRZHttpDownload*, DWORD) { download.reset(); };
  ASSERT_NE(Start("/x"), 0u);
  ASSERT_TRUE(RunUntilCompleted());
  EXPECT_EQ(download, nullptr);
  EXPECT_TRUE(TempLeft().empty());
}

TEST_F(HttpDownloadTest, SendsExtraHeadersAndTheTimeCondition) {
  server.Serve("/cached", {304, {}, "", 0});
  const std::u16string url = U16(server.Url("/cached"));
  // The header text mixes CRLF and bare LF line ends and contains a line without a colon. Both
  // real headers must still arrive.
  ASSERT_NE(download->Download(url.c_str(), 1700000000, u"X-One: 1\r\nX-Two: two\nnot a header\r\n", 0, 0), 0u);
  ASSERT_TRUE(RunUntilCompleted());
  EXPECT_EQ(sink.errors, std::vector<DWORD>{ERRORCODE_NOMODIFIED});
  ASSERT_EQ(server.Requests().size(), 1u);
  const auto request = server.Requests()[0];
  EXPECT_EQ(request.Header("X-One"), "1");
  EXPECT_EQ(request.Header("X-Two"), "two");
  // The time 1700000000 passed above, in seconds since 1970 UTC, written in the HTTP date form.
  EXPECT_EQ(request.Header("If-Modified-Since"), "Tue, 14 Nov 2023 22:13:20 GMT");
}

// Proxy variables of the environment never divert a loopback download, whichever proxy
// setting the downloader uses.
TEST_F(HttpDownloadTest, LoopbackIgnoresProxyVariables) {
  // The optional keeps a variable that was unset apart from one that was set but empty, so each
  // can be put back as it was.
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
    const char* v = std::getenv(name);
    // Copied into a string, because the pointer from getenv may become invalid once the
    // environment is changed.
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  // The test starts no server at this address, so a download diverted to the proxy would not get
  // the expected answer.
  SetEnv("http_proxy", "http://127.0.0.2:9");
  SetEnv("all_proxy", "http://127.0.0.2:9");
  // An inherited exemption for loopback hosts could otherwise make the downloads succeed without
  // the downloader's own doing.
  UnsetEnv("no_proxy");
  UnsetEnv("NO_PROXY");

  server.ServeBody("/direct", "direct");
  for (BOOL useProxy : {TRUE, FALSE}) {
    SCOPED_TRACE(useProxy);
    sink.errors.clear();
    download->SetUseIEProxy(useProxy);
    ASSERT_NE(Start("/direct"), 0u);
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_EQ(sink.errors, std::vector<DWORD>{ERRORCODE_SUCCESS});
  }
  // The environment belongs to the whole process, so tests that run later would otherwise inherit
  // the proxy settings.
  for (const Saved& s : saved) {
    if (s.value)
      SetEnv(s.name, s.value->c_str());
    else
      UnsetEnv(s.name);
  }
}

}  // namespace
