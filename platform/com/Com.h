// Everything of the COM basics in one include.
#pragma once

#include "com/Bstr.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "com/Defaults.h"
#include "com/Forwarding.h"
#include "com/Guid.h"
#include "com/HResult.h"
#include "com/MethodList.h"
#include "com/Types.h"
#include "com/Unknown.h"
#include "com/Variant.h"
