// The game window on the real window system: creation, the geometry and title bar of
// each display mode, every mode transition driven by real clicks and keys, tooltips,
// dragging and the keyboard.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/geometry.h"
#include "game/caption_layout.h"
#include "game_fixture.h"
#include "resource.h"
#include "support/input.h"
#include "support/pump.h"
#include "support/screen.h"

using namespace game_test;
using testing_support::Keys;
using testing_support::PlainWindow;
using testing_support::PressLeft;
using testing_support::ScreenPixel;
using testing_support::ScreenRect;

namespace {

// Gives a mode its name for failure traces; any value other than full screen or maximised reads as
// normal.
const char* ModeName(int mode) {
    return mode == WINDOW_MODE_FULLSCREEN  ? "full screen"
           : mode == WINDOW_MODE_MAXIMIZED ? "maximised"
                                           : "normal";
}

bool Same(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

// Formats a rectangle as text for failure messages.
std::string Text(const RECT& r) {
    char text[80];
    std::snprintf(text, sizeof(text), "{%ld, %ld, %ld, %ld}", r.left, r.top, r.right, r.bottom);
    return text;
}

// The screen rectangle each mode puts the window at.
RECT ModeRect(int mode) {
    // The maximised rectangle is the work area's size placed at the origin, not the work area
    // itself. With a work area of {0, 40, 1024, 640} it is {0, 0, 1024, 600}, as the last test
    // checks.
    const RECT work = WorkArea();
    const long ww = work.right - work.left, wh = work.bottom - work.top;
    if (mode == WINDOW_MODE_MAXIMIZED) return Rect(0, 0, ww, wh);
    // Full screen is the whole primary screen, taskbar included.
    if (mode == WINDOW_MODE_FULLSCREEN) return Desktop();
    // Centred in the work area of the main window's monitor.
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromWindow(fw::AfxGetMainWnd()->m_hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
    // The monitor comes from the framework's main window, which the fixture sets to the login
    // window; the primary monitor is used when none matches.
    const fw::Rect area{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
    const fw::Point p = fw::CenteredPosition(area, area, 1000, 700);
    // Normal mode is always 1000 by 700, whatever the monitor's size.
    return Rect(p.x, p.y, 1000, 700);
}

// A point of the title bar that no control covers, between the title image and the buttons.
POINT TitleGap(CGameDialog& g) {
    RECT client{};
    ::GetClientRect(g.m_hWnd, &client);
    // The point lies midway between the title image's right edge at 83 and the client width minus
    // 526. For a client 1000 wide that is x = 83 + (1000 − 526 − 83) / 2 = 83 + 195 = 278, at y =
    // 15, the middle of the 30-pixel bar.
    return ScreenPoint(g.m_hWnd, {83 + (client.right - 526 - 83) / 2, 15});
}

// A point inside the title image, which covers 83 by 30 pixels at the client origin.
POINT TitleImage(CGameDialog& g) { return ScreenPoint(g.m_hWnd, {40, 15}); }

// The title image and each caption button where the layout puts them for a client area w wide.
void ExpectCaptionPlaces(CGameDialog& g, long w) {
    EXPECT_TRUE(Same(PlaceOf(::GetDlgItem(g.m_hWnd, IDC_GAME_TITLE)), Rect(0, 0, 83, 30)));
    // The test's own pairing of members and buttons, so a slip in the window's is seen.
    using game::CaptionButton;
    const std::pair<CaptionButton, CPngButton*> members[] = {
        {CaptionButton::Close, &g.m_btnClose},
        {CaptionButton::Restore, &g.m_btnRestore},
        {CaptionButton::Maximize, &g.m_btnMaximize},
        {CaptionButton::Minimize, &g.m_btnMinimize},
        {CaptionButton::FullScreen, &g.m_btnFullScreen},
        {CaptionButton::BossKey, &g.m_btnBossKey},
        {CaptionButton::ClearCache, &g.m_btnClearCache},
        {CaptionButton::Refresh, &g.m_btnRefresh},
        {CaptionButton::Server, &g.m_btnServer},
    };
    // Each button's image-strip width goes into the layout by that button's own index. The
    // expected places therefore follow whatever LayoutCaption computes for width w, not fixed
    // numbers.
    game::PerCaptionButton<int> strips{};
    for (auto [which, button] : members)
        strips[game::Index(which)] = button->m_nImageWidth;
    const game::PerCaptionButton<game::CaptionSlot> layout = game::LayoutCaption(static_cast<int>(w), strips);
    std::vector<std::pair<CPngButton*, game::CaptionSlot>> slots;
    for (auto [which, button] : members)
        slots.emplace_back(button, layout[game::Index(which)]);
    // Every button, hidden or shown, is expected at its slot's left edge and width on the top
    // 30-pixel row.
    for (auto [button, slot] : slots)
        EXPECT_TRUE(Same(PlaceOf(button->m_hWnd), Rect(slot.left, 0, slot.width, 30)))
            << "button " << button->GetDlgCtrlID() << " at " << Text(PlaceOf(button->m_hWnd));
}

// Everything a mode fixes: window, browser, which caption controls show, where the
// buttons are and whether the title bar is painted.
void ExpectMode(CGameDialog& g, int mode) {
    SCOPED_TRACE(ModeName(mode));
    // The mode field and the screen geometry are both checked, so a right rectangle with a wrong
    // field still fails.
    EXPECT_EQ(g.m_nWindowMode, mode);
    const RECT window = ScreenRect(g.m_hWnd);
    const RECT want = ModeRect(mode);
    EXPECT_TRUE(Same(window, want)) << Text(window) << " != " << Text(want);
    const long w = window.right - window.left, h = window.bottom - window.top;
    const RECT browser = PlaceOf(g.m_browser.m_hWnd);
    // Outside full screen the browser sits under the 30-pixel bar. A 1000 by 700 window wants {0,
    // 30, 1000, 700}, because a height of h − 30 starting at 30 ends at 700.
    const RECT wantBrowser = mode == WINDOW_MODE_FULLSCREEN ? Rect(0, 0, w, h) : Rect(0, 30, w, h - 30);
    EXPECT_TRUE(Same(browser, wantBrowser)) << Text(browser) << " != " << Text(wantBrowser);

    const bool captions = mode != WINDOW_MODE_FULLSCREEN;
    HWND title = ::GetDlgItem(g.m_hWnd, IDC_GAME_TITLE);
    EXPECT_EQ(::IsWindowVisible(title) != FALSE, captions);
    for (CPngButton* b : {&g.m_btnClose,
                          &g.m_btnMinimize,
                          &g.m_btnFullScreen,
                          &g.m_btnBossKey,
                          &g.m_btnRefresh,
                          &g.m_btnServer,
                          &g.m_btnClearCache})
        EXPECT_EQ(b->IsWindowVisible() != FALSE, captions) << "button " << b->GetDlgCtrlID();
    // Maximise and restore exclude each other: maximise shows only in normal mode, restore only
    // when maximised, and neither in full screen.
    EXPECT_EQ(g.m_btnMaximize.IsWindowVisible() != FALSE, mode == WINDOW_MODE_NORMAL);
    EXPECT_EQ(g.m_btnRestore.IsWindowVisible() != FALSE, mode == WINDOW_MODE_MAXIMIZED);

    if (captions) ExpectCaptionPlaces(g, w);

    // The title bar read back from the screen: the texture from the left edge to the right
    // edge where nothing covers it; nothing of it in full screen.
    g.m_tray.FinishAdd();
    // The tray icon is finished and the tray's window moved aside so that nothing else covers the
    // pixels read back below.
    testing_support::MoveWineTrayWindowAside();
    ::UpdateWindow(g.m_hWnd);
    PumpFor(100);
    // Rows 2, 15 and 27 sample near the top, middle and bottom of the bar, and each row is
    // compared with column 0 of the bitmap at that row.
    for (int y : {2, 15, 27}) {
        const COLORREF texture = game_test::TextureAt(y);
        // With captions, column 90, the midpoint (83 + w − 527) / 2 and w − 527 are all in the
        // uncovered stretch and must show the texture; for w = 1000 these are 90, 278 and 473.
        // Columns w − 2 and w − 1 fail that range and are checked by the loop below. In full
        // screen, every sampled column must differ from the texture.
        for (long x : {90L, (83 + w - 527) / 2, w - 527, w - 2, w - 1}) {
            if (captions && x > 83 && x <= w - 527) {
                EXPECT_EQ(ScreenPixel(window.left + x, window.top + y), texture) << "x " << x << " y " << y;
            } else if (!captions) {
                EXPECT_NE(ScreenPixel(window.left + x, window.top + y), texture) << "x " << x << " y " << y;
            }
        }
        if (captions) {
            for (long x : {w - 2, w - 1})
                EXPECT_EQ(ScreenPixel(window.left + x, window.top + y), texture)
                    << "right edge x " << x << " y " << y;
        }
    }
}

bool WaitForMode(GameWindowTest& t, CGameDialog& g, int mode) {
    // True only when the rectangle was reached and the mode field agrees too.
    const bool at = t.WaitForRect(ModeRect(mode));
    return at && g.m_nWindowMode == mode;
}

} // namespace

TEST_F(GameWindowTest, IsCreatedHiddenAndMaximisedWithItsHotKeys) {
    // Made but not shown: the window starts maximised, owned by the login window, and without a
    // system caption or thick frame.
    CGameDialog* game = GetOrCreateGameDialog();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(app.m_pGameDlg, game);
    EXPECT_FALSE(game->IsWindowVisible());
    EXPECT_FALSE(game->m_browser.IsWindowVisible()) << "the page shows after its first navigation";
    EXPECT_EQ(game->m_nWindowMode, WINDOW_MODE_MAXIMIZED);
    EXPECT_TRUE(Same(ScreenRect(game->m_hWnd), ModeRect(WINDOW_MODE_MAXIMIZED)));
    EXPECT_EQ(game->GetWindowText(), L"QorviSolvane");
    EXPECT_EQ(::GetWindow(game->m_hWnd, GW_OWNER), login->m_hWnd);
    EXPECT_TRUE(game->GetExStyle() & WS_EX_APPWINDOW);
    EXPECT_FALSE(game->GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(game->GetStyle() & (WS_CAPTION | WS_THICKFRAME), 0u);
    EXPECT_NE(game->m_caption.Texture(), nullptr);

    EXPECT_EQ(::GetDlgItem(game->m_hWnd, IDC_GAME_TITLE), nullptr)
        << "the caption controls follow the first paint";
    EXPECT_EQ(game->m_btnClose.m_hWnd, nullptr);
    EXPECT_EQ(game->SendMessage(WM_GETICON, ICON_BIG), 0) << "so do the window's icons";
    EXPECT_EQ(game->m_tray.Record().hWnd, nullptr) << "and the tray icon";
    EXPECT_EQ(game->m_caption.ToolTip(), nullptr) << "and the tooltips";
    // Both hot keys are registered as soon as the window exists, so neither is free for anyone
    // else.
    EXPECT_FALSE(HotKeyIsFree(VK_F10));
    EXPECT_FALSE(HotKeyIsFree(VK_F11));

    // What the first paint's message makes, for the maximised window.
    game->FinishCreation();
    // The window is hidden, so its controls' own visibility is in their styles.
    EXPECT_FALSE(game->m_btnMaximize.GetStyle() & WS_VISIBLE);
    // After FinishCreation, a maximised window's caption has restore marked visible and maximise
    // not.
    EXPECT_TRUE(game->m_btnRestore.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(::GetWindowLongW(::GetDlgItem(game->m_hWnd, IDC_GAME_TITLE), GWL_STYLE) & WS_VISIBLE);
    ExpectCaptionPlaces(*game, ScreenRect(game->m_hWnd).right - ScreenRect(game->m_hWnd).left);
    // Owner-drawn, stacked as their strips loaded: the button whose strip came last on top.
    std::vector<int> stack;
    // GW_CHILD starts at the topmost child and GW_HWNDNEXT goes down the z-order, so the expected
    // list runs from top to bottom. Every child except the browser and the title must be an
    // owner-drawn button.
    for (HWND c = ::GetWindow(game->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(c);
        if (id == IDC_BROWSER || id == IDC_GAME_TITLE) continue;
        stack.push_back(id);
        EXPECT_EQ(::GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW) << "button " << id;
    }
    EXPECT_EQ(stack,
              (std::vector<int>{IDC_GAME_CLEAR_CACHE,
                                IDC_GAME_SERVER,
                                IDC_GAME_REFRESH,
                                IDC_GAME_BOSS_KEY,
                                IDC_GAME_FULL_SCREEN,
                                IDC_GAME_MINIMIZE,
                                IDC_GAME_MAXIMIZE,
                                IDC_GAME_RESTORE,
                                IDC_GAME_CLOSE}));

    // Moved into normal mode and hidden again: a second call changes nothing of it.
    game->m_nWindowMode = WINDOW_MODE_NORMAL;
    // The hidden window is moved to the normal rectangle. The second GetOrCreateGameDialog must
    // return the same window without showing it, moving it or revealing the browser.
    game->SetNormalGeometry();
    const RECT before = ScreenRect(game->m_hWnd);
    EXPECT_EQ(GetOrCreateGameDialog(), game);
    PumpFor(200);
    EXPECT_FALSE(game->IsWindowVisible());
    EXPECT_TRUE(Same(ScreenRect(game->m_hWnd), before));
    EXPECT_FALSE(game->m_browser.IsWindowVisible());
}

TEST_F(GameWindowTest, EveryTransitionDrivenAsAPlayerDoes) {
    // Enter leaves the window maximised, which is where the step list starts.
    CGameDialog& g = Enter();
    ASSERT_TRUE(WaitForMode(*this, g, WINDOW_MODE_MAXIMIZED));
    ExpectMode(g, WINDOW_MODE_MAXIMIZED);

    struct Step {
        const char* what;
        std::function<void()> act;
        int mode;
    };
    // Full screen is entered from both other modes. Every way out of it, whether by F11 after
    // entering from normal or from maximised, must land maximised.
    const Step steps[] = {
        {"click restore", [&] { ClickAt(Centre(g.m_btnRestore.m_hWnd)); }, WINDOW_MODE_NORMAL},
        {"click maximise", [&] { ClickAt(Centre(g.m_btnMaximize.m_hWnd)); }, WINDOW_MODE_MAXIMIZED},
        {"double-click the title bar", [&] { DoubleClickAt(TitleGap(g)); }, WINDOW_MODE_NORMAL},
        {"double-click the title image", [&] { DoubleClickAt(TitleImage(g)); }, WINDOW_MODE_MAXIMIZED},
        {"click full screen from maximised",
         [&] { ClickAt(Centre(g.m_btnFullScreen.m_hWnd)); },
         WINDOW_MODE_FULLSCREEN},
        {"F11 leaves full screen", [&] { PressKey(VK_F11); }, WINDOW_MODE_MAXIMIZED},
        {"F11 from maximised", [&] { PressKey(VK_F11); }, WINDOW_MODE_FULLSCREEN},
        {"F11 again", [&] { PressKey(VK_F11); }, WINDOW_MODE_MAXIMIZED},
        {"click restore", [&] { ClickAt(Centre(g.m_btnRestore.m_hWnd)); }, WINDOW_MODE_NORMAL},
        {"click full screen from normal",
         [&] { ClickAt(Centre(g.m_btnFullScreen.m_hWnd)); },
         WINDOW_MODE_FULLSCREEN},
        {"F11 lands maximised, not normal", [&] { PressKey(VK_F11); }, WINDOW_MODE_MAXIMIZED},
        {"double-click the title bar", [&] { DoubleClickAt(TitleGap(g)); }, WINDOW_MODE_NORMAL},
        {"F11 from normal", [&] { PressKey(VK_F11); }, WINDOW_MODE_FULLSCREEN},
        {"F11 back", [&] { PressKey(VK_F11); }, WINDOW_MODE_MAXIMIZED},
    };
    // Each step acts with real input, then waits for the mode's rectangle before ExpectMode checks
    // everything that mode fixes. An assertion failure stops the list, since later steps assume
    // the earlier ones worked.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        ASSERT_TRUE(WaitForMode(*this, g, s.mode)) << "now " << ModeName(g.m_nWindowMode);
        EXPECT_TRUE(g.IsWindowVisible());
        EXPECT_FALSE(g.IsIconic());
        ExpectMode(g, s.mode);
        // The pointer goes back to the parked point so that no caption control sits under it when
        // the next step aims.
        testing_support::MovePointer({5, 895});
        PumpFor(300); // past the double-click time
    }
}

// A mode change that comes before the first paint's message makes the caption controls
// then, as that mode has them; the next mode lays them out as usual.
TEST_F(GameWindowTest, AModeChangeBeforeTheFirstPaintMakesTheCaptionControlsForItsMode) {
    CGameDialog* g = GetOrCreateGameDialog();
    ASSERT_NE(g, nullptr);
    g->ShowWindow(SW_SHOWNORMAL); // not painted yet
    ASSERT_EQ(g->m_btnClose.m_hWnd, nullptr);
    // The full-screen click arrives as a command before any paint, so the mode change itself must
    // make the caption controls, all hidden because full screen has none.
    g->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GAME_FULL_SCREEN, BN_CLICKED));
    ASSERT_NE(g->m_btnClose.m_hWnd, nullptr) << "made by the mode change";
    EXPECT_FALSE(g->m_btnClose.GetStyle() & WS_VISIBLE) << "full screen shows no caption control";
    EXPECT_FALSE(::GetWindowLongW(::GetDlgItem(g->m_hWnd, IDC_GAME_TITLE), GWL_STYLE) & WS_VISIBLE);
    ASSERT_TRUE(WaitForMode(*this, *g, WINDOW_MODE_FULLSCREEN));
    ExpectMode(*g, WINDOW_MODE_FULLSCREEN);

    // The hot-key message carries the window's own full-screen hot-key id as wParam, as a
    // registered hot key would.
    g->SendMessage(WM_HOTKEY, g->m_nFullScreenHotKeyId, 0); // F11
    ASSERT_TRUE(WaitForMode(*this, *g, WINDOW_MODE_MAXIMIZED));
    ExpectMode(*g, WINDOW_MODE_MAXIMIZED);
}

TEST_F(GameWindowTest, AResizeIsUndoneByTheMode) {
    CGameDialog& g = Enter();
    ClickAt(Centre(g.m_btnRestore.m_hWnd));
    ASSERT_TRUE(WaitForMode(*this, g, WINDOW_MODE_NORMAL));
    // Moves the window to 640 by 480 at (10, 20) while in normal mode. WaitForMode then succeeds
    // only once the window is back at the centred 1000 by 700 rectangle.
    g.MoveWindow(10, 20, 640, 480, TRUE);
    EXPECT_TRUE(WaitForMode(*this, g, WINDOW_MODE_NORMAL));
    ExpectMode(g, WINDOW_MODE_NORMAL);
}

TEST_F(GameWindowTest, BossKeyHidesAndShowsInTheModeItHadAndF11WaitsWhileHidden) {
    CGameDialog& g = Enter();
    ClickAt(Centre(g.m_btnRestore.m_hWnd));
    ASSERT_TRUE(WaitForMode(*this, g, WINDOW_MODE_NORMAL));
    // Kept so the test can check that showing the window again puts it back exactly here.
    const RECT normal = ScreenRect(g.m_hWnd);

    ClickAt(Centre(g.m_btnBossKey.m_hWnd));
    ASSERT_TRUE(Pump([&] { return !g.IsWindowVisible(); }));

    // Hot keys come to a window of this display while one of its windows has the focus.
    PlainWindow other(Rect(1200, 700, 100, 100), RGB(0, 128, 0));
    ::SetForegroundWindow(other.hwnd());
    PumpFor(200);
    // F11 is pressed while the window is hidden; after 400 ms the window must still be hidden and
    // still in normal mode.
    PressKey(VK_F11);
    PumpFor(400);
    EXPECT_FALSE(g.IsWindowVisible());
    EXPECT_EQ(g.m_nWindowMode, WINDOW_MODE_NORMAL) << "F11 does nothing while the window is hidden";

    PressKey(VK_F10);
    ASSERT_TRUE(Pump([&] { return g.IsWindowVisible() != FALSE; })) << "F10 shows it again";
    // The window reappears at its old normal rectangle, not re-centred or in another mode.
    EXPECT_TRUE(Same(ScreenRect(g.m_hWnd), normal));
    ExpectMode(g, WINDOW_MODE_NORMAL);

    ::SetForegroundWindow(other.hwnd());
    PumpFor(200);
    // F10 hides the window again even though another window of this thread holds the foreground.
    PressKey(VK_F10);
    EXPECT_TRUE(Pump([&] { return !g.IsWindowVisible(); })) << "F10 while another window has the focus";
}

TEST_F(GameWindowTest, HotKeysArriveWhileAnotherProcessHasTheFocus) {
    // Another process's window takes the foreground, and F11 and F10 must still reach the game
    // window as hot keys.
    CGameDialog& g = Enter();
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    wchar_t commandLine[] = L"notepad.exe";
    ASSERT_TRUE(
        ::CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    // The guards close both handles at scope end; the process itself is ended explicitly at the
    // close of the test.
    fw::UniqueKernelHandle process(pi.hProcess), thread(pi.hThread);
    ::WaitForInputIdle(pi.hProcess, 10000);
    struct Find {
        DWORD pid;
        HWND found = nullptr;
    } find{pi.dwProcessId};
    // The enumeration repeats on each pump pass until the new process has shown a visible
    // top-level window or the default 5 s passes.
    Pump([&] {
        ::EnumWindows(
            [](HWND h, LPARAM lp) WINAPI -> BOOL {
                auto* f = reinterpret_cast<Find*>(lp);
                DWORD pid = 0;
                ::GetWindowThreadProcessId(h, &pid);
                if (pid == f->pid && ::IsWindowVisible(h)) f->found = h;
                // Returning FALSE once a window is found stops the enumeration.
                return f->found == nullptr;
            },
            reinterpret_cast<LPARAM>(&find));
        return find.found != nullptr;
    });
    ASSERT_NE(find.found, nullptr);
    ClickAt(Centre(find.found)); // the other process's window takes the focus
    PumpFor(300);
    EXPECT_NE(::GetForegroundWindow(), g.m_hWnd);

    PressKey(VK_F11);
    EXPECT_TRUE(Pump([&] { return g.m_nWindowMode == WINDOW_MODE_FULLSCREEN; }));
    PressKey(VK_F10);
    EXPECT_TRUE(Pump([&] { return !g.IsWindowVisible(); }));
    ::TerminateProcess(pi.hProcess, 0);
    ::WaitForSingleObject(pi.hProcess, 5000);
}

namespace {
// Every place the game window was put while minimised.
HWND g_watched = nullptr;
std::vector<POINT> g_minimisedMoves;
// A call-window-procedure hook on this thread. For the watched window, it records the position of
// each WM_WINDOWPOSCHANGED that happened while the window was iconic and was not flagged
// SWP_NOMOVE.
LRESULT CALLBACK WatchMinimisedMoves(int code, WPARAM wp, LPARAM lp) {
    const auto* c = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && c->hwnd == g_watched && c->message == WM_WINDOWPOSCHANGED &&
        ::IsIconic(c->hwnd)) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(c->lParam);
        if (!(pos->flags & SWP_NOMOVE)) g_minimisedMoves.push_back({pos->x, pos->y});
    }
    return ::CallNextHookEx(nullptr, code, wp, lp);
}
} // namespace

TEST_F(GameWindowTest, MinimisedNothingMovesAndTheRestoreBringsTheModeBack) {
    CGameDialog& g = Enter();
    ClickAt(Centre(g.m_btnRestore.m_hWnd));
    ASSERT_TRUE(WaitForMode(*this, g, WINDOW_MODE_NORMAL));
    // The player drags the window elsewhere.
    const RECT centred = ScreenRect(g.m_hWnd);
    // Stands in for a player's drag: 200 pixels left and 50 up, so the remembered normal position
    // is off-centre.
    g.SetWindowPos(nullptr, centred.left - 200, centred.top - 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PumpFor(200);

    g_watched = g.m_hWnd;
    g_minimisedMoves.clear();
    // Hooked only for this thread, so only messages sent to this thread's windows are seen.
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &WatchMinimisedMoves, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    ClickAt(Centre(g.m_btnMinimize.m_hWnd));
    ASSERT_TRUE(Pump([&] { return g.IsIconic() != FALSE; }));
    PumpFor(300);
    EXPECT_EQ(g.m_nWindowMode, WINDOW_MODE_NORMAL);
    EXPECT_TRUE(g.IsWindowVisible()) << "a minimised window counts as visible";
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    ::GetWindowPlacement(g.m_hWnd, &wp);
    const RECT whileMinimised = ScreenRect(g.m_hWnd);
    // rcNormalPosition holds where a restore would put the window. It still has the dragged left
    // edge, so minimising did not re-centre the window.
    EXPECT_EQ(wp.rcNormalPosition.left, centred.left - 200) << "nothing moved for the minimisation";

    // F11 while minimised switches the mode; the window stays where it is until restored.
    ::SetForegroundWindow(login->m_hWnd);
    // A foreground window of this thread, so that the F11 hot key reaches the game window, as the
    // boss-key test notes.
    PlainWindow other(Rect(1200, 700, 100, 100), RGB(0, 128, 0));
    ::SetForegroundWindow(other.hwnd());
    PumpFor(200);
    PressKey(VK_F11);
    ASSERT_TRUE(Pump([&] { return g.m_nWindowMode == WINDOW_MODE_FULLSCREEN; }));
    PumpFor(200);
    EXPECT_TRUE(g.IsIconic());
    // The mode switched while iconic, but the iconic window has not moved.
    EXPECT_TRUE(Same(ScreenRect(g.m_hWnd), whileMinimised));
    ::UnhookWindowsHookEx(hook);
    // The system placed the minimised window once; nothing of the game moved it after.
    ASSERT_FALSE(g_minimisedMoves.empty());
    // Every recorded move while iconic must go to the iconic position itself.
    for (POINT p : g_minimisedMoves) {
        EXPECT_EQ(p.x, whileMinimised.left);
        EXPECT_EQ(p.y, whileMinimised.top);
    }

    g.PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0); // as the taskbar restores it
    // Restoring applies the full-screen mode that was chosen while iconic.
    ASSERT_TRUE(WaitForMode(*this, g, WINDOW_MODE_FULLSCREEN));
    EXPECT_FALSE(g.IsIconic());
    ExpectMode(g, WINDOW_MODE_FULLSCREEN);

    // Back to normal, minimised and restored: re-centred where the mode puts it.
    PressKey(VK_F11);
    ASSERT_TRUE(WaitForMode(*this, g, WINDOW_MODE_MAXIMIZED));
    ClickAt(Centre(g.m_btnRestore.m_hWnd));
    ASSERT_TRUE(WaitForMode(*this, g, WINDOW_MODE_NORMAL));
    // After this move to (30, 40), minimising and restoring by system command must end at the
    // centred normal rectangle, not at (30, 40).
    g.SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PumpFor(200);
    g.PostMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(Pump([&] { return g.IsIconic() != FALSE; }));
    g.PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(Pump([&] { return !g.IsIconic(); }));
    EXPECT_TRUE(WaitForMode(*this, g, WINDOW_MODE_NORMAL));
    ExpectMode(g, WINDOW_MODE_NORMAL);
}

TEST_F(GameWindowTest, TooltipsOnlyOnTheWindowButtons) {
    CGameDialog& g = Enter();
    HWND tip = PointAtTheCaptionForTooltips(g);
    ASSERT_TRUE(::IsWindow(tip));
    // There are four tools, one for each case with a text below: restore, minimise, full screen
    // and maximise.
    EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 4);
    struct Case {
        CPngButton& button;
        int mode;
        const wchar_t* text;
    };
    const Case cases[] = {
        {g.m_btnRestore, WINDOW_MODE_MAXIMIZED, L"还原"},
        {g.m_btnClose, WINDOW_MODE_MAXIMIZED, nullptr},
        {g.m_btnMinimize, WINDOW_MODE_MAXIMIZED, L"最小化"},
        {g.m_btnFullScreen, WINDOW_MODE_MAXIMIZED, L"按F11进入/退出全屏"},
        {g.m_btnBossKey, WINDOW_MODE_MAXIMIZED, nullptr},
        {g.m_btnRefresh, WINDOW_MODE_MAXIMIZED, nullptr},
        {g.m_btnServer, WINDOW_MODE_MAXIMIZED, nullptr},
        {g.m_btnClearCache, WINDOW_MODE_MAXIMIZED, nullptr},
        {g.m_btnMaximize, WINDOW_MODE_NORMAL, L"最大化"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button.GetDlgCtrlID());
        // Only the maximise case needs normal mode. The cases put it last, so one restore click
        // gets there.
        if (g.m_nWindowMode != c.mode) {
            ClickAt(Centre(g.m_btnRestore.m_hWnd));
            ASSERT_TRUE(WaitForMode(*this, g, c.mode));
        }
        // Moving to the bare title hides any shown tip first, and the 300 ms pause lets the next
        // hover start a fresh delay.
        testing_support::MovePointer(TitleGap(g));
        ASSERT_TRUE(Pump([&] { return !::IsWindowVisible(tip); }, 3000));
        PumpFor(300);
        testing_support::MovePointer(Centre(c.button.m_hWnd));
        if (!c.text) {
            // A button without a tooltip gets 1.5 s in which a tip must not appear.
            PumpFor(1500);
            EXPECT_FALSE(::IsWindowVisible(tip));
            continue;
        }
        ASSERT_TRUE(Pump([&] { return ::IsWindowVisible(tip) != FALSE; }, 4000))
            << "active " << ::GetActiveWindow() << " game " << g.m_hWnd << " foreground "
            << ::GetForegroundWindow();
        wchar_t text[80] = {};
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof(ti);
        // TTM_GETCURRENTTOOLW copies the text only into a buffer the caller supplies, hence the
        // local array.
        ti.lpszText = text;
        ASSERT_TRUE(::SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
        // The test expects the tool to be registered by the button's window handle, so uId is
        // compared with that handle.
        EXPECT_EQ(reinterpret_cast<HWND>(ti.uId), c.button.m_hWnd);
        EXPECT_STREQ(text, c.text);
    }
}

namespace {
// Caption presses the window posts to itself, as (x, y) from lParam.
std::vector<POINT> g_captionPresses;
// A get-message hook on this thread. Counting only PM_REMOVE keeps a peeked message from being
// recorded twice. Casting lParam's halves through short keeps negative screen coordinates
// negative.
LRESULT CALLBACK WatchCaptionPress(int code, WPARAM wp, LPARAM lp) {
    const auto* msg = reinterpret_cast<const MSG*>(lp);
    if (code == HC_ACTION && wp == PM_REMOVE && msg->message == WM_NCLBUTTONDOWN && msg->wParam == HTCAPTION)
        g_captionPresses.push_back(
            {static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))});
    return ::CallNextHookEx(nullptr, code, wp, lp);
}
} // namespace

