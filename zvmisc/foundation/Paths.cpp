#include "foundation/Paths.h"

#include "foundation/PluginCore.h"
#include "trellis/Trellis.h"

CRZStringW MakeResPath() { return GetPluginId() + u"res:"; }

CRZStringW MakeXtmlPath() { return GetPluginId() + u"xtml:"; }

CRZStringW MakeSysResPath() { return CRZStringW(u"sysres:"); }

CRZStringW LoadBundleString(LPCWSTR key) {
  if (!key) return {};
  CRZStringW fullKey = GetPluginId() + u":" + key;
  // The bundle owns its text; the copy outlives any reload of the bundle.
  return CRZStringW(RZStringBundle::LoadStringW(fullKey.c_str()));
}

CRZBSTR MakeRZBSTR(LPCWSTR text) { return CRZBSTR(text); }
