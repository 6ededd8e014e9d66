#include "game/window_modes.h"

namespace game {

namespace {

int AfterMaxRestore(int mode) {
    if (mode == WINDOW_MODE_MAXIMIZED) return WINDOW_MODE_NORMAL;
    if (mode == WINDOW_MODE_NORMAL) return WINDOW_MODE_MAXIMIZED;
    return mode;
}

// A geometry change is held back while the window is minimised.
ModeAction Geometry(const WindowState& s, ModeAction action) {
    return s.minimized ? ModeAction::None : action;
}

} // namespace

CaptionShown CaptionControlsShown(int mode) {
    if (mode == WINDOW_MODE_FULLSCREEN) return {};
    const bool normal = mode == WINDOW_MODE_NORMAL;
    return {.title = true, .maximize = normal, .restore = !normal, .others = true};
}

ModeStep NextModeStep(const WindowState& now, ModeTrigger trigger) {
    ModeStep step{now, ModeAction::None};
    WindowState& next = step.next;
    switch (trigger) {
    case ModeTrigger::MaxRestore:
        next.mode = AfterMaxRestore(now.mode);
        step.action = Geometry(now, ModeAction::ApplyMode);
        break;
    case ModeTrigger::FullScreenButton:
        next.mode = WINDOW_MODE_FULLSCREEN;
        step.action = Geometry(now, ModeAction::ApplyMode);
        break;
    case ModeTrigger::FullScreenHotKey:
        if (!now.visible) break;
        next.mode = now.mode == WINDOW_MODE_FULLSCREEN ? WINDOW_MODE_MAXIMIZED : WINDOW_MODE_FULLSCREEN;
        step.action = Geometry(now, ModeAction::ApplyMode);
        break;
    case ModeTrigger::SizeChange:
        if (now.visible) step.action = Geometry(now, ModeAction::ApplyMode);
        break;
    case ModeTrigger::Minimize:
        next.minimized = true;
        step.action = ModeAction::Minimize;
        break;
    case ModeTrigger::ToggleVisibility:
        next.visible = !now.visible;
        step.action = now.visible ? ModeAction::Hide : ModeAction::Show;
        break;
    }
    return step;
}

} // namespace game
