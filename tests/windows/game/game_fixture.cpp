/*
 * Helpers behind the game window tests: screen-geometry queries, a wait for the thread's quit
 * code, real pointer and key input, a finder and automatic answerer for the confirmation dialog, a
 * sampler for the title-bar texture, and the fixture that builds the application around a login
 * window. SetUp must run before Enter or WaitForRect; WaitForRect reaches the game window through
 * the application object that SetUp wires up. TearDown leaves the game and deletes the login
 * window before it releases the container manager and OLE, the reverse of SetUp's order.
 */
#include "game_fixture.h"

#include <memory>

#include "framework/app.h"
#include "framework/dialog.h"
#include "framework/handles.h"
#include "resource.h"
#include "support/input.h"
#include "support/pump.h"
#include "support/screen.h"

namespace game_test {

using namespace testing_support;

// The primary monitor's work area, which is the screen minus any bands reserved for the taskbar;
// it stays all-zero if the query fails.
RECT WorkArea() {
    RECT r{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

RECT Desktop() {
    RECT r{};
    ::GetClientRect(::GetDesktopWindow(), &r);
    return r;
}

// ScreenRect gives two screen corners, and mapping them as a two-POINT array into the parent's
// client space moves both at once.
RECT PlaceOf(HWND child) {
    RECT r = ScreenRect(child);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Converts width and height to right and bottom edges: Rect(10, 20, 100, 50) is {10, 20, 110, 70}.
RECT Rect(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

POINT ScreenPoint(HWND hwnd, POINT client) {
    ::ClientToScreen(hwnd, &client);
    return client;
}

// The integer midpoint of the screen rectangle: {0, 0, 101, 51} gives (50, 25).
POINT Centre(HWND hwnd) {
    const RECT r = ScreenRect(hwnd);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// First tries to remove a WM_QUIT and return its wParam. Otherwise it pumps framework messages in
// slices of up to 50 ms, each ending early once a WM_QUIT is queued, until the deadline passes.
int TakeQuitCode(DWORD timeoutMs) {
    int code = -1;
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (code < 0 && ::GetTickCount64() < deadline) {
        MSG msg;
        if (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
            code = static_cast<int>(msg.wParam);
            break;
        }
        // The slice's condition only peeks without removing, so the quit message stays queued for
        // the removing peek at the top of the loop.
        Pump(
            [] {
                MSG m;
                return ::PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
            },
            50);
    }
    return code;
}

void ClickAt(POINT p) {
    testing_support::MovePointer(p);
    Click();
}

// Two clicks at one point with no pause between them, so they fall inside the double-click time
// and distance.
void DoubleClickAt(POINT p) {
    testing_support::MovePointer(p);
    Click();
    Click();
}

// One keystroke: a down event and an up event for the same virtual key.
void PressKey(WORD vk) { Keys({{vk, true}, {vk, false}}); }

namespace {
// Matches a visible window of exactly 256 by 110 pixels that has an IDC_CONFIRM_OK child and no
// IDC_BROWSER child. Storing the handle and returning FALSE stops the enumeration at the first
// match.
BOOL CALLBACK FindConfirmationProc(HWND hwnd, LPARAM lp) {
    const RECT r = ScreenRect(hwnd);
    if (::IsWindowVisible(hwnd) && r.right - r.left == 256 && r.bottom - r.top == 110 &&
        ::GetDlgItem(hwnd, IDC_CONFIRM_OK) && !::GetDlgItem(hwnd, IDC_BROWSER)) {
        *reinterpret_cast<HWND*>(lp) = hwnd;
        return FALSE;
    }
    return TRUE;
}
} // namespace

// Only the top-level windows of the calling thread are searched.
HWND FindConfirmation() {
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindConfirmationProc, reinterpret_cast<LPARAM>(&found));
    return found;
}

void AnswerConfirmation(bool yes, const wchar_t* question, bool* asked) {
    // The shared pointer lets the poll hold itself, so each run can post itself again 50 ms later
    // until the dialog exists. The first run comes 100 ms after the call, once the caller's modal
    // loop is pumping.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        HWND dlg = FindConfirmation();
        if (!dlg) {
            PostDelayed(50, *poll);
            return;
        }
        *asked = true;
        // A question longer than 127 characters is cut short here and then fails the comparison.
        wchar_t text[128] = {};
        ::GetDlgItemTextW(dlg, IDC_CONFIRM_TEXT, text, 128);
        EXPECT_STREQ(text, question);
        ::UpdateWindow(dlg);
        // Yes is the left button; the cancel button lies over the right part of its window.
        ClickAt(ScreenPoint(dlg, yes ? POINT{90, 85} : POINT{200, 85}));
        // Clearing the stored function breaks its self-reference, so no further poll is left to
        // run.
        poll->operator=(nullptr);
    };
    PostDelayed(100, *poll);
}

// Reads column 0 of row y from the title-bar bitmap of the running module, selected into a memory
// DC. The guards are destroyed in reverse order on return: the selection guard first, then the DC,
// then the bitmap.
COLORREF TextureAt(int y) {
    fw::UniqueGdiObject bitmap(::LoadBitmapW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_TITLE_BAR)));
    fw::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    fw::SelectGuard select(dc.get(), bitmap.get());
    return ::GetPixel(dc.get(), 0, y);
}

// OLE is initialised before the container manager is enabled and the login dialog is made. The
// login dialog becomes the main window, and the pointer is parked at the same point that tests
// return it to between steps.
void GameWindowTest::SetUp() {
    ArmWatchdog(80000);
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    app.m_pExternal = &external;
    fw::AfxEnableControlContainer(&manager);
    login = new CLoginDlg;
    ASSERT_TRUE(login->Create(IDD_LOGIN_SKIN, nullptr));
    app.m_pMainWnd = login;
    testing_support::MovePointer({5, 895});
}

// Undoes SetUp in reverse: the game is left while the login window still exists, and the
// main-window pointer is cleared before the dialog is deleted.
void GameWindowTest::TearDown() {
    app.LeaveGame();
    app.m_pMainWnd = nullptr;
    delete login;
    fw::AfxEnableControlContainer(nullptr);
    app.m_pExternal = nullptr;
    ::OleUninitialize();
}

// Waits up to 3 s for the caption to have made its tooltip control after the hover.
HWND PointAtTheCaptionForTooltips(CGameDialog& g) {
    testing_support::MovePointer(Centre(g.m_btnClose.m_hWnd));
    Pump([&] { return g.m_caption.ToolTip() != nullptr; }, 3000);
    return g.m_caption.ToolTip() ? g.m_caption.ToolTip()->m_hWnd : nullptr;
}

// The 300 ms of pumping after the paint lets the messages that follow the first paint run before
// the test looks at the window.
CGameDialog& GameWindowTest::Enter() {
    CGameDialog* game = GetOrCreateGameDialog();
    EXPECT_NE(game, nullptr);
    game->ShowWindow(SW_SHOWNORMAL);
    game->SetActiveWindow();
    ::SetForegroundWindow(game->m_hWnd);
    login->ShowWindow(SW_HIDE);
    ::UpdateWindow(game->m_hWnd);
    PumpFor(300);
    return *game;
}

// Pumps until the game window's screen rectangle equals rect, or until the default 5 s runs out; a
// missing game window never matches. The extra 150 ms lets follow-up messages settle, and the
// result says whether the rectangle was reached, not whether it still holds.
bool GameWindowTest::WaitForRect(const RECT& rect) {
    CGameDialog* game = app.m_pGameDlg;
    const bool at = Pump([&] {
        const RECT now = game ? ScreenRect(game->m_hWnd) : RECT{};
        return game && ::EqualRect(&rect, &now);
    });
    PumpFor(150);
    return at;
}

} // namespace game_test
