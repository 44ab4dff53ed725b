#include "publish/ZelvoVideoLogicHelper.h"

#include <gtest/gtest.h>

#include <string>

#include "LWTestSupport.h"
#include "module/ClassList.h"
#include "publish/ZVVideoPlayerHost.h"
#include "win32/WinUser.h"
#include "zelvo/Zelvo.h"

namespace {

constexpr char16_t kThumb[] = u"http://pic/thumb-1.jpg";

class VideoEntryTest : public LWWorldTest {
 protected:
  void SetUp() override {
    LWWorldTest::SetUp();
    // PreviewVideo does nothing for an offline user, so the tests depend on this status.
    CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOnline);
    pictures = World().InstallFakeService<host::CVideoMiniPicServiceFake>(IID_OF(IVideoMiniPicService));
    reports = host::InstallReportListener(World());
    // The core's singleton is the module's own object.
    ASSERT_TRUE(ZVCommon::API::GetSingletonObj(IID_OF(IZelvoVideoLogicHelper), IID_OF(IZelvoVideoLogicHelper),
                                               entry.ReleaseAndGetVoidAddressOf()));
    // A page at (100, 100) with a thumbnail at (20, 30) in it: on the screen 120,130-240,220.
    Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), page.ReleaseAndGetVoidAddressOf());
    Util::LW::CreateObject(IID_OF(ILWImageElement), IID_OF(ILWObject), thumb.ReleaseAndGetVoidAddressOf());
    const RECT pageRect{100, 100, 500, 500}, thumbRect{20, 30, 140, 120};
    QueryAs<ILWElementOps>(page.Get())->SetRect(&pageRect);
    QueryAs<ILWElementOps>(thumb.Get())->SetRect(&thumbRect);
    QueryAs<ILWElementOps>(page.Get())->AppendChild(thumb.Get());
    // This point lies inside the thumbnail's 120,130-240,220, which ShowPreviewWindow requires
    // before it starts the delayed show.
    SetCursorPos(150, 150);
  }
  void TearDown() override {
    entry.Reset();
    if (page) LWStandin::Destroy(page.Get());
    page.Reset();
    thumb.Reset();
    DestroyVideoPlayerHost();
    ZelvoStandin::ReleaseSingletons();
    LWWorldTest::TearDown();
  }

  // The cast holds because the singleton is the module's own class. The pointer is not referenced,
  // so it must not be used after the preview ends.
  IZelvoVideoPreviewWnd* Preview() {
    return static_cast<CZelvoVideoLogicHelper*>(entry.Get())->PreviewWindow();
  }
  // The window exists as soon as PreviewVideo returns but becomes visible only after the delay, so
  // existence and visibility are checked apart.
  bool PreviewShown() { return Preview() && LWStandin::Visible(Preview()); }
  std::u16string PreviewPicture() {
    CRZBSTR file;
    QueryAs<ILWImageElement>(LWStandin::Find(Preview(), u"ImageSta").Get())->GetImageFile(&file);
    return std::u16string(file.view());
  }
  bool Downloading() { return LWStandin::Visible(LWStandin::Find(Preview(), u"ImageDownloadingCtrl").Get()); }
  // The high half of the item is fixed at 7, so tests tell items apart by the low half alone.
  void Hover(DWORD item) {
    entry->BeginHover(item, 7, thumb.Get());
    entry->PreviewVideo(kThumb);
  }
  void ClickPreview() { LWStandin::RaiseMessage(LWStandin::Find(Preview(), u"ImageSta").Get(), LWMsg::ChildClick); }
  std::vector<std::u16string> Opened() {
    std::vector<std::u16string> files;
    for (const auto& r : Win32Standin::ShellRequests()) files.push_back(r.file);
    return files;
  }

  host::CVideoMiniPicServiceFake* pictures = nullptr;
  host::CReportListenerFake* reports = nullptr;
  ComPtr<IZelvoVideoLogicHelper> entry;
  ComPtr<ILWObject> page, thumb;
};

