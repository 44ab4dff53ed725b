// The extended message box as the microblog core reaches it (Util::Zelvo::MessageBoxExW
// of every subsystem): a modal box with a text, an optional icon, one to three buttons
// by the Win32 MessageBox flag layout of its type, and optionally a check box or a link
// in its lower left corner, configured from a bag.
//
// Configuration bag (SetMetadata; an absent key, or a key of another type, leaves the
// property as it was): "text", "type" (DWORD flags), "bottomLeftType" (DWORD: 0 none, 1
// check box, 2 link), "userDefinedLink" (BOOL: the text is the caller's own mark-up),
// "checkButtonText", "bottomLeftLink", "buttonText_1".."buttonText_3" (captions of type
// 9), "warningFile", "errorFile", "inforFile" (icons of the flags 0x30, 0x10, 0x40),
// "smallSize" and "largeSize" (8-byte buffers: width, height as two little-endian LONGs),
// "rowOffset", "maxRows" (LONG), "enableEscClose" (BOOL).
//
// Results: the value of the button that closed the box (Ok 1, Cancel 2, Retry 4, Yes 6,
// No 7, type 9's buttons 13..15), 0 after CloseWithZero, 2 when the box closed otherwise
// (Esc, its own close); with bottomLeftType 1 a bag {"bCheckButtonRetVal" BOOL}. Events
// the box fires on itself: 101 (the lower left link was clicked, with the link's event
// bag) and 102 (a link of the caller's own mark-up was clicked: {"strLabel", "strText"}).
#pragma once

#include "com/Com.h"
#include "trellis/RZData.h"

ZV_INTERFACE(IZelvoMessageBoxEx, IUnknown, "975BC3E2-116A-4D54-B2FE-2D7AB3384AC8")
// parentFrame: the frame whose window owns the box (null: none). result, resultBag: null
// or out-pointers, cleared first. styleName: the window's named style (null: none).
/*1*/ virtual HRESULT STDMETHODCALLTYPE ShowMessageBox(IUnknown* parentFrame, LONG* result, IRZData** resultBag,
                                                       LPCWSTR styleName, LPCWSTR text, LPCWSTR caption, UINT type) = 0;
/*2*/ virtual HRESULT STDMETHODCALLTYPE DoModal(HWND parent, LONG* result, IRZData** resultBag, LPCWSTR styleName,
                                                LPCWSTR text, LPCWSTR caption, UINT type) = 0;
// Closes a box that is showing, with the result 0.
/*3*/ virtual HRESULT STDMETHODCALLTYPE CloseWithZero() = 0;
// Property accessors, a setter and a getter each. Getters: E_INVALIDARG for a null out;
// strings are new BSTRs for the caller.
/*4*/ virtual HRESULT STDMETHODCALLTYPE SetBoxText(LPCWSTR value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetBoxText(BSTR* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetBoxType(UINT value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetBoxType(UINT* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetBottomLeftType(UINT value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetBottomLeftType(UINT* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetUserDefinedLink(BOOL value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetUserDefinedLink(BOOL* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetCheckButtonText(LPCWSTR value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetCheckButtonText(BSTR* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetBottomLeftLink(LPCWSTR value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetBottomLeftLink(BSTR* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetButtonText1(LPCWSTR value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetButtonText1(BSTR* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetButtonText2(LPCWSTR value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetButtonText2(BSTR* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetButtonText3(LPCWSTR value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetButtonText3(BSTR* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetWarningFile(LPCWSTR value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetWarningFile(BSTR* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetErrorFile(LPCWSTR value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetErrorFile(BSTR* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetInforFile(LPCWSTR value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetInforFile(BSTR* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetSmallSize(LONG width, LONG height) = 0;
virtual HRESULT STDMETHODCALLTYPE GetSmallSize(LONG* width, LONG* height) = 0;
virtual HRESULT STDMETHODCALLTYPE SetLargeSize(LONG width, LONG height) = 0;
virtual HRESULT STDMETHODCALLTYPE GetLargeSize(LONG* width, LONG* height) = 0;
virtual HRESULT STDMETHODCALLTYPE SetRowOffset(LONG value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetRowOffset(LONG* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetMaxRows(LONG value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetMaxRows(LONG* value) = 0;
virtual HRESULT STDMETHODCALLTYPE SetEnableEscClose(BOOL value) = 0;
virtual HRESULT STDMETHODCALLTYPE GetEnableEscClose(BOOL* value) = 0;
ZV_INTERFACE_END
