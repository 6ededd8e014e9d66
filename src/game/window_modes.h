// The game window's display modes and how each trigger moves between them.
#pragma once

constexpr int WINDOW_MODE_FULLSCREEN = 0;
constexpr int WINDOW_MODE_MAXIMIZED = 1;
constexpr int WINDOW_MODE_NORMAL = 2;

namespace game {

// What the player (or the system) did.
enum class ModeTrigger {
    MaxRestore,       // maximise/restore button, double-click on the title bar
    FullScreenButton, // the full-screen button
    FullScreenHotKey, // F11
    SizeChange,       // WM_SIZE
    Minimize,         // the minimise button
    ToggleVisibility, // F10, the boss-key button, double-click on the tray icon
};

// The window as the modes see it, read from the window each time (a new window is
// maximised and hidden). A minimised window counts as visible.
struct WindowState {
    int mode;
    bool visible;
    bool minimized;
    bool operator==(const WindowState&) const = default;
};

// What the window does for a trigger.
enum class ModeAction {
    None,
    ApplyMode, // show or hide the caption controls, move the window, lay the buttons out
    Minimize,
    Hide,
    Show, // shown where it was; the mode is not re-applied
};

struct ModeStep {
    WindowState next;
    ModeAction action = ModeAction::None;
    bool operator==(const ModeStep&) const = default;
};

// The caption controls a mode shows: none in full screen; otherwise the title image and
// every button, of maximise and restore only the one the mode needs.
struct CaptionShown {
    bool title = false;
    bool maximize = false;
    bool restore = false;
    bool others = false; // the other seven buttons
    bool operator==(const CaptionShown&) const = default;
};
CaptionShown CaptionControlsShown(int mode);

// The next state and the action for `trigger` in state `now`. While the window is
// minimised nothing is moved: a mode change waits for the restore, whose size change
// applies the mode.
ModeStep NextModeStep(const WindowState& now, ModeTrigger trigger);

} // namespace game
