// Every class of this build against the COM rules, created through its class factory as
// the host creates it. A class joins by its line in the class table; what it answers
// (its interfaces, whether it may be aggregated) comes from the contract the table
// carries, so a class whose design differs declares it in the class (com/ComObject.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LWTestSupport.h"
#include "module/ZVMiscModule.h"

namespace {

// An interface no class answers, and the outer object of the aggregation checks.
ZV_INTERFACE(ITestNobodyAnswers, IUnknown, "7E1D6C5B-4A39-4281-9F0E-D1C2B3A49586")
ZV_INTERFACE_END
ZV_INTERFACE(ITestOuter, IUnknown, "7E1D6C5B-4A39-4281-9F0E-D1C2B3A49587")
ZV_INTERFACE_END
class COuter : public com::ComObject<ITestOuter> {};

// Each pointer goes straight into the class table, which has static storage, so the parameters
// stay valid for the whole run. An entry without a creator is left out, and a creator set later by
// a running test adds no parameter.
std::vector<const zvmisc::ClassEntry*> BuiltClasses() {
  std::vector<const zvmisc::ClassEntry*> built;
  for (const zvmisc::ClassEntry& entry : zvmisc::ClassTable())
    if (entry.create) built.push_back(&entry);
  return built;
}

class ClassContractTest : public LWWorldTest, public ::testing::WithParamInterface<const zvmisc::ClassEntry*> {
 protected:
  const zvmisc::ClassEntry& Entry() const { return *GetParam(); }
  // Dereferences the contract unchecked, so each test first asserts that the pointer is set.
  const com::ClassContract& Contract() const { return *GetParam()->contract; }
  // Goes through the exported entry point, as a host does. The check is an EXPECT because a fatal
  // ASSERT works only in a function returning void; on failure the result is empty and the caller
  // asserts on it.
  ComPtr<IClassFactory> Factory() {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(DllGetClassObject(Entry().clsid, IID_OF(IClassFactory), factory.ReleaseAndGetVoidAddressOf()), S_OK);
    return factory;
  }
  // COM lets two interface pointers of one object differ; only the pointers answered for IUnknown
  // can be compared to tell whether the object is the same.
  static ComPtr<IUnknown> IdentityOf(IUnknown* object) {
    ComPtr<IUnknown> identity;
    if (object) object->QueryInterface(IID_OF(IUnknown), identity.ReleaseAndGetVoidAddressOf());
    return identity;
  }
};

TEST_P(ClassContractTest, ItsFactoryMakesOneIdentityAnsweringEveryInterfaceOfTheClass) {
  ASSERT_TRUE(GetParam()->contract) << "a class of this build carries its contract";
  ComPtr<IClassFactory> factory = Factory();
  ASSERT_TRUE(factory);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_OF(IUnknown), nullptr), E_POINTER);
  ComPtr<IUnknown> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_OF(IUnknown), object.ReleaseAndGetVoidAddressOf()), S_OK);
  ASSERT_TRUE(object);
  EXPECT_EQ(IdentityOf(object.Get()), object);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "a live object locks the module";

  for (const GUID& iid : Contract().interfaces) {
    ComPtr<IUnknown> as;
    ASSERT_EQ(object->QueryInterface(iid, as.ReleaseAndGetVoidAddressOf()), S_OK) << GuidToString(iid);
    EXPECT_EQ(IdentityOf(as.Get()), object) << GuidToString(iid) << " answers another identity";
    ComPtr<IUnknown> again;
    ASSERT_EQ(as->QueryInterface(iid, again.ReleaseAndGetVoidAddressOf()), S_OK) << GuidToString(iid);
    EXPECT_EQ(again, as) << GuidToString(iid) << " is not the same pointer when asked again";
    EXPECT_EQ(as->QueryInterface(iid, nullptr), E_POINTER) << GuidToString(iid);
  }
  // A value other than null, so that the check below can tell a cleared out-pointer from an
  // untouched one.
  void* none = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(object->QueryInterface(IID_OF(ITestNobodyAnswers), &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr) << "the out-pointer is cleared";

  // The pointers taken in the loop are gone with their scope, so this is the last reference. The
  // factory is still held, which shows that a cached factory does not count as a lock.
  object.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK) << "the last release unlocks the module";
}

TEST_P(ClassContractTest, AggregationIsForIUnknownOnlyAndTheInnerObjectDelegatesToItsOuter) {
  ASSERT_TRUE(GetParam()->contract);
  ComPtr<IClassFactory> factory = Factory();
  ASSERT_TRUE(factory);
  ComPtr<COuter> outer = com::MakeCom<COuter>();
  IUnknown* controller = outer->GetInnerUnknown();
  const LONG before = outer->RefCount();

  ASSERT_GT(Contract().interfaces.size(), 1u);
  // Any interface but IUnknown must be refused when an outer object is given, even by a class that
  // can be aggregated.
  const GUID own = Contract().interfaces[1];
  void* refused = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->CreateInstance(controller, own, &refused), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(outer->RefCount(), before) << "a refusal leaves the outer object's count alone";

  ComPtr<IUnknown> inner;
  const HRESULT hr = factory->CreateInstance(controller, IID_OF(IUnknown), inner.ReleaseAndGetVoidAddressOf());
  if (Contract().aggregation == com::Aggregation::Refused) {
    EXPECT_EQ(hr, CLASS_E_NOAGGREGATION);
    EXPECT_FALSE(inner);
    EXPECT_EQ(outer->RefCount(), before);
    return;
  }
  ASSERT_EQ(hr, S_OK);
  // A counted reference back to the outer object would form a cycle in which neither object could
  // reach zero.
  EXPECT_EQ(outer->RefCount(), before) << "the inner object keeps no reference to its outer object";
  EXPECT_EQ(IdentityOf(inner.Get()), inner) << "the inner IUnknown does not delegate";
  for (const GUID& iid : Contract().interfaces) {
    // Skipped because the inner object's own IUnknown is the one interface that answers for
    // itself.
    if (iid == IID_OF(IUnknown)) continue;
    ComPtr<IUnknown> as;
    ASSERT_EQ(inner->QueryInterface(iid, as.ReleaseAndGetVoidAddressOf()), S_OK) << GuidToString(iid);
    // The pointer held in this round counts on the outer object and is released at the end of the
    // round, so the count is back at its start after the loop.
    EXPECT_EQ(IdentityOf(as.Get()).Get(), controller) << GuidToString(iid) << " does not delegate to the outer object";
  }
  EXPECT_EQ(outer->RefCount(), before);
  inner.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// The class name becomes the last part of the test name, as in
// BuiltClasses/ClassContractTest.<test>/CZVChatSession. GoogleTest needs these suffixes to be
// unique and made of letters, digits and underscores, which C++ class names satisfy.
INSTANTIATE_TEST_SUITE_P(BuiltClasses, ClassContractTest, ::testing::ValuesIn(BuiltClasses()),
                         [](const ::testing::TestParamInfo<const zvmisc::ClassEntry*>& info) {
                           return std::string(info.param->name);
                         });

}  // namespace
