#include "game/caption_layout.h"

namespace game {

namespace {
constexpr int kRightMargin = 2;
constexpr int kGapBeforeMinimize = 40; // between the full-screen and minimise buttons
constexpr int kGapBeforeRefresh = 2;   // between the server and refresh buttons
constexpr int kTrimmed = 2;            // the labelled strips carry a 2-pixel edge that is cut off
} // namespace

CaptionLayout LayoutCaption(int clientWidth, const CaptionStripWidths& strips) {
    CaptionLayout out;
    int x = clientWidth - kRightMargin;
    const auto next = [&x](int width, int gap = 0) {
        x = x - gap - width;
        return CaptionSlot{x, width};
    };
    out.close = next(strips.close);
    out.restore = next(strips.restore);
    out.maximize = out.restore;
    out.minimize = next(strips.minimize);
    out.fullScreen = next(strips.fullScreen, kGapBeforeMinimize);
    out.bossKey = next(strips.bossKey - kTrimmed);
    out.clearCache = next(strips.clearCache - kTrimmed);
    out.refresh = next(strips.refresh - kTrimmed);
    out.server = next(strips.server, kGapBeforeRefresh);
    return out;
}

} // namespace game
