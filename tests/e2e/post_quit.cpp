// post_quit <window title> <code>: asks the GUI thread that owns the top-level window
// with this title to quit with <code>, as a PostQuitMessage(<code>) on that thread
// would. Waits up to ten seconds for the window. Exit status 0 when the request was
// posted, 1 when the window was never found, 2 on bad arguments.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    const int code = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (HWND window = ::FindWindowW(nullptr, argv[1])) {
            const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
            return ::PostThreadMessageW(thread, WM_QUIT, static_cast<WPARAM>(code), 0) ? 0 : 1;
        }
        ::Sleep(50);
    }
    return 1;
}
