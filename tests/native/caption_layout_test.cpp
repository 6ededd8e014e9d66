// The game window's caption buttons laid out from their strip widths.
#include <gtest/gtest.h>

#include "game/caption_layout.h"

namespace {

using game::CaptionButton;
using game::CaptionSlot;
using game::Index;
using game::LayoutCaption;
using game::PerCaptionButton;

// Strip widths by button, as the shipped art records them.
PerCaptionButton<int> Strips(int close, int restore, int maximize, int minimize, int fullScreen, int bossKey,
                             int refresh, int server, int clearCache) {
    // The parameters come in this order, not in layout order: clear cache comes last, after
    // server. All nine slots are set through Index.
    PerCaptionButton<int> w{};
    w[Index(CaptionButton::Close)] = close;
    w[Index(CaptionButton::Restore)] = restore;
    w[Index(CaptionButton::Maximize)] = maximize;
    w[Index(CaptionButton::Minimize)] = minimize;
    w[Index(CaptionButton::FullScreen)] = fullScreen;
    w[Index(CaptionButton::BossKey)] = bossKey;
    w[Index(CaptionButton::Refresh)] = refresh;
    w[Index(CaptionButton::Server)] = server;
    w[Index(CaptionButton::ClearCache)] = clearCache;
    return w;
}

// Close 30, restore, maximise and minimise 29 each, full screen 64, boss key 106, refresh 82,
// server 61, clear cache 87.
const PerCaptionButton<int> kShipped = Strips(30, 29, 29, 29, 64, 106, 82, 61, 87);

struct Place {
    CaptionButton button;
    CaptionSlot slot;
};

// From the right: close, max/restore, minimise, full screen, boss key, clear cache, refresh, server.
std::vector<Place> Expected(int w) {
    // Each left is an offset from the right edge w. Close ends 2 pixels short of w (w − 32 + 30).
    // Max/restore and minimise abut leftward, and full screen ends 40 pixels before minimise (w −
    // 130 against w − 90). Boss key, clear cache and refresh abut in turn, each at its strip width
    // less 2 (106 → 104). Server sits 2 pixels left of refresh at its full width.
    return {{CaptionButton::Close, {w - 32, 30}},
            {CaptionButton::Restore, {w - 61, 29}},
            {CaptionButton::Maximize, {w - 61, 29}},
            {CaptionButton::Minimize, {w - 90, 29}},
            {CaptionButton::FullScreen, {w - 194, 64}},
            {CaptionButton::BossKey, {w - 298, 104}},
            {CaptionButton::ClearCache, {w - 383, 85}},
            {CaptionButton::Refresh, {w - 463, 80}},
            {CaptionButton::Server, {w - 526, 61}}};
}

// Only the buttons listed in want are compared, and a failure names the button by its index.
void ExpectPlaces(const PerCaptionButton<CaptionSlot>& got, const std::vector<Place>& want) {
    for (const Place& p : want)
        EXPECT_EQ(got[Index(p.button)], p.slot) << "button " << Index(p.button);
}

TEST(CaptionLayout, ShippedStripsAtTheWidthsThatMatter) {
    // Nothing is clamped: at 400 and 0 the expected lefts go negative, for example server at 400 −
    // 526 = −126.
    for (int width : {1000, 1600, 1366, 609, 526, 400, 0}) {
        SCOPED_TRACE(width);
        ExpectPlaces(LayoutCaption(width, kShipped), Expected(width));
    }
}

TEST(CaptionLayout, AClientWidthOf1000) {
    // Literal numbers, so a slip shared by Expected and the layout cannot cancel out: 968 = 1000 −
    // 32, 474 = 1000 − 526.
    ExpectPlaces(LayoutCaption(1000, kShipped),
                 {{CaptionButton::Close, {968, 30}},
                  {CaptionButton::Maximize, {939, 29}},
                  {CaptionButton::Restore, {939, 29}},
                  {CaptionButton::Minimize, {910, 29}},
                  {CaptionButton::FullScreen, {806, 64}},
                  {CaptionButton::BossKey, {702, 104}},
                  {CaptionButton::ClearCache, {617, 85}},
                  {CaptionButton::Refresh, {537, 80}},
                  {CaptionButton::Server, {474, 61}}});
}

TEST(CaptionLayout, NarrowWindowsAreNotClippedAtTheLeft) {
    // Below 609 the server button reaches into the 83-pixel title image; below 526 it
    // starts left of the window.
    const auto server = [](int w) { return LayoutCaption(w, kShipped)[Index(CaptionButton::Server)].left; };
    // The server's left is w − 526, so 609 gives exactly the title image width and 500 gives −26,
    // left where it falls rather than pushed right.
    EXPECT_EQ(server(609), game::kTitleImageWidth);
    EXPECT_LT(server(608), game::kTitleImageWidth);
    EXPECT_EQ(server(526), 0);
    EXPECT_EQ(server(500), -26);
}

// Every width differs, so a button placed by another's strip shows.
TEST(CaptionLayout, EachButtonFollowsItsOwnRecordedWidth) {
    // Maximise shares Restore's slot {768, 20}, taking Restore's width rather than its own 25.
    // Boss key, clear cache and refresh show the 2-pixel trim (50 → 48, 60 → 58, 70 → 68), while
    // close, minimise, full screen and server keep theirs.
    const PerCaptionButton<CaptionSlot> l = LayoutCaption(800, Strips(10, 20, 25, 30, 40, 50, 70, 80, 60));
    ExpectPlaces(l,
                 {{CaptionButton::Close, {788, 10}},
                  {CaptionButton::Restore, {768, 20}},
                  {CaptionButton::Maximize, {768, 20}},
                  {CaptionButton::Minimize, {738, 30}},
                  {CaptionButton::FullScreen, {658, 40}},
                  {CaptionButton::BossKey, {610, 48}},
                  {CaptionButton::ClearCache, {552, 58}},
                  {CaptionButton::Refresh, {484, 68}},
                  {CaptionButton::Server, {402, 80}}});
}

} // namespace
