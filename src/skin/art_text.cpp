#include "skin/art_text.h"

#include <cmath>

#include "framework/handles.h"

namespace skin {

namespace {

// Dialog base units of a font as the dialog manager takes them: the average width of the
// Latin letters (rounded) and the character height.
SIZE BaseUnitsOf(HFONT font) {
    fw::WindowDc screen = fw::WindowDc::Client(nullptr);
    fw::SelectGuard select(screen.get(), font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen.get(), &metrics);
    static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    ::GetTextExtentPoint32W(screen.get(), kLetters, 52, &extent);
    return {(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

// Dialog units back from pixels: exact while a dialog unit is wider than a pixel.
int ToDialogUnits(int pixels, int baseUnit, int unitsPerBase) {
    return static_cast<int>(std::lround(static_cast<double>(pixels) * unitsPerBase / baseUnit));
}

} // namespace

BOOL CreateArtPointFont(fw::CFont& font, int pointSizeTenths, const wchar_t* face) {
    LOGFONTW lf{};
    lf.lfHeight = -::MulDiv(pointSizeTenths, kArtDpi, 720);
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return font.CreateFontIndirect(lf);
}

BOOL CreateArtDialogFont(fw::CFont& font, HWND dialog) {
    auto* current = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
    LOGFONTW lf{};
    if (!current || !::GetObjectW(current, sizeof(lf), &lf)) return FALSE;
    // The template's size is a whole number of points, which the rounding gives back.
    fw::WindowDc screen = fw::WindowDc::Client(nullptr);
    const int points = ::MulDiv(std::abs(lf.lfHeight), 72, ::GetDeviceCaps(screen.get(), LOGPIXELSY));
    lf.lfHeight = -::MulDiv(points, kArtDpi, 72);
    lf.lfWidth = 0;
    return font.CreateFontIndirect(lf);
}

SIZE ArtControlSize(HWND dialog, HWND control, HFONT artFont) {
    RECT base{0, 0, 4, 8};
    ::MapDialogRect(dialog, &base);
    RECT r{};
    ::GetWindowRect(control, &r);
    const int unitsX = ToDialogUnits(r.right - r.left, base.right, 4);
    const int unitsY = ToDialogUnits(r.bottom - r.top, base.bottom, 8);
    const SIZE art = BaseUnitsOf(artFont);
    return {::MulDiv(unitsX, art.cx, 4), ::MulDiv(unitsY, art.cy, 8)};
}

} // namespace skin
