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

// A contact's custom head changed at a size kind (2, 8, 32, ...): the first method tells
// only that it changed, the second also gives the new head's file.
#define ZV_METHODS_IPeerInfoEvt(X, I)                                \
  X(HRESULT, OnPeerHeadChanged, (DWORD uin, BYTE kind), (uin, kind)) \
  X(HRESULT, OnPeerHeadPath, (DWORD uin, BYTE kind, BSTR path), (uin, kind, path))
ZV_DECLARE_INTERFACE(IPeerInfoEvt, IUnknown, "67400E6C-9046-4EAE-8768-3569049980E0", ZV_METHODS_IPeerInfoEvt)

// A contact's information changed; the bag names it with "dwUin".
#define ZV_METHODS_IContactUinEvt(X, I) X(HRESULT, OnContactInfoChanged, (IRZData * bag), (bag))
ZV_DECLARE_INTERFACE(IContactUinEvt, IUnknown, "D2BB7423-E77A-437E-BC13-81E5550A2D02", ZV_METHODS_IContactUinEvt)
