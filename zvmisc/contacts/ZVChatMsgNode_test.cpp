/*
 * Drives the microblog nodes and the handler that makes them against fakes of the host. The
 * fixture sets up the world, the handler, one account and a chat text; Node files a node under a
 * given key, and Request asks the handler for one. Checks go two ways: through the node's own
 * interface, and through the default node fake behind it, which shows the key it was given and the
 * calls that reached it. Last returns the newest fake of a type, so the order in which a test
 * makes its nodes matters.
 */
#include "contacts/ZVChatMsgNode.h"

#include <gtest/gtest.h>

#include "ModuleWorldTest.h"
#include "contacts/CreateMsgNodeExtEntry.h"
#include "module/ClassList.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"

namespace {

constexpr DWORD kPeer = 10001;

// Calls a getter given as a member pointer. The text comes back even when the call fails, so a
// test can check both the text and the code that hr receives.
std::u16string Text(HRESULT (STDMETHODCALLTYPE IChatMsgNode::*get)(BSTR*), IChatMsgNode* node, HRESULT* hr = nullptr) {
  CRZBSTR text;
  const HRESULT result = (node->*get)(&text);
  if (hr) *hr = result;
  return std::u16string(text.view());
}

std::vector<LONG> MenuIds(IRZArray* items) {
  std::vector<LONG> ids;
  DWORD count = 0;
  if (items) items->GetCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IRZData> item;
    // An item that cannot be read stays in the list as -1, so it shows up as a mismatch and does
    // not just shorten the list.
    LONG id = -1;
    if (SUCCEEDED(items->GetData(i, item.ReleaseAndGetAddressOf()))) item->GetInt(u"nMenuId", &id);
    ids.push_back(id);
  }
  return ids;
}

class MsgNodeTest : public ModuleWorldTest {
 protected:
  void SetUp() override {
    ModuleWorldTest::SetUp();
    // The contact fakes have to be in place before the entry and its handler are created.
    host::InstallRecentContacts(World());
    entry = World().Create<IExtPointEntry>(ClassIds::CCreateMsgNodeExtEntry);
    handler = host::HandlerOf<ICreateMsgNodeHandler>(entry.Get());
    ASSERT_TRUE(handler);
    ZelvoStandin::SetAccountInfo(kPeer, u"Breeze", u"", u"breeze01");
    TrellisStandin::SetBundleString(World().PluginId() + u":MSGMGR_ChatWithUser", u"Chat with {USER}!");
  }
  void TearDown() override {
    // Handler and entry are released before the base class takes down the world they were created
    // in.
    handler.Reset();
    entry.Reset();
    ModuleWorldTest::TearDown();
  }
  // A node filed under key, as the module makes it.
  ComPtr<IChatMsgNode> Node(const std::u16string& key) {
    ComPtr<IChatMsgNode> node = World().Create<IChatMsgNode>(ClassIds::CZVChatMsgNode);
    // The node's kind and peer come from this key alone; no parent is given, so the node stands by
    // itself.
    if (node) node->InitMsgNode(nullptr, u"Zelvo", key.c_str(), 0);
    return node;
  }
  // What the node handler makes for a request; *made is the node or null.
  HRESULT Request(LPCWSTR key, std::optional<BOOL> force, ComPtr<IUnknown>* made) {
    ComPtr<IRZData> bag = host::NewBag();
    bag->SetStr(u"bsKeyCreateMsgNode", key);
    bag->SetStr(u"bsTypeCreateMsgNode", u"Zelvo");
    if (force) bag->SetBool(u"bForceChange", *force);
    // The marker is no real object, so it must never reach Attach, whose ComPtr would later
    // release it.
    IUnknown* out = reinterpret_cast<IUnknown*>(0x1);  // untouched when no node is made
    const HRESULT hr = handler->CreateMsgNode(bag.Get(), &out);
    made->Reset();
    // Attach takes over the reference the handler returned without adding another.
    if (out != reinterpret_cast<IUnknown*>(0x1)) made->Attach(out);
    return hr;
  }

  ComPtr<IExtPointEntry> entry;
  ComPtr<ICreateMsgNodeHandler> handler;
};

// The cases cover a full-width level ("12345" splits into 1234 and "5"), a negative one, and keys
// under four characters, which give level 0 and no name.
TEST_F(MsgNodeTest, KeysCarryTheLevelInFourCharacters) {
  EXPECT_EQ(ZVMsgNode::MakeMsgNodeKey(2, u"Zelvo").str(), u"   2Zelvo");
  EXPECT_EQ(ZVMsgNode::MakeMsgNodeKey(1, u"10001").str(), u"   110001");
  struct Case {
    std::u16string key;
    LONG level;
    std::u16string name;
  } cases[] = {{u"   110001", 1, u"10001"}, {u"   2Zelvo", 2, u"Zelvo"}, {u"12345", 1234, u"5"},
               {u"  -3x", -3, u"x"},       {u" 1", 0, u""},            {u"", 0, u""}};
  for (const Case& c : cases) {
    EXPECT_EQ(ZVMsgNode::GetKeyLevel(c.key), c.level) << host::Utf8(c.key);
    EXPECT_EQ(std::u16string(ZVMsgNode::GetKeyName(c.key)), c.name) << host::Utf8(c.key);
  }
}

