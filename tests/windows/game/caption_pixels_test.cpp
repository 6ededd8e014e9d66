// The caption buttons' faces as the window paints them (copied from the art cache's
// pixels) against the GDI+ draw of the same face of the same strip onto the same window:
// every pixel of every face of every button, on the launcher's own resources.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <vector>

#include "framework/handles.h"
#include "game/caption_layout.h"
#include "game_fixture.h"
#include "resource.h"
#include "skin/bitmap_paint.h"
#include "skin/strip_faces.h"

using namespace game_test;

namespace {

using Pixels = std::vector<std::uint32_t>;

SIZE WindowSize(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// What the window's surface holds now from its top-left corner, read back through its
// window DC: `size` of it, the whole window by default.
Pixels ReadBack(HWND hwnd, SIZE size = {}) {
    if (size.cx == 0) size = WindowSize(hwnd);
    void* bits = nullptr;
    fw::UniqueGdiObject dib = skin::MakeTopDownDib(size.cx, size.cy, &bits);
    if (!dib) return {};
    fw::WindowDc window = fw::WindowDc::Whole(hwnd);
    fw::UniqueMemoryDc memory(::CreateCompatibleDC(window.get()));
    {
        fw::SelectGuard select(memory.get(), dib.get());
        ::BitBlt(memory.get(), 0, 0, size.cx, size.cy, window.get(), 0, 0, SRCCOPY);
    }
    ::GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    Pixels out(first, first + static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy));
    for (std::uint32_t& p : out)
        p &= 0x00FFFFFF; // the screen keeps no alpha
    return out;
}

void Fill(HWND hwnd, COLORREF colour) {
    fw::WindowDc window = fw::WindowDc::Whole(hwnd);
    fw::UniqueGdiObject brush(::CreateSolidBrush(colour));
    const SIZE size = WindowSize(hwnd);
    const RECT all{0, 0, size.cx, size.cy};
    ::FillRect(window.get(), &all, static_cast<HBRUSH>(brush.get()));
}

// Every caption control shown now.
std::vector<HWND> ShownCaptionControls(CGameDialog& g) {
    std::vector<HWND> shown;
    for (HWND child : {g.GetDlgItem(IDC_GAME_TITLE)->m_hWnd,
                       g.m_btnClose.m_hWnd,
                       g.m_btnRestore.m_hWnd,
                       g.m_btnMaximize.m_hWnd,
                       g.m_btnMinimize.m_hWnd,
                       g.m_btnFullScreen.m_hWnd,
                       g.m_btnBossKey.m_hWnd,
                       g.m_btnRefresh.m_hWnd,
                       g.m_btnServer.m_hWnd,
                       g.m_btnClearCache.m_hWnd})
        if (::IsWindowVisible(child)) shown.push_back(child);
    return shown;
}

// The draw the button made with GDI+ before its faces were copied: one unscaled
// rectangle-to-rectangle DrawImage through a surface over its window DC.
void DrawWithGdiplus(const CPngButton& button, skin::StripFace face) {
    fw::WindowDc window = fw::WindowDc::Whole(button.m_hWnd);
    Gdiplus::Graphics graphics(window.get());
    const skin::FaceRect src = skin::FaceSource(button.m_nImageWidth, button.m_nImageHeight, face);
    graphics.DrawImage(button.m_pImage,
                       Gdiplus::Rect(0, 0, button.m_nImageWidth, button.m_nFaceHeight),
                       src.x,
                       src.y,
                       src.width,
                       src.height,
                       Gdiplus::UnitPixel);
}

// The button's own paint of the face the state selects.
void PaintAsTheWindowDoes(CPngButton& button, skin::StripFace face) {
    button.m_bHover = face == skin::kFaceHover;
    button.SendMessage(BM_SETSTATE, face == skin::kFacePressed);
    ::RedrawWindow(button.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

} // namespace

TEST_F(GameWindowTest, CaptionFacesArePixelIdenticalToTheGdiplusDraw) {
    CGameDialog& g = Enter();
    // Both caption buttons of the shared slot are compared: the hidden one shown for it.
    g.m_btnMaximize.ShowWindow(SW_SHOW);
    CPngButton* const buttons[] = {&g.m_btnClose,
                                   &g.m_btnRestore,
                                   &g.m_btnMaximize,
                                   &g.m_btnMinimize,
                                   &g.m_btnFullScreen,
                                   &g.m_btnBossKey,
                                   &g.m_btnRefresh,
                                   &g.m_btnServer,
                                   &g.m_btnClearCache};
    for (CPngButton* button : buttons) {
        SCOPED_TRACE(testing::Message() << "button " << button->GetDlgCtrlID());
        ASSERT_NE(button->m_pImage, nullptr);
        EXPECT_NE(button->m_hPixels, nullptr) << "an opaque strip is copied";
        EXPECT_EQ(button->m_pGraphics, nullptr) << "and needs no GDI+ surface";
        for (skin::StripFace face : {skin::kFaceNormal, skin::kFaceHover, skin::kFacePressed}) {
            SCOPED_TRACE(testing::Message() << "face " << static_cast<int>(face));
            // Different colours under each: a pixel either draw leaves out cannot match.
            Fill(button->m_hWnd, RGB(255, 0, 255));
            PaintAsTheWindowDoes(*button, face);
            const Pixels copied = ReadBack(button->m_hWnd);
            Fill(button->m_hWnd, RGB(0, 255, 0));
            DrawWithGdiplus(*button, face);
            const Pixels drawn = ReadBack(button->m_hWnd);
            ASSERT_FALSE(copied.empty());
            ASSERT_EQ(copied.size(), drawn.size());
            std::size_t differing = 0, first = 0;
            for (std::size_t i = copied.size(); i-- > 0;)
                if (copied[i] != drawn[i]) ++differing, first = i;
            const SIZE size = WindowSize(button->m_hWnd);
            EXPECT_EQ(differing, 0u) << "first at " << first % size.cx << "," << first / size.cx
                                     << ": copied " << std::hex << copied[first] << ", GDI+ " << drawn[first];
        }
        button->m_bHover = FALSE;
        button->SendMessage(BM_SETSTATE, FALSE);
    }
}

// The window paints its whole title bar itself (texture, title image, every button's
// current face) instead of letting each control paint on its own: the result must be what
// the controls show when each paints itself, in both modes that show the bar.
TEST_F(GameWindowTest, TheWindowPaintsItsTitleBarAsItsControlsPaintThemselves) {
    CGameDialog& g = Enter();
    g.m_btnRefresh.m_bHover = TRUE;
    g.m_btnServer.SendMessage(BM_SETSTATE, TRUE);
    for (int mode : {WINDOW_MODE_MAXIMIZED, WINDOW_MODE_NORMAL}) {
        SCOPED_TRACE(mode == WINDOW_MODE_NORMAL ? "normal" : "maximised");
        if (g.m_nWindowMode != mode) {
            g.SendMessage(WM_COMMAND, IDC_GAME_RESTORE);
            ASSERT_TRUE(Pump([&] { return g.m_nWindowMode == mode; }));
            PumpFor(200);
        }
        RECT client{};
        g.GetClientRect(&client);
        const SIZE bar{client.right, game::kCaptionHeight};

        g.InvalidateRect(nullptr, TRUE);
        ::UpdateWindow(g.m_hWnd);
        const Pixels byWindow = ReadBack(g.m_hWnd, bar);

        const std::vector<HWND> controls = ShownCaptionControls(g);
        ASSERT_EQ(controls.size(), 9u) << "the title image and eight buttons";
        for (HWND control : controls) {
            Fill(control, RGB(255, 0, 255)); // whatever a control leaves out stays this
            ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        const Pixels bySelf = ReadBack(g.m_hWnd, bar);

        ASSERT_EQ(byWindow.size(), bySelf.size());
        std::size_t differing = 0, first = 0;
        for (std::size_t i = byWindow.size(); i-- > 0;)
            if (byWindow[i] != bySelf[i]) ++differing, first = i;
        EXPECT_EQ(differing, 0u) << "first at " << first % bar.cx << "," << first / bar.cx << ": window "
                                 << std::hex << byWindow[first] << ", controls " << bySelf[first];
    }
    g.m_btnRefresh.m_bHover = FALSE;
    g.m_btnServer.SendMessage(BM_SETSTATE, FALSE);
}

namespace {

// The first paint comes before the caption controls are made: the window draws the title
// bar from their art. Once they are made (and each has painted itself), not one pixel of
// the bar has changed.
TEST_F(GameWindowTest, TheFirstPaintShowsTheTitleBarItsControlsShowOnceMade) {
    CGameDialog* g = GetOrCreateGameDialog();
    ASSERT_NE(g, nullptr);
    g->ShowWindow(SW_SHOWNORMAL);
    ::UpdateWindow(g->m_hWnd); // the first paint; its message to make the controls is queued
    ASSERT_EQ(g->m_btnClose.m_hWnd, nullptr) << "no caption control yet";
    RECT client{};
    g->GetClientRect(&client);
    const SIZE bar{client.right, game::kCaptionHeight};
    const Pixels beforeControls = ReadBack(g->m_hWnd, bar);

    ASSERT_TRUE(Pump([&] { return g->m_btnClose.m_hWnd != nullptr; }));
    ASSERT_EQ(ShownCaptionControls(*g).size(), 9u) << "the title image and eight buttons";
    for (HWND control : ShownCaptionControls(*g))
        ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpFor(100);
    const Pixels withControls = ReadBack(g->m_hWnd, bar);

    ASSERT_EQ(beforeControls.size(), withControls.size());
    std::size_t differing = 0, first = 0;
    for (std::size_t i = beforeControls.size(); i-- > 0;)
        if (beforeControls[i] != withControls[i]) ++differing, first = i;
    EXPECT_EQ(differing, 0u) << "first at " << first % bar.cx << "," << first / bar.cx << ": before "
                             << std::hex << beforeControls[first] << ", with controls "
                             << withControls[first];
}

} // namespace
