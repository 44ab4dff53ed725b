#include "chat/ZVChatIcon.h"

#include <array>

#include "LWTestSupport.h"
#include "trellis/FS.h"

namespace {

// The listener of the icon: keeps every call.
class CIconListener : public com::ComObject<IRZCallbackKey> {
 public:
  HRESULT STDMETHODCALLTYPE OnCallback(LONG code, DWORD key, IRZData* bag) override {
    calls.push_back({code, key, bag});
    return S_OK;
  }
  struct Call {
    LONG code;
    DWORD key;
    IRZData* bag;  // compared only
  };
  std::vector<Call> calls;
};

class ChatIconTest : public LWWorldTest {
 protected:
  void SetUp() override {
    LWWorldTest::SetUp();
    Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), frame.ReleaseAndGetVoidAddressOf());
    icon = com::MakeCom<CZVChatIcon>();
    ASSERT_TRUE(icon);
    reports = World().InstallFakeService<host::CEJDataReportServiceFake>(IID_OF(IEJDataReportService));
  }
  void TearDown() override {
    icon.Reset();
    frame.Reset();
    LWWorldTest::TearDown();
  }
  HRESULT Build(IUnknown* context = nullptr) {
    return icon->CreateFromLayout(frame.Get(), reinterpret_cast<DWORD_PTR>(context));
  }
  // The pictures shown so far, by their index in the list.
  std::vector<int> Shown(const std::vector<std::u16string>& files) {
    std::vector<int> shown;
    ComPtr<ILWObject> picture = LWStandin::Find(frame.Get(), u"ChatFrameZelvoFlag");
    for (const std::string& call : LWStandin::Calls(picture.Get()))
      for (std::size_t i = 0; i < files.size(); ++i)
        if (call == "ILWImageElement::SetImageFile(" + host::Utf8(files[i]) + ")") shown.push_back(static_cast<int>(i));
    return shown;
  }

  ComPtr<ILWObject> frame;
  ComPtr<CZVChatIcon> icon;
  host::CEJDataReportServiceFake* reports = nullptr;
};

TEST_F(ChatIconTest, EveryPictureShowsForThreeRoundsThenTheFirstStays) {
  struct Case {
    int pictures;
    std::vector<int> shown;  // from CreateFromLayout until the animation ends
  } cases[] = {
      {1, {0, 0, 0}},
      {2, {0, 1, 0, 1, 0, 1, 0, 0}},
      {3, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    icon = com::MakeCom<CZVChatIcon>();
    Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), frame.ReleaseAndGetVoidAddressOf());
    std::vector<std::u16string> files;
    for (int i = 0; i < c.pictures; ++i) {
      files.push_back(u"res:Zelvo\\ZVChatFlag\\flag" + host::Utf16(std::to_string(i + 1)) + u".png");
      EXPECT_EQ(icon->AddPicturePath(files.back().c_str()), S_OK);
    }
    ASSERT_EQ(Build(), S_OK);
    World().Advance(300 * 20);
    EXPECT_EQ(Shown(files), c.shown) << c.pictures;
    EXPECT_EQ(World().Loop().PendingCount(), 0u) << "the timer is gone";
  }
}

TEST_F(ChatIconTest, WithoutPicturesTheTimerRunsAndTicksChangeNothing) {
  ASSERT_EQ(Build(), S_OK);
  World().Advance(3000);
  EXPECT_EQ(World().Loop().PendingCount(), 1u);
  EXPECT_EQ(icon->StopAnimation(), S_OK);
  EXPECT_EQ(World().Loop().PendingCount(), 0u);
  // A picture that arrives later joins; a stopped animation does not start again.
  icon->AddPicturePath(u"res:Zelvo\\ZVChatFlag\\flag1.png");
  World().Advance(3000);
  EXPECT_TRUE(Shown({u"res:Zelvo\\ZVChatFlag\\flag1.png"}).empty());
}

