// restore_window <window title>: asks the top-level window with this title to restore
// itself, as a taskbar button does for a minimised window (WM_SYSCOMMAND SC_RESTORE).
// Exit status 0 when the request was posted, 1 when the window was not found, 2 on bad
// arguments.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    HWND window = ::FindWindowW(nullptr, argv[1]);
    if (!window) return 1;
    return ::PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0) ? 0 : 1;
}
