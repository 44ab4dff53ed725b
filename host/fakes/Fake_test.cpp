// A fake records every method of its lists, answers what was scripted, and never keeps
// its attacher alive; the world keeps the fakes it made for Last<T>() and drops them.
#include "host/fakes/Fake.h"

#include <gtest/gtest.h>

#include "WorldTest.h"
#include "com/MethodList.h"
#include "trellis/RZData.h"

namespace {

#define ZV_METHODS_IDefaultLogic(X, I)                                                                     \
  X(HRESULT, Attach, (IUnknown * owner), (owner))                                                          \
  ZV_SLOT(X, I, 2)                                                                                         \
  X(HRESULT, Describe, (LPCWSTR name, DWORD count, REFGUID id, const GUID* kind), (name, count, id, kind)) \
  X(HRESULT, GetSize, (LONG * width, RECT * area), (width, area))                                          \
  X(HRESULT, GetChild, (DWORD index, IUnknown * *out), (index, out))                                       \
  X(DWORD, GetCount, (), ())
ZV_DECLARE_INTERFACE(IDefaultLogic, IUnknown, "3B29F937-CD49-4B62-BC02-E188EF834AF7", ZV_METHODS_IDefaultLogic)

class CDefaultLogicFake : public host::CFake<IDefaultLogic> {
 public:
  CDefaultLogicFake() : CFake("CDefaultLogicFake") {}
  HRESULT STDMETHODCALLTYPE Attach(IUnknown* owner) override {
    SetAttached(owner);
    return CFake::Attach(owner);
  }
  void DropModuleObjects() override { ++drops; }
  int drops = 0;
};

class COwner : public com::ComObject<IDefaultLogic> {
 public:
  HRESULT STDMETHODCALLTYPE Attach(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Describe(LPCWSTR, DWORD, REFGUID, const GUID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSize(LONG*, RECT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetChild(DWORD, IUnknown**) override { return E_NOTIMPL; }
  DWORD STDMETHODCALLTYPE GetCount() override { return 0; }
};

using FakeTest = WorldTest;

TEST_F(FakeTest, AttachingKeepsABackPointerWithoutAReference) {
  auto owner = com::MakeCom<COwner>();
  auto fake = com::MakeCom<CDefaultLogicFake>();
  ASSERT_EQ(fake->Attach(owner.Get()), S_OK);
  EXPECT_EQ(owner->RefCount(), 1);
  EXPECT_EQ(fake->Attached(), owner.Get());
  EXPECT_EQ(fake->AttachedAs<IDefaultLogic>().Get(), static_cast<IDefaultLogic*>(owner.Get()));
  EXPECT_EQ(fake->CallCount("Attach"), 1u);
  EXPECT_EQ(World().JournalFind("host", "CDefaultLogicFake::Attach").at(0).args, "owner");
}

TEST_F(FakeTest, EveryListedMethodIsRecordedAndAnswersWhatWasScripted) {
  auto fake = com::MakeCom<CDefaultLogicFake>();
  const GUID kind = MakeGuid("0E67DAD1-0F65-48CA-BC5E-CCF798A5436B");
  LONG width = 7;
  RECT area{1, 2, 3, 4};
  IUnknown* child = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(fake->Describe(u"box", 3, GUID_NULL, &kind), S_OK);
  EXPECT_EQ(fake->Describe(nullptr, 0, kind, nullptr), S_OK);
  EXPECT_EQ(fake->GetSize(&width, &area), S_OK) << "nothing handed out";
  EXPECT_EQ(width, 7) << "what the call writes into is left alone";
  EXPECT_EQ(fake->GetChild(2, &child), E_NOTIMPL) << "nothing to hand out";
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(fake->IDefaultLogic_Slot2(), E_NOTIMPL) << "a placeholder";
  EXPECT_EQ(fake->GetCount(), 0u);
  fake->SetAnswer("Describe", S_FALSE);
  EXPECT_EQ(fake->Describe(u"", 0, GUID_NULL, nullptr), S_FALSE);

  std::vector<std::string> calls;
  for (const host::FakeCall& call : fake->Calls()) calls.push_back(call.method + "(" + call.args + ")");
  EXPECT_EQ(calls, (std::vector<std::string>{"Describe(box, 3, {00000000-0000-0000-0000-000000000000}, "
                                             "{0E67DAD1-0F65-48CA-BC5E-CCF798A5436B})",
                                             "Describe((null), 0, {0E67DAD1-0F65-48CA-BC5E-CCF798A5436B}, null)",
                                             "GetSize()", "GetChild(2)", "IDefaultLogic_Slot2()", "GetCount()",
                                             "Describe(, 0, {00000000-0000-0000-0000-000000000000}, null)"}));
  EXPECT_EQ(World().JournalCount("host", "CDefaultLogicFake::Describe"), 3u);
}

TEST_F(FakeTest, TheWorldKeepsTheLastFakeOfAKindUntilItDropsThem) {
  World().RegisterFakeClass<CDefaultLogicFake>(IID_OF(IDefaultLogic));
  int made = 0;
  World().OnMake<CDefaultLogicFake>([&](CDefaultLogicFake& fake) {
    ++made;
    fake.SetAnswer("Attach", S_FALSE);
  });
  EXPECT_EQ(World().Last<CDefaultLogicFake>(), nullptr);
  ComPtr<IDefaultLogic> first = World().Create<IDefaultLogic>(IID_OF(IDefaultLogic));
  ComPtr<IDefaultLogic> second = World().Create<IDefaultLogic>(IID_OF(IDefaultLogic));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(made, 2);
  CDefaultLogicFake* last = World().Last<CDefaultLogicFake>();
  EXPECT_EQ(static_cast<IDefaultLogic*>(last), second.Get());
  EXPECT_EQ(second->Attach(nullptr), S_FALSE) << "the hook scripted it";

  ComPtr<CDefaultLogicFake> kept(last);
  first.Reset();
  second.Reset();
  World().DropFakes();
  EXPECT_EQ(kept->drops, 1) << "each kept fake drops what it holds of the module";
  EXPECT_EQ(kept->RefCount(), 1) << "and the world lets it go";
  EXPECT_EQ(World().Last<CDefaultLogicFake>(), nullptr);
}

}  // namespace
