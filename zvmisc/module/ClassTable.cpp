// The class table: every class of the class list in its order, with the creator and
// the contract of each class that is part of this build.
#include <iterator>

#include "chat/ChatFrameFactoryExtEntry.h"
#include "chat/ChatFrameTypeExtEntry.h"
#include "chat/ZVChatFrameMsgCtrlLogic.h"
#include "chat/ZVChatFramePanelCtrlLogic.h"
#include "chat/ZVChatFrameProfileCtrlLogic.h"
#include "chat/ZVChatFramePromptCtrlLogic.h"
#include "chat/ZVChatFrameSidebarLogic.h"
#include "chat/ZVChatFrameToolbarCtrlLogic.h"
#include "chat/ZVChatFrameType.h"
#include "chat/ZVChatHeadCtrl.h"
#include "chat/ZVChatIcon.h"
#include "chat/ZVChatSession.h"
#include "contacts/ContactHead.h"
#include "contacts/ContactNode.h"
#include "contacts/CreateMsgMgrExtEntry.h"
#include "contacts/CreateMsgNodeExtEntry.h"
#include "contacts/Logic4Zelvo.h"
#include "contacts/MsgRouteFilterExtEntry.h"
#include "contacts/RecentContactNodeLogic.h"
#include "contacts/RecentPageExt.h"
#include "contacts/ZVChatMsgNode.h"
#include "contacts/ZVChatMsgObjMgr.h"
#include "headedit/CHFramePackage.h"
#include "module/ModuleTesting.h"
#include "module/ZVMiscModule.h"
#include "panel/MainPanelServiceBarExtEntry.h"
#include "publish/SharePicCheckBtnExtEntry.h"
#include "publish/IDAssociateWnd.h"
#include "publish/RZQcItemCtrl.h"
#include "publish/VerifyCodePicDownload.h"
#include "publish/ZelvoVideoLogicHelper.h"
#include "publish/ZelvoVideoPlayWnd.h"
#include "publish/ZelvoVideoPreviewWnd.h"
#include "publish/ZVVerifyCodeWnd.h"
#include "publish/ZelvoMessageBoxEx.h"
#include "settings/PrivacySettingPage.h"
#include "settings/PrivacySettingReportCodec.h"
#include "settings/SettingCenter.h"
#include "settings/SettingWnd.h"

