#include "contacts/MsgRouteFilterExtEntry.h"

#include <gtest/gtest.h>

#include "ModuleWorldTest.h"
#include "ejbase/ChatFrameLogic.h"
#include "ejbase/standin/ChatSessionStandin.h"
#include "module/ClassList.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"

namespace {

constexpr DWORD kPeer = 880001;
constexpr DWORD kOther = 880002;

// The route service: records each hand-on with the fields the filter set at that time.
class CRouteServiceFake : public com::ComObject<IMsgRouteService> {
 public:
  struct Call {
    std::string method;
    std::u16string route;
    ComPtr<IRZData> data;
    IRZData* context = nullptr;
  };
  HRESULT STDMETHODCALLTYPE ContinueRoute(LPCWSTR route, IRZData* data, IRZData* context) override {
    calls.push_back({"Continue", route ? route : u"", data, context});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PassOnRoute(LPCWSTR route, IRZData* data, IRZData* context) override {
    calls.push_back({"PassOn", route ? route : u"", data, context});
    return S_FALSE;
  }
  std::vector<Call> calls;
};

// The key service: keeps each request's callback; the test answers it.
class CKeyServiceFake : public com::ComObject<IChatKeyService> {
 public:
  struct Request {
    DWORD uin;
    WORD word;
    ComPtr<IRZDataCallback> callback;
  };
  HRESULT STDMETHODCALLTYPE RequestDigitalKey(DWORD uin, WORD word, IRZDataCallback* callback) override {
    requests.push_back({uin, word, callback});
    return S_OK;
  }
  // Answers the latest request: -2 {"dwUin" (unless 0), "bufDigitalKey" = key}.
  HRESULT ReplyKey(DWORD uin, std::vector<BYTE> key, LONG code = -2) {
    ComPtr<IRZData> reply;
    Util::Data::CreateRZData(reply.ReleaseAndGetAddressOf());
    if (uin) reply->SetDWord(u"dwUin", uin);
    reply->SetBytes(u"bufDigitalKey", key.data(), static_cast<DWORD>(key.size()));
    return requests.back().callback->OnDataCallback(code, reply.Get());
  }
  std::vector<Request> requests;
};

// A recent-contacts listener.
class CRecentListener : public com::ComObject<IRecentContactNodeExt> {
 public:
  HRESULT STDMETHODCALLTYPE DeleteNode(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ReAddNode(DWORD uin) override {
    readded.push_back(uin);
    return S_OK;
  }
  std::vector<DWORD> readded;
};

ComPtr<IRZData> Message(LPCWSTR maintype, LPCWSTR subtype, DWORD uin = kPeer, LPCWSTR from = nullptr) {
  ComPtr<IRZData> m = host::NewBag();
  m->SetStr(u"maintype", maintype);
  m->SetStr(u"subtype", subtype);
  const std::string digits = std::to_string(uin);
  m->SetStr(u"key", std::u16string(digits.begin(), digits.end()).c_str());
  if (from) m->SetStr(u"strMsgInfo_From", from);
  return m;
}

std::u16string Str(IRZData* bag, LPCWSTR key) { return Util::Data::GetRZDataStr(bag, key).str(); }
bool Bool(IRZData* bag, LPCWSTR key) {
  BOOL v = FALSE;
  return bag && SUCCEEDED(bag->GetBool(key, &v)) && v;
}
int SetBehaviours(IRZData* b) {
  int n = 0;
  for (LPCWSTR name : MsgRoute::kBehaviours) n += Bool(b, name);
  return n;
}

class MsgRouteFilterTest : public ModuleWorldTest {
 protected:
  void SetUp() override {
    ModuleWorldTest::SetUp();
    const std::u16string id = World().PluginId();
    TrellisStandin::SetBundleString(id + u":ZVChat_MsgBoxTipEllipsis", u"...");
    TrellisStandin::SetBundleString(id + u":ZVChat_MsgBoxTip", u" (Zelvo)");
    routes = com::MakeCom<CRouteServiceFake>();
    keys = com::MakeCom<CKeyServiceFake>();
    sessions = com::MakeCom<host::CChatSessionServiceFake>();
    World().RegisterService(IID_OF(IMsgRouteService), static_cast<IMsgRouteService*>(routes.Get()));
    World().RegisterService(IID_OF(IChatKeyService), static_cast<IChatKeyService*>(keys.Get()));
    World().RegisterService(IID_OF(IChatSessionService), static_cast<IChatSessionService*>(sessions.Get()));
    ZelvoStandin::SetChatSessionExists(kPeer, true);
    ZelvoStandin::SetAccountInfo(kPeer, u"Breeze", u"Breeze (b)", u"breeze01");
    ZelvoStandin::SetCustomHead(kPeer, 2, u"UserDataImage:heads/880001.png");
    entry = World().Create<IMsgRouteFilterExtEntry>(ClassIds::CMsgRouteFilterExtEntry);
    ASSERT_TRUE(entry);
    ComPtr<IUnknown> h;
    ASSERT_EQ(entry->GetExtPointHandler(nullptr, 0, 0, h.ReleaseAndGetAddressOf()), S_OK);
    handler = QueryAs<IDataRouteFilter>(h.Get());
    ASSERT_TRUE(handler);
  }
  void TearDown() override {
    handler.Reset();
    entry.Reset();
    routes.Reset();
    keys.Reset();  // keeps the key sinks it was given
    sessions.Reset();
    ModuleWorldTest::TearDown();
  }
  CMsgRouteFilterExtEntry* Impl() { return static_cast<CMsgRouteFilterExtEntry*>(entry.Get()); }
  ComPtr<IDataRouteFilter> RouteSink(LPCWSTR route) {
    for (auto& r : World().Registrations(IID_OF(IDataRouteFilter)))
      if (Str(r.config.Get(), u"route") == route) return QueryAs<IDataRouteFilter>(r.object.Get());
    return {};
  }
  // Asks the four behaviours of a message; the behaviour bag afterwards.
  ComPtr<IRZData> Ask(IRZData* message, LPCWSTR maintype = u"buddy") {
    ComPtr<IRZData> b = host::NewBag();
    EXPECT_EQ(handler->FilterRouteData(maintype, message, b.Get()), S_FALSE);  // PassOnRoute's answer
    return b;
  }
  void Block(DWORD uin) { ZelvoStandin::SetAspect(uin, u"IsPreventZVChatBuddy", 1); }

