// The layered-function table, per-pixel-alpha skins and colour-keyed windows, read back
// from the screen over a coloured window lying behind them.
#include <gtest/gtest.h>

#include "skin/layered_skin.h"
#include "skin/layered_tool.h"
#include "support/screen.h"
#include "skin_test_ids.h"
#include "support/pump.h"

using namespace testing_support;

namespace {

constexpr COLORREF kBackdrop = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kWindowColour = RGB(0, 160, 0);
constexpr RECT kBackdropRect{100, 100, 400, 300};

LONG ExStyle(HWND hwnd) { return ::GetWindowLongW(hwnd, GWL_EXSTYLE); }

template <typename Pfn> Pfn User32Function(const char* name) {
    return reinterpret_cast<Pfn>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name)));
}

TEST(UpdateLayeredToolTest, OneTableWithUser32sFunctions) {
    UpdateLayeredTool* first = GetUpdateLayeredTool();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetUpdateLayeredTool(), first);
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    EXPECT_EQ(first->m_hUser32, user32);
    EXPECT_EQ(first->m_pfnUpdateLayeredWindow,
              User32Function<UpdateLayeredTool::PfnUpdateLayeredWindow>("UpdateLayeredWindow"));
    EXPECT_EQ(first->m_pfnSetLayeredWindowAttributes,
              User32Function<UpdateLayeredTool::PfnSetLayeredWindowAttributes>("SetLayeredWindowAttributes"));
    EXPECT_NE(first->m_pfnUpdateLayeredWindow, nullptr);
    EXPECT_NE(first->m_pfnSetLayeredWindowAttributes, nullptr);
}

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
        EXPECT_EQ(ScreenPixel(205, 125), kBackdrop) << "nothing appears where the window was";
    }
}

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

TEST_F(LayeredTest, ColourKeyThroughTheTableCutsOutExactlyTheKey) {
    constexpr COLORREF kKey = RGB(255, 255, 0);
    constexpr COLORREF kNearKey = RGB(254, 255, 0);
    constexpr COLORREF kRed = RGB(255, 0, 0);
    // Thirds from left to right: key, nearly the key, red.
    PlainWindow window({120, 120, 210, 150}, kKey, WS_EX_LAYERED, [&](HDC dc, const RECT& client) {
        const int third = (client.right - client.left) / 3;
        testing_support::FillSolid(dc, {0, 0, third, client.bottom}, kKey);
        testing_support::FillSolid(dc, {third, 0, 2 * third, client.bottom}, kNearKey);
        testing_support::FillSolid(dc, {2 * third, 0, client.right, client.bottom}, kRed);
    });
    UpdateLayeredTool* tool = GetUpdateLayeredTool();
    ASSERT_TRUE(tool && tool->m_pfnSetLayeredWindowAttributes);
    ASSERT_TRUE(tool->m_pfnSetLayeredWindowAttributes(window.hwnd(), kKey, 255, LWA_COLORKEY | LWA_ALPHA));
    ::RedrawWindow(window.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

    EXPECT_EQ(WaitForScreenPixel(185, 135, kRed), kRed);
    EXPECT_EQ(ScreenPixel(165, 135), kNearKey);
    EXPECT_EQ(ScreenPixel(121, 121), kBackdrop);
    EXPECT_EQ(ScreenPixel(149, 149), kBackdrop);
}

} // namespace
