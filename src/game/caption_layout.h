// Placement of the game window's caption buttons along the top edge, right to left,
// from the widths of their image strips.
#pragma once

#include "game/caption_buttons.h"

namespace game {

// A button's horizontal place; every button sits at y = 0 and is kCaptionHeight high.
struct CaptionSlot {
    int left = 0;
    int width = 0;
    bool operator==(const CaptionSlot&) const = default;
};

constexpr int kCaptionHeight = 30;
// The title image at the left end of the title bar.
constexpr int kTitleImageWidth = 83;

// The buttons for a client area clientWidth wide (its left edge at 0), from the strip
// widths the buttons recorded when their images were loaded. Maximise and restore share
// one place. The left end is not checked: a narrow window lets the leftmost buttons
// overlap the title image or start left of the window.
PerCaptionButton<CaptionSlot> LayoutCaption(int clientWidth, const PerCaptionButton<int>& stripWidths);

} // namespace game
