#include "publish/ZelvoMessageBoxEx.h"

#include <gmock/gmock.h>

#include "ModuleWorldTest.h"
#include "lw/standin/LWStandin.h"
#include "module/ClassList.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Spells out the mark-up instead of using kTextLinkLabel, so a change of the label or the link
// config makes the tests fail.
std::u16string Link(const std::u16string& address) {
  return u"<link config=\"RSLinkTextHandNode\" label=\"__MsgboxExTextLink\">" + address + u"</link>";
}

// Event sink that notes the id and the strLabel of each element event, enough to tell which link
// was passed on to the caller.
class CEventRecorder : public com::ComObject<ILWElementEventSink> {
 public:
  HRESULT STDMETHODCALLTYPE OnElementEvent(LONG id, ILWObject*, IRZData* arg) override {
    events.emplace_back(id, Util::Data::GetRZDataStr(arg, u"strLabel").str());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnNamedElementEvent(LPCWSTR, ILWObject*, IRZData*) override { return S_OK; }
  // In order of arrival; the link test compares the order too.
  std::vector<std::pair<LONG, std::u16string>> events;
};

const char16_t* const kButtonKeys[] = {u"Zelvo_Button_MsgBoxEx_Ok", u"Zelvo_Button_MsgBoxEx_Cancel",
                                       u"Zelvo_Button_MsgBoxEx_Yes", u"Zelvo_Button_MsgBoxEx_No",
                                       u"Zelvo_Button_MsgBoxEx_Retry"};

// Owns one box per test. A test sets script before Show, and the script stays in place for later
// runs until it is replaced.
class MessageBoxExTest : public ModuleWorldTest {
 protected:
  void SetUp() override {
    ModuleWorldTest::SetUp();
    // Each bundle string is its own key, so a button's caption shows which key was loaded.
    for (const char16_t* key : kButtonKeys) TrellisStandin::SetBundleString(World().PluginId() + u":" + key, key);
    box = World().Create<IZelvoMessageBoxEx>(ClassIds::CZelvoMessageBoxEx);
    ASSERT_TRUE(box);
    // Stands for the modal loop. It returns 0, so a nonzero result seen by a test must come from
    // the box's own m_returnValue and not from the loop.
    LWStandin::SetModalHandler([this](IUnknown*) -> LONG {
      ++runs;
      if (script) script();
      return 0;
    });
  }
  void TearDown() override {
    // Uninitialize unbinds the handlers and releases the elements before the last reference goes.
    // The live-object count below must then be zero, which catches leaked references.
    if (box) QueryAs<ILWObject>(box.Get())->Uninitialize();
    box.Reset();
    LWStandin::Reset();
    EXPECT_EQ(LWStandin::LiveObjectCount(), 0u) << LWStandin::LiveObjectReport();
    ModuleWorldTest::TearDown();
  }

  ComPtr<ILWObject> Element(const char16_t* name) { return LWStandin::Find(box.Get(), name); }
  void Build() { ASSERT_EQ(QueryAs<ILWObject>(box.Get())->CreateFromLayout(nullptr, 0), S_OK); }
  // BoxSize reads this option back. The value stays the same for both measurements of a run,
  // unlike a real text that wraps anew.
  void SetLines(LONG lines) {
    QueryAs<ILWElementOps>(Element(u"TextStatic").Get())->SetOption(LWOption::LineCount, lines);
  }
  LONG Show(UINT type, const char16_t* text = u"message", IRZData** bag = nullptr) {
    // Starts at -1, which the box does not return in these tests, so a result left unwritten would
    // be noticed.
    LONG result = -1;
    EXPECT_EQ(box->DoModal(nullptr, &result, bag, nullptr, text, u"caption", type), S_OK);
    return result;
  }
  // Takes a zero-based index: 0 is Btn_1.
  void Click(int button) {
    const char16_t* names[] = {u"Btn_1", u"Btn_2", u"Btn_3"};
    LWStandin::RaiseEvent(Element(names[button]).Get(), LWEvent::Click);
  }
  // One entry per button, left to right: the caption if visible, "-" if hidden.
  std::vector<std::string> Visible() {
    std::vector<std::string> shown;
    for (const char16_t* name : {u"Btn_1", u"Btn_2", u"Btn_3"}) {
      ComPtr<ILWObject> button = Element(name);
      shown.push_back(LWStandin::Visible(button.Get()) ? Util::Convert::Utf16ToUtf8(LWStandin::Text(button.Get())).str()
                                                       : "-");
    }
    return shown;
  }

