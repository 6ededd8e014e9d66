// The artwork the game window and its confirmations show, decoded while the login window
// waits for the player so that creating the game window decodes nothing.
#pragma once

#include <windows.h>

#include <vector>

#include "resource.h"

namespace game {

// The caption strips in the order the caption buttons load them, then the confirmation's.
inline std::vector<UINT> GameWindowArt() {
    return {IDR_PNG_CLOSE,
            IDR_PNG_RESTORE,
            IDR_PNG_MAXIMIZE,
            IDR_PNG_MINIMIZE,
            IDR_PNG_FULL_SCREEN,
            IDR_PNG_BOSS_KEY,
            IDR_PNG_REFRESH,
            IDR_PNG_SERVER,
            IDR_PNG_CLEAR_CACHE,
            IDR_PNG_CONFIRM_OK,
            IDR_PNG_CONFIRM_CANCEL};
}

} // namespace game
