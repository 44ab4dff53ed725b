#include "chat/ZVChatHeadCtrl.h"

#include "ChatWorldTest.h"
#include "LWTestSupport.h"
#include "canvex/Gdi.h"
#include "trellis/FS.h"
#include "ximage/XImage.h"
#include "ximage/XMemFile.h"

namespace {

constexpr COLORREF kRed = MakeColorRef(220, 30, 30);
constexpr COLORREF kGreen = MakeColorRef(20, 160, 40);
constexpr COLORREF kWhite = MakeColorRef(255, 255, 255);

// An opaque picture of one colour, written as a PNG into the world's storage.
std::u16string WriteSolidPicture(const std::u16string& name, COLORREF colour, DWORD side) {
  CxImage picture;
  picture.Create(side, side, 24);
  for (DWORD y = 0; y < side; ++y)
    for (DWORD x = 0; x < side; ++x)
      picture.SetPixelColor(static_cast<LONG>(x), static_cast<LONG>(y),
                            RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), 255});
  CxMemFile file;
  picture.Encode(&file, CXIMAGE_FORMAT_PNG);
  FS::WriteWholeFile(name, file.Data().data(), file.Data().size());
  return name;
}

class ChatHeadCtrlTest : public LWCheckedTest<ChatWorldTest> {
 protected:
  void SetUp() override {
    LWCheckedTest::SetUp();
    container = Place(IID_OF(ILWPanelElement), RECT{0, 0, 60, 70});
    head = com::MakeCom<CZVChatHeadCtrl>();
    ASSERT_TRUE(head);
  }
  void TearDown() override {
    head.Reset();
    container.Reset();
    LWCheckedTest::TearDown();
  }
  ComPtr<ILWObject> Place(REFCLSID kind, RECT rect) {
    ComPtr<ILWObject> element;
    Util::LW::CreateObject(kind, IID_OF(ILWObject), element.ReleaseAndGetVoidAddressOf());
    QueryAs<ILWElementOps>(element.Get())->SetRect(&rect);
    return element;
  }
  ILWElementOps* Ops() { return static_cast<ILWElementOps*>(head.Get()); }
  // The container drawn over a green canvas of width x height; the canvas (the caller
  // frees it).
  Canvex::HCANVAS Draw(LONG width, LONG height) {
    Canvex::HCANVAS canvas = Canvex::CreateCanvas(width, height, 0);
    HDC dc = Canvex::GetCanvasHandle(canvas);
    HBRUSH green = CreateSolidBrush(kGreen);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, green);
    DeleteObject(green);
    LWStandin::Render(container.Get(), canvas);
    return canvas;
  }

  ComPtr<ILWObject> container;
  ComPtr<CZVChatHeadCtrl> head;
};

TEST_F(ChatHeadCtrlTest, ComposesTheHeadUnderTheMaskInItsOwnPlace) {
  ASSERT_EQ(head->CreateFromLayout(container.Get(), 0), S_OK);
  EXPECT_EQ(LWStandin::Children(container.Get()).size(), 1u);
  const RECT place{10, 20, 50, 60};
  Ops()->SetRect(&place);
  EXPECT_EQ(head->SetHeadPicture(WriteSolidPicture(u"UserDataImage:red.png", kRed, 40).c_str()), S_OK);
  const auto calls = LWStandin::Calls(head->InnerObject());
  EXPECT_EQ(calls.back(), "ILWElementOps::Redraw(0)");

  const int canvases = Canvex::Standin::LiveCanvases(), textures = Canvex::Standin::LiveTextures();
  Canvex::HCANVAS canvas = Draw(60, 70);
  HDC dc = Canvex::GetCanvasHandle(canvas);
  EXPECT_EQ(GetPixel(dc, 30, 40), kRed) << "the head through the mask's window";
  EXPECT_EQ(GetPixel(dc, 11, 21), kWhite) << "the mask's corner over the head";
  EXPECT_EQ(GetPixel(dc, 49, 59), kWhite);
  EXPECT_EQ(GetPixel(dc, 9, 40), kGreen) << "nothing beside the control";
  EXPECT_EQ(GetPixel(dc, 30, 60), kGreen);
  Canvex::DeleteCanvas(canvas);
  EXPECT_EQ(Canvex::Standin::LiveCanvases(), canvases) << "the composing canvas is freed";
  EXPECT_EQ(Canvex::Standin::LiveTextures(), textures) << "so is its texture";

  // The composing canvas: per-pixel alpha, both origins at the control's offset, then
  // both given back.
  std::vector<std::string> steps;
  for (const auto& e : Standin::Journal())
    if (e.library == "canvex") steps.push_back(e.name + "(" + e.args + ")");
  EXPECT_EQ(steps, (std::vector<std::string>{"SetCanvasFilter(16777216)", "SetCanvasWindow(0)", "SetWindowOrg(-10,-20)",
                                             "SetViewportOrg(-10,-20)", "SetViewportOrg(0,0)", "SetWindowOrg(0,0)"}));
}

