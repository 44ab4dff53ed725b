// A recording fake journals its calls and never keeps its attacher alive.
#include "host/fakes/RecordingFake.h"

#include <gtest/gtest.h>

#include "WorldTest.h"

namespace {

ZV_INTERFACE(IDefaultLogic, IUnknown, "3B29F937-CD49-4B62-BC02-E188EF834AF7")
virtual HRESULT STDMETHODCALLTYPE Attach(IUnknown* owner) = 0;
ZV_INTERFACE_END

class CDefaultLogicFake : public host::CRecordingFake<IDefaultLogic> {
 public:
  CDefaultLogicFake() : CRecordingFake("CDefaultLogicFake") {}
  HRESULT STDMETHODCALLTYPE Attach(IUnknown* owner) override {
    RecordCall("Attach", owner ? "object" : "null");
    SetAttached(owner);
    return S_OK;
  }
};

// Plays the attaching object. It implements IDefaultLogic so that the AttachedAs query has an
// interface to find; the test does not call its Attach.
class COwner : public com::ComObject<IDefaultLogic> {
 public:
  HRESULT STDMETHODCALLTYPE Attach(IUnknown*) override { return E_NOTIMPL; }
};

using RecordingFakeTest = WorldTest;

TEST_F(RecordingFakeTest, AttachingKeepsABackPointerWithoutAReference) {
  auto owner = com::MakeCom<COwner>();
  auto fake = com::MakeCom<CDefaultLogicFake>();
  ASSERT_EQ(fake->Attach(owner.Get()), S_OK);
  // The one reference is the local owner's; a count of 2 would mean that Attach had stored a
  // counted pointer.
  EXPECT_EQ(owner->RefCount(), 1);
  EXPECT_EQ(fake->Attached(), owner.Get());
  EXPECT_EQ(fake->AttachedAs<IDefaultLogic>().Get(), static_cast<IDefaultLogic*>(owner.Get()));
  EXPECT_EQ(fake->CallCount("Attach"), 1u);
  // Attach journals "object" for a non-null owner and "null" otherwise, so the args show which it
  // was given.
  EXPECT_EQ(World().JournalFind("host", "CDefaultLogicFake::Attach").at(0).args, "object");
}

}  // namespace
