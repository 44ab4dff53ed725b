// The one IUnknown implementation: what a class declares of itself (its interfaces, its
// aggregation), the defaults it gets, and a release past zero.
#include "com/ComObject.h"

#include <gtest/gtest.h>

#include <vector>

#include "com/Forwarding.h"
#include "com/MethodList.h"

namespace {

#define ZV_METHODS_ITestBase(X, I) X(HRESULT, First, (), ())
ZV_DECLARE_INTERFACE(ITestBase, IUnknown, "9A1B2C3D-0001-4000-8000-000000000001", ZV_METHODS_ITestBase)
// Positions 2 and 4 are placeholders; the derived list goes on from the base's.
#define ZV_METHODS_ITestDerived(X, I)       \
  ZV_SLOT(X, I, 2)                          \
  X(HRESULT, Third, (DWORD value), (value)) \
  ZV_SLOT_ARGS(X, I, 4, (DWORD a, DWORD b), (a, b))
ZV_DECLARE_INTERFACE(ITestDerived, ITestBase, "9A1B2C3D-0002-4000-8000-000000000002", ZV_METHODS_ITestDerived)
#define ZV_METHODS_ITestDual(X, I) X(HRESULT, Fifth, (), ())
ZV_DECLARE_INTERFACE(ITestDual, IDispatch, "9A1B2C3D-0003-4000-8000-000000000003", ZV_METHODS_ITestDual)

static_assert(ITestBase::zv_method_count == 1 && ITestDerived::zv_method_count == 4 && ITestDual::zv_method_count == 5,
              "a list's positions follow its base's");

// Raised by the destructors of CTestObject and COverReleased and shared by the tests, so a test
// that checks it must zero it first.
int g_destroyed = 0;

// Writes bodies for the listed methods alone: the placeholders have generated ones, and ComObject
// supplies those of IDispatch and IProvideClassInfo because both are among the interfaces or their
// bases.
class CTestObject : public com::ComObject<ITestDerived, ITestDual, IProvideClassInfo> {
 public:
  HRESULT STDMETHODCALLTYPE First() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Third(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Fifth() override { return S_OK; }

 protected:
  ~CTestObject() override { ++g_destroyed; }
};

// Refuses to be aggregated, as a class whose design wants it declares.
class CLoneObject : public com::ComObject<ITestBase> {
 public:
  // Hides the default in ComObject; CreateComInstance and kContractOf both read it through the
  // class itself, so no virtual call is involved.
  static constexpr com::Aggregation kAggregation = com::Aggregation::Refused;
  HRESULT STDMETHODCALLTYPE First() override { return S_OK; }
};

// Releases itself once too often while it is being destroyed.
class COverReleased : public com::ComObject<ITestBase> {
 public:
  HRESULT STDMETHODCALLTYPE First() override { return S_OK; }

