// Soak: the launcher itself plays N rounds of "enter the game, change server" on one
// process and reports what it holds after each: its windows, threads and working set,
// whether the round's tray icon is gone and whether F10 and F11 are free again.
//
//   soak_rounds <game address> [rounds]      (prints a table; exit status 0 when every
//                                              round ended cleanly, 1 otherwise)
//
// Everything is the launcher's own path: the login page's browser is navigated as a link
// would (the hand-off), the game window's server button is pressed and the confirmation
// answered with its OK button, as a player does.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/login_app.h"
#include "game/game_dialog.h"
#include "login/login_active_dlg.h"
#include "login/login_dlg.h"
#include "resource.h"
#include "skin/art_cache.h"

namespace {

CLoginApp theApp;

std::wstring g_address;
int g_rounds = 50;
int g_round = 0;
bool g_clean = true;

enum class Step { WaitLogin, WaitGame, WaitQuestion, WaitBack } g_step = Step::WaitLogin;
NOTIFYICONDATAW g_lastTray{};
int g_ticks = 0;

struct Counts {
    int windows = 0;
    int threads = 0;
    SIZE_T workingSetKb = 0;
    // GetGuiResources reads 0 under Wine. Its GDI handles carry their slot in the
    // process's handle table in the low 16 bits: K new objects fill every free slot and
    // then extend the table, so the highest slot they get, less K, is the number of GDI
    // objects alive.
    int gdiObjects = 0;
};

BOOL CALLBACK CountChildren(HWND, LPARAM n) {
    ++*reinterpret_cast<int*>(n);
    return TRUE;
}

BOOL CALLBACK CountOwn(HWND w, LPARAM n) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid != ::GetCurrentProcessId()) return TRUE;
    ++*reinterpret_cast<int*>(n);
    ::EnumChildWindows(w, &CountChildren, n);
    return TRUE;
}

Counts Measure() {
    Counts c;
    ::EnumWindows(&CountOwn, reinterpret_cast<LPARAM>(&c.windows));
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 te{};
    te.dwSize = sizeof(te);
    for (BOOL ok = ::Thread32First(snap, &te); ok; ok = ::Thread32Next(snap, &te))
        if (te.th32OwnerProcessID == ::GetCurrentProcessId()) ++c.threads;
    ::CloseHandle(snap);
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof(pmc);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof(pmc));
    c.workingSetKb = pmc.WorkingSetSize / 1024;
    constexpr int kProbes = 1000;
    std::vector<HBRUSH> probes;
    int highest = 0;
    for (int i = 0; i < kProbes; ++i) {
        probes.push_back(::CreateSolidBrush(RGB(1, 2, 3)));
        highest = std::max(highest, static_cast<int>(LOWORD(reinterpret_cast<ULONG_PTR>(probes.back()))));
    }
    for (HBRUSH b : probes)
        ::DeleteObject(b);
    c.gdiObjects = highest - kProbes;
    return c;
}

bool HotKeyFree(UINT vk) {
    HWND probe = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const bool free = ::RegisterHotKey(probe, 1, 0, vk) != FALSE;
    if (free) ::UnregisterHotKey(probe, 1);
    ::DestroyWindow(probe);
    return free;
}

BOOL CALLBACK TakeConfirmation(HWND w, LPARAM out) {
    if (!::IsWindowVisible(w) || !::GetDlgItem(w, IDC_CONFIRM_OK)) return TRUE;
    *reinterpret_cast<HWND*>(out) = w;
    return FALSE;
}

Counts g_first;
std::size_t g_firstArt = 0;
unsigned g_firstDecodes = 0;

