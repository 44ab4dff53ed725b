#include "trellis/RZTimer.h"

#include <string>

#include "standin/Journal.h"
#include "standin/UiLoop.h"

namespace {

// The loop keys timers by the callback pointer as the caller passes it, so the same
// pointer must be given to erase them.
Standin::TimerKey KeyOf(IRZTimerCallback* callback) { return static_cast<const void*>(callback); }

// The closure owns one reference to the callback: the loop keeps it while the entry is
// pending and destroys it when a one-shot entry has run, when the entry is erased or
// replaced, and when the loop is reset. The reference also keeps the object alive for
// the duration of its OnTimer call.
std::function<void()> Bind(IRZTimerCallback* callback, DWORD id) {
  return [held = ComPtr<IRZTimerCallback>(callback), id] { held->OnTimer(id); };
}

std::string MsId(DWORD ms, DWORD id) { return "ms=" + std::to_string(ms) + ", id=" + std::to_string(id); }
std::string Id(DWORD id) { return "id=" + std::to_string(id); }

}  // namespace

namespace RZTimer {

HRESULT SetTimeout(DWORD ms, IRZTimerCallback* callback, DWORD id) {
  Standin::Record("trellis", "RZTimer::SetTimeout", MsId(ms, id));
  if (!callback) return E_INVALIDARG;
  try {
    Standin::UiLoop::Current().SetTimeout(ms, KeyOf(callback), id, Bind(callback, id));
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT SetInterval(DWORD ms, IRZTimerCallback* callback, DWORD id) {
  Standin::Record("trellis", "RZTimer::SetInterval", MsId(ms, id));
  if (!callback) return E_INVALIDARG;
  try {
    Standin::UiLoop::Current().SetInterval(ms, KeyOf(callback), id, Bind(callback, id));
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT SetIdleCallback(IRZTimerCallback* callback, DWORD id) {
  Standin::Record("trellis", "RZTimer::SetIdleCallback", Id(id));
  if (!callback) return E_INVALIDARG;
  try {
    Standin::UiLoop::Current().SetIdle(KeyOf(callback), id, Bind(callback, id));
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT SetAsyncCallback(IRZTimerCallback* callback, DWORD id) {
  Standin::Record("trellis", "RZTimer::SetAsyncCallback", Id(id));
  if (!callback) return E_INVALIDARG;
  try {
    Standin::UiLoop::Current().SetAsync(KeyOf(callback), id, Bind(callback, id));
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT EraseTimerCallback(IRZTimerCallback* callback, DWORD id) {
  Standin::Record("trellis", "RZTimer::EraseTimerCallback", Id(id));
  if (!callback) return E_INVALIDARG;
  return Standin::UiLoop::Current().Erase(KeyOf(callback), id) ? S_OK : S_FALSE;
}

}  // namespace RZTimer
