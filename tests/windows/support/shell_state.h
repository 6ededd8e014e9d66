// What the system holds for this process beyond its windows: notification-area icons and
// system-wide hot keys.
#pragma once

#include <windows.h>
#include <shellapi.h>

namespace testing_support {

// Whether the shell still knows the icon of this record (NIM_MODIFY succeeds).
bool TrayIconExists(const NOTIFYICONDATAW& record);
// A record that names the icon `id` of `window` (what the shell matches icons by), for a
// window whose own record may not be filled yet.
NOTIFYICONDATAW TrayIconOf(HWND window, UINT id);
// Without a system tray on the X display, Wine's explorer shows the notification area as a
// small window of its own at the top-left corner of the screen, over whatever window was
// there when the first icon came. Moved to the bottom-right corner, it leaves a window's
// title bar to be read from the screen; without that window nothing happens.
void MoveWineTrayWindowAside();
// Whether a window of this process could take vk as its hot key now.
bool HotKeyIsFree(UINT vk);

} // namespace testing_support
