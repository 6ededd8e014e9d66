// Text the launcher draws on its own artwork. The art is pixels made for a 96-DPI screen and
// is never scaled, so the text on it is sized in pixels for that screen whatever the display
// scaling: the same faces and pixel heights a 96-DPI screen gives, and control sizes in the
// dialog units of those fonts. What the system draws itself (tooltips, menus) follows the
// system.
#pragma once

#include <windows.h>

#include "framework/gdi.h"

namespace skin {

// The resolution the artwork is drawn for.
constexpr int kArtDpi = 96;

// CreatePointFont as a 96-DPI screen makes it: `pointSizeTenths` tenths of a point of `face`.
BOOL CreateArtPointFont(fw::CFont& font, int pointSizeTenths, const wchar_t* face);

// The dialog's own font (its template's face, weight and character set) at the art's
// resolution.
BOOL CreateArtDialogFont(fw::CFont& font, HWND dialog);

// The size `control` of `dialog` has when the dialog's units are those of `artFont`, that
// is the size its template gives it on a 96-DPI screen.
SIZE ArtControlSize(HWND dialog, HWND control, HFONT artFont);

} // namespace skin