// With force absent or FALSE the open window decides; with TRUE only the session counts. The last
// case shows it: a forced request fails to make a node although the window is open, as there is no
// session.
TEST_F(MsgNodeTest, ANodeIsMadeForAnOpenWindowOrWithForceForASession) {
  struct Case {
    std::optional<BOOL> force;
    bool frameOpen, session, made;
  } cases[] = {
      {std::nullopt, false, true, false}, {std::nullopt, true, false, true}, {FALSE, true, true, true},
      {TRUE, false, true, true},          {TRUE, true, false, false},
  };
  for (const Case& c : cases) {
    ZelvoStandin::SetChatFrameOpen(kPeer, c.frameOpen);
    ZelvoStandin::SetChatSessionExists(kPeer, c.session);
    ComPtr<IUnknown> made;
    // The answer is S_OK whether or not a node is made, so only the out-pointer tells the two
    // apart.
    EXPECT_EQ(Request(u"10001", c.force, &made), S_OK);
    ASSERT_EQ(static_cast<bool>(made), c.made) << "frame " << c.frameOpen << ", session " << c.session;
    if (made) {
      EXPECT_EQ(World().Last<host::CChatMsgNodeDefaultFake>()->m_key, u"   110001");
      EXPECT_TRUE(QueryAs<IZVChatMsgNode>(made.Get()));
    }
  }
  EXPECT_EQ(handler->CreateMsgNode(nullptr, nullptr), E_INVALIDARG);
}

