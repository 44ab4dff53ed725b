// The host's main panel as its extensions see it: the service bar with its items, the
// panel's pages, and the panel's own services.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/ExtPoint.h"
#include "trellis/RZData.h"

namespace MainPanelGuids {
// The extension point of the main panel's service bar; an item's state changes are
// handed to the plug-in core under it (IRZCore::SetExtensionState).
inline constexpr GUID ServiceBarPoint = MakeGuid("85F2356C-07B9-4B05-AF9A-1420C79B98A5");
// The microblog page of the main panel.
inline constexpr GUID ZelvoPage = MakeGuid("131ACFD0-56D6-4BEE-BC2E-56ED3FB8F03A");
}  // namespace MainPanelGuids

// The entry interface of the microblog item of the service bar.
ZV_DECLARE_EXT_POINT_ENTRY_INTERFACE(IMainPanelServiceBarExtEntry, "00000000-0000-0000-0000-000000000BC1")

// The handler of a main-panel item. The host asks it for the item's properties and tells
// it of clicks:
//  1. GetItemProperties(three host values, out bag): the item's property bag
//     {"texture", "text", "attachRedPoint", "toolTip", "itemData" (a bag)}, one
//     reference; S_OK with no bag when the item is not to be shown.
//  2. a method no item serves.
//  3. OnItemClick(four host values): the second is the mouse button, 0 the left one.
#define ZV_METHODS_IMainPanelItemHandler(X, I)                                                    \
  X(HRESULT, GetItemProperties, (DWORD_PTR arg1, DWORD_PTR arg2, DWORD_PTR arg3, IRZData * *out), \
    (arg1, arg2, arg3, out))                                                                      \
  ZV_SLOT(X, I, 2)                                                                                \
  X(HRESULT, OnItemClick, (DWORD_PTR arg1, DWORD_PTR button, DWORD_PTR arg3, DWORD_PTR arg4),     \
    (arg1, button, arg3, arg4))
ZV_DECLARE_INTERFACE(IMainPanelItemHandler, IUnknown, "5C1E8A42-9D3B-4F7A-8E26-B04D71C93A58",
                     ZV_METHODS_IMainPanelItemHandler)

// The main panel's pages: each listener registered under "ActivePage" receives the page
// id (a GUID as braced text) and brings that page to the front.
#define ZV_METHODS_IMainPanelPageExt(X, I) X(HRESULT, ActivePage, (LPCWSTR pageId), (pageId))
ZV_DECLARE_INTERFACE(IMainPanelPageExt, IUnknown, "8F81EB7E-606C-46A5-9EEE-D1F0A33A4F12", ZV_METHODS_IMainPanelPageExt)

// The main panel itself {404D3901-...} (GetMainPanelService): ShowMainPanel(TRUE) brings
// it up before one of its pages is activated.
#define ZV_METHODS_IMainPanelService(X, I) X(HRESULT, ShowMainPanel, (BOOL show), (show))
ZV_DECLARE_INTERFACE(IMainPanelService, IUnknown, "404D3901-A1DD-4355-AB8A-14A7D52E0C5B", ZV_METHODS_IMainPanelService)

// The state of the microblog page of the main panel {C39A734D-...}
// (GetMainPanelPageService): two values the service writes (the caller presets them;
// what they mean is the host's).
#define ZV_METHODS_IMainPanelPageService(X, I) \
  X(HRESULT, GetPageState, (DWORD * first, DWORD * second), (first, second))
ZV_DECLARE_INTERFACE(IMainPanelPageService, IUnknown, "C39A734D-6075-4C60-960A-2570EF39E7B1",
                     ZV_METHODS_IMainPanelPageService)
