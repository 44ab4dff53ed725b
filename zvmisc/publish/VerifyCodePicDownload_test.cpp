#include "publish/VerifyCodePicDownload.h"

#include <gmock/gmock.h>

#include <chrono>
#include <regex>
#include <thread>

#include "ModuleWorldTest.h"
#include "module/ClassList.h"
#include "trellis/FS.h"

namespace {

using Reply = host::LoopbackHttpServer::Reply;

class CKeyRecorder : public com::ComObject<IRZCallbackKey> {
 public:
  struct Outcome {
    LONG code = 0;
    DWORD key = 0;
    std::u16string path, cookie;
    DWORD dwKey = 0xFFFFFFFF;
  };
  HRESULT STDMETHODCALLTYPE OnCallback(LONG code, DWORD key, IRZData* bag) override {
    Outcome o{code, key, Util::Data::GetRZDataStr(bag, u"strPicPath").str(),
              Util::Data::GetRZDataStr(bag, u"strEncryptKey").str()};
    if (bag) bag->GetDWord(u"dwKey", &o.dwKey);
    outcomes.push_back(o);
    return S_OK;
  }
  std::vector<Outcome> outcomes;
};

std::u16string U16(const std::string& text) { return Util::Convert::Utf8ToUtf16(text).str(); }

std::string FileText(std::u16string_view name) {
  std::vector<BYTE> bytes;
  if (!FS::ReadWholeFile(name, &bytes)) return "<missing>";
  return std::string(bytes.begin(), bytes.end());
}

class VerifyCodePicDownloadTest : public ModuleWorldTest {
 protected:
  void SetUp() override {
    ModuleWorldTest::SetUp();
    ASSERT_TRUE(server.IsRunning());
    downloader = Make();
    ASSERT_TRUE(downloader);
  }
  void TearDown() override {
    downloader.Reset();
    other.Reset();
    ModuleWorldTest::TearDown();
  }

  ComPtr<IVerifyCodePicDownload> Make() {
    return World().Create<IVerifyCodePicDownload>(ClassIds::CVerifyCodePicDownload);
  }
  std::u16string Url(const std::string& path) { return U16(server.Url(path)); }
  // Drives the loop (and the clock) until n outcomes are there.
  bool WaitFor(const ComPtr<CKeyRecorder>& r, std::size_t n) {
    return World().Loop().RunRealTime([&] { return r->outcomes.size() >= n; }, 5000);
  }
  static std::string Jpeg(const std::string& tag) { return "\xFF\xD8\xFF\xE0" + tag; }

  host::LoopbackHttpServer server;
  ComPtr<IVerifyCodePicDownload> downloader, other;
  ComPtr<CKeyRecorder> recorder = com::MakeCom<CKeyRecorder>();
  ComPtr<CKeyRecorder> second = com::MakeCom<CKeyRecorder>();
};

TEST_F(VerifyCodePicDownloadTest, TheCookieValueIsTheTextBetweenTheSessionNameAndTheNextSemicolon) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"verifysession=abc123; Path=/", u"abc123"},
      {u"lang=en; verifysession=x-y; HttpOnly", u"x-y"},
      {u"verifysession=;", u""},
      {u"verifysession=at-the-end", u""},
      {u"path=/; verifysession", u""},
      {u"", u""},
  };
  for (const auto& [header, value] : cases)
    EXPECT_EQ(CVerifyCodePicDownload::VerifySessionOf(CRZStringW(header)).str(), value)
        << Util::Convert::Utf16ToUtf8(header).str();
}

TEST_F(VerifyCodePicDownloadTest, StoresThePictureAndTellsEveryCallbackOfTheKeyWithTheFirstCookie) {
  server.ServeBody("/code", Jpeg("one"),
                   {{"Set-Cookie", "verifysession=S1; Path=/"}, {"Set-Cookie", "verifysession=S2; Path=/"}});
  ASSERT_EQ(downloader->DownloadPic(Url("/code").c_str(), 5, recorder.Get()), S_OK);
  ASSERT_TRUE(WaitFor(recorder, 1));
  ASSERT_EQ(recorder->outcomes.size(), 1u);
  const auto& got = recorder->outcomes[0];
  EXPECT_EQ(got.code, -2);
  EXPECT_EQ(got.key, 5u);
  EXPECT_EQ(got.cookie, u"S1");
  const std::u16string folder = CVerifyCodePicDownload::PictureFolder().str();
  EXPECT_EQ(folder, u"UserSysTemp:" + World().PluginId() + u"\\ValidatePic\\");
  ASSERT_EQ(got.path.substr(0, folder.size()), folder);
  // std::regex, as GoogleTest's own regular expressions have no brackets on Windows.
  const std::string name = Util::Convert::Utf16ToUtf8(got.path.substr(folder.size())).str();
  EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]+\\.jpg"))) << name;
  EXPECT_EQ(FileText(got.path), Jpeg("one"));
  EXPECT_EQ(FS::ListDirectory(u"UserSysTemp:RZHttpDownload").size(), 0u) << "the download was moved, not copied";
}

