#include "foundation/ChatPeer.h"

#include <gtest/gtest.h>

#include "ModuleWorldTest.h"

namespace {

using ChatPeerTest = ModuleWorldTest;

TEST(ChatPeer, ADecimalUinIsDigitsWithin32Bits) {
  struct Case {
    std::u16string_view text;
    bool parsed;
    DWORD uin;
  } cases[] = {
      {u"20110517", true, 20110517},
      {u"0", true, 0},
      {u"4294967295", true, 4294967295u},
      {u"4294967296", false, 0},
      {u"", false, 0},
      {u"12a", false, 0},
      {u"+1", false, 0},
      {u" 1", false, 0},
      {u"99999999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    DWORD uin = 0xDEADBEEF;
    EXPECT_EQ(ParseDecimalUin(c.text, &uin), c.parsed) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(uin, c.parsed ? c.uin : 0xDEADBEEF) << "a text that is no uin leaves the value alone";
  }
}

TEST_F(ChatPeerTest, PreventedWhenEitherBlockListHasThePeer) {
  struct Case {
    bool zelvoFlag;
    bool hostList;
    BOOL expected;
  } cases[] = {{false, false, FALSE}, {true, false, TRUE}, {false, true, TRUE}, {true, true, TRUE}};
  DWORD uin = 30000;
  for (const Case& c : cases) {
    ++uin;
    if (c.zelvoFlag) ZelvoStandin::SetAspect(uin, u"IsPreventZVChatBuddy", TRUE);
    CoreAidStandin::SetPrevented(uin, c.hostList);
    EXPECT_EQ(IsPreventedChatPeer(uin), c.expected) << "zelvo " << c.zelvoFlag << ", host " << c.hostList;
  }
}

}  // namespace
