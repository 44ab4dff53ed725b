#include "publish/IDAssociateWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LWTestSupport.h"
#include "module/ClassList.h"
#include "win32/WinUser.h"

namespace {

using Callback = host::CCallbackKeyFake;

class MentionWindowTest : public LWWorldTest {
 protected:
  void SetUp() override {
    LWWorldTest::SetUp();
    window = World().Create<IIDAssociateWnd>(ClassIds::CIDAssociateWnd);
    ASSERT_TRUE(window);
    chosen = com::MakeCom<Callback>();
    typed = com::MakeCom<Callback>();
    status = com::MakeCom<Callback>();
    Win32Standin::SetWorkArea({0, 0, 1000, 700});
  }
  void TearDown() override {
    SetFocus(nullptr);
    if (window) LWStandin::Destroy(window.Get());
    window.Reset();
    LWWorldTest::TearDown();
  }

  static ComPtr<IRZArray> Names(std::vector<std::u16string> names) {
    ComPtr<IRZArray> array;
    Util::Data::CreateRZArray(array.ReleaseAndGetAddressOf());
    for (const auto& n : names) array->AddStr(n.c_str());
    return array;
  }
  HRESULT Show(std::vector<std::u16string> names, bool search = false, INT x = 300, INT y = 200) {
    return window->ShowList(x, y, 16, Names(std::move(names)).Get(), nullptr, chosen.Get(), search ? TRUE : FALSE,
                            SW_SHOWNOACTIVATE, typed.Get(), status.Get());
  }
  ComPtr<ILWObject> Element(const char16_t* name) { return LWStandin::Find(window.Get(), name); }
  ComPtr<ILWObject> List() { return Element(u"fetchList"); }
  ComPtr<ILWObject> Edit() { return Element(u"SearchEdit"); }
  bool Shown() { return LWStandin::Visible(window.Get()); }
  LONG Selected() {
    LONG row = -2;
    QueryAs<ILWListCtrl>(List().Get())->GetSelectedRow(&row);
    return row;
  }
  static ComPtr<IRZData> Bag(std::initializer_list<std::pair<const char16_t*, LONG>> fields) {
    ComPtr<IRZData> bag = host::NewBag();
    for (const auto& [key, value] : fields) bag->SetInt(key, value);
    return bag;
  }
  void Hover(LONG row) {
    ComPtr<IRZData> bag = Bag({{u"nItem", row}});
    bag->SetBool(u"bMouseMove", TRUE);
    LWStandin::RaiseEvent(List().Get(), LWEvent::ListHover, bag.Get());
  }
  HWND Handle() {
    HWND h = nullptr;
    QueryAs<ILWWindowCore>(window.Get())->GetWndHandle(&h);
    return h;
  }
  std::vector<std::u16string> Typed() {
    std::vector<std::u16string> texts;
    for (const auto& call : typed->calls) texts.push_back(host::StrOf(call.bag.Get(), u"strInputText"));
    return texts;
  }

  ComPtr<IIDAssociateWnd> window;
  ComPtr<Callback> chosen, typed, status;
};

TEST_F(MentionWindowTest, NamesFillTheListAtMostSevenRowsHighBelowTheCaret) {
  struct Case {
    std::vector<std::u16string> names;
    LONG listHeight;
  } cases[] = {{{u"ann", u"bob", u"cy"}, 60}, {std::vector<std::u16string>(9, u"n"), 140}};
  for (const Case& c : cases) {
    ASSERT_EQ(Show(c.names), S_OK);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(LWStandin::ListRows(List().Get()), c.names);
    EXPECT_EQ(LWStandin::ListSecondTexts(List().Get()), c.names);
    EXPECT_EQ(Selected(), 0);
    const RECT list = LWStandin::Rect(List().Get());
    EXPECT_EQ(list.bottom - list.top, c.listHeight);
    const RECT frame = LWStandin::Rect(window.Get());
    EXPECT_EQ(frame.bottom - frame.top, c.listHeight);  // no search panel
    EXPECT_EQ(frame.left, 296);
    EXPECT_EQ(frame.top, 216);  // below the caret's 16-pixel line
  }
  EXPECT_FALSE(LWStandin::Visible(Element(u"SearchPanel").Get()));
}

TEST_F(MentionWindowTest, TheWindowStaysInsideTheWorkArea) {
  struct Case {
    INT x, y;
    LONG left, top;
  } cases[] = {
      {2, 200, 0, 216},     // x below 4: the left edge
      {990, 200, 820, 216}, // past the right edge: flush with it
      {300, 650, 300 - 4, 650 - 60},  // near the bottom: above the caret
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Show({u"a", u"b", u"c"}, false, c.x, c.y), S_OK);
    const RECT frame = LWStandin::Rect(window.Get());
    EXPECT_EQ(frame.left, c.left) << c.x << "," << c.y;
    EXPECT_EQ(frame.top, c.top) << c.x << "," << c.y;
  }
}