TEST_F(VerifyCodePicDownloadTest, FetchesOneRequestAtATimeInArrivalOrderAndIgnoresAQueuedKey) {
  server.Serve("/a", Reply{200, {}, Jpeg("a"), 150});
  server.ServeBody("/b", Jpeg("b"));
  server.ServeBody("/c", Jpeg("c"));
  downloader->DownloadPic(Url("/a").c_str(), 1, recorder.Get());
  downloader->DownloadPic(Url("/c").c_str(), 1, second.Get());  // key 1 is queued: ignored, callback too
  downloader->DownloadPic(Url("/b").c_str(), 2, recorder.Get());
  downloader->DownloadPic(Url("/c").c_str(), 3, second.Get());
  EXPECT_EQ(static_cast<CVerifyCodePicDownload*>(downloader.Get())->QueuedRequests(), 3u);
  ASSERT_TRUE(WaitFor(recorder, 2));
  ASSERT_TRUE(WaitFor(second, 1));

  std::vector<std::string> fetched;
  for (const auto& request : server.Requests()) fetched.push_back(request.path);
  EXPECT_THAT(fetched, ::testing::ElementsAre("/a", "/b", "/c"));
  ASSERT_EQ(recorder->outcomes.size(), 2u);
  EXPECT_EQ(recorder->outcomes[0].key, 1u);
  EXPECT_EQ(FileText(recorder->outcomes[0].path), Jpeg("a"));
  EXPECT_EQ(FileText(recorder->outcomes[1].path), Jpeg("b"));
  ASSERT_EQ(second->outcomes.size(), 1u);
  EXPECT_EQ(second->outcomes[0].key, 3u);

  // A key is free again once its request has finished.
  downloader->DownloadPic(Url("/c").c_str(), 1, second.Get());
  ASSERT_TRUE(WaitFor(second, 2));
  EXPECT_EQ(second->outcomes[1].code, -2);
}

TEST_F(VerifyCodePicDownloadTest, FailedFetchesReportTheKeyAndAreLogged) {
  server.Serve("/stale", Reply{304, {}, "", 0});
  server.Redirect("/to-file", "file:///etc/hostname");
  struct Case {
    std::string path;
    std::u16string logTail;
  };
  const std::vector<Case> cases = {
      {"/missing", u"ErrorCode=404"},
      {"/stale", u"ErrorCode=ERRORCODE_NOMODIFIED"},
      {"/to-file", u"ErrorCode=6"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    TrellisStandin::ClearLog();
    downloader->DownloadPic(Url(cases[i].path).c_str(), 40 + DWORD(i), recorder.Get());
    ASSERT_TRUE(WaitFor(recorder, i + 1));
    const auto& got = recorder->outcomes[i];
    EXPECT_EQ(got.code, -3);
    EXPECT_EQ(got.dwKey, 40 + i);
    EXPECT_EQ(got.path, u"");
    const auto lines = TrellisStandin::LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].tag, u"Zelvo|ValidCode");
    EXPECT_EQ(lines[0].level, 3);
    EXPECT_EQ(lines[0].text, u"下载URL为" + Url(cases[i].path) + u"的验证码图片失败," + cases[i].logTail);
  }
}

TEST_F(VerifyCodePicDownloadTest, ARequestThatCannotStartFailsAtOnceAndTheQueueMovesOn) {
  downloader->DownloadPic(u"file:///etc/hostname", 1, recorder.Get());
  ASSERT_EQ(recorder->outcomes.size(), 1u);  // from inside DownloadPic
  EXPECT_EQ(recorder->outcomes[0].code, -3);
  EXPECT_EQ(recorder->outcomes[0].dwKey, 1u);

  server.Serve("/slow", Reply{200, {}, Jpeg("slow"), 100});
  server.ServeBody("/next", Jpeg("next"));
  downloader->DownloadPic(Url("/slow").c_str(), 2, recorder.Get());
  downloader->DownloadPic(u"ftp://127.0.0.1/code.jpg", 3, recorder.Get());
  downloader->DownloadPic(Url("/next").c_str(), 4, recorder.Get());
  ASSERT_TRUE(WaitFor(recorder, 4));
  std::vector<std::pair<DWORD, LONG>> seen;
  for (const auto& o : recorder->outcomes) seen.emplace_back(o.key, o.code);
  EXPECT_THAT(seen, ::testing::ElementsAre(std::pair<DWORD, LONG>{1, -3}, std::pair<DWORD, LONG>{2, -2},
                                           std::pair<DWORD, LONG>{3, -3}, std::pair<DWORD, LONG>{4, -2}));
}

