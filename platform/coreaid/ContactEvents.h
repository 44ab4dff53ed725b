// Events of the host's contact library that the module listens to (registered with the
// plug-in core under the interface's GUID).
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZData.h"

// A contact's online status changed: (kind, uin, bag {"wStatus", "wPreviousStatus"}).
// Kind 1 is a change of a status the user set; other kinds are the host's own.
#define ZV_METHODS_IContactStatusEvt(X, I) \
  X(HRESULT, OnContactStatusChange, (DWORD kind, DWORD uin, IRZData * status), (kind, uin, status))
ZV_DECLARE_INTERFACE(IContactStatusEvt, IUnknown, "65FDDA98-1AF6-4A28-BBA4-D6C668F0514E", ZV_METHODS_IContactStatusEvt)

// A buddy was added: (the buddy's name, bag {"dwUin"}); the second method is the same
// notice delivered again after the host confirmed it.
#define ZV_METHODS_IAddBuddyNotifyEvt(X, I)                                    \
  X(HRESULT, OnAddBuddyNotify, (LPCWSTR name, IRZData * buddy), (name, buddy)) \
  X(HRESULT, OnReliableAddBuddyNotify, (LPCWSTR name, IRZData * buddy), (name, buddy))
ZV_DECLARE_INTERFACE(IAddBuddyNotifyEvt, IUnknown, "6509193D-11F0-4300-B9EE-FEC9A0A6FF82",
                     ZV_METHODS_IAddBuddyNotifyEvt)
