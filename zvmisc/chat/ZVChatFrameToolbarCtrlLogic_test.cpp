/*
 * Runs the tool-bar logic inside a simulated host: the fixture registers fakes for the services
 * and classes the logic looks up, creates the logic through its area, and lets tests raise element
 * events or send notifications. Results are read back from the fakes, from listeners registered as
 * event sinks, and from a shared journal that also gives the order of calls. The extension objects
 * are absent unless a test installs them, so in most tests CreateToolbar stops after the setting
 * and add-buddy buttons, which is enough for the menu tests. The last test needs no tool bar and
 * exercises the block-flag functions alone.
 */
#include "chat/ZVChatFrameToolbarCtrlLogic.h"

#include <gtest/gtest.h>

#include "LWTestSupport.h"
#include "chat/ChatFunctions.h"
#include "ejbase/standin/ChatSessionStandin.h"
#include "foundation/ChatPeer.h"
#include "lw/ReportEvt.h"
#include "zelvo/ZVChatInterfaces.h"
#include "zelvo/standin/ZVChatExtrasStandin.h"

namespace {

constexpr DWORD kPeer = 770001;
const HWND kFrame = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x5150));

// Keeps each report twice: in ids for comparing values, and in the journal so that its position
// relative to other recorded calls can be checked.
class CReportListener : public com::ComObject<ILWReportEvt> {
 public:
  HRESULT STDMETHODCALLTYPE OnReport(LPCWSTR id) override {
    ids.push_back(id);
    Standin::Record("test", "OnReport", Util::Convert::Utf16ToUtf8(id).str());
    return S_OK;
  }
  std::vector<std::u16string> ids;
};

// Gets one entry per notification, so the length of uins shows how often the flag was announced.
class CPreventListener : public com::ComObject<IZVChatPreventFlagEvt> {
 public:
  HRESULT STDMETHODCALLTYPE UpdateZVChatPreventFlag(DWORD uin) override {
    uins.push_back(uin);
    return S_OK;
  }
  std::vector<DWORD> uins;
};

// Stands for the service behind the stop-following command. Handles count up from 1, so none is
// null and a released value tells which request it belonged to.
class CRegistrationFake : public com::ComObject<IHostRegistrationService> {
 public:
  HRESULT STDMETHODCALLTYPE Register(DWORD uin, HWND frame, IRZCallbackKey* done, HANDLE* handle) override {
    registered.push_back({uin, frame});
    // The reference kept here lets a test call the sink after the logic has been destroyed.
    this->done = done;
    *handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(++next));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ReleaseHandle(HANDLE handle) override {
    released.push_back(reinterpret_cast<std::uintptr_t>(handle));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CancelHandle(HANDLE) override { return E_NOTIMPL; }
  std::vector<std::pair<DWORD, HWND>> registered;
  std::vector<std::uintptr_t> released;
  ComPtr<IRZCallbackKey> done;
  std::uintptr_t next = 0;
};

class ToolbarLogicTest : public LWWorldTest {
 protected:
  void SetUp() override {
    LWWorldTest::SetUp();
    // Each string resolves to its own key, so the tests can compare displayed text with the key
    // and need no real wording.
    for (const char16_t* key : {u"ZVChat_SettingMenu_Tooltip", u"ZVChat_SettingMenu_Impeach", u"ZVChat_SettingMenu_Prevent",
                                u"ZVChat_SettingMenu_CancelListen", u"ZVChat_BToolbar_PreventPopTip",
                                u"ZVChat_OKOrCanceWndTitle", u"ZVChat_CF_BEPREVENT_TIP"})
      TrellisStandin::SetBundleString(World().PluginId() + u":" + key, key);
    // The two placeholders are filled in from the peer's account and the signature bag; the
    // report-address test checks the result.
    TrellisStandin::SetBundleString(World().PluginId() + u":ZelvoJuBaoHead",
                                    u"https://report.example/u?account={TargetAccount}&sig={sig}");
    // The menu acts only while the user is online, so online is the starting state and the offline
    // test switches it.
    CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOnline);
    defaultLogic = com::MakeCom<host::CToolbarLogicDefaultFake>();
    // This fake carries kPeer, the peer the logic under test works for.
    defaultLogic->SetFrameType(static_cast<IZVChatFrameTypeEx*>(com::MakeCom<host::CZVFrameTypeFake>(kPeer).Get()));
    World().RegisterHostClass(IID_OF(IChatFrameToolbarCtrlLogic), [this](REFIID iid, void** out) {
      return defaultLogic->QueryInterface(iid, out);
    });
    // Menus are created as usual, but the newest one is also kept, so its items can still be read
    // after the logic has dropped its own reference.
    World().RegisterHostClass(IID_OF(ILWPopupMenu), [this](REFIID iid, void** out) {
      HRESULT hr = Util::LW::CreateObject(IID_OF(ILWPopupMenu), iid, out);
      if (SUCCEEDED(hr)) lastMenu = QueryAs<ILWPopupMenu>(static_cast<IUnknown*>(*out));
      return hr;
    });
    // The service starts without sessions; until a test adds one, the logic falls back to its
    // default flags.
    sessions = com::MakeCom<host::CChatSessionServiceFake>();
    World().RegisterService(IID_OF(IChatSessionService), static_cast<IChatSessionService*>(sessions.Get()));
    reports = com::MakeCom<CReportListener>();
    World().Register(IID_OF(ILWReportEvt), static_cast<ILWReportEvt*>(reports.Get()));
    listener = com::MakeCom<CPreventListener>();
    World().Register(IID_OF(IZVChatPreventFlagEvt), static_cast<IZVChatPreventFlagEvt*>(listener.Get()));

