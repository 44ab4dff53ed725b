// The few GDI calls the module makes on a canvas's device context (Canvex's
// GetCanvasHandle): pens (solid, dashed, dotted), brushes, lines, arcs and rectangle
// fills. On Windows these come from the system; here canvex rasterises them into the
// canvas's pixels. Drawn pixels become opaque (alpha 255).
//
// Rasterisation: lines are Bresenham lines without their end point, as GDI draws them.
// A dotted pen (PS_DOT) sets every other pixel of a line starting with the first, a
// dashed pen (PS_DASH) runs 6 on and 2 off; in TRANSPARENT background mode the gaps are
// left untouched, in OPAQUE mode they take the background colour (white by default).
// Pens wider than 1 draw a square of that side centred on each pixel. Drawing changes
// only the context's clip (the whole canvas unless the stand-in narrowed it); SetPixel
// outside it answers CLR_INVALID.
#pragma once

#include "com/Types.h"

using COLORREF = DWORD;  // 0x00BBGGRR
using HGDIOBJ = void*;  // any pen or brush, as on Windows
struct HPEN__;
using HPEN = HPEN__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;

constexpr COLORREF MakeColorRef(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
#ifndef RGB
#define RGB(r, g, b) MakeColorRef(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b))
#endif
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>(c >> 16); }

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
// Selects a pen or brush into the context and gives back the previous one of that kind
// (the context's default for the first selection); null for an invalid context or object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Frees a pen or brush; false for null or an object still selected into a context.
BOOL DeleteObject(HGDIOBJ object);
// The previous mode, 0 on failure.
int SetBkMode(HDC dc, int mode);
COLORREF SetBkColor(HDC dc, COLORREF colour);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
// A straight line from the current position to the arc's start, then the arc of the
// circle (x, y, radius) from startAngle sweeping sweepAngle degrees counter-clockwise
// (y grows downward, so 90 degrees is straight up); the current position ends at the
// arc's end.
BOOL AngleArc(HDC dc, int x, int y, DWORD radius, float startAngle, float sweepAngle);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
// CLR_INVALID (0xFFFFFFFF) outside the surface.
COLORREF GetPixel(HDC dc, int x, int y);
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
