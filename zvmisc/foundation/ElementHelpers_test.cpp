#include "foundation/ElementHelpers.h"

#include "LWTestSupport.h"
#include "foundation/ValuePair.h"

namespace {

using ElementHelpersTest = LWWorldTest;

TEST_F(ElementHelpersTest, FindChildElementQueriesTheDescendantForTheInterface) {
  ComPtr<ILWObject> root;
  ASSERT_EQ(CreateElementFromXtml(u"Zelvo\\MsgBoxEx.xml|MsgBoxEx", root.ReleaseAndGetAddressOf(), nullptr, nullptr, 0),
            S_OK);
  ComPtr<ILWPushButton> button;
  EXPECT_TRUE(FindChildElement<ILWPushButton>(root.Get(), u"Btn_1", button.ReleaseAndGetAddressOf()));
  ComPtr<ILWTextElement> text;
  EXPECT_TRUE(FindChildElement<ILWTextElement>(root.Get(), u"TextStatic", text.ReleaseAndGetAddressOf()));  // nested
  // text still holds TextStatic from the lookup before. ReleaseAndGetAddressOf drops it, so the
  // null checked next comes from the failed query.
  EXPECT_FALSE(FindChildElement<ILWTextElement>(root.Get(), u"Btn_1", text.ReleaseAndGetAddressOf()));  // wrong kind
  EXPECT_FALSE(text);
  EXPECT_FALSE(FindChildElement<ILWObject>(root.Get(), u"Nobody", nullptr));
  // Empties the record of calls made by the lookups above, so that an empty record afterwards
  // speaks for the null name alone.
  LWStandin::ClearCalls(root.Get());
  ComPtr<ILWObject> any;
  EXPECT_FALSE(FindChildElement<ILWObject>(root.Get(), nullptr, any.ReleaseAndGetAddressOf()));
  EXPECT_TRUE(LWStandin::Calls(root.Get()).empty());  // the parent was not asked
  EXPECT_FALSE(FindChildElement<ILWObject>(nullptr, u"Btn_1", any.ReleaseAndGetAddressOf()));
  button.Reset();
  LWStandin::Destroy(root.Get());
}

TEST_F(ElementHelpersTest, CreateElementFromXtmlFillsInThePluginIdAndReportsFailures) {
  // An empty identifier becomes this plug-in's; a given one passes unchanged.
  ComPtr<ILWPanelElement> panel;
  EXPECT_EQ(CreateElementFromXtml<ILWPanelElement>(u"ZVChatFrame.xml|TopToolBar", panel.ReleaseAndGetAddressOf(),
                                                    nullptr, u""),
            S_OK);
  auto calls = World().JournalFind("lw", "Util::LW::RawCreateLWElementByXtml");
  ASSERT_FALSE(calls.empty());
  // The journal holds the arguments as text. The call passed an empty identifier, so finding
  // ZVMisc between the commas shows it was filled in.
  EXPECT_NE(calls.back().args.find(", ZVMisc, "), std::string::npos);
  ComPtr<ILWObject> other;
  EXPECT_EQ(CreateElementFromXtml(u"ZVChatFrame.xml|TopToolBar", other.ReleaseAndGetAddressOf(), nullptr, u"Other", 0),
            E_FAIL);  // "Otherxtml:" is no storage of this world
  EXPECT_NE(World().JournalFind("lw", "Util::LW::RawCreateLWElementByXtml").back().args.find(", Other, "),
            std::string::npos);

  // A missing node or file gives E_FAIL, while a layout lacking the separator or the file name
  // gives E_INVALIDARG. A layout that already starts with "xtml:" is accepted.
  struct Case {
    const char16_t* layout;
    HRESULT expected;
  } cases[] = {
      {u"ZVChatFrame.xml|NoSuchNode", E_FAIL},   {u"NoSuchFile.xml|TopToolBar", E_FAIL},
      {u"ZVChatFrame.xml", E_INVALIDARG},        {u"|TopToolBar", E_INVALIDARG},
      {u"..\\..\\etc\\passwd|x", E_FAIL},        {u"xtml:ZVChatFrame.xml|ZVChat_head", S_OK},
  };
  for (const Case& c : cases) {
    ComPtr<ILWObject> made;
    EXPECT_EQ(CreateElementFromXtml(c.layout, made.ReleaseAndGetAddressOf(), nullptr, nullptr, 0), c.expected)
        << std::string(c.layout, c.layout + std::char_traits<char16_t>::length(c.layout));
    // The out-pointer must agree with the result: an element on success, null on every failure.
    EXPECT_EQ(static_cast<bool>(made), SUCCEEDED(c.expected));
  }
  // An element that does not answer the interface: E_FAIL and null.
  ComPtr<ILWWindowCore> window;
  // Here the layout itself builds, as the panel case above shows; the failure comes from the
  // query, and the element made on the way is released by the helper.
  EXPECT_EQ(CreateElementFromXtml<ILWWindowCore>(u"ZVChatFrame.xml|TopToolBar", window.ReleaseAndGetAddressOf(),
                                                 nullptr, u""),
            E_FAIL);
  EXPECT_FALSE(window);
}

TEST_F(ElementHelpersTest, GetElementInterfaceAndQueryInterfacePtr) {
  ComPtr<ILWObject> root;
  ASSERT_EQ(CreatePluginElementFromXtml<ILWObject>(u"ZVChatFrame.xml|ZVChat_head", root.ReleaseAndGetAddressOf(),
                                                   nullptr),
            S_OK);
  // The pointer carries no reference and must not be released; root keeps it valid up to the
  // Destroy at the end.
  ILWElementOps* ops = GetElementInterface<ILWElementOps>(root.Get());
  ASSERT_TRUE(ops);
  EXPECT_EQ(static_cast<IUnknown*>(ops), static_cast<IUnknown*>(QueryAs<ILWElementOps>(root.Get()).Get()));
  EXPECT_EQ(GetElementInterface<ILWElementOps>(nullptr), nullptr);
  EXPECT_EQ(GetElementInterface<ILWWindowCore>(root.Get()), nullptr);

  QueryInterfacePtr<ILWPanelElement> panel(root.Get());
  EXPECT_TRUE(panel);
  ComPtr<IValuePair> pair;
  CreateValuePairObject(pair.ReleaseAndGetAddressOf());
  // A failed query also clears the remembered source, so assigning the same pointer again would
  // query again instead of being skipped as already held.
  panel = pair.Get();  // not a panel: null
  EXPECT_FALSE(panel);
  panel = nullptr;
  EXPECT_FALSE(panel);
  LWStandin::Destroy(root.Get());
}

TEST_F(ElementHelpersTest, ValuePairAnswersItsInterfacesWithOneObject) {
  ComPtr<IValuePair> pair;
  EXPECT_EQ(CreateValuePairObject(nullptr), E_POINTER);
  ASSERT_EQ(CreateValuePairObject(pair.ReleaseAndGetAddressOf()), S_OK);
  // Starts at a value other than 0, so the check below proves that GetFirst wrote the initial 0.
  DWORD v = 5;
  EXPECT_EQ(pair->GetFirst(&v), S_OK);
  EXPECT_EQ(v, 0u);
  pair->SetFirst(23);
  pair->SetSecond(static_cast<DWORD>(-7));
  pair->GetSecond(&v);
  // The pair stores unsigned values; -7 goes in as 4294967289 and comes back as -7 after the cast.
  EXPECT_EQ(static_cast<LONG>(v), -7);
  EXPECT_EQ(pair->GetFirst(nullptr), E_INVALIDARG);
  EXPECT_EQ(pair->IValuePair_Slot1(0, 0), E_NOTIMPL);
  EXPECT_EQ(pair->IValuePair_Slot4(0, 0, 0), E_NOTIMPL);
  void* p = nullptr;
  ASSERT_EQ(pair->QueryInterface(IID_OF(ILWItemData), &p), S_OK);
  // The item data interface sits at the same address as IValuePair, so no second object was made
  // to answer it.
  EXPECT_EQ(p, static_cast<void*>(pair.Get()));
  // QueryInterface added a reference to a raw pointer, which has no ComPtr to release it.
  static_cast<IUnknown*>(p)->Release();
  EXPECT_EQ(pair->QueryInterface(IID_OF(ILWObject), &p), E_NOINTERFACE);
  // p still held the old address before this query, so null shows that a refused query clears it.
  EXPECT_EQ(p, nullptr);
}

}  // namespace