TEST_F(GameWindowTest, TheTitleBarDragsTheWindowInNormalModeOnly) {
    CGameDialog& g = Enter();
    HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, &WatchCaptionPress, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    // Full screen has no title bar: the press lands on the window's own surface there.
    for (int mode : {WINDOW_MODE_FULLSCREEN, WINDOW_MODE_MAXIMIZED, WINDOW_MODE_NORMAL}) {
        SCOPED_TRACE(ModeName(mode));
        if (g.m_nWindowMode != mode) {
            // Full screen is entered and left only by F11. Between maximised and normal the
            // restore button is used, because the loop visits maximised before normal.
            if (mode == WINDOW_MODE_FULLSCREEN || g.m_nWindowMode == WINDOW_MODE_FULLSCREEN)
                PressKey(VK_F11);
            else
                ClickAt(Centre(g.m_btnRestore.m_hWnd));
            ASSERT_TRUE(WaitForMode(*this, g, mode));
        }
        PumpFor(600);
        const RECT before = ScreenRect(g.m_hWnd);
        const POINT p = TitleGap(g);
        // The point must hit the game window itself rather than a child, so the press lands on the
        // bare title bar.
        ASSERT_EQ(::WindowFromPoint(p), g.m_hWnd);
        g_captionPresses.clear();
        testing_support::MovePointer(p);
        PressLeft(true);
        // The system's move loop runs inside the press: the moves and the release come
        // from timers that fire inside it.
        bool released = false;
        // Steps 1 to 4 move the pointer 15 right and 10 down per step, 60 ms apart, and step 5
        // releases. The total is 60 by 40, the offset a normal-mode drag must move the window by.
        auto step = std::make_shared<std::function<void(int)>>();
        *step = [&, step](int i) {
            if (i <= 4) {
                testing_support::SendPointerTo({p.x + 15 * i, p.y + 10 * i});
                testing_support::PostDelayed(60, [step, i] { (*step)(i + 1); });
                return;
            }
            PressLeft(false);
            released = true;
            *step = nullptr;
        };
        testing_support::PostDelayed(200, [step] { (*step)(1); });
        // Up to 10 s for the timer chain to reach its release inside the move loop.
        ASSERT_TRUE(Pump([&] { return released; }, 10000));
        PumpFor(400);
        RECT want = before;
        // Only normal mode may move; maximised and full screen must stay where they were.
        if (mode == WINDOW_MODE_NORMAL) ::OffsetRect(&want, 60, 40);
        EXPECT_TRUE(Same(ScreenRect(g.m_hWnd), want)) << Text(ScreenRect(g.m_hWnd)) << " != " << Text(want);
        EXPECT_EQ(g.m_nWindowMode, mode);
        if (mode == WINDOW_MODE_NORMAL) {
            // The caption drag gets the press point in screen coordinates.
            ASSERT_EQ(g_captionPresses.size(), 1u);
            EXPECT_EQ(g_captionPresses[0].x, p.x);
            EXPECT_EQ(g_captionPresses[0].y, p.y);
        } else {
            EXPECT_TRUE(g_captionPresses.empty());
        }
    }
    ::UnhookWindowsHookEx(hook);
}

