/*
 * Runs the preview window on a simulated clock and checks when and where it shows, which strings
 * it accepts and which clicks become events. The fixture follows the creation order the class
 * needs, metadata before layout, and listens for both event ids. Each test then acts through the
 * interface or raises a message on a child element.
 */
#include "publish/ZelvoVideoPreviewWnd.h"

#include <gtest/gtest.h>

#include "LWTestSupport.h"
#include "module/ClassList.h"

namespace {

class VideoPreviewTest : public LWWorldTest {
 protected:
  void SetUp() override {
    LWWorldTest::SetUp();
    preview = World().Create<IZelvoVideoPreviewWnd>(ClassIds::CZelvoVideoPreviewWnd);
    ASSERT_TRUE(preview);
    ComPtr<IRZData> bag = host::NewBag();
    bag->SetStr(u"strImageUrl", u"http://pic/thumb.jpg");
    // These values are the point below the thumbnail, before the shift to the left; the first test
    // checks the position that results.
    bag->SetInt(u"nXPreviewPos", 100);
    bag->SetInt(u"nYPreviewPos", 200);
    ComPtr<ILWObject> window = QueryAs<ILWObject>(preview.Get());
    window->SetMetadata(bag.Get());
    ASSERT_EQ(window->CreateFromLayout(nullptr, 0), S_OK);
    // Listens to the range from the first event id to the second, so a click that fired the wrong
    // one would be seen too.
    clicks = host::ListenToEvents(preview.Get(), CZelvoVideoPreviewWnd::kEventPictureClicked,
                                  CZelvoVideoPreviewWnd::kEventPictureOther);
  }
  void TearDown() override {
    // The window is destroyed explicitly before the reference is dropped, and both happen while
    // the test world still exists.
    if (preview) LWStandin::Destroy(preview.Get());
    preview.Reset();
    clicks.Reset();
    LWWorldTest::TearDown();
  }
  bool Shown() { return LWStandin::Visible(preview.Get()); }
  ComPtr<ILWObject> Element(const char16_t* name) { return LWStandin::Find(preview.Get(), name); }

  ComPtr<IZelvoVideoPreviewWnd> preview;
  ComPtr<host::CElementEventListenerFake> clicks;
};

TEST_F(VideoPreviewTest, ItShowsBelowTheThumbnailAfter400MillisecondsOrAtOnceWhenVisible) {
  EXPECT_FALSE(Shown());
  preview->DelayShow();
  // Stops one millisecond short of the 400 ms delay, so the single step that follows proves the
  // exact moment.
  World().Advance(399);
  EXPECT_FALSE(Shown());
  World().Advance(1);
  EXPECT_TRUE(Shown());
  const RECT r = LWStandin::Rect(preview.Get());
  // 100 from the bag less the shift of 6.
  EXPECT_EQ(r.left, 94);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.right - r.left, 126);
  EXPECT_EQ(r.bottom - r.top, 103);
  // Visible already: at once, no timer.
  preview->DelayShow();
  // An empty loop shows two things: the earlier timer did not survive its tick, and DelayShow on a
  // visible window started no new one.
  EXPECT_EQ(World().Loop().PendingCount(), 0u);
  // Hiding cancels a pending show.
  preview->ShowNow(FALSE);
  preview->DelayShow();
  preview->ShowNow(FALSE);
  // Goes well past 400 ms, so a timer that survived the hide would have shown the window by now.
  World().Advance(1000);
  EXPECT_FALSE(Shown());
}

TEST_F(VideoPreviewTest, ThePlayIconFollowsTheMissingPictureOnlyOnceThePictureIsReady) {
  ComPtr<ILWObject> icon = Element(u"ImagePlayIcon"), loading = Element(u"ImageDownloadingCtrl");
  preview->SetPictureMissing(TRUE);
  EXPECT_TRUE(LWStandin::Visible(loading.Get()));
  EXPECT_TRUE(LWStandin::Visible(icon.Get()));  // not ready: never touched
  preview->SetPictureReady(TRUE);
  preview->SetPictureMissing(TRUE);
  EXPECT_FALSE(LWStandin::Visible(icon.Get()));
  preview->SetPictureMissing(FALSE);
  EXPECT_TRUE(LWStandin::Visible(icon.Get()));
  EXPECT_FALSE(LWStandin::Visible(loading.Get()));
}

TEST_F(VideoPreviewTest, KeysAndPicturesMustNotBeEmpty) {
  EXPECT_EQ(preview->SetKey(u""), E_INVALIDARG);
  CRZBSTR key;
  EXPECT_EQ(preview->GetKey(&key), S_OK);
  // The key still comes from the creation bag, so the refused empty key did not overwrite it.
  EXPECT_EQ(key.view(), u"http://pic/thumb.jpg");
  EXPECT_EQ(preview->GetKey(nullptr), E_INVALIDARG);
  EXPECT_EQ(preview->SetPicture(u""), E_INVALIDARG);
  EXPECT_EQ(preview->SetPicture(u"UserDataImage:thumb.jpg"), S_OK);
  CRZBSTR shown;
  QueryAs<ILWImageElement>(Element(u"ImageSta").Get())->GetImageFile(&shown);
  EXPECT_EQ(shown.view(), u"UserDataImage:thumb.jpg");  // the core's preview form of it
  // One call for two SetPicture calls: the empty path is refused before the core is asked for its
  // preview form.
  EXPECT_EQ(World().JournalCount("zelvo", "ZVVideo::API::GetLocalMiniPicPreview"), 1u);
}

// Each case raises one message on one child element. The picture answers to both messages and the
// play icon only to the click; the icon's other message and a click on the downloading indicator
// must fire nothing.
TEST_F(VideoPreviewTest, AClickOnThePictureOrThePlayIconAsksToPlayTheKey) {
  struct Case {
    const char16_t* element;
    DWORD message;
    LONG fired;  // 0: nothing
  } cases[] = {
      {u"ImageSta", LWMsg::ChildClick, CZelvoVideoPreviewWnd::kEventPictureClicked},
      {u"ImagePlayIcon", LWMsg::ChildClick, CZelvoVideoPreviewWnd::kEventPictureClicked},
      {u"ImageSta", CZelvoVideoPreviewWnd::kMsgOther, CZelvoVideoPreviewWnd::kEventPictureOther},
      {u"ImagePlayIcon", CZelvoVideoPreviewWnd::kMsgOther, 0},
      {u"ImageDownloadingCtrl", LWMsg::ChildClick, 0},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count below belongs to this message alone.
    clicks->events.clear();
    LWStandin::RaiseMessage(Element(c.element).Get(), c.message);
    if (!c.fired) {
      EXPECT_TRUE(clicks->events.empty()) << host::Utf8(c.element) << " " << c.message;
      continue;
    }
    ASSERT_EQ(clicks->events.size(), 1u) << host::Utf8(c.element);
    EXPECT_EQ(clicks->events[0].id, c.fired);
    // The key reaches the owner unchanged from the creation bag, although the click came from a
    // child element.
    EXPECT_EQ(host::StrOf(clicks->events[0].bag.Get(), u"strVideoMiniPicUrl"), u"http://pic/thumb.jpg");
  }
}

}  // namespace
