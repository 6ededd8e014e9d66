// The confirmation dialog answered from inside its own modal loop, as the player would.
#pragma once

#include <windows.h>

#include <functional>

namespace testing_support {

// Once a confirmation is visible on this thread (polled from whatever loop runs then),
// calls seen with the dialog and then presses its yes button, as the button's click does.
void PressYesWhenAsked(std::function<void(HWND question)> seen);

} // namespace testing_support
