#include "contacts/RecentPageExt.h"

#include <gtest/gtest.h>

#include "RecentWorldTest.h"

namespace {

constexpr DWORD kPeer = 70007;

class RecentPageExtTest : public RecentWorldTest {
 protected:
  void SetUp() override {
    RecentWorldTest::SetUp();
    page = World().Create<IPageExt>(ClassIds::CRecentPageExt);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->Init(), S_OK);
    ComPtr<IUnknown> handler;
    ASSERT_EQ(page->QueryHandler(IID_OF(IDataRouteFilter), 0, 0, handler.ReleaseAndGetAddressOf()), S_OK);
    route = QueryAs<IDataRouteFilter>(handler.Get());
    list = MakeList();
    routes = World().Last<host::CMsgRouteServiceFake>();
    contacts = World().Last<host::CContactDataServiceFake>();
  }
  void TearDown() override {
    route.Reset();
    if (page) page->Uninit();
    page.Reset();
    lastData.Reset();
    list.Reset();
    RecentWorldTest::TearDown();
  }
  // The host's node route for uin; the hand-on it made ("ContinueRoute"/"PassOnRoute").
  std::string NodeRoute(DWORD uin, ComPtr<IRZData>* context = nullptr, bool withLayout = true) {
    ComPtr<IRZData> data = host::NewBag(), ctx = host::NewBag();
    data->SetDWord(u"dwUin", uin);
    if (withLayout) data->SetUnknown(u"pMainListLayOut", list.Get());
    route->FilterRouteData(ZVRecentPage::kNodeRoute, data.Get(), ctx.Get());
    if (context) *context = ctx;
    lastData = data;
    return routes->m_calls.empty() ? "" : routes->m_calls.back().method;
  }

  ComPtr<IPageExt> page;
  ComPtr<IDataRouteFilter> route;
  ComPtr<ILWObject> list;
  ComPtr<IRZData> lastData;
  host::CMsgRouteServiceFake* routes = nullptr;
  host::CContactDataServiceFake* contacts = nullptr;
};

TEST_F(RecentPageExtTest, OnlyMicroblogChatPeersGetANode) {
  struct Case {
    const char* name;
    bool buddy, session, frameOpen;
    std::u16string type;
    std::string expected;
  } cases[] = {
      {"a buddy, even with an open microblog chat", true, true, true, u"zvtmp", "PassOnRoute"},
      {"no microblog session", false, false, true, u"zvtmp", "PassOnRoute"},
      {"session, frame closed, another type", false, true, false, u"contact", "PassOnRoute"},
      {"an open frame whatever the type", false, true, true, u"contact", "ContinueRoute"},
      {"a microblog chat peer", false, true, false, u"zvtmp", "ContinueRoute"},
  };
  for (const Case& c : cases) {
    CoreAidStandin::SetBuddy(kPeer, c.buddy);
    ZelvoStandin::SetChatSessionExists(kPeer, c.session);
    ZelvoStandin::SetChatFrameOpen(kPeer, c.frameOpen);
    contacts->SetContactType(kPeer, c.type);
    ComPtr<IRZData> context;
    EXPECT_EQ(NodeRoute(kPeer, &context), c.expected) << c.name;
    ComPtr<IUnknown> node;
    context->GetUnknown(u"pModeNode", node.ReleaseAndGetAddressOf());
    EXPECT_EQ(static_cast<bool>(node), c.expected == "ContinueRoute") << c.name;
  }
}