  ComPtr<IZelvoMessageBoxEx> box;
  std::function<void()> script;
  // Counts the modal runs, so a test can tell that its scripts were really executed.
  int runs = 0;
};

// Calls the static function directly, without a window. The cases cover text around an address,
// glued prefixes, the characters that end an address, and input that is already escaped.
TEST_F(MessageBoxExTest, MakeLinksWrapsEachAddressWhereItStandsInOnePass) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"see http://a.com now", u"see " + Link(u"http://a.com") + u" now"},
      // overlapping addresses each keep their own text
      {u"http://a.com and http://a.com/x", Link(u"http://a.com") + u" and " + Link(u"http://a.com/x")},
      // a prefix glued to a word is not a link, also when the address stands alone elsewhere
      {u"xhttp://a.com http://a.com", u"xhttp://a.com " + Link(u"http://a.com")},
      {u"_ftp://h/x 9http://h", u"_ftp://h/x 9http://h"},
      {u"ftp://files.example/x\tnext", Link(u"ftp://files.example/x") + u"\tnext"},
      {u"line\nhttp://b.c\rd e", u"line\n" + Link(u"http://b.c\rd") + u" e"},
      {u"\u4e2dhttp://a.b\u4e2d", u"\u4e2d" + Link(u"http://a.b") + u"\u4e2d"},
      {u"mark-up &lt;http://q.r/?a=1&amp;b=2&gt;", u"mark-up &lt;" + Link(u"http://q.r/?a=1&amp;b=2&gt;")},
      {u"", u""},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(CZelvoMessageBoxEx::MakeLinks(text).str(), expected) << Util::Convert::Utf16ToUtf8(text).str();
}

