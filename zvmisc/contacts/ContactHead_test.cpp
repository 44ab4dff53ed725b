#include "contacts/ContactHead.h"

#include <gtest/gtest.h>

#include "RecentWorldTest.h"

namespace {

constexpr DWORD kPeer = 30003;

class ContactHeadTest : public RecentWorldTest {
 protected:
  void SetUp() override {
    RecentWorldTest::SetUp();
    head = World().Create<IContactHead>(ClassIds::CContactHead);
    ASSERT_TRUE(head);
    head->InitHead(kPeer, 7);
  }
  void TearDown() override {
    head.Reset();
    RecentWorldTest::TearDown();
  }
  // What the host's head element was given by name, in order.
  std::vector<std::string> Given(const std::string& method) {
    std::vector<std::string> args;
    for (const std::string& call : CallsOf(head.Get(), "IContactHead::" + method + "("))
      args.push_back(call.substr(method.size() + 15, call.size() - method.size() - 16));
    return args;
  }

  ComPtr<IContactHead> head;
};

TEST_F(ContactHeadTest, TheGenderHeadHoldsBackTheHeadFileUntilItIsSwitchedOff) {
  head->SetHeadFile(u"UserDataImage:a.png");
  EXPECT_EQ(head->SetTraditionHead(TRUE, 2), S_OK);
  head->SetHeadFile(u"UserDataImage:b.png");
  EXPECT_EQ(head->SetTraditionHead(2, 1), S_OK) << "2 is shown as TRUE is: no change";
  EXPECT_EQ(Given("SetHeadFile"),
            (std::vector<std::string>{"UserDataImage:a.png", "sysres:ContactHead\\tradition2.png"}));
  head->SetTraditionHead(FALSE, 0);
  EXPECT_EQ(Given("SetHeadFile").back(), "UserDataImage:b.png");

  DWORD uin = 0;
  BYTE flag = 9;
  EXPECT_EQ(head->GetHeadInfo(&uin, &flag), S_OK);
  EXPECT_EQ(uin, kPeer);
  EXPECT_EQ(flag, 0);
}

TEST_F(ContactHeadTest, SwitchingTheGenderHeadOffWithoutAFileGivesNone) {
  head->SetTraditionHead(TRUE, 0);
  head->SetTraditionHead(FALSE, 0);
  EXPECT_EQ(Given("SetHeadFile"), (std::vector<std::string>{"sysres:ContactHead\\tradition0.png", ""}));
}

TEST_F(ContactHeadTest, StatusesChooseTagsAndTheGreyLook) {
  struct Case {
    WORD status;
    DWORD mobileKind;
    bool web;
    std::string tags;  // "" when SetStatusTags is not expected to be called
    std::string gray;
  } cases[] = {
      {10, 3, false, "sysres:ContactHead\\mobile3_10.png,sysres:ContactHead\\mobile3_10_big.png", "0"},
      {10, 0, true, "sysres:ContactHead\\web_10.png,sysres:ContactHead\\web_10_big.png", "0"},
      {10, 0, false, ",", "0"},
      {30, 0, false, "sysres:ContactHead\\status30.png,sysres:ContactHead\\status30_big.png", "0"},
      {70, 0, false, "sysres:ContactHead\\status70.png,sysres:ContactHead\\status70_big.png", "0"},
      {20, 0, false, ",", "1"},
      {40, 0, false, ",", "1"},
      {0, 3, true, ",", "1"},
  };
  for (const Case& c : cases) {
    CoreAidStandin::SetMobileClient(kPeer, c.mobileKind);
    CoreAidStandin::SetWebClient(kPeer, c.web);
    LWStandin::ClearCalls(head.Get());
    EXPECT_EQ(head->SetHeadStatus(c.status), S_OK);
    EXPECT_EQ(Given("SetStatusTags"), std::vector<std::string>{c.tags}) << c.status;
    EXPECT_EQ(Given("SetGray"), std::vector<std::string>{c.gray}) << c.status;
  }

  head->EnableStatusTags(FALSE);
  LWStandin::ClearCalls(head.Get());
  head->SetHeadStatus(30);
  head->SetHeadStatus(20);
  EXPECT_TRUE(Given("SetStatusTags").empty()) << "disabled tags are never touched";
  EXPECT_EQ(Given("SetGray"), (std::vector<std::string>{"0", "1"}));
}

TEST_F(ContactHeadTest, TheBlockMarkGoesToBothTagsOrNeither) {
  head->ShowPreventTag(TRUE);
  head->ShowPreventTag(FALSE);
  EXPECT_EQ(Given("SetPreventTag"),
            (std::vector<std::string>{"sysres:ContactHead\\prevent.png,sysres:ContactHead\\prevent.png", ","}));
}

}  // namespace
