// The module lock count and the base of every COM class of the module.
//
// Every live object of the module holds one lock from its construction to its
// destruction, and LockServer adds its own; DllCanUnloadNow answers S_OK only at zero.
#pragma once

#include "com/Com.h"

namespace zvmisc {

LONG ModuleLock();
LONG ModuleUnlock();
LONG ModuleLockCount();

// Holds one module lock for its lifetime.
class CModuleLockRef {
 public:
  CModuleLockRef() { ModuleLock(); }
  ~CModuleLockRef() { ModuleUnlock(); }
  CModuleLockRef(const CModuleLockRef&) = delete;
  CModuleLockRef& operator=(const CModuleLockRef&) = delete;
};

}  // namespace zvmisc

// Base of every COM class of the module: the one IUnknown implementation (with
// aggregation) plus the module lock. The lock is a base member, so it is taken before
// the class's own members are built and given back after they are destroyed. A class
// on this base is destroyed by its last Release only: its destructor is protected or
// private (com/ComObject.h checks it where the class is created).
template <class... Interfaces>
class CZVComObject : public com::ComObject<Interfaces...> {
 public:
  static constexpr bool kReleaseOnly = true;

 protected:
  ~CZVComObject() override = default;

 private:
  zvmisc::CModuleLockRef m_moduleLock;
};
