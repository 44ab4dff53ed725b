#include "publish/RZQcItemCtrl.h"

#include <gtest/gtest.h>

#include "LWTestSupport.h"
#include "foundation/ValuePair.h"
#include "module/ClassList.h"

namespace {

class QcItemTest : public LWWorldTest {
 protected:
  void SetUp() override {
    LWWorldTest::SetUp();
    item = World().Create<IRZQcItemCtrl>(ClassIds::CRZQcItemCtrl);
    ASSERT_TRUE(item);
  }
  void TearDown() override {
    // TearDown runs even when the assertion in SetUp failed, so the item may be null here.
    if (item) LWStandin::Destroy(item.Get());
    item.Reset();
    LWWorldTest::TearDown();
  }
  HRESULT Build() { return QueryAs<ILWObject>(item.Get())->CreateFromLayout(nullptr, 0); }
  ComPtr<ILWObject> Text() { return LWStandin::Find(item.Get(), u"QcText"); }

  ComPtr<IRZQcItemCtrl> item;
};

TEST_F(QcItemTest, AClickOnTheWordAsksThePageToSearchAllMessagesForIt) {
  ASSERT_EQ(Build(), S_OK);
  // First and last event are the same, so the listener records Command alone.
  ComPtr<host::CElementEventListenerFake> page = host::ListenToEvents(item.Get(), LWEvent::Command, LWEvent::Command);
  LWStandin::RaiseEvent(Text().Get(), LWEvent::Click);  // no word yet: nothing
  CRZBSTR word(u"云计算");
  EXPECT_EQ(item->SetText(word.Get()), S_OK);
  EXPECT_EQ(item->SetText(nullptr), S_OK);  // keeps the word
  LWStandin::RaiseEvent(Text().Get(), LWEvent::Click);
  // One event from two clicks: the first came while the caption was still empty.
  ASSERT_EQ(page->events.size(), 1u);
  EXPECT_EQ(host::StrOf(page->events[0].bag.Get(), u"strSearchWords"), u"云计算");
  EXPECT_EQ(host::StrOf(page->events[0].bag.Get(), u"strSearchType"), u"AllMsg");
  // The word shows as a hand-cursor item.
  EXPECT_EQ(LWStandin::Metadata(Text().Get(), kLWCursorAttribute), u"hand");
  EXPECT_TRUE(LWStandin::Visible(Text().Get()));
}

TEST_F(QcItemTest, ItsItemDataIsAValuePairOf23AndMinus7) {
  ComPtr<ILWItemCtrl> control = QueryAs<ILWItemCtrl>(item.Get());
  ComPtr<IUnknown> data;
  EXPECT_EQ(control->GetItemData(data.ReleaseAndGetAddressOf()), E_FAIL);  // nothing before it is built
  EXPECT_EQ(control->GetItemData(nullptr), E_INVALIDARG);
  ASSERT_EQ(Build(), S_OK);
  ASSERT_EQ(control->GetItemData(data.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IValuePair> pair = QueryAs<IValuePair>(data.Get());
  ASSERT_TRUE(pair);
  DWORD first = 0, second = 0;
  pair->GetFirst(&first);
  pair->GetSecond(&second);
  EXPECT_EQ(first, 23u);
  // The second value travels as a DWORD, so the cast restores the sign.
  EXPECT_EQ(static_cast<LONG>(second), -7);
  // The control and this test hold the pair, nothing else.
  pair.Reset();
  // AddRef returns the new count: the control, data and this extra reference make 3, and the
  // Release below brings it back to 2.
  EXPECT_EQ(data->AddRef(), 3u);
  EXPECT_EQ(data->Release(), 2u);
  // Release hands the pair out and drops it.
  ComPtr<IUnknown> released;
  EXPECT_EQ(control->ReleaseItemData(released.ReleaseAndGetAddressOf()), S_OK);
  // The very same object is handed out, not a copy.
  EXPECT_EQ(released.Get(), data.Get());
  EXPECT_EQ(control->GetItemData(data.ReleaseAndGetAddressOf()), E_FAIL);
}

}  // namespace
