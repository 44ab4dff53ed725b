// Names of this plug-in's resources, layouts and texts in the host's storages, and the
// BSTR keys of data bags.
//
// Everything of this plug-in is addressed by the plug-in identifier (GetPluginId)
// followed by a storage prefix. Without a plug-in core the identifier is empty, so the
// names start with the bare prefix; none of these functions fails.
#pragma once

#include "com/Com.h"
#include "trellis/RZString.h"

// GetPluginId() + "res:"; callers append a path relative to the skin, such as
// "Zelvo\ZVTitleIcon\ZelvoIcon16.ico".
CRZStringW MakeResPath();
// GetPluginId() + "xtml:"; callers append a layout named by file and node, such as
// "ZVChatFrame.xml|TopToolBar".
CRZStringW MakeXtmlPath();
// "sysres:", the host's own resources; callers append the host resource path.
CRZStringW MakeSysResPath();

// The text of this plug-in's bundle key (looked up as GetPluginId() + ":" + key),
// copied out of the bundle; empty for a missing or null key.
CRZStringW LoadBundleString(LPCWSTR key);

// A BSTR holder with a copy of text (null text gives a null BSTR); the form every
// data-bag key and BSTR argument takes.
CRZBSTR MakeRZBSTR(LPCWSTR text);
