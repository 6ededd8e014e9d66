// Which of the launcher's windows are on the screen, whatever order the start-up and the
// game addresses come in: the application's real start-up, with a game address fired at
// the real event sink of the login page's browser at each point of it where one can
// arrive, and the real game window asking a loopback server for it.
#include <gtest/gtest.h>

#include <windows.h>
#include <exdisp.h>
#include <exdispid.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/login_app.h"
#include "framework/occ_site.h"
#include "game/game_dialog.h"
#include "login/login_active_dlg.h"
#include "login/login_dlg.h"
#include "resource.h"
#include "support/browser_events.h"
#include "support/confirmation.h"
#include "support/destroy_watch.h"
#include "support/http_server.h"
#include "support/input.h"
#include "support/pump.h"

using namespace testing_support;

namespace {

// Where in the start-up (or after it) the login page hands a game address over.
enum class When {
    InsidePageWindowCreation,   // its OnInitDialog places the browser, before its first navigation
    InsideFirstNavigation,      // the control's BeforeNavigate2 for the login page
    BeforeFirstIdle,            // a message posted during the start-up, taken by the modal run first
    AfterFirstIdle,             // a thread timer: it comes only once the modal run's queue is empty
    TwiceInARow,                // two addresses back to back once the login windows are up
    DuringServerChangeTeardown, // while the server change deletes the game window
};

struct Case {
    const char* name;
    When when;
};

CLoginApp* g_app = nullptr;
HHOOK g_hook = nullptr;
std::function<void(const CWPRETSTRUCT&)> g_onMessage;

CLoginDlg* LoginWindow() { return g_app ? dynamic_cast<CLoginDlg*>(g_app->m_pMainWnd) : nullptr; }
CLoginActiveDlg* PageWindow() {
    CLoginDlg* login = LoginWindow();
    return login ? login->m_pActiveDlg : nullptr;
}

// As the login page's browser fires it when its page navigates; the cancel flag as the
// page window's handler left it.
bool FireGameAddress(const std::wstring& url) {
    CLoginActiveDlg* page = PageWindow();
    if (!page || !page->m_browser.m_pCtrlSite) return false;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    return SUCCEEDED(FireBeforeNavigate2(
               page->m_browser.m_pCtrlSite->GetEventSink(), url.c_str(), nullptr, &cancel)) &&
           cancel == VARIANT_TRUE;
}

LRESULT CALLBACK AfterMessage(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && g_onMessage) g_onMessage(*reinterpret_cast<const CWPRETSTRUCT*>(lp));
    return ::CallNextHookEx(g_hook, code, wp, lp);
}

// The visible top-level windows of this thread, from the top of the z-order down.
std::vector<HWND> VisibleStack() {
    std::vector<HWND> stack;
    for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT))
        if (::IsWindowVisible(w) && ::GetWindowThreadProcessId(w, nullptr) == ::GetCurrentThreadId())
            stack.push_back(w);
    return stack;
}

std::string Describe(const std::vector<HWND>& stack) {
    std::string text;
    for (HWND w : stack) {
        wchar_t cls[64] = {};
        ::GetClassNameW(w, cls, 64);
        RECT r{};
        ::GetWindowRect(w, &r);
        text += " [" + std::to_string(reinterpret_cast<UINT_PTR>(w)) + " " +
                std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "]";
    }
    return text.empty() ? " (none)" : text;
}

// A second sink on the login page's browser, advised after the page window's own: at the
// control's first BeforeNavigate2 (the login page's), it runs a step from inside it.
class FirstNavigation {
public:
    FirstNavigation(IDispatch* control, std::function<void()> step)
        : m_step(std::move(step)), m_listener(control, [this](DISPID id, DISPPARAMS*) {
              if (id != DISPID_BEFORENAVIGATE2 || m_ran) return;
              m_ran = true;
              if (m_step) m_step();
          }) {}

    bool advised() const { return m_listener.advised(); }
    bool ran() const { return m_ran; }

private:
    std::function<void()> m_step;
    bool m_ran = false;
    testing_support::BrowserEventListener m_listener;
};

