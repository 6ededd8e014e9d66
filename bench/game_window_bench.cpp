// Game window benchmark: creating and showing the game window against creating and
// showing a bare modeless dialog that hosts the same WebBrowser control, in one process,
// interleaved, reported as the ratio of the medians.
//
//   game_window_bench.exe [runs] [profile]  default 15 runs of each; "profile" adds the
//                                           median time of each step of the game window's
//                                           creation (the marks of framework/step_profile.h)
//   game_window_bench.exe shots <dir>       screenshots of the three modes (BMP files)
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/login_app.h"
#include "browser/custom_occ_manager.h"
#include "browser/imp_idispatch.h"
#include "browser/web_browser2.h"
#include "framework/dialog.h"
#include "framework/handles.h"
#include "framework/step_profile.h"
#include "game/game_dialog.h"
#include "login/login_dlg.h"
#include "resource.h"

namespace {

constexpr UINT kBareBrowserDialog = 9301;

class BareBrowserDialog : public fw::CDialogEx {
public:
    BareBrowserDialog() : fw::CDialogEx(kBareBrowserDialog) {}
    CWebBrowser2 m_browser;

protected:
    void DoDataExchange(fw::CDataExchange* dx) override { fw::DDX_Control(dx, IDC_BROWSER, m_browser); }
};

// Runs whatever is queued now (paints included).
void Drain() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT)
        fw::PumpOneMessage();
}

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