TEST_F(ChatIconTest, AClickStopsTheAnimationTellsTheListenerAndReports) {
  ComPtr<CIconListener> listener = com::MakeCom<CIconListener>();
  ComPtr<IRZData> context = host::NewBag();
  const std::vector<std::u16string> files = {u"res:Zelvo\\ZVChatFlag\\flag1.png", u"res:Zelvo\\ZVChatFlag\\flag2.png"};
  for (const auto& f : files) icon->AddPicturePath(f.c_str());
  EXPECT_EQ(icon->SetEventTarget(listener.Get()), S_OK);
  ASSERT_EQ(Build(context.Get()), S_OK);
  World().Advance(300);
  LWStandin::RaiseMessage(static_cast<ILWObject*>(icon.Get()), LWMsg::ChildClick);
  EXPECT_EQ(Shown(files), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(World().Loop().PendingCount(), 0u);
  ASSERT_EQ(listener->calls.size(), 1u);
  EXPECT_EQ(listener->calls[0].code, -2);
  EXPECT_EQ(listener->calls[0].key, 0u);
  EXPECT_EQ(listener->calls[0].bag, context.Get());
  ASSERT_EQ(reports->Reports().size(), 1u);
  EXPECT_EQ(reports->Reports()[0].reportId, 0x80032B3u);
  EXPECT_EQ(reports->Reports()[0].key, u"4005");
  EXPECT_EQ(reports->Reports()[0].values, (std::array<WORD, 7>{16, 1, 2, 0, 0, 0, 1}));

  // Other messages go to the element; without a listener a click still reports.
  LWStandin::RaiseMessage(static_cast<ILWObject*>(icon.Get()), LWMsg::KeyDown);
  EXPECT_EQ(reports->Reports().size(), 1u);
  icon->SetEventTarget(nullptr);
  LWStandin::RaiseMessage(static_cast<ILWObject*>(icon.Get()), LWMsg::ChildClick);
  EXPECT_EQ(reports->Reports().size(), 2u);
  EXPECT_EQ(listener->calls.size(), 1u);
}

TEST_F(ChatIconTest, AMissingLayoutFailsAndStartsNothing) {
  icon->AddPicturePath(u"res:Zelvo\\ZVChatFlag\\flag1.png");
  TrellisStandin::RemoveStoragePrefix(World().PluginId() + u"xtml:");
  EXPECT_EQ(Build(), E_FAIL);
  EXPECT_EQ(World().Loop().PendingCount(), 0u);
}

TEST_F(ChatIconTest, PicturePathsAreKeptAsGivenAndLogged) {
  TrellisStandin::ClearLog();
  EXPECT_EQ(icon->AddPicturePath(u"res:Zelvo\\ZVChatFlag\\flag1.png"), S_OK);
  EXPECT_EQ(icon->AddPicturePath(u"res:no\\such.png"), S_OK);
  EXPECT_EQ(icon->AddPicturePath(nullptr), E_INVALIDARG);
  std::vector<std::u16string> texts;
  for (const auto& line : TrellisStandin::LogLines()) {
    EXPECT_EQ(line.tag, u"Zelvo|CZVChatIcon");
    texts.push_back(line.text);
  }
  const std::u16string local(FS::ConvertToPureFile(u"res:Zelvo\\ZVChatFlag\\flag1.png").view());
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(texts,
            (std::vector<std::u16string>{u"enter AddPicturePath ========", u"enter AddPicturePath  fileexist " + local,
                                         u"enter AddPicturePath and frash", u"enter AddPicturePath ========",
                                         u"enter AddPicturePath  file not exist", u"enter AddPicturePath and frash"}));
  ASSERT_EQ(Build(), S_OK);
  EXPECT_EQ(Shown({u"res:no\\such.png"}), std::vector<int>{}) << "shown only in its turn";
  World().Advance(300);
  EXPECT_EQ(Shown({u"res:no\\such.png"}), std::vector<int>{0}) << "a missing file is kept unchanged";

  ComPtr<IRZData> bag = host::NewBag();
  bag->SetStr(u"tooltip", u"Zelvo");
  ILWObject* object = static_cast<ILWObject*>(icon.Get());
  EXPECT_EQ(object->SetMetadata(bag.Get()), S_OK);
  EXPECT_EQ(object->SetMetadata(nullptr), S_FALSE);
  EXPECT_EQ(LWStandin::Metadata(icon->InnerObject(), u"tooltip"), u"Zelvo");
}

}  // namespace
