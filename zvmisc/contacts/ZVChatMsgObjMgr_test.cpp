/*
 * Tests the microblog message manager and the neighbouring handlers for its creation, its button
 * and contact information. The fixture registers an insertion listener and then creates a manager;
 * the tests read the results from the fakes behind it: the default manager that keeps the root,
 * the default nodes that keep key and children, and the history service that supplies the
 * conversations. As the fixture's manager registers its own name-query sink, a test that counts
 * those registrations has to let it go first.
 */
#include "contacts/ZVChatMsgObjMgr.h"

#include <gtest/gtest.h>

#include "ModuleWorldTest.h"
#include "contacts/CreateMsgMgrExtEntry.h"
#include "contacts/ZVChatMsgNode.h"
#include "module/ClassList.h"

namespace {

constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;
constexpr DWORD kPeer = 880001;

// A listener of the tree's insertions.
class CInsertListener : public com::ComObject<IMsgMgrNodeExtEvt> {
 public:
  HRESULT STDMETHODCALLTYPE OnInsert(IUnknown* root) override {
    // Each announced root is kept with a reference, so it can be compared after the call that
    // announced it.
    inserted.emplace_back(root);
    return S_OK;
  }
  std::vector<ComPtr<IUnknown>> inserted;
};

// A null node gives an empty key, so a comparison fails cleanly instead of crashing.
std::u16string KeyOf(IChatMsgNode* node) {
  CRZBSTR key;
  if (node) node->GetNodeKey(0, &key);
  return std::u16string(key.view());
}

class MsgMgrTest : public ModuleWorldTest {
 protected:
  void SetUp() override {
    ModuleWorldTest::SetUp();
    host::InstallRecentContacts(World());
    listener = com::MakeCom<CInsertListener>();
    // The listener is registered before any root can be made; an insertion announced earlier would
    // be missed.
    World().Register(IID_OF(IMsgMgrNodeExtEvt), static_cast<IMsgMgrNodeExtEvt*>(listener.Get()));
    manager = World().Create<IChatMsgObjMgr>(ClassIds::CZVChatMsgObjMgr);
    ASSERT_TRUE(manager);
  }
  void TearDown() override {
    // Manager and listener are released while the world is still up, since the manager's
    // destructor unregisters its sink.
    manager.Reset();
    listener.Reset();
    ModuleWorldTest::TearDown();
  }
  host::CChatMsgObjMgrDefaultFake* Default() { return World().Last<host::CChatMsgObjMgrDefaultFake>(); }
  host::CMsgHistoryServiceFake* History() { return World().Last<host::CMsgHistoryServiceFake>(); }
  // The keys of the children the default node keeps, in filing order.
  static std::vector<std::u16string> ChildKeys(host::CChatMsgNodeDefaultFake* node) {
    std::vector<std::u16string> keys;
    for (const auto& child : node->m_children) keys.push_back(KeyOf(child.Get()));
    return keys;
  }

