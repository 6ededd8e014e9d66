// Where each display mode puts the game window and its browser.
#include <gtest/gtest.h>

#include "game/mode_geometry.h"
#include "game/window_modes.h"

namespace {

using game::ModeGeometry;
using game::ModePlacement;

// ModeGeometry takes a mode, the work area and the screen, and returns the window rectangle,
// whether to centre it, and the browser rectangle.
TEST(ModeGeometry, EachModeOnScreensAndWorkAreas) {
    struct Case {
        const char* what;
        int mode;
        fw::Rect workArea, screen;
        ModePlacement want;
    };
    const fw::Rect screen{0, 0, 1600, 900};
    // A 1600×900 screen with a 40-pixel taskbar at the bottom, top or left. The maximised window
    // takes the work area's size (1600×860, 1540×900) but starts at 0, 0.
    const fw::Rect bottomBar{0, 0, 1600, 860};
    const fw::Rect topBar{0, 40, 1600, 900};
    const fw::Rect leftBar{60, 0, 1600, 900};
    // In maximised and normal mode the browser starts 30 pixels below the window's top and shares
    // its other edges; in full screen it fills the window. Only normal mode is centred, and it
    // stays 1000×700 even on an 800×600 screen.
    const Case cases[] = {
        {"maximised, taskbar at the bottom",
         WINDOW_MODE_MAXIMIZED,
         bottomBar,
         screen,
         {{0, 0, 1600, 860}, false, {0, 30, 1600, 860}}},
        // At the screen origin, not the work area's: it overlaps a bar at the top or left.
        {"maximised, taskbar at the top",
         WINDOW_MODE_MAXIMIZED,
         topBar,
         screen,
         {{0, 0, 1600, 860}, false, {0, 30, 1600, 860}}},
        {"maximised, taskbar at the left",
         WINDOW_MODE_MAXIMIZED,
         leftBar,
         screen,
         {{0, 0, 1540, 900}, false, {0, 30, 1540, 900}}},
        {"normal: the same size on any screen, centred",
         WINDOW_MODE_NORMAL,
         topBar,
         screen,
         {{0, 0, 1000, 700}, true, {0, 30, 1000, 700}}},
        {"normal on a screen smaller than the window",
         WINDOW_MODE_NORMAL,
         {0, 0, 800, 560},
         {0, 0, 800, 600},
         {{0, 0, 1000, 700}, true, {0, 30, 1000, 700}}},
        {"full screen covers the screen, not the work area",
         WINDOW_MODE_FULLSCREEN,
         topBar,
         screen,
         {{0, 0, 1600, 900}, false, {0, 0, 1600, 900}}},
        {"full screen on another screen size",
         WINDOW_MODE_FULLSCREEN,
         {0, 0, 1024, 728},
         {0, 0, 1024, 768},
         {{0, 0, 1024, 768}, false, {0, 0, 1024, 768}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ModePlacement got = ModeGeometry(c.mode, c.workArea, c.screen);
        // Prints left, top, right and bottom, so a mismatched rectangle shows its edges.
        const auto text = [](const fw::Rect& r) {
            return testing::PrintToString(std::vector<long>{r.left, r.top, r.right, r.bottom});
        };
        EXPECT_EQ(got.window, c.want.window) << text(got.window);
        EXPECT_EQ(got.centred, c.want.centred);
        EXPECT_EQ(got.browser, c.want.browser) << text(got.browser);
    }
}

} // namespace
