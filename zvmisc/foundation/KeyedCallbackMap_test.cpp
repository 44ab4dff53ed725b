#include "foundation/KeyedCallbackMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Call {
  std::string who;
  LONG code;
  DWORD key;
  IRZData* bag;
  bool operator==(const Call&) const = default;
};

class CRecorder : public com::ComObject<IRZCallbackKey> {
 public:
  CRecorder(std::string name, std::vector<Call>* log) : m_name(std::move(name)), m_log(log) {}
  HRESULT STDMETHODCALLTYPE OnCallback(LONG code, DWORD key, IRZData* bag) override {
    m_log->push_back({m_name, code, key, bag});
    if (onCallback) onCallback();
    return S_OK;
  }
  std::function<void()> onCallback;

 private:
  std::string m_name;
  std::vector<Call>* m_log;
};

class KeyedCallbackMapTest : public ::testing::Test {
 protected:
  ComPtr<CRecorder> Make(const char* name) { return com::MakeCom<CRecorder>(name, &log); }
  std::vector<Call> log;
};

TEST_F(KeyedCallbackMapTest, FireCallsEachCallbackOfTheKeyOnceInOrderAndKeepsThem) {
  CKeyedCallbackMap map;
  auto a = Make("a"), b = Make("b"), other = Make("other");
  map.AddCallback(7, a.Get());
  map.AddCallback(7, b.Get());
  map.AddCallback(7, a.Get());  // already there: no second registration, no reference
  map.AddCallback(8, other.Get());
  EXPECT_EQ(map.CallbackCount(7), 2u);
  EXPECT_EQ(a->RefCount(), 2);

  int marker = 0;
  IRZData* bag = reinterpret_cast<IRZData*>(&marker);  // identity only
  map.Fire(7, -2, bag);
  map.Fire(7, -3, nullptr);
  map.Fire(99, -2, bag);  // no list: nothing
  EXPECT_EQ(log,
            (std::vector<Call>{{"a", -2, 7, bag}, {"b", -2, 7, bag}, {"a", -3, 7, nullptr}, {"b", -3, 7, nullptr}}));
}

TEST_F(KeyedCallbackMapTest, CallbacksMayChangeTheRegistrationsWhileTheKeyFires) {
  CKeyedCallbackMap map;
  auto first = Make("first"), second = Make("second"), late = Make("late");
  first->onCallback = [&] {
    map.RemoveKey(5);                // the fired key goes, with the references it held
    map.AddCallback(5, late.Get());  // a newcomer waits for the next Fire
  };
  map.AddCallback(5, first.Get());
  map.AddCallback(5, second.Get());
  map.Fire(5, -2, nullptr);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].who, "second") << "removing the key does not stop the others";
  EXPECT_EQ(first->RefCount(), 1);
  EXPECT_EQ(second->RefCount(), 1);

  log.clear();
  second->onCallback = [&] { map.Clear(); };
  map.AddCallback(6, second.Get());
  map.AddCallback(6, first.Get());
  first->onCallback = nullptr;
  map.Fire(6, -4, nullptr);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_FALSE(map.HasKey(6));
  EXPECT_EQ(first->RefCount(), 1);
}

TEST_F(KeyedCallbackMapTest, KeysAreRecordedWithoutCallbacksAndReleasedOnRemoveClearAndDestruction) {
  auto a = Make("a"), b = Make("b");
  {
    CKeyedCallbackMap map;
    map.AddCallback(1, nullptr);
    EXPECT_TRUE(map.HasKey(1));
    EXPECT_EQ(map.CallbackCount(1), 0u);
    map.Fire(1, -2, nullptr);
    EXPECT_TRUE(log.empty());

    map.AddCallback(2, a.Get());
    map.AddCallback(3, a.Get());
    map.AddCallback(3, b.Get());
    EXPECT_EQ(a->RefCount(), 3);
    map.RemoveKey(2);
    EXPECT_FALSE(map.HasKey(2));
    EXPECT_EQ(a->RefCount(), 2);
    map.RemoveKey(1);  // a key without callbacks
    EXPECT_FALSE(map.HasKey(1));

    map.Clear();
    EXPECT_FALSE(map.HasKey(3));
    EXPECT_EQ(a->RefCount(), 1);
    EXPECT_EQ(b->RefCount(), 1);

    map.AddCallback(4, b.Get());
  }
  EXPECT_EQ(b->RefCount(), 1) << "the destructor releases";
}

TEST_F(KeyedCallbackMapTest, RemoveCallbackTakesOneCallbackOutOfEveryKeyAndDropsEmptiedLists) {
  CKeyedCallbackMap map;
  auto a = Make("a"), b = Make("b");
  map.AddCallback(1, a.Get());
  map.AddCallback(2, a.Get());
  map.AddCallback(2, b.Get());
  ASSERT_EQ(a->RefCount(), 3);

  EXPECT_EQ(map.RemoveCallback(a.Get()), 2u);
  EXPECT_EQ(a->RefCount(), 1);  // one release per key where it stood
  EXPECT_EQ(map.CallbackCount(1), 0u);
  EXPECT_EQ(map.CallbackCount(2), 1u);
  EXPECT_TRUE(map.HasKey(1));  // the request is still known, with nobody waiting
  map.Fire(1, -2, nullptr);
  map.Fire(2, -2, nullptr);
  EXPECT_EQ(log, (std::vector<Call>{{"b", -2, 2, nullptr}}));

  EXPECT_EQ(map.RemoveCallback(a.Get()), 0u);
  EXPECT_EQ(map.RemoveCallback(nullptr), 0u);
  map.AddCallback(1, a.Get());  // the emptied key takes callbacks again
  EXPECT_EQ(map.CallbackCount(1), 1u);
}

}  // namespace
