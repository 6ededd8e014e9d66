#include "skin/bitmap_paint.h"

#include "framework/handles.h"

namespace skin {

BITMAPINFO TopDownBitmapInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

fw::UniqueGdiObject MakeTopDownDib(int width, int height, void** bits) {
    *bits = nullptr;
    const BITMAPINFO info = TopDownBitmapInfo(width, height);
    fw::UniqueGdiObject dib(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0));
    if (!dib || !*bits) {
        *bits = nullptr;
        return {};
    }
    return dib;
}

void PaintMinimizedIcon(fw::CWnd& wnd, HICON icon) {
    fw::CPaintDC dc(wnd.m_hWnd);
    wnd.SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    RECT client{};
    wnd.GetClientRect(&client);
    const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc.GetSafeHdc(), x, y, icon);
}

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

bool CopyWholeBitmap(HDC dc, POINT at, SIZE size, const fw::CBitmap& bitmap) {
    BITMAP bm{};
    if (!bitmap.GetSafeHandle() || !bitmap.GetObject(sizeof(bm), &bm)) return false;
    if (bm.bmWidth != size.cx || bm.bmHeight != size.cy) return false;
    fw::UniqueMemoryDc memDc(::CreateCompatibleDC(dc));
    if (!memDc) return false;
    fw::SelectGuard select(memDc.get(), bitmap.GetSafeHandle());
    return ::BitBlt(dc, at.x, at.y, size.cx, size.cy, memDc.get(), 0, 0, SRCCOPY) != FALSE;
}

void CopyParentPictureUnder(const fw::CWnd& parent, const fw::CWnd& control, HDC controlDc) {
    RECT r{};
    control.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    fw::WindowDc picture = fw::WindowDc::Client(parent.m_hWnd);
    ::BitBlt(controlDc, 0, 0, r.right - r.left, r.bottom - r.top, picture.get(), r.left, r.top, SRCCOPY);
}

} // namespace skin
