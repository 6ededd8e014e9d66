// The game hand-off with the real browser control: navigations of the login page's
// browser to a game address are cancelled there and opened in the game window, which
// a loopback server sees; every other navigation stays in the login page.
#include <gtest/gtest.h>

#include <exdisp.h>
#include <exdispid.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/occ_site.h"
#include "game/game_dialog.h"
#include "login_fixture.h"
#include "resource.h"
#include "support/browser_events.h"
#include "support/confirmation.h"
#include "support/destroy_watch.h"
#include "support/http_server.h"
#include "support/pump.h"
#include "support/shell_state.h"

using namespace testing_support;

namespace login_test {
namespace {

struct LoginHandOff : LoginFixture {
    // Waits until the server has seen `target`, then a little longer for a second request.
    std::size_t RequestsFor(const std::string& target) {
        PumpFrameworkUntil([&] { return server.CountOf(target) > 0; }, 5000);
        PumpFramework(300);
        return server.CountOf(target);
    }

    // The login page hands its first game address over; the game window it opened, which
    // the server was asked for once. Its tray icon has reached the shell too: under Wine
    // without a system tray, explorer's notification-area window appears with the first
    // icon, and must not do so in the middle of a test of who is active.
    CGameDialog* EnterFirstGame(CLoginActiveDlg& page) {
        NavigatePlain(page.m_browser, server.Url(L"/first?client=1"));
        EXPECT_EQ(RequestsFor("/first?client=1"), 1u);
        if (app.m_pGameDlg) app.m_pGameDlg->m_tray.FinishAdd();
        return app.m_pGameDlg;
    }

    HttpServer server;
};

bool LoginWindowsHidden(const CLoginDlg& dlg) {
    return !::IsWindowVisible(dlg.m_hWnd) && !::IsWindowVisible(dlg.m_pActiveDlg->m_hWnd);
}

// Every BeforeNavigate2 the real control fires, with the cancel flag as the page window's
// handler left it: a second sink, advised after the page window's own, which the control
// calls in the order they were advised.
class NavigationRecord {
public:
    struct Seen {
        std::wstring url;
        bool cancelled;
    };

    explicit NavigationRecord(IDispatch* control)
        : m_listener(control, [this](DISPID id, DISPPARAMS* params) { Record(id, params); }) {}

    bool advised() const { return m_listener.advised(); }
    std::vector<Seen> seen;

private:
    void Record(DISPID id, const DISPPARAMS* params) {
        if (id != DISPID_BEFORENAVIGATE2 || !params || params->cArgs != 7) return;
        const VARIANT& url = params->rgvarg[5];
        const VARIANT* text = url.vt == (VT_BYREF | VT_VARIANT) ? url.pvarVal : &url;
        const VARIANT& cancel = params->rgvarg[0];
        seen.push_back({text && text->vt == VT_BSTR && text->bstrVal ? text->bstrVal : L"",
                        cancel.vt == (VT_BYREF | VT_BOOL) && *cancel.pboolVal != VARIANT_FALSE});
    }