  ComPtr<CInsertListener> listener;
  ComPtr<IChatMsgObjMgr> manager;
  // Plain pointers, filled by a hook in the order the fakes are made; they own nothing and are
  // valid only while the nodes live.
  std::vector<host::CChatMsgNodeDefaultFake*> nodeDefaults;
};

TEST_F(MsgMgrTest, TheRootIsMadeOnceAndAnnouncedOnce) {
  ComPtr<IChatMsgNode> root;
  EXPECT_EQ(manager->GetRootNode(nullptr, TRUE, FALSE), E_INVALIDARG);
  // Asking for fill makes no difference without create: no root, no node and no announcement.
  EXPECT_EQ(manager->GetRootNode(root.ReleaseAndGetAddressOf(), FALSE, TRUE), E_FAIL);
  EXPECT_FALSE(root);
  EXPECT_TRUE(listener->inserted.empty());
  EXPECT_EQ(World().Last<host::CChatMsgNodeDefaultFake>(), nullptr) << "no node is made without create";

  ASSERT_EQ(manager->GetRootNode(root.ReleaseAndGetAddressOf(), TRUE, FALSE), S_OK);
  EXPECT_EQ(KeyOf(root.Get()), u"   2Zelvo");
  EXPECT_EQ(World().Last<host::CChatMsgNodeDefaultFake>()->m_type, u"Zelvo");
  EXPECT_EQ(Default()->m_root, root) << "the default object keeps the root";
  ASSERT_EQ(listener->inserted.size(), 1u);
  // The listener got a plain IUnknown, so both sides are queried for IUnknown, the pointer COM
  // guarantees to be the same for one object.
  EXPECT_EQ(QueryAs<IUnknown>(listener->inserted[0].Get()), QueryAs<IUnknown>(root.Get()));

  ComPtr<IChatMsgNode> again;
  ASSERT_EQ(manager->GetRootNode(again.ReleaseAndGetAddressOf(), TRUE, FALSE), S_OK);
  EXPECT_EQ(again, root);
  // Now that a root exists, a call without create succeeds too and returns the same node.
  ASSERT_EQ(manager->GetRootNode(again.ReleaseAndGetAddressOf(), FALSE, FALSE), S_OK);
  EXPECT_EQ(again, root);
  EXPECT_EQ(listener->inserted.size(), 1u) << "an existing root is not announced again";
}

TEST_F(MsgMgrTest, FillingTwiceFilesEachStoredConversationOnce) {
  // The hook must be in place before the first GetRootNode, so that entry 0 is the root's default
  // node.
  World().OnMake<host::CChatMsgNodeDefaultFake>(
      [this](host::CChatMsgNodeDefaultFake& fake) { nodeDefaults.push_back(&fake); });
  History()->m_keys = {u"10001", u"20002"};
  ComPtr<IChatMsgNode> root;
  ASSERT_EQ(manager->GetRootNode(root.ReleaseAndGetAddressOf(), TRUE, TRUE), S_OK);
  // The second list swaps the two known keys and adds one. Only 30003 is new, so the total is the
  // root, two children from the first fill and one from the second: four nodes.
  History()->m_keys = {u"20002", u"10001", u"30003"};
  ASSERT_EQ(manager->GetRootNode(root.ReleaseAndGetAddressOf(), TRUE, TRUE), S_OK);
  ASSERT_EQ(nodeDefaults.size(), 4u) << "the root and three peers";
  // The order is that of filing, not of the second list: 30003 comes after the two from the first
  // fill.
  EXPECT_EQ(ChildKeys(nodeDefaults[0]), (std::vector<std::u16string>{u"   110001", u"   120002", u"   130003"}));
}

TEST_F(MsgMgrTest, FillingWithoutTheHistoryServiceFailsButKeepsTheNewRoot) {
  World().RegisterService(IID_OF(IMsgHistoryService), nullptr);
  ComPtr<IChatMsgNode> root;
  // The root is made, stored and announced before the history service is looked up, hence one
  // insertion despite the failure.
  EXPECT_EQ(manager->GetRootNode(root.ReleaseAndGetAddressOf(), TRUE, TRUE), E_FAIL);
  EXPECT_FALSE(root);
  EXPECT_TRUE(Default()->m_root) << "the root made in the call stays with the default object";
  EXPECT_EQ(listener->inserted.size(), 1u);
}

TEST_F(MsgMgrTest, TheManagerAnswersItsNameWhileItLives) {
  ComPtr<IExtPointEntry> entry = World().Create<IExtPointEntry>(ClassIds::CCreateMsgMgrExtEntry);
  ComPtr<ICreateMsgMgrHandler> handler = host::HandlerOf<ICreateMsgMgrHandler>(entry.Get());
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->CreateMsgMgr(0, nullptr), E_INVALIDARG);
  ComPtr<IRZArray> list;
  Util::Data::CreateRZArray(list.ReleaseAndGetAddressOf());
  ASSERT_EQ(handler->CreateMsgMgr(0, list.Get()), S_OK);
  // Two managers are registered at this point; dropping one leaves the single registration
  // expected below.
  manager.Reset();  // the fixture's own manager goes; the list's stays
  DWORD count = 0;
  list->GetCount(&count);
  ASSERT_EQ(count, 1u);
  ComPtr<IRZData> bag;
  list->GetData(0, bag.ReleaseAndGetAddressOf());
  EXPECT_EQ(host::StrOf(bag.Get(), u"bsMsgMgrName"), u"Zelvo");
  ComPtr<IUnknown> object;
  bag->GetUnknown(u"interfaceMsgMgr", object.ReleaseAndGetAddressOf());
  EXPECT_TRUE(QueryAs<IZVChatMsgObjMgr>(object.Get()));

