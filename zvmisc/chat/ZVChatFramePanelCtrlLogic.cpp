/*
 * Makes and attaches the logic of each window area it is asked for, writes the window title and
 * reads two default sizes from the configuration. CreateAreaLogic tries CreateMsgLogic first, then
 * walks kAreaRows, and hands what is left to the host's default logic. A new logic is attached
 * only after it was initialised with the window's frame type, so a failure on the way drops the
 * object and the search goes on. The class has no fields of its own, so no call depends on what an
 * earlier one stored here.
 */
#include "chat/ZVChatFramePanelCtrlLogic.h"

#include "chat/ChatFunctions.h"
#include "chat/ZVChatFrameMsgCtrlLogic.h"
#include "chat/ZVChatFrameProfileCtrlLogic.h"
#include "chat/ZVChatFramePromptCtrlLogic.h"
#include "chat/ZVChatFrameSidebarLogic.h"
#include "chat/ZVChatFrameToolbarCtrlLogic.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "trellis/Trellis.h"
#include "zelvo/Zelvo.h"

namespace {

// The area rows after the message area, in the order they are tried.
struct AreaRow {
  GUID areaIid;
  ComPtr<IUnknown> (*create)();
};
// The first row whose logic is made, initialised and attached ends the search. Another area kind
// needs just one more row, since CreateAreaLogic knows the kinds only through this table.
const AreaRow kAreaRows[] = {
    {IID_OF(IChatProfileArea), &NewAreaLogic<CZVChatFrameProfileCtrlLogic, IChatFrameProfileCtrlLogic>},
    {IID_OF(IChatToolbarArea), &NewAreaLogic<CZVChatFrameToolbarCtrlLogic, IChatFrameToolbarCtrlLogic>},
    {IID_OF(IChatPromptArea), &NewAreaLogic<CZVChatFramePromptCtrlLogic, IChatFramePromptCtrlLogic>},
    {IID_OF(IChatSidebarArea), &NewAreaLogic<CZVChatFrameSidebarLogic, IChatFrameSidebarLogic>},
};

// The area as the row's kind interface; every kind begins with IChatFrameArea's
// attach method, so the kind pointer serves as an IChatFrameArea.
ComPtr<IChatFrameArea> AreaOfKind(IUnknown* area, REFIID kindIid) {
  void* answer = nullptr;
  ComPtr<IChatFrameArea> out;
  // Attach takes over the reference QueryInterface has added; a plain assignment would add a
  // second one and leak the area.
  if (SUCCEEDED(area->QueryInterface(kindIid, &answer)) && answer) out.Attach(static_cast<IChatFrameArea*>(answer));
  return out;
}

// The size is zeroed before the configuration is looked up, so a caller that gets E_FAIL holds 0
// by 0, not its old values. The two GetDWord results are not checked: width and height start at 0,
// and a field that is absent leaves them so while the call still answers S_OK.
HRESULT ConfigSize(LPCWSTR widthKey, LPCWSTR heightKey, SIZE* size) {
  if (!size) return E_INVALIDARG;
  *size = SIZE{};
  ComPtr<IRZData> config;
  if (!ModuleConfig::GetConfigFieldData(u"platform", u"TempChatAIOCfg", config.ReleaseAndGetAddressOf()) || !config)
    return E_FAIL;
  DWORD width = 0, height = 0;
  config->GetDWord(widthKey, &width);
  config->GetDWord(heightKey, &height);
  size->cx = static_cast<LONG>(width);
  size->cy = static_cast<LONG>(height);
  return S_OK;
}

}  // namespace

HRESULT CZVChatFramePanelCtrlLogic::SetFrameTitle(IChatFrameTitle* target) {
  return com::Guarded([&]() -> HRESULT {
    if (!target) return E_INVALIDARG;
    // The default logic runs first, so the title written below is the one that stays. Its result
    // is kept and returned whatever the account lookup gives.
    HRESULT hr = CHostLogicWrapper::SetFrameTitle(target);
    CRZStringW title;
    ComPtr<IRZData> info;
    if (ZVUser::API::QueryAccountInfo(GetLogicPeerUin(static_cast<IChatFramePanelCtrlLogic*>(this)),
                                      info.ReleaseAndGetAddressOf()) &&
        info)
      title = CZVAccountInfoRead(info.Get()).GetCombineName();
    SetChatFrameTitle(target, title.c_str());
    return hr;
  });
}

// False means that the area is no message area or that some step failed; the caller treats both
// alike. The host object must know the frame type before the logic receives it, and the logic must
// hold the host object before Initialize. Attaching comes last, so the area never sees a
// half-prepared logic.
bool CZVChatFramePanelCtrlLogic::CreateMsgLogic(IUnknown* area) {
  ComPtr<IChatMsgArea> msgArea = QueryAs<IChatMsgArea>(area);
  if (!msgArea) return false;
  ComPtr<IUnknown> frameType;
  if (FAILED(GetChatFrameType(frameType.ReleaseAndGetAddressOf())) || !frameType) return false;
  ComPtr<CZVChatFrameMsgCtrlLogic> logic = com::MakeCom<CZVChatFrameMsgCtrlLogic>();
  ComPtr<IChatMsgHostObject> hostObject;
  if (!logic || !CoreCreateObjectAs(IID_OF(IChatMsgHostObject), &hostObject)) return false;
  if (FAILED(hostObject->SetFrameType(frameType.Get()))) return false;
  IChatFrameMsgCtrlLogic* asLogic = logic.Get();
  if (FAILED(asLogic->SetMsgHostObject(hostObject.Get()))) return false;
  if (FAILED(asLogic->Initialize(frameType.Get(), 0))) return false;
  return SUCCEEDED(msgArea->AttachAreaLogic(asLogic));
}

HRESULT CZVChatFramePanelCtrlLogic::CreateAreaLogic(IUnknown* area) {
  if (!area) return E_INVALIDARG;
  if (CreateMsgLogic(area)) return S_OK;
  // A message area whose logic could not be made is tried against the other rows too.
  for (const AreaRow& row : kAreaRows) {
    ComPtr<IChatFrameArea> target = AreaOfKind(area, row.areaIid);
    if (!target) continue;
    ComPtr<IUnknown> frameType;
    if (FAILED(GetChatFrameType(frameType.ReleaseAndGetAddressOf())) || !frameType) continue;
    // The temporary that create returns lives until the end of this statement; QueryAs yields the
    // reference that keeps the logic alive afterwards.
    ComPtr<IChatFrameCtrlLogic> logic = QueryAs<IChatFrameCtrlLogic>(row.create().Get());
    if (!logic || FAILED(logic->Initialize(frameType.Get(), 0))) continue;
    if (SUCCEEDED(target->AttachAreaLogic(logic.Get()))) return S_OK;
  }
  return CHostLogicWrapper::CreateAreaLogic(area);
}

HRESULT CZVChatFramePanelCtrlLogic::GetDefaultSizeWithSidebar(DWORD_PTR, SIZE* size) {
  return ConfigSize(u"TempDefaultWidthWithSidebar", u"TempDefaultHeightWithSidebar", size);
}

HRESULT CZVChatFramePanelCtrlLogic::GetDefaultSidebarSize(SIZE* size) {
  return ConfigSize(u"SidebarDefaultWidth", u"SidebarDefaultHeight", size);
}
