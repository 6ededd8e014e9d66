/*
 * Turns a display mode into window and browser rectangles; only full screen drops the title bar
 * above the browser.
 */
#include "game/mode_geometry.h"

#include "game/caption_layout.h"
#include "game/window_modes.h"

namespace game {

namespace {
constexpr long kNormalWidth = 1000;
constexpr long kNormalHeight = 700;

// A window at the origin with the title bar above the browser.
ModePlacement WithCaption(long width, long height, bool centred) {
    return {{0, 0, width, height}, centred, {0, kCaptionHeight, width, height}};
}
} // namespace

ModePlacement ModeGeometry(int mode, const fw::Rect& workArea, const fw::Rect& screen) {
    switch (mode) {
    case WINDOW_MODE_FULLSCREEN: {
        const fw::Rect whole{0, 0, screen.width(), screen.height()};
        return {whole, false, whole};
    }
    case WINDOW_MODE_NORMAL:
        return WithCaption(kNormalWidth, kNormalHeight, true);
    // Any mode other than full screen or normal, maximised included, takes the work area's size at
    // the origin.
    default:
        return WithCaption(workArea.width(), workArea.height(), false);
    }
}

} // namespace game
