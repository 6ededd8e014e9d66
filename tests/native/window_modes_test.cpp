// Every transition of the game window's display modes.
#include <gtest/gtest.h>

#include "game/window_modes.h"

namespace {

using game::ModeAction;
using game::ModeStep;
using game::ModeTrigger;
using game::NextModeStep;
using game::WindowState;

constexpr int kFull = WINDOW_MODE_FULLSCREEN;
constexpr int kMax = WINDOW_MODE_MAXIMIZED;
constexpr int kNormal = WINDOW_MODE_NORMAL;

TEST(WindowModes, TransitionTable) {
    struct Case {
        WindowState now;
        ModeTrigger trigger;
        ModeStep want;
    };
    const WindowState shown{kMax, true, false};
    using enum ModeTrigger;
    const Case cases[] = {
        // max/restore and a double-click on the title bar
        {{kMax, true, false}, MaxRestore, {{kNormal, true, false}, ModeAction::ApplyMode}},
        {{kNormal, true, false}, MaxRestore, {{kMax, true, false}, ModeAction::ApplyMode}},
        {{kFull, true, false}, MaxRestore, {{kFull, true, false}, ModeAction::ApplyMode}},
        // the full-screen button
        {{kMax, true, false}, FullScreenButton, {{kFull, true, false}, ModeAction::ApplyMode}},
        {{kNormal, true, false}, FullScreenButton, {{kFull, true, false}, ModeAction::ApplyMode}},
        // F11
        {{kMax, true, false}, FullScreenHotKey, {{kFull, true, false}, ModeAction::ApplyMode}},
        {{kNormal, true, false}, FullScreenHotKey, {{kFull, true, false}, ModeAction::ApplyMode}},
        {{kFull, true, false}, FullScreenHotKey, {{kMax, true, false}, ModeAction::ApplyMode}},
        {{kNormal, false, false}, FullScreenHotKey, {{kNormal, false, false}, ModeAction::None}},
        {{kFull, false, false}, FullScreenHotKey, {{kFull, false, false}, ModeAction::None}},
        // F11 while minimised switches the mode; the geometry follows on the restore
        {{kNormal, true, true}, FullScreenHotKey, {{kFull, true, true}, ModeAction::None}},
        {{kFull, true, true}, FullScreenHotKey, {{kMax, true, true}, ModeAction::None}},
        // size changes
        {{kNormal, true, false}, SizeChange, {{kNormal, true, false}, ModeAction::ApplyMode}},
        {{kFull, true, false}, SizeChange, {{kFull, true, false}, ModeAction::ApplyMode}},
        {{kMax, false, false}, SizeChange, {{kMax, false, false}, ModeAction::None}},
        {{kNormal, true, true}, SizeChange, {{kNormal, true, true}, ModeAction::None}},
        // minimise keeps the mode
        {{kNormal, true, false}, Minimize, {{kNormal, true, true}, ModeAction::Minimize}},
        {{kFull, true, false}, Minimize, {{kFull, true, true}, ModeAction::Minimize}},
        // boss key, F10, tray double-click
        {shown, ToggleVisibility, {{kMax, false, false}, ModeAction::Hide}},
        {{kNormal, false, false}, ToggleVisibility, {{kNormal, true, false}, ModeAction::Show}},
        {{kFull, true, true}, ToggleVisibility, {{kFull, false, true}, ModeAction::Hide}},
        {{kFull, false, true}, ToggleVisibility, {{kFull, true, true}, ModeAction::Show}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.now.mode << " visible " << c.now.visible << " minimised "
                     << c.now.minimized << " trigger " << static_cast<int>(c.trigger));
        EXPECT_EQ(NextModeStep(c.now, c.trigger), c.want);
    }
}

TEST(WindowModes, CaptionControlsEachModeShows) {
    using game::CaptionShown;
    EXPECT_EQ(game::CaptionControlsShown(kFull), CaptionShown{});
    EXPECT_EQ(game::CaptionControlsShown(kMax),
              (CaptionShown{.title = true, .maximize = false, .restore = true, .others = true}));
    EXPECT_EQ(game::CaptionControlsShown(kNormal),
              (CaptionShown{.title = true, .maximize = true, .restore = false, .others = true}));
}

TEST(WindowModes, LeavingFullScreenWithF11LandsMaximisedEvenFromNormal) {
    WindowState s{kNormal, true, false};
    s = NextModeStep(s, ModeTrigger::FullScreenHotKey).next;
    s = NextModeStep(s, ModeTrigger::FullScreenHotKey).next;
    EXPECT_EQ(s.mode, kMax);
}

} // namespace
