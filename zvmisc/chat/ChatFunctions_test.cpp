#include "chat/ChatFunctions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ModuleWorldTest.h"
#include "tests/support/HeapProbe.h"
#include "coreaid/standin/CoreAidStandin.h"
#include "ejbase/ChatFrameLogic.h"
#include "foundation/PluginCore.h"
#include "trellis/standin/TrellisStandin.h"
#include "zelvo/ZVChatInterfaces.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

constexpr DWORD kPeer = 20001;

// A chat logic whose GetChatFrameType answers hr with frameType (referenced for the caller).
class CChatLogicFake : public host::CFake<IChatFrameLogicBase> {
 public:
  CChatLogicFake(HRESULT hr, IUnknown* frameType) : CFake("CChatLogicFake"), m_hr(hr), m_frameType(frameType) {}
  HRESULT STDMETHODCALLTYPE GetChatFrameType(IUnknown** out) override {
    *out = nullptr;
    // The reference is handed out even when m_hr is a failure, so the caller has to release it on
    // that path too; the reference-count check in the peer test depends on this.
    if (m_frameType) m_frameType.CopyTo(out);
    return m_hr;
  }

 private:
  HRESULT m_hr;
  ComPtr<IUnknown> m_frameType;
};

// The server-configuration store with at most one record, (9, 12).
class CConfigStoreFake : public host::CFake<IServerConfigStore> {
 public:
  CConfigStoreFake() : CFake("CConfigStoreFake") {}
  HRESULT STDMETHODCALLTYPE GetRecord(DWORD type, DWORD id, IRZData** out) override {
    // Noted before any refusal, so lookups that fail are remembered as well.
    asked.emplace_back(type, id);
    *out = nullptr;
    if (type != 9 || id != 12 || !record) return E_FAIL;
    return record.CopyTo(out);
  }
  ComPtr<IRZData> record;
  std::vector<std::pair<DWORD, DWORD>> asked;
};

// Returns the texts logged under tag in their order, and on the way fails the test for a line
// whose level is not 3.
std::vector<std::u16string> LogTexts(const std::u16string& tag) {
  std::vector<std::u16string> texts;
  for (const auto& line : TrellisStandin::LogLines()) {
    if (line.tag == tag) {
      EXPECT_EQ(line.level, 3);
      texts.push_back(line.text);
    }
  }
  return texts;
}

class ChatFunctionsTest : public ModuleWorldTest {
 protected:
  // Installs the store with a record whose content buffer holds bytes (no buffer when
  // bytes is nullopt).
  CConfigStoreFake* InstallStore(std::optional<std::string> bytes) {
    // m_store owns the store and the returned pointer is only borrowed; the next InstallStore
    // replaces it, so an earlier pointer must not be used afterwards.
    m_store = com::MakeCom<CConfigStoreFake>();
    ComPtr<IRZData> record;
    EXPECT_TRUE(Util::Data::CreateRZData(record.ReleaseAndGetAddressOf()));
    record->SetDWord(u"CommonServerConfig_dwTimeStamp", 1);
    // No bytes and empty bytes are different cases: nullopt leaves the field out and ends in log
    // text 2, while an empty string stores a buffer of size 0 and ends in log text 3.
    if (bytes) {
      record->SetBytes(u"CommonServerConfig_bufContent", reinterpret_cast<const BYTE*>(bytes->data()),
                       static_cast<DWORD>(bytes->size()));
    }
    m_store->record = record;
    World().RegisterService(HostGuids::ServerConfigStore, static_cast<IServerConfigStore*>(m_store.Get()));
    return m_store.Get();
  }

  ComPtr<CConfigStoreFake> m_store;
};