    area = com::MakeCom<host::CToolbarAreaFake>();
    Util::LW::CreateObject(IID_OF(ILWPanelElement), IID_OF(ILWObject), area->m_container.ReleaseAndGetVoidAddressOf());
    area->m_frame = kFrame;
    defaultLogic->SetArea(static_cast<IChatToolbarArea*>(area.Get()));
    ComPtr<IUnknown> made = NewAreaLogic<CZVChatFrameToolbarCtrlLogic, IChatFrameToolbarCtrlLogic>();
    ASSERT_TRUE(made);
    area->AttachAreaLogic(made.Get());
    // The pointer is borrowed: the temporary reference ends with this statement and area->m_logic
    // keeps the object alive. A test that resets m_logic therefore sets this pointer to null
    // first.
    logic = static_cast<CZVChatFrameToolbarCtrlLogic*>(QueryAs<IChatFrameToolbarCtrlLogic>(made.Get()).Get());
  }
  // The logic has to go before the base class takes the world down, because its destructor still
  // unregisters a sink and may look up a service.
  void TearDown() override {
    logic = nullptr;
    lastMenu.Reset();
    extBar.Reset();
    extLayout.Reset();
    context.Reset();
    // SetUp can stop at its assertion, and TearDown runs even then, hence the check.
    if (area) area->m_logic.Reset();
    area.Reset();
    defaultLogic.Reset();
    sessions.Reset();
    LWWorldTest::TearDown();
  }
  IChatFrameToolbarCtrlLogic* Itf() { return logic; }
  ComPtr<ILWObject> Toolbar() { return LWStandin::Find(area->m_container.Get(), u"TopToolBar"); }
  ComPtr<ILWObject> Child(LPCWSTR name) { return LWStandin::Find(area->m_container.Get(), name); }
  // The settings menu with choice picked (and the box answered when given).
  void ChooseFromMenu(DWORD choice, int boxAnswer = 0) {
    // The answers are queued before the click because the handler shows the menu and the box
    // within the RaiseEvent call. A boxAnswer of 0 queues none.
    LWStandin::QueueMenuChoice(choice);
    if (boxAnswer) ZelvoStandin::QueueMessageBoxAnswer(boxAnswer);
    LWStandin::RaiseEvent(Child(u"cbtnChatSetting").Get(), ZVToolbar::kClickEvent);
  }
  // Adds the three extension buttons the host's extension bar would put into the bar.
  void AddExtensionButtons() {
    // For tests in which CreateToolbar stopped early. Buttons added here carry the element ids
    // UpdateExtButtons looks for, but no click handler is bound to them.
    for (const auto& ext : ZVToolbar::kExtensions) {
      ComPtr<ILWElementOps> button;
      Util::LW::CreateObject(IID_OF(ILWPushButton), IID_OF(ILWElementOps), button.ReleaseAndGetVoidAddressOf());
      button->SetName(ext.elementId);
      QueryAs<ILWElementOps>(Toolbar().Get())->AppendChild(button.Get());
    }
  }
  // Reads only the flag aspect, with unset counting as not blocked; a peer blocked just in the
  // host's list gives false here.
  bool Prevented() { return ZelvoStandin::Aspect(kPeer, kPreventFlagAspect).value_or(0) != 0; }
  // The host's extension bar, context and layout objects. Attached to the tool bar, the
  // bar asks for the properties of the three extensions and one other, and shows a
  // button for each extension not hidden.
  void InstallExtensionObjects() {
    // The factories run when CreateToolbar asks for the objects, so extBar, extLayout and context
    // stay null until then.
    World().RegisterHostClass(IID_OF(IChatExtBar), [this](REFIID iid, void** out) {
      extBar = com::MakeCom<host::CChatExtBarFake>();
      // Asking and adding buttons during the attach call is what makes the order in CreateToolbar
      // observable: a filter bound later would not be asked, and buttons looked up earlier would
      // not be found.
      extBar->m_onAttach = [this](IUnknown* element) {
        std::vector<std::u16string> ids;
        for (const auto& ext : ZVToolbar::kExtensions) ids.push_back(ext.elementId);
        ids.push_back(kOtherExtension);
        for (const auto& id : ids) {
          ComPtr<IRZData> props = extBar->AskProperties(id.c_str());
          // Only the presence of the field counts; its value is not read.
          if (props && props->HasField(u"hidden") == S_OK) {
            hiddenExtensions.push_back(id);
            continue;
          }
          ComPtr<ILWElementOps> button;
          Util::LW::CreateObject(IID_OF(ILWPushButton), IID_OF(ILWElementOps), button.ReleaseAndGetVoidAddressOf());
          button->SetName(id.c_str());
          QueryAs<ILWElementOps>(element)->AppendChild(button.Get());
        }
      };
      return extBar->QueryInterface(iid, out);
    });
    World().RegisterHostClass(IID_OF(IChatExtLayout), [this](REFIID iid, void** out) {
      extLayout = com::MakeCom<host::CChatExtLayoutFake>();
      return extLayout->QueryInterface(iid, out);
    });
    World().RegisterHostClass(IID_OF(IChatContentLogic), [this](REFIID iid, void** out) {
      context = com::MakeCom<host::CChatContentLogicFake>();
      return context->QueryInterface(iid, out);
    });
  }
  // A well-formed GUID that is not in the table, so it is hidden for being unknown and not for
  // failing to parse.
  static constexpr char16_t kOtherExtension[] = u"{11111111-2222-3333-4444-555555555555}";
  ComPtr<host::CChatExtBarFake> extBar;
  ComPtr<host::CChatExtLayoutFake> extLayout;
  ComPtr<host::CChatContentLogicFake> context;
  std::vector<std::u16string> hiddenExtensions;