// A message-only window whose posted message runs a step: posted messages come before
// timers and paints, so the modal run takes it as soon as its loop starts.
std::function<void()> g_postedStep;
LRESULT CALLBACK PostedStepProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP) {
        auto step = std::move(g_postedStep);
        if (step) step();
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

class PostedStep {
public:
    PostedStep() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &PostedStepProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"WindowRulePostedStep";
        ::RegisterClassW(&wc); // fails harmlessly when the class exists from an earlier case
        m_hwnd = ::CreateWindowExW(
            0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    ~PostedStep() {
        g_postedStep = nullptr;
        ::DestroyWindow(m_hwnd);
    }
    PostedStep(const PostedStep&) = delete;
    PostedStep& operator=(const PostedStep&) = delete;
    void Post(std::function<void()> step) {
        g_postedStep = std::move(step);
        ::PostMessageW(m_hwnd, WM_APP, 0, 0);
    }

private:
    HWND m_hwnd = nullptr;
};

std::function<void()> g_timerStep;
void CALLBACK RunTimerStep(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    auto step = std::move(g_timerStep);
    if (step) step();
}

// What the screen showed while the question was up: the question's window and the visible
// windows from the top down.
struct AskedScreen {
    HWND question = nullptr;
    std::vector<HWND> stack;
};

void AnswerYesWhenAsked(AskedScreen* seen) {
    testing_support::PressYesWhenAsked([seen](HWND question) {
        seen->question = question;
        seen->stack = VisibleStack();
    });
}

void PressKey(WORD vk) { Keys({{vk, true}, {vk, false}}); }

struct WindowRule : ::testing::Test {
    void SetUp() override {
        ArmWatchdog(170000);
        g_hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, &AfterMessage, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(g_hook, nullptr);
        MovePointer({2, 2});
    }
    void TearDown() override {
        g_onMessage = nullptr;
        if (g_hook) ::UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
    }

    // Waits until the game window's browser has asked the server for `target`, then a
    // little longer, so whatever the start-up still had to do has run.
    bool GameAsked(const std::string& target) {
        const bool asked = PumpFrameworkUntil([&] { return server.CountOf(target) > 0; }, 8000);
        PumpFramework(300);
        return asked;
    }

    // The game window alone is on the screen and active; F11 and F10 act on it and leave
    // the login windows hidden.
    void ExpectGameAlone() {
        ASSERT_NE(g_app->m_pGameDlg, nullptr);
        CGameDialog& game = *g_app->m_pGameDlg;
        EXPECT_TRUE(g_app->GameHasTakenOver());
        EXPECT_EQ(VisibleStack(), std::vector<HWND>{game.m_hWnd})
            << "on the screen:" << Describe(VisibleStack());
        EXPECT_EQ(::GetActiveWindow(), game.m_hWnd)
            << "skin " << (LoginWindow() ? LoginWindow()->m_hWnd : nullptr) << ", page "
            << (PageWindow() ? PageWindow()->m_hWnd : nullptr);

        PressKey(VK_F11);
        EXPECT_TRUE(PumpFrameworkUntil([&] { return game.m_nWindowMode == WINDOW_MODE_FULLSCREEN; }, 3000))
            << "F11 puts the game window in full screen";
        PumpFramework(100);
        EXPECT_EQ(VisibleStack(), std::vector<HWND>{game.m_hWnd})
            << "in full screen:" << Describe(VisibleStack());
        PressKey(VK_F11);
        EXPECT_TRUE(PumpFrameworkUntil([&] { return game.m_nWindowMode == WINDOW_MODE_MAXIMIZED; }, 3000));

        PressKey(VK_F10);
        EXPECT_TRUE(PumpFrameworkUntil([&] { return !::IsWindowVisible(game.m_hWnd); }, 3000))
            << "F10 hides the game window";
        PumpFramework(100);
        EXPECT_EQ(VisibleStack(), std::vector<HWND>{})
            << "hidden by the boss key:" << Describe(VisibleStack());
        PressKey(VK_F10);
        EXPECT_TRUE(PumpFrameworkUntil([&] { return ::IsWindowVisible(game.m_hWnd); }, 3000))
            << "F10 brings it back";
        PumpFramework(100);
        EXPECT_EQ(VisibleStack(), std::vector<HWND>{game.m_hWnd}) << "back:" << Describe(VisibleStack());
    }

    // Both login windows and nothing else, the page window directly above the face.
    void ExpectLoginWindows() {
        CLoginDlg* login = LoginWindow();
        ASSERT_TRUE(login && login->m_pActiveDlg);
        EXPECT_FALSE(g_app->GameHasTakenOver());
        EXPECT_EQ(VisibleStack(), (std::vector<HWND>{login->m_pActiveDlg->m_hWnd, login->m_hWnd}))
            << "on the screen:" << Describe(VisibleStack());
    }

    // Sends the game window's server button and answers its question yes.
    void ChangeServer() {
        CGameDialog* game = g_app->m_pGameDlg;
        ASSERT_NE(game, nullptr);
        AskedScreen asked;
        AnswerYesWhenAsked(&asked);
        const HWND window = game->m_hWnd;
        game->PostMessage(WM_COMMAND,
                          MAKEWPARAM(IDC_GAME_SERVER, BN_CLICKED),
                          reinterpret_cast<LPARAM>(game->m_btnServer.m_hWnd));
        EXPECT_TRUE(PumpFrameworkUntil([&] { return !::IsWindow(window); }, 8000));
        // The question lies above the game window it was asked over, and nothing else shows.
        EXPECT_EQ(asked.stack, (std::vector<HWND>{asked.question, window}))
            << "while asked:" << Describe(asked.stack);
    }

    HttpServer server;
};

TEST_F(WindowRule, AGameAddressAtAnyPointOfTheStartUpLeavesTheGameWindowAloneOnTheScreen) {
    ASSERT_TRUE(server.listening());
    const Case cases[] = {
        {"inside the page window's creation", When::InsidePageWindowCreation},
        {"inside the login page's first navigation", When::InsideFirstNavigation},
        {"before the modal run's first idle", When::BeforeFirstIdle},
        {"after the modal run's first idle", When::AfterFirstIdle},
        {"twice in a row", When::TwiceInARow},
        {"during a server change's teardown", When::DuringServerChangeTeardown},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = "/g" + std::to_string(++n) + "?client=1";
        const std::string second = "/g" + std::to_string(n) + "b?client=1";
        const std::wstring firstUrl = server.Url(std::wstring(first.begin(), first.end()));
        const std::wstring secondUrl = server.Url(std::wstring(second.begin(), second.end()));
        std::string last = first;

        CLoginApp app;
        g_app = &app;
        PostedStep posted;
        bool fired = false, checked = false;
        // The start-up points, seen as each message has been handled.
        std::unique_ptr<FirstNavigation> navigation;
        g_onMessage = [&](const CWPRETSTRUCT& m) {
            CLoginActiveDlg* page = PageWindow();
            if (fired || !page || !page->m_browser.m_hWnd || m.hwnd != page->m_browser.m_hWnd ||
                m.message != WM_SIZE)
                return;
            // The page window's OnInitDialog has placed its browser; its first navigation,
            // its return and the page window's show are still to come.
            fired = true;
            switch (c.when) {
            case When::InsidePageWindowCreation:
                EXPECT_TRUE(FireGameAddress(firstUrl));
                break;
            case When::InsideFirstNavigation:
                navigation = std::make_unique<FirstNavigation>(
                    page->m_browser.m_pCtrlSite->GetControlDispatch(),
                    [&, url = firstUrl] { EXPECT_TRUE(FireGameAddress(url)); });
                fired = navigation->advised();
                break;
            case When::BeforeFirstIdle:
                posted.Post([&] { EXPECT_TRUE(FireGameAddress(firstUrl)); });
                break;
            case When::AfterFirstIdle:
                g_timerStep = [&] { EXPECT_TRUE(FireGameAddress(firstUrl)); };
                ::SetTimer(nullptr, 0, 0, &RunTimerStep);
                break;
            default:
                fired = false;
            }
        };
        // Runs once the modal run has started and the address fired in the start-up (if any)
        // has been handed over; for the cases after it, once both login windows are up.
        const bool afterStartUp = c.when == When::TwiceInARow || c.when == When::DuringServerChangeTeardown;
        std::function<void()> play;
        std::function<void()> poll = [&] {
            CLoginDlg* login = LoginWindow();
            const bool loginUp = login && ::IsWindowVisible(login->m_hWnd) && login->m_pActiveDlg &&
                                 ::IsWindowVisible(login->m_pActiveDlg->m_hWnd);
            if (afterStartUp ? loginUp : (fired && g_app->m_pGameDlg)) {
                PumpFramework(150);
                play();
                return;
            }
            PostDelayed(20, poll);
        };
        PostDelayed(20, poll);
        play = [&] {
            g_onMessage = nullptr;
            if (c.when == When::TwiceInARow) {
                EXPECT_TRUE(FireGameAddress(firstUrl));
                EXPECT_TRUE(FireGameAddress(secondUrl));
                last = second;
            }
            if (c.when == When::DuringServerChangeTeardown) {
                EXPECT_TRUE(FireGameAddress(firstUrl));
                EXPECT_TRUE(GameAsked(first));
                testing_support::DestroyWatch watch(g_app->m_pGameDlg->m_hWnd,
                                                    [&] { EXPECT_TRUE(FireGameAddress(secondUrl)); });
                ChangeServer();
                EXPECT_EQ(watch.destroyed(), 1);
                last = second;
            }
            EXPECT_TRUE(GameAsked(last)) << "the game window's browser asked for " << last;
            ExpectGameAlone();
            // A server change is the way back: both login windows, the page above the face.
            ChangeServer();
            PumpFramework(300);
            ExpectLoginWindows();
            checked = true;
            if (CLoginDlg* login = LoginWindow()) login->PostMessage(WM_CLOSE);
        };
        app.InitInstance();
        g_onMessage = nullptr;
        g_app = nullptr;
        EXPECT_TRUE(checked);
        if (navigation) {
            EXPECT_TRUE(navigation->ran()) << "the control fired BeforeNavigate2 for the login page";
        }
        if (c.when != When::TwiceInARow && c.when != When::DuringServerChangeTeardown) {
            EXPECT_TRUE(fired) << "the game address was handed over at that point";
        }
        EXPECT_EQ(server.CountOf(first), 1u);
        if (last == second) {
            EXPECT_EQ(server.CountOf(second), 1u);
        }
    }
}

} // namespace
