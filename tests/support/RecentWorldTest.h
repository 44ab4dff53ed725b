// The world of the recent-contacts tests: a module world with the UI framework's
// teardown check and the stand-in host's message manager and recent list installed
// (host::InstallRecentContacts), the user online, and what the tests of the list build
// with: a list layout, contact nodes in it, a recorder of a node's notifications and a
// recorder of the recent list's DeleteNode broadcast.
//
// The lists a test makes are destroyed at teardown, as the host destroys its pages:
// that is what lets the nodes go (a node and its logic keep each other until then).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "LWTestSupport.h"
#include "contacts/RecentContactInterfaces.h"
#include "ejbase/RecentContacts.h"
#include "lw/LWList.h"
#include "module/ClassList.h"

class RecentWorldTest : public LWWorldTest {
 protected:
  static constexpr DWORD kSelf = CoreAidStandin::kDefaultSelfUin;

  // A node's notifications (element events of 0x10001 and up) as it raised them.
  class CNotificationRecorder : public com::ComObject<ILWElementEventSink> {
   public:
    struct Raised {
      LONG id;
      ComPtr<IRZData> bag;  // a copy; null when the event carried none
    };
    HRESULT STDMETHODCALLTYPE OnElementEvent(LONG id, ILWObject*, IRZData* arg) override {
      raised.push_back({id, host::CopyBag(arg)});
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnNamedElementEvent(LPCWSTR, ILWObject*, IRZData*) override { return S_OK; }
    std::vector<LONG> Ids() const {
      std::vector<LONG> ids;
      for (const Raised& r : raised) ids.push_back(r.id);
      return ids;
    }
    std::vector<Raised> raised;
  };

  // The recent list's listeners: the uins of every DeleteNode broadcast.
  class CRecentListener : public com::ComObject<IRecentContactNodeExt> {
   public:
    HRESULT STDMETHODCALLTYPE DeleteNode(DWORD uin) override {
      deleted.push_back(uin);
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReAddNode(DWORD) override { return S_OK; }
    std::vector<DWORD> deleted;
  };

  void SetUp() override {
    LWWorldTest::SetUp();
    host::InstallRecentContacts(World());
    CoreAidStandin::SetStatus(kSelf, CoreAidStandin::kStatusOnline);
    recentListener = com::MakeCom<CRecentListener>();
    World().Register(IID_OF(IRecentContactNodeExt), static_cast<IRecentContactNodeExt*>(recentListener.Get()));
  }
  // The host's pages go, then its plug-in is shut down: what the module keeps for all
  // nodes goes with the shutdown queue, before the UI framework's check.
  void TearDown() override {
    for (auto& list : m_lists) LWStandin::Destroy(list.Get());
    m_lists.clear();
    recentListener.Reset();
    World().DropFakes();
    TrellisStandin::RunDeadQueue();
    LWWorldTest::TearDown();
  }

  // A list layout of the recent page, 240 x 400.
  ComPtr<ILWObject> MakeList() {
    ComPtr<ILWObject> list;
    Util::LW::CreateObject(IID_OF(IListLayout), IID_OF(ILWObject), list.ReleaseAndGetVoidAddressOf());
    const RECT rect{0, 0, 240, 400};
    if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(list.Get())) ops->SetRect(&rect);
    m_lists.push_back(list);
    return list;
  }
  // A contact node of uin made and placed in list as the recent page extension does,
  // given logic when there is one.
  ComPtr<IContactNodeHost> MakeNode(ILWObject* list, DWORD uin, IRecentContactNodeLogic* logic = nullptr) {
    ComPtr<IContactNodeHost> node = World().Create<IContactNodeHost>(ClassIds::CContactNode);
    if (!node) return node;
    if (ComPtr<ILWObject> element = QueryAs<ILWObject>(node.Get())) element->Initialize(list, 0);
    const RECT rect{0, 0, 240, 54};
    if (ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(node.Get())) ops->SetRect(&rect);
    node->SetUin(uin);
    if (logic) node->SetNodeLogic(logic);
    return node;
  }
  // A recorder of the node's notifications.
  ComPtr<CNotificationRecorder> RecordNotifications(IUnknown* node) {
    ComPtr<CNotificationRecorder> recorder = com::MakeCom<CNotificationRecorder>();
    if (ComPtr<ILWElementPart20> events = QueryAs<ILWElementPart20>(node))
      events->AdviseEventRange(0x10001, 0x10008, recorder.Get());
    return recorder;
  }
  // A contact's status change as the host reports it.
  static ComPtr<IRZData> StatusBag(WORD now, WORD previous) {
    ComPtr<IRZData> bag = host::NewBag();
    bag->SetWord(u"wStatus", now);
    bag->SetWord(u"wPreviousStatus", previous);
    return bag;
  }
  // The lines a framework element recorded that begin with prefix.
  static std::vector<std::string> CallsOf(IUnknown* element, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& call : LWStandin::Calls(element))
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }

  ComPtr<CRecentListener> recentListener;

 private:
  std::vector<ComPtr<ILWObject>> m_lists;
};