  ComPtr<CRouteServiceFake> routes;
  ComPtr<CKeyServiceFake> keys;
  ComPtr<host::CChatSessionServiceFake> sessions;
  ComPtr<IMsgRouteFilterExtEntry> entry;
  ComPtr<IDataRouteFilter> handler;
};

TEST_F(MsgRouteFilterTest, RegistersThreeRoutesForItsLifetime) {
  auto regs = World().Registrations(IID_OF(IDataRouteFilter));
  ASSERT_EQ(regs.size(), 3u);
  EXPECT_EQ(Str(regs[0].config.Get(), u"route"), u"str_MsgInfo_RouteName");
  EXPECT_EQ(Str(regs[1].config.Get(), u"route"), u"TrayMsgBoxRoute");
  EXPECT_EQ(Str(regs[2].config.Get(), u"route"), u"TrayIconFactoryRoute");
  for (auto& r : regs) EXPECT_EQ(Str(r.config.Get(), u"level"), u"10");
  ComPtr<IDataRouteFilter> sink = RouteSink(MsgRoute::kTrayIconRoute);
  entry.Reset();
  EXPECT_TRUE(World().Registrations(IID_OF(IDataRouteFilter)).empty());
  // What the host still holds answers without reaching the entry.
  ComPtr<IRZData> m = Message(u"buddy", u"tempmsg");
  EXPECT_EQ(handler->FilterRouteData(u"buddy", m.Get(), host::NewBag().Get()), E_UNEXPECTED);
  EXPECT_EQ(sink->FilterRouteData(MsgRoute::kTrayIconRoute, m.Get(), nullptr), E_UNEXPECTED);
  EXPECT_TRUE(routes->calls.empty());
}

TEST_F(MsgRouteFilterTest, BlockedTempSessionPeerGetsAllFourBehavioursAndNoReply) {
  Block(kPeer);
  CoreAidStandin::SetAutoReplyContent(u"Away");
  ComPtr<IRZData> b = Ask(Message(u"buddy", u"tempmsg").Get());
  EXPECT_EQ(SetBehaviours(b.Get()), 4);
  EXPECT_TRUE(keys->requests.empty());
  ASSERT_EQ(routes->calls.size(), 1u);
  EXPECT_EQ(routes->calls[0].method, "PassOn");
  EXPECT_EQ(routes->calls[0].route, u"buddy");
  EXPECT_EQ(Impl()->IsRememberedZVChatPeer(kPeer), 1u);

  // Blocked in the host's own list only: blocked too. Without a session: not blocked.
  ZelvoStandin::SetAspect(kPeer, u"IsPreventZVChatBuddy", 0);
  CoreAidStandin::SetPrevented(kPeer);
  EXPECT_EQ(SetBehaviours(Ask(Message(u"buddy", u"tempmsg").Get()).Get()), 4);
  ZelvoStandin::SetChatSessionExists(kPeer, false);
  EXPECT_EQ(SetBehaviours(Ask(Message(u"buddy", u"tempmsg").Get()).Get()), 0);
}

TEST_F(MsgRouteFilterTest, BlockedMediaRequestNeedsEveryRelationCondition) {
  struct Case {
    const char* name;
    DWORD rtype;
    bool idol, fan, myBlock, session;
    int expected;
  } cases[] = {
      {"all hold", 0, true, true, false, true, 4},     {"host relation", 1, true, true, false, true, 0},
      {"not an idol", 0, false, true, false, true, 0}, {"not a fan", 0, true, false, false, true, 0},
      {"on my block list", 0, true, true, true, true, 0}, {"no session", 0, true, true, false, false, 0},
  };
  Block(kPeer);
  for (const Case& c : cases) {
    CoreAidStandin::SetRType(kPeer, c.rtype);
    ZVChatExtrasStandin::SetIdol(kPeer, c.idol);
    ZVChatExtrasStandin::SetFan(kPeer, c.fan);
    ZVChatExtrasStandin::SetBlocked(kPeer, c.myBlock);
    ZelvoStandin::SetChatSessionExists(kPeer, c.session);
    for (LPCWSTR sub : {u"fileTransfer", u"AudioMsg", u"VideoMsg"})
      EXPECT_EQ(SetBehaviours(Ask(Message(u"buddy", sub).Get()).Get()), c.expected) << c.name;
    // The record follows the relation type alone.
    EXPECT_EQ(Impl()->IsRememberedZVChatPeer(kPeer), c.rtype == 0 ? 1u : 0u) << c.name;
  }
  // Any other buddy subtype is never blocked and records 0.
  ZelvoStandin::SetChatSessionExists(kPeer, true);
  EXPECT_EQ(SetBehaviours(Ask(Message(u"buddy", u"text").Get()).Get()), 0);
  EXPECT_EQ(Impl()->IsRememberedZVChatPeer(kPeer), 0u);
}

TEST_F(MsgRouteFilterTest, OtherMainTypesAndMissingPartsAreHandedOnUnchanged) {
  Block(kPeer);
  for (LPCWSTR type : {u"group", u"discuss", u"system", u"mobile", u"webim"}) {
    ComPtr<IRZData> m = Message(type, u"tempmsg");
    EXPECT_EQ(SetBehaviours(Ask(m.Get(), type).Get()), 0);
  }
  EXPECT_EQ(Impl()->IsRememberedZVChatPeer(kPeer), 0u);
  // A behaviour the host already set is not asked: the dispose record is not made.
  ComPtr<IRZData> b = host::NewBag();
  b->SetBool(u"bMsgBehavior_Dispose", TRUE);
  EXPECT_EQ(handler->FilterRouteData(u"buddy", Message(u"buddy", u"tempmsg").Get(), b.Get()), S_FALSE);
  EXPECT_EQ(Impl()->IsRememberedZVChatPeer(kPeer), 0u);
  EXPECT_EQ(SetBehaviours(b.Get()), 4);

  const std::size_t before = routes->calls.size();
  EXPECT_EQ(handler->FilterRouteData(u"buddy", nullptr, host::NewBag().Get()), E_NOINTERFACE);
  EXPECT_EQ(handler->FilterRouteData(u"buddy", Message(u"buddy", u"tempmsg").Get(), nullptr), E_NOINTERFACE);
  EXPECT_EQ(routes->calls.size(), before);

  World().RegisterService(IID_OF(IMsgRouteService), nullptr);
  ComPtr<IRZData> m = Message(u"buddy", u"tempmsg");
  EXPECT_EQ(handler->FilterRouteData(u"buddy", m.Get(), host::NewBag().Get()), E_FAIL);
  EXPECT_EQ(RouteSink(MsgRoute::kTrayIconRoute)->FilterRouteData(MsgRoute::kTrayIconRoute, m.Get(), nullptr), E_FAIL);
}

TEST_F(MsgRouteFilterTest, TempSessionMessageGetsMicroblogNameAndHeadOnAllRoutes) {
  ComPtr<CRecentListener> recent = com::MakeCom<CRecentListener>();
  World().Register(IID_OF(IRecentContactNodeExt), static_cast<IRecentContactNodeExt*>(recent.Get()));
  ZelvoStandin::SetAccountInfo(kPeer, u"Breeze over hills", u"", u"breeze01");
  ComPtr<IRZData> context = host::NewBag();

  ComPtr<IRZData> tip = Message(u"buddy", u"tempmsg", kPeer, u"strFromMsgTip");
  EXPECT_EQ(RouteSink(MsgRoute::kMsgInfoRoute)->FilterRouteData(MsgRoute::kMsgInfoRoute, tip.Get(), context.Get()), S_OK);
  EXPECT_EQ(Str(tip.Get(), u"strMsgInfo_CombineName"), u"Breeze... (Zelvo)");
  EXPECT_EQ(Str(tip.Get(), u"strMsgInfo_HeadImageFile"), u"UserDataImage:heads/880001.png");
  EXPECT_EQ(routes->calls.back().method, "Continue");
  EXPECT_EQ(routes->calls.back().context, context.Get());
  EXPECT_EQ(recent->readded, std::vector<DWORD>{kPeer});

  ComPtr<IRZData> box = Message(u"buddy", u"tempmsg", kPeer, u"strFromMsgBox");
  RouteSink(MsgRoute::kMsgInfoRoute)->FilterRouteData(MsgRoute::kMsgInfoRoute, box.Get(), nullptr);
  EXPECT_EQ(Str(box.Get(), u"strMsgInfo_CombineName"), u"Breeze over hills");

  ComPtr<IRZData> other = Message(u"buddy", u"tempmsg", kPeer, u"strFromElsewhere");
  RouteSink(MsgRoute::kMsgInfoRoute)->FilterRouteData(MsgRoute::kMsgInfoRoute, other.Get(), nullptr);
  EXPECT_EQ(other->HasField(u"strMsgInfo_CombineName"), S_FALSE);
  EXPECT_EQ(routes->calls.back().method, "PassOn");

  ComPtr<IRZData> tray = Message(u"buddy", u"tempmsg");
  RouteSink(MsgRoute::kTrayMsgBoxRoute)->FilterRouteData(MsgRoute::kTrayMsgBoxRoute, tray.Get(), nullptr);
  EXPECT_EQ(Str(tray.Get(), u"strShowName"), u"Breeze... (Zelvo)");
  EXPECT_EQ(Str(tray.Get(), u"strHeadFile"), u"UserDataImage:heads/880001.png");
  EXPECT_EQ(tray->HasField(u"bNotInMsgBox"), S_OK);
  EXPECT_FALSE(Bool(tray.Get(), u"bNotInMsgBox"));

  ComPtr<IRZData> icon = Message(u"buddy", u"tempmsg");
  RouteSink(MsgRoute::kTrayIconRoute)->FilterRouteData(MsgRoute::kTrayIconRoute, icon.Get(), nullptr);
  EXPECT_EQ(Str(icon.Get(), u"strPicFile"), u"UserDataImage:heads/880001.png");
  EXPECT_EQ(routes->calls.back().method, "Continue");

  // An unknown route, a system message and a peer without a session are passed on.
  for (auto [route, msg] : {std::pair{u"SomeRoute", Message(u"buddy", u"tempmsg")},
                            std::pair{MsgRoute::kTrayIconRoute, Message(u"system", u"tempmsg")},
                            std::pair{MsgRoute::kTrayIconRoute, Message(u"buddy", u"tempmsg", kOther)}}) {
    EXPECT_EQ(RouteSink(MsgRoute::kTrayIconRoute)->FilterRouteData(route, msg.Get(), nullptr), S_FALSE);
    EXPECT_EQ(msg->HasField(u"strPicFile"), S_FALSE);
  }
  EXPECT_EQ(RouteSink(MsgRoute::kTrayIconRoute)->FilterRouteData(MsgRoute::kTrayIconRoute, nullptr, nullptr), S_FALSE);
}

TEST_F(MsgRouteFilterTest, OtherKindsFollowTheRecordAndTheHostLists) {
  auto sink = [&](LPCWSTR r) { return RouteSink(r); };
  // Without a record: only the message-info route treats a peer outside the host's
  // lists as microblog.
  ComPtr<IRZData> info = Message(u"buddy", u"text", kPeer, u"strFromMsgBox");
  sink(MsgRoute::kMsgInfoRoute)->FilterRouteData(MsgRoute::kMsgInfoRoute, info.Get(), nullptr);
  EXPECT_EQ(Str(info.Get(), u"strMsgInfo_CombineName"), u"Breeze");
  ComPtr<IRZData> tray = Message(u"buddy", u"text");
  sink(MsgRoute::kTrayMsgBoxRoute)->FilterRouteData(MsgRoute::kTrayMsgBoxRoute, tray.Get(), nullptr);
  EXPECT_EQ(tray->HasField(u"strShowName"), S_FALSE);

  for (bool buddy : {true, false}) {
    CoreAidStandin::SetBuddy(kPeer, buddy);
    CoreAidStandin::SetStranger(kPeer, !buddy);
    ComPtr<IRZData> m = Message(u"buddy", u"text", kPeer, u"strFromMsgBox");
    sink(MsgRoute::kMsgInfoRoute)->FilterRouteData(MsgRoute::kMsgInfoRoute, m.Get(), nullptr);
    EXPECT_EQ(m->HasField(u"strMsgInfo_CombineName"), S_FALSE);
  }

  // A peer recorded with flag 1 (its last disposed message was a media request with no
  // host relation) is microblog on every route, buddy or not.
  Ask(Message(u"buddy", u"fileTransfer").Get());
  ASSERT_EQ(Impl()->IsRememberedZVChatPeer(kPeer), 1u);
  ComPtr<IRZData> m1 = Message(u"buddy", u"text", kPeer, u"strFromMsgBox");
  ComPtr<IRZData> m2 = Message(u"buddy", u"text");
  ComPtr<IRZData> m3 = Message(u"buddy", u"text");
  sink(MsgRoute::kMsgInfoRoute)->FilterRouteData(MsgRoute::kMsgInfoRoute, m1.Get(), nullptr);
  sink(MsgRoute::kTrayMsgBoxRoute)->FilterRouteData(MsgRoute::kTrayMsgBoxRoute, m2.Get(), nullptr);
  sink(MsgRoute::kTrayIconRoute)->FilterRouteData(MsgRoute::kTrayIconRoute, m3.Get(), nullptr);
  EXPECT_EQ(Str(m1.Get(), u"strMsgInfo_CombineName"), u"Breeze");
  EXPECT_EQ(Str(m2.Get(), u"strShowName"), u"Breeze (Zelvo)");
  EXPECT_EQ(Str(m3.Get(), u"strPicFile"), u"UserDataImage:heads/880001.png");
}

TEST(MsgRouteNameTest, ShortensToSixUnitsWithoutSplittingAPair) {
  struct Case {
    std::u16string name, expected;
  } cases[] = {
      {u"abcdef", u"abcdef"},
      {u"abcdefg", u"abcdef~"},
      {u"", u""},
      {u"abcde\U0001F600x", u"abcde~"},      // the pair at units 6-7 is left out whole
      {u"abcd\U0001F600xy", u"abcd\U0001F600~"},  // a pair inside the six units stays
      {u"abcd\U0001F600", u"abcd\U0001F600"},     // six units exactly
  };
  for (const Case& c : cases) EXPECT_EQ(MsgRoute::ShortenName(CRZStringW(c.name), u"~").str(), c.expected);
}

TEST_F(MsgRouteFilterTest, NamelessPeerShowsDash) {
  ZelvoStandin::SetAccountInfo(kPeer, nullptr);
  ComPtr<IRZData> tray = Message(u"buddy", u"tempmsg");
  RouteSink(MsgRoute::kTrayMsgBoxRoute)->FilterRouteData(MsgRoute::kTrayMsgBoxRoute, tray.Get(), nullptr);
  EXPECT_EQ(Str(tray.Get(), u"strShowName"), u"- (Zelvo)");
}

// ---- automatic reply

class MsgRouteAutoReplyTest : public MsgRouteFilterTest {
 protected:
  void SetUp() override {
    MsgRouteFilterTest::SetUp();
    CoreAidStandin::SetAutoReplyContent(u"Away until five");
    session = sessions->AddSession(kPeer);
    session->m_word = 0x1234;
  }
  host::CChatSessionObjectFake* session = nullptr;
};

TEST_F(MsgRouteAutoReplyTest, PostponedReplyIsSentOnceWhenThePeersKeyArrives) {
  ZVCharFormat font;
  font.crTextColor = 0x00336699;
  font.yHeight = 210;
  font.dwEffects = 0x40000001;
  font.bCharSet = 134;
  font.bPitchAndFamily = 2;
  std::u16string face = u"Song";
  std::copy(face.begin(), face.end(), font.szFaceName);
  ChatSessionStandin::SetCharFormat(font);

  Ask(Message(u"buddy", u"tempmsg").Get());
  ASSERT_EQ(keys->requests.size(), 1u);
  EXPECT_EQ(keys->requests[0].uin, kPeer);
  EXPECT_EQ(keys->requests[0].word, 0x1234);
  EXPECT_TRUE(session->m_sent.empty());
  EXPECT_TRUE(Impl()->IsAutoReplyPending(kPeer));

  EXPECT_EQ(keys->ReplyKey(kPeer, {7, 8, 9}), S_OK);
  ASSERT_EQ(session->m_sent.size(), 1u);
  EXPECT_EQ(session->m_sent[0].key, (std::vector<BYTE>{7, 8, 9}));
  EXPECT_EQ(ChatSessionStandin::PackTexts(session->m_sent[0].pack.Get()), std::vector<std::u16string>{u"Away until five"});
  ComPtr<IRZData> info = ChatSessionStandin::PackInfo(session->m_sent[0].pack.Get());
  DWORD color = 0;
  BYTE size = 0, effect = 0, charset = 0, pitch = 0;
  info->GetDWord(u"dwColor", &color);
  info->GetByte(u"cSize", &size);
  info->GetByte(u"cEffect", &effect);
  info->GetByte(u"cCharSet", &charset);
  info->GetByte(u"cPitchAndFamily", &pitch);
  EXPECT_EQ(color, 0x00336699u);
  EXPECT_EQ(size, 10);  // 210 twips / 20, the remainder dropped
  EXPECT_EQ(effect, 1);
  EXPECT_EQ(charset, 134);
  EXPECT_EQ(pitch, 2);
  EXPECT_EQ(Str(info.Get(), u"strFontName"), u"Song");
  ComPtr<IRZData> custom;
  ASSERT_EQ(session->m_sent[0].pack->GetCustomData(custom.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_TRUE(Bool(custom.Get(), u"bAutoReply"));
  EXPECT_FALSE(Impl()->IsAutoReplyPending(kPeer));

  // A later key with nothing pending sends nothing (it used to send another reply).
  EXPECT_EQ(keys->ReplyKey(kPeer, {1}), S_OK);
  EXPECT_EQ(session->m_sent.size(), 1u);

  // With the peer's key held, the next message is answered at once.
  Ask(Message(u"buddy", u"tempmsg").Get());
  ASSERT_EQ(session->m_sent.size(), 2u);
  EXPECT_EQ(session->m_sent[1].key, std::vector<BYTE>{1});
}

TEST_F(MsgRouteAutoReplyTest, KeyIsUsedOnlyForTheUinItWasIssuedFor) {
  ZelvoStandin::SetChatSessionExists(kOther, true);
  host::CChatSessionObjectFake* other = sessions->AddSession(kOther);
  Ask(Message(u"buddy", u"tempmsg", kPeer).Get());
  keys->ReplyKey(kPeer, {5});
  ASSERT_EQ(session->m_sent.size(), 1u);

  // The other peer's reply waits for its own key.
  Ask(Message(u"buddy", u"tempmsg", kOther).Get());
  EXPECT_TRUE(other->m_sent.empty());
  EXPECT_TRUE(Impl()->IsAutoReplyPending(kOther));
  keys->ReplyKey(kOther, {6});
  ASSERT_EQ(other->m_sent.size(), 1u);
  EXPECT_EQ(other->m_sent[0].key, std::vector<BYTE>{6});
  EXPECT_EQ(session->m_sent.size(), 1u);
}

TEST_F(MsgRouteAutoReplyTest, KeyRepliesWithoutUinOrFailedSendNothing) {
  Ask(Message(u"buddy", u"tempmsg").Get());
  EXPECT_EQ(keys->ReplyKey(0, {5}), S_OK);  // no "dwUin"
  EXPECT_TRUE(session->m_sent.empty());
  EXPECT_TRUE(Impl()->IsAutoReplyPending(kPeer));

  EXPECT_EQ(keys->ReplyKey(kPeer, {5}, -3), S_OK);
  EXPECT_EQ(keys->ReplyKey(kPeer, {5}, -5), S_OK);
  EXPECT_EQ(keys->ReplyKey(kPeer, {5}, -6), S_OK);
  EXPECT_EQ(keys->ReplyKey(kPeer, {5}, -4), E_FAIL);
  EXPECT_TRUE(session->m_sent.empty());

  // A held key is emptied by a failure code: the next message waits again.
  keys->ReplyKey(kPeer, {5});
  ASSERT_EQ(session->m_sent.size(), 1u);
  keys->ReplyKey(kPeer, {5}, -3);
  Ask(Message(u"buddy", u"tempmsg").Get());
  EXPECT_EQ(session->m_sent.size(), 1u);
  EXPECT_TRUE(Impl()->IsAutoReplyPending(kPeer));
}

TEST_F(MsgRouteAutoReplyTest, NoReplyToAnAutoReplyOrWithoutTextOrSession) {
  // An incoming automatic reply is not answered.
  ComPtr<IRZMsgPack> pack;
  ASSERT_TRUE(Util::Msg::CreateMsgPack(pack.ReleaseAndGetAddressOf()));
  ComPtr<IRZData> info = host::NewBag(), custom = host::NewBag();
  custom->SetBool(u"bAutoReply", TRUE);
  info->SetData(u"pCustomData", custom.Get());
  pack->SetMsgInfo(info.Get());
  ComPtr<IRZData> m = Message(u"buddy", u"tempmsg");
  m->SetUnknown(u"iMsgPack", pack.Get());
  Ask(m.Get());
  EXPECT_TRUE(keys->requests.empty());

  // No automatic reply text: the key comes, nothing is sent.
  CoreAidStandin::SetAutoReplyContent(u"");
  Ask(Message(u"buddy", u"tempmsg").Get());
  ASSERT_EQ(keys->requests.size(), 1u);
  keys->ReplyKey(kPeer, {5});
  EXPECT_TRUE(session->m_sent.empty());

  // No session object, no key service: the word defaults to 10 and the reply waits.
  CoreAidStandin::SetAutoReplyContent(u"Away");
  sessions->m_sessions.clear();
  keys->ReplyKey(kPeer, {5}, -3);
  Ask(Message(u"buddy", u"tempmsg").Get());
  EXPECT_EQ(keys->requests.back().word, 10);
  World().RegisterService(IID_OF(IChatKeyService), nullptr);
  const std::size_t requests = keys->requests.size();
  Ask(Message(u"buddy", u"tempmsg").Get());
  EXPECT_EQ(keys->requests.size(), requests);
  EXPECT_TRUE(Impl()->IsAutoReplyPending(kPeer));
}

}  // namespace