TEST_F(VerifyCodePicDownloadTest, ARemovedCallbackIsNotToldButTheOthersOfTheKeyAre) {
  server.Serve("/code", Reply{200, {}, Jpeg("x"), 50});
  downloader->DownloadPic(Url("/code").c_str(), 7, recorder.Get());
  auto* impl = static_cast<CVerifyCodePicDownload*>(downloader.Get());
  ASSERT_EQ(downloader->RemoveCallback(recorder.Get()), S_OK);
  EXPECT_EQ(recorder->RefCount(), 1) << "the downloader gave its reference back";
  EXPECT_EQ(downloader->RemoveCallback(nullptr), E_FAIL);
  downloader->DownloadPic(Url("/code").c_str(), 8, second.Get());
  ASSERT_TRUE(WaitFor(second, 1));
  EXPECT_TRUE(recorder->outcomes.empty());
  EXPECT_EQ(second->outcomes[0].key, 8u);
  EXPECT_EQ(impl->QueuedRequests(), 0u);
}

TEST_F(VerifyCodePicDownloadTest, PicturesOfTheSameTickGetTheirOwnFiles) {
  server.ServeBody("/p", Jpeg("p"));
  server.ServeBody("/q", Jpeg("q"));
  downloader->DownloadPic(Url("/p").c_str(), 1, recorder.Get());
  downloader->DownloadPic(Url("/q").c_str(), 2, recorder.Get());
  // Only posted work runs: the virtual clock, and so the tick count, stands still.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (recorder->outcomes.size() < 2 && std::chrono::steady_clock::now() < until) {
    World().RunUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(recorder->outcomes.size(), 2u);
  EXPECT_NE(recorder->outcomes[0].path, recorder->outcomes[1].path);
  EXPECT_EQ(FileText(recorder->outcomes[0].path), Jpeg("p"));
  EXPECT_EQ(FileText(recorder->outcomes[1].path), Jpeg("q"));
}

TEST_F(VerifyCodePicDownloadTest, EachDownloaderDeletesOnlyItsOwnPicturesAndTheLastOneTheFolder) {
  server.ServeBody("/code", Jpeg("c"));
  other = Make();
  downloader->DownloadPic(Url("/code").c_str(), 1, recorder.Get());
  other->DownloadPic(Url("/code").c_str(), 1, second.Get());
  ASSERT_TRUE(WaitFor(recorder, 1));
  ASSERT_TRUE(WaitFor(second, 1));
  const std::u16string mine = recorder->outcomes[0].path, theirs = second->outcomes[0].path;
  ASSERT_NE(mine, theirs);

  downloader.Reset();
  EXPECT_FALSE(FS::FileExists(mine));
  EXPECT_EQ(FileText(theirs), Jpeg("c"));
  const CRZStringW folder = CVerifyCodePicDownload::PictureFolder();
  EXPECT_TRUE(FS::DirectoryExists(folder.view()));
  other.Reset();
  EXPECT_FALSE(FS::DirectoryExists(folder.view()));
}

TEST_F(VerifyCodePicDownloadTest, ReleasingTheDownloaderWhileItFetchesCancelsTheTransfer) {
  server.Serve("/slow", Reply{200, {}, Jpeg("late"), 200});
  downloader->DownloadPic(Url("/slow").c_str(), 1, recorder.Get());
  downloader.Reset();
  EXPECT_EQ(recorder->RefCount(), 1);
  World().Loop().RunRealTime([] { return false; }, 400);
  EXPECT_TRUE(recorder->outcomes.empty());
  EXPECT_FALSE(FS::DirectoryExists(CVerifyCodePicDownload::PictureFolder().view()));
}

TEST_F(VerifyCodePicDownloadTest, IsNotCreatedWhenThePictureFolderCannotBeMade) {
  downloader.Reset();
  const CRZStringW blocker = CVerifyCodePicDownload::PictureRoot() + u"ValidatePic";
  ASSERT_TRUE(FS::WriteWholeFile(blocker.view(), "x", 1));  // a file where the folder should be
  EXPECT_FALSE(Make());
  FS::DeleteFile(blocker.view());
  EXPECT_TRUE(Make());
}

}  // namespace