TEST_F(MessageBoxExTest, TheTypeChoosesButtonsValuesIconAndDefaultButton) {
  box->SetWarningFile(u"res:warn.png");
  box->SetErrorFile(u"res:error.png");
  // Only the second of the caller's captions is set; for type 9 that leaves one visible button,
  // which answers 13 + 1 = 14.
  box->SetButtonText2(u"Only");
  struct Case {
    UINT type;
    std::vector<std::string> buttons;
    int click;
    LONG result;
    std::u16string icon;  // empty: hidden
    int defaultButton;
  };
  // The first two rows share a type and differ in the button clicked, giving 1 for OK and 2 for
  // Cancel. Type 0x2 has no layout of its own and falls back to OK.
  const std::vector<Case> cases = {
      {0x31, {"Zelvo_Button_MsgBoxEx_Ok", "Zelvo_Button_MsgBoxEx_Cancel", "-"}, 0, 1, u"res:warn.png", 0},
      {0x31, {"Zelvo_Button_MsgBoxEx_Ok", "Zelvo_Button_MsgBoxEx_Cancel", "-"}, 1, 2, u"res:warn.png", 0},
      {0x123, {"Zelvo_Button_MsgBoxEx_Yes", "Zelvo_Button_MsgBoxEx_No", "Zelvo_Button_MsgBoxEx_Cancel"}, 1, 7, u"", 1},
      {0x2, {"Zelvo_Button_MsgBoxEx_Ok", "-", "-"}, 0, 1, u"", 0},
      {0x14, {"Zelvo_Button_MsgBoxEx_Yes", "Zelvo_Button_MsgBoxEx_No", "-"}, 0, 6, u"res:error.png", 0},
      {0x205, {"Zelvo_Button_MsgBoxEx_Retry", "Zelvo_Button_MsgBoxEx_Cancel", "-"}, 0, 4, u"", 2},
      {0x9, {"-", "Only", "-"}, 1, 14, u"", 0},
      {0x40, {"Zelvo_Button_MsgBoxEx_Ok", "-", "-"}, 0, 1, u"", 0},  // information icon without a file
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
    // The same box serves all cases, so calls recorded in an earlier one would break the check
    // that the other buttons get no default style.
    for (const char16_t* name : {u"Btn_1", u"Btn_2", u"Btn_3"}) LWStandin::ClearCalls(Element(name).Get());
    // The checks run inside the modal handler because they concern the box while it is open, after
    // the type has been applied.
    script = [&] {
      EXPECT_EQ(Visible(), c.buttons);
      ComPtr<ILWObject> image = Element(u"ImageStatic");
      const bool iconShown = (c.type & 0xF0) == 0x30 || (c.type & 0xF0) == 0x10 || (c.type & 0xF0) == 0x40;
      EXPECT_EQ(LWStandin::Visible(image.Get()), iconShown);
      if (iconShown) {
        CRZBSTR file;
        QueryAs<ILWImageElement>(image.Get())->GetImageFile(&file);
        // For type 0x40 no file was set, so the image is visible with an empty file name.
        EXPECT_EQ(file.view(), c.icon);
      }
      const char16_t* names[] = {u"Btn_1", u"Btn_2", u"Btn_3"};
      for (int i = 0; i < 3; ++i) {
        const auto calls = LWStandin::Calls(Element(names[i]).Get());
        if (i == c.defaultButton) {
          EXPECT_THAT(calls, Contains("ILWObject::SetMetadata(style=defaultbutton)"));
          EXPECT_THAT(calls, Contains("ILWElementOps::SetOption(1001,1)"));
        } else {
          EXPECT_THAT(calls, Not(Contains("ILWObject::SetMetadata(style=defaultbutton)")));
        }
      }
      Click(c.click);
    };
    EXPECT_EQ(Show(c.type), c.result);
  }
}

TEST_F(MessageBoxExTest, EscClosesWithTwoUnlessAModifierIsHeldOrItIsDisabled) {
  // The first run ends with OK and leaves 1 behind, which the Esc run that follows must not
  // return.
  script = [this] { Click(0); };
  EXPECT_EQ(Show(0x31), 1);
  // A reused box closed by Esc does not answer the earlier run's button.
  script = [this] {
    // A held modifier must leave the box open, so both are tried before the plain Esc that closes
    // it.
    LWStandin::RaiseMessage(box.Get(), LWMsg::KeyDown, 27, LWMsg::KeyFlagCtrl);
    LWStandin::RaiseMessage(box.Get(), LWMsg::KeyDown, 27, LWMsg::KeyFlagShift);
    EXPECT_TRUE(LWStandin::Visible(box.Get())) << "Ctrl+Esc and Shift+Esc leave the box open";
    LWStandin::RaiseMessage(box.Get(), LWMsg::KeyDown, 27);
    EXPECT_FALSE(LWStandin::Visible(box.Get()));
  };
  EXPECT_EQ(Show(0x31), 2);

  box->SetEnableEscClose(FALSE);
  script = [this] {
    LWStandin::RaiseMessage(box.Get(), LWMsg::KeyDown, 27);
    EXPECT_TRUE(LWStandin::Visible(box.Get()));
    // With Esc disabled the script needs another way out. CloseWithZero also shows that 0 is
    // delivered as a result.
    box->CloseWithZero();
  };
  EXPECT_EQ(Show(0x31), 0);
  EXPECT_EQ(runs, 3);
}

