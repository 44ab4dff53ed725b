// Host services reached by GUID through the plug-in core that several callers share.
#pragma once

#include "trellis/RZCore.h"

// Numbered host options. Only method 13 is called; the others are placeholders.
ZV_INTERFACE(IHostOptionService, IUnknown, "D627884D-0915-41A0-8A8A-152116C658F6")
virtual HRESULT STDMETHODCALLTYPE Reserved1() = 0;
virtual HRESULT STDMETHODCALLTYPE Reserved2() = 0;
virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;
virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
// Method 13. value: a 32-bit variable that the caller presets; the service writes only
// the option's own width into it (option 520 is one byte, the others 32 bits).
/*13*/ virtual HRESULT STDMETHODCALLTYPE QueryOption(DWORD id, DWORD subId, DWORD* value) = 0;
ZV_INTERFACE_END