 protected:
  // Runs inside the last Release, which has set m_destroying and put the count back to 1. The
  // extra Release takes it from 1 to 0 and, finding m_destroying set, reports instead of deleting
  // again. The inner unknown is still alive here, as base members outlast this body.
  ~COverReleased() override {
    ++g_destroyed;
    GetControllingUnknown()->Release();
  }
};

TEST(ComObjectTest, AClassAnswersItsInterfacesWithTheirBasesAndNamesThemInItsContract) {
  const com::ClassContract& contract = com::kContractOf<CTestObject>;
  const std::vector<GUID> ids(contract.interfaces.begin(), contract.interfaces.end());
  // IUnknown comes first, then each listed interface followed by its bases, so reordering the
  // template arguments of CTestObject changes this list: 1 + 2 + 2 + 1 = 6 identifiers.
  EXPECT_EQ(ids, (std::vector<GUID>{IID_OF(IUnknown), IID_OF(ITestDerived), IID_OF(ITestBase), IID_OF(ITestDual),
                                    IID_OF(IDispatch), IID_OF(IProvideClassInfo)}));
  EXPECT_EQ(contract.aggregation, com::Aggregation::Allowed);
  ComPtr<CTestObject> object = com::MakeCom<CTestObject>();
  for (const GUID& iid : ids) {
    // Declared inside the loop so that the reference from each query is dropped before the next
    // one.
    ComPtr<IUnknown> as;
    EXPECT_EQ(object->QueryInterface(iid, as.ReleaseAndGetVoidAddressOf()), S_OK) << GuidToString(iid);
  }
}

TEST(ComObjectTest, PlaceholdersAndTypeInformationAnswerNotImplemented) {
  ComPtr<CTestObject> object = com::MakeCom<CTestObject>();
  ITestDerived* derived = object.Get();
  EXPECT_EQ(derived->ITestDerived_Slot2(), E_NOTIMPL);
  EXPECT_EQ(derived->ITestDerived_Slot4(1, 2), E_NOTIMPL);
  // Starts at a value other than 0, as the pointer below starts non-null, so that the checks prove
  // the call cleared them.
  UINT count = 7;
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(0x1);
  ITestDual* dual = object.Get();
  EXPECT_EQ(dual->GetTypeInfoCount(&count), E_NOTIMPL);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(dual->GetTypeInfo(0, 0, &info), E_NOTIMPL);
  EXPECT_EQ(info, nullptr);
  // Set again because GetTypeInfo has just cleared it; otherwise the last check would hold even if
  // GetClassInfo wrote nothing.
  info = reinterpret_cast<ITypeInfo*>(0x1);
  EXPECT_EQ(static_cast<IProvideClassInfo*>(object.Get())->GetClassInfo(&info), E_NOTIMPL);
  EXPECT_EQ(info, nullptr);
}

TEST(ComObjectTest, AClassThatRefusesAggregationIsMadeAloneOnly) {
  EXPECT_EQ(com::kContractOf<CLoneObject>.aggregation, com::Aggregation::Refused);
  ComPtr<CTestObject> outer = com::MakeCom<CTestObject>();
  const LONG before = outer->RefCount();
  void* out = reinterpret_cast<void*>(0x1);
  // Asks for IUnknown, the one identifier aggregation permits, so the refusal can come only from
  // kAggregation.
  EXPECT_EQ(com::CreateComInstance<CLoneObject>(outer->GetInnerUnknown(), IID_OF(IUnknown), &out),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  // The refusal comes before any object is built, so the outer one gains no reference.
  EXPECT_EQ(outer->RefCount(), before);
  ComPtr<ITestBase> alone;
  EXPECT_EQ(com::CreateComInstance<CLoneObject>(nullptr, IID_OF(ITestBase), alone.ReleaseAndGetVoidAddressOf()), S_OK);
}

TEST(ComObjectDeathTest, AReleasePastZeroStopsADebugBuildAndIsIgnoredByTheBuildThatShips) {
  // This style runs the test binary afresh for the child process instead of continuing from a
  // fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  g_destroyed = 0;
#ifndef NDEBUG
  // The temporary holds the sole reference, so Reset starts the destruction. The abort happens in
  // the child, whose stderr is matched against the text.
  EXPECT_DEATH(com::MakeCom<COverReleased>().Reset(), "released past zero");
#else
  com::MakeCom<COverReleased>().Reset();
  // A second delete would run the destructor again and make this 2.
  EXPECT_EQ(g_destroyed, 1) << "destroyed once, not twice";
#endif
}

// g++ names the address sanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ZV_ADDRESS_SANITIZER)
// Whichever sanitizer sees it first: the address one's use after free, or the
// undefined-behaviour one's check of the object's dynamic type.
TEST(ComObjectDeathTest, AReleaseAfterTheLastOneIsCaughtByTheSanitizer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Detach hands over the one reference without releasing it, so the first Release destroys the
  // object and the second reaches freed memory.
  EXPECT_DEATH(
      {
        CTestObject* object = com::MakeCom<CTestObject>().Detach();
        object->Release();
        object->Release();
      },
      "heap-use-after-free|invalid vptr");
}
#endif

}  // namespace