// Expected sizes are the box size less 4 in width and 65 in height. Five lines give 150 + 2 * 16 =
// 182, hence 336,117; from 8 lines on the large size gives 230 - 65 = 165.
TEST_F(MessageBoxExTest, TheBoxSizeFollowsTheNumberOfTextLines) {
  Build();
  const std::pair<LONG, std::string> cases[] = {
      {1, "336,85"}, {3, "336,85"}, {5, "336,117"}, {7, "336,149"}, {8, "336,165"}, {12, "336,165"},
  };
  for (const auto& [lines, size] : cases) {
    SCOPED_TRACE(lines);
    SetLines(lines);
    // Without this a size recorded for the previous line count could satisfy the check.
    LWStandin::ClearCalls(box.Get());
    script = [this] { Click(0); };
    Show(0);
    EXPECT_THAT(LWStandin::Calls(box.Get()), Contains("ILWWindowCore::SetWndSize(" + size + ")"));
  }
  box->SetSmallSize(400, 100);
  box->SetRowOffset(10);
  // One line above three adds one row of 10: 100 + 10 - 65 = 45, and 400 - 4 = 396.
  SetLines(4);
  LWStandin::ClearCalls(box.Get());
  // Uses the script left by the loop above, which clicks the first button.
  Show(0);
  EXPECT_THAT(LWStandin::Calls(box.Get()), Contains("ILWWindowCore::SetWndSize(396,45)"));
}

// Fills a bag with good, missing and mistyped entries, then reads the properties back through the
// getters and finally shows a box built from them.
TEST_F(MessageBoxExTest, TheConfigurationBagSetsEachPropertyItHoldsWithTheRightType) {
  ComPtr<IRZData> bag;
  Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
  bag->SetStr(u"text", u"configured");
  bag->SetDWord(u"type", 0x24);
  bag->SetDWord(u"bottomLeftType", 1);
  bag->SetBool(u"userDefinedLink", TRUE);
  bag->SetStr(u"checkButtonText", u"never again");
  bag->SetStr(u"bottomLeftLink", u"details");
  bag->SetStr(u"buttonText_1", u"one");
  bag->SetStr(u"warningFile", u"w.png");
  const BYTE small[8] = {0x90, 0x01, 0, 0, 0x78, 0, 0, 0};  // 400 x 120
  bag->SetBytes(u"smallSize", small, 8);
  const BYTE wrong[6] = {1, 2, 3, 4, 5, 6};
  bag->SetBytes(u"largeSize", wrong, 6);  // not 8 bytes: ignored
  bag->SetInt(u"rowOffset", -3);
  // GetInt fails on a string entry, so m_maxRows keeps its initial 8, as checked below.
  bag->SetStr(u"maxRows", u"9");  // a string: ignored
  bag->SetBool(u"enableEscClose", FALSE);
  ComPtr<ILWObject> object = QueryAs<ILWObject>(box.Get());
  // A null bag is answered with S_FALSE and changes nothing.
  EXPECT_EQ(object->SetMetadata(nullptr), S_FALSE);
  ASSERT_EQ(object->SetMetadata(bag.Get()), S_OK);

  CRZBSTR text;
  box->GetBoxText(&text);
  EXPECT_EQ(text.view(), u"configured");
  UINT type = 0, bottom = 0;
  box->GetBoxType(&type);
  box->GetBottomLeftType(&bottom);
  EXPECT_EQ(type, 0x24u);
  EXPECT_EQ(bottom, 1u);
  // Starts at a value that is neither TRUE nor FALSE, so a getter that did not write would be
  // noticed.
  BOOL flag = -1;
  box->GetUserDefinedLink(&flag);
  EXPECT_EQ(flag, TRUE);
  box->GetEnableEscClose(&flag);
  EXPECT_EQ(flag, FALSE);
  box->GetCheckButtonText(&text);
  EXPECT_EQ(text.view(), u"never again");
  box->GetButtonText1(&text);
  EXPECT_EQ(text.view(), u"one");
  // buttonText_2 is not in the bag and must still be empty, although the text read before it was
  // not.
  box->GetButtonText2(&text);
  EXPECT_EQ(text.view(), u"");
  box->GetWarningFile(&text);
  EXPECT_EQ(text.view(), u"w.png");
  LONG w = 0, h = 0, n = 0;
  box->GetSmallSize(&w, &h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(LONG(400), LONG(120)));
  box->GetLargeSize(&w, &h);
  // The six-byte entry was ignored, so this is the initial large size.
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(LONG(340), LONG(230)));
  box->GetRowOffset(&n);
  EXPECT_EQ(n, -3);
  box->GetMaxRows(&n);
  EXPECT_EQ(n, 8);
  // The box shown from that bag: type 9 with its one caption, the check box, the icon.
  script = [this] {
    EXPECT_EQ(Visible(), (std::vector<std::string>{"one", "-", "-"}));
    EXPECT_EQ(LWStandin::Text(Element(u"CheckButton").Get()), u"never again");
    EXPECT_TRUE(LWStandin::Visible(Element(u"CheckButton").Get()));
    Click(0);
  };
  ComPtr<IRZData> result;
  // The type passed here replaces the 0x24 from the bag. 0x39 combines the caller's captions (9)
  // with the warning icon (0x30), and the first button answers 13.
  EXPECT_EQ(Show(0x39, u"configured", result.ReleaseAndGetAddressOf()), 13);
  // The bag set bottomLeftType to 1, so the run also returns a result bag for the check state.
  EXPECT_TRUE(result);
  EXPECT_EQ(box->GetBoxText(nullptr), E_INVALIDARG);
  // One missing pointer is enough to refuse the call.
  EXPECT_EQ(box->GetSmallSize(&w, nullptr), E_INVALIDARG);
  EXPECT_EQ(box->GetBoxType(nullptr), E_INVALIDARG);
}

