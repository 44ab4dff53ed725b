#include "publish/ZelvoVideoPlayWnd.h"

#include <gtest/gtest.h>

#include "LWTestSupport.h"
#include "module/ClassList.h"

namespace {

class VideoPlayWindowTest : public LWWorldTest {
 protected:
  void SetUp() override {
    LWWorldTest::SetUp();
    // Starts online because the link test expects the first click to reach the browser; that test
    // switches to offline itself.
    CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOnline);
    reports = host::InstallReportListener(World());
    player = World().Create<IZelvoVideoPlayWnd>(ClassIds::CZelvoVideoPlayWnd);
    ASSERT_TRUE(player);
  }
  void TearDown() override {
    // The player goes first, so its destructor closes an open window while the singletons and the
    // test world still exist.
    player.Reset();
    ZelvoStandin::ReleaseSingletons();
    LWWorldTest::TearDown();
  }
  // Needs the concrete class, because Window() is not part of the interface. The pointer is not
  // referenced and is null when no window is open.
  ILWWindowCore* Window() { return static_cast<CZelvoVideoPlayWnd*>(player.Get())->Window(); }
  ComPtr<ILWObject> Element(const char16_t* name) { return LWStandin::Find(Window(), name); }

  host::CReportListenerFake* reports = nullptr;
  ComPtr<IZelvoVideoPlayWnd> player;
};

TEST_F(VideoPlayWindowTest, ShowLoadsThePlayAddressUnderTheFlashRestrictionsWithTheTitleAsALink) {
  EXPECT_EQ(player->SetVideo(u"t", nullptr, u"p"), E_INVALIDARG);
  // The empty title makes SetVideo choose the default text, which is checked below as the content
  // of the link.
  ASSERT_EQ(player->SetVideo(u"", u"http://play/v.swf", u"http://page/v"), S_OK);
  ASSERT_EQ(player->Show(), S_OK);
  ASSERT_TRUE(Window());
  EXPECT_TRUE(LWStandin::Visible(Window()));
  ComPtr<ILWObject> web = Element(u"VideoPlayIE");
  EXPECT_EQ(LWStandin::FlashSettings(web.Get()),
            (std::vector<std::string>{"AllowScriptAccess=never", "AllowNetworking=internal"}));
  EXPECT_EQ(LWStandin::LoadedUrl(web.Get()), u"http://play/v.swf");
  const auto nodes = LWStandin::MarkupNodes(Element(u"TitleSta").Get());
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].first, u"link");
  EXPECT_EQ(host::StrOf(nodes[0].second.Get(), u"label"), u"link");
  EXPECT_EQ(host::StrOf(nodes[0].second.Get(), u"content"), u"Microblog video");  // the default title
  EXPECT_EQ(host::StrOf(nodes[0].second.Get(), u"toolTip"), u"Open the video's page in the browser");
  EXPECT_EQ(host::StrOf(nodes[0].second.Get(), u"config"), u"com.vendrix.zelvo:LinkTextNode");
}

TEST_F(VideoPlayWindowTest, NoFlashControlOrNoWebAddressShowsNothing) {
  // A file address is accepted by SetVideo and refused only by Show, before any window is built.
  player->SetVideo(u"t", u"file:///tmp/x.swf", u"http://page");
  EXPECT_EQ(player->Show(), E_FAIL);
  EXPECT_FALSE(Window());
  LWStandin::SetWebHostsFlash(false);
  // The address is a valid one this time, so the failure can come only from the missing Flash
  // control.
  player->SetVideo(u"t", u"http://play/v.swf", u"http://page");
  EXPECT_EQ(player->Show(), E_FAIL);
  EXPECT_FALSE(Window());
  LWStandin::SetWebHostsFlash(true);
  EXPECT_EQ(player->Show(), S_OK);  // the next one builds anew
}

TEST_F(VideoPlayWindowTest, TheTitleLinkOpensThePageAndMaximizingIsReported) {
  player->SetVideo(u"Clip", u"http://play/v.swf", u"http://page/v");
  ASSERT_EQ(player->Show(), S_OK);
  LWStandin::RaiseEvent(Element(u"TitleSta").Get(), LWEvent::LinkClick);
  ASSERT_EQ(Win32Standin::ShellRequests().size(), 1u);
  EXPECT_EQ(Win32Standin::ShellRequests()[0].file, u"http://page/v");
  CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOffline);
  LWStandin::RaiseEvent(Element(u"TitleSta").Get(), LWEvent::LinkClick);  // offline: only the report
  EXPECT_EQ(Win32Standin::ShellRequests().size(), 1u);
  LWStandin::RaiseMessage(Window(), LWMsg::SysCommand, 0xF020);  // minimize
  LWStandin::RaiseMessage(Window(), LWMsg::SysCommand, CZelvoVideoPlayWnd::kScMaximize);
  // Two clicks give two link reports, the offline one included. Minimizing adds nothing, because
  // 0xF020 is not kScMaximize, and maximizing adds the last id.
  EXPECT_EQ(reports->m_ids, (std::vector<std::u16string>{u"0x8001910", u"0x8001910", u"0x8001911"}));
  LWStandin::RaiseMessage(Window(), CZelvoVideoPlayWnd::kMsgTitleLayout);
  const RECT panel = LWStandin::Rect(Element(u"TitlePanel").Get()), title = LWStandin::Rect(Element(u"TitleSta").Get());
  EXPECT_EQ(std::make_tuple(title.left, title.top, title.right, title.bottom),
            std::make_tuple(panel.left, panel.top, panel.right, panel.bottom));
}

TEST_F(VideoPlayWindowTest, AfterTheHostClosesTheWindowTheNextShowBuildsANewOne) {
  player->SetVideo(u"Clip", u"http://play/v.swf", u"http://page/v");
  ASSERT_EQ(player->Show(), S_OK);
  // This reference keeps the window object valid while the close makes the player drop its own.
  ComPtr<ILWWindowCore> first(Window());
  first->CloseWnd();
  // The close raises Destroying, and OnWindowDestroyed then clears m_window.
  EXPECT_FALSE(Window());
  first.Reset();
  // SetVideo is not called again: the new window must load the address stored before the first one
  // closed.
  ASSERT_EQ(player->Show(), S_OK);
  EXPECT_EQ(LWStandin::LoadedUrl(Element(u"VideoPlayIE").Get()), u"http://play/v.swf");
}

}  // namespace
