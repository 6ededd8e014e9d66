// The game hand-off with the real browser control: navigations of the login page's
// browser to a game address are cancelled there and opened in the game window, which
// a loopback server sees; every other navigation stays in the login page.
#include <gtest/gtest.h>

#include <exdispid.h>

#include <string>

#include "framework/occ_site.h"
#include "game/game_dialog.h"
#include "login_fixture.h"
#include "support/browser_events.h"
#include "support/http_server.h"
#include "support/pump.h"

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

    HttpServer server;
};

bool LoginWindowsHidden(const CLoginDlg& dlg) {
    return !::IsWindowVisible(dlg.m_hWnd) && !::IsWindowVisible(dlg.m_pActiveDlg->m_hWnd);
}

TEST_F(LoginHandOff, OnlyGameAddressesLeaveTheLoginPageAndEachOpensTheGameWindowOnce) {
    ASSERT_TRUE(server.listening());
    struct Case {
        std::wstring url;   // what the login page's browser is sent to
        std::string target; // what the server sees of it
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
    };
    Run([&](CLoginDlg& dlg) {
        CLoginActiveDlg& page = *dlg.m_pActiveDlg;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << Narrow(c.url));
            NavigatePlain(page.m_browser, c.url);
            EXPECT_EQ(RequestsFor(c.target), 1u) << "requested once, by one browser";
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
        EXPECT_EQ(server.CountOf(c.target), 1u) << c.target;
}

TEST_F(LoginHandOff, ASecondGameAddressReusesTheGameWindow) {
    ASSERT_TRUE(server.listening());
    Run([&](CLoginDlg& dlg) {
        CLoginActiveDlg& page = *dlg.m_pActiveDlg;
        NavigatePlain(page.m_browser, server.Url(L"/first?client=1"));
        EXPECT_EQ(RequestsFor("/first?client=1"), 1u);
        ASSERT_NE(app.m_pGameDlg, nullptr);
        CGameDialog* first = app.m_pGameDlg;
        HWND firstWindow = first->m_hWnd;

        // The game window is hidden in between, so showing and activating it again counts.
        // Another window of this program takes the activation first: were none of ours
        // left, the system would give the foreground to another program (under Wine its
        // tray window), and no program may take the foreground back by itself.
        HWND other = ::CreateWindowExW(
            0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
        ::SetActiveWindow(other);
        first->ShowWindow(SW_HIDE);
        NavigatePlain(page.m_browser, server.Url(L"/second?gameClient=pc"));
        EXPECT_EQ(RequestsFor("/second?gameClient=pc"), 1u);
        EXPECT_EQ(app.m_pGameDlg, first);
        EXPECT_EQ(app.m_pGameDlg->m_hWnd, firstWindow);
        EXPECT_TRUE(::IsWindowVisible(firstWindow));
        EXPECT_EQ(::GetActiveWindow(), firstWindow);
        EXPECT_TRUE(LoginWindowsHidden(dlg));
        ::DestroyWindow(other);
        dlg.PostMessage(WM_CLOSE);
    });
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
