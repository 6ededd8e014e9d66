// The layered-function table, per-pixel-alpha skins and colour-keyed windows, read back
// from the screen over a coloured window lying behind them.
#include <gtest/gtest.h>

#include "framework/handles.h"
#include "skin/layered_skin.h"
#include "skin/layered_tool.h"
#include "support/screen.h"
#include "skin_test_ids.h"
#include "support/pump.h"

using namespace testing_support;

namespace {

// Tests read kBackdrop through the see-through parts of their windows, so every test window is
// placed inside kBackdropRect.
constexpr COLORREF kBackdrop = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kWindowColour = RGB(0, 160, 0);
constexpr RECT kBackdropRect{100, 100, 400, 300};

LONG ExStyle(HWND hwnd) { return ::GetWindowLongW(hwnd, GWL_EXSTYLE); }

// One table for the process, and each of its functions does its job on a real window.
TEST(UpdateLayeredToolTest, OneTableWhoseFunctionsActOnWindows) {
    // A second call returning the same pointer shows one table for the process; both function
    // pointers must be filled before they are called below.
    UpdateLayeredTool* tool = GetUpdateLayeredTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(GetUpdateLayeredTool(), tool);
    ASSERT_NE(tool->m_pfnSetLayeredWindowAttributes, nullptr);
    ASSERT_NE(tool->m_pfnUpdateLayeredWindow, nullptr);

    // The window is created with WS_EX_LAYERED so the attributes apply; reading them back through
    // the system call shows key, alpha 200 and both flags got through the table unchanged.
    PlainWindow keyed({300, 300, 340, 330}, kWindowColour, WS_EX_LAYERED);
    ASSERT_TRUE(tool->m_pfnSetLayeredWindowAttributes(keyed.hwnd(), kMagenta, 200, LWA_COLORKEY | LWA_ALPHA));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(keyed.hwnd(), &key, &alpha, &flags));
    EXPECT_EQ(key, kMagenta);
    EXPECT_EQ(alpha, 200);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));

    // Given a 17 x 13 surface at (310, 320), the window takes that place and size.
    PlainWindow skinned({300, 300, 340, 330}, kWindowColour, WS_EX_LAYERED);
    fw::UniqueMemoryDc memory(::CreateCompatibleDC(nullptr));
    // Width 17 and height -13 give a top-down 32-bit DIB, the format ULW_ALPHA reads per-pixel
    // alpha from.
    const BITMAPINFO info{{sizeof(BITMAPINFOHEADER), 17, -13, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
    void* bits = nullptr;
    fw::UniqueGdiObject surface(::CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(surface);
    // UpdateLayeredWindow reads from whatever bitmap is selected into the memory DC, so the
    // surface must be selected first.
    fw::SelectGuard selected(memory.get(), surface.get());
    POINT at{310, 320}, from{0, 0};
    SIZE size{17, 13};
    // AC_SRC_ALPHA with a constant alpha of 255 blends by the per-pixel alpha alone.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // With a null screen DC the position and size passed in move and resize the window: it goes
    // from 40 x 30 at (300, 300) to 17 x 13 at (310, 320).
    ASSERT_TRUE(tool->m_pfnUpdateLayeredWindow(
        skinned.hwnd(), nullptr, &at, &size, memory.get(), &from, 0, &blend, ULW_ALPHA));
    RECT placed{};
    ::GetWindowRect(skinned.hwnd(), &placed);
    EXPECT_EQ(placed.left, 310);
    EXPECT_EQ(placed.top, 320);
    EXPECT_EQ(placed.right - placed.left, 17);
    EXPECT_EQ(placed.bottom - placed.top, 13);
}

// SetUp waits until the backdrop really shows at (150, 150), so that a later kBackdrop reading
// means see-through rather than not yet painted.
struct LayeredTest : ::testing::Test {
    void SetUp() override {
        testing_support::ArmWatchdog(30000);
        ASSERT_TRUE(gdiplus.ok());
        ASSERT_EQ(WaitForScreenPixel(150, 150, kBackdrop), kBackdrop);
    }
    testing_support::GdiplusSession gdiplus;
    PlainWindow backdrop{kBackdropRect, kBackdrop};
    HINSTANCE module = ::GetModuleHandleW(nullptr);
};

// The 10 x 10 window must become layered and grow to the image's 40 x 30 while keeping its origin
// at (120, 120).
TEST_F(LayeredTest, AlphaSkinShowsOpaquePixelsAndLetsTransparentOnesThrough) {
    PlainWindow window({120, 120, 130, 130}, kWindowColour);
    CLayeredSkin skin;
    skin.m_hWnd = window.hwnd();
    ASSERT_TRUE(skin.m_image.LoadFromResource(IDP_ALPHA_40X30, module));
    skin.UpdateLayered();

    EXPECT_TRUE(ExStyle(window.hwnd()) & WS_EX_LAYERED);
    RECT rect{};
    ::GetWindowRect(window.hwnd(), &rect);
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.top, 120);
    EXPECT_EQ(rect.right - rect.left, 40) << "the window takes the image's size";
    EXPECT_EQ(rect.bottom - rect.top, 30);
    // Left half of the image is opaque magenta, right half fully transparent.
    EXPECT_EQ(WaitForScreenPixel(125, 125, kMagenta), kMagenta);
    EXPECT_EQ(ScreenPixel(139, 149), kMagenta);
    EXPECT_EQ(ScreenPixel(140, 125), kBackdrop);
    EXPECT_EQ(ScreenPixel(159, 149), kBackdrop);
}

// Two cases where UpdateLayered must do nothing: a skin without an image, and a skin whose window
// was destroyed first.
TEST_F(LayeredTest, ChangesNothingWithoutAnImageOrALiveWindow) {
    {
        SCOPED_TRACE("empty skin");
        PlainWindow window({120, 120, 160, 150}, kWindowColour);
        ASSERT_EQ(WaitForScreenPixel(130, 130, kWindowColour), kWindowColour);
        CLayeredSkin skin;
        skin.m_hWnd = window.hwnd();
        skin.UpdateLayered();
        testing_support::PumpFor(100);
        EXPECT_FALSE(ExStyle(window.hwnd()) & WS_EX_LAYERED);
        // Zero style changes means the skin did not even try to add WS_EX_LAYERED, not just that
        // the style ended up the same.
        EXPECT_EQ(window.exStyleChanges, 0);
        EXPECT_EQ(ScreenPixel(130, 130), kWindowColour);
    }
    {
        SCOPED_TRACE("window destroyed");
        CLayeredSkin skin;
        ASSERT_TRUE(skin.m_image.LoadFromResource(IDP_ALPHA_40X30, module));
        PlainWindow window({200, 120, 240, 150}, kWindowColour);
        skin.m_hWnd = window.hwnd();
        window.Destroy();
        skin.UpdateLayered();
        testing_support::PumpFor(100);
        // With the window gone, the backdrop at (205, 125) shows that the skin made no window and
        // painted nothing there.
        EXPECT_EQ(ScreenPixel(205, 125), kBackdrop) << "nothing appears where the window was";
    }
}

// An already layered tool window: its style must be left exactly as it was, yet the image must
// still reach the window.
TEST_F(LayeredTest, LeavesTheStyleOfAnAlreadyLayeredWindowAlone) {
    PlainWindow window({120, 120, 160, 150}, kWindowColour, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    const LONG before = ExStyle(window.hwnd());
    CLayeredSkin skin;
    skin.m_hWnd = window.hwnd();
    ASSERT_TRUE(skin.m_image.LoadFromResource(IDP_ALPHA_40X30, module));
    skin.UpdateLayered();
    EXPECT_EQ(window.exStyleChanges, 0);
    EXPECT_EQ(ExStyle(window.hwnd()), before);
    EXPECT_EQ(WaitForScreenPixel(125, 125, kMagenta), kMagenta) << "the image is still given to the window";
}

// The near key differs from the key by one in red, so only an exact match may be cut out.
TEST_F(LayeredTest, ColourKeyThroughTheTableCutsOutExactlyTheKey) {
    constexpr COLORREF kKey = RGB(255, 255, 0);
    constexpr COLORREF kNearKey = RGB(254, 255, 0);
    constexpr COLORREF kRed = RGB(255, 0, 0);
    // Thirds from left to right: key, nearly the key, red.
    PlainWindow window({120, 120, 210, 150}, kKey, WS_EX_LAYERED, [&](HDC dc, const RECT& client) {
        // The client is 90 wide, so third = 30: key over x 0 to 29, near key 30 to 59 and red 60
        // to 89, which is screen x 120 to 149, 150 to 179 and 180 to 209.
        const int third = (client.right - client.left) / 3;
        testing_support::FillSolid(dc, {0, 0, third, client.bottom}, kKey);
        testing_support::FillSolid(dc, {third, 0, 2 * third, client.bottom}, kNearKey);
        testing_support::FillSolid(dc, {2 * third, 0, client.right, client.bottom}, kRed);
    });
    UpdateLayeredTool* tool = GetUpdateLayeredTool();
    ASSERT_TRUE(tool && tool->m_pfnSetLayeredWindowAttributes);
    // Alpha 255 with LWA_ALPHA keeps the window fully opaque, so the colour key is the only thing
    // that cuts.
    ASSERT_TRUE(tool->m_pfnSetLayeredWindowAttributes(window.hwnd(), kKey, 255, LWA_COLORKEY | LWA_ALPHA));
    ::RedrawWindow(window.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

    // (185, 135) lies in the red third and (165, 135) in the near-key third, both still shown;
    // (121, 121) and (149, 149) are opposite corners of the key third, where the backdrop shows
    // through.
    EXPECT_EQ(WaitForScreenPixel(185, 135, kRed), kRed);
    EXPECT_EQ(ScreenPixel(165, 135), kNearKey);
    EXPECT_EQ(ScreenPixel(121, 121), kBackdrop);
    EXPECT_EQ(ScreenPixel(149, 149), kBackdrop);
}

} // namespace