  ComPtr<host::CToolbarLogicDefaultFake> defaultLogic;
  ComPtr<host::CToolbarAreaFake> area;
  ComPtr<host::CChatSessionServiceFake> sessions;
  ComPtr<CReportListener> reports;
  ComPtr<CPreventListener> listener;
  ComPtr<ILWPopupMenu> lastMenu;
  CZVChatFrameToolbarCtrlLogic* logic = nullptr;  // owned by the area
};

// Without InstallExtensionObjects the joint null check in CreateToolbar fails, after both buttons
// have been found and bound. The click on the add-buddy button shows that the binding works
// despite E_FAIL.
TEST_F(ToolbarLogicTest, BuildsSettingAndAddBuddyButtonsAndStopsWithoutTheExtensionBar) {
  // The host's extension objects are not there: the part built before stays.
  EXPECT_EQ(Itf()->CreateToolbar(), E_FAIL);
  ASSERT_TRUE(Toolbar());
  EXPECT_EQ(LWStandin::Metadata(Child(u"cbtnChatSetting").Get(), u"tooltip"), u"ZVChat_SettingMenu_Tooltip");
  EXPECT_TRUE(LWStandin::Visible(Child(u"btnAddOstraBuddy").Get()));

  LWStandin::RaiseEvent(Child(u"btnAddOstraBuddy").Get(), ZVToolbar::kClickEvent);
  auto journal = Standin::Journal();
  // Gives the index of the first entry with that name, or the journal's size when there is none.
  auto at = [&](const std::string& name) {
    return std::find_if(journal.begin(), journal.end(), [&](auto& e) { return e.name == name; }) - journal.begin();
  };
  EXPECT_EQ(reports->ids, std::vector<std::u16string>{u"0x8001f13"});
  EXPECT_LT(at("OnReport"), at("ZVMsg::API::AddBuddyPrivateMsg"));
  // Reading element 0 also proves that the call was made, which the order comparison alone would
  // not: a missing entry would get the highest index and still pass.
  EXPECT_EQ(World().JournalFind("zelvo", "ZVMsg::API::AddBuddyPrivateMsg").at(0).args, "uin=770001");
}