RECT WorkArea() {
    RECT r{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

// Time to the end of the first paint (UpdateWindow), before the queue is drained.
std::vector<double> g_paintedBare, g_paintedGame;

using StepTimes = std::vector<std::pair<std::string, std::vector<double>>>;
StepTimes g_bareSteps, g_gameSteps;
void CollectSteps(StepTimes& into);
double TimeBare() {
    const double start = Now();
    fw::TakeStepMarks(nullptr, 0);
    fw::MarkStep("bare: start");
    auto* dlg = new BareBrowserDialog;
    dlg->Create(kBareBrowserDialog, nullptr);
    fw::MarkStep("bare: created");
    const RECT work = WorkArea();
    dlg->MoveWindow(0, 0, work.right - work.left, work.bottom - work.top, TRUE);
    dlg->m_browser.MoveWindow(0, 30, work.right - work.left, work.bottom - work.top - 30, TRUE);
    fw::MarkStep("bare: moved");
    dlg->ShowWindow(SW_SHOWNORMAL);
    dlg->SetActiveWindow();
    fw::MarkStep("bare: shown");
    ::UpdateWindow(dlg->m_hWnd);
    fw::MarkStep("bare: painted");
    CollectSteps(g_bareSteps);
    g_paintedBare.push_back(Now() - start);
    Drain();
    const double elapsed = Now() - start;
    delete dlg;
    Drain();
    return elapsed;
}

// Each step's time since the previous mark, per run, from the start of a run.
void CollectSteps(StepTimes& into) {
    fw::ProfileMark marks[64];
    const std::size_t n = fw::TakeStepMarks(marks, 64);
    for (std::size_t i = 1; i < n; ++i) {
        const std::string step = marks[i].step;
        auto it = std::find_if(into.begin(), into.end(), [&](const auto& s) { return s.first == step; });
        if (it == into.end()) it = into.insert(into.end(), {step, {}});
        it->second.push_back(marks[i].ms - marks[i - 1].ms);
    }
}

double TimeGame() {
    fw::TakeStepMarks(nullptr, 0);
    const double start = Now();
    fw::MarkStep("bench: start");
    CGameDialog* game = GetOrCreateGameDialog();
    fw::MarkStep("bench: created (GetOrCreateGameDialog)");
    game->ShowWindow(SW_SHOWNORMAL);
    game->SetActiveWindow();
    fw::MarkStep("bench: shown and activated");
    ::UpdateWindow(game->m_hWnd);
    g_paintedGame.push_back(Now() - start);
    fw::MarkStep("bench: painted (UpdateWindow)");
    Drain();
    fw::MarkStep("bench: queue drained");
    const double elapsed = Now() - start;
    CollectSteps(g_gameSteps);
    LoginApp().LeaveGame();
    Drain();
    return elapsed;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool SaveScreen(const std::wstring& path) {
    const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    fw::WindowDc screen = fw::WindowDc::Client(nullptr);
    fw::UniqueMemoryDc mem(::CreateCompatibleDC(screen.get()));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    fw::UniqueGdiObject dib(::CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib) return false;
    {
        fw::SelectGuard select(mem.get(), dib.get());
        ::BitBlt(mem.get(), 0, 0, w, h, screen.get(), 0, 0, SRCCOPY);
    }
    const DWORD stride = ((static_cast<DWORD>(w) * 3 + 3) & ~3u);
    const DWORD size = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + size;
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    std::fwrite(&fh, sizeof(fh), 1, f);
    std::fwrite(&bi.bmiHeader, sizeof(bi.bmiHeader), 1, f);
    std::fwrite(bits, size, 1, f);
    std::fclose(f);
    return true;
}

void Settle(CGameDialog* game) {
    ::UpdateWindow(game->m_hWnd);
    const ULONGLONG until = ::GetTickCount64() + 500;
    while (::GetTickCount64() < until) {
        Drain();
        ::Sleep(10);
    }
}

int Shots(const std::wstring& dir, const wchar_t* prefix) {
    CGameDialog* game = GetOrCreateGameDialog();
    game->ShowWindow(SW_SHOWNORMAL);
    game->SetActiveWindow();
    ::SetForegroundWindow(game->m_hWnd);
    Settle(game);
    int failures = 0;
    failures += !SaveScreen(dir + L"\\" + prefix + L"-maximised.bmp");
    game->SendMessage(WM_COMMAND, IDC_GAME_RESTORE);
    Settle(game);
    failures += !SaveScreen(dir + L"\\" + prefix + L"-normal.bmp");
    game->SendMessage(WM_COMMAND, IDC_GAME_FULL_SCREEN);
    Settle(game);
    failures += !SaveScreen(dir + L"\\" + prefix + L"-fullscreen.bmp");
    LoginApp().LeaveGame();
    Drain();
    return failures;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    CLoginApp app;
    ::OleInitialize(nullptr);
    CCustomOccManager manager;
    CImpIDispatch external;
    app.m_pExternal = &external;
    fw::AfxEnableControlContainer(&manager);
    CLoginDlg login;
    login.Create(IDD_LOGIN_SKIN, nullptr);
    login.ShowWindow(SW_HIDE);
    app.m_pMainWnd = &login;

    int result = 0;
    if (argc >= 3 && std::wstring(argv[1]) == L"shots") {
        result = Shots(argv[2], L"work-area-full");
        RECT saved = WorkArea();
        RECT small{0, 0, 1024, 600};
        ::SystemParametersInfoW(SPI_SETWORKAREA, 0, &small, 0);
        result += Shots(argv[2], L"work-area-1024x600");
        ::SystemParametersInfoW(SPI_SETWORKAREA, 0, &saved, 0);
    } else {
        const int runs = argc >= 2 ? std::max(1, _wtoi(argv[1])) : 15;
        const bool profile = argc >= 3 && std::wstring(argv[2]) == L"profile";
        if (profile) fw::EnableStepProfile();
        TimeBare(); // warm-up of the control and the dialog code
        TimeGame();
        g_bareSteps.clear();
        g_gameSteps.clear();
        g_paintedBare.clear();
        g_paintedGame.clear();
        std::vector<double> bare, game;
        for (int i = 0; i < runs; ++i) {
            bare.push_back(TimeBare());
            game.push_back(TimeGame());
        }
        for (int i = 0; i < runs; ++i)
            std::printf(
                "run %2d: bare browser dialog %7.2f ms, game window %7.2f ms\n", i + 1, bare[i], game[i]);
        const double b = Median(bare), g = Median(game);
        std::printf("median: bare browser dialog %.2f ms, game window %.2f ms, ratio %.2f\n",
                    b,
                    g,
                    b > 0 ? g / b : 0);
        const double pb = Median(g_paintedBare), pg = Median(g_paintedGame);
        std::printf(
            "median to the first paint: bare browser dialog %.2f ms, game window %.2f ms, ratio %.2f\n",
            pb,
            pg,
            pb > 0 ? pg / pb : 0);
        if (profile) {
            for (const auto& [what, steps] :
                 {std::pair{"bare browser dialog", &g_bareSteps}, std::pair{"game window", &g_gameSteps}}) {
                std::printf("\nprofile of the %s's runs (median ms since the previous step):\n", what);
                double sum = 0;
                for (const auto& [step, times] : *steps) {
                    const double m = Median(times);
                    sum += m;
                    std::printf("  %-45s %7.2f\n", step.c_str(), m);
                }
                std::printf("  %-45s %7.2f\n", "(sum of the medians)", sum);
            }
        }
    }

    app.m_pMainWnd = nullptr;
    login.DestroyWindow();
    fw::AfxEnableControlContainer(nullptr);
    app.m_pExternal = nullptr;
    ::OleUninitialize();
    return result;
}
