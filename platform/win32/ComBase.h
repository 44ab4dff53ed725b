// The ole32 calls the module makes for identifiers of its own, in their Win32 shapes. On
// Windows they are the system's own; ComBase_posix.cpp implements them elsewhere.
#pragma once

#include "com/Com.h"
#include "win32/Win32.h"

extern "C" {
// A new random identifier (version 4): S_OK; E_POINTER for null.
HRESULT ZV_WINBASEAPI CoCreateGuid(GUID* out);
// The text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case) into text, with its
// terminating zero: the units written including the zero; 0 when size is below 39.
INT ZV_WINBASEAPI StringFromGUID2(REFGUID guid, LPOLESTR text, INT size);
}
