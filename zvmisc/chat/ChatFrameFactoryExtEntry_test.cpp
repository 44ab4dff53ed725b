/*
 * Drives the chat-frame factory entry the way a host would: the fixture creates the entry by class
 * id, takes its handler through GetExtPointHandler, and finds the title sink among the
 * registrations of the test world. The tests cover the session, the frame with its initialised
 * panel logic, the tab title, and the refusals for null outputs, foreign frame types and host
 * classes that cannot serve. The last test drops the entry while handler and sink are still held,
 * so both have to answer without it.
 */
#include "chat/ChatFrameFactoryExtEntry.h"

#include "ChatWorldTest.h"
#include "chat/ChatClassInterfaces.h"
#include "module/ClassList.h"

namespace {

// A chat frame that cannot be handed out as the host's frame interface.
class CFrameMakerOnly : public com::ComObject<IChatFrameMaker> {
 public:
  // Succeeds, so a failure of the frame creation with this class cannot come from the panel step.
  HRESULT STDMETHODCALLTYPE SetPanelLogic(IUnknown* panel) override {
    m_panel = panel;
    return S_OK;
  }
  ComPtr<IUnknown> m_panel;
};

class ChatFrameFactoryExtEntryTest : public ChatWorldTest {
 protected:
  void SetUp() override {
    ChatWorldTest::SetUp();
    m_entry = World().Create<IExtPointEntry>(ClassIds::CChatFrameFactoryExtEntry);
    ComPtr<IUnknown> handler;
    // With no entry the handler stays null, and the ASSERT_TRUE in the first test reports it
    // instead of a crash here.
    if (m_entry) m_entry->GetExtPointHandler(nullptr, 0, 0, handler.ReleaseAndGetAddressOf());
    m_handler = QueryAs<IChatFrameFactoryHandler>(handler.Get());
    m_frameType = MakeFrameType();
  }
  void TearDown() override {
    // The fixture's references go before the base TearDown, so that they do not outlast the world
    // the objects were made in.
    m_handler.Reset();
    m_entry.Reset();
    m_frameType.Reset();
    ChatWorldTest::TearDown();
  }
  ComPtr<IChatFrameFactoryEvt> TitleSink() {
    auto registrations = World().Registrations(IID_OF(IChatFrameFactoryEvt));
    // Takes the first registration, so a second sink for this event in the same world could be
    // returned instead of the entry's own.
    return registrations.empty() ? nullptr : QueryAs<IChatFrameFactoryEvt>(registrations[0].object.Get());
  }

