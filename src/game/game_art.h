// The artwork the game window and its confirmations show, decoded while the login window
// waits for the player so that creating the game window decodes nothing.
#pragma once

#include <windows.h>

#include <vector>

#include "game/caption_buttons.h"
#include "resource.h"

namespace game {

// The caption strips in the order the caption buttons load them, then the confirmation's.
inline std::vector<UINT> GameWindowArt() {
    std::vector<UINT> art;
    for (const CaptionButtonInfo& info : kCaptionButtons)
        art.push_back(info.image);
    art.push_back(IDR_PNG_CONFIRM_OK);
    art.push_back(IDR_PNG_CONFIRM_CANCEL);
    return art;
}

} // namespace game
