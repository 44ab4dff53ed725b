// Tests of the UI framework stand-in itself: what module code and the module's tests rely
// on beyond "an element answers its interfaces" (layout failures build nothing,
// find-by-name, layout metadata, scripted menus and modal loops, anchors, teardown order).
// Every test starts and ends with no framework object alive.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorldTest.h"
#include "com/ComObject.h"
#include "canvex/Canvex.h"
#include "lw/LW.h"
#include "lw/standin/LWStandin.h"
#include "standin/Journal.h"

namespace {

// Build joins this with "|" and a node name, so Build(u"Tree") asks for "test/LWTest.xml|Tree".
// Tests of bad names or other files spell out the whole string instead.
constexpr char16_t kLayouts[] = u"test/LWTest.xml";

// Cuts each UTF-16 unit down to one char, so only ASCII text comes through intact. That is enough
// for the element names and metadata keys put into logs and failure messages here.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Builds a layout ("File.xml|Node" under the plug-in's layouts) as a new element.
HRESULT BuildNew(const std::u16string& layout, ComPtr<ILWObject>* out, IUnknown* parent = nullptr) {
  // ReleaseAndGetAddressOf drops what *out held before the call, so a failed build cannot leave
  // the caller with an older element.
  return Util::LW::RawCreateLWElementByXtml(layout.c_str(), out->ReleaseAndGetAddressOf(), parent, u"ZVMisc", 0);
}

// A failed build is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then gets a null pointer, so tests that go on to use the element assert it
// first. The caller must also end the tree it built, or TearDown counts it as left alive.
ComPtr<ILWObject> Build(const char16_t* node, IUnknown* parent = nullptr) {
  ComPtr<ILWObject> out;
  EXPECT_EQ(BuildNew(std::u16string(kLayouts) + u"|" + node, &out, parent), S_OK) << Narrow(node);
  return out;
}

ComPtr<ILWElementOps> Ops(IUnknown* element) { return QueryAs<ILWElementOps>(element); }

// Answers -1 when the object has no ILWElementOps, which keeps "not an element" apart from an
// element with 0 children.
LONG ChildCount(IUnknown* element) {
  LONG count = -1;
  if (ComPtr<ILWElementOps> ops = Ops(element)) ops->GetChildCount(&count);
  return count;
}

// Compares the elements behind the pointers, because two interfaces of one element need not share
// an address. The null check keeps two pointers with no element behind them from counting as the
// same.
bool SameElement(IUnknown* a, IUnknown* b) {
  return LWStandin::ElementOf(a) != nullptr && LWStandin::ElementOf(a) == LWStandin::ElementOf(b);
}

// A module-side sink: writes "<id> <name> (<children>)" per event and "gone <name>" per
// destroyed notification, then calls onEvent.
class CRecorder final : public com::ComObject<ILWElementEventSink, ILWElementDestroyedSink> {
 public:
  // The log is borrowed, not owned. Tests declare the vector before the recorder, so it is still
  // there for every line the recorder writes.
  explicit CRecorder(std::vector<std::string>* log) : m_log(log) {}
  // Optional hook for a test to act in the middle of an event, for example to end a modal loop or
  // drop a reference. Left empty, the recorder only logs.
  std::function<void(LONG id, ILWObject* element)> onEvent;

  HRESULT STDMETHODCALLTYPE OnElementEvent(LONG id, ILWObject* element, IRZData*) override {
    // The line is written before onEvent runs, since the hook may release the element. The child
    // count is therefore the one at the moment of the event.
    m_log->push_back(std::to_string(id) + " " + Narrow(LWStandin::Name(element)) + " (" +
                     std::to_string(ChildCount(element)) + ")");
    if (onEvent) onEvent(id, element);
    return S_OK;
  }
  // Events raised by name are accepted but leave no line, so the expected logs hold only numbered
  // events and "gone" lines.
  HRESULT STDMETHODCALLTYPE OnNamedElementEvent(LPCWSTR, ILWObject*, IRZData*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnElementDestroyed(ILWObject* element) override {
    m_log->push_back("gone " + Narrow(LWStandin::Name(element)));
    return S_OK;
  }

 private:
  std::vector<std::string>* m_log;
};

class LWTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so objects left from earlier are
    // not blamed on this test.
    ASSERT_EQ(LWStandin::LiveObjectCount(), 0u) << LWStandin::LiveObjectReport();
  }
  void TearDown() override {
    // Locals of the test body are already gone here, so a ComPtr in the test need not be reset by
    // hand. What still counts is an element kept alive by something else.
    EXPECT_EQ(LWStandin::LiveObjectCount(), 0u) << "framework objects left alive:\n"
                                                << LWStandin::LiveObjectReport();
    // Clears the script a test may have left, such as queued menu choices and the modal handler,
    // so that it cannot answer for the next test. The count above is taken first and so sees the
    // state the test itself left.
    LWStandin::Reset();
    WorldTest::TearDown();
  }
};

