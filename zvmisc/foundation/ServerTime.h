// The server's clock as the module reads it.
#pragma once

#include "com/Com.h"
#include "trellis/Trellis.h"

// The server-regulated time in seconds since 1970; 0 while the server time is unknown.
inline ULONGLONG GetServerTime() { return Util::Time::GetRegulatedTime(); }