TEST_F(MessageBoxExTest, PlainTextIsEscapedAndLinkedWhileTheCallersMarkupIsShownAsItStands) {
  script = [this] { Click(0); };
  Show(0, u"a<b> & see http://x.y/?q=1&r=2");
  // The ampersand inside the address appears escaped in the link, which shows that escaping
  // happens before linking.
  EXPECT_EQ(LWStandin::Text(Element(u"TextStatic").Get()), u"a&lt;b&gt; &amp; see " + Link(u"http://x.y/?q=1&amp;r=2"));
  box->SetUserDefinedLink(TRUE);
  // Holds a link of the caller's and a bare address. With user-defined links neither is altered,
  // so the bare address stays plain.
  const std::u16string own = u"<link label=\"mine\">here</link> http://x.y";
  Show(0, own.c_str());
  EXPECT_EQ(LWStandin::Text(Element(u"TextStatic").Get()), own);
}

TEST_F(MessageBoxExTest, ALinkTheBoxMadeOpensInTheMessengerAndAnyOtherIsTheCallers) {
  // Empties the list of opened addresses, which is counted below.
  ZVChatExtrasStandin::Reset();
  auto events = com::MakeCom<CEventRecorder>();
  Build();
  ComPtr<ILWElementPart20> source = QueryAs<ILWElementPart20>(box.Get());
  source->AdviseEvent(CZelvoMessageBoxEx::kEventForeignLink, events.Get());
  source->AdviseEvent(CZelvoMessageBoxEx::kEventBottomLeftLink, events.Get());
  script = [&] {
    // Raises a link click with the two fields OnTextLink reads: strLabel decides who handles it,
    // strText is the address.
    auto click = [&](const char16_t* element, const char16_t* label, const char16_t* address) {
      ComPtr<IRZData> bag;
      Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
      bag->SetStr(u"strLabel", label);
      bag->SetStr(u"strText", address);
      LWStandin::RaiseEvent(Element(element).Get(), LWEvent::LinkClick, bag.Get());
    };
    // The box's own label opens the address, a foreign label becomes event 102, and the corner
    // link becomes event 101 whatever its label.
    click(u"TextStatic", u"__MsgboxExTextLink", u"http://x.y/");
    click(u"TextStatic", u"mine", u"http://elsewhere/");
    click(u"BottomLeftLink", u"more", u"");
    Click(0);
  };
  box->SetBottomLeftType(2);
  box->SetBottomLeftLink(u"details");
  Show(0, u"http://x.y/");
  const auto& opened = ZVChatExtrasStandin::OpenedUrls();
  // Exactly one address was opened, so the foreign link and the corner link did not reach the
  // browser.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].url, u"http://x.y/");
  EXPECT_EQ(opened[0].kind, 0u);
  EXPECT_EQ(opened[0].tag, u"");
  EXPECT_THAT(events->events, ElementsAre(std::make_pair(LONG(102), std::u16string(u"mine")),
                                          std::make_pair(LONG(101), std::u16string(u"more"))));
  source->UnadviseEvents(events.Get());
}