namespace zvmisc {
namespace {

// Built<ClassName::X>::type is the class of entry X when it is part of this build.
template <ClassName>
struct Built;
// Built has no general definition, so only the names listed below have a type. The leading ::
// picks the global class of that name. The order of the lines does not matter, but they must all
// precede g_table, whose entries ask for Built<N>::type.
#define ZV_BUILT_CLASS(Name)      \
  template <>                     \
  struct Built<ClassName::Name> { \
    using type = ::Name;          \
  };

// The classes of this build, one line each with the class's table name (which is its
// C++ name). A name that is not in the class list, or names no class, does not compile.
ZV_BUILT_CLASS(CZVChatFrameMsgCtrlLogic)
ZV_BUILT_CLASS(CZVChatFramePanelCtrlLogic)
ZV_BUILT_CLASS(CZVChatFrameToolbarCtrlLogic)
ZV_BUILT_CLASS(CZVChatFrameType)
ZV_BUILT_CLASS(CZVChatSession)
ZV_BUILT_CLASS(CMsgRouteFilterExtEntry)
ZV_BUILT_CLASS(CSharePicCheckBtnExtEntry)
ZV_BUILT_CLASS(CChatFrameFactoryExtEntry)
ZV_BUILT_CLASS(CChatFrameTypeExtEntry)
ZV_BUILT_CLASS(CVerifyCodePicDownload)
ZV_BUILT_CLASS(CZVVerifyCodeWnd)
ZV_BUILT_CLASS(CZelvoMessageBoxEx)
ZV_BUILT_CLASS(CMainPanelServiceBarExtEntry)
ZV_BUILT_CLASS(CZVChatFrameProfileCtrlLogic)
ZV_BUILT_CLASS(CZVChatFramePromptCtrlLogic)
ZV_BUILT_CLASS(CZVChatFrameSidebarLogic)
ZV_BUILT_CLASS(CZVChatHeadCtrl)
ZV_BUILT_CLASS(CZVChatIcon)
ZV_BUILT_CLASS(CRZZelvoSettingWnd)
ZV_BUILT_CLASS(CRZZelvoSettingCenter)
ZV_BUILT_CLASS(CZelvoPrivacySettingReportCodec)
ZV_BUILT_CLASS(CCreateMsgMgrExtEntry)
ZV_BUILT_CLASS(CZVChatMsgObjMgr)
ZV_BUILT_CLASS(CCreateMsgNodeExtEntry)
ZV_BUILT_CLASS(CZVChatMsgNode)
ZV_BUILT_CLASS(CHideMsgMgrBtnExtEntry)
ZV_BUILT_CLASS(CZVContactInfoExtEntry)
ZV_BUILT_CLASS(CContactHead)
ZV_BUILT_CLASS(CContactNode)
ZV_BUILT_CLASS(CRecentContactNodeLogic)
ZV_BUILT_CLASS(CRecentPageExt)
ZV_BUILT_CLASS(CLogic4Zelvo)
ZV_BUILT_CLASS(CCHDataStorageMgr)
ZV_BUILT_CLASS(CCHNetWorkMgr)
ZV_BUILT_CLASS(CPrivacySettingPage)
ZV_BUILT_CLASS(CRZQcItemCtrl)
ZV_BUILT_CLASS(CIDAssociateWnd)
ZV_BUILT_CLASS(CZelvoVideoPreviewWnd)
ZV_BUILT_CLASS(CZelvoVideoLogicHelper)
ZV_BUILT_CLASS(CZelvoVideoPlayWnd)
#undef ZV_BUILT_CLASS

template <ClassName N>
constexpr ClassEntry EntryOf(REFCLSID clsid, const char* name) {
  // For a class that is not listed above, Built<N> is incomplete; as N is a template parameter,
  // the requires expression then gives false instead of an error. The branch not taken is not
  // instantiated.
  if constexpr (requires { typename Built<N>::type; }) {
    using T = typename Built<N>::type;
    return {clsid, name, &com::CreateComInstance<T>, &com::kContractOf<T>};
  } else {
    // The entry stays in the table so that positions go on matching ClassName. Without a creator,
    // DllGetClassObject answers CLASS_E_CLASSNOTAVAILABLE, as for CZVFaceInfo.
    return {clsid, name, nullptr, nullptr};
  }
}

// #Name turns the class name into a string literal, so the stored pointer stays valid for the life
// of the module.
#define ZV_TABLE_ENTRY_(Name, clsid) EntryOf<ClassName::Name>(ClassIds::Name, #Name),
// constinit makes the compiler reject an entry that needs run-time initialisation, so the table is
// complete before any dynamic initialiser in any source file reads it. It is not const because
// SetCreatorForTesting writes to it.
constinit ClassEntry g_table[] = {ZV_CLASS_LIST(ZV_TABLE_ENTRY_)};
#undef ZV_TABLE_ENTRY_

}  // namespace

// The module keeps its cached factories by position in this span, so size and order must not
// change at run time.
std::span<const ClassEntry> ClassTable() { return g_table; }

// A factory copies the creator when it is first made and is then cached, so a replacement has to
// be set before the class is first requested through DllGetClassObject; a null creator takes
// effect at once, as it is checked on each request. The contract is left as it was, and nothing is
// locked. Passing the returned creator back in restores the entry.
InstanceCreator SetCreatorForTesting(ClassName name, InstanceCreator create) {
  ClassEntry& entry = g_table[static_cast<std::size_t>(name)];
  InstanceCreator previous = entry.create;
  entry.create = create;
  return previous;
}

}  // namespace zvmisc
