#include "skin/bitmap_paint.h"

#include "framework/handles.h"

namespace skin {

void StretchBitmap(HDC dc, const RECT& to, const fw::CBitmap& bitmap) {
    fw::UniqueMemoryDc memDc(::CreateCompatibleDC(dc));
    fw::SelectGuard select(memDc.get(), bitmap.GetSafeHandle());
    BITMAP bm{};
    bitmap.GetObject(sizeof(bm), &bm);
    ::StretchBlt(dc,
                 to.left,
                 to.top,
                 to.right - to.left,
                 to.bottom - to.top,
                 memDc.get(),
                 0,
                 0,
                 bm.bmWidth,
                 bm.bmHeight,
                 SRCCOPY);
}

void CopyParentPictureUnder(const fw::CWnd& parent, const fw::CWnd& control, HDC controlDc) {
    RECT r{};
    control.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    fw::WindowDc picture = fw::WindowDc::Client(parent.m_hWnd);
    ::BitBlt(controlDc, 0, 0, r.right - r.left, r.bottom - r.top, picture.get(), r.left, r.top, SRCCOPY);
}

} // namespace skin
