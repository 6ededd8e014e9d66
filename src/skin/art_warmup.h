// Decoding artwork into the art cache while the UI thread has nothing else to do: one PNG
// resource per tick of a thread timer, whose WM_TIMER the message loop delivers only when
// no other message waits. Everything stays on the UI thread.
#pragma once

#include <windows.h>

#include <vector>

namespace skin {

// Starts (or restarts with a new list) the warm-up of `ids` of `module`; the timer ends by
// itself once every one has been requested.
void WarmArtWhenIdle(HINSTANCE module, std::vector<UINT> ids);

// Stops a warm-up that is still running; called before the cache is released.
void StopWarmingArt() noexcept;

// Whether a warm-up is still running.
bool WarmingArt() noexcept;

} // namespace skin
