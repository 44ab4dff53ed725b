#include "foundation/KeyedCallbackMap.h"

#include <algorithm>
#include <utility>

CKeyedCallbackMap::~CKeyedCallbackMap() { Clear(); }

void CKeyedCallbackMap::AddCallback(DWORD key, IRZCallbackKey* callback) {
  m_keys.insert(key);
  if (!callback) return;
  std::vector<ComPtr<IRZCallbackKey>>& list = m_callbacks[key];
  auto same = [callback](const ComPtr<IRZCallbackKey>& held) { return held.Get() == callback; };
  if (std::find_if(list.begin(), list.end(), same) != list.end()) return;
  list.emplace_back(callback);
}

void CKeyedCallbackMap::Fire(DWORD key, LONG code, IRZData* bag) {
  auto it = m_callbacks.find(key);
  if (it == m_callbacks.end()) return;
  // The copy holds its own references: a callback that removes the key (or clears the
  // map, or destroys its own registration) cannot free what the loop still reaches.
  const std::vector<ComPtr<IRZCallbackKey>> copy = it->second;
  for (const ComPtr<IRZCallbackKey>& callback : copy) callback->OnCallback(code, key, bag);
}

void CKeyedCallbackMap::RemoveKey(DWORD key) {
  std::vector<ComPtr<IRZCallbackKey>> released;
  if (auto it = m_callbacks.find(key); it != m_callbacks.end()) {
    released = std::move(it->second);
    m_callbacks.erase(it);
  }
  m_keys.erase(key);
  // released goes here, after the containers are consistent: a callback whose last
  // release reaches back into this map sees the key gone.
}

void CKeyedCallbackMap::Clear() {
  std::map<DWORD, std::vector<ComPtr<IRZCallbackKey>>> released;
  released.swap(m_callbacks);
  m_keys.clear();
}

bool CKeyedCallbackMap::HasKey(DWORD key) const { return m_keys.count(key) != 0; }

std::size_t CKeyedCallbackMap::CallbackCount(DWORD key) const {
  auto it = m_callbacks.find(key);
  return it == m_callbacks.end() ? 0 : it->second.size();
}