  auto regs = World().Registrations(IID_OF(IMsgMgrObjEvt));
  ASSERT_EQ(regs.size(), 1u);
  ComPtr<IMsgMgrObjEvt> info = QueryAs<IMsgMgrObjEvt>(regs[0].object.Get());
  CRZBSTR name, type;
  DWORD value = 0;
  // One null pointer is enough for a refusal, even with the other two given.
  EXPECT_EQ(info->OnQueryMsgMgrInfo(&name, nullptr, &value), E_INVALIDARG);
  ASSERT_EQ(info->OnQueryMsgMgrInfo(&name, &type, &value), S_OK);
  EXPECT_EQ(name.view(), u"Zelvo");
  EXPECT_EQ(type.view(), u"Zelvo");
  EXPECT_EQ(value, 1u);

  // The object, the bag and the list each lead to the manager, so all three must go before it is
  // destroyed. The regs and info variables still hold the sink, which shows that the sink does not
  // keep its manager alive.
  object.Reset();
  bag.Reset();
  list.Reset();
  EXPECT_TRUE(World().Registrations(IID_OF(IMsgMgrObjEvt)).empty()) << "the manager unregistered when the list let go";
}

TEST_F(MsgMgrTest, TheMessageManagerButtonIsOnlyEverHidden) {
  ComPtr<IExtPointEntry> entry = World().Create<IExtPointEntry>(ClassIds::CHideMsgMgrBtnExtEntry);
  ComPtr<IHideMsgMgrBtnHandler> handler = host::HandlerOf<IHideMsgMgrBtnHandler>(entry.Get());
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->QueryMsgMgrBtn(kPeer, nullptr), E_INVALIDARG);
  // Only a shown button with an open chat window changes, from TRUE to FALSE; a FALSE passed in
  // stays FALSE whatever the window does.
  struct Case {
    BOOL showIn;
    bool frameOpen;
    BOOL showOut;
  } cases[] = {{TRUE, true, FALSE}, {TRUE, false, TRUE}, {FALSE, false, FALSE}, {FALSE, true, FALSE}};
  for (const Case& c : cases) {
    ZelvoStandin::SetChatFrameOpen(kPeer, c.frameOpen);
    BOOL show = c.showIn;
    EXPECT_EQ(handler->QueryMsgMgrBtn(kPeer, &show), S_OK);
    EXPECT_EQ(show, c.showOut) << "in " << c.showIn << ", frame open " << c.frameOpen;
  }
}

TEST_F(MsgMgrTest, ContactInformationIsAskedForOnlineMicroblogPeers) {
  ComPtr<IExtPointEntry> entry = World().Create<IExtPointEntry>(ClassIds::CZVContactInfoExtEntry);
  ComPtr<IZVContactInfoHandler> handler = host::HandlerOf<IZVContactInfoHandler>(entry.Get());
  ASSERT_TRUE(handler);
  auto* requests = World().Last<host::CContactInfoRequestServiceFake>();
  // The request counts are running totals: no session gives S_FALSE and no request, own status 20
  // gives S_OK but still none, and statuses 10 and 30 add one each, ending at 2.
  struct Case {
    bool session;
    DWORD selfStatus;
    HRESULT expected;
    std::size_t requests;
  } cases[] = {{false, 10, S_FALSE, 0}, {true, 20, S_OK, 0}, {true, 10, S_OK, 1}, {true, 30, S_OK, 2}};
  for (const Case& c : cases) {
    ZelvoStandin::SetChatSessionExists(kPeer, c.session);
    CoreAidStandin::SetStatus(kSelf, c.selfStatus);
    EXPECT_EQ(handler->RequestContactInfo(kPeer), c.expected);
    EXPECT_EQ(requests->CallCount("RequestContactInfo"), c.requests);
  }
  EXPECT_EQ(requests->Calls().back().args, "880001");
}

}  // namespace
