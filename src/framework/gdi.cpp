/*
 * Out-of-line members of the GDI wrappers: loaded or created bitmaps and fonts go through Attach,
 * whose reset deletes any object held before, and CPaintDC brackets its own lifetime with
 * BeginPaint and EndPaint.
 */
#include "framework/gdi.h"

#include "framework/module_state.h"

namespace fw {

BOOL CGdiObject::Attach(HGDIOBJ h) noexcept {
    // A null handle, as from a failed load or create, returns FALSE and keeps the current object.
    if (!h) return FALSE;
    m_object.reset(h);
    return TRUE;
}

BOOL CGdiObject::DeleteObject() noexcept {
    if (!m_object) return FALSE;
    m_object.reset();
    return TRUE;
}

int CGdiObject::GetObject(int size, void* buffer) const noexcept {
    return m_object ? ::GetObjectW(m_object.get(), size, buffer) : 0;
}

BOOL CBitmap::LoadBitmap(UINT id) {
    return Attach(::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id)));
}

// For 120 tenths at 96 pixels per inch, lfHeight is -MulDiv(120, 96, 720) = -16.
BOOL CFont::CreatePointFont(int pointSizeTenths, const wchar_t* faceName) {
    LOGFONTW lf{};
    WindowDc screen = WindowDc::Client(nullptr);
    // Point size to logical height: tenths of a point at the screen's vertical resolution.
    lf.lfHeight = -MulDiv(pointSizeTenths, ::GetDeviceCaps(screen.get(), LOGPIXELSY), 720);
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, faceName, LF_FACESIZE);
    return Attach(::CreateFontIndirectW(&lf));
}

CPaintDC::CPaintDC(HWND hwnd) noexcept : m_hWnd(hwnd) { m_hDC = ::BeginPaint(hwnd, &m_ps); }

CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }

} // namespace fw
