// The class table: every COM class of the module in its fixed order, with the instance
// creator of each class that is part of this build.
#include <cstring>
#include <iterator>

#include "chat/ChatFrameFactoryExtEntry.h"
#include "chat/ChatFrameTypeExtEntry.h"
#include "chat/ZVChatFrameMsgCtrlLogic.h"
#include "chat/ZVChatFramePanelCtrlLogic.h"
#include "chat/ZVChatFrameToolbarCtrlLogic.h"
#include "chat/ZVChatFrameType.h"
#include "chat/ZVChatSession.h"
#include "contacts/MsgRouteFilterExtEntry.h"
#include "module/ClassIds.h"
#include "module/ModuleTesting.h"
#include "module/ZVMiscModule.h"
#include "publish/SharePicCheckBtnExtEntry.h"
#include "publish/VerifyCodePicDownload.h"
#include "publish/ZVVerifyCodeWnd.h"
#include "publish/ZelvoMessageBoxEx.h"

namespace zvmisc {
namespace {

// The classes of this build, by table name. A class joins the build by adding its line
// here: {"CName", &com::CreateComInstance<CName>}.
struct BuiltClass {
  const char* name;
  InstanceCreator create;
};
const BuiltClass kBuiltClasses[] = {
    {"CSharePicCheckBtnExtEntry", &com::CreateComInstance<CSharePicCheckBtnExtEntry>},
    {"CVerifyCodePicDownload", &com::CreateComInstance<CVerifyCodePicDownload>},
    {"CZVVerifyCodeWnd", &com::CreateComInstance<CZVVerifyCodeWnd>},
    {"CZelvoMessageBoxEx", &com::CreateComInstance<CZelvoMessageBoxEx>},
    {"CZVChatSession", &com::CreateComInstance<CZVChatSession>},
    {"CZVChatFrameType", &com::CreateComInstance<CZVChatFrameType>},
    {"CChatFrameTypeExtEntry", &com::CreateComInstance<CChatFrameTypeExtEntry>},
    {"CChatFrameFactoryExtEntry", &com::CreateComInstance<CChatFrameFactoryExtEntry>},
    {"CZVChatFramePanelCtrlLogic", &com::CreateComInstance<CZVChatFramePanelCtrlLogic>},
    {"CZVChatFrameMsgCtrlLogic", &com::CreateComInstance<CZVChatFrameMsgCtrlLogic>},
    {"CMsgRouteFilterExtEntry", &com::CreateComInstance<CMsgRouteFilterExtEntry>},
    {"CZVChatFrameToolbarCtrlLogic", &com::CreateComInstance<CZVChatFrameToolbarCtrlLogic>},
};

InstanceCreator CreatorOf(const char* name) {
  for (const BuiltClass& built : kBuiltClasses)
    if (built.create && std::strcmp(built.name, name) == 0) return built.create;
  return nullptr;
}

#define ZV_TABLE_ENTRY(Name) {ClassIds::Name, #Name, CreatorOf(#Name)},
ClassEntry g_table[] = {ZV_CLASS_TABLE(ZV_TABLE_ENTRY)};
#undef ZV_TABLE_ENTRY

}  // namespace

const ClassEntry* ClassTable(std::size_t* count) {
  if (count) *count = std::size(g_table);
  return g_table;
}

InstanceCreator SetCreatorForTesting(const char* name, InstanceCreator create) {
  for (ClassEntry& entry : g_table)
    if (std::strcmp(entry.name, name) == 0) {
      InstanceCreator previous = entry.create;
      entry.create = create;
      return previous;
    }
  return nullptr;
}

}  // namespace zvmisc
