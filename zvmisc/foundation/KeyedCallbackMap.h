// The registry of who waits for the result of a request: request key -> the callback
// keys to tell, in the order they were added. A plain member of the object that starts
// the requests (a picture download, a video query); user-interface thread only.
//
// Each registered callback holds one reference, and a callback occurs at most once per
// key. Typical use: AddCallback when a caller asks, Fire when the result is there,
// RemoveKey when the request is finished, Clear (or the destructor) in the owner's
// destructor.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <vector>

#include "com/Com.h"
#include "trellis/RZCore.h"

class CKeyedCallbackMap {
 public:
  CKeyedCallbackMap() = default;
  CKeyedCallbackMap(const CKeyedCallbackMap&) = delete;
  CKeyedCallbackMap& operator=(const CKeyedCallbackMap&) = delete;
  // Releases every callback.
  virtual ~CKeyedCallbackMap();

  // Records key; with a callback not yet registered for it, appends the callback and
  // adds one reference. A null callback only records the key. May throw std::bad_alloc
  // (the callback is then not registered).
  void AddCallback(DWORD key, IRZCallbackKey* callback);

  // Calls OnCallback(code, key, bag) once on every callback registered for key when Fire
  // began, in registration order. The registrations stay. Callbacks may add and remove
  // registrations (even the fired key) while they run; that changes neither who is
  // called in this Fire nor whether the others are reached. Nothing for a key without
  // callbacks. May throw std::bad_alloc before the first call.
  void Fire(DWORD key, LONG code, IRZData* bag);

  // Releases the callbacks of key and forgets the key.
  void RemoveKey(DWORD key);

  // Removes callback from the list of every key, releasing it once per key where it
  // stood; a list left empty is dropped (its key stays recorded, see HasKey). Answers how
  // many registrations were removed; nothing for a null callback.
  std::size_t RemoveCallback(IRZCallbackKey* callback);

  // Releases every callback and forgets every key.
  void Clear();

  // Whether key was added and not removed since (with or without callbacks).
  bool HasKey(DWORD key) const;
  std::size_t CallbackCount(DWORD key) const;

 private:
  std::map<DWORD, std::vector<ComPtr<IRZCallbackKey>>> m_callbacks;
  std::set<DWORD> m_keys;
};