TEST_F(ChatHeadCtrlTest, DrawsOnlyInsideItsParent) {
  ASSERT_EQ(head->CreateFromLayout(container.Get(), 0), S_OK);
  const RECT place{40, 50, 80, 90};  // hangs over the container's right and bottom edges
  Ops()->SetRect(&place);
  head->SetHeadPicture(WriteSolidPicture(u"UserDataImage:red.png", kRed, 40).c_str());
  Canvex::HCANVAS canvas = Draw(100, 100);
  HDC dc = Canvex::GetCanvasHandle(canvas);
  EXPECT_EQ(GetPixel(dc, 59, 69), kRed);
  EXPECT_EQ(GetPixel(dc, 60, 60), kGreen);
  EXPECT_EQ(GetPixel(dc, 65, 75), kGreen);
  Canvex::DeleteCanvas(canvas);
}

TEST_F(ChatHeadCtrlTest, WithoutAHeadTheMaskAloneShowsAndAControlWithoutACanvasDrawsNothing) {
  EXPECT_EQ(head->SetHeadPicture(u"UserDataImage:none.png"), S_OK) << "before it is built: nothing";
  ASSERT_EQ(head->CreateFromLayout(container.Get(), 0), S_OK);
  Canvex::HCANVAS canvas = Draw(60, 70);
  HDC dc = Canvex::GetCanvasHandle(canvas);
  EXPECT_EQ(GetPixel(dc, 1, 1), kWhite) << "the mask";
  EXPECT_EQ(GetPixel(dc, 20, 20), kGreen) << "its window shows what is below";
  Canvex::DeleteCanvas(canvas);

  // An empty control, and one too large for a canvas, draw nothing.
  for (RECT place : {RECT{5, 5, 5, 30}, RECT{0, 0, 20000, 30}}) {
    Ops()->SetRect(&place);
    Standin::ClearJournal();
    const int canvases = Canvex::Standin::LiveCanvases();
    canvas = Draw(60, 70);
    Canvex::DeleteCanvas(canvas);
    EXPECT_EQ(World().JournalCount("canvex", "SetCanvasFilter"), 0u) << place.right;
    EXPECT_EQ(Canvex::Standin::LiveCanvases(), canvases) << place.right;
  }
}

TEST_F(ChatHeadCtrlTest, OnlyItsOwnDrawEventIsDrawnAndMetadataStaysWithIt) {
  ASSERT_EQ(head->CreateFromLayout(container.Get(), 0), S_OK);
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(60, 70, 0);
  LWEventRecord record;
  record.id = LWEvent::Draw;
  record.canvas = canvas;
  record.area = {0, 0, 40, 40};
  LRESULT result = 7;
  Standin::ClearJournal();
  EXPECT_EQ(head->HandleEvent(container.Get(), LWEvent::Draw, nullptr, &record, &result), S_OK);
  EXPECT_EQ(World().JournalCount("canvex", "SetCanvasFilter"), 0u) << "another element's event is passed on";
  EXPECT_EQ(head->HandleEvent(static_cast<ILWObject*>(head.Get()), LWEvent::Draw, nullptr, &record, &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(World().JournalCount("canvex", "SetCanvasFilter"), 1u);
  Canvex::DeleteCanvas(canvas);

  ComPtr<IRZData> bag = host::NewBag();
  bag->SetStr(u"tooltip", u"mine");
  EXPECT_EQ(static_cast<ILWObject*>(head.Get())->SetMetadata(bag.Get()), S_OK);
  EXPECT_EQ(static_cast<ILWObject*>(head.Get())->SetMetadata(nullptr), S_FALSE);
  EXPECT_EQ(LWStandin::Metadata(head->InnerObject(), u"tooltip"), u"");
}

TEST_F(ChatHeadCtrlTest, TheFrameworksTeardownDropsThePictures) {
  const std::size_t live = LWStandin::LiveObjectCount();
  ASSERT_EQ(head->CreateFromLayout(container.Get(), 0), S_OK);
  EXPECT_EQ(LWStandin::LiveObjectCount(), live + 2) << "the head and the mask";
  LWStandin::Destroy(container.Get());
  EXPECT_EQ(LWStandin::LiveObjectCount(), live) << "both went with the element";
}

}  // namespace
