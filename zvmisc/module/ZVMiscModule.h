// The module object: the class table, the cached class factories and the entry points.
//
// The host creates every object of the module by class identifier through
// DllGetClassObject; it never consults a registry. The table has one entry per class of
// the class list (module/ClassList.h), in its order; where two entries share a CLSID
// the first wins. A class whose code is not part of this build answers
// CLASS_E_CLASSNOTAVAILABLE.
#pragma once

#include <span>

#include "com/Com.h"
#include "module/ClassList.h"

namespace zvmisc {

// Creates an instance alone, or aggregated inside outer (IUnknown only).
using InstanceCreator = HRESULT (*)(IUnknown* outer, REFIID iid, void** out);

struct ClassEntry {
  GUID clsid;
  const char* name;
  InstanceCreator create;              // null: the class is not part of this build
  const com::ClassContract* contract;  // what a class of this build answers; null otherwise
};

// The table in its fixed order.
std::span<const ClassEntry> ClassTable();
// The first entry with clsid, or null.
const ClassEntry* FindClassEntry(REFCLSID clsid);

}  // namespace zvmisc

// The entry points, with COM's calling convention. On Windows DllMain is the function the
// C runtime calls when the process attaches and detaches; the other four are exported by
// their plain names (module/ZVMisc.def).
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
STDAPI DllCanUnloadNow();
STDAPI DllRegisterServer();
STDAPI DllUnregisterServer();
STDAPI_(BOOL) DllMain(HINSTANCE instance, DWORD reason, void* reserved);
