/*
 * Checks CExtPointEntryBase through two small entries: one with a bound slot, and one whose
 * handler is asked for by interface. Each test creates an entry through com::CreateComInstance,
 * takes the handler from it and calls the handler as a host would. The results tell the states
 * apart: a bound slot gives the entry's own answer, an unbound one E_NOTIMPL, and any slot
 * E_UNEXPECTED once the entry is gone. The fixture then checks that no object is left alive.
 */
#include "foundation/ExtPointEntryBase.h"

#include <gtest/gtest.h>

namespace {

// The order of this list fixes the slot numbers: OnQuery is slot 0, the index used with
// RegisterCallback below, and OnUnbound follows it. Reordering the methods would bind the wrong
// one.
#define ZV_METHODS_ITestHandler(X, I)                        \
  X(HRESULT, OnQuery, (DWORD uin, LONG * show), (uin, show)) \
  X(HRESULT, OnUnbound, (IRZData * bag), (bag))
ZV_DECLARE_INTERFACE(ITestHandler, IUnknown, "630418A7-BE75-442E-A392-02CE9EA49C57", ZV_METHODS_ITestHandler)
ZV_DECLARE_HOST_EVENT_SINK(CTestHandlerSink, ITestHandler, ZV_METHODS_ITestHandler)

ZV_DECLARE_EXT_POINT_ENTRY_INTERFACE(ITestExtEntry, "DE503863-C80F-4A9A-8CA8-693EFC8FDC6D")

// Binds the first handler method, leaves the second unbound.
class CTestExtEntry : public CExtPointEntryBase<CTestExtEntry, CTestHandlerSink<CTestExtEntry>, ITestExtEntry> {
 public:
  CTestExtEntry() { RegisterCallback<0>(HandlerHolder(), &CTestExtEntry::OnQuery); }
  HRESULT OnQuery(DWORD uin, LONG* show) {
    if (!show) return E_INVALIDARG;
    *show = uin == 10001 ? 0 : 1;
    return S_OK;
  }

 protected:
  ~CTestExtEntry() override = default;
};

// The entry of a point whose host asks for the handler by interface.
class CTestByIidEntry
    : public CExtPointEntryBase<CTestByIidEntry, CTestHandlerSink<CTestByIidEntry>, IExtPointEntryByIid> {
 protected:
  ~CTestByIidEntry() override = default;
};

// An outer object that aggregates an entry and hands out the entry's interfaces.
class COuter : public com::ComObject<IProvideClassInfo> {
 public:
  ~COuter() override = default;
  // The entry's own IUnknown, obtained at aggregation. Its references count on the entry and not
  // on the outer object, so releasing it ends the entry.
  ComPtr<IUnknown> inner;

 protected:
  // Interfaces that the outer object does not answer itself are passed to the entry.
  // IProvideClassInfo is its own and does not get here.
  HRESULT QueryInterfaceFallback(REFIID iid, void** out) override {
    return inner ? inner->QueryInterface(iid, out) : E_NOINTERFACE;
  }
};

class ExtPointEntryBaseTest : public ::testing::Test {
 protected:
  // The ComPtr locals of a test are gone by the time TearDown runs, so a lock count other than 0
  // means a leaked reference.
  void TearDown() override { EXPECT_EQ(zvmisc::ModuleLockCount(), 0) << "an entry or handler is still alive"; }

