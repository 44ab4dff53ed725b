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

std::size_t CKeyedCallbackMap::RemoveCallback(IRZCallbackKey* callback) {
  if (!callback) return 0;
  // The removed references are released after the map is consistent again, as in RemoveKey.
  std::vector<ComPtr<IRZCallbackKey>> released;
  for (auto it = m_callbacks.begin(); it != m_callbacks.end();) {
    std::vector<ComPtr<IRZCallbackKey>>& list = it->second;
    for (auto held = list.begin(); held != list.end();) {
      if (held->Get() == callback) {
        released.push_back(std::move(*held));
        held = list.erase(held);
      } else {
        ++held;
      }
    }
    it = list.empty() ? m_callbacks.erase(it) : std::next(it);
  }
  return released.size();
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