// Each run raises a check change, so the cases show that the state is reported only when the check
// button is the chosen corner element.
TEST_F(MessageBoxExTest, TheLowerLeftCornerShowsTheCheckBoxOrTheLinkAndReportsTheCheckState) {
  box->SetCheckButtonText(u"Do not ask again");
  box->SetBottomLeftLink(u"Why?");
  struct Case {
    UINT bottomLeftType;
    bool check, link;
  };
  // Type 7 stands for values the box does not know: neither element is shown.
  for (const Case& c : std::vector<Case>{{0, false, false}, {1, true, false}, {2, false, true}, {7, false, false}}) {
    SCOPED_TRACE(c.bottomLeftType);
    box->SetBottomLeftType(c.bottomLeftType);
    script = [&] {
      EXPECT_EQ(LWStandin::Visible(Element(u"CheckButton").Get()), c.check);
      EXPECT_EQ(LWStandin::Visible(Element(u"BottomLeftLink").Get()), c.link);
      if (c.check) {
        EXPECT_EQ(LWStandin::Text(Element(u"CheckButton").Get()), u"Do not ask again");
      }
      if (c.link) {
        EXPECT_EQ(LWStandin::Text(Element(u"BottomLeftLink").Get()), u"Why?");
      }
      ComPtr<IRZData> changed;
      Util::Data::CreateRZData(changed.ReleaseAndGetAddressOf());
      changed->SetBool(u"bChecked", TRUE);
      LWStandin::RaiseEvent(Element(u"CheckButton").Get(), LWEvent::CheckChanged, changed.Get());
      Click(0);
    };
    ComPtr<IRZData> result;
    Show(0, u"text", result.ReleaseAndGetAddressOf());
    if (c.check) {
      ASSERT_TRUE(result);
      BOOL checked = FALSE;
      EXPECT_EQ(result->GetBool(u"bCheckButtonRetVal", &checked), S_OK);
      EXPECT_EQ(checked, TRUE);
    } else {
      // The state did change in this run, yet without a visible check button no bag is returned.
      EXPECT_FALSE(result);
    }
  }
}

// No Build here: DoModal has to create the window itself on first use.
TEST_F(MessageBoxExTest, ShowMessageBoxWithoutAFrameRunsTheBoxWithoutAParent) {
  script = [this] { Click(1); };
  LONG result = -1;
  // A non-null start value that is never dereferenced. The box must overwrite it with null even
  // though type 1 returns no bag.
  IRZData* bag = reinterpret_cast<IRZData*>(0x1);
  EXPECT_EQ(box->ShowMessageBox(nullptr, &result, &bag, u"msgbox", u"t", u"c", 1), S_OK);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(bag, nullptr);
  // Both styles are expected: "window" is applied at creation, and the caller's style is applied
  // on top of it for the run.
  EXPECT_THAT(LWStandin::Calls(box.Get()), Contains("ILWObject::SetMetadata(style=msgbox)"));
  EXPECT_THAT(LWStandin::Calls(box.Get()), Contains("ILWObject::SetMetadata(style=window)"));
  CRZBSTR title;
  QueryAs<ILWWindowCore>(box.Get())->GetTitle(&title);
  EXPECT_EQ(title.view(), u"c");
}

}  // namespace