TEST_F(ToolbarLogicTest, BuildsTheExtensionBarIntoTheToolbar) {
  InstallExtensionObjects();
  // The session has to exist before CreateToolbar, since the button state is set at the end of the
  // build and no notification follows in this test.
  sessions->AddSession(kPeer)->m_flags = 0x18;
  ASSERT_EQ(Itf()->CreateToolbar(), S_OK);
  ASSERT_TRUE(extBar && extLayout && context);

  // The layout object is attached under the layout id; the context gets the bar, then
  // the peer; the bar gets the frame type, the layout id and the two kind styles, then
  // is attached to the tool bar, which refreshes its layout and then its extensions.
  EXPECT_EQ(extLayout->m_layoutId, ZVToolbar::kLayoutId);
  LONG frameType = 0;
  EXPECT_EQ(extBar->m_properties->GetInt(u"nChatFrameType", &frameType), S_OK);
  EXPECT_EQ(frameType, 2);
  EXPECT_EQ(LWStandin::ElementOf(extBar->m_element), LWStandin::ElementOf(Toolbar().Get()));
  // Only calls on the extension host and the three fakes are collected, so unrelated journal
  // entries cannot disturb the exact comparison. The fakes' arguments are included, those of the
  // extension host are not.
  std::vector<std::string> order;
  for (const auto& e : Standin::Journal()) {
    if (e.library == "lw" && e.name.rfind("IExtensionHost::", 0) == 0) order.push_back(e.name);
    if (e.library == "host" &&
        (e.name.rfind("CChatExtBarFake::", 0) == 0 || e.name.rfind("CChatExtLayoutFake::", 0) == 0 ||
         e.name.rfind("CChatContentLogicFake::", 0) == 0))
      order.push_back(e.name + "(" + e.args + ")");
  }
  const std::vector<std::string> expected = {
      "CChatExtLayoutFake::SetLayoutId({9D20D179-705F-4BDD-8067-2D6427B53490})",
      "IExtensionHost::AttachLayout",
      "CChatContentLogicFake::SetContentCtrl(ctrl)",
      "CChatContentLogicFake::SetPeerUin(770001)",
      "CChatExtBarFake::GetPropertyBag()",
      "CChatExtBarFake::SetLayoutId({9D20D179-705F-4BDD-8067-2D6427B53490})",
      "CChatExtBarFake::MapKindStyle(Button, ChatFrame_topbar_button)",
      "CChatExtBarFake::MapKindStyle(ComboButton, ChatFrame_topbar_combobutton)",
      "CChatExtBarFake::AdviseEvent(0)",
      "CChatExtBarFake::AttachToElement(element, 0)",
      "IExtensionHost::RefreshLayout",
      "IExtensionHost::RefreshExtensions",
  };
  EXPECT_EQ(order, expected);

  // The bar asked while being attached: only the unknown extension was hidden. The
  // buttons it showed are enabled from the session flags and report their clicks.
  EXPECT_EQ(hiddenExtensions, std::vector<std::u16string>{kOtherExtension});
  const bool enabled[3] = {true, true, false};  // 0x18: bits 0x10 and 0x08
  for (int i = 0; i < 3; ++i) {
    ComPtr<ILWObject> button = Child(ZVToolbar::kExtensions[i].elementId);
    ASSERT_TRUE(button) << i;
    EXPECT_EQ(LWStandin::Enabled(button.Get()), enabled[i]) << i;
    // Raised on all three, the disabled one included: the event goes straight to the bound
    // handler, so each button's report id is checked whatever its state.
    LWStandin::RaiseEvent(button.Get(), ZVToolbar::kExtButtonEvent);
  }
  EXPECT_EQ(reports->ids, (std::vector<std::u16string>{u"0x8001f10", u"0x8001f11", u"0x8001f12"}));

  // The logic's going withdraws it from the bar.
  EXPECT_EQ(extBar->SinkCount(), 1u);
  logic = nullptr;
  area->m_logic.Reset();
  EXPECT_EQ(extBar->SinkCount(), 0u);
}

