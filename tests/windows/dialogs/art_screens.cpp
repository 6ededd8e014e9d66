// art_screens <folder>: opens the texts the launcher draws on its own art on the real
// dialogs at this process's display scaling, and writes what the screen shows of each as a
// binary PPM image into <folder>: confirm_exit.ppm and confirm_server.ppm (the whole
// confirmation dialog in each mode) and cleaner_text.ppm (the veil around its text).
// art_screens_at_dpi.sh runs it at several scalings and compares the images.
// Exit status 0 when every screen was written, 1 otherwise, 2 on bad arguments.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/cache_platform_win.h"
#include "dialogs/clean_cache_dlg.h"
#include "dialogs/confirm_dlg.h"
#include "framework/app.h"

namespace {

// The screen's pixels in `r` (screen coordinates) as a binary PPM file.
bool WriteScreen(const RECT& r, const std::wstring& path) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const bool copied = bitmap && ::BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    std::vector<unsigned char> rgb;
    if (copied) {
        const auto* bgrx = static_cast<const unsigned char*>(bits);
        for (int i = 0; i < width * height; ++i)
            rgb.insert(rgb.end(), {bgrx[4 * i + 2], bgrx[4 * i + 1], bgrx[4 * i]});
    }
    ::SelectObject(memory, old);
    if (bitmap) ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    if (!copied) return false;
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    return std::fclose(file) == 0 && written;
}

// Lets the dialog paint everything, for a moment, inside its own loop.
void Settle(HWND dialog) {
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const DWORD until = ::GetTickCount() + 400;
    MSG msg;
    while (::GetTickCount() < until) {
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::Sleep(10);
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// One step of the dialog now running; true when it is done.
std::function<bool()> g_step;

void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (!g_step) return;
    if (g_step())
        g_step = nullptr;
    else
        ::SetTimer(nullptr, 0, 50, &Tick);
}

// Runs `action` inside the dialog's modal loop once it is shown and painted.
void WhenShown(fw::CDialog& dlg, std::function<void()> action) {
    g_step = [&dlg, action] {
        if (!dlg.m_hWnd || !::IsWindowVisible(dlg.m_hWnd)) return false;
        Settle(dlg.m_hWnd);
        action();
        return true;
    };
    ::SetTimer(nullptr, 0, 50, &Tick);
}

// The system's platform with nothing to clean: the worker waits at its first question
// until released, so the veil stays up as long as needed.
class HeldPlatform : public CWin32CachePlatform {
public:
    HeldPlatform() : m_gate(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~HeldPlatform() override { ::CloseHandle(m_gate); }
    void Release() { ::SetEvent(m_gate); }
    clean::UrlFind FindFirstUrlEntry(void*, std::uint32_t&, clean::SearchHandle&) override {
        ::WaitForSingleObject(m_gate, 30000);
        return clean::UrlFind::NoMoreEntries;
    }
    bool SpecialFolderPath(clean::SpecialFolder, std::wstring&) override { return false; }

private:
    HANDLE m_gate;
};

RECT WindowRect(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return r;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    const std::wstring folder = std::wstring(argv[1]) + L"\\";
    fw::CWinApp app;
    bool ok = true;

    for (const auto& question : {std::pair{CONFIRM_EXIT_GAME, L"confirm_exit.ppm"},
                                 std::pair{CONFIRM_CHANGE_SERVER, L"confirm_server.ppm"}}) {
        CConfirmDlg dlg;
        dlg.m_nMode = question.first;
        bool written = false;
        WhenShown(dlg, [&] {
            written = WriteScreen(WindowRect(dlg.m_hWnd), folder + question.second);
            dlg.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        ok = ok && written;
    }

    HeldPlatform platform;
    CCleanCacheDlg cleaner(&platform);
    bool written = false;
    WhenShown(cleaner, [&] {
        // The text as the template gives it, without the animation's dots changing it.
        ::KillTimer(cleaner.m_hWnd, CCleanCacheDlg::kDotsTimerId);
        cleaner.m_staticText.SetWindowText(L"缓存清理中,请稍后(按ESC取消)...");
        Settle(cleaner.m_hWnd);
        const RECT text = WindowRect(cleaner.m_staticText.m_hWnd);
        const POINT centre{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
        written = WriteScreen({centre.x - 240, centre.y - 24, centre.x + 240, centre.y + 24},
                              folder + L"cleaner_text.ppm");
        platform.Release();
    });
    cleaner.DoModal();
    return ok && written ? 0 : 1;
}
