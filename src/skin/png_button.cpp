#include "skin/png_button.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "framework/app.h"
#include "skin/art_cache.h"
#include "skin/gdiplus_new.h"
#include "skin/gdiplus_png.h"
#include "skin/strip_faces.h"

FW_IMPLEMENT_DYNAMIC(CPngButton, fw::CButton)

FW_MESSAGE_MAP(CPngButton, fw::CButton) = {
    fw::map::MouseMove<&CPngButton::OnMouseMove>(),
    fw::map::MouseHover<&CPngButton::OnMouseHover>(),
    fw::map::MouseLeave<&CPngButton::OnMouseLeave>(),
    fw::map::LButtonDown<&CPngButton::OnLButtonDown>(),
    fw::map::LButtonUp<&CPngButton::OnLButtonUp>(),
    fw::map::SetCursor<&CPngButton::OnSetCursor>(),
    fw::map::EraseBkgnd<&CPngButton::OnEraseBkgnd>(),
    fw::map::Destroy<&CPngButton::OnDestroy>(),
};

CPngButton::~CPngButton() {
    m_pImage = nullptr;
    ReleaseSurface();
}

void CPngButton::ReleaseSurface() noexcept {
    m_pGraphics.reset();
    m_windowDc.reset();
}

void CPngButton::SetPngImage(UINT id) {
    if (!LoadStrip(id)) return;
    // Without SWP_NOZORDER the button also goes to the top of its siblings.
    SetWindowPos(nullptr, 0, 0, m_nImageWidth, m_nFaceHeight, SWP_NOMOVE);
    CreateSurface();
}

bool CPngButton::LoadStrip(UINT id) {
    // A second strip replaces the first.
    ReleaseSurface();
    m_pImage = skin::SharedArt(fw::AfxGetResourceHandle(), id);
    m_hPixels = skin::ArtCache::Instance().OpaquePixels(m_pImage);
    if (!m_pImage) return false;
    m_nImageWidth = ImageWidth(m_pImage);
    m_nImageHeight = ImageHeight(m_pImage);
    m_nFaceHeight = skin::FaceHeight(m_nImageHeight);
    return true;
}

void CPngButton::CreateSurface() {
    ReleaseSurface();
    if (m_hPixels) return;
    fw::WindowDc dc = fw::WindowDc::Whole(m_hWnd);
    m_pGraphics.reset(skin::GdiplusNew<Gdiplus::Graphics>(dc.get()));
    if (m_pGraphics) m_windowDc = std::move(dc);
}

void CPngButton::DrawItem(DRAWITEMSTRUCT* dis) {
    if (!m_pImage) return;
    const skin::StripFace face = skin::FaceFor((dis->itemState & ODS_SELECTED) != 0, m_bHover != FALSE);
    const skin::FaceRect src = skin::FaceSource(m_nImageWidth, m_nImageHeight, face);
    if (m_hPixels) {
        CopyFace(dis->hDC, {0, 0}, {src.width, src.height}, src);
        return;
    }
    if (!m_pGraphics) return;
    m_pGraphics->DrawImage(m_pImage,
                           Gdiplus::Rect(0, 0, m_nImageWidth, m_nFaceHeight),
                           src.x,
                           src.y,
                           src.width,
                           src.height,
                           Gdiplus::UnitPixel);
}

bool CPngButton::PaintFaceAt(HDC dc, POINT at, SIZE size) const {
    if (!m_pImage || !m_hPixels) return false;
    // A button whose window is not made yet shows its normal face.
    const bool pressed = m_hWnd && (::SendMessageW(m_hWnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    const skin::StripFace face = skin::FaceFor(pressed, m_bHover != FALSE);
    CopyFace(dc, at, size, skin::FaceSource(m_nImageWidth, m_nImageHeight, face));
    return true;
}

void CPngButton::CopyFace(HDC dc, POINT at, SIZE size, const skin::FaceRect& src) const noexcept {
    fw::UniqueMemoryDc pixels(::CreateCompatibleDC(dc));
    if (!pixels) return;
    fw::SelectGuard select(pixels.get(), m_hPixels);
    const int width = std::min(static_cast<int>(size.cx), src.width);
    const int height = std::min(static_cast<int>(size.cy), src.height);
    ::BitBlt(dc, at.x, at.y, width, height, pixels.get(), src.x, src.y, SRCCOPY);
}

void CPngButton::PreSubclassWindow() {
    ModifyStyle(0, BS_OWNERDRAW, 0);
    fw::CButton::PreSubclassWindow();
}

LRESULT CPngButton::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONDBLCLK) msg = WM_LBUTTONDOWN;
    return fw::CButton::DefWindowProc(msg, wp, lp);
}

void CPngButton::OnMouseMove(UINT, POINT) {
    if (!m_bTracking) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        // A failed call is tried again on the next move.
        m_bTracking = ::_TrackMouseEvent(&tme);
    }
    Default();
}

void CPngButton::OnMouseHover(UINT, POINT) {
    m_bHover = TRUE;
    InvalidateRect(nullptr, TRUE);
}

void CPngButton::OnMouseLeave() {
    m_bTracking = FALSE;
    m_bHover = FALSE;
    InvalidateRect(nullptr, TRUE);
}

void CPngButton::OnLButtonDown(UINT, POINT) {
    InvalidateRect(nullptr, TRUE);
    Default();
}

void CPngButton::OnLButtonUp(UINT, POINT) {
    InvalidateRect(nullptr, TRUE);
    Default();
}

BOOL CPngButton::OnSetCursor(fw::CWnd*, UINT, UINT) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    return TRUE;
}

BOOL CPngButton::OnEraseBkgnd(fw::CDC*) { return TRUE; }

void CPngButton::OnDestroy() {
    // The window DC must go back while its window still exists.
    ReleaseSurface();
    Default();
}

void StartPngButtonGdiplus(CPngButton& button) {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&button.m_gdiplusToken, &input, nullptr) != Gdiplus::Ok)
        ::MessageBoxW(nullptr, L"Initialize GDI+ library failed", L"Error", MB_ICONERROR);
}