  template <class Entry, class I>
  static ComPtr<I> Create() {
    ComPtr<I> out;
    EXPECT_EQ(com::CreateComInstance<Entry>(nullptr, IID_OF(I), out.ReleaseAndGetVoidAddressOf()), S_OK);
    return out;
  }
};

TEST_F(ExtPointEntryBaseTest, HandsOutOneHandlerThatReachesTheEntryUntilTheEntryDies) {
  ComPtr<IExtPointEntry> entry = Create<CTestExtEntry, IExtPointEntry>();
  ASSERT_TRUE(entry);
  EXPECT_TRUE(QueryAs<ITestExtEntry>(entry.Get()));
  EXPECT_TRUE(QueryAs<IProvideClassInfo>(entry.Get()));
  EXPECT_EQ(entry->GetExtPointHandler(nullptr, 0, 0, nullptr), E_INVALIDARG);

  ComPtr<IUnknown> first, second;
  ASSERT_EQ(entry->GetExtPointHandler(nullptr, 1, 2, first.ReleaseAndGetAddressOf()), S_OK);
  // Goes through ITestHandler because the handler is handed out as that interface; a direct cast
  // from IUnknown to the sink would skip this step.
  auto* sink = static_cast<CTestHandlerSink<CTestExtEntry>*>(static_cast<ITestHandler*>(first.Get()));
  EXPECT_EQ(sink->RefCount(), 2);  // the entry's holder and ours
  ComPtr<ITestExtEntry> own = QueryAs<ITestExtEntry>(entry.Get());
  ASSERT_EQ(own->GetExtPointHandler(nullptr, 0, 0, second.ReleaseAndGetAddressOf()), S_OK);
  // Both ways of asking reach the same handler, and each request adds one reference: 2 becomes 3.
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(sink->RefCount(), 3);
  second.Reset();
  // own also keeps the entry alive. Unless it is released here, the entry.Reset() further down
  // would not destroy the entry.
  own.Reset();

  // The pointer handed out is the handler interface itself.
  ComPtr<ITestHandler> handler = QueryAs<ITestHandler>(first.Get());
  ASSERT_EQ(static_cast<IUnknown*>(handler.Get()), first.Get());
  LONG show = -1;
  EXPECT_EQ(handler->OnQuery(10001, &show), S_OK);
  EXPECT_EQ(show, 0);
  EXPECT_EQ(handler->OnUnbound(nullptr), E_NOTIMPL);

  // A made-up non-null pointer that is never followed; it only lets the check below show that
  // GetClassInfo sets it to null.
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(&show);
  EXPECT_EQ(QueryAs<IProvideClassInfo>(entry.Get())->GetClassInfo(&info), E_NOTIMPL);
  EXPECT_EQ(info, nullptr);

  entry.Reset();  // the entry dies; the host keeps the handler
  show = -1;
  EXPECT_EQ(handler->OnQuery(10001, &show), E_UNEXPECTED);
  // show keeps its -1, so the call was turned away before OnQuery could write to it.
  EXPECT_EQ(show, -1);
  EXPECT_EQ(handler->OnUnbound(nullptr), E_UNEXPECTED);
}

TEST_F(ExtPointEntryBaseTest, TheByInterfaceFormChecksTheInterfaceAndTheOutPointer) {
  ComPtr<IExtPointEntryByIid> entry = Create<CTestByIidEntry, IExtPointEntryByIid>();
  ASSERT_TRUE(entry);
  EXPECT_TRUE(QueryAs<IExtPointEntry>(entry.Get()));
  EXPECT_EQ(entry->GetExtPointHandler(IID_IExtPointHandlerQuery, 0, 0, nullptr), E_INVALIDARG);
  // Starts as a non-null pointer without a reference, to show that a refused request clears it.
  // Nothing is released through it.
  IUnknown* out = entry.Get();
  EXPECT_EQ(entry->GetExtPointHandler(IID_OF(ITestHandler), 0, 0, &out), E_FAIL);
  EXPECT_EQ(out, nullptr);
  ComPtr<IUnknown> handler;
  ASSERT_EQ(entry->GetExtPointHandler(IID_IExtPointHandlerQuery, 0, 0, handler.ReleaseAndGetAddressOf()), S_OK);
  // CTestExtEntry would answer a null show with E_INVALIDARG. E_NOTIMPL shows that the call
  // reached no method of the entry.
  EXPECT_EQ(QueryAs<ITestHandler>(handler.Get())->OnQuery(1, nullptr), E_NOTIMPL) << "nothing bound";
}

TEST_F(ExtPointEntryBaseTest, AnAggregatedEntryAnswersThroughItsOuterObject) {
  ComPtr<COuter> outer = com::MakeCom<COuter>();
  IUnknown* controlling = outer->GetControllingUnknown();
  void* refused = outer.Get();
  // COM allows an aggregated object to be created only with a request for IUnknown, so asking for
  // IExtPointEntry directly is refused and the pointer cleared.
  EXPECT_EQ(com::CreateComInstance<CTestExtEntry>(controlling, IID_OF(IExtPointEntry), &refused),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(refused, nullptr);
  ASSERT_EQ(
      com::CreateComInstance<CTestExtEntry>(controlling, IID_OF(IUnknown), outer->inner.ReleaseAndGetVoidAddressOf()),
      S_OK);

  ComPtr<IExtPointEntry> entry = QueryAs<IExtPointEntry>(controlling);
  ASSERT_TRUE(entry);
  // One reference is held by outer and one by entry. The inner pointer adds none, which avoids a
  // cycle between the two objects.
  EXPECT_EQ(outer->RefCount(), 2) << "the entry's interfaces count on the outer object";
  EXPECT_EQ(QueryAs<IProvideClassInfo>(entry.Get()).Get(), static_cast<IProvideClassInfo*>(outer.Get()))
      << "queries go through the outer object";
  ComPtr<IUnknown> handler;
  ASSERT_EQ(entry->GetExtPointHandler(nullptr, 0, 0, handler.ReleaseAndGetAddressOf()), S_OK);
  LONG show = -1;
  EXPECT_EQ(QueryAs<ITestHandler>(handler.Get())->OnQuery(5, &show), S_OK);
  // 5 is not 10001, so OnQuery writes 1; the call reached the aggregated entry through its
  // handler.
  EXPECT_EQ(show, 1);

  // entry points into the inner object although it counts on the outer one, so it must be released
  // while the inner object still exists.
  entry.Reset();
  outer->inner.Reset();  // the outer object lets its inner entry go
  EXPECT_EQ(QueryAs<ITestHandler>(handler.Get())->OnQuery(5, &show), E_UNEXPECTED);
}

}  // namespace
