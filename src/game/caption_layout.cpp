/*
 * Places the caption buttons from the right edge leftward, each as wide as its strip less its
 * trim, then copies restore's slot onto maximise.
 */
#include "game/caption_layout.h"

namespace game {

namespace {
constexpr int kRightMargin = 2;

struct Step {
    CaptionButton button;
    int gapBefore; // pixels left free to the right of the button
};
// Right to left; maximise takes restore's place.
constexpr Step kRightToLeft[] = {
    {CaptionButton::Close, 0},
    {CaptionButton::Restore, 0},
    {CaptionButton::Minimize, 0},
    {CaptionButton::FullScreen, 40},
    {CaptionButton::BossKey, 0},
    {CaptionButton::ClearCache, 0},
    {CaptionButton::Refresh, 0},
    {CaptionButton::Server, 2},
};
} // namespace

PerCaptionButton<CaptionSlot> LayoutCaption(int clientWidth, const PerCaptionButton<int>& stripWidths) {
    PerCaptionButton<CaptionSlot> slots{};
    int x = clientWidth - kRightMargin;
    for (const Step& step : kRightToLeft) {
        const int width = stripWidths[Index(step.button)] - Info(step.button).trim;
        // Each step moves x left by its gap and then its width: with clientWidth 1000 and a close
        // strip 30 wide, x starts at 998 and drops to 968, so close spans 968 to 998.
        x -= step.gapBefore + width;
        slots[Index(step.button)] = {x, width};
    }
    slots[Index(CaptionButton::Maximize)] = slots[Index(CaptionButton::Restore)];
    return slots;
}

} // namespace game
