// The microblog settings centre as the host and the core reach it: the centre, a service
// object the host keeps (and that others get from the plug-in core by the centre's
// interface identifier), and its window, which the centre makes through the plug-in
// core by the window's interface identifier.
#pragma once

#include "com/MethodList.h"
#include "zelvo/ZVServiceObject.h"

// 3. Open(page name): shows the settings window on the named page ("Page_Profile",
//    "Page_ModifyHead", "Page_TagSetting", "Page_MsgRemind", "Page_Privacy"; any other
//    name or none keeps the tab that is current).
#define ZV_METHODS_IRZZelvoSettingCenter(X, I) X(HRESULT, Open, (BSTR pageName), (pageName))
ZV_DECLARE_INTERFACE(IRZZelvoSettingCenter, IZVServiceObject, "DF8C7D35-AF65-4992-B2E4-6F2319557807",
                     ZV_METHODS_IRZZelvoSettingCenter)

// The settings window's own operations: Create builds the window (S_OK or E_FAIL);
// ShowPage(page name) selects the named tab when there is one and shows and raises the
// window (always S_OK).
#define ZV_METHODS_IRZZelvoSettingWndHost(X, I) \
  X(HRESULT, Create, (), ())                    \
  X(HRESULT, ShowPage, (BSTR pageName), (pageName))
ZV_DECLARE_INTERFACE(IRZZelvoSettingWndHost, IUnknown, "F7832224-70E8-40BC-ACB3-21A7D359B1DA",
                     ZV_METHODS_IRZZelvoSettingWndHost)

// The contract of a page of the settings window. A page is a control made by the window
// itself; it raises its page events through its element-event source:
//   kPageModified (no bag): the user changed the page's content;
//   kPageApplied, bag {"nResult" (32-bit signed), "bsErrorMsg"}: one asynchronous upload
//     of the page ended; nResult kApplySucceeded is success, anything else a failure
//     whose text is shown.
// 1. OnCreate(parent, 0): the page builds itself from its layout inside parent and binds
//    its controls.
// 2. HasInputError: non-zero when the page holds input to correct before anything is
//    applied (the page shows its own tip).
// 3. Apply(out pending, out error text): sends the page's changes. A failure means
//    nothing more is applied this round and the text (when not empty) is shown; on
//    success *pending is the number of kPageApplied events still to come (the window
//    presets it to 0).
namespace SettingPageEvent {
constexpr LONG kPageApplied = 10001;
constexpr LONG kPageModified = 10002;
constexpr LONG kApplySucceeded = -2;
}  // namespace SettingPageEvent

#define ZV_METHODS_ISettingPage(X, I)                                     \
  X(HRESULT, OnCreate, (IUnknown * parent, LONG_PTR value), (parent, value)) \
  X(LONG, HasInputError, (), ())                                          \
  X(HRESULT, Apply, (LONG * pending, BSTR * errorText), (pending, errorText))
ZV_DECLARE_INTERFACE(ISettingPage, IUnknown, "9B1780B6-0290-419D-A285-3FBCEC39AD52", ZV_METHODS_ISettingPage)
