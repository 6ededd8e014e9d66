#include "skin/layered_skin.h"

#include <cstring>

#include "framework/step_profile.h"
#include "skin/art_cache.h"
#include "skin/bitmap_paint.h"
#include "skin/layered_tool.h"

namespace {

// A 32-bpp top-down DIB section holding `face`.
fw::UniqueGdiObject ReadyFaceBitmap(const skin::ReadyFace& face) {
    void* bits = nullptr;
    fw::UniqueGdiObject bitmap =
        skin::MakeTopDownDib(static_cast<int>(face.width), static_cast<int>(face.height), &bits);
    if (bitmap) std::memcpy(bits, face.bits, std::size_t{face.width} * face.height * 4);
    return bitmap;
}

// A compatible bitmap of `dc` with `image` drawn at its natural size.
fw::UniqueGdiObject DrawnFaceBitmap(HDC dc, Gdiplus::Image* image) {
    const int w = ImageWidth(image);
    const int h = ImageHeight(image);
    fw::UniqueGdiObject bitmap(::CreateCompatibleBitmap(dc, w, h));
    fw::UniqueMemoryDc memDc(::CreateCompatibleDC(dc));
    if (!bitmap || !memDc) return {};
    const fw::SelectGuard select(memDc.get(), bitmap.get());
    Gdiplus::Graphics graphics(memDc.get());
    const Gdiplus::Point corners[3] = {{0, 0}, {w, 0}, {0, h}};
    graphics.DrawImage(image, corners, 3);
    return bitmap;
}

} // namespace

bool CLayeredSkin::UseReadyFace(UINT id, HINSTANCE module) {
    m_pReadyFace = skin::DecodeReadyFace(module, id);
    return m_pReadyFace != nullptr;
}

bool CLayeredSkin::UseSharedFace(UINT id, HINSTANCE module) {
    m_pSharedFace = skin::SharedArt(module, id);
    return m_pSharedFace != nullptr;
}

int CLayeredSkin::FaceWidth() const noexcept {
    return m_pReadyFace ? static_cast<int>(m_pReadyFace->width) : ImageWidth(Face());
}

int CLayeredSkin::FaceHeight() const noexcept {
    return m_pReadyFace ? static_cast<int>(m_pReadyFace->height) : ImageHeight(Face());
}

fw::UniqueGdiObject CLayeredSkin::MakeFaceBitmap(HDC dc) const {
    if (m_pReadyFace) return ReadyFaceBitmap(*m_pReadyFace);
    if (Gdiplus::Image* image = Face()) return DrawnFaceBitmap(dc, image);
    return {};
}

void CLayeredSkin::UpdateLayered() {
    if (!HasFace() || !::IsWindow(m_hWnd)) return;

    // Declaration order gives the release order: the bitmap leaves the memory DC, the DC
    // goes, then the bitmap and the window DC.
    fw::WindowDc wndDc = fw::WindowDc::Client(m_hWnd);
    RECT wndRect{};
    ::GetWindowRect(m_hWnd, &wndRect);
    POINT dst{wndRect.left, wndRect.top};
    // Ready pixels are a bitmap already; any other face is drawn into a new one.
    const fw::UniqueGdiObject drawn = m_pReadyFace ? fw::UniqueGdiObject{} : MakeFaceBitmap(wndDc.get());
    const HGDIOBJ bitmap = m_pReadyFace ? m_pReadyFace->bitmap.get() : drawn.get();
    fw::MarkStep("skin: face bitmap made");
    fw::UniqueMemoryDc memDc(::CreateCompatibleDC(wndDc.get()));
    const fw::SelectGuard select(memDc.get(), bitmap);

    const LONG exStyle = ::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_LAYERED)) ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);

    UpdateLayeredTool* tool = GetUpdateLayeredTool();
    if (tool && tool->m_pfnUpdateLayeredWindow) {
        SIZE size{FaceWidth(), FaceHeight()};
        POINT src{0, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        tool->m_pfnUpdateLayeredWindow(
            m_hWnd, wndDc.get(), &dst, &size, memDc.get(), &src, 0, &blend, ULW_ALPHA);
    }
}