TEST_F(VideoEntryTest, APreviewShowsBelowTheThumbnailAndStaysWhileTheMouseIsOnEitherOfThem) {
  pictures->SetLocalFile(kThumb, u"UserDataImage:thumb-1.jpg");
  Hover(1);
  ASSERT_TRUE(Preview());
  EXPECT_EQ(PreviewPicture(), u"UserDataImage:thumb-1.jpg");
  EXPECT_FALSE(Downloading());
  // The delay is 400 ms: nothing shows at 399, and one more millisecond shows the window.
  World().Advance(399);
  EXPECT_FALSE(PreviewShown());
  World().Advance(1);
  ASSERT_TRUE(PreviewShown());
  // The helper passes the thumbnail's left edge, 120; the window ends up 6 to the left of it.
  EXPECT_EQ(LWStandin::Rect(Preview()).left, 114);
  EXPECT_EQ(LWStandin::Rect(Preview()).top, 220);  // on the thumbnail's bottom edge
  // The mouse goes down onto the preview: the checks keep it.
  SetCursorPos(150, 260);
  // A whole second spans several 200 ms checks, so the preview has to survive repeated checks, not
  // just the first.
  World().Advance(1000);
  EXPECT_TRUE(PreviewShown());
  // The bottom edge of the thumbnail is outside it, the top edge of the preview inside.
  SetCursorPos(150, 220);
  World().Advance(200);
  EXPECT_TRUE(PreviewShown());
  SetCursorPos(600, 260);
  // The mouse is now on neither rectangle, and a single check interval is enough to end the
  // preview and clear the hover item.
  World().Advance(200);
  EXPECT_FALSE(Preview());
  DWORD low = 9, high = 9;
  entry->GetHoverItem(&low, &high);
  EXPECT_EQ(low, 0u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(World().Loop().PendingCount(), 0u);  // the hover check ended
}

TEST_F(VideoEntryTest, HoveringTheSameItemKeepsThePreviewAndAnotherOneEndsItAtOnce) {
  Hover(1);
  IZelvoVideoPreviewWnd* first = Preview();
  ASSERT_TRUE(first);
  // Repeating the current item returns early, before StopPreview, so the same window object
  // remains.
  entry->BeginHover(1, 7, thumb.Get());
  EXPECT_EQ(Preview(), first);
  entry->BeginHover(2, 7, thumb.Get());
  EXPECT_FALSE(Preview());
  entry->PreviewVideo(kThumb);
  EXPECT_TRUE(Preview());
  entry->EndHover(1, 7);  // not the hover item
  EXPECT_TRUE(Preview());
  entry->EndHover(2, 7);
  EXPECT_FALSE(Preview());
}

TEST_F(VideoEntryTest, TheThumbnailGoingOrHidingEndsThePreview) {
  Hover(1);
  World().Advance(400);
  QueryAs<ILWElementOps>(thumb.Get())->Show(TRUE);
  // Visibility is only polled by CheckHover, so the change takes effect at the next check.
  World().Advance(200);
  EXPECT_FALSE(Preview());

  QueryAs<ILWElementOps>(thumb.Get())->Show(FALSE);
  Hover(2);
  ASSERT_TRUE(Preview());
  LWStandin::Destroy(thumb.Get());
  // No time is advanced here: the Destroying event ends the preview directly, without waiting for
  // the timer.
  EXPECT_FALSE(Preview());
  EXPECT_EQ(World().Loop().PendingCount(), 0u);
}

TEST_F(VideoEntryTest, AThumbnailStillDownloadingShowsTheDefaultPictureUntilTheAnswerComes) {
  Hover(1);
  // No local file was set for this thumbnail, so the empty path leads to the default picture.
  EXPECT_EQ(PreviewPicture(), ZVVideoStandin::kDefaultMiniPic);
  EXPECT_TRUE(Downloading());
  ComPtr<IRZData> done = host::NewBag();
  done->SetStr(u"strFilePath", u"UserDataImage:got.jpg");
  // A second request for another thumbnail makes the first answer stale.
  entry->PreviewVideo(u"http://pic/other.jpg");
  ASSERT_EQ(pictures->Requests().size(), 2u);
  // The code is the success one, yet the answer is refused because the pending address is now that
  // of the second request.
  EXPECT_EQ(pictures->Reply(0, -2, done.Get()), E_FAIL);
  EXPECT_EQ(pictures->Reply(1, -2, done.Get()), S_OK);
  EXPECT_EQ(PreviewPicture(), u"UserDataImage:got.jpg");
  EXPECT_FALSE(Downloading());
  EXPECT_EQ(pictures->Reply(1, -2, done.Get()), E_FAIL);  // answered already
  // A failed download shows the picture of a thumbnail that cannot be had.
  entry->PreviewVideo(kThumb);
  // The answer belongs to the pending request, so it is accepted with S_OK although the code means
  // failure.
  EXPECT_EQ(pictures->Reply(2, -3), S_OK);
  EXPECT_EQ(PreviewPicture(), ZVVideoStandin::kUnlookMiniPic);
}

TEST_F(VideoEntryTest, WithoutThePictureServiceThePreviewStillShows) {
  World().RegisterService(IID_OF(IVideoMiniPicService), nullptr);
  Hover(1);
  ASSERT_TRUE(Preview());
  // With no service to ask, the path stays empty and the picture counts as not ready.
  EXPECT_TRUE(Downloading());
}

TEST_F(VideoEntryTest, AClickOnThePreviewPlaysTheVideoInTheBrowserWhenTheServerSwitchedThePlayerOff) {
  CoreAidStandin::SetServerControlBit(CZelvoVideoLogicHelper::kPlayerOffBit);
  EXPECT_FALSE(entry->IsPlayerEnabled());
  entry->AddVideo(kThumb, u"first", u"http://page/first", u"http://video/first");
  entry->AddVideo(kThumb, u"second", u"http://page/second", u"http://video/second");  // kept: the first
  Hover(1);
  ClickPreview();
  // Only the first entry's page opens, which shows that the second AddVideo for the same thumbnail
  // changed nothing.
  EXPECT_EQ(Opened(), std::vector<std::u16string>{u"http://page/first"});
  EXPECT_FALSE(Preview());  // the browser stops the preview first
  // A preview whose key is not filed only reports.
  entry->AddVideo(u"http://pic/other.jpg", u"", u"javascript:alert(1)", u"");
  entry->BeginHover(3, 7, thumb.Get());
  entry->PreviewVideo(u"http://pic/unknown.jpg");
  ClickPreview();
  EXPECT_EQ(Opened().size(), 1u);
  // Two clicks give two reports, including the click that found no video.
  EXPECT_EQ(reports->m_ids, (std::vector<std::u16string>(2, CZelvoVideoLogicHelper::kPreviewClickReport)));
}

TEST_F(VideoEntryTest, OnlyWebAddressesOpenAndOfflineNothingButTheExplicitCallDoes) {
  struct Case {
    const char16_t* address;
    bool opens;
  } cases[] = {{u"http://a/b", true}, {u"HTTPS://a/b", true}, {u"C:\\video.exe", false},
               {u"file:///etc/passwd", false}, {u"", false}, {u"javascript:x", false}};
  for (const Case& c : cases) {
    // Requests are reset for each address, so the count below belongs to this case alone. The
    // upper-case HTTPS case shows that the scheme is matched without regard to case.
    Win32Standin::ResetDesktop();
    entry->PlayVideoByBrowser(c.address);
    EXPECT_EQ(Opened().size(), c.opens ? 1u : 0u) << host::Utf8(c.address);
  }
  Win32Standin::ResetDesktop();
  CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOffline);
  entry->PlayVideoByBrowser(u"http://a/b");
  entry->PreviewVideo(kThumb);
  entry->ShowInPlayer(u"t", u"http://page", u"http://video");
  EXPECT_TRUE(Opened().empty());
  EXPECT_FALSE(Preview());
  // The offline test in PreviewVideo comes before the service call, so no picture is even
  // requested.
  EXPECT_TRUE(pictures->Requests().empty());
  entry->PlayVideoByBrowserEx(u"http://a/b");
  EXPECT_EQ(Opened(), std::vector<std::u16string>{u"http://a/b"});
  EXPECT_EQ(Win32Standin::ShellRequests()[0].operation, u"open");
  // A browser that cannot be started is written down.
  Win32Standin::SetShellExecuteResult(2);
  // The result 2 is not above 32 and so counts as a failure.
  entry->PlayVideoByBrowserEx(u"http://a/c");
  const auto log = TrellisStandin::LogLines();
  ASSERT_FALSE(log.empty());
  // The text names PlayVideoByBrowser although the Ex method was called, because both log through
  // OpenInBrowser.
  EXPECT_EQ(log.back().text, u"CZelvoVideoLogicHelper::PlayVideoByBrowser by ShellExecute Failed, Url:http://a/c");
}

}  // namespace
