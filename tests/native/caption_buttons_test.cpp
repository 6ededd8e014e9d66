// The caption table: what each mode shows, and rows that cannot be mixed up.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/caption_buttons.h"
#include "game/window_modes.h"

namespace {

using game::CaptionButton;
using game::CaptionButtonShown;
using game::Info;

TEST(CaptionButtons, WhatEachModeShows) {
    struct Case {
        int mode;
        bool maximize, restore, others;
    };
    const Case cases[] = {
        {WINDOW_MODE_FULLSCREEN, false, false, false},
        {WINDOW_MODE_MAXIMIZED, false, true, true},
        {WINDOW_MODE_NORMAL, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        for (const game::CaptionButtonInfo& info : game::kCaptionButtons) {
            const bool want = info.button == CaptionButton::Maximize  ? c.maximize
                              : info.button == CaptionButton::Restore ? c.restore
                                                                      : c.others;
            EXPECT_EQ(CaptionButtonShown(info.button, c.mode), want) << "button id " << info.id;
        }
    }
}

// The commands, the templates' items and the warm-up list all go through the table: a row
// copied over another would leave one button without its command or art.
TEST(CaptionButtons, EveryRowHasItsOwnControlAndStrip) {
    std::set<int> ids;
    std::set<unsigned> images;
    for (const game::CaptionButtonInfo& info : game::kCaptionButtons) {
        EXPECT_TRUE(ids.insert(info.id).second) << "control " << info.id << " twice";
        EXPECT_TRUE(images.insert(info.image).second) << "strip " << info.image << " twice";
    }
    EXPECT_EQ(ids.size(), game::kCaptionButtonCount);
}

// The commands bound in the window's message table and the art its strips come from.
TEST(CaptionButtons, TheControlsAndStripsOfTheResourceScript) {
    struct Case {
        CaptionButton button;
        int id;
        unsigned image;
    };
    const Case cases[] = {
        {CaptionButton::Close, 1001, 166},
        {CaptionButton::Minimize, 1003, 169},
        {CaptionButton::FullScreen, 1004, 167},
        {CaptionButton::BossKey, 1005, 164},
        {CaptionButton::ClearCache, 1006, 1000},
        {CaptionButton::Refresh, 1007, 170},
        {CaptionButton::Server, 1008, 171},
        {CaptionButton::Maximize, 1009, 168},
        {CaptionButton::Restore, 1011, 189},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Info(c.button).id, c.id);
        EXPECT_EQ(Info(c.button).image, c.image) << "button " << c.id;
    }
}

TEST(CaptionButtons, TheFourTooltips) {
    const auto tip = [](CaptionButton b) { return std::wstring(Info(b).tip ? Info(b).tip : L"(none)"); };
    EXPECT_EQ(tip(CaptionButton::Restore), L"还原");
    EXPECT_EQ(tip(CaptionButton::Maximize), L"最大化");
    EXPECT_EQ(tip(CaptionButton::Minimize), L"最小化");
    EXPECT_EQ(tip(CaptionButton::FullScreen), L"按F11进入/退出全屏");
    for (CaptionButton b : {CaptionButton::Close,
                            CaptionButton::BossKey,
                            CaptionButton::Refresh,
                            CaptionButton::Server,
                            CaptionButton::ClearCache})
        EXPECT_EQ(Info(b).tip, nullptr) << "button " << Info(b).id;
}

} // namespace