void Report(const Counts& c, bool trayGone, bool keysFree) {
    const skin::ArtCache& art = skin::ArtCache::Instance();
    if (g_round == 1) {
        g_first = c;
        g_firstArt = art.Size();
        g_firstDecodes = art.Decodes();
    }
    if (g_round == 1 || g_round % 10 == 0 || !trayGone || !keysFree)
        std::printf("round %3d: windows %3d threads %3d GDI objects %4d working set %7lu KiB  tray icon %s  "
                    "F10/F11 %s  art cache %zu images, %u decodes\n",
                    g_round,
                    c.windows,
                    c.threads,
                    c.gdiObjects,
                    static_cast<unsigned long>(c.workingSetKb),
                    trayGone ? "gone" : "LEFT",
                    keysFree ? "free" : "HELD",
                    art.Size(),
                    art.Decodes());
    if (!trayGone || !keysFree) g_clean = false;
    if (g_round == g_rounds) {
        std::printf("growth from round 1 to %d: windows %+d threads %+d GDI objects %+d working set %+ld KiB "
                    "art cache %+d images %+d decodes\n",
                    g_rounds,
                    c.windows - g_first.windows,
                    c.threads - g_first.threads,
                    c.gdiObjects - g_first.gdiObjects,
                    static_cast<long>(c.workingSetKb) - static_cast<long>(g_first.workingSetKb),
                    static_cast<int>(art.Size()) - static_cast<int>(g_firstArt),
                    static_cast<int>(art.Decodes()) - static_cast<int>(g_firstDecodes));
        std::fflush(stdout);
        ::PostQuitMessage(g_clean ? 0 : 1);
    }
    std::fflush(stdout);
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    auto* login = static_cast<CLoginDlg*>(theApp.m_pMainWnd);
    if (!login || !login->m_hWnd) return;
    if (++g_ticks > 200) { // 20 s without progress
        std::printf("round %d stuck\n", g_round + 1);
        std::fflush(stdout);
        ::PostQuitMessage(2);
        return;
    }
    switch (g_step) {
    case Step::WaitLogin:
        if (::IsWindowVisible(login->m_hWnd) && !theApp.m_pGameDlg && login->m_pActiveDlg &&
            login->m_pActiveDlg->m_browser.m_hWnd) {
            VARIANT empty;
            ::VariantInit(&empty);
            login->m_pActiveDlg->m_browser.Navigate(g_address.c_str(), &empty, &empty, &empty, &empty);
            g_step = Step::WaitGame;
            g_ticks = 0;
        }
        break;
    case Step::WaitGame:
        // Its tray icon is added once it has painted.
        if (theApp.m_pGameDlg && ::IsWindowVisible(theApp.m_pGameDlg->m_hWnd) &&
            theApp.m_pGameDlg->m_tray.Record().hWnd) {
            g_lastTray = theApp.m_pGameDlg->m_tray.Record();
            theApp.m_pGameDlg->PostMessage(WM_COMMAND,
                                           MAKEWPARAM(IDC_GAME_SERVER, BN_CLICKED),
                                           reinterpret_cast<LPARAM>(theApp.m_pGameDlg->m_btnServer.m_hWnd));
            g_step = Step::WaitQuestion;
            g_ticks = 0;
        }
        break;
    case Step::WaitQuestion: {
        HWND question = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), &TakeConfirmation, reinterpret_cast<LPARAM>(&question));
        if (question) {
            HWND ok = ::GetDlgItem(question, IDC_CONFIRM_OK);
            ::PostMessageW(
                question, WM_COMMAND, MAKEWPARAM(IDC_CONFIRM_OK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
            g_step = Step::WaitBack;
            g_ticks = 0;
        }
        break;
    }
    case Step::WaitBack:
        if (!theApp.m_pGameDlg && ::IsWindowVisible(login->m_hWnd)) {
            ++g_round;
            const bool trayGone = !::Shell_NotifyIconW(NIM_MODIFY, &g_lastTray);
            Report(Measure(), trayGone, HotKeyFree(VK_F10) && HotKeyFree(VK_F11));
            g_step = Step::WaitLogin;
            g_ticks = 0;
        }
        break;
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv || argc < 2) return 2;
    g_address = argv[1];
    if (argc > 2) g_rounds = std::max(1, _wtoi(argv[2]));
    ::LocalFree(argv);
    ::SetTimer(nullptr, 0, 100, &Tick);
    return fw::AfxWinMain(instance);
}
