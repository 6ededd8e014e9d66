// The game window's caption buttons laid out from their strip widths.
#include <gtest/gtest.h>

#include "game/caption_layout.h"

namespace {

using game::CaptionLayout;
using game::CaptionSlot;
using game::CaptionStripWidths;
using game::LayoutCaption;

constexpr CaptionStripWidths kShipped{30, 29, 29, 64, 106, 87, 82, 61};

// From the right: close, max/restore, minimise, full screen, boss key, clear cache, refresh, server.
CaptionLayout Expected(int w) {
    return {{w - 32, 30},
            {w - 61, 29},
            {w - 61, 29},
            {w - 90, 29},
            {w - 194, 64},
            {w - 298, 104},
            {w - 383, 85},
            {w - 463, 80},
            {w - 526, 61}};
}

TEST(CaptionLayout, ShippedStripsAtTheWidthsThatMatter) {
    for (int width : {1000, 1600, 1366, 609, 526, 400, 0}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(LayoutCaption(width, kShipped), Expected(width));
    }
}

TEST(CaptionLayout, AClientWidthOf1000) {
    const CaptionLayout l = LayoutCaption(1000, kShipped);
    const std::pair<CaptionSlot, CaptionSlot> cases[] = {
        {l.close, {968, 30}},
        {l.maximize, {939, 29}},
        {l.restore, {939, 29}},
        {l.minimize, {910, 29}},
        {l.fullScreen, {806, 64}},
        {l.bossKey, {702, 104}},
        {l.clearCache, {617, 85}},
        {l.refresh, {537, 80}},
        {l.server, {474, 61}},
    };
    for (auto [got, want] : cases)
        EXPECT_EQ(got, want);
}

TEST(CaptionLayout, NarrowWindowsAreNotClippedAtTheLeft) {
    // Below 609 the server button reaches into the 83-pixel title image; below 526 it
    // starts left of the window.
    EXPECT_EQ(LayoutCaption(609, kShipped).server.left, 83);
    EXPECT_LT(LayoutCaption(608, kShipped).server.left, 83);
    EXPECT_EQ(LayoutCaption(526, kShipped).server.left, 0);
    EXPECT_EQ(LayoutCaption(500, kShipped).server.left, -26);
}

TEST(CaptionLayout, FollowsTheRecordedWidthsNotConstants) {
    const CaptionStripWidths strips{10, 20, 30, 40, 50, 60, 70, 80};
    const CaptionLayout l = LayoutCaption(800, strips);
    EXPECT_EQ(l.close, (CaptionSlot{788, 10}));
    EXPECT_EQ(l.restore, (CaptionSlot{768, 20}));
    EXPECT_EQ(l.maximize, l.restore);
    EXPECT_EQ(l.minimize, (CaptionSlot{738, 30}));
    EXPECT_EQ(l.fullScreen, (CaptionSlot{658, 40}));
    EXPECT_EQ(l.bossKey, (CaptionSlot{610, 48}));
    EXPECT_EQ(l.clearCache, (CaptionSlot{552, 58}));
    EXPECT_EQ(l.refresh, (CaptionSlot{484, 68}));
    EXPECT_EQ(l.server, (CaptionSlot{402, 80}));
}

} // namespace