TEST_F(MentionWindowTest, ArrowsMoveWithinTheRowsAndEnterHandsTheRowOn) {
  ASSERT_EQ(Show({u"ann", u"bob", u"cy"}), S_OK);
  struct Step {
    INT key;
    LONG answer;
    LONG selected;
  } steps[] = {{38, 1, 0}, {40, 1, 1}, {40, 1, 2}, {40, 1, 2}, {38, 1, 1}, {65, 0, 1}};
  for (const Step& s : steps) {
    EXPECT_EQ(window->OnListKey(s.key), s.answer) << s.key;
    EXPECT_EQ(Selected(), s.selected) << s.key;
  }
  EXPECT_EQ(window->OnListKey(13), 1);
  EXPECT_FALSE(Shown());
  ASSERT_EQ(chosen->calls.size(), 1u);
  EXPECT_EQ(chosen->calls[0].code, -2);
  EXPECT_EQ(host::StrOf(chosen->calls[0].bag.Get(), u"strSelText"), u"bob");
  LONG index = -1;
  chosen->calls[0].bag->GetInt(u"nSelIndex", &index);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(window->OnListKey(40), 0);  // hidden: keys are not used
}

TEST_F(MentionWindowTest, TheMouseSelectsAndAClickChoosesEscapeOnlyHides) {
  ASSERT_EQ(Show({u"ann", u"bob", u"cy"}), S_OK);
  Hover(2);
  Hover(7);  // not a row
  EXPECT_EQ(Selected(), 2);
  LWStandin::RaiseEvent(List().Get(), LWEvent::ListChoose);
  ASSERT_EQ(chosen->calls.size(), 1u);
  EXPECT_EQ(host::StrOf(chosen->calls[0].bag.Get(), u"strSelText"), u"cy");

  // A click with no row selected chooses row 0; Enter with none only hides.
  ASSERT_EQ(Show({u"ann", u"bob"}), S_OK);
  QueryAs<ILWListCtrl>(List().Get())->SelectRow(-1);
  LWStandin::RaiseEvent(List().Get(), LWEvent::ListChoose);
  ASSERT_EQ(chosen->calls.size(), 2u);
  EXPECT_EQ(host::StrOf(chosen->calls[1].bag.Get(), u"strSelText"), u"ann");
  ASSERT_EQ(Show({u"ann", u"bob"}), S_OK);
  QueryAs<ILWListCtrl>(List().Get())->SelectRow(-1);
  LWStandin::RaiseEvent(List().Get(), LWEvent::ListKey, Bag({{u"key", 13}}).Get());
  EXPECT_FALSE(Shown());
  EXPECT_EQ(chosen->calls.size(), 2u);

  ASSERT_EQ(Show({u"ann"}), S_OK);
  EXPECT_EQ(window->OnListKey(27), 1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(chosen->calls.size(), 2u);
}

TEST_F(MentionWindowTest, NoNamesShowNothingOutsideSearchAndAnUnchoosableRowInSearch) {
  ASSERT_EQ(Show({}), S_OK);
  EXPECT_FALSE(Shown());

  ASSERT_EQ(Show({}, true), S_OK);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(LWStandin::ListRows(List().Get()), std::vector<std::u16string>{u"               No matching name"});
  LWStandin::RaiseEvent(List().Get(), LWEvent::ListChoose);
  EXPECT_TRUE(chosen->calls.empty());
  EXPECT_TRUE(Shown());
  // Keys typed in the search box stay there.
  LWStandin::RaiseEvent(Edit().Get(), LWEvent::KeyDown, Bag({{u"key", 27}}).Get());
  EXPECT_TRUE(Shown());
  // With names, they move the list.
  ASSERT_EQ(Show({u"ann", u"bob"}, true), S_OK);
  LWStandin::RaiseEvent(Edit().Get(), LWEvent::KeyDown, Bag({{u"key", 40}}).Get());
  EXPECT_EQ(Selected(), 1);
  const RECT frame = LWStandin::Rect(window.Get());
  EXPECT_EQ(frame.bottom - frame.top, 40 + 28);  // the search panel above the list
}

TEST_F(MentionWindowTest, AWindowHoldingTheFocusIsNotHidden) {
  ASSERT_EQ(Show({u"ann"}, true), S_OK);
  SetFocus(Handle());
  EXPECT_EQ(window->OnListKey(27), 1);
  LWStandin::RaiseMessage(window.Get(), CIDAssociateWnd::kMsgActivation, 0);
  EXPECT_TRUE(Shown());
  SetFocus(nullptr);
  LWStandin::RaiseMessage(window.Get(), CIDAssociateWnd::kMsgActivation, 1);  // activated: stays
  EXPECT_TRUE(Shown());
  LWStandin::RaiseMessage(window.Get(), CIDAssociateWnd::kMsgActivation, 0);
  EXPECT_FALSE(Shown());
}

TEST_F(MentionWindowTest, ScrollingSendsTheListOneLineWhileShown) {
  EXPECT_EQ(window->ScrollList(1), 0);
  ASSERT_EQ(Show(std::vector<std::u16string>(9, u"n")), S_OK);
  EXPECT_EQ(window->ScrollList(1), 1);
  EXPECT_EQ(window->ScrollList(-3), 1);
  std::vector<std::string> scrolls;
  for (const std::string& call : LWStandin::Calls(List().Get()))
    if (call.rfind("WM_VSCROLL", 0) == 0) scrolls.push_back(call);
  EXPECT_EQ(scrolls, (std::vector<std::string>{"WM_VSCROLL(0)", "WM_VSCROLL(1)"}));
}

TEST_F(MentionWindowTest, ClosingOrDestroyingTheWindowTellsTheStatusCallback) {
  ASSERT_EQ(Show({u"ann"}), S_OK);
  LWStandin::RaiseMessage(window.Get(), CIDAssociateWnd::kMsgClosed);
  EXPECT_FALSE(Shown());
  QueryAs<ILWWindowCore>(window.Get())->CloseWnd();  // message 906
  ASSERT_EQ(status->calls.size(), 2u);
  EXPECT_EQ(status->calls[0].key, 1u);
  EXPECT_EQ(status->calls[1].key, 0u);
  EXPECT_EQ(status->calls[1].code, -2);
  EXPECT_FALSE(status->calls[1].bag);
}

// ---- the search box

TEST_F(MentionWindowTest, TypingSwapsTheButtonsAndHandsOnThePlainTextOncePerChange) {
  ASSERT_EQ(Show({u"ann"}, true), S_OK);
  ComPtr<ILWObject> clear = Element(u"EmptyWordsBtn"), at = Element(u"SearchAtBtn");
  EXPECT_FALSE(LWStandin::Visible(clear.Get()));
  EXPECT_TRUE(LWStandin::Visible(at.Get()));
  LWStandin::TypeText(Edit().Get(), u"a<b>");
  LWStandin::TypeText(Edit().Get(), u"a<b>c");
  EXPECT_TRUE(LWStandin::Visible(clear.Get()));
  EXPECT_FALSE(LWStandin::Visible(at.Get()));
  // The box's rich text carries its font as mark-up; what goes on is the plain text.
  EXPECT_EQ(Typed(), (std::vector<std::u16string>{u"a<b>", u"a<b>c"}));

  LWStandin::RaiseEvent(clear.Get(), LWEvent::Click);
  EXPECT_EQ(Typed().back(), u"");
  EXPECT_EQ(LWStandin::Text(Edit().Get()), u"");
  EXPECT_FALSE(LWStandin::Visible(clear.Get()));
  EXPECT_TRUE(LWStandin::Visible(at.Get()));
  // A notification of another kind, or a hidden window, hands on nothing.
  ComPtr<IRZData> other = host::NewBag();
  other->SetDWord(u"dwNotify", 0x400);
  LWStandin::RaiseEvent(Edit().Get(), LWEvent::EditNotify, other.Get());
  window->OnListKey(27);
  LWStandin::TypeText(Edit().Get(), u"late");
  EXPECT_EQ(typed->calls.size(), 3u);
}

TEST_F(MentionWindowTest, EveryChangeGivesTheTextTheInterfaceFont) {
  for (bool yaHei : {false, true}) {
    CoreAidStandin::SetEnableYaHei(yaHei);
    ASSERT_EQ(Show({u"ann"}, true), S_OK);
    LWStandin::TypeText(Edit().Get(), u"pasted");
    for (bool defaultFormat : {false, true}) {
      const CHARFORMATW format = LWStandin::CharFormat(Edit().Get(), defaultFormat);
      EXPECT_EQ(format.dwMask, CFM_SIZE | CFM_FACE);
      EXPECT_EQ(format.yHeight, 180);
      EXPECT_EQ(std::u16string(format.szFaceName), yaHei ? u"Microsoft YaHei" : u"Tahoma");
    }
  }
}

TEST_F(MentionWindowTest, TheCueShowsInTheEmptyUnfocusedBoxAndEnteringTextSelectsIt) {
  ASSERT_EQ(Show({u"ann"}, true), S_OK);
  EXPECT_EQ(LWStandin::CueText(Edit().Get()), u" Type a name to search");
  auto focus = [&](BOOL gained) {
    ComPtr<IRZData> bag = host::NewBag();
    bag->SetBool(u"bFocus", gained);
    LWStandin::RaiseEvent(Edit().Get(), LWEvent::FocusChange, bag.Get());
  };
  focus(TRUE);
  EXPECT_EQ(LWStandin::CueText(Edit().Get()), u"");
  LWStandin::TypeText(Edit().Get(), u"bo");
  focus(FALSE);
  EXPECT_EQ(LWStandin::CueText(Edit().Get()), u"");  // it holds text
  ComPtr<ILWElementOps> edit = QueryAs<ILWElementOps>(Edit().Get());
  LONG_PTR start = -1, end = -1;
  edit->GetOption(LWOption::SelectionEnd, &end);
  EXPECT_EQ(end, 0);  // the caret at the start
  focus(TRUE);
  edit->GetOption(LWOption::SelectionStart, &start);
  edit->GetOption(LWOption::SelectionEnd, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, -1);  // all of it
}

TEST_F(MentionWindowTest, TheContextMenuOffersWhatTheSelectionAndClipboardAllow) {
  ASSERT_EQ(Show({u"ann"}, true), S_OK);
  ComPtr<ILWElementOps> edit = QueryAs<ILWElementOps>(Edit().Get());
  auto pick = [&](const char16_t* item) {
    LWStandin::QueueMenuChoiceByText(item);
    LWStandin::ClearCalls(Edit().Get());
    LWStandin::RaiseEvent(Edit().Get(), LWEvent::ContextMenu, Bag({{u"x", 10}, {u"y", 20}}).Get());
    std::vector<std::string> sent;
    for (const std::string& call : LWStandin::Calls(Edit().Get()))
      for (UINT message : {WM_CUT, WM_COPY, WM_PASTE})
        if (call.find("SendEditMessage(" + std::to_string(message) + ",") != std::string::npos) sent.push_back(call);
    return sent;
  };
  // An empty box, nothing to paste: nothing can be picked.
  for (const char16_t* item : {u"Cut", u"Copy", u"Paste", u"Select all"}) EXPECT_TRUE(pick(item).empty()) << host::Utf8(item);
  LWStandin::TypeText(Edit().Get(), u"bob");
  edit->SetOption(LWOption::SelectionStart, 1);
  edit->SetOption(LWOption::SelectionEnd, 1);
  EXPECT_TRUE(pick(u"Cut").empty());  // no selection
  edit->SetOption(LWOption::SelectionEnd, 3);
  EXPECT_EQ(pick(u"Cut"), std::vector<std::string>{"ILWRichEditCtrl::SendEditMessage(768,0)"});
  EXPECT_EQ(pick(u"Copy"), std::vector<std::string>{"ILWRichEditCtrl::SendEditMessage(769,0)"});
  LWStandin::SetCanPaste(Edit().Get(), true);
  EXPECT_EQ(pick(u"Paste"), std::vector<std::string>{"ILWRichEditCtrl::SendEditMessage(770,0)"});
  edit->SetOption(LWOption::SelectionStart, 2);
  pick(u"Select all");
  LONG_PTR start = -1, end = 0;
  edit->GetOption(LWOption::SelectionStart, &start);
  edit->GetOption(LWOption::SelectionEnd, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, -1);
}

TEST_F(MentionWindowTest, ThePointerOnTheBoxOrItsClearButtonLightsTheFrames) {
  ASSERT_EQ(Show({u"ann"}, true), S_OK);
  ComPtr<ILWControlCore> frame = QueryAs<ILWControlCore>(Element(u"SearchEditBkgFrame").Get());
  auto picture = [&] {
    CRZBSTR file;
    frame->GetPictureFile(&file);
    return std::u16string(file.view());
  };
  LWStandin::RaiseEvent(Element(u"EmptyWordsBtn").Get(), LWEvent::Activate);
  EXPECT_EQ(picture(), World().PluginId() + u"res:Zelvo\\Search\\Search_RectStyle\\screen_input_focus.lwt");
  LWStandin::RaiseEvent(Edit().Get(), LWEvent::Deactivate);
  EXPECT_EQ(picture(), World().PluginId() + u"res:Zelvo\\Search\\Search_RectStyle\\screen_input_normal.lwt");
}

}  // namespace