    testing_support::BrowserEventListener m_listener;
};

TEST_F(LoginHandOff, OnlyGameAddressesLeaveTheLoginPageAndEachOpensTheGameWindowOnce) {
    ASSERT_TRUE(server.listening());
    struct Case {
        std::wstring url;   // what the login page's browser is sent to
        std::string target; // what the server sees of it; empty: not a web address
        bool game;
    };
    const std::wstring host = L"127.0.0.1:" + std::to_wstring(server.port());
    const Case cases[] = {
        {server.Url(L"/client"), "/client", false},
        {server.Url(L"/c1?client=1"), "/c1?client=1", true},
        {server.Url(L"/c10?client=10"), "/c10?client=10", true},
        {server.Url(L"/x1?xclient=1"), "/x1?xclient=1", true},
        {server.Url(L"/upper?Client=1"), "/upper?Client=1", false},
        {server.Url(L"/lower?gameclient=pc"), "/lower?gameclient=pc", false},
        {server.Url(L"/pc?gameClient=pc"), "/pc?gameClient=pc", true},
        {server.Url(L"/both?gameClient=pc&client=1"), "/both?gameClient=pc&client=1", true},
        {server.Url(L"/frag#client=1"), "/frag", true},
        {L"http://client=1@" + host + L"/host", "/host", true},
        // Other schemes carrying a marker stay the login page's own navigations.
        {L"file:///C:/windows/win.ini?client=1", "", false},
        {L"about:blank#gameClient=pc", "", false},
        {L"\\\\127.0.0.1\\share\\x.htm?client=1", "", false},
        {L"res://shdocvw.dll/x.htm#client=1", "", false},
        {L"HTTP://" + host + L"/upper-scheme?client=1", "/upper-scheme?client=1", true},
    };
    Run([&](CLoginDlg& dlg) {
        CLoginActiveDlg& page = *dlg.m_pActiveDlg;
        ASSERT_NE(page.m_browser.m_pCtrlSite, nullptr);
        NavigationRecord record(page.m_browser.m_pCtrlSite->GetControlDispatch());
        ASSERT_TRUE(record.advised());
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << Narrow(c.url));
            record.seen.clear();
            NavigatePlain(page.m_browser, c.url);
            if (!c.target.empty())
                EXPECT_EQ(RequestsFor(c.target), 1u) << "requested once, by one browser";
            else
                PumpFramework(300);
            ASSERT_FALSE(record.seen.empty()) << "the control fired BeforeNavigate2";
            EXPECT_EQ(record.seen.front().cancelled, c.game) << "cancelled in the login page";
            if (c.game) {
                ASSERT_NE(app.m_pGameDlg, nullptr);
                HWND game = app.m_pGameDlg->m_hWnd;
                EXPECT_TRUE(::IsWindowVisible(game));
                EXPECT_EQ(::GetActiveWindow(), game);
                EXPECT_TRUE(LoginWindowsHidden(dlg));
                // Back to the login page for the next case, as a change of server does.
                app.LeaveGame();
                dlg.ShowWindow(SW_SHOWNORMAL);
                PumpFramework(100);
            } else {
                EXPECT_EQ(app.m_pGameDlg, nullptr);
                EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
                EXPECT_TRUE(::IsWindowVisible(page.m_hWnd));
            }
        }
        dlg.PostMessage(WM_CLOSE);
    });
    for (const Case& c : cases)
        if (!c.target.empty()) {
            EXPECT_EQ(server.CountOf(c.target), 1u) << c.target;
        }
}

