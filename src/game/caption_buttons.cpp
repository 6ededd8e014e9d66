/*
 * Checks at compile time that the caption table follows the button enum, and says whether a mode
 * shows a given button.
 */
#include "game/caption_buttons.h"

#include "game/window_modes.h"

namespace game {

namespace {
constexpr bool RowsFollowTheEnum() {
    for (std::size_t i = 0; i < kCaptionButtons.size(); ++i)
        if (Index(kCaptionButtons[i].button) != i) return false;
    return true;
}
static_assert(RowsFollowTheEnum(), "row i of the caption table is the button whose enum value is i");
} // namespace

bool CaptionButtonShown(CaptionButton b, int mode) {
    const CaptionShown shown = CaptionControlsShown(mode);
    // Maximise and restore have flags of their own; the other seven buttons share one.
    if (b == CaptionButton::Maximize) return shown.maximize;
    if (b == CaptionButton::Restore) return shown.restore;
    return shown.others;
}

} // namespace game
