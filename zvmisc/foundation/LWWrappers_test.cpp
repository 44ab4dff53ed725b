#include "foundation/LWWrappers.h"

#include <algorithm>
#include <filesystem>

#include "LWTestSupport.h"
#include "canvex/Gdi.h"
#include "foundation/CtrlEventBinder.h"
#include "foundation/ValuePair.h"

namespace {

ZV_INTERFACE(ITestCtrl, IUnknown, "5B1F3C2A-7E44-4F0B-9C1D-2A6B8E9F0C11")
virtual HRESULT STDMETHODCALLTYPE Ping() = 0;
ZV_INTERFACE_END

// A control that overrides a few element methods and records what it saw.
class CTestCtrl : public CLWControlWrapper<ITestCtrl> {
 public:
  CTestCtrl() = default;
  explicit CTestCtrl(zvmisc::lwdetail::InnerKind kind) : CLWControlWrapper(kind) {}

  HRESULT STDMETHODCALLTYPE Ping() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetMetadata(IRZData* bag) override {
    HRESULT hr = CLWControlWrapper::SetMetadata(bag);
    // What the inner element had already received when the override reads its keys.
    innerCallsAtOverride = InnerObject() ? LWStandin::Calls(InnerObject()) : std::vector<std::string>{};
    title = Util::Data::GetRZDataStr(bag, u"title").str();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE HandleEvent(ILWObject* source, LONG id, IRZData* arg, LWEventRecord* record,
                                        LRESULT* result) override {
    ComPtr<ILWObject> self = QueryAs<ILWObject>(static_cast<ITestCtrl*>(this));
    if (id == LWEvent::Draw && record && record->canvas && source == self.Get()) {
      ++drawn;
      DrawBadge(record);
      if (result) *result = 0;
      return S_OK;
    }
    return ForwardEvent(source, id, arg, record, result);
  }

  void DrawBadge(LWEventRecord* record) {
    HDC dc = Canvex::GetCanvasHandle(record->canvas);
    const RECT& a = record->area;
    HBRUSH outer = CreateSolidBrush(MakeColorRef(200, 40, 40));
    HBRUSH inner = CreateSolidBrush(MakeColorRef(250, 220, 60));
    FillRect(dc, &a, outer);
    RECT in{a.left + 6, a.top + 6, a.right - 6, a.bottom - 6};
    FillRect(dc, &in, inner);
    DeleteObject(outer);
    DeleteObject(inner);
  }

  std::vector<std::string> innerCallsAtOverride;
  std::u16string title;
  int drawn = 0;

 protected:
  ~CTestCtrl() override = default;
};

class CTestWnd : public CLWWindowWrapper<ITestCtrl>, public CCtrlEventHelper<CTestWnd> {
 public:
  CTestWnd() : CCtrlEventHelper(this) {}
  HRESULT STDMETHODCALLTYPE Ping() override { return S_OK; }

  HRESULT Build() {
    HRESULT hr = CreateLayoutWindow(this, u"Zelvo\\MsgBoxEx.xml|MsgBoxEx", nullptr, 0);
    if (FAILED(hr)) return hr;
    CreateWnd(nullptr, nullptr, 0);
    ShowWnd(SW_SHOW);
    m_msgMap.AttachElement(static_cast<ILWObject*>(this));
    m_msgMap.AddHandler(static_cast<ILWObject*>(this), LWMsg::Destroying, &CTestWnd::OnDestroying);
    m_binder.BindChildEvent(static_cast<ILWObject*>(this), u"Btn_3", LWEvent::Click, &CTestWnd::OnCancel);
    return S_OK;
  }
  HRESULT OnCancel(IRZData*) {
    ++cancelled;
    CloseWnd();
    if (releaseOnClose) releaseOnClose->Reset();  // the last outside reference goes
    return S_OK;
  }
  LRESULT OnDestroying(LWMsgRecord*, LONG_PTR*, LONG_PTR*, DWORD_PTR) {
    ++destroyingSeen;
    m_binder.UnbindAll();
    m_msgMap.UnbindAll();
    return 1;
  }

  int cancelled = 0;
  int destroyingSeen = 0;
  ComPtr<CTestWnd>* releaseOnClose = nullptr;

 protected:
  ~CTestWnd() override = default;
};

class CItem : public CLWItemControlWrapper<ITestCtrl> {
 public:
  HRESULT STDMETHODCALLTYPE Ping() override { return S_OK; }