TEST_F(LoginHandOff, AnotherGameAddressReusesTheGameWindowAndActivatesIt) {
    ASSERT_TRUE(server.listening());
    Run([&](CLoginDlg& dlg) {
        CLoginActiveDlg& page = *dlg.m_pActiveDlg;
        CGameDialog* first = EnterFirstGame(page);
        ASSERT_NE(first, nullptr);
        HWND firstWindow = first->m_hWnd;

        // The game window is hidden in between, so showing and activating it again counts.
        // Another window of this program takes the activation first: were none of ours
        // left, the system would give the foreground to another program (under Wine its
        // tray window), and no program may take the foreground back by itself.
        HWND other = ::CreateWindowExW(
            0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
        ::SetActiveWindow(other);
        first->ShowWindow(SW_HIDE);
        // Under Wine without a window manager the X input focus stays on the game window
        // until it is unmapped, and the X server's word of that (a FocusOut) is handled
        // later; handled after the hand-off has shown and activated the window again, it
        // would make the desktop the foreground. A player's next address comes long after
        // the hide; so does this one.
        PumpFramework(200);
        NavigatePlain(page.m_browser, server.Url(L"/second?gameClient=pc"));
        EXPECT_EQ(RequestsFor("/second?gameClient=pc"), 1u);
        EXPECT_EQ(app.m_pGameDlg, first);
        EXPECT_EQ(app.m_pGameDlg->m_hWnd, firstWindow);
        EXPECT_TRUE(::IsWindowVisible(firstWindow));
        EXPECT_EQ(::GetActiveWindow(), firstWindow);
        EXPECT_TRUE(LoginWindowsHidden(dlg));

        // Still shown, but another window of this program is active: showing alone does
        // not activate an already visible window, the hand-off must.
        ::SetActiveWindow(other);
        ASSERT_EQ(::GetActiveWindow(), other);
        ASSERT_TRUE(::IsWindowVisible(firstWindow));
        NavigatePlain(page.m_browser, server.Url(L"/third?client=1"));
        EXPECT_EQ(RequestsFor("/third?client=1"), 1u);
        EXPECT_EQ(app.m_pGameDlg, first);
        EXPECT_EQ(::GetActiveWindow(), firstWindow);
        ::DestroyWindow(other);
        dlg.PostMessage(WM_CLOSE);
    });
}

namespace {
BOOL CALLBACK CountGameWindow(HWND hwnd, LPARAM count) {
    // Only the game window's template has both the browser and the server button.
    if (::GetDlgItem(hwnd, IDC_BROWSER) && ::GetDlgItem(hwnd, IDC_GAME_SERVER))
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Game windows of this thread, dying ones included.
int GameWindowCount() {
    int count = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CountGameWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// A server change, as the server button's click starts it: the command is posted, and the
// confirmation it asks from inside its modal loop is answered yes, as its yes button does.
void ChangeServer(CGameDialog& game, bool* asked) {
    testing_support::PressYesWhenAsked([asked](HWND) { *asked = true; });
    game.PostMessage(WM_COMMAND,
                     MAKEWPARAM(IDC_GAME_SERVER, BN_CLICKED),
                     reinterpret_cast<LPARAM>(game.m_btnServer.m_hWnd));
}
} // namespace

// The server change deletes the game window from inside its own command; the browsers
// may pump messages meanwhile, and the login page may navigate to a game address then.
// That address must not make a second window beside the dying one: it is opened once the
// teardown is over, after the server change has shown the login window.
TEST_F(LoginHandOff, AGameAddressDuringTheTeardownOpensOneFreshGameWindowAfterIt) {
    ASSERT_TRUE(server.listening());
    Run([&](CLoginDlg& dlg) {
        CLoginActiveDlg& page = *dlg.m_pActiveDlg;
        CGameDialog* first = EnterFirstGame(page);
        ASSERT_NE(first, nullptr);
        const HWND firstWindow = first->m_hWnd;
        const NOTIFYICONDATAW firstTray = TrayIconOf(firstWindow, 128);

        ASSERT_NE(page.m_browser.m_pCtrlSite, nullptr);
        IDispatch* sink = page.m_browser.m_pCtrlSite->GetEventSink();
        const std::wstring again = server.Url(L"/again?client=1");
        VARIANT_BOOL cancel = VARIANT_FALSE;
        HRESULT fired = E_FAIL;
        int windowsAtDestroy = -1;
        bool heldAtDestroy = true;
        testing_support::DestroyWatch watch(firstWindow, [&] {
            fired = FireBeforeNavigate2(sink, again.c_str(), nullptr, &cancel);
            windowsAtDestroy = GameWindowCount();
            heldAtDestroy = app.m_pGameDlg != nullptr;
        });
        ASSERT_TRUE(watch.installed());

        bool asked = false;
        ChangeServer(*first, &asked);
        ASSERT_TRUE(PumpFrameworkUntil([&] { return watch.destroyed() > 0; }, 8000));
        EXPECT_TRUE(asked);
        EXPECT_EQ(fired, S_OK);
        EXPECT_EQ(cancel, VARIANT_TRUE) << "taken from the login page";
        EXPECT_EQ(windowsAtDestroy, 1) << "only the dying window";
        EXPECT_FALSE(heldAtDestroy);

        EXPECT_EQ(RequestsFor("/again?client=1"), 1u) << "opened once, by one browser";
        PumpFramework(300);
        EXPECT_EQ(watch.destroyed(), 1);
        EXPECT_FALSE(::IsWindow(firstWindow));
        EXPECT_EQ(GameWindowCount(), 1);
        ASSERT_NE(app.m_pGameDlg, nullptr);
        const HWND game = app.m_pGameDlg->m_hWnd;
        EXPECT_NE(game, firstWindow);
        EXPECT_TRUE(::IsWindowVisible(game));
        EXPECT_EQ(::GetActiveWindow(), game);
        EXPECT_TRUE(LoginWindowsHidden(dlg));
        EXPECT_FALSE(HotKeyIsFree(VK_F10)) << "held by the new window";
        EXPECT_FALSE(HotKeyIsFree(VK_F11));
        EXPECT_TRUE(PumpFrameworkUntil([&] { return TrayIconExists(TrayIconOf(game, 128)); }, 3000))
            << "the new window's icon, once it has painted";
        EXPECT_FALSE(TrayIconExists(firstTray));
        dlg.PostMessage(WM_CLOSE);
    });
    EXPECT_EQ(server.CountOf("/again?client=1"), 1u);
}

// BeforeNavigate2 of a sub-frame, fired at the page window's sink as the control fires
// it: the frame's own dispatch (not the top document), the URL and the cancel flag by
// reference.
TEST_F(LoginHandOff, ASubFrameNavigationToAGameAddressIsHandedOffToo) {
    ASSERT_TRUE(server.listening());
    Run([&](CLoginDlg& dlg) {
        CLoginActiveDlg& page = *dlg.m_pActiveDlg;
        ASSERT_NE(page.m_browser.m_pCtrlSite, nullptr);
        IDispatch* sink = page.m_browser.m_pCtrlSite->GetEventSink();
        CImpIDispatch frame; // any dispatch other than the top document's
        for (const wchar_t* path : {L"/frame?client=1", L"/frame?Client=1"}) {
            const std::wstring url = server.Url(path);
            const bool game = std::wstring(path).find(L"client=1") != std::wstring::npos;
            SCOPED_TRACE(testing::Message() << Narrow(url));
            VARIANT_BOOL cancel = VARIANT_FALSE;
            EXPECT_EQ(FireBeforeNavigate2(sink, url.c_str(), &frame, &cancel), S_OK);
            if (game) {
                EXPECT_EQ(cancel, VARIANT_TRUE);
                EXPECT_EQ(RequestsFor("/frame?client=1"), 1u) << "the game window's browser asked for it";
                ASSERT_NE(app.m_pGameDlg, nullptr);
                EXPECT_TRUE(::IsWindowVisible(app.m_pGameDlg->m_hWnd));
                EXPECT_TRUE(LoginWindowsHidden(dlg));
                app.LeaveGame();
                dlg.ShowWindow(SW_SHOWNORMAL);
            } else {
                EXPECT_EQ(cancel, VARIANT_FALSE) << "left for the login page";
                PumpFramework(200);
                EXPECT_EQ(server.CountOf("/frame?Client=1"), 0u) << "only the event was fired";
                EXPECT_EQ(app.m_pGameDlg, nullptr);
            }
        }
        dlg.PostMessage(WM_CLOSE);
    });
}

} // namespace
} // namespace login_test

namespace login_test {
namespace {

// Thread timers (no window) as the loop retrieves them: how often each one fired.
std::map<UINT_PTR, int> g_threadTimers;
HHOOK g_timerHook = nullptr;
// A thread message posted with this id runs g_postedStep as the loop takes it: posted
// messages come before timers.
constexpr UINT kRunPostedStep = WM_APP + 7;
std::function<void()> g_postedStep;
LRESULT CALLBACK CountThreadTimers(int code, WPARAM wp, LPARAM lp) {
    const auto* msg = reinterpret_cast<const MSG*>(lp);
    if (code == HC_ACTION && wp == PM_REMOVE && msg->message == kRunPostedStep && !msg->hwnd && g_postedStep)
        std::exchange(g_postedStep, nullptr)();
    if (code == HC_ACTION && wp == PM_REMOVE && msg->message == WM_TIMER && !msg->hwnd)
        ++g_threadTimers[msg->wParam];
    return ::CallNextHookEx(g_timerHook, code, wp, lp);
}

// Runs a step right after a window has handled a message of a kind.
std::function<void(const CWPRETSTRUCT&)> g_afterMessage;
HHOOK g_afterHook = nullptr;
LRESULT CALLBACK AfterMessage(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && g_afterMessage) g_afterMessage(*reinterpret_cast<const CWPRETSTRUCT*>(lp));
    return ::CallNextHookEx(g_afterHook, code, wp, lp);
}

// The slips a teardown can hide: the address kept during it must give way to a newer one,
// its timer must fire once, and nothing may make a game window while the old one dies.
TEST_F(LoginHandOff, TheAddressKeptDuringATeardownGivesWayToANewerOneAndItsTimerFiresOnce) {
    ASSERT_TRUE(server.listening());
    g_timerHook = ::SetWindowsHookExW(WH_GETMESSAGE, &CountThreadTimers, nullptr, ::GetCurrentThreadId());
    g_afterHook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, &AfterMessage, nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(g_timerHook && g_afterHook);
    Run([&](CLoginDlg& dlg) {
        CLoginActiveDlg& page = *dlg.m_pActiveDlg;
        CGameDialog* first = EnterFirstGame(page);
        ASSERT_NE(first, nullptr);
        IDispatch* sink = page.m_browser.m_pCtrlSite->GetEventSink();
        const std::wstring older = server.Url(L"/older?client=1");
        const std::wstring newer = server.Url(L"/newer?client=1");

        // While the window dies: an address arrives (it waits), and nothing makes a window.
        CGameDialog* madeDuringTeardown = nullptr;
        int windowsAtDestroy = -1;
        testing_support::DestroyWatch watch(first->m_hWnd, [&] {
            VARIANT_BOOL cancel = VARIANT_FALSE;
            FireBeforeNavigate2(sink, older.c_str(), nullptr, &cancel);
            madeDuringTeardown = GetOrCreateGameDialog();
            windowsAtDestroy = GameWindowCount();
        });
        // The server change shows the login window again; right after it, before the kept
        // address's timer, the login page hands over a newer address.
        bool newerFired = false, posted = false;
        g_afterMessage = [&](const CWPRETSTRUCT& m) {
            if (posted || m.hwnd != dlg.m_hWnd || m.message != WM_SHOWWINDOW || !m.wParam) return;
            posted = true;
            g_postedStep = [&] {
                newerFired = true;
                VARIANT_BOOL cancel = VARIANT_FALSE;
                FireBeforeNavigate2(sink, newer.c_str(), nullptr, &cancel);
            };
            ::PostThreadMessageW(::GetCurrentThreadId(), kRunPostedStep, 0, 0);
        };
        bool asked = false;
        g_threadTimers.clear();
        ChangeServer(*first, &asked);
        ASSERT_TRUE(PumpFrameworkUntil([&] { return watch.destroyed() > 0 && newerFired; }, 8000));
        g_afterMessage = nullptr;
        EXPECT_EQ(madeDuringTeardown, nullptr) << "no game window is made while the old one dies";
        EXPECT_EQ(windowsAtDestroy, 1);
        EXPECT_TRUE(newerFired);

        EXPECT_EQ(RequestsFor("/newer?client=1"), 1u);
        PumpFramework(500);
        EXPECT_EQ(server.CountOf("/older?client=1"), 0u) << "the older address came back after the newer one";
        ASSERT_NE(app.m_pGameDlg, nullptr);
        EXPECT_TRUE(::IsWindowVisible(app.m_pGameDlg->m_hWnd));
        EXPECT_TRUE(LoginWindowsHidden(dlg));
        EXPECT_EQ(GameWindowCount(), 1);
        dlg.PostMessage(WM_CLOSE);
    });
    ::UnhookWindowsHookEx(g_afterHook);
    ::UnhookWindowsHookEx(g_timerHook);
    for (const auto& [timer, count] : g_threadTimers)
        EXPECT_LE(count, 1) << "thread timer " << timer << " kept firing";
}

// Once the teardown is over, the kept address opens the fresh window, and its timer fires
// once, not on every idle moment of the rest of the run.
TEST_F(LoginHandOff, TheTimerThatOpensAKeptAddressFiresOnce) {
    ASSERT_TRUE(server.listening());
    g_timerHook = ::SetWindowsHookExW(WH_GETMESSAGE, &CountThreadTimers, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(g_timerHook, nullptr);
    Run([&](CLoginDlg& dlg) {
        CLoginActiveDlg& page = *dlg.m_pActiveDlg;
        CGameDialog* first = EnterFirstGame(page);
        ASSERT_NE(first, nullptr);
        IDispatch* sink = page.m_browser.m_pCtrlSite->GetEventSink();
        const std::wstring kept = server.Url(L"/kept?client=1");
        testing_support::DestroyWatch watch(first->m_hWnd, [&] {
            VARIANT_BOOL cancel = VARIANT_FALSE;
            FireBeforeNavigate2(sink, kept.c_str(), nullptr, &cancel);
        });
        bool asked = false;
        ChangeServer(*first, &asked);
        ASSERT_TRUE(PumpFrameworkUntil([&] { return watch.destroyed() > 0; }, 8000));
        g_threadTimers.clear();
        EXPECT_EQ(RequestsFor("/kept?client=1"), 1u) << "opened from the kept address";
        PumpFramework(500);
        int fired = 0;
        for (const auto& [timer, count] : g_threadTimers) {
            EXPECT_LE(count, 1) << "thread timer " << timer << " kept firing";
            fired += count;
        }
        EXPECT_GE(fired, 1) << "the kept address was opened by its timer";
        dlg.PostMessage(WM_CLOSE);
    });
    ::UnhookWindowsHookEx(g_timerHook);
}

} // namespace
} // namespace login_test
