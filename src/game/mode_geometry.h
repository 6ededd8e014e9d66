// Where each display mode puts the game window and its browser.
#pragma once

#include "framework/geometry.h"

namespace game {

struct ModePlacement {
    fw::Rect window;      // screen coordinates, before any centring
    bool centred = false; // then centred as CWnd::CenterWindow does
    fw::Rect browser;     // in the window's client area (the window has no frame)
    bool operator==(const ModePlacement&) const = default;
};

// Normal: 1000 x 700, centred, the browser below the title bar. Maximised: the work area's
// size at the screen origin (not the work area's), the browser below the title bar. Full
// screen: the screen, the browser over all of it. Only the sizes of workArea and screen count.
ModePlacement ModeGeometry(int mode, const fw::Rect& workArea, const fw::Rect& screen);

} // namespace game