  ComPtr<IExtPointEntry> m_entry;
  ComPtr<IChatFrameFactoryHandler> m_handler;
  ComPtr<IUnknown> m_frameType;
};

TEST_F(ChatFrameFactoryExtEntryTest, MakesTheSessionForAMicroblogFrameType) {
  ASSERT_TRUE(m_handler);
  ComPtr<IUnknown> session;
  EXPECT_EQ(m_handler->CreateChatSessionObject(m_frameType.Get(), 0, nullptr), E_INVALIDARG);
  // A plain data bag is a valid object but no microblog frame type, so the refusal is E_FAIL and
  // not E_INVALIDARG.
  ComPtr<IUnknown> notMicroblog = host::NewBag();
  EXPECT_EQ(m_handler->CreateChatSessionObject(notMicroblog.Get(), 0, session.ReleaseAndGetAddressOf()), E_FAIL);
  ASSERT_EQ(m_handler->CreateChatSessionObject(m_frameType.Get(), 0, session.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_TRUE(QueryAs<IZVLogicNotify>(session.Get()));
  EXPECT_EQ(m_handler->CreateChatFrameExtra(m_frameType.Get(), 0, session.ReleaseAndGetAddressOf()), E_NOTIMPL);
}

TEST_F(ChatFrameFactoryExtEntryTest, MakesTheFrameWithItsInitialisedPanelLogic) {
  ComPtr<IUnknown> frame;
  EXPECT_EQ(m_handler->CreateChatFrameObject(m_frameType.Get(), 7, nullptr), E_INVALIDARG);
  ASSERT_EQ(m_handler->CreateChatFrameObject(m_frameType.Get(), 7, frame.ReleaseAndGetAddressOf()), S_OK);
  host::CChatFrameFake* fake = World().Last<host::CChatFrameFake>();
  ASSERT_TRUE(fake);
  // The double cast picks the IUnknown of the fake's IChatFrame base; the pointer of another
  // interface base could differ although the object is the same.
  EXPECT_EQ(frame.Get(), static_cast<IUnknown*>(static_cast<IChatFrame*>(fake)));
  EXPECT_TRUE(QueryAs<IChatFramePanelCtrlLogic>(fake->m_panel.Get())) << "the frame holds the module's panel logic";
  host::CPanelLogicDefaultFake* panelDefault = World().Last<host::CPanelLogicDefaultFake>();
  ASSERT_TRUE(panelDefault);
  EXPECT_EQ(panelDefault->FrameType(), m_frameType.Get());
  ASSERT_EQ(panelDefault->CallCount("Initialize"), 1u);
  // The 7 passed to CreateChatFrameObject has to arrive unchanged beside the frame type.
  EXPECT_EQ(panelDefault->Calls().back().args, "frameType, 7");
  // Neither fake nor panelDefault may be used from here on, as both are raw pointers to objects
  // the world is about to let go.
  frame.Reset();
  World().DropFakes();
}

TEST_F(ChatFrameFactoryExtEntryTest, AFrameThatCannotBeHandedOutFails) {
  World().RegisterHostClass<CFrameMakerOnly>(IID_OF(IChatFrameMaker));
  ComPtr<IUnknown> frame;
  EXPECT_EQ(m_handler->CreateChatFrameObject(m_frameType.Get(), 0, frame.ReleaseAndGetAddressOf()), E_FAIL);
  EXPECT_FALSE(frame);
  World().UnregisterHostClass(IID_OF(IChatFrameMaker));
  // Now no frame class is registered, so the failure comes from making the frame and not from its
  // missing interface.
  EXPECT_EQ(m_handler->CreateChatFrameObject(m_frameType.Get(), 0, frame.ReleaseAndGetAddressOf()), E_FAIL);
}

TEST_F(ChatFrameFactoryExtEntryTest, TabTitleIsTheNicknameOrTheBundleText) {
  ComPtr<IChatFrameFactoryEvt> sink = TitleSink();
  ASSERT_TRUE(sink);
  struct Case {
    const char* name;
    bool known;
    std::u16string nick;
    std::u16string expected;
  };
  const Case cases[] = {
      {"nickname", true, u"Ada", u"Ada"},
      {"empty nickname", true, u"", u"Zelvo private chat"},
      {"unknown peer", false, u"", u"Zelvo private chat"},
  };
  for (const Case& c : cases) {
    if (c.known)
      ZelvoStandin::SetAccountInfo(kPeer, c.nick, u"combined", u"account");
    else
      ZelvoStandin::SetAccountInfo(kPeer, nullptr);
    // A fresh bag for each case keeps a title written by the previous case from satisfying the
    // check.
    ComPtr<IRZData> data = host::NewBag();
    EXPECT_EQ(sink->OnChatFrameTabTitle(m_frameType.Get(), data.Get()), S_OK) << c.name;
    EXPECT_EQ(Util::Data::GetRZDataStr(data.Get(), u"strChatBoxTabUI_ShowName").str(), c.expected) << c.name;
  }
  EXPECT_EQ(sink->OnChatFrameTabTitle(m_frameType.Get(), nullptr), E_INVALIDARG);
  ComPtr<IUnknown> notMicroblog = host::NewBag();
  EXPECT_EQ(sink->OnChatFrameTabTitle(notMicroblog.Get(), host::NewBag().Get()), E_FAIL);
}

TEST_F(ChatFrameFactoryExtEntryTest, TheEntryUnregistersItsTitleSinkAndItsHandlerGoesQuiet) {
  ComPtr<IChatFrameFactoryEvt> sink = TitleSink();
  // Dropping m_entry has to run the entry's destructor even though the test still holds its
  // handler and sink, so neither of them may keep the entry alive.
  m_entry.Reset();
  EXPECT_TRUE(World().Registrations(IID_OF(IChatFrameFactoryEvt)).empty());
  ComPtr<IUnknown> session;
  EXPECT_EQ(m_handler->CreateChatSessionObject(m_frameType.Get(), 0, session.ReleaseAndGetAddressOf()), E_UNEXPECTED);
  EXPECT_EQ(sink->OnChatFrameTabTitle(m_frameType.Get(), host::NewBag().Get()), E_UNEXPECTED);
}

}  // namespace
