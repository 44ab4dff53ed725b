// The context menu of a microblog chat peer in the recent-contacts list and its
// commands, as the recent-contact logic builds it for the host and the node logic
// builds and shows it for a contact node: send a message, open the peer's home page,
// block or unblock, report, delete (node logic only), the message record, the peer's
// information; plus the menu-extension route through which other plug-ins add items.
//
// User-interface thread only.
#pragma once

#include <functional>

#include "com/Com.h"
#include "lw/LWList.h"
#include "trellis/RZData.h"
#include "trellis/RZString.h"

namespace ZVContactMenu {

// Which builder a menu is for: the items differ (no "DeleteContact" for the host's), and
// the second separator's name.
enum class Owner { RecentLogic, NodeLogic };

// The route keys and the node logic's two registrations of the menu extension.
inline constexpr GUID kRecentLogicRouteKey = MakeGuid("44480821-520B-4197-AA4B-77D3B8933111");
inline constexpr GUID kNodeLogicRouteKey = MakeGuid("A56E5253-E6B9-4DC1-A97B-EFFD9C05323A");
inline constexpr GUID kRegistrationPoint = MakeGuid("C5B624FE-9778-45FB-9CFE-212FB603BA28");
inline constexpr GUID kRegistrationExtensions[2] = {MakeGuid("AAC0A3DA-B424-40A2-A9C8-8C24E66C7777"),
                                                    MakeGuid("1157D36F-8699-4756-8C02-748D91013332")};
constexpr DWORD kNodeLogicPageType = 20111;

// The peer's menu in *out, its items in order, each enabled only while the user is
// online where the item needs it and "PreventMessage" checked while the peer is blocked.
// onItem (may be empty) sees each item before it is appended; afterFirst (may be empty)
// runs right after the first item and its failure ends the build. E_FAIL (out null)
// when the menu cannot be made or afterFirst fails.
HRESULT BuildMenu(Owner owner, DWORD uin, const std::function<void(ILWMenuItem*)>& onItem,
                  const std::function<HRESULT(ILWPopupMenu*)>& afterFirst, ComPtr<ILWPopupMenu>* out);

// The extension route of menu: its route object keyed by key with data, the extension
// site, and the menu as extension host. E_FAIL when the route, the site or the host is
// missing; otherwise prepare (may be empty) runs first and bindRoute (may be empty) sees
// the route just before the menu is attached to it.
HRESULT AttachExtensionRoute(ILWPopupMenu* menu, REFGUID key, IRZData* data, const std::function<void()>& prepare,
                             const std::function<void(IUnknown* route)>& bindRoute);

// The extension item's properties ("pProperties": "enable", "bOfflineImpact"): an
// enabled item that depends on the connection stays enabled only while the user is
// online. Nothing for an item without properties or one that is disabled.
void ApplyMenuItemProperties(ILWMenuItem* item);

// What a builder does for the commands it runs its own way.
struct CommandHooks {
  std::function<void()> sendMessage;    // "SendMessage"
  std::function<void()> togglePrevent;  // "PreventMessage"
  CRZStringW recordKey;                 // the key "MsgRecord" opens the record of
};
// Runs the command name for uin; an unknown name does nothing.
void RunCommand(const CRZStringW& name, DWORD uin, const CommandHooks& hooks);

// "SendMessage": opens the microblog chat with uin; S_OK, or, when it cannot be opened,
// E_FAIL after the recent list was told to delete the node.
HRESULT SendMessageCommand(DWORD uin);
// "PreventMessage": the recent menus' block command (ToggleZVChatPreventFlag).
void TogglePreventCommand(DWORD uin);
// The usage reports of the host's own session commands (others send nothing).
void ReportMenuCommand(const CRZStringW& name);

}  // namespace ZVContactMenu
