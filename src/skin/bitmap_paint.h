// Painting shared by the skinned dialogs: a bitmap stretched over an area, a text
// control laid over the picture its dialog already shows under it, a minimised window.
#pragma once

#include <windows.h>

#include "framework/gdi.h"
#include "framework/handles.h"
#include "framework/wnd.h"

namespace skin {

// The header of a 32-bpp top-down bitmap width x height (row y of the image is row y of
// the bits), for CreateDIBSection and GetDIBits.
BITMAPINFO TopDownBitmapInfo(int width, int height);

// A new 32-bpp top-down DIB section (row y of the image is row y of the bits) and its bits;
// empty, with `bits` null, when it cannot be made.
fw::UniqueGdiObject MakeTopDownDib(int width, int height, void** bits);

// Stretches the whole bitmap over `to` in the DC (SRCCOPY).
void StretchBitmap(HDC dc, const RECT& to, const fw::CBitmap& bitmap);

// What a static control with SS_BITMAP | SS_CENTERIMAGE shows when the bitmap is exactly
// its size: the bitmap at `at` of the DC. False, with nothing drawn, when the sizes differ.
bool CopyWholeBitmap(HDC dc, POINT at, SIZE size, const fw::CBitmap& bitmap);

// Copies the pixels `parent` shows under `control` into the control's DC at (0, 0), so
// that a control which paints no background of its own stands on its parent's picture.
void CopyParentPictureUnder(const fw::CWnd& parent, const fw::CWnd& control, HDC controlDc);

// Paints a minimised window (from its WM_PAINT): the icon background, then `icon` centred.
void PaintMinimizedIcon(fw::CWnd& wnd, HICON icon);

} // namespace skin
