#include "skin/layered_skin.h"

#include "framework/handles.h"
#include "skin/art_cache.h"
#include "skin/layered_tool.h"

bool CLayeredSkin::UseSharedFace(UINT id, HINSTANCE module) {
    m_pSharedFace = skin::SharedArt(module, id);
    return m_pSharedFace != nullptr;
}

void CLayeredSkin::UpdateLayered() {
    Gdiplus::Image* image = Face();
    if (!image || !::IsWindow(m_hWnd)) return;

    // Declaration order gives the release order: drawing surface, memory DC, bitmap
    // (it leaves the DC with it), window DC.
    fw::WindowDc wndDc = fw::WindowDc::Client(m_hWnd);
    RECT wndRect{};
    ::GetWindowRect(m_hWnd, &wndRect);
    POINT dst{wndRect.left, wndRect.top};
    fw::UniqueGdiObject bitmap;
    fw::UniqueMemoryDc memDc(::CreateCompatibleDC(wndDc.get()));
    const int w = ImageWidth(image);
    const int h = ImageHeight(image);
    bitmap.reset(::CreateCompatibleBitmap(wndDc.get(), w, h));
    ::SelectObject(memDc.get(), bitmap.get());

    Gdiplus::Graphics graphics(memDc.get());
    const Gdiplus::Point corners[3] = {{0, 0}, {w, 0}, {0, h}};
    graphics.DrawImage(image, corners, 3);

    const LONG exStyle = ::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_LAYERED)) ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);

    UpdateLayeredTool* tool = GetUpdateLayeredTool();
    if (tool && tool->m_pfnUpdateLayeredWindow) {
        SIZE size{w, h};
        POINT src{0, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        tool->m_pfnUpdateLayeredWindow(
            m_hWnd, wndDc.get(), &dst, &size, memDc.get(), &src, 0, &blend, ULW_ALPHA);
    }
}