TEST_F(RecentPageExtTest, TheNodeJoinsTheListAndTheLogic) {
  ZelvoStandin::SetChatSessionExists(kPeer, true);
  contacts->SetContactType(kPeer, u"zvtmp");
  ComPtr<IRZData> context;
  ASSERT_EQ(NodeRoute(kPeer, &context), "ContinueRoute");
  ComPtr<IUnknown> held;
  context->GetUnknown(u"pModeNode", held.ReleaseAndGetAddressOf());
  ComPtr<IContactNodeHost> node = QueryAs<IContactNodeHost>(held.Get());
  ASSERT_TRUE(node);
  DWORD uin = 0;
  node->GetUin(&uin);
  EXPECT_EQ(uin, kPeer);
  EXPECT_EQ(host::DWordOf(lastData.Get(), u"RecentPageContactNodeType"), 1u);
  EXPECT_EQ(LWStandin::Children(list.Get()).size(), 1u);
  EXPECT_EQ(LWStandin::Metadata(node.Get(), u"style"), u"MainPanel_ContactNode");
  EXPECT_EQ(LWStandin::Metadata(node.Get(), u"anchor"), u"TOPLEFT, RIGHT");
  EXPECT_EQ(node->SetNodeLogic(node.Get()), E_FAIL) << "the page's logic is set";

  // The mode route reaches the node through the logic, and always goes on.
  ComPtr<IRZData> mode = host::NewBag();
  mode->SetInt(u"RecentPageContactNodeMode", 1);
  auto regs = World().Registrations(IID_OF(IDataRouteFilter));
  ASSERT_EQ(regs.size(), 1u);
  EXPECT_EQ(host::StrOf(regs[0].config.Get(), u"route"), u"RecentPageContactNodeModeRoute");
  EXPECT_EQ(host::StrOf(regs[0].config.Get(), u"level"), u"10");
  QueryAs<IDataRouteFilter>(regs[0].object.Get())->FilterRouteData(ZVRecentPage::kModeRoute, mode.Get(), nullptr);
  EXPECT_EQ(routes->m_calls.back().method, "PassOnRoute");
  LONG now = 0;
  node->GetMode(&now);
  EXPECT_EQ(now, 1);
}

TEST_F(RecentPageExtTest, MissingPartsHandTheRouteOnWithoutANode) {
  ZelvoStandin::SetChatSessionExists(kPeer, true);
  contacts->SetContactType(kPeer, u"zvtmp");
  EXPECT_EQ(NodeRoute(kPeer, nullptr, false), "PassOnRoute") << "no list layout";
  EXPECT_EQ(NodeRoute(80008), "ContinueRoute") << "the contact data has no type for it";
  EXPECT_EQ(LWStandin::Children(list.Get()).size(), 0u);
  ComPtr<IRZData> data = host::NewBag();
  route->FilterRouteData(ZVRecentPage::kNodeRoute, data.Get(), nullptr);
  EXPECT_EQ(routes->m_calls.back().method, "ContinueRoute") << "no context bag";
  route->FilterRouteData(u"SomeOtherRoute", data.Get(), nullptr);
  EXPECT_EQ(routes->m_calls.back().method, "PassOnRoute");
  World().RegisterService(IID_OF(IMsgRouteService), nullptr);
  EXPECT_EQ(route->FilterRouteData(ZVRecentPage::kNodeRoute, data.Get(), nullptr), E_FAIL);
}

TEST_F(RecentPageExtTest, InitRegistersTheModeRouteOnceAndUninitTakesItBack) {
  ASSERT_EQ(page->Init(), S_OK);
  ASSERT_EQ(World().Registrations(IID_OF(IDataRouteFilter)).size(), 1u) << "a second Init replaces the first";
  ComPtr<IDataRouteFilter> sink =
      QueryAs<IDataRouteFilter>(World().Registrations(IID_OF(IDataRouteFilter))[0].object.Get());
  ASSERT_EQ(page->Uninit(), S_OK);
  EXPECT_TRUE(World().Registrations(IID_OF(IDataRouteFilter)).empty());
  EXPECT_EQ(sink->FilterRouteData(ZVRecentPage::kModeRoute, host::NewBag().Get(), nullptr), E_NOTIMPL);
  ComPtr<IUnknown> other;
  EXPECT_EQ(page->QueryHandler(IID_OF(IMsgRouteService), 0, 0, other.ReleaseAndGetAddressOf()), E_NOINTERFACE);
  EXPECT_FALSE(other);
  ASSERT_EQ(page->Init(), S_OK);
  EXPECT_EQ(World().Registrations(IID_OF(IDataRouteFilter)).size(), 1u);
  page.Reset();  // the extension goes without Uninit: its registration goes too
  route.Reset();
  EXPECT_TRUE(World().Registrations(IID_OF(IDataRouteFilter)).empty());
}

}  // namespace