 protected:
  ~CItem() override = default;
};

// A control whose button click becomes its own command event, and whose button's second
// kind of click is bound to nothing.
class CCommandCtrl : public CLWControlWrapper<ITestCtrl>, public CCtrlEventHelper<CCommandCtrl> {
 public:
  CCommandCtrl() : CCtrlEventHelper(this) {}
  HRESULT STDMETHODCALLTYPE Ping() override { return S_OK; }
  BOOL Bind(IUnknown* button) {
    return m_binder.BindEventEx(button, LWEvent::Click, &CCommandCtrl::FireCommandEvent) &&
           m_binder.BindEventEx(button, 4100, &CCommandCtrl::EmptyEventHandler);
  }

 protected:
  ~CCommandCtrl() override = default;
};

// Hears a control's command event.
struct CCommandListener {
  CCommandListener() : binder(this) {}
  HRESULT OnCommand(IRZData* arg) {
    args.push_back(arg);
    return S_OK;
  }
  CCtrlEventBinder<CCommandListener> binder;
  std::vector<IRZData*> args;
};

using LWWrappersTest = LWWorldTest;

TEST_F(LWWrappersTest, ControlIsTheOuterObjectOfItsInnerElement) {
  ComPtr<CTestCtrl> ctrl = com::MakeCom<CTestCtrl>();
  ASSERT_TRUE(ctrl && ctrl->InnerObject());
  ComPtr<ILWObject> self = QueryAs<ILWObject>(static_cast<ITestCtrl*>(ctrl.Get()));
  EXPECT_EQ(LWStandin::OuterOf(ctrl->InnerObject()), static_cast<IUnknown*>(self.Get()));
  // The inner element keeps no counted reference: ours and the ComPtr's are all there are.
  EXPECT_EQ(ctrl->RefCount(), 2);
}

TEST_F(LWWrappersTest, UnoverriddenMethodsForwardToTheInnerElement) {
  ComPtr<CTestCtrl> ctrl = com::MakeCom<CTestCtrl>();
  ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(static_cast<ITestCtrl*>(ctrl.Get()));
  ASSERT_TRUE(ops);
  RECT r{1, 2, 30, 40};
  EXPECT_EQ(ops->SetRect(&r), S_OK);
  EXPECT_EQ(ops->Show(TRUE), S_OK);
  EXPECT_EQ(ops->SetText(u"hi"), S_OK);
  IUnknown* inner = ctrl->InnerObject();
  EXPECT_EQ(LWStandin::Rect(inner).right, 30);
  EXPECT_FALSE(LWStandin::Visible(inner));
  EXPECT_EQ(LWStandin::Text(inner), u"hi");
  CRZBSTR text;
  EXPECT_EQ(ops->GetText(&text), S_OK);
  EXPECT_EQ(text.view(), u"hi");
  // Secondary interfaces are queried at each call; one the inner lacks answers E_FAIL.
  ComPtr<ILWElementPart20> source = QueryAs<ILWElementPart20>(static_cast<ITestCtrl*>(ctrl.Get()));
  EXPECT_EQ(source->ILWElementPart20_Slot4(), E_NOTIMPL);  // the inner element's own answer
  ComPtr<ILWControlExt> ext = QueryAs<ILWControlExt>(static_cast<ITestCtrl*>(ctrl.Get()));
  ASSERT_TRUE(ext);
  EXPECT_EQ(ext->ExtCall(1, 2, 3), E_FAIL);
  ComPtr<IDispatch> disp = QueryAs<IDispatch>(static_cast<ITestCtrl*>(ctrl.Get()));
  UINT count = 7;
  EXPECT_EQ(disp->GetTypeInfoCount(&count), E_NOTIMPL);
}

TEST_F(LWWrappersTest, WithoutInnerElementEveryForwardedMethodFails) {
  // No framework object of this class exists, so the inner element is never made.
  struct CNoInner : public CLWControlWrapper<ITestCtrl> {
    CNoInner() : CLWControlWrapper(MakeGuid("11111111-2222-3333-4444-555555555555")) {}
    HRESULT STDMETHODCALLTYPE Ping() override { return S_OK; }

   protected:
    ~CNoInner() override = default;
  };
  ComPtr<CNoInner> ctrl = com::MakeCom<CNoInner>();
  ASSERT_TRUE(ctrl);
  EXPECT_EQ(ctrl->InnerObject(), nullptr);
  ILWObject* obj = static_cast<ILWObject*>(ctrl.Get());
  ILWElementOps* ops = static_cast<ILWElementOps*>(ctrl.Get());
  RECT r{};
  EXPECT_EQ(obj->Uninitialize(), E_FAIL);
  EXPECT_EQ(obj->SetMetadata(nullptr), E_FAIL);
  EXPECT_EQ(ops->GetRect(&r), E_FAIL);
  EXPECT_EQ(static_cast<ILWElementPart20*>(ctrl.Get())->RaiseEvent(1, nullptr), E_FAIL);
  EXPECT_EQ(static_cast<ILWElementPart4*>(ctrl.Get())->HandleMessage(nullptr, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(ctrl->ForwardEvent(nullptr, 1, nullptr, nullptr, nullptr), E_FAIL);
  // A layout then gives it an inner element, attached like the constructor's.
  ComPtr<ILWObject> root;
  ASSERT_EQ(CreateElementFromXtml(u"test/LWTest.xml|Holder", root.ReleaseAndGetAddressOf(), nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(CreateLayoutControl(ctrl.Get(), u"test/LWTest.xml|Head", root.Get(), 0), S_OK);
  ASSERT_TRUE(ctrl->InnerObject());
  EXPECT_EQ(LWStandin::OuterOf(ctrl->InnerObject()), static_cast<IUnknown*>(obj));
  LWStandin::Destroy(root.Get());
}

TEST_F(LWWrappersTest, LayoutMetadataReachesTheInnerElementBeforeTheOverride) {
  ComPtr<CTestCtrl> ctrl = com::MakeCom<CTestCtrl>();
  ComPtr<ILWObject> root;
  ASSERT_EQ(CreateElementFromXtml(u"test/LWTest.xml|Holder", root.ReleaseAndGetAddressOf(), nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(CreateLayoutControl(ctrl.Get(), u"test/LWTest.xml|Head", root.Get(), 0), S_OK);
  auto& seen = ctrl->innerCallsAtOverride;
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](auto& c) { return c.starts_with("ILWObject::SetMetadata"); }));
  // Built into the control's own inner element, placed under the parent, found by name.
  EXPECT_EQ(LWStandin::Name(ctrl->InnerObject()), u"Head");
  ComPtr<ILWImageElement> head;
  EXPECT_TRUE(FindChildElement<ILWImageElement>(static_cast<ILWObject*>(ctrl.Get()), u"HeadPic",
                                                head.ReleaseAndGetAddressOf()));
  ComPtr<ILWObject> found = LWStandin::Find(root.Get(), u"Head");
  EXPECT_EQ(found.Get(), static_cast<ILWObject*>(ctrl.Get()));
  // A second layout goes into the same element.
  IUnknown* first = ctrl->InnerObject();
  EXPECT_EQ(CreateLayoutControl(ctrl.Get(), u"test/LWTest.xml|NameRow", nullptr, 0), S_OK);
  EXPECT_EQ(ctrl->InnerObject(), first);
  EXPECT_TRUE(LWStandin::Find(first, u"UserNameText"));
  EXPECT_TRUE(LWStandin::Find(first, u"HeadPic"));
  EXPECT_EQ(CreateLayoutControl(ctrl.Get(), u"test/LWTest.xml|NoSuchNode", nullptr, 0), E_FAIL);
  head.Reset();
  found.Reset();
  LWStandin::Destroy(root.Get());
}

TEST_F(LWWrappersTest, ControlDrawnOntoACanvasIsWrittenAsPng) {
  ComPtr<CTestCtrl> ctrl = com::MakeCom<CTestCtrl>();
  ComPtr<ILWObject> bar;
  ASSERT_EQ(CreateElementFromXtml(u"ZVChatFrame.xml|TopToolBar", bar.ReleaseAndGetAddressOf(), nullptr, nullptr, 0),
            S_OK);
  ASSERT_EQ(CreateLayoutControl(ctrl.Get(), u"test/LWTest.xml|Head", bar.Get(), 0), S_OK);
  RECT place{4, 0, 32, 28};
  static_cast<ILWElementOps*>(ctrl.Get())->SetRect(&place);
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(400, 28, 0);
  ASSERT_TRUE(canvas);
  ASSERT_TRUE(LWStandin::Render(bar.Get(), canvas));
  EXPECT_EQ(ctrl->drawn, 1);
  HDC dc = Canvex::GetCanvasHandle(canvas);
  EXPECT_EQ(GetPixel(dc, 5, 1), MakeColorRef(200, 40, 40));     // the control's own drawing
  EXPECT_EQ(GetPixel(dc, 18, 14), MakeColorRef(250, 220, 60));
  EXPECT_EQ(GetPixel(dc, 200, 14), MakeColorRef(0xF0, 0xF4, 0xF8));  // the bar's look
  std::string path = World().StorageRoot() + "/control.png";
  ASSERT_TRUE(Canvex::WriteCanvasPng(canvas, path));
  EXPECT_GT(std::filesystem::file_size(path), 60u);
  if (const char* keep = std::getenv("ZV_KEEP_PNG")) std::filesystem::copy_file(path, keep,
                                                                                  std::filesystem::copy_options::overwrite_existing);
  Canvex::DeleteCanvas(canvas);
  LWStandin::Destroy(bar.Get());
}

TEST_F(LWWrappersTest, WindowBuiltFromLayoutClosesItselfOnAClick) {
  ComPtr<CTestWnd> wnd = com::MakeCom<CTestWnd>();
  ASSERT_TRUE(wnd);
  ASSERT_EQ(wnd->Build(), S_OK);
  ComPtr<ILWWindowCore> core = QueryAs<ILWWindowCore>(static_cast<ITestCtrl*>(wnd.Get()));
  ASSERT_TRUE(core);
  BOOL visible = FALSE;
  core->IsWndVisible(&visible);
  EXPECT_TRUE(visible);
  EXPECT_EQ(QueryAs<ILWPopupWindow>(static_cast<ITestCtrl*>(wnd.Get())), nullptr);
  ComPtr<ILWObject> cancel = LWStandin::Find(wnd->InnerObject(), u"Btn_3");
  ASSERT_TRUE(cancel);
  wnd->releaseOnClose = &wnd;
  CTestWnd* raw = wnd.Get();
  raw->AddRef();  // the test's view of the window while the click runs
  EXPECT_EQ(LWStandin::RaiseEvent(cancel.Get(), LWEvent::Click), S_OK);
  EXPECT_EQ(raw->cancelled, 1);
  EXPECT_EQ(raw->destroyingSeen, 1);
  EXPECT_TRUE(LWStandin::Destroyed(cancel.Get()));
  EXPECT_FALSE(wnd);
  cancel.Reset();
  core.Reset();
  raw->Release();  // the window goes with its elements and sinks
}

TEST_F(LWWrappersTest, ABoundClickBecomesTheControlsCommandEventWithItsArgument) {
  ComPtr<CCommandCtrl> ctrl = com::MakeCom<CCommandCtrl>();
  ComPtr<ILWElementOps> button;
  ASSERT_EQ(Util::LW::CreateObject(IID_OF(ILWPushButton), IID_OF(ILWElementOps), button.ReleaseAndGetVoidAddressOf()),
            S_OK);
  ASSERT_TRUE(ctrl && ctrl->Bind(button.Get()));
  CCommandListener listener;
  ComPtr<ILWObject> self = QueryAs<ILWObject>(static_cast<ITestCtrl*>(ctrl.Get()));
  ASSERT_TRUE(listener.binder.BindEventEx(self.Get(), CLWWrapperState::kCommandEvent, &CCommandListener::OnCommand));

  ComPtr<IRZData> arg;
  Util::Data::CreateRZData(arg.ReleaseAndGetAddressOf());
  EXPECT_EQ(LWStandin::RaiseEvent(button.Get(), LWEvent::Click, arg.Get()), S_OK);
  EXPECT_EQ(LWStandin::RaiseEvent(button.Get(), 4100, arg.Get()), S_OK);
  EXPECT_EQ(listener.args, std::vector<IRZData*>{arg.Get()}) << "one command event, with the click's argument";
  listener.binder.UnbindAll();
}

TEST_F(LWWrappersTest, ItemControlKeepsOnlyValuePairs) {
  ComPtr<CItem> item = com::MakeCom<CItem>();
  ComPtr<ILWItemCtrl> ctrl = QueryAs<ILWItemCtrl>(static_cast<ITestCtrl*>(item.Get()));
  ASSERT_TRUE(ctrl);
  ComPtr<IUnknown> out;
  EXPECT_EQ(ctrl->GetItemData(nullptr), E_INVALIDARG);
  EXPECT_EQ(ctrl->GetItemData(out.ReleaseAndGetAddressOf()), E_FAIL);
  EXPECT_EQ(ctrl->SetItemData(nullptr), E_INVALIDARG);
  ComPtr<IValuePair> pair;
  ASSERT_EQ(CreateValuePairObject(pair.ReleaseAndGetAddressOf()), S_OK);
  pair->SetFirst(23);
  EXPECT_EQ(ctrl->SetItemData(pair.Get()), S_OK);
  EXPECT_EQ(ctrl->GetItemData(out.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(QueryAs<IValuePair>(out.Get()).Get(), pair.Get());
  // A data object that is not a value pair empties the slot.
  ComPtr<IRZData> bag;
  Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
  EXPECT_EQ(ctrl->SetItemData(bag.Get()), E_NOINTERFACE);
  EXPECT_EQ(ctrl->GetItemData(out.ReleaseAndGetAddressOf()), E_FAIL);
  ctrl->SetItemData(pair.Get());
  EXPECT_EQ(ctrl->ReleaseItemData(out.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_TRUE(out);
  EXPECT_EQ(ctrl->GetItemData(out.ReleaseAndGetAddressOf()), E_FAIL);
}

}  // namespace