namespace {
// Records the keys that reach a control.
LRESULT CALLBACK RecordKeys(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    // Records the virtual key of each key-down in the vector passed as subclass data, then passes
    // every message on unchanged.
    if (msg == WM_KEYDOWN) reinterpret_cast<std::vector<WPARAM>*>(data)->push_back(wp);
    return ::DefSubclassProc(hwnd, msg, wp, lp);
}
} // namespace

TEST_F(GameWindowTest, EnterAndEscapeGoToTheFocusedControlAndNeverCloseOrHide) {
    CGameDialog& g = Enter();
    // With the dialog manager's handling, Enter would press the focused boss-key button.
    std::vector<WPARAM> reached;
    ASSERT_TRUE(
        ::SetWindowSubclass(g.m_btnBossKey.m_hWnd, &RecordKeys, 1, reinterpret_cast<DWORD_PTR>(&reached)));
    ::SetForegroundWindow(g.m_hWnd);
    g.m_btnBossKey.SetFocus();
    PumpFor(100);
    ASSERT_EQ(::GetFocus(), g.m_btnBossKey.m_hWnd);
    // Both keys must reach the focused button as key-downs, so neither was taken earlier as a
    // dialog's default or cancel action.
    PressKey(VK_RETURN);
    PressKey(VK_ESCAPE);
    PumpFor(400);
    ::RemoveWindowSubclass(g.m_btnBossKey.m_hWnd, &RecordKeys, 1);
    EXPECT_EQ(reached, (std::vector<WPARAM>{VK_RETURN, VK_ESCAPE}));
    // IDOK and IDCANCEL commands, which a dialog could take as closing, must leave the window
    // existing, visible and maximised.
    g.PostMessage(WM_COMMAND, IDOK, 0);
    g.PostMessage(WM_COMMAND, IDCANCEL, 0);
    PumpFor(300);
    EXPECT_TRUE(::IsWindow(g.m_hWnd));
    EXPECT_TRUE(g.IsWindowVisible());
    EXPECT_EQ(g.m_nWindowMode, WINDOW_MODE_MAXIMIZED);
}

TEST_F(GameWindowTest, AWorkAreaBelowTheTaskbarStillPutsTheMaximisedWindowAtTheOrigin) {
    // The work area is a system-wide setting, so it is saved and set back at the end of the test.
    RECT saved = WorkArea();
    // A work area from y = 40 to y = 640, so 1024 by 600 with a band above it.
    RECT small{0, 40, 1024, 640};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_SETWORKAREA, 0, &small, 0));
    CGameDialog& g = Enter();
    EXPECT_TRUE(WaitForMode(*this, g, WINDOW_MODE_MAXIMIZED));
    // Maximised keeps the work area's 1024 by 600 size but sits at the origin rather than at y =
    // 40.
    EXPECT_TRUE(Same(ScreenRect(g.m_hWnd), Rect(0, 0, 1024, 600)));
    ExpectMode(g, WINDOW_MODE_MAXIMIZED);
    ClickAt(Centre(g.m_btnRestore.m_hWnd));
    EXPECT_TRUE(WaitForMode(*this, g, WINDOW_MODE_NORMAL));
    ExpectMode(g, WINDOW_MODE_NORMAL);
    ::SystemParametersInfoW(SPI_SETWORKAREA, 0, &saved, 0);
}
