// The world of the chat-window area tests: the chat world (ChatWorldTest) with the UI
// framework's teardown check, the peer's chat window (a CChatFrameWindowFake with its
// title object) and a container element for what an area builds. Attach puts a logic on
// its area as the panel logic does it (made, initialised with the frame type, attached)
// and has the host's default logic of its kind serve that area.
//
// A test releases its areas (and with them their logics) in TearDown before this
// fixture's; the fixture then drops the world's fakes, so the framework's check sees
// every element gone.
#pragma once

#include "ChatWorldTest.h"
#include "LWTestSupport.h"
#include "ejbase/ChatFrameLogic.h"

class ChatWindowTest : public LWCheckedTest<ChatWorldTest> {
 protected:
  void SetUp() override {
    LWCheckedTest::SetUp();
    m_frameType = MakeFrameType();
    m_window = com::MakeCom<host::CChatFrameWindowFake>();
    Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), m_container.ReleaseAndGetVoidAddressOf());
    const RECT rect{0, 0, 600, 300};
    QueryAs<ILWElementOps>(m_container.Get())->SetRect(&rect);
  }
  void TearDown() override {
    m_container.Reset();
    m_window.Reset();
    m_frameType.Reset();
    World().DropFakes();
    LWCheckedTest::TearDown();
  }

  // The logic made by create, initialised and attached to area, the default logic of
  // type Default serving area; as I, owned by the area (null when a step failed).
  template <class I, class Default, class Area>
  I* Attach(ComPtr<IUnknown> (*create)(), Area* area) {
    ComPtr<IUnknown> made = create();
    ComPtr<IChatFrameCtrlLogic> logic = QueryAs<IChatFrameCtrlLogic>(made.Get());
    Default* defaultLogic = World().Last<Default>();
    if (!logic || !defaultLogic || FAILED(logic->Initialize(m_frameType.Get(), 0))) return nullptr;
    defaultLogic->SetArea(static_cast<IChatFrameArea*>(area));
    area->AttachAreaLogic(made.Get());
    return QueryAs<I>(made.Get()).Get();  // the area keeps it alive
  }

  ComPtr<IUnknown> m_frameType;
  ComPtr<host::CChatFrameWindowFake> m_window;
  ComPtr<ILWObject> m_container;
};
