// Timers of the host's user-interface loop. Callbacks arrive on that thread; a callback
// object is held (one reference) while it has a pending timer. Timers are keyed by
// (callback, id); 0 is an id like any other, and setting a key again replaces its timer.
// Owners erase every timer in their destructor. A null callback gives E_INVALIDARG.
// The reference is given back when a one-shot timer (timeout, idle, async) has fired,
// when the timer is erased or replaced, and when the host's loop is reset.
#pragma once

#include "trellis/RZCore.h"

namespace RZTimer {
HRESULT SetTimeout(DWORD ms, IRZTimerCallback* callback, DWORD id);
HRESULT SetInterval(DWORD ms, IRZTimerCallback* callback, DWORD id);
HRESULT SetIdleCallback(IRZTimerCallback* callback, DWORD id);
HRESULT SetAsyncCallback(IRZTimerCallback* callback, DWORD id);
// S_OK when a timer was erased, S_FALSE when none was pending under (callback, id).
HRESULT EraseTimerCallback(IRZTimerCallback* callback, DWORD id);
}  // namespace RZTimer
