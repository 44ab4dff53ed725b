// The module's own interface of the recent list's node logic {61CC00FA-...} (dual): the
// recent page extension hands it its nodes and the node mode; a contact node asks it to
// fill the node when it is first painted (UpdateNode).
//  5. SetOfflineGray; 6. SetUpdateQueueing; 7. QueueNodeUpdate; 8. AddNode;
//  9. UpdateNode; 10. SetNodeMode; 11. OpenNodeChat; 12. SetNodeFlag; 13, 14. not used
//  (E_FAIL); 15. TogglePrevent; 16. HasNode.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"

#define ZV_METHODS_IRecentContactNodeLogic(X, I)                 \
  X(HRESULT, SetOfflineGray, (BOOL gray), (gray))                \
  X(HRESULT, SetUpdateQueueing, (BOOL queue), (queue))           \
  X(HRESULT, QueueNodeUpdate, (IUnknown * node), (node))         \
  X(HRESULT, AddNode, (IUnknown * node), (node))                 \
  X(HRESULT, UpdateNode, (IUnknown * node), (node))              \
  X(HRESULT, SetNodeMode, (LONG mode), (mode))                   \
  X(HRESULT, OpenNodeChat, (IUnknown * node), (node))            \
  X(HRESULT, SetNodeFlag, (BYTE flag), (flag))                   \
  ZV_SLOT_ARGS(X, I, 13, (DWORD_PTR value), (value))             \
  ZV_SLOT_ARGS(X, I, 14, (DWORD_PTR value), (value))             \
  X(HRESULT, TogglePrevent, (DWORD uin), (uin))                  \
  X(HRESULT, HasNode, (DWORD uin, BOOL * has), (uin, has))
ZV_DECLARE_INTERFACE(IRecentContactNodeLogic, IDispatch, "61CC00FA-DB19-460C-B558-9861B9AF2605",
                     ZV_METHODS_IRecentContactNodeLogic)