TEST_F(ToolbarLogicTest, MissingExtensionObjectStopsBeforeTheBarIsSetUp) {
  InstallExtensionObjects();
  // The bar is created before the layout object is missed, so extBar exists, yet no call may have
  // reached it.
  World().UnregisterHostClass(IID_OF(IChatExtLayout));
  EXPECT_EQ(Itf()->CreateToolbar(), E_FAIL);
  ASSERT_TRUE(extBar);
  EXPECT_TRUE(extBar->Calls().empty());
  EXPECT_EQ(World().JournalCount("lw", "IExtensionHost::AttachLayout"), 0u);
}

TEST_F(ToolbarLogicTest, AddBuddyButtonIsHiddenForABuddy) {
  CoreAidStandin::SetBuddy(kPeer);
  // The result is not checked: without extension objects the build fails, but only after the
  // button's visibility has been set.
  Itf()->CreateToolbar();
  EXPECT_FALSE(LWStandin::Visible(Child(u"btnAddOstraBuddy").Get()));
}

TEST_F(ToolbarLogicTest, SessionFlagsEnableTheExtensionButtons) {
  Itf()->CreateToolbar();
  AddExtensionButtons();
  struct Case {
    bool session;
    // 0x1C is 0x10 + 0x08 + 0x04, so all three are on. A session with flags 0 turns all off,
    // whereas no session means the default 5, whose bit 0x04 leaves the third on. The two cases
    // keep a real 0 apart from a missing value.
    DWORD flags;
    bool enabled[3];
  } cases[] = {{true, 0x1C, {true, true, true}}, {true, 0, {false, false, false}}, {false, 0, {false, false, true}},
               {true, 0x10, {true, false, false}}};
  for (const Case& c : cases) {
    // Cleared each round, so a session from an earlier case cannot supply the flags.
    sessions->m_sessions.clear();
    if (c.session) sessions->AddSession(kPeer)->m_flags = c.flags;
    // The refresh works although CreateToolbar failed, because the bar itself was loaded before
    // the failure.
    EXPECT_EQ(static_cast<IZVLogicNotify*>(logic)->Notify(187, nullptr), E_NOTIMPL);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(LWStandin::Enabled(Child(ZVToolbar::kExtensions[i].elementId).Get()), c.enabled[i]) << c.flags << i;
  }
  // The extension states are set per notification, for the peer, in table order.
  const auto& states = World().ExtensionStates();
  // Guards the subtraction below: size() is unsigned, and with fewer than three entries the index
  // would wrap.
  ASSERT_GE(states.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // States pile up over the notifications, so only the last three, those of the final case, are
    // examined.
    const auto& s = states[states.size() - 3 + i];
    EXPECT_EQ(s.point, ZVToolbar::kExtStatePoint);
    EXPECT_EQ(s.extension, ZVToolbar::kExtensions[i].id);
    EXPECT_EQ(s.key, u"default");
    DWORD uin = 0;
    s.value->GetDWord(u"dwUin", &uin);
    EXPECT_EQ(uin, kPeer);
  }
  // Code 194 refreshes too; any other code does nothing.
  const std::size_t count = states.size();
  EXPECT_EQ(static_cast<IZVLogicNotify*>(logic)->Notify(194, nullptr), E_NOTIMPL);
  EXPECT_EQ(World().ExtensionStates().size(), count + 3);
  EXPECT_EQ(static_cast<IZVLogicNotify*>(logic)->Notify(182, nullptr), E_NOTIMPL);
  EXPECT_EQ(World().ExtensionStates().size(), count + 3);
}

