// The module's input tools as the host's input box and search page reach them: the
// mention window that offers account names at the caret, and the quick item of the
// search page. Both are the module's own classes, created by the host by CLSID.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZCore.h"
#include "trellis/RZData.h"

// The mention window (beside the window set it answers):
//  1. ShowList: fills the list with names (strings) and shows it at (x, y), the caret's
//     screen point, below the caret's line of lineHeight pixels (above it when it would
//     not fit); chooseCallback gets the chosen row as OnCallback(-2, 0, {"nSelIndex",
//     "strSelText"}); in search mode the window shows its search box, whose text goes to
//     inputTextCallback as OnCallback(-2, 0, {"strInputText"}); statusCallback hears
//     OnCallback(-2, 0 or 1, null) when the window is being destroyed or closed. S_OK.
//  2. HideList: hides the window unless it holds the focus (the argument is not read).
//  3. ScrollList: scrolls the list one line (up for a delta of 1 or more): 1 while shown.
//  4. OnListKey: a key typed in the input box while the list shows: 1 when it was used.
#define ZV_METHODS_IIDAssociateWnd(X, I)                                                                     \
  X(HRESULT, ShowList,                                                                                       \
    (INT x, INT y, INT lineHeight, IRZArray * names, IUnknown * parent, IRZCallbackKey * chooseCallback,     \
     BOOL searchMode, INT showCommand, IRZCallbackKey * inputTextCallback, IRZCallbackKey * statusCallback), \
    (x, y, lineHeight, names, parent, chooseCallback, searchMode, showCommand, inputTextCallback,            \
     statusCallback))                                                                                        \
  X(HRESULT, HideList, (LONG unused), (unused))                                                              \
  X(LONG, ScrollList, (INT delta), (delta))                                                                  \
  X(LONG, OnListKey, (INT virtualKey), (virtualKey))
ZV_DECLARE_INTERFACE(IIDAssociateWnd, IUnknown, "F29FEDF6-0A98-4FFD-B9C3-0F1532648A97", ZV_METHODS_IIDAssociateWnd)

// The search page's quick item: SetText sets the search word it shows.
#define ZV_METHODS_IRZQcItemCtrl(X, I) X(HRESULT, SetText, (BSTR text), (text))
ZV_DECLARE_INTERFACE(IRZQcItemCtrl, IUnknown, "6874F3EF-9A56-4BC2-86B2-2B748406CB08", ZV_METHODS_IRZQcItemCtrl)
