// The stand-in core's answers that callers branch on: the plug-in core, frame types,
// account information and scripted message boxes.
#include "zelvo/Zelvo.h"

#include <gtest/gtest.h>

#include "tests/support/WorldTest.h"
#include "trellis/RZData.h"
#include "zelvo/standin/ZelvoStandin.h"

namespace {

using ZelvoTest = WorldTest;

TEST_F(ZelvoTest, GetPluginCoreHandsOutTheWorldsCoreOrNone) {
  ComPtr<IRZCore> core;
  // The core arrives with a reference of its own, which the ComPtr drops at the end of the test.
  ASSERT_EQ(ZVCommon::API::GetPluginCore(core.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(core.Get(), World().Core());

  World().SetNoCore(true);
  // A non-null start value that is never dereferenced: the null check below passes only if the
  // failing call itself clears the pointer.
  IRZCore* none = reinterpret_cast<IRZCore*>(0x1);
  EXPECT_EQ(ZVCommon::API::GetPluginCore(&none), E_FAIL);
  EXPECT_EQ(none, nullptr);
  // The world still has no core here, so E_INVALIDARG rather than E_FAIL shows that a null
  // out-pointer is reported ahead of a missing core.
  EXPECT_EQ(ZVCommon::API::GetPluginCore(nullptr), E_INVALIDARG);
}

// Declared locally with the GUIDs the check queries for, so an object counts by the interface it
// answers; the third GUID is neither of the two.
ZV_INTERFACE(IFrameTypeEx, IUnknown, "4322E00D-F41C-4AAE-8A4C-4E024E861C7E")
ZV_INTERFACE_END
ZV_INTERFACE(IFrameTypeOwn, IUnknown, "68B69F57-61BF-4C9D-BD62-D80FE8D31A3F")
ZV_INTERFACE_END
ZV_INTERFACE(IOtherFrameType, IUnknown, "080E768F-F3A2-4DA4-AD71-CEF73CFE14D8")
ZV_INTERFACE_END

template <class I>
class CAnswers : public com::ComObject<I> {};

TEST_F(ZelvoTest, AFrameTypeIsAMicroblogOneWhenItAnswersEitherInterface) {
  // The temporary object lives until the end of the full expression, so the raw pointer stays
  // valid during the call.
  EXPECT_TRUE(ZVCommon::API::IsZVChatFrameType(com::MakeCom<CAnswers<IFrameTypeEx>>().Get()));
  EXPECT_TRUE(ZVCommon::API::IsZVChatFrameType(com::MakeCom<CAnswers<IFrameTypeOwn>>().Get()));
  EXPECT_FALSE(ZVCommon::API::IsZVChatFrameType(com::MakeCom<CAnswers<IOtherFrameType>>().Get()));
  EXPECT_FALSE(ZVCommon::API::IsZVChatFrameType(nullptr));
}

TEST_F(ZelvoTest, AccountInformationIsACopyEachTime) {
  ZelvoStandin::SetAccountInfo(42, u"nick", u"combined", u"acct");
  ComPtr<IRZData> info;
  ASSERT_TRUE(ZVUser::API::QueryAccountInfo(42, info.ReleaseAndGetAddressOf()));
  // Had the core handed out its own bag, the second query would read this text instead of "nick".
  info->SetStr(u"strNick", u"changed by the caller");

  ComPtr<IRZData> again;
  ASSERT_TRUE(ZVUser::API::QueryAccountInfo(42, again.ReleaseAndGetAddressOf()));
  CZVAccountInfoRead read(again.Get());
  EXPECT_EQ(read.GetNick(), u"nick");
  EXPECT_EQ(read.GetCombineName(), u"combined");
  EXPECT_EQ(read.GetAccount(), u"acct");

  IRZData* unknown = reinterpret_cast<IRZData*>(0x1);
  EXPECT_FALSE(ZVUser::API::QueryAccountInfo(43, &unknown));
  EXPECT_EQ(unknown, nullptr);
}

TEST_F(ZelvoTest, MessageBoxesAnswerFromTheQueueThenCancel) {
  ComPtr<IRZData> resultBag;
  ASSERT_TRUE(Util::Data::CreateRZData(resultBag.ReleaseAndGetAddressOf()));
  resultBag->SetBool(u"bChecked", TRUE);
  // Two answers for three boxes: the third call finds the queue empty.
  ZelvoStandin::QueueMessageBoxAnswer(ZelvoStandin::kIdYes);
  ZelvoStandin::QueueMessageBoxAnswer(ZelvoStandin::kIdOk, resultBag.Get());

  EXPECT_EQ(Util::Zelvo::MessageBoxW(nullptr, u"first", u"title", 0x24), ZelvoStandin::kIdYes);
  ComPtr<IRZData> result;
  EXPECT_EQ(Util::Zelvo::MessageBoxExW(nullptr, u"second", u"title", 0x30, nullptr, result.ReleaseAndGetAddressOf()),
            ZelvoStandin::kIdOk);
  ASSERT_TRUE(result);
  // A different bag with the same bChecked value: the queued one was copied, so a caller's changes
  // cannot reach it.
  EXPECT_NE(result.Get(), resultBag.Get());
  BOOL checked = FALSE;
  EXPECT_EQ(result->GetBool(u"bChecked", &checked), S_OK);
  EXPECT_TRUE(checked);
  // Unscripted: the box was closed.
  IRZData* none = reinterpret_cast<IRZData*>(0x1);
  EXPECT_EQ(Util::Zelvo::MessageBoxExW(nullptr, u"third", u"title", 0x30, nullptr, &none), ZelvoStandin::kIdCancel);
  EXPECT_EQ(none, nullptr);

  const auto& calls = ZelvoStandin::MessageBoxCalls();
  // The unscripted box is recorded too, not just the two that used up an answer.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].text, u"first");
  EXPECT_FALSE(calls[0].extended);
  EXPECT_EQ(calls[1].flags, 0x30u);
  EXPECT_TRUE(calls[2].extended);
  auto journal = World().JournalFind("zelvo", "Util::Zelvo::MessageBoxW");
  // One entry for three boxes, as the two extended calls are not found under this name. The entry
  // gives flags in hex and the answer in decimal, 6 being kIdYes.
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].args, "text=first, caption=title, flags=0x24, answer=6");
}

}  // namespace