TEST_F(ToolbarLogicTest, FilterHidesEveryOtherExtension) {
  // Builds a new pair of bags for each question and returns whether the extension was hidden. A
  // null id leaves guidExtId out altogether.
  auto ask = [&](LPCWSTR id) {
    ComPtr<IRZData> bag, props;
    Util::Data::CreateRZData(bag.ReleaseAndGetAddressOf());
    Util::Data::CreateRZData(props.ReleaseAndGetAddressOf());
    if (id) bag->SetStr(u"guidExtId", id);
    bag->SetData(u"pProperties", props.Get());
    EXPECT_EQ(logic->FilterExtension(bag.Get()), S_OK);
    return props->HasField(u"hidden") == S_OK;
  };
  for (const auto& ext : ZVToolbar::kExtensions) EXPECT_FALSE(ask(ext.elementId));
  // The third extension's id in lower case: it must be kept, which a plain text comparison with
  // the table would not do.
  EXPECT_FALSE(ask(u"{4fb16d0e-eaee-4fda-a858-405f27c00268}"));
  EXPECT_TRUE(ask(u"{11111111-2222-3333-4444-555555555555}"));
  EXPECT_TRUE(ask(u"not a guid"));
  EXPECT_TRUE(ask(nullptr));
  ComPtr<IRZData> bare;
  Util::Data::CreateRZData(bare.ReleaseAndGetAddressOf());
  // With no pProperties there is nowhere to put the answer, and the call must still succeed, as it
  // must with no bag at all.
  EXPECT_EQ(logic->FilterExtension(bare.Get()), S_OK);
  EXPECT_EQ(logic->FilterExtension(nullptr), S_OK);
}

TEST_F(ToolbarLogicTest, BlockToggleOutcomes) {
  struct Case {
    const char* name;
    int answer;
    bool aspect, hostList;
    bool closed, aspectAfter, tip;
  } cases[] = {
      {"cancelled", ZelvoStandin::kIdCancel, false, false, false, false, false},
      {"block", ZelvoStandin::kIdOk, false, false, true, true, true},
      {"unblock", ZelvoStandin::kIdOk, true, false, true, false, false},
      {"host list only", ZelvoStandin::kIdOk, false, true, true, false, false},
  };
  Itf()->CreateToolbar();
  for (const Case& c : cases) {
    // Both lists are set in every round, so no case depends on what the one before it left behind.
    ZelvoStandin::SetAspect(kPeer, kPreventFlagAspect, c.aspect);
    CoreAidStandin::SetPrevented(kPeer, c.hostList);
    listener->uins.clear();
    // The journal and the tips grow throughout the test; each case is judged by the difference
    // from these counts.
    const std::size_t closes = World().JournalCount("zelvo", "ZVCommon::API::CloseZVChatFrame");
    const std::size_t tips = ChatSessionStandin::Tips().size();
    ChooseFromMenu(ZVToolbar::kMenuPrevent, c.answer);
    EXPECT_EQ(World().JournalCount("zelvo", "ZVCommon::API::CloseZVChatFrame") - closes, c.closed ? 1u : 0u) << c.name;
    EXPECT_EQ(Prevented(), c.aspectAfter) << c.name;
    EXPECT_EQ(listener->uins, c.closed ? std::vector<DWORD>{kPeer} : std::vector<DWORD>{}) << c.name;
    ASSERT_EQ(ChatSessionStandin::Tips().size() - tips, c.tip ? 1u : 0u) << c.name;
    if (c.tip) {
      const auto& tip = ChatSessionStandin::Tips().back();
      LONG icon = 0, life = 0;
      tip.bag->GetInt(u"nIconIndex", &icon);
      tip.bag->GetInt(u"nLifetime", &life);
      EXPECT_EQ(tip.uin, kPeer);
      EXPECT_EQ(tip.kind, 2);
      EXPECT_EQ(icon, 2);
      EXPECT_EQ(life, 5000);
      EXPECT_EQ(Util::Data::GetRZDataStr(tip.bag.Get(), u"strText").str(), u"ZVChat_CF_BEPREVENT_TIP");
    }
  }
  // This is the box of the last case, where the peer was already blocked; the text is the same for
  // blocking and unblocking.
  const auto& box = ZelvoStandin::MessageBoxCalls().back();
  EXPECT_EQ(box.text, u"ZVChat_BToolbar_PreventPopTip");
  EXPECT_EQ(box.caption, u"ZVChat_OKOrCanceWndTitle");
  EXPECT_EQ(box.flags, 0x31u);
}

TEST_F(ToolbarLogicTest, BlockingSurvivesTheWindowReleasingTheLogic) {
  Itf()->CreateToolbar();
  // Closing the window releases the area and with it the logic, inside the command.
  ZVChatExtrasStandin::SetCloseChatFrameHandler([this](DWORD) {
    // The handler drops the area's reference while TogglePreventFlag is still running. Only the
    // command's own reference keeps the object alive until it returns.
    logic = nullptr;
    area->m_logic.Reset();
  });
  ChooseFromMenu(ZVToolbar::kMenuPrevent, ZelvoStandin::kIdOk);
  EXPECT_EQ(logic, nullptr);
  // The flag, the notification and the tip all come after the close, so these checks show that the
  // command ran to its end on the copied peer.
  EXPECT_TRUE(Prevented());
  EXPECT_EQ(listener->uins, std::vector<DWORD>{kPeer});
  EXPECT_EQ(ChatSessionStandin::Tips().size(), 1u);
  // Once the command has returned, the last reference is gone and the destructor has withdrawn the
  // event sink.
  EXPECT_TRUE(World().Registrations(IID_OF(IChatFrameToolbarEvt)).empty());
}