TEST_F(MsgNodeTest, APeerNodeOffersItsMenuWithoutBlockForBlackListedPeers) {
  ComPtr<IChatMsgNode> node = Node(u"   110001");
  ComPtr<IRZArray> items;
  ASSERT_EQ(node->GetMenuItems(items.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(MenuIds(items.Get()), (std::vector<LONG>{1, 8, 7, 4, 7, 3, 6}));
  ComPtr<IRZData> last;
  // Index 6 is the seventh and last item, the one that carries a name of its own.
  items->GetData(6, last.ReleaseAndGetAddressOf());
  EXPECT_EQ(host::StrOf(last.Get(), u"strMenuName"), host::BundleText(World(), u"Menu_MsgMgr_ContactInfo"));

  // The same node is asked again: the black list is looked up on each call, so the change shows
  // without a new node.
  CoreAidStandin::SetBlackListed(kPeer);
  ASSERT_EQ(node->GetMenuItems(items.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(MenuIds(items.Get()), (std::vector<LONG>{1, 8, 7, 4, 7, 6}));

  ComPtr<IChatMsgNode> root = Node(u"   2Zelvo");
  EXPECT_EQ(root->GetMenuItems(items.ReleaseAndGetAddressOf()), E_NOTIMPL) << "the host's default answer";
  // The root was made last, so this fake is the one behind it, and the count proves that the call
  // was passed on.
  EXPECT_EQ(World().Last<host::CChatMsgNodeDefaultFake>()->CallCount("GetMenuItems"), 1u);
}

TEST_F(MsgNodeTest, TheRootAndAPeerNodeNameThemselves) {
  // The head is stored under size 2, the size GetIconPath asks for; the path must come back
  // unchanged.
  ZelvoStandin::SetCustomHead(kPeer, 2, u"UserDataImage:heads/10001.png");
  ComPtr<IChatMsgNode> root = Node(u"   2Zelvo");
  ComPtr<IChatMsgNode> peer = Node(u"   110001");
  ComPtr<IChatMsgNode> stranger = Node(u"   177777");  // no account, no custom head

  EXPECT_EQ(Text(&IChatMsgNode::GetDisplayName, root.Get()), host::BundleText(World(), u"ZVChat_MsgMgr_RootNode"));
  EXPECT_EQ(Text(&IChatMsgNode::GetIconPath, root.Get()), u"ZVMiscres:Folder.png");
  EXPECT_EQ(Text(&IChatMsgNode::GetDisplayName, peer.Get()), u"Breeze");
  EXPECT_EQ(Text(&IChatMsgNode::GetIconPath, peer.Get()), u"UserDataImage:heads/10001.png");
  EXPECT_EQ(Text(&IChatMsgNode::GetContactKey, peer.Get()), u"10001");
  EXPECT_EQ(Text(&IChatMsgNode::GetMsgMgrType, peer.Get()), u"Zelvo");
  EXPECT_EQ(Text(&IChatMsgNode::GetChatWithText, peer.Get()), u"Chat with Breeze!");
  EXPECT_EQ(Text(&IChatMsgNode::GetDisplayName, stranger.Get()), u"");
  EXPECT_EQ(Text(&IChatMsgNode::GetIconPath, stranger.Get()), u"");
  CRZBSTR name;
  EXPECT_EQ(peer->GetShowName(0, &name), S_OK);
  EXPECT_EQ(name.view(), u"Breeze");
  EXPECT_EQ(peer->GetUserNick(kPeer, &name), S_OK);
  EXPECT_EQ(name.view(), u"Breeze");
  // The uin passed in decides, not the node's own: the peer node gives an empty name for 77777,
  // which has no account.
  EXPECT_EQ(peer->GetUserName(77777, &name, 0), S_OK);
  EXPECT_EQ(name.view(), u"");

  // Starting from S_OK makes sure that the E_FAIL checked below was really written by the call.
  HRESULT hr = S_OK;
  EXPECT_EQ(Text(&IChatMsgNode::GetNodeRemark, peer.Get(), &hr), u"");
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(peer->GetDisplayName(nullptr), E_INVALIDARG);

  DWORD number = 0;
  EXPECT_EQ(root->GetNodeNumber(&number), S_OK);
  EXPECT_EQ(number, ZVMsgNode::kRootNodeNumber);
  number = 0;
  peer->GetNodeNumber(&number);
  EXPECT_EQ(number, 0u) << "a peer node's number is the host's";
  // The stranger's node was made last, so this is its default node, which nobody has asked for a
  // number.
  EXPECT_EQ(World().Last<host::CChatMsgNodeDefaultFake>()->CallCount("GetNodeNumber"), 0u);
}

TEST_F(MsgNodeTest, APeerNodeHandsOutItsRecordObject) {
  ComPtr<IChatMsgNode> peer = Node(u"   110001");
  ComPtr<IUnknown> record;
  ASSERT_EQ(peer->GetMsgRecordObject(record.ReleaseAndGetAddressOf(), 5), S_OK);
  auto* fake = World().Last<host::CMsgRecordObjectFake>();
  ASSERT_EQ(fake->Calls().size(), 1u);
  // The arguments are the type, the node itself, the key's name without its level, and the
  // caller's argument.
  EXPECT_EQ(fake->Calls()[0].args, "Zelvo, node, 10001, 5");

  // The hook applies to records made from here on; the one handed out above keeps its answer.
  World().OnMake<host::CMsgRecordObjectFake>([](host::CMsgRecordObjectFake& f) { f.SetAnswer("InitRecord", E_FAIL); });
  EXPECT_EQ(peer->GetMsgRecordObject(record.ReleaseAndGetAddressOf(), 0), E_FAIL);
  EXPECT_FALSE(record);
  ComPtr<IChatMsgNode> root = Node(u"   2Zelvo");
  EXPECT_EQ(root->GetMsgRecordObject(record.ReleaseAndGetAddressOf(), 0), E_FAIL);
}

TEST_F(MsgNodeTest, TheHandlerKnowsMicroblogPeersAndNodes) {
  auto* data = World().Last<host::CContactDataServiceFake>();
  data->SetContactType(kPeer, u"zvtmp");
  data->SetContactType(20002, u"contact");
  // The start value 7 is neither possible answer, so a 0 or 1 afterwards must come from the
  // handler.
  DWORD flag = 7;
  EXPECT_EQ(handler->IsMsgNodeContact(kPeer, &flag), S_OK);
  EXPECT_EQ(flag, 1u);
  EXPECT_EQ(handler->IsMsgNodeContact(20002, &flag), S_OK);
  EXPECT_EQ(flag, 0u);
  // Without the contact data service even the microblog peer is answered with 0, and still with
  // S_OK.
  World().RegisterService(IID_OF(IContactDataService), nullptr);
  flag = 7;
  EXPECT_EQ(handler->IsMsgNodeContact(kPeer, &flag), S_OK);
  EXPECT_EQ(flag, 0u);

  DWORD handled = 9;
  EXPECT_EQ(handler->ShowMsgNodeUser(u"Buddy", kPeer, &handled), S_OK);
  // A foreign type leaves the value alone: the 9 must survive, while the microblog type below
  // turns it into 1.
  EXPECT_EQ(handled, 9u);
  EXPECT_EQ(handler->ShowMsgNodeUser(u"Zelvo", kPeer, &handled), S_OK);
  EXPECT_EQ(handled, 1u);
  const auto shown = World().JournalFind("zelvo", "ZVUser::API::ShowUserInfoWnd");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].args, "uin=" + std::to_string(kPeer));
  EXPECT_EQ(handler->ShowMsgNodeUser(u"Zelvo", kPeer, nullptr), E_INVALIDARG);

  // S_OK is also the answer for a foreign type, so the journal has to show whether a chat window
  // was opened.
  EXPECT_EQ(handler->OpenMsgNodeChat(u"Buddy", kPeer), S_OK);
  EXPECT_EQ(World().JournalCount("zelvo", "ZVCommon::API::OpenZVChatFrameForRencentContanct"), 0u);
  EXPECT_EQ(handler->OpenMsgNodeChat(u"Zelvo", kPeer), S_OK);
  EXPECT_EQ(World().JournalCount("zelvo", "ZVCommon::API::OpenZVChatFrameForRencentContanct"), 1u);
}

}  // namespace
