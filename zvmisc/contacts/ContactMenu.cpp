#include "contacts/ContactMenu.h"

#include "contacts/ContactPeer.h"
#include "ejbase/ChatToolbar.h"
#include "ejbase/MsgRoute.h"
#include "ejbase/RecentContacts.h"
#include "foundation/ChatPeer.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"
#include "foundation/RegisteredObjects.h"
#include "zelvo/ZVChatExtras.h"
#include "zelvo/ZVUserInfo.h"
#include "zelvo/Zelvo.h"

namespace ZVContactMenu {

namespace {

struct Item {
  LPCWSTR name;
  LPCWSTR textKey;
  LPCWSTR icon;
  bool needsOnline;
  bool nodeLogicOnly;
};
// A null text key is a separator; the second separator's name is the builder's.
constexpr Item kItems[] = {
    {u"SendMessage", u"ZVChat_RecentContactMenuSendMsg", u"Zelvo\\RecentContact\\sendmsg.png", true, false},
    {u"Sep1", nullptr, nullptr, false, false},
    {u"GotoHomePage", u"ZVChat_RecentContactMenuWebHome", nullptr, false, false},
    {u"PreventMessage", u"ZVChat_RecentContactMenuPrevent", nullptr, true, false},
    {u"PeachUser", u"ZVChat_RecentContactMenuPeach", nullptr, true, false},
    {u"DeleteContact", u"ZVChat_RecentContactMenuDelete", nullptr, true, true},
    {nullptr, nullptr, nullptr, false, false},
    {u"MsgRecord", u"ZVChat_RecentContactMenuMsgRecord", u"Zelvo\\RecentContact\\msgmgr.png", true, false},
    {u"ViewInfo", u"ZVChat_RecentContactMenuViewInfo", nullptr, false, false},
};

void OpenPeerPage(DWORD uin, LPCWSTR templateKey, bool withFrom) {
  CRZStringW address;
  if (MakePeerPageUrl(uin, templateKey, withFrom ? u"im.Zelvo.guest" : nullptr, &address))
    Util::URL::OpenUrlInIM(address.c_str(), 0, u"");
}

void BroadcastDeleteNode(DWORD dwUin) { ZV_BROADCAST(IRecentContactNodeExt, DeleteNode(dwUin)); }

bool Is(const CRZStringW& name, LPCWSTR literal) { return name.view() == literal; }

}  // namespace

HRESULT BuildMenu(Owner owner, DWORD uin, const std::function<void(ILWMenuItem*)>& onItem,
                  const std::function<HRESULT(ILWPopupMenu*)>& afterFirst, ComPtr<ILWPopupMenu>* out) {
  out->Reset();
  ComPtr<ILWPopupMenu> menu;
  if (!CreateHostMenu(menu.ReleaseAndGetVoidAddressOf()) || !menu) return E_FAIL;
  menu->Init(0, 0);
  const BOOL online = ZVContacts::IsSelfOnline() ? TRUE : FALSE;
  bool first = true;
  for (const Item& row : kItems) {
    if (row.nodeLogicOnly && owner != Owner::NodeLogic) continue;
    ComPtr<ILWMenuItem> item;
    if (FAILED(menu->CreateMenuItem(item.ReleaseAndGetAddressOf())) || !item) return E_FAIL;
    if (!row.textKey) {
      item->SetItemName(row.name ? row.name : owner == Owner::NodeLogic ? u"Sep1" : u"Sep2");
      item->SetItemSeparator(TRUE);
    } else {
      if (row.icon) item->SetItemIcon((MakeResPath() + row.icon).c_str());
      item->SetItemText(LoadBundleString(row.textKey).c_str());
      item->SetItemName(row.name);
      if (std::u16string_view(row.name) == u"PreventMessage") item->CheckItem(GetZVChatPreventFlag(uin));
      if (row.needsOnline) item->EnableItem(online);
      if (onItem) onItem(item.Get());
    }
    menu->AppendMenuItem(item.Get());
    if (first && afterFirst && FAILED(afterFirst(menu.Get()))) return E_FAIL;
    first = false;
  }
  *out = std::move(menu);
  return S_OK;
}

HRESULT AttachExtensionRoute(ILWPopupMenu* menu, REFGUID key, IRZData* data, const std::function<void()>& prepare,
                             const std::function<void(IUnknown* route)>& bindRoute) {
  ComPtr<IMenuExtRoute> route;
  ComPtr<IChatExtLayout> site;
  CoreCreateObjectAs(IID_OF(IMenuExtRoute), &route);
  CoreCreateObjectAs(IID_OF(IChatExtLayout), &site);  // the extension site
  ComPtr<IExtensionHost> host = QueryAs<IExtensionHost>(menu);
  if (!route || !site || !host) return E_FAIL;
  if (prepare) prepare();
  site->SetLayoutId(key);      // the site's extension key
  host->AttachLayout(site.Get());  // the menu takes the extension site
  route->SetRouteKey(key);
  route->SetRouteData(data);
  if (bindRoute) bindRoute(route.Get());
  return route->AttachMenu(menu, 0);
}

void ApplyMenuItemProperties(ILWMenuItem* item) {
  ComPtr<IRZData> properties;
  if (!item || FAILED(item->GetItemData(u"pProperties", properties.ReleaseAndGetAddressOf())) || !properties) return;
  auto flag = [&](LPCWSTR key) {  // TRUE when absent
    BOOL value = TRUE;
    return FAILED(properties->GetBool(key, &value)) || value;
  };
  if (!flag(u"enable")) return;
  const bool offlineImpact = flag(u"bOfflineImpact");
  properties->SetBool(u"enable", ZVContacts::IsSelfOnline() || !offlineImpact ? TRUE : FALSE);
}

void RunCommand(const CRZStringW& name, DWORD uin, const CommandHooks& hooks) {
  if (Is(name, u"SendMessage")) {
    if (hooks.sendMessage) hooks.sendMessage();
  } else if (Is(name, u"GotoHomePage")) {
    OpenPeerPage(uin, u"ZelvoHomePage_More", true);
  } else if (Is(name, u"PreventMessage")) {
    if (hooks.togglePrevent) hooks.togglePrevent();
  } else if (Is(name, u"PeachUser")) {
    OpenPeerPage(uin, u"ZelvoJuBaoHead", false);
  } else if (Is(name, u"MsgRecord")) {
    if (ComPtr<IMsgRecordService> record = HostService<IMsgRecordService>())
      record->OpenMsgRecord(ZVContacts::kZelvoType, hooks.recordKey.c_str());
  } else if (Is(name, u"ViewInfo")) {
    ZVUser::API::ShowUserInfoWnd(uin);
  } else if (Is(name, u"DeleteContact")) {
    BroadcastDeleteNode(uin);
  }
}

HRESULT SendMessageCommand(DWORD uin) {
  if (ZVCommon::API::OpenZVChatFrameForRencentContanct(uin)) return S_OK;
  BroadcastDeleteNode(uin);
  return E_FAIL;
}

void TogglePreventCommand(DWORD uin) { ToggleZVChatPreventFlag(uin); }

void ReportMenuCommand(const CRZStringW& name) {
  if (Is(name, u"MENU_REMOVESESSION"))
    OnReport(u"0x8002edf");
  else if (Is(name, u"MENU_SETTOPSESSION"))
    OnReport(u"0x8002ee3");
  else if (Is(name, u"MENU_UNSETTOPSESSION"))
    OnReport(u"0x8002ee7");
}

}  // namespace ZVContactMenu