// ---------------------------------------------------------------------------------------
// Layouts

TEST_F(LWTest, BuildsTheNodeWithItsChildrenAndAttachesItToTheParent) {
  // Holder comes with one child of its own. That is why the host has two children after the build
  // and the new tree is children[1].
  ComPtr<ILWObject> host = Build(u"Holder");
  ComPtr<ILWObject> tree = Build(u"Tree", host.Get());
  ASSERT_TRUE(tree);
  EXPECT_EQ(LWStandin::Kind(tree.Get()), u"panel");
  // Direct children only: the "Deep" element inside Left is not in the 3.
  EXPECT_EQ(ChildCount(tree.Get()), 3);
  std::vector<ComPtr<ILWObject>> children = LWStandin::Children(host.Get());
  ASSERT_EQ(children.size(), 2u) << "the new element is the parent's last child";
  EXPECT_TRUE(SameElement(children[1].Get(), tree.Get()));
  ComPtr<ILWObject> ok = LWStandin::Find(tree.Get(), u"Ok");
  EXPECT_EQ(LWStandin::Kind(ok.Get()), u"button");
  EXPECT_EQ(LWStandin::Text(ok.Get()), u"OK");
  RECT r = LWStandin::Rect(ok.Get());
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{10, 70, 60, 90}));
  // Destroying the host takes the attached tree with it, so the tree needs no call of its own.
  LWStandin::Destroy(host.Get());
}

TEST_F(LWTest, AFailedLayoutBuildsNothingAndAttachesNothing) {
  // The two codes split the cases: E_INVALIDARG is for a name without both a file and a node part,
  // E_FAIL for a complete name from which nothing can be built.
  struct Case {
    const char* what;
    const char16_t* layout;  // null: a null name
    HRESULT expected;
  };
  const Case cases[] = {
      {"missing file", u"test/NoSuchFile.xml|Tree", E_FAIL},
      {"storage that maps nowhere", u"nowhere:test/LWTest.xml|Tree", E_FAIL},
      {"not a well-formed layout", u"test/Broken.xml|Cut", E_FAIL},
      {"missing node", u"test/LWTest.xml|NoSuchNode", E_FAIL},
      {"node names are matched whole", u"test/LWTest.xml|Tre", E_FAIL},
      {"unknown kind at the top", u"test/LWTest.xml|UnknownTop", E_FAIL},
      {"unknown kind deep inside", u"test/LWTest.xml|UnknownDeep", E_FAIL},
      {"no node part", u"test/LWTest.xml", E_INVALIDARG},
      {"empty node part", u"test/LWTest.xml|", E_INVALIDARG},
      {"empty file part", u"|Tree", E_INVALIDARG},
      {"empty name", u"", E_INVALIDARG},
      {"null name", nullptr, E_INVALIDARG},
  };
  ComPtr<ILWObject> parent = Build(u"Holder");
  ComPtr<ILWObject> target = Build(u"Holder");
  // The baseline is taken with both holders alive. In the "unknown kind deep inside" case, a node
  // built before the unknown one was met and then left behind would raise the count above it.
  const std::size_t liveBefore = LWStandin::LiveObjectCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<ILWObject> made;
    EXPECT_EQ(Util::LW::RawCreateLWElementByXtml(c.layout, made.ReleaseAndGetAddressOf(), parent.Get(), u"ZVMisc", 0),
              c.expected);
    EXPECT_FALSE(made) << "no element is handed out";
    // Loading into an existing element changes nothing on failure either.
    ILWObject* into = target.Get();
    // A non-null pointer passed in means "load into this element". The call must leave both the
    // pointer and the element's single child as they were.
    EXPECT_EQ(Util::LW::RawCreateLWElementByXtml(c.layout, &into, parent.Get(), u"ZVMisc", 0), c.expected);
    EXPECT_EQ(into, target.Get());
    EXPECT_EQ(ChildCount(parent.Get()), 1) << "nothing was attached to the parent";
    EXPECT_EQ(ChildCount(target.Get()), 1);
    EXPECT_EQ(LWStandin::LiveObjectCount(), liveBefore) << LWStandin::LiveObjectReport();
  }
  // The layout name is a good one here, so the error can only come from the null out pointer.
  EXPECT_EQ(Util::LW::RawCreateLWElementByXtml(u"test/LWTest.xml|Tree", nullptr, nullptr, u"ZVMisc", 0), E_POINTER);
  EXPECT_EQ(LWStandin::LiveObjectCount(), liveBefore);
  LWStandin::Destroy(parent.Get());
  LWStandin::Destroy(target.Get());
}

