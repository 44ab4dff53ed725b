#include "foundation/CtrlEventBinder.h"

#include <string>
#include <vector>

#include "LWTestSupport.h"

namespace {

// The owner: records which handler ran with what.
struct Owner {
  std::vector<std::string> log;
  // Holds no reference; the tests only compare it with btn1 to see which element a handler was
  // given.
  ILWObject* lastElement = nullptr;
  HRESULT Full(LONG id, ILWObject* element, IRZData*) {
    log.push_back("full " + std::to_string(id));
    lastElement = element;
    return S_OK;
  }
  HRESULT Full2(LONG id, ILWObject*, IRZData*) {
    log.push_back("full2 " + std::to_string(id));
    return S_OK;
  }
  HRESULT Arg(IRZData* arg) {
    log.push_back(std::string("arg ") + (arg ? "bag" : "null"));
    return S_OK;
  }
  // The result 7 differs from the 9 of MsgElem and from the 0 of an unhandled message, so the
  // value RaiseMessage returns already tells which path was taken.
  LRESULT Msg(LWMsgRecord* msg, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
    log.push_back("msg " + std::to_string(msg->message) + " " + std::to_string(msg->data[0]));
    return 7;
  }
  LRESULT MsgElem(ILWObject* element, LWMsgRecord* msg, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
    log.push_back("msgelem " + std::to_string(msg->message));
    lastElement = element;
    return 9;
  }
};

class CtrlEventBinderTest : public LWWorldTest {
 protected:
  void SetUp() override {
    LWWorldTest::SetUp();
    ASSERT_EQ(CreateElementFromXtml(u"Zelvo\\MsgBoxEx.xml|MsgBoxEx", root.ReleaseAndGetAddressOf(), nullptr, nullptr,
                                    0),
              S_OK);
    btn1 = LWStandin::Find(root.Get(), u"Btn_1");
    btn3 = LWStandin::Find(root.Get(), u"Btn_3");
    ASSERT_TRUE(btn1 && btn3);
  }
  // The child references go first, then the tree is destroyed, and the base fixture is torn down
  // last. GoogleTest runs TearDown even after a fatal failure in SetUp, so root can still be null
  // here.
  void TearDown() override {
    btn1.Reset();
    btn3.Reset();
    if (root) LWStandin::Destroy(root.Get());
    root.Reset();
    LWWorldTest::TearDown();
  }
  ComPtr<ILWObject> root, btn1, btn3;
  // Lives in the fixture because the binders and maps, locals of the tests, keep its address and
  // must not outlive it.
  Owner owner;
};

TEST_F(CtrlEventBinderTest, EventsReachTheHandlerOfTheirPairAndTheArgumentHandlerWins) {
  {
    // The inner scope ends the binder's life before the sink counts after it are read.
    CCtrlEventBinder<Owner> binder(&owner);
    ASSERT_TRUE(binder.BindEvent(btn1.Get(), LWEvent::Click, &Owner::Full));
    ASSERT_TRUE(binder.BindEvent(btn1.Get(), LWEvent::LinkClick, &Owner::Full));
    ASSERT_TRUE(binder.BindEvent(btn3.Get(), LWEvent::Click, &Owner::Full));
    // This pair now has both Full and Arg bound. The log expects a single "arg bag" for it, so the
    // argument handler runs instead of Full, not after it.
    ASSERT_TRUE(binder.BindEventEx(btn3.Get(), LWEvent::Click, &Owner::Arg));
    // Rebinding one pair replaces only that handler.
    ASSERT_TRUE(binder.BindEvent(btn1.Get(), LWEvent::LinkClick, &Owner::Full2));
    ComPtr<IRZData> bag;
    Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
    LWStandin::RaiseEvent(btn1.Get(), LWEvent::Click);
    EXPECT_EQ(owner.lastElement, btn1.Get());
    LWStandin::RaiseEvent(btn1.Get(), LWEvent::LinkClick);
    LWStandin::RaiseEvent(btn3.Get(), LWEvent::Click, bag.Get());
    LWStandin::RaiseEvent(btn3.Get(), LWEvent::CheckChanged);  // not bound
    // The handlers log the numeric event id: Click arrives as 4099 and LinkClick as 704. The
    // unbound CheckChanged adds no entry.
    EXPECT_EQ(owner.log, (std::vector<std::string>{"full 4099", "full2 704", "arg bag"}));
    // One sink per element, one destroyed notification per element.
    EXPECT_EQ(binder.BoundElementCount(), 2u);
    // btn1 has two bound events, Click and LinkClick, yet is advised once for its destruction.
    EXPECT_EQ(LWStandin::DestroyedSinkCount(btn1.Get()), 1u);
  }
  // The binder's teardown withdrew everything it advised.
  EXPECT_EQ(LWStandin::EventSinkCount(btn1.Get()), 0u);
  EXPECT_EQ(LWStandin::DestroyedSinkCount(btn3.Get()), 0u);
}

TEST_F(CtrlEventBinderTest, BindingFailsWithoutAnEventSourceOrChild) {
  CCtrlEventBinder<Owner> binder(&owner);
  ComPtr<IRZData> notAnElement;
  Util::Data::CreateRZData(notAnElement.ReleaseAndGetAddressOf());
  // A data bag is a valid COM object but no element, so this covers a failed query, while the next
  // call covers a null pointer.
  EXPECT_FALSE(binder.BindEvent(notAnElement.Get(), LWEvent::Click, &Owner::Full));
  EXPECT_FALSE(binder.BindEvent(nullptr, LWEvent::Click, &Owner::Full));
  EXPECT_FALSE(binder.BindChildEvent(root.Get(), u"NoSuchChild", LWEvent::Click, &Owner::Arg));
  EXPECT_TRUE(binder.BindChildEvent(root.Get(), u"Btn_2", LWEvent::Click, &Owner::Arg));
  // The three failed bindings must leave nothing behind; only the one on Btn_2 counts.
  EXPECT_EQ(binder.HandlerCount(), 1u);
  LWStandin::RaiseEvent(LWStandin::Find(root.Get(), u"Btn_2").Get(), LWEvent::Click);
  // RaiseEvent was given no bag, so the handler sees a null argument.
  EXPECT_EQ(owner.log, (std::vector<std::string>{"arg null"}));
}

TEST_F(CtrlEventBinderTest, DestroyingOneElementLeavesTheOthersHandlers) {
  CCtrlEventBinder<Owner> binder(&owner);
  CCtrlMsgMap<Owner> map(&owner);
  binder.BindEvent(btn1.Get(), LWEvent::Click, &Owner::Full);
  binder.BindEvent(btn3.Get(), LWEvent::Click, &Owner::Full2);
  ASSERT_EQ(map.AttachElement(btn1.Get()), S_OK);
  ASSERT_EQ(map.AttachElement(btn3.Get()), S_OK);
  EXPECT_EQ(map.AttachElement(btn3.Get()), S_FALSE);  // already advised; notified once
  EXPECT_EQ(LWStandin::DestroyedSinkCount(btn3.Get()), 2u);  // the binder's and the map's
  map.AddHandler(btn1.Get(), LWMsg::KeyDown, &Owner::Msg);
  map.AddHandler(btn3.Get(), LWMsg::KeyDown, &Owner::Msg);

  // Both the binder and the map are notified here, and each drops its entries for btn1 alone: two
  // elements become one in either.
  LWStandin::Destroy(btn1.Get());
  EXPECT_EQ(binder.BoundElementCount(), 1u);
  EXPECT_EQ(map.AttachedElementCount(), 1u);
  EXPECT_EQ(map.HandlerCount(), 1u);
  // btn1 still holds a reference, so the pointer stays valid after Destroy. The event must add
  // nothing to the log.
  LWStandin::RaiseEvent(btn1.Get(), LWEvent::Click);
  LWStandin::RaiseEvent(btn3.Get(), LWEvent::Click);
  // The 27 travels as the first data value of the message, which Msg logs after the message
  // number: "msg 203 27".
  EXPECT_EQ(LWStandin::RaiseMessage(btn3.Get(), LWMsg::KeyDown, 27), 7);
  EXPECT_EQ(owner.log, (std::vector<std::string>{"full2 4099", "msg 203 27"}));
}

TEST_F(CtrlEventBinderTest, MessagesReachTheirHandlerWithOrWithoutTheElement) {
  CCtrlMsgMap<Owner> map(&owner);
  EXPECT_EQ(map.AttachElement(nullptr), E_FAIL);
  ComPtr<IRZData> notAnElement;
  Util::Data::CreateRZData(notAnElement.ReleaseAndGetAddressOf());
  EXPECT_EQ(map.AttachElement(notAnElement.Get()), E_FAIL);
  ASSERT_EQ(map.AttachElement(root.Get()), S_OK);
  map.AddHandler(root.Get(), LWMsg::SysCommand, &Owner::Msg);
  // Only root is attached. The handler is stored for the child found by name, so btn1 needs no
  // AttachElement of its own.
  EXPECT_TRUE(map.AddChildHandler(root.Get(), u"Btn_1", LWMsg::ChildClick, &Owner::MsgElem));
  EXPECT_FALSE(map.AddChildHandler(root.Get(), u"Missing", LWMsg::ChildClick, &Owner::MsgElem));

  // A child's message bubbles up to the attached window with the child as its source.
  EXPECT_EQ(LWStandin::RaiseMessage(btn1.Get(), LWMsg::ChildClick), 9);
  EXPECT_EQ(owner.lastElement, btn1.Get());
  // 0xF030 is 61488 in decimal, the form in which the log shows it.
  EXPECT_EQ(LWStandin::RaiseMessage(root.Get(), LWMsg::SysCommand, 0xF030), 7);
  // Unbound pairs and a null record are not handled.
  EXPECT_EQ(LWStandin::RaiseMessage(btn3.Get(), LWMsg::ChildClick), 0);
  // root does have a SysCommand handler, but without a record there is no message to look up, so
  // the result is 0.
  EXPECT_EQ(map.Dispatch(root.Get(), nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(owner.log, (std::vector<std::string>{"msgelem 109", "msg 930 61488"}));
  map.UnbindAll();
  EXPECT_EQ(LWStandin::MessageSinkCount(root.Get()), 0u);
  // The same message returned 7 before UnbindAll; 0 shows that the handler is no longer reached.
  EXPECT_EQ(LWStandin::RaiseMessage(root.Get(), LWMsg::SysCommand), 0);
}

TEST(ElementEventKeyTest, KeysKeepTheWholePointer) {
  // Two pointers 2^32 apart (as 64-bit elements can be) stay distinct keys.
  auto* a = reinterpret_cast<const void*>(std::uintptr_t{0x1000});
  // With 64-bit pointers b is 0x100001000, whose low 32 bits equal those of a, so a key cut to 32
  // bits would make the two collide. With 32-bit pointers that distance cannot be expressed, and
  // 0x10 is used.
  auto* b = reinterpret_cast<const void*>(std::uintptr_t{0x1000} + (sizeof(void*) > 4 ? (std::uintptr_t{1} << 32) : 0x10));
  EXPECT_NE(MakeElementEventKey(a, 4099), MakeElementEventKey(b, 4099));
  EXPECT_NE(MakeElementEventKey(a, 4099), MakeElementEventKey(a, 704));
  EXPECT_EQ(MakeElementEventNameKey(a, u"x").back(), u'x');
  // The pointer takes two characters per byte and the name follows it: 8 * 2 + 1 = 17 with 64-bit
  // pointers.
  EXPECT_EQ(MakeElementEventNameKey(a, u"x").size(), sizeof(void*) * 2 + 1);
}

}  // namespace