TEST_F(ToolbarLogicTest, MenuItemsFollowBlockAndOnlineState) {
  Itf()->CreateToolbar();
  CoreAidStandin::SetPrevented(kPeer);  // blocked in the host's list only
  // Choice 0 matches no command, so the menu is built and shown without anything being carried
  // out.
  ChooseFromMenu(0);
  ASSERT_TRUE(lastMenu);
  LONG count = 0;
  lastMenu->GetItemCount(&count);
  ASSERT_EQ(count, 3);
  DWORD ids[3], flags[3];
  for (LONG i = 0; i < 3; ++i) lastMenu->GetItem(i, &ids[i], nullptr, &flags[i]);
  EXPECT_EQ(ids[0], ZVToolbar::kMenuImpeach);
  EXPECT_EQ(ids[1], ZVToolbar::kMenuPrevent);
  EXPECT_EQ(ids[2], ZVToolbar::kMenuCancelListen);
  EXPECT_EQ(flags[0], 0u);
  // The aspect is unset, so the check mark comes from the host's list alone.
  EXPECT_EQ(flags[1], LWMF_CHECKED);

  // Offline: every item is disabled and a choice does nothing.
  CoreAidStandin::SetStatus(CoreAidStandin::kDefaultSelfUin, CoreAidStandin::kStatusOffline);
  // The queued choice names the block item although it is greyed, so it is the online check after
  // the menu that has to stop the command. No window close may be recorded.
  ChooseFromMenu(ZVToolbar::kMenuPrevent, ZelvoStandin::kIdOk);
  // The menu was created anew for the second click, so lastMenu now holds the greyed items.
  for (LONG i = 0; i < 3; ++i) lastMenu->GetItem(i, nullptr, nullptr, &flags[i]);
  EXPECT_EQ(flags[0] & LWMF_GRAYED, LWMF_GRAYED);
  EXPECT_EQ(flags[2] & LWMF_GRAYED, LWMF_GRAYED);
  EXPECT_EQ(World().JournalCount("zelvo", "ZVCommon::API::CloseZVChatFrame"), 0u);
}

TEST_F(ToolbarLogicTest, ReportAddressEscapesTheAccount) {
  Itf()->CreateToolbar();
  ComPtr<IRZData> sign;
  Util::Data::CreateRZData(sign.ReleaseAndGetAddressOf());
  // This value replaces {sig} in the address template.
  sign->SetStr(u"sig", u"S1G");
  ZVChatExtrasStandin::SetSignFmt(sign.Get());
  ChooseFromMenu(ZVToolbar::kMenuImpeach);  // the peer's account is not known: nothing
  EXPECT_TRUE(ZVChatExtrasStandin::OpenedUrls().empty());

  // The account contains characters that would change the address if copied as they are. The space
  // becomes %20, & becomes %26, = becomes %3D, / becomes %2F, and U+00E9 becomes its two UTF-8
  // bytes, %C3%A9. The embedded sig=x therefore stays part of the account value and does not
  // become a second parameter.
  ZelvoStandin::SetAccountInfo(kPeer, u"Nick", u"Nick", u"a b&sig=x/\u00e9");
  ChooseFromMenu(ZVToolbar::kMenuImpeach);
  ASSERT_EQ(ZVChatExtrasStandin::OpenedUrls().size(), 1u);
  const auto& url = ZVChatExtrasStandin::OpenedUrls()[0];
  EXPECT_EQ(url.url, u"https://report.example/u?account=a%20b%26sig%3Dx%2F%C3%A9&sig=S1G");
  EXPECT_EQ(url.kind, 15u);
  EXPECT_EQ(url.tag, u"ZelvoJubao");
  // The signature must not show up in any log line.
  for (const auto& line : TrellisStandin::LogLines()) EXPECT_EQ(line.text.find(u"S1G"), std::u16string::npos);
  // Letters, digits and the four marks . _ ~ - are left as they are.
  EXPECT_EQ(PercentEncode(u"plain.user_01~-").str(), u"plain.user_01~-");
}