// ---------------------------------------------------------------------------------------
// Find-by-name

TEST_F(LWTest, FindByNameSearchesTheWholeSubtreeDepthFirst) {
  ComPtr<ILWObject> tree = Build(u"Tree");
  ASSERT_TRUE(tree);
  ComPtr<ILWElementOps> root = Ops(tree.Get());
  ComPtr<ILWObject> found;

  // A grandchild inside the first child's subtree comes before a later child of the same name.
  ASSERT_EQ(root->FindChildByName(u"Deep", found.ReleaseAndGetAddressOf()), S_OK);
  // Two elements are named "Deep": one inside Left, with the text "first", and a later direct
  // child of the tree. A search level by level would meet the other one first.
  EXPECT_EQ(LWStandin::Text(found.Get()), u"first");
  ASSERT_EQ(root->FindChildByName(u"Ok", found.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(LWStandin::Kind(found.Get()), u"button");

  // A search from a child stays inside the child's subtree.
  ComPtr<ILWObject> left = LWStandin::Find(tree.Get(), u"Left");
  ASSERT_TRUE(left);
  ComPtr<ILWElementOps> leftOps = Ops(left.Get());
  // "Ok" exists in the tree but outside Left. The pointer is emptied before the call, so the null
  // check after it shows that a failed search hands nothing out.
  EXPECT_EQ(leftOps->FindChildByName(u"Ok", found.ReleaseAndGetAddressOf()), E_FAIL);
  EXPECT_FALSE(found);

  // Descendants only: the element itself is not among them (the control surface's Find
  // includes the root).
  EXPECT_EQ(root->FindChildByName(u"Tree", found.ReleaseAndGetAddressOf()), E_FAIL);
  EXPECT_FALSE(found);
  EXPECT_TRUE(SameElement(LWStandin::Find(tree.Get(), u"Tree").Get(), tree.Get()));

  EXPECT_EQ(root->FindChildByName(u"Nobody", found.ReleaseAndGetAddressOf()), E_FAIL);
  EXPECT_FALSE(found);
  EXPECT_EQ(root->FindChildByName(u"deep", found.ReleaseAndGetAddressOf()), E_FAIL) << "names are case-sensitive";
  EXPECT_EQ(root->FindChildByName(nullptr, found.ReleaseAndGetAddressOf()), E_INVALIDARG);
  EXPECT_EQ(root->FindChildByName(u"Ok", nullptr), E_POINTER);

  // An element appended later is found too.
  ComPtr<ILWObject> late = Build(u"Holder");
  Ops(late.Get())->SetName(u"Late");
  // Appended inside Left, so the root has to go down a level to find it. It now belongs to the
  // tree and goes with the Destroy at the end.
  ASSERT_EQ(leftOps->AppendChild(late.Get()), S_OK);
  ASSERT_EQ(root->FindChildByName(u"Late", found.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_TRUE(SameElement(found.Get(), late.Get()));
  LWStandin::Destroy(tree.Get());
}

// ---------------------------------------------------------------------------------------
// Layout metadata

TEST_F(LWTest, MetadataReadsTheLayoutNodesAttributesAsTheAskedKind) {
  ComPtr<ILWObject> attrs = Build(u"Attrs");
  ASSERT_TRUE(attrs);
  ComPtr<IRZData> meta;
  ASSERT_EQ(attrs->GetMetadata(meta.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_TRUE(meta);

  using namespace Util::Metadata;
  // The ASSERT inside returns from this lambda only: a failing key is reported and the next keys
  // are still read.
  auto text = [&](const char16_t* key, const std::u16string& expected) {
    SCOPED_TRACE(Narrow(key));
    void* value = nullptr;
    ASSERT_EQ(Get(meta.Get(), key, kText, &value), S_OK);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), expected);
    // Get hands out a value that the caller must give back through FreeData, once per successful
    // read.
    FreeData(value);
  };
  text(u"caption", u"Hello");
  text(u"blank", u"");
  text(u"name", u"Attrs");
  // The same "width" is read as a number below. The kind asked for decides the conversion, not the
  // attribute.
  text(u"width", u"120");

  struct Scalar {
    const char16_t* key;
    DWORD kind;
    // long long holds the whole range of all three types. The colour 0x80102030 is 2148540464,
    // which does not fit a LONG.
    long long expected;  // the LONG, DWORD or BOOL read
  };
  const Scalar readable[] = {
      {u"width", kNumber, 120},
      {u"negative", kNumber, -7},
      {u"spaced", kNumber, 12},
      {u"widest", kNumber, 2147483647},
      {u"narrowest", kNumber, -2147483647LL - 1},
      {u"argb", kColor, 0x80102030},
      {u"rgb", kColor, 0xFF102030},  // six digits: opaque
      {u"parts", kColor, 0x80102030},
      {u"on", kBool, TRUE},
      {u"off", kBool, FALSE},
      {u"yes", kBool, TRUE},
      {u"no", kBool, FALSE},
  };
  for (const Scalar& c : readable) {
    SCOPED_TRACE(Narrow(c.key));
    void* value = nullptr;
    ASSERT_EQ(Get(meta.Get(), c.key, c.kind, &value), S_OK);
    ASSERT_NE(value, nullptr);
    // The value has to be read through the type of its kind. Read as a LONG, the colour 0x80102030
    // would come out negative and not match.
    long long got = c.kind == kColor ? static_cast<long long>(*static_cast<DWORD*>(value))
                    : c.kind == kBool ? static_cast<long long>(*static_cast<BOOL*>(value))
                                      : static_cast<long long>(*static_cast<LONG*>(value));
    EXPECT_EQ(got, c.expected);
    FreeData(value);
  }
  void* value = nullptr;
  ASSERT_EQ(Get(meta.Get(), u"area", kRect, &value), S_OK);
  const RECT* area = static_cast<const RECT*>(value);
  EXPECT_EQ((std::vector<LONG>{area->left, area->top, area->right, area->bottom}), (std::vector<LONG>{1, -2, 3, 4}));
  FreeData(value);

  struct Failing {
    const char16_t* key;
    DWORD kind;
  };
  // Each failure belongs to a pair of key and kind, not to the key alone: "blank" reads well as
  // text but not as a number or a BOOL, and "width" is a number but no BOOL.
  const Failing unreadable[] = {
      {u"missing", kText},    {u"missing", kNumber},    {u"caption", kNumber},  {u"blank", kNumber},
      {u"unit", kNumber},     {u"toowide", kNumber},    {u"wrapped", kNumber},  {u"area", kNumber},
      {u"caption", kColor},   {u"shorthex", kColor},    {u"badhex", kColor},    {u"hexprefix", kColor},
      {u"signedhex", kColor}, {u"spacedhex", kColor},   {u"partover", kColor},  {u"partneg", kColor},
      {u"area3", kRect},      {u"area5", kRect},        {u"caption", kRect},    {u"maybe", kBool},
      {u"width", kBool},      {u"blank", kBool},
  };
  for (const Failing& c : unreadable) {
    SCOPED_TRACE(Narrow(c.key) + " as kind " + std::to_string(c.kind));
    // A made-up non-null pointer, so the null check below proves that Get itself cleared it. It
    // must never reach FreeData.
    value = reinterpret_cast<void*>(1);
    EXPECT_EQ(Get(meta.Get(), c.key, c.kind, &value), E_FAIL);
    EXPECT_EQ(value, nullptr);
  }

  // Argument errors, whether or not the key is there.
  for (const char16_t* key : {u"width", u"missing"}) {
    SCOPED_TRACE(Narrow(key));
    value = reinterpret_cast<void*>(1);
    // Kinds 0 and 6 are refused as arguments. For the key "missing" this also shows that the kind
    // is judged before the lookup, which would answer E_FAIL.
    EXPECT_EQ(Get(meta.Get(), key, 0, &value), E_INVALIDARG);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(Get(meta.Get(), key, 6, &value), E_INVALIDARG);
    EXPECT_EQ(Get(meta.Get(), key, kNumber, nullptr), E_INVALIDARG);
    EXPECT_EQ(Get(nullptr, key, kNumber, &value), E_INVALIDARG);
  }
  EXPECT_EQ(Get(meta.Get(), nullptr, kNumber, &value), E_INVALIDARG);
  FreeData(nullptr);  // freeing nothing is allowed
}

// ---------------------------------------------------------------------------------------
// Pop-up menus

TEST_F(LWTest, APopupMenuAnswersTheScriptedChoiceAndZeroWithoutOne) {
  ComPtr<ILWPopupMenu> menu;
  ASSERT_EQ(Util::LW::CreateObject(IID_OF(ILWPopupMenu), IID_OF(ILWPopupMenu), menu.ReleaseAndGetVoidAddressOf()),
            S_OK);
  // The items are laid out for the choices by text. "Delete" appears twice, greyed as 20 and
  // enabled as 21, so the text must pass over 20 and answer 21. "Lock" exists only greyed, so its
  // text answers 0.
  menu->AppendItem(10, u"Copy", 0);
  menu->AppendSeparator();
  menu->AppendItem(20, u"Delete", LWMF_GRAYED);
  menu->AppendItem(21, u"Delete", 0);
  menu->AppendItem(30, u"Lock", LWMF_GRAYED | LWMF_CHECKED);

  struct Case {
    const char* what;
    std::function<void()> script;
    DWORD expected;
  };
  const Case cases[] = {
      {"nothing scripted", [] {}, 0},
      {"by id", [] { LWStandin::QueueMenuChoice(10); }, 10},
      {"by text: the first enabled item", [] { LWStandin::QueueMenuChoiceByText(u"Delete"); }, 21},
      {"by text of a disabled item only", [] { LWStandin::QueueMenuChoiceByText(u"Lock"); }, 0},
      {"by text no item has", [] { LWStandin::QueueMenuChoiceByText(u"Paste"); }, 0},
      {"by the text of a separator", [] { LWStandin::QueueMenuChoiceByText(u""); }, 0},
      {"dismissed", [] { LWStandin::QueueMenuChoice(0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.script();
    // No case expects 99, so an expected 0 shows that TrackPopup wrote the answer.
    DWORD chosen = 99;
    ASSERT_EQ(menu->TrackPopup(nullptr, 0, 0, &chosen), S_OK);
    EXPECT_EQ(chosen, c.expected);
    // The script runs a second time because the first call used up its choice. This round goes
    // through the helper that module code calls, and a further call with nothing queued must
    // answer 0.
    c.script();
    EXPECT_EQ(Util::LW::PopupMenu(menu.Get(), nullptr), c.expected);
    EXPECT_EQ(Util::LW::PopupMenu(menu.Get(), nullptr), 0u) << "each choice answers one menu";
  }

  // Choices are answered in the order they were queued; a failing call takes none.
  LWStandin::QueueMenuChoice(21);
  LWStandin::QueueMenuChoice(10);
  EXPECT_EQ(Util::LW::PopupMenu(nullptr, nullptr), 0u);
  EXPECT_EQ(menu->TrackPopup(nullptr, 0, 0, nullptr), E_POINTER);
  // Had one of the two failing calls taken a choice, this would answer 10 instead of 21. A choice
  // left over from the cases above would also come out here first.
  EXPECT_EQ(Util::LW::PopupMenu(menu.Get(), nullptr), 21u);
  EXPECT_EQ(Util::LW::PopupMenu(menu.Get(), nullptr), 10u);

  // The menu opens below its owner, at the owner rectangle's bottom-left.
  ComPtr<ILWObject> tree = Build(u"Tree");
  ComPtr<ILWObject> ok = LWStandin::Find(tree.Get(), u"Ok");
  // Without this, the popups tracked earlier in the test would be found too and the count of 1
  // would not hold.
  Standin::ClearJournal();
  Util::LW::PopupMenu(menu.Get(), ok.Get());
  std::vector<Standin::JournalEntry> tracked = Standin::JournalFind("lw", "ILWPopupMenu::TrackPopup");
  ASSERT_EQ(tracked.size(), 1u);
  // Ok lies at 10,70,60,90 in the layout, so its left and bottom give 10,90.
  EXPECT_EQ(tracked[0].args, "10,90");

  // Reset drops what a test queued and did not use.
  LWStandin::QueueMenuChoice(10);
  LWStandin::Reset();
  EXPECT_EQ(Util::LW::PopupMenu(menu.Get(), nullptr), 0u);
  LWStandin::Destroy(tree.Get());
}

// ---------------------------------------------------------------------------------------
// Anchors

TEST_F(LWTest, AnAnchorPlacesByOffsetsFromTheChosenEdges) {
  using A = CLWAnchor;
  // The parent is 200 x 100 and does not start at 0,0, so a placement that forgets the parent's
  // origin gives wrong numbers.
  const RECT parent{100, 50, 300, 150};
  struct Case {
    const char* what;
    DWORD flags;
    // With only the right edge chosen, dx counts inwards from it: right is 300 - 10 = 290 and left
    // is 290 - 40 = 250. With both left and right chosen, cx stops being a width and becomes the
    // gap to the right edge: left is 100 + 10 = 110 and right is 300 - 40 = 260. The vertical
    // edges follow the same rule.
    RECT expected;
  };
  // dx 10, dy 5, cx 40, cy 20.
  const Case cases[] = {
      {"left top", A::kLeft | A::kTop, {110, 55, 150, 75}},
      {"right top", A::kRight | A::kTop, {250, 55, 290, 75}},
      {"left bottom", A::kLeft | A::kBottom, {110, 125, 150, 145}},
      {"right bottom", A::kRight | A::kBottom, {250, 125, 290, 145}},
      {"stretched across", A::kLeft | A::kRight | A::kTop, {110, 55, 260, 75}},
      {"stretched down", A::kLeft | A::kTop | A::kBottom, {110, 55, 150, 130}},
      {"stretched both ways", A::kLeft | A::kTop | A::kRight | A::kBottom, {110, 55, 260, 130}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RECT r = CLWAnchor(c.flags, 10, 5, 40, 20).Place(parent);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}));
  }

  // Apply: inside the parent's rectangle, in the parent's coordinates (child rectangles
  // are relative to their parent), through the element's own SetRect.
  ComPtr<ILWObject> tree = Build(u"Tree");
  ComPtr<ILWObject> ok = LWStandin::Find(tree.Get(), u"Ok");
  // The parent is moved away from 0,0 but stays 200 x 100. The child's right is then 200 - 4 = 196
  // and its left 196 - 30 = 166; its bottom is 100 - 6 = 94 and its top 94 - 12 = 82. The 10,20 of
  // the move must not show up in them.
  const RECT moved{10, 20, 210, 120};
  Ops(tree.Get())->SetRect(&moved);
  // Leaves only the calls made by Apply in the list, so the comparison below proves that it made
  // exactly one SetRect.
  LWStandin::ClearCalls(ok.Get());
  ASSERT_EQ(CLWAnchor(A::kRight | A::kBottom, 4, 6, 30, 12).Apply(ok.Get()), S_OK);
  EXPECT_EQ(LWStandin::Calls(ok.Get()), (std::vector<std::string>{"ILWElementOps::SetRect(166,82,196,94)"}));
  RECT r = LWStandin::Rect(ok.Get());
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{166, 82, 196, 94}));

  // Without a parent there is nothing to place in.
  RECT before = LWStandin::Rect(tree.Get());
  EXPECT_EQ(CLWAnchor(A::kLeft | A::kTop, 1, 1, 1, 1).Apply(tree.Get()), E_FAIL);
  EXPECT_EQ(LWStandin::Rect(tree.Get()).left, before.left);
  EXPECT_EQ(CLWAnchor().Apply(nullptr), E_FAIL);
  LWStandin::Destroy(tree.Get());
}

// ---------------------------------------------------------------------------------------
// Modal loops

TEST_F(LWTest, AModalLoopEndsWhenTheScriptedActionEndsIt) {
  ComPtr<ILWObject> dialog = Build(u"Dialog");
  ComPtr<ILWWindow> window = QueryAs<ILWWindow>(dialog.Get());
  ASSERT_TRUE(window);
  // The module's part: the OK button ends the loop with 1.
  std::vector<std::string> log;
  ComPtr<CRecorder> onOk = com::MakeCom<CRecorder>(&log);
  // Runs inside DoModal: the scripted handler raises the click, the button calls this sink, and
  // EndModal sets the loop's result before the handler returns.
  onOk->onEvent = [&](LONG id, ILWObject*) {
    if (id == LWEvent::Click) window->EndModal(1);
  };
  ComPtr<ILWObject> ok = LWStandin::Find(dialog.Get(), u"Ok");
  ASSERT_EQ(QueryAs<ILWElementPart20>(ok.Get())->AdviseEvent(LWEvent::Click, onOk.Get()), S_OK);

  // The user clicks Cancel (nothing bound), then OK; the handler's own answer loses to EndModal's.
  bool shownDuringLoop = false;
  bool handedTheWindow = false;
  // The handler plays the user and runs while DoModal is still on the stack. It refers to locals
  // of this test, so it must not be called after they are gone; the handler set next replaces it.
  LWStandin::SetModalHandler([&](IUnknown* shown) {
    shownDuringLoop = LWStandin::Visible(shown);
    handedTheWindow = SameElement(shown, dialog.Get());
    LWStandin::RaiseEvent(LWStandin::Find(shown, u"Cancel").Get(), LWEvent::Click);
    LWStandin::RaiseEvent(LWStandin::Find(shown, u"Ok").Get(), LWEvent::Click);
    return 7;
  });
  LONG result = -1;
  ASSERT_EQ(window->DoModal(nullptr, &result), S_OK);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(shownDuringLoop);
  EXPECT_TRUE(handedTheWindow);
  EXPECT_FALSE(LWStandin::Visible(dialog.Get())) << "EndModal hides the window";

  // A loop nothing ends answers the handler's result, not the previous loop's EndModal.
  LWStandin::SetModalHandler([](IUnknown*) { return 5; });
  ASSERT_EQ(window->DoModal(nullptr, &result), S_OK);
  EXPECT_EQ(result, 5);

  // No modal loop can run without a handler.
  LWStandin::Reset();
  // Starts at -1 so that the 0 below shows DoModal writing the result even when it fails.
  result = -1;
  EXPECT_EQ(window->DoModal(nullptr, &result), E_FAIL);
  EXPECT_EQ(result, 0);
  // There is still no handler at this point, so the null result pointer is refused before the
  // missing handler is.
  EXPECT_EQ(window->DoModal(nullptr, nullptr), E_POINTER);
  // One line from all the loops: the click on Cancel reached no sink, and the second handler
  // raised nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"4099 Ok (0)"}));
  LWStandin::Destroy(dialog.Get());
}

// ---------------------------------------------------------------------------------------
// Destruction

TEST_F(LWTest, DestroyingRaises4098FirstThenTheChildrenGo) {
  // Each element raises its event while its children are still attached, hence the (3) and (1),
  // and then reports itself gone before its first child starts. The first "Deep" pair is Left's
  // child, the second is the tree's own middle child.
  const std::vector<std::string> expected = {
      "4098 Tree (3)", "gone Tree", "4098 Left (1)", "gone Left", "4098 Deep (0)",
      "gone Deep",     "4098 Deep (0)", "gone Deep", "4098 Ok (0)", "gone Ok",
  };
  // The ways differ in who holds references: the test holds all of them to the end, the last one
  // is dropped in the middle of the first event, or Destroy is never called and the last release
  // does the work.
  enum class Way { kDestroy, kDestroyAndSinkLetsGo, kLastRelease };
  for (Way way : {Way::kDestroy, Way::kDestroyAndSinkLetsGo, Way::kLastRelease}) {
    SCOPED_TRACE(static_cast<int>(way));
    std::vector<std::string> log;
    ComPtr<ILWObject> tree = Build(u"Tree");
    ASSERT_TRUE(tree);
    ComPtr<CRecorder> recorder = com::MakeCom<CRecorder>(&log);
    std::vector<ComPtr<ILWObject>> all = {tree};
    for (const char16_t* name : {u"Left", u"Ok"}) all.push_back(LWStandin::Find(tree.Get(), name));
    for (auto& child : LWStandin::Children(LWStandin::Find(tree.Get(), u"Left").Get())) all.push_back(child);
    // Fetched by position, because a search for "Deep" would give the one inside Left. With it,
    // all five elements of the tree are in the list.
    all.push_back(LWStandin::Children(tree.Get())[1]);
    for (auto& element : all) {
      ASSERT_EQ(QueryAs<ILWElementPart20>(element.Get())->AdviseEvent(LWEvent::Destroying, recorder.Get()), S_OK);
      ASSERT_EQ(Ops(element.Get())->AdviseDestroyed(recorder.Get()), S_OK);
    }

    if (way == Way::kLastRelease) {
      // The list holds a reference to the tree as well, so it has to be emptied first for the
      // Reset below to be the last release.
      all.clear();
      tree.Reset();  // the last reference: the element still announces its end
      EXPECT_EQ(log, expected);
      continue;
    }
    if (way == Way::kDestroyAndSinkLetsGo) {
      // The module drops its pointers when it hears the element go.
      all.clear();
      // The first event is the tree's own, so its last outside reference goes while Destroy is
      // still working on it. On the later events tree is already null and the Reset does nothing.
      recorder->onEvent = [&](LONG, ILWObject*) { tree.Reset(); };
      LWStandin::Destroy(tree.Get());
      EXPECT_EQ(log, expected) << "one destroying event per element, also after its last release";
      recorder->onEvent = nullptr;
      continue;
    }
    LWStandin::Destroy(tree.Get());
    EXPECT_EQ(log, expected);
    // The references in the list keep the destroyed elements in memory, so they can still be asked
    // about their state.
    for (auto& element : all) {
      SCOPED_TRACE(Narrow(LWStandin::Name(element.Get())));
      EXPECT_TRUE(LWStandin::Destroyed(element.Get()));
      EXPECT_EQ(ChildCount(element.Get()), 0);
      ComPtr<ILWObject> parent;
      EXPECT_EQ(Ops(element.Get())->GetParentElement(parent.ReleaseAndGetAddressOf()), E_FAIL);
      EXPECT_EQ(LWStandin::EventSinkCount(element.Get()), 0u);
      EXPECT_EQ(LWStandin::DestroyedSinkCount(element.Get()), 0u);
      std::vector<std::string> calls = LWStandin::Calls(element.Get());
      ASSERT_FALSE(calls.empty());
      // The queries above leave no entry in the list, or Uninitialize would not be the last one.
      EXPECT_EQ(calls.back(), "ILWObject::Uninitialize()");
      // A destroyed element takes no new sinks and is not destroyed twice.
      EXPECT_EQ(QueryAs<ILWElementPart20>(element.Get())->AdviseEvent(LWEvent::Click, recorder.Get()), E_FAIL);
      EXPECT_EQ(Ops(element.Get())->AdviseDestroyed(recorder.Get()), E_FAIL);
    }
    // A second Destroy must add no line to the log.
    LWStandin::Destroy(tree.Get());
    EXPECT_EQ(log, expected);
  }
}

// ---------------------------------------------------------------------------------------
// The selection control, pointer positions and the draw message

// Records the pointer of each message as the element sees it, and the draw messages.
class CMsgRecorder final : public com::ComObject<ILWElementMsgSink> {
 public:
  // Keeps a plain pointer without a reference, so the element must stay alive for as long as
  // messages can arrive.
  explicit CMsgRecorder(IUnknown* element) : m_element(element) {}
  LRESULT STDMETHODCALLTYPE OnElementMessage(ILWObject*, LWMsgRecord* msg, LONG_PTR*, LONG_PTR*, DWORD_PTR c) override {
    if (msg->message == LWMsg::Draw) {
      // The last argument is read as a pointer to the event record only for a draw message, so the
      // message has to be checked first.
      const auto* record = reinterpret_cast<const LWEventRecord*>(c);
      log.push_back("901 at " + std::to_string(record->area.left) + "," + std::to_string(record->area.top));
      return 1;
    }
    // The message carries a point in root coordinates; the helper turns it into the element's own,
    // and that is what gets logged.
    const POINT p = Util::LW::PointInElement(m_element, msg);
    log.push_back(std::to_string(msg->message) + "@" + std::to_string(p.x) + "," + std::to_string(p.y));
    return 1;
  }
  std::vector<std::string> log;

 private:
  IUnknown* m_element;
};

TEST_F(LWTest, AMarqueeKeepsItsSelectionAndReportsTheUsersChanges) {
  ComPtr<ILWSelectionRect> marquee;
  ASSERT_EQ(Util::LW::CreateObject(IID_OF(ILWSelectionRect), IID_OF(ILWSelectionRect), marquee.ReleaseAndGetVoidAddressOf()),
            S_OK);
  std::vector<std::string> log;
  ComPtr<CRecorder> recorder = com::MakeCom<CRecorder>(&log);
  // Bound before the first SetSelectRect, so the empty log after that call really shows silence
  // and not a sink that came too late.
  ASSERT_EQ(QueryAs<ILWElementPart20>(marquee.Get())->AdviseEvent(LWEvent::SelectionChanged, recorder.Get()), S_OK);
  const RECT set{10, 10, 60, 60};
  ASSERT_EQ(marquee->SetSelectRect(&set), S_OK);
  EXPECT_TRUE(log.empty());  // the module's own setting raises nothing
  ASSERT_EQ(marquee->SetAspectRatio(1, 1), S_OK);
  EXPECT_EQ(LWStandin::DragSelection(marquee.Get(), RECT{5, 5, 45, 20}), S_OK);
  RECT got{};
  marquee->GetSelectRect(&got);
  // The drag is 40 wide and 15 high. At 1:1 the height follows the width, so the bottom is 5 + 40
  // = 45 and not 20.
  EXPECT_EQ(got.bottom, 45);  // the aspect holds
  // The whole drag counts as one change.
  EXPECT_EQ(log.size(), 1u);
  LWStandin::Destroy(marquee.Get());
}

TEST_F(LWTest, PointersArriveInRootCoordinatesAndDrawMessagesCarryTheRecord) {
  ComPtr<ILWElementOps> root, pic;
  Util::LW::CreateObject(IID_OF(ILWObject), IID_OF(ILWElementOps), root.ReleaseAndGetVoidAddressOf());
  Util::LW::CreateObject(IID_OF(ILWObject), IID_OF(ILWElementOps), pic.ReleaseAndGetVoidAddressOf());
  // pic starts at 20,30 inside a root at 0,0. The two offsets differ, so swapped axes would show
  // in the logged points.
  const RECT rootRect{0, 0, 100, 100}, picRect{20, 30, 80, 90};
  root->SetRect(&rootRect);
  pic->SetRect(&picRect);
  root->AppendChild(pic.Get());
  ComPtr<CMsgRecorder> sink = com::MakeCom<CMsgRecorder>(pic.Get());
  QueryAs<ILWElementPart12>(pic.Get())->AdviseMessages(sink.Get());

  // Takes the point in the element's own coordinates, so 5,7 comes back from the sink as 5,7.
  LWStandin::PointerMessage(pic.Get(), LWMsg::LeftDown, 5, 7);
  // Sends the point as it stands, so the sink sees 25 - 20 = 5 and 30 - 30 = 0.
  LWStandin::RaiseMessage(pic.Get(), LWMsg::PointerMove, 25, 30);  // root coordinates
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(100, 100, 0);
  // Rendering the root sends pic its draw message. The area in the record starts at pic's place in
  // the root, 20,30.
  LWStandin::Render(root.Get(), canvas);
  Canvex::DeleteCanvas(canvas);
  EXPECT_EQ(sink->log, (std::vector<std::string>{"105@5,7", "101@5,0", "901 at 20,30"}));
  EXPECT_EQ(Util::LW::GetElementFrame(pic.Get()), nullptr);  // shown in no window
  LWStandin::Destroy(root.Get());
}

}  // namespace