TEST_F(ChatFunctionsTest, LogicPeerUinFollowsFrameTypeToThePeer) {
  ComPtr<IRZData> notAFrameType;
  ASSERT_TRUE(Util::Data::CreateRZData(notAFrameType.ReleaseAndGetAddressOf()));
  auto frameType = com::MakeCom<host::CZVFrameTypeFake>(kPeer);
  IUnknown* frameUnknown = static_cast<IZVChatFrameTypeEx*>(frameType.Get());

  struct Case {
    const char* name;
    HRESULT hr;
    IUnknown* frameType;
    DWORD expected;
  } cases[] = {
      {"frame type of a microblog chat", S_OK, frameUnknown, kPeer},
      {"logic fails", E_FAIL, frameUnknown, 0},
      {"no frame type", S_OK, nullptr, 0},
      {"frame type without IZVChatFrameTypeEx", S_OK, notAFrameType.Get(), 0},
  };
  for (const Case& c : cases) {
    auto logic = com::MakeCom<CChatLogicFake>(c.hr, c.frameType);
    EXPECT_EQ(GetLogicPeerUin(static_cast<IChatFrameLogicBase*>(logic.Get())), c.expected) << c.name;
  }
  // Each logic dies with its loop pass, so only the local frameType reference may remain,
  // including after the row where the logic fails but still hands out a reference.
  EXPECT_EQ(frameType->RefCount(), 1) << "every reference handed out was released";
  EXPECT_EQ(GetLogicPeerUin(static_cast<IChatFrameLogicBase*>(nullptr)), 0u);
}

TEST_F(ChatFunctionsTest, MessageTailOnceADayPerPeer) {
  constexpr DWORD kNow = 1'700'000'000;
  // The limit itself still refuses: an age of 86400 gives FALSE and 86401 gives TRUE. In the row
  // with the stepped-back clock, now - last would be -10, which wraps to 4294967286 as a DWORD and
  // would pass for a long interval without the separate now < last test. A time of 2^32 + kNow is
  // cut to kNow, so its age is again 86401.
  struct Case {
    const char* name;
    bool buddy;
    ULONGLONG serverTime;
    std::optional<DWORD> stored;
    BOOL expected;
    std::optional<DWORD> storedAfter;
  } cases[] = {
      {"nothing stored", false, kNow, std::nullopt, TRUE, kNow},
      {"0 stored", false, kNow, 0, TRUE, kNow},
      {"exactly a day old", false, kNow, kNow - 86400, FALSE, kNow - 86400},
      {"a day and a second old", false, kNow, kNow - 86401, TRUE, kNow},
      {"buddy, nothing stored", true, kNow, std::nullopt, FALSE, std::nullopt},
      {"buddy, long ago", true, kNow, 1, FALSE, 1},
      {"server time unknown", false, 0, std::nullopt, FALSE, std::nullopt},
      {"server time unknown, long ago", false, 0, 1, FALSE, 1},
      {"clock stepped back", false, kNow, kNow + 10, FALSE, kNow + 10},
      {"only the low 32 bits count", false, (1ull << 32) + kNow, kNow - 86401, TRUE, kNow},
  };
  DWORD uin = 40000;
  for (const Case& c : cases) {
    // A new uin for each row keeps a time recorded by one row out of the next, which matters for
    // the rows that expect nothing stored.
    ++uin;
    CoreAidStandin::SetBuddy(uin, c.buddy);
    if (c.stored) ZelvoStandin::SetAspect(uin, u"dwAddMsgTailTime", *c.stored);
    TrellisStandin::SetRegulatedTime(c.serverTime);
    EXPECT_EQ(ShouldAddMsgTail(uin), c.expected) << c.name;
    // Comparing optionals tells a value that was never written from a stored 0, so a refusal that
    // records something is caught.
    EXPECT_EQ(ZelvoStandin::Aspect(uin, u"dwAddMsgTailTime"), c.storedAfter) << c.name;
  }
}

TEST_F(ChatFunctionsTest, MessageTailIsGivenOnceThenAgainAfterADay) {
  // The first call records 1000000 and the second sees an age of 0. At 1086401 the age is 86401,
  // so the tail is given and the new time recorded, which refuses the last call.
  TrellisStandin::SetRegulatedTime(1'000'000);
  EXPECT_TRUE(ShouldAddMsgTail(kPeer));
  EXPECT_FALSE(ShouldAddMsgTail(kPeer));
  TrellisStandin::SetRegulatedTime(1'000'000 + 86401);
  EXPECT_TRUE(ShouldAddMsgTail(kPeer));
  EXPECT_FALSE(ShouldAddMsgTail(kPeer));
}