// Follows the handles by number. The first request gets 1; the second releases 1 and gets 2;
// completion clears 2 without a release; the third gets 3, which is still pending when the logic
// goes. The releases must therefore be 1 and 3, never 2.
TEST_F(ToolbarLogicTest, StopFollowingGivesPendingHandlesBack) {
  Itf()->CreateToolbar();
  ChooseFromMenu(ZVToolbar::kMenuCancelListen);  // no registration service: nothing
  ComPtr<CRegistrationFake> reg = com::MakeCom<CRegistrationFake>();
  World().RegisterService(IID_OF(IHostRegistrationService), static_cast<IHostRegistrationService*>(reg.Get()));

  ChooseFromMenu(ZVToolbar::kMenuCancelListen);
  ASSERT_EQ(reg->registered.size(), 1u);
  EXPECT_EQ(reg->registered[0].first, kPeer);
  EXPECT_EQ(reg->registered[0].second, kFrame);
  ChooseFromMenu(ZVToolbar::kMenuCancelListen);  // the first handle goes back first
  EXPECT_EQ(reg->released, std::vector<std::uintptr_t>{1});
  ASSERT_EQ(reg->registered.size(), 2u);

  // A finished request is not given back again; a pending one is, when the logic goes.
  reg->done->OnCallback(0, 0, nullptr);
  ChooseFromMenu(ZVToolbar::kMenuCancelListen);
  EXPECT_EQ(reg->released, std::vector<std::uintptr_t>{1});
  logic = nullptr;
  area->m_logic.Reset();
  EXPECT_EQ(reg->released, (std::vector<std::uintptr_t>{1, 3}));
  // The fake still holds the sink, but its handlers were cleared by the destructor, so a late
  // completion is refused and does not reach the destroyed logic.
  EXPECT_EQ(reg->done->OnCallback(0, 0, nullptr), E_UNEXPECTED);
  reg->done.Reset();
}

// The constructor registers the sink, so this works without CreateToolbar.
TEST_F(ToolbarLogicTest, ToolbarEventTellsOtherPeers) {
  auto regs = World().Registrations(IID_OF(IChatFrameToolbarEvt));
  ASSERT_EQ(regs.size(), 1u);
  ComPtr<IChatFrameToolbarEvt> evt = QueryAs<IChatFrameToolbarEvt>(regs[0].object.Get());
  // Starts as TRUE so that the FALSE for the window's own peer proves the value was written.
  BOOL other = TRUE;
  EXPECT_EQ(evt->IsOtherPeer(kPeer, 0, &other), S_OK);
  EXPECT_FALSE(other);
  EXPECT_EQ(evt->IsOtherPeer(kPeer + 1, 0, &other), S_OK);
  EXPECT_TRUE(other);
  EXPECT_EQ(evt->IsOtherPeer(kPeer, 0, nullptr), E_POINTER);
}

TEST(PreventFlagTest, ToggleFollowsBothListsAndNotifies) {
  // A separate world, because this test does not use the fixture; the flag starts out unset.
  host::HostWorld world;
  ComPtr<CPreventListener> l = com::MakeCom<CPreventListener>();
  world.Register(IID_OF(IZVChatPreventFlagEvt), static_cast<IZVChatPreventFlagEvt*>(l.Get()));
  EXPECT_TRUE(TogglePreventedChatPeer(kPeer));
  EXPECT_TRUE(GetZVChatPreventFlag(kPeer));
  EXPECT_FALSE(TogglePreventedChatPeer(kPeer));
  CoreAidStandin::SetPrevented(kPeer);
  // Being in the host's list makes the peer count as blocked, so the toggle goes to off and
  // returns false, as an ordinary unblock does.
  EXPECT_FALSE(TogglePreventedChatPeer(kPeer));  // the host's list stays; the peer stays blocked
  EXPECT_TRUE(IsPreventedChatPeer(kPeer));
  SetZVChatPreventFlag(kPeer, TRUE);
  // Three toggles and one direct set make four notifications; the third toggle is announced even
  // though the own flag was already off.
  EXPECT_EQ(l->uins, (std::vector<DWORD>{kPeer, kPeer, kPeer, kPeer}));
}

}  // namespace
