// Placement of the game window's caption buttons along the top edge, right to left,
// from the widths of their image strips.
#pragma once

namespace game {

// The strip widths the buttons recorded when their images were loaded.
struct CaptionStripWidths {
    int close = 0;
    int restore = 0;
    int minimize = 0;
    int fullScreen = 0;
    int bossKey = 0;
    int clearCache = 0;
    int refresh = 0;
    int server = 0;
};

// A button's horizontal place; every button sits at y = 0 and is kCaptionHeight high.
struct CaptionSlot {
    int left = 0;
    int width = 0;
    bool operator==(const CaptionSlot&) const = default;
};

struct CaptionLayout {
    CaptionSlot close, restore, maximize, minimize, fullScreen, bossKey, clearCache, refresh, server;
    bool operator==(const CaptionLayout&) const = default;
};

constexpr int kCaptionHeight = 30;

// The buttons for a client area clientWidth wide (its left edge at 0). The left end is not
// checked: a narrow window lets the leftmost buttons overlap the title image or start
// left of the window.
CaptionLayout LayoutCaption(int clientWidth, const CaptionStripWidths& strips);

} // namespace game
