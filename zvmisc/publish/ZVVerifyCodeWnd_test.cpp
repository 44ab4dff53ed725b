#include "publish/ZVVerifyCodeWnd.h"

#include <gmock/gmock.h>

#include "ModuleWorldTest.h"
#include "lw/standin/LWStandin.h"
#include "module/ClassList.h"
#include "publish/VerifyCodePicDownload.h"
#include "trellis/FS.h"

namespace {

using Reply = host::LoopbackHttpServer::Reply;

std::u16string U16(const std::string& text) { return Util::Convert::Utf8ToUtf16(text).str(); }

// A missing buffer gives "<null>", so a comparison can tell it from an empty one, which gives an
// empty string.
std::string BufferBytes(IRZBuffer* buffer) {
  DWORD size = 0;
  BYTE* data = nullptr;
  if (!buffer) return "<null>";
  buffer->GetSize(&size);
  buffer->GetData(&data);
  return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

const char16_t* const kTexts[] = {u"Zelvo_Validate_Title", u"Zelvo_Validate_Prompt", u"Zelvo_Validate_NotClear",
                                  u"Zelvo_Validate_OK",    u"Zelvo_Validate_Cancel", u"Zelvo_Validate_NoCaplock"};

// The user in front of the modal window: the test's script runs inside the modal run.
class VerifyCodeWndTest : public ModuleWorldTest {
 protected:
  void SetUp() override {
    ModuleWorldTest::SetUp();
    ASSERT_TRUE(server.IsRunning());
    // Each string's text is its own key, so a caption check shows which key was loaded.
    for (const char16_t* key : kTexts) TrellisStandin::SetBundleString(World().PluginId() + u":" + key, key);
    World().MapClassId(PublishGuids::VerifyCodePrompt, ClassIds::CZVVerifyCodeWnd);
    // The default reply for the tests that do not replace it; its cookie is the source of the "C1"
    // they expect from Sign.
    server.ServeBody("/code", "\xFF\xD8picture-1", {{"Set-Cookie", "verifysession=C1; path=/"}});
    // The 0 returned here does not decide what the prompt answers: its DoModal reports what OnOK
    // or OnCancel stored.
    LWStandin::SetModalHandler([this](IUnknown* window) -> LONG {
      this->window = window;
      ++modalRuns;
      if (script) script();
      return 0;
    });
  }
  void TearDown() override {
    // The prompt holds its window and elements, so it must be released before the count of live
    // objects is checked.
    prompt.Reset();
    window = nullptr;
    LWStandin::Reset();
    EXPECT_EQ(LWStandin::LiveObjectCount(), 0u) << LWStandin::LiveObjectReport();
    ModuleWorldTest::TearDown();
  }

  ComPtr<IVerifyCodePrompt> Create() {
    ComPtr<IVerifyCodePrompt> made;
    World().CreateObject(PublishGuids::VerifyCodePrompt, IID_OF(IVerifyCodePrompt), made.ReleaseAndGetVoidAddressOf());
    return made;
  }
  // Keeps the prompt in the fixture, so that it can be queried, or shown again, after the modal
  // run. Returns only when the script has ended.
  HRESULT Run(const std::string& path = "/code") {
    prompt = Create();
    if (!prompt) return E_NOINTERFACE;
    return prompt->SetVerifyInfo(U16(server.Url(path)).c_str(), nullptr);
  }

  // Searches below the window of the current modal run, so it is of use only after the handler has
  // set window.
  ComPtr<ILWObject> Element(const char16_t* name) { return LWStandin::Find(window, name); }
  std::u16string PictureFile() {
    ComPtr<ILWImageElement> image = QueryAs<ILWImageElement>(Element(u"ValidateCodeImage").Get());
    CRZBSTR file;
    if (image) image->GetImageFile(&file);
    return std::u16string(file.view());
  }
  // Pumps the loop for at most 5000 ms until the image element has a file. With a picture already
  // shown it returns without waiting for a newer one.
  bool WaitForPicture() {
    return World().Loop().RunRealTime([this] { return !PictureFile().empty(); }, 5000);
  }
  // Raises the change event after setting the text, so that OnInputChanged judges the new content.
  void Type(const std::u16string& text) {
    ComPtr<ILWEditCtrl> edit = QueryAs<ILWEditCtrl>(Element(u"InputEdit").Get());
    ASSERT_TRUE(edit);
    edit->SetEditText(text.c_str());
    LWStandin::RaiseEvent(edit.Get(), CZVVerifyCodeWnd::kEventEditChanged);
  }
  // Packs the key under the name that OnInputKey reads; the event goes to the text box, as a real
  // key press would.
  void PressKey(DWORD key) {
    ComPtr<IRZData> bag;
    Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
    bag->SetDWord(u"key", key);
    LWStandin::RaiseEvent(Element(u"InputEdit").Get(), CZVVerifyCodeWnd::kEventEditKey, bag.Get());
  }
  void Click(const char16_t* name) { LWStandin::RaiseEvent(Element(name).Get(), LWEvent::Click); }
  bool OkEnabled() { return LWStandin::Enabled(Element(u"Btn_OK").Get()); }
  // A hidden window is taken as the sign that the modal run was ended, which lets a script check
  // it before returning.
  bool Ended() { return !LWStandin::Visible(window); }
  std::string Sign() {
    ComPtr<IRZBuffer> buffer;
    EXPECT_EQ(prompt->GetSign(buffer.ReleaseAndGetAddressOf()), S_OK);
    return BufferBytes(buffer.Get());
  }
  std::string Code() {
    ComPtr<IRZBuffer> buffer;
    EXPECT_EQ(prompt->GetVerifyCode(buffer.ReleaseAndGetAddressOf()), S_OK);
    return BufferBytes(buffer.Get());
  }

  host::LoopbackHttpServer server;
  ComPtr<IVerifyCodePrompt> prompt;
  IUnknown* window = nullptr;  // the modal window while the script runs
  int modalRuns = 0;
  std::function<void()> script;
};

TEST_F(VerifyCodeWndTest, ShowsThePictureAndHandsOutTheTypedCodeAndTheCookieAfterOk) {
  script = [this] {
    ASSERT_TRUE(WaitForPicture());
    // Searching backwards from position 0 finds the folder only at the very start, so this is a
    // prefix test.
    EXPECT_EQ(PictureFile().rfind(CVerifyCodePicDownload::PictureFolder().str(), 0), 0u);
    ComPtr<IUnknown> input = Element(u"InputEdit");
    // Other calls may be recorded on the box as well; these three must be among them, in whatever
    // order.
    EXPECT_THAT(LWStandin::Calls(input.Get()),
                ::testing::IsSupersetOf({"ILWElementOps::SetOption(1002,0)", "ILWElementOps::SetOption(1003,-1)",
                                         "ILWElementOps::SetOption(1001,1)"}));
    EXPECT_EQ(LWStandin::Metadata(input.Get(), u"capslocktip"), u"Zelvo_Validate_NoCaplock");
    EXPECT_EQ(LWStandin::Text(Element(u"PromptText").Get()), u"Zelvo_Validate_Prompt");
    EXPECT_EQ(LWStandin::Text(Element(u"ChangePicture").Get()), u"Zelvo_Validate_NotClear");
    EXPECT_EQ(LWStandin::Text(Element(u"Btn_OK").Get()), u"Zelvo_Validate_OK");
    EXPECT_EQ(LWStandin::Text(Element(u"Btn_Cancel").Get()), u"Zelvo_Validate_Cancel");
    CRZBSTR title;
    QueryAs<ILWWindowCore>(window)->GetTitle(&title);
    EXPECT_EQ(title.view(), u"Zelvo_Validate_Title");

    EXPECT_FALSE(OkEnabled());
    Type(u"7");
    EXPECT_TRUE(OkEnabled());
    Type(u"");
    EXPECT_FALSE(OkEnabled());
    PressKey(13);  // Enter while OK is disabled does nothing
    EXPECT_FALSE(Ended());
    Type(u"7q3k");
    // OK is enabled now, so this shows that a key other than kEnterKey does not confirm.
    PressKey(9);
    EXPECT_FALSE(Ended());
    PressKey(13);
    EXPECT_TRUE(Ended());
  };
  ASSERT_EQ(Run(), S_OK);
  EXPECT_EQ(modalRuns, 1);
  EXPECT_NE(prompt->DoModal(), 0);
  EXPECT_EQ(Code(), "7q3k");
  // Only the cookie's value is handed out: of "verifysession=C1; path=/" that is the part between
  // the equals sign and the semicolon.
  EXPECT_EQ(Sign(), "C1");
  EXPECT_EQ(server.RequestsFor("/code").size(), 1u);
  IRZBuffer* none = nullptr;
  EXPECT_EQ(prompt->GetSign(nullptr), E_INVALIDARG);
  EXPECT_EQ(prompt->GetVerifyCode(nullptr), E_INVALIDARG);
  (void)none;
}

TEST_F(VerifyCodeWndTest, CancelAnswersZeroAndKeepsOnlyACodeConfirmedWithOk) {
  script = [this] {
    ASSERT_TRUE(WaitForPicture());
    Type(u"abcd");
    Click(u"Btn_Cancel");
    EXPECT_TRUE(Ended());
  };
  ASSERT_EQ(Run(), S_OK);
  EXPECT_EQ(prompt->DoModal(), 0);
  EXPECT_EQ(Code(), "");  // no OK yet
  EXPECT_EQ(Sign(), "C1");

  // Shown again: OK with a code, then a cancelled third run keeps that code.
  script = [this] {
    ASSERT_TRUE(WaitForPicture());
    Type(u"wxyz");
    Click(u"Btn_OK");
  };
  // The same prompt object is shown again, so whatever its members kept from the first run is
  // still there.
  ASSERT_EQ(prompt->SetVerifyInfo(U16(server.Url("/code")).c_str(), nullptr), S_OK);
  EXPECT_EQ(prompt->DoModal(), 1);
  // Does not wait for a picture: this run is only about the code, and "zzzz" must be dropped by
  // the cancel.
  script = [this] {
    Type(u"zzzz");
    Click(u"Btn_Cancel");
  };
  ASSERT_EQ(prompt->SetVerifyInfo(U16(server.Url("/code")).c_str(), nullptr), S_OK);
  EXPECT_EQ(prompt->DoModal(), 0);
  // OnOK alone writes the typed code, so the value from the second run is still the one returned.
  EXPECT_EQ(Code(), "wxyz");
  EXPECT_EQ(modalRuns, 3);
}

TEST_F(VerifyCodeWndTest, AskingForAnotherPictureDropsTheOneOnItsWay) {
  server.Serve("/code", Reply{200, {{"Set-Cookie", "verifysession=OLD;"}}, "old", 150});
  script = [this] {
    // The first request must have reached the server before its reply is swapped, or no old
    // picture would be on its way.
    ASSERT_TRUE(World().Loop().RunRealTime([this] { return server.Requests().size() == 1; }, 5000));
    server.ServeBody("/code", "new", {{"Set-Cookie", "verifysession=NEW;"}});
    // Two clicks in a row: each withdraws the sink and asks again, which with the opening request
    // makes the three requests counted below.
    LWStandin::RaiseEvent(Element(u"ChangePicture").Get(), CZVVerifyCodeWnd::kEventLinkClick);
    LWStandin::RaiseEvent(Element(u"ChangePicture").Get(), CZVVerifyCodeWnd::kEventLinkClick);
    ASSERT_TRUE(WaitForPicture());
    // Let every fetch end before the checks.
    World().Loop().RunRealTime([this] { return server.Requests().size() == 3; }, 5000);
    // The condition is never true, so the loop runs for the full 50 ms and a late callback has
    // time to show itself.
    World().Loop().RunRealTime([] { return false; }, 50);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(FS::ReadWholeFile(PictureFile(), &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
    // Only the last request still carried the window's sink: one picture was shown.
    std::size_t shown = 0;
    // Adds 1 for each recorded call that begins with the setter's name, whatever file it was
    // given.
    for (const std::string& call : LWStandin::Calls(Element(u"ValidateCodeImage").Get()))
      shown += call.rfind("ILWImageElement::SetImageFile", 0) == 0;
    EXPECT_EQ(shown, 1u);
    Click(u"Btn_Cancel");
  };
  ASSERT_EQ(Run(), S_OK);
  // The cookie must come from the same reply as the picture shown, not from the dropped one.
  EXPECT_EQ(Sign(), "NEW");
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(VerifyCodeWndTest, APictureThatCannotBeFetchedIsLoggedAndTheUserCanStillAnswer) {
  script = [this] {
    // No picture will arrive to end a wait, so the loop simply runs 300 ms, enough for the failure
    // to be reported.
    World().Loop().RunRealTime([] { return false; }, 300);
    EXPECT_EQ(PictureFile(), u"");
    Type(u"1234");
    Click(u"Btn_OK");
  };
  // Emptied first, so that the line found below can only come from this run.
  TrellisStandin::ClearLog();
  ASSERT_EQ(Run("/missing"), S_OK);
  EXPECT_EQ(prompt->DoModal(), 1);
  // A failed download does not touch the cookie, which in a new prompt is still empty.
  EXPECT_EQ(Sign(), "");
  bool logged = false;
  for (const auto& line : TrellisStandin::LogLines())
    logged |= line.tag == u"Zelvo|ValidCode" && line.text == u"CALLBACK_RESULT_FAIL";
  EXPECT_TRUE(logged);
}

TEST_F(VerifyCodeWndTest, APictureWithoutAUsableCookieGivesAnEmptySign) {
  // No semicolon follows the value here, unlike in the other replies. The picture is still
  // delivered, but without a cookie value.
  server.ServeBody("/code", "pic", {{"Set-Cookie", "verifysession=unterminated"}});
  script = [this] {
    ASSERT_TRUE(WaitForPicture());
    Type(u"x");
    Click(u"Btn_OK");
  };
  ASSERT_EQ(Run(), S_OK);
  EXPECT_EQ(Sign(), "");
  EXPECT_EQ(Code(), "x");
}

TEST_F(VerifyCodeWndTest, TheChangeLinkGetsTheHostsLinkStyleOverItsWholeText) {
  auto style = com::MakeCom<host::CLWTextStyleFake>();
  // MakeChangeLink asks the host for a style object and now receives this fake, which records the
  // calls made on it.
  World().RegisterHostClass(IID_OF(ILWTextStyle),
                            [style](REFIID iid, void** out) { return style->QueryInterface(iid, out); });
  const void* link = nullptr;
  script = [&] {
    // Noted during the run, while the window can be searched, and used later only to compare
    // identities.
    link = LWStandin::ElementOf(Element(u"ChangePicture").Get());
    Click(u"Btn_Cancel");
  };
  ASSERT_EQ(Run(), S_OK);
  std::vector<std::string> calls;
  for (const auto& call : style->Calls()) calls.push_back(call.method + "(" + call.args + ")");
  // The caption equals its key, 23 characters long, so the style must cover 0 to 22.
  const std::string last = std::to_string(std::u16string(u"Zelvo_Validate_NotClear").size() - 1);
  // The order counts as well: the style is loaded, named, enabled and given its range before it is
  // attached to the link.
  EXPECT_THAT(calls, ::testing::ElementsAre("LoadThemeStyle(Finger_RSLinkItem)", "SetStyleName(LinkItemChangePicture)",
                                            "Enable(1)", "SetRange(0, " + last + ")", "AttachTo(element)"));
  EXPECT_EQ(LWStandin::ElementOf(static_cast<IUnknown*>(const_cast<void*>(style->AttachedElement()))), link);
  prompt.Reset();
  World().UnregisterHostClass(IID_OF(ILWTextStyle));
}

TEST_F(VerifyCodeWndTest, AWindowThatCannotBeBuiltShowsNothing) {
  // Points the layout prefix at a place with no layouts, so BuildWindow fails before the modal run
  // starts.
  TrellisStandin::SetStoragePrefix(u"sysxtml:", World().StorageRoot() + "/no-layouts");
  EXPECT_EQ(Run(), E_FAIL);
  EXPECT_EQ(modalRuns, 0);
  EXPECT_EQ(prompt->DoModal(), 0);
  // The picture is requested only after the window has been built, so the server must have seen
  // nothing.
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(VerifyCodeWndTest, WithoutItsDownloaderThePromptStillRuns) {
  const CRZStringW blocker = CVerifyCodePicDownload::PictureRoot() + u"ValidatePic";
  ASSERT_TRUE(FS::WriteWholeFile(blocker.view(), "x", 1));  // the picture folder cannot be made
  // Does not wait for a picture, since without a downloader none is ever requested.
  script = [this] {
    Type(u"5555");
    Click(u"Btn_OK");
  };
  ASSERT_EQ(Run(), S_OK);
  // The interface does not offer HasDownloader, so the pointer is cast to the class; this relies
  // on the prompt being the real object.
  EXPECT_FALSE(static_cast<CZVVerifyCodeWnd*>(prompt.Get())->HasDownloader());
  EXPECT_EQ(prompt->DoModal(), 1);
  EXPECT_EQ(Code(), "5555");
  EXPECT_TRUE(server.Requests().empty());
  // Removes the blocking file, so that the picture folder can be made again afterwards.
  FS::DeleteFile(blocker.view());
}

}  // namespace
