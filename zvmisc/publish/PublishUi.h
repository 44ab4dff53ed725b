// Small element operations the publishing windows share.
#pragma once

#include "com/Com.h"
#include "lw/LW.h"

// The native window of element: the element itself when it is a window with one, else
// its nearest such ancestor; null when there is none.
HWND WindowHandleOf(IUnknown* element);
// Applies the framework's named style to element (its "style" layout attribute).
HRESULT ApplyNamedStyle(IUnknown* element, LPCWSTR style);
