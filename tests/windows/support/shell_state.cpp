/*
 * Queries and tidies up what the shell and window manager hold for this process: tray icons and
 * the Wine tray window on screen, and system-wide hot keys.
 */
#include "support/shell_state.h"

#include "support/screen.h"

namespace testing_support {

bool TrayIconExists(const NOTIFYICONDATAW& record) {
    // Shell_NotifyIconW takes a non-const pointer, so a local copy is passed. A modify request
    // that changes no fields fails only when the shell has no icon with this window and id.
    NOTIFYICONDATAW copy = record;
    return ::Shell_NotifyIconW(NIM_MODIFY, &copy) != FALSE;
}

NOTIFYICONDATAW TrayIconOf(HWND window, UINT id) {
    NOTIFYICONDATAW record{};
    record.cbSize = sizeof(record);
    record.hWnd = window;
    record.uID = id;
    return record;
}

void MoveWineTrayWindowAside() {
    const HWND tray = ::FindWindowW(L"__winex11_standalone_tray", nullptr);
    if (!tray) return;
    RECT r{};
    ::GetWindowRect(tray, &r);
    // Places the tray window flush with the bottom-right corner. For example, a 100-pixel-wide
    // window on a 1920-pixel screen goes to x 1820; SWP_NOSIZE keeps its size.
    const int x = ::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left);
    const int y = ::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top);
    ::SetWindowPos(tray, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool HotKeyIsFree(UINT vk) {
    PlainWindow other({0, 0, 10, 10}, RGB(0, 0, 0));
    // Tries id 77 with no modifiers on a throwaway window; a success is undone at once, and the
    // window goes when `other` leaves scope.
    const bool free = ::RegisterHotKey(other.hwnd(), 77, 0, vk) != FALSE;
    if (free) ::UnregisterHotKey(other.hwnd(), 77);
    return free;
}

} // namespace testing_support