// A configuration over the XML cap is refused before it is turned into text: the copy of
// the buffer that the record hands out is all the memory it costs.
TEST_F(ChatFunctionsTest, TailConfigOverTheCapIsRefusedBeforeConversion) {
  std::string bytes = "<MsgTail><Item text='";
  // 20u << 20 is 20971520 bytes. The closing text added below makes the XML well formed, so its
  // size is the reason left for refusing it.
  bytes.resize(20u << 20, 'x');
  InstallStore(bytes + "'/></MsgTail>");
  // Started after InstallStore, so the memory of the test's own record is not counted.
  zvtest::HeapProbe heap;
  EXPECT_TRUE(LoadMsgTailConfig().IsEmpty());
  // The bound lies between two outcomes: one copy of the buffer costs about 20 MiB and fits under
  // 30 MiB, while UTF-16 text of the same length would need about 40 MiB more.
  EXPECT_LT(heap.PeakBytes(), bytes.size() * 3 / 2);
  // The refused buffer decodes to empty text, which then fails the XML conversion, hence log text
  // 3 and not one of its own.
  EXPECT_EQ(LogTexts(u"ZelvoChatMsgTail"), std::vector<std::u16string>{u"解析CSC失败3"});
}

TEST_F(ChatFunctionsTest, TailTextIsTheFirstElementUnderMsgTail) {
  const std::string xml = "<MsgTail><Item text='来自微博 &amp; more'/><Item text='second'/></MsgTail>";
  // The second pass puts a UTF-8 byte-order mark in front, which has to be dropped before the XML
  // is converted.
  for (const std::string& bytes : {xml, "\xEF\xBB\xBF" + xml}) {
    CConfigStoreFake* store = InstallStore(bytes);
    const char* form = bytes.size() > xml.size() ? "with BOM" : "without BOM";
    EXPECT_EQ(LoadMsgTailConfig().str(), u"来自微博 & more") << form;
    // Each pass installs a new store, so exactly one lookup is expected in its list.
    EXPECT_EQ(store->asked, (std::vector<std::pair<DWORD, DWORD>>{{9, 12}}));
  }
  EXPECT_TRUE(LogTexts(u"ZelvoChatMsgTail").empty());
}

TEST_F(ChatFunctionsTest, TailConfigFailuresGiveEmptyTextAndTheirLogLine) {
  struct Case {
    const char* name;
    bool store;
    bool record;
    std::optional<std::string> bytes;
    // The number in the log text names the step that gave up: 1 the record, 2 its buffer, 3 the
    // XML, 4 the MsgTail element. The last two rows log nothing, because a configuration without a
    // tail is not a failure; the text attribute on MsgTail itself is not taken as the tail.
    std::vector<std::u16string> logged;
  } cases[] = {
      {"no store", false, false, std::nullopt, {}},
      {"no record", true, false, std::nullopt, {u"解析CSC失败1"}},
      {"no content buffer", true, true, std::nullopt, {u"解析CSC失败2"}},
      {"empty content", true, true, "", {u"解析CSC失败3"}},
      {"malformed XML", true, true, "<MsgTail><Item text='x'/>", {u"解析CSC失败3"}},
      {"DOCTYPE with an entity",
       true,
       true,
       "<!DOCTYPE MsgTail [<!ENTITY e 'boom'>]><MsgTail><Item text='&e;'/></MsgTail>",
       {u"解析CSC失败3"}},
      {"no MsgTail", true, true, "<Config><Other/></Config>", {u"解析CSC失败4"}},
      {"MsgTail without children", true, true, "<MsgTail text='t'>body</MsgTail>", {}},
      {"MsgTail with an element without text", true, true, "<MsgTail><Item/></MsgTail>", {}},
  };
  for (const Case& c : cases) {
    TrellisStandin::ClearLog();
    // Takes away the store of the previous row, so that the row without a store really finds none.
    World().RegisterService(HostGuids::ServerConfigStore, nullptr);
    if (c.store) InstallStore(c.bytes);
    // Clearing the record after installation makes GetRecord fail, so what the row gives as bytes
    // no longer matters.
    if (c.store && !c.record) m_store->record = nullptr;
    EXPECT_TRUE(LoadMsgTailConfig().IsEmpty()) << c.name;
    EXPECT_EQ(LogTexts(u"ZelvoChatMsgTail"), c.logged) << c.name;
  }
}

}  // namespace
