// Small element operations the publishing windows share.
#pragma once

#include "com/Com.h"
#include "foundation/ElementHelpers.h"
#include "lw/LW.h"

// The native window of element: the element itself when it is a window with one, else
// its nearest such ancestor; null when there is none.
HWND WindowHandleOf(IUnknown* element);
