// The game window's commands, tray icon and teardown on the real window: questions
// answered by real clicks and keys, tray notifications as the shell sends them.
#include <windows.h>
#include <exdispid.h>
#include <shlobj.h>
#include <commctrl.h>
#include <olectl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browser/fake_control.h"
#include "framework/event_sink.h"
#include "framework/module_state.h"
#include "framework/occ_site.h"
#include "game_fixture.h"
#include "login/login_active_dlg.h"
#include "support/poisoned.h"
#include "resource.h"
#include "support/browser_events.h"
#include "support/destroy_watch.h"
#include "support/input.h"
#include "support/pump.h"
#include "support/screen.h"

using namespace game_test;
using testing_support::FireUrlEvent;
using testing_support::Keys;
using testing_support::PostDelayed;
using testing_support::QuarantinedSomething;
using testing_support::QuarantineNextDelete;
using testing_support::QuarantineUntouched;
using testing_support::ScreenRect;

namespace {

// Template id for the PageWindow created in the server-change test, where a control class is
// registered before Create is called.
constexpr UINT kStandInPage = 9201;
constexpr wchar_t kExitQuestion[] = L"确定要退出游戏吗?";
constexpr wchar_t kServerQuestion[] = L"是否退出当前游戏，重新选择新服务器?";

// EqualRect returns a BOOL, so it is turned into a plain bool for EXPECT_TRUE.
bool Same(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

// The login page window with its browser bound, as the login window holds it.
class PageWindow : public CLoginActiveDlg {
protected:
    // Binds the IDC_BROWSER item to m_browser so the login window's active page has a bound
    // browser that the server change can reload.
    void DoDataExchange(fw::CDataExchange* dx) override { fw::DDX_Control(dx, IDC_BROWSER, m_browser); }
};

// What must hold while the game goes on.
void ExpectGameRunning(GameWindowTest& t, CGameDialog* g, const NOTIFYICONDATAW& nid) {
    // nid is the tray record taken on entering the game, and its hWnd is the game window, so the
    // window checks go through it.
    EXPECT_EQ(t.app.m_pGameDlg, g);
    EXPECT_TRUE(::IsWindow(nid.hWnd));
    EXPECT_TRUE(::IsWindowVisible(nid.hWnd));
    EXPECT_TRUE(TrayIconExists(nid));
    EXPECT_FALSE(HotKeyIsFree(VK_F10));
    EXPECT_FALSE(HotKeyIsFree(VK_F11));
    EXPECT_NE(g->m_caption.Texture(), nullptr);
    EXPECT_FALSE(::IsWindowVisible(t.login->m_hWnd));
}

// What must hold once the game window is gone.
void ExpectGameGone(GameWindowTest& t, const NOTIFYICONDATAW& nid, HWND tip) {
    // tip is null when no tooltip control was ever made; IsWindow of null is false, so the check
    // still holds then.
    EXPECT_EQ(t.app.m_pGameDlg, nullptr);
    EXPECT_FALSE(::IsWindow(nid.hWnd));
    EXPECT_FALSE(::IsWindow(tip));
    EXPECT_FALSE(TrayIconExists(nid));
    EXPECT_TRUE(HotKeyIsFree(VK_F10));
    EXPECT_TRUE(HotKeyIsFree(VK_F11));
}

// The popup menu being tracked now, or null.
HWND TrackedMenu() {
    // #32768 is the system class of popup menu windows, and such a window can exist without a menu
    // showing, so only a visible one counts.
    HWND menu = ::FindWindowW(L"#32768", nullptr);
    return menu && ::IsWindowVisible(menu) ? menu : nullptr;
}

// From inside the menu's loop: checks its one item, then `then(menuWindow, item rect)`.
void WhenMenuShows(std::function<void(HWND, RECT)> then, bool* shown) {
    // The poll is kept in a shared_ptr so the lambda can post itself again through PostDelayed
    // until the menu window appears.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        HWND window = TrackedMenu();
        if (!window) {
            // No menu yet, so look again in 50 ms; the first look comes 100 ms after the call,
            // which gives the caller time to open the menu.
            PostDelayed(50, *poll);
            return;
        }
        *shown = true;
        // MN_GETHMENU asks the menu window for its HMENU, so the item can be checked by count, id
        // and text.
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
        EXPECT_EQ(::GetMenuItemCount(menu), 1);
        EXPECT_EQ(::GetMenuItemID(menu, 0), static_cast<UINT>(IDM_TRAY_EXIT));
        wchar_t text[32] = {};
        ::GetMenuStringW(menu, 0, text, 32, MF_BYPOSITION);
        EXPECT_STREQ(text, L"退出");
        // GetMenuItemRect with a null window treats the menu as a popup and gives the item's rect
        // in screen coordinates, ready to click at.
        RECT item{};
        ::GetMenuItemRect(nullptr, menu, 0, &item);
        *poll = nullptr;
        // then runs while the menu is still being tracked, so it can answer the menu with a click
        // or a key.
        then(window, item);
    };
    PostDelayed(100, *poll);
}

} // namespace

// Six rounds: three ways of asking to exit, each answered no and then yes, and each round starts
// with its own call to Enter.
TEST_F(GameWindowTest, ExitQuestionFromEveryPlaceYesQuitsWith16NoChangesNothing) {
    for (const char* how : {"close button", "Alt+F4", "tray menu"}) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(testing::Message() << how << (yes ? ", yes" : ", no"));
            CGameDialog& g = Enter();
            const NOTIFYICONDATAW nid = g.m_tray.Record();
            bool asked = false;
            if (std::string(how) == "close button") {
                // The answer is armed before the click, so it is in place whenever the question
                // appears.
                AnswerConfirmation(yes, kExitQuestion, &asked);
                ClickAt(Centre(g.m_btnClose.m_hWnd));
            } else if (std::string(how) == "Alt+F4") {
                ::SetForegroundWindow(g.m_hWnd);
                // Gives the foreground change time to settle so the Alt+F4 keys reach the game
                // window.
                PumpFor(100);
                AnswerConfirmation(yes, kExitQuestion, &asked);
                // Alt down, F4 down and up, Alt up: the order in which a user types Alt+F4.
                Keys({{VK_MENU, true}, {VK_F4, true}, {VK_F4, false}, {VK_MENU, false}});
            } else {
                bool shown = false;
                WhenMenuShows(
                    [&, yes](HWND, RECT item) {
                        AnswerConfirmation(yes, kExitQuestion, &asked);
                        ClickAt({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
                    },
                    &shown);
                // Moves the pointer to the spot the icon test treats as clear of the caption
                // buttons before the menu opens.
                testing_support::MovePointer({700, 500});
                // Posted rather than sent, so the handler and its menu run inside the Pump below,
                // which ends once the menu has been seen.
                g.PostMessage(WM_TRAYNOTIFY, 128, WM_RBUTTONUP);
                ASSERT_TRUE(Pump([&] { return shown; }));
            }
            // -1 is what the test expects when no quit code came; the wait is longer for yes
            // because a code must arrive, while for no it only bounds a wait for nothing.
            const int code = TakeQuitCode(yes ? 8000 : 1500);
            EXPECT_TRUE(asked);
            EXPECT_EQ(code, yes ? 16 : -1);
            // Even after yes, the window, tray icon and hot keys are expected to stay; the quit
            // shows only as the code 16.
            ExpectGameRunning(*this, &g, nid);
            EXPECT_EQ(FindConfirmation(), nullptr);
        }
    }
}

TEST_F(GameWindowTest, TrayMenuDismissedDoesNothing) {
    CGameDialog& g = Enter();
    const NOTIFYICONDATAW nid = g.m_tray.Record();
    bool shown = false;
    // Escape closes the menu from inside its loop, so no item is chosen.
    WhenMenuShows([](HWND, RECT) { Keys({{VK_ESCAPE, true}, {VK_ESCAPE, false}}); }, &shown);
    testing_support::MovePointer({700, 500});
    // Sent, so the call returns only after the menu loop has ended; by then the callback has run
    // and set shown.
    EXPECT_EQ(g.SendMessage(WM_TRAYNOTIFY, 128, WM_RBUTTONUP), 0);
    EXPECT_TRUE(shown);
    PumpFor(800);
    EXPECT_EQ(TrackedMenu(), nullptr);
    EXPECT_EQ(FindConfirmation(), nullptr);
    // A closed menu must give no quit code within 200 ms.
    EXPECT_EQ(TakeQuitCode(200), -1);
    ExpectGameRunning(*this, &g, nid);
}

TEST_F(GameWindowTest, TrayNotificationsAsTheShellSendsThem) {
    CGameDialog& g = Enter();
    ClickAt(Centre(g.m_btnRestore.m_hWnd));
    // Restored to normal first, so the window has a rect of its own to compare once the tray
    // brings it back.
    ASSERT_TRUE(Pump([&] { return g.m_nWindowMode == WINDOW_MODE_NORMAL; }));
    PumpFor(300);
    const RECT normal = ScreenRect(g.m_hWnd);

    // Another icon's id: not ours.
    EXPECT_EQ(g.SendMessage(WM_TRAYNOTIFY, 129, WM_LBUTTONDBLCLK), 1);
    // For the other id the handler returns 1 and acts on neither message; for 128 each call below
    // returns 0.
    EXPECT_EQ(g.SendMessage(WM_TRAYNOTIFY, 129, WM_RBUTTONUP), 1);
    PumpFor(200);
    EXPECT_TRUE(g.IsWindowVisible());
    EXPECT_EQ(TrackedMenu(), nullptr);

    // A single click does nothing.
    for (LPARAM m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_RBUTTONDOWN})
        EXPECT_EQ(g.SendMessage(WM_TRAYNOTIFY, 128, m), 0);
    PumpFor(200);
    EXPECT_TRUE(g.IsWindowVisible());

    // A double-click hides and shows it in the mode it had.
    EXPECT_EQ(g.SendMessage(WM_TRAYNOTIFY, 128, WM_LBUTTONDBLCLK), 0);
    // Checked with no pumping: the hide takes effect inside the handler, while the show is given
    // 300 ms before the rect is compared.
    EXPECT_FALSE(g.IsWindowVisible());
    EXPECT_EQ(g.SendMessage(WM_TRAYNOTIFY, 128, WM_LBUTTONDBLCLK), 0);
    PumpFor(300);
    EXPECT_TRUE(g.IsWindowVisible());
    EXPECT_EQ(g.m_nWindowMode, WINDOW_MODE_NORMAL);
    EXPECT_TRUE(Same(ScreenRect(g.m_hWnd), normal));

    // Minimised counts as visible: hidden, then shown still minimised.
    ClickAt(Centre(g.m_btnMinimize.m_hWnd));
    // Pumps until the minimise click has taken effect, since the button acts through the message
    // loop.
    ASSERT_TRUE(Pump([&] { return g.IsIconic() != FALSE; }));
    EXPECT_EQ(g.SendMessage(WM_TRAYNOTIFY, 128, WM_LBUTTONDBLCLK), 0);
    EXPECT_FALSE(g.IsWindowVisible());
    EXPECT_EQ(g.SendMessage(WM_TRAYNOTIFY, 128, WM_LBUTTONDBLCLK), 0);
    PumpFor(300);
    EXPECT_TRUE(g.IsWindowVisible());
    EXPECT_TRUE(g.IsIconic());
    // Minimising is expected to leave m_nWindowMode at WINDOW_MODE_NORMAL.
    EXPECT_EQ(g.m_nWindowMode, WINDOW_MODE_NORMAL);
}

TEST_F(GameWindowTest, ARestartedTaskbarGetsTheIconBack) {
    CGameDialog& g = Enter();
    NOTIFYICONDATAW nid = g.m_tray.Record();
    ASSERT_TRUE(TrayIconExists(nid));
    ::Shell_NotifyIconW(NIM_DELETE, &nid); // the old taskbar took it with it
    ASSERT_FALSE(TrayIconExists(nid));
    ::SendMessageW(g.m_hWnd, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    // The shell broadcasts the registered TaskbarCreated message when a new taskbar starts; the
    // icon must be back by the time the window has handled it.
    EXPECT_TRUE(TrayIconExists(nid));
}

// The window's icons and the tray icon are added by a message the first paint posts;
// whatever needs the tray icon earlier makes them then, and nothing adds either twice. The
// tooltips come when the pointer first moves over a caption button.
TEST_F(GameWindowTest, IconsAndTrayIconComeRightAfterTheFirstPaintTooltipsWithThePointer) {
    testing_support::MovePointer({700, 500}); // where the window will have no button
    CGameDialog* g = GetOrCreateGameDialog();
    ASSERT_NE(g, nullptr);
    // probe is built from the window and id 128 alone, so it can look for the icon before the
    // window has a tray record of its own.
    const NOTIFYICONDATAW probe = TrayIconOf(g->m_hWnd, 128);
    const auto icon = [&](WPARAM which) {
        return reinterpret_cast<HICON>(g->SendMessage(WM_GETICON, which));
    };
    PumpFor(200);
    EXPECT_FALSE(TrayIconExists(probe)) << "a window that has not painted has no icon yet";
    EXPECT_EQ(icon(ICON_BIG), nullptr);
    EXPECT_EQ(g->m_caption.ToolTip(), nullptr);

    g->ShowWindow(SW_SHOWNORMAL);
    ::UpdateWindow(g->m_hWnd);
    EXPECT_EQ(g->m_tray.Record().hWnd, nullptr) << "added after the paint, not inside it";
    EXPECT_EQ(icon(ICON_BIG), nullptr);
    // The add comes from a posted message, so the loop must run before the icon appears.
    ASSERT_TRUE(Pump([&] { return TrayIconExists(probe); }));
    EXPECT_EQ(icon(ICON_BIG), g->m_hIcon);
    EXPECT_EQ(icon(ICON_SMALL), g->m_hIcon);
    const NOTIFYICONDATAW& nid = g->m_tray.Record();
    EXPECT_STREQ(nid.szTip, L"QorviSolvane");
    // Compared by handle: LoadIconW returns the same shared handle for the same module and id.
    EXPECT_EQ(nid.hIcon, ::LoadIconW(fw::AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME)))
        << "the tray shows the application's icon";
    // What the shell does with the record it was given: its callback, for its id, to its
    // window, reaches the window's tray handler (a double-click hides the window).
    ::SendMessageW(nid.hWnd, nid.uCallbackMessage, nid.uID, WM_LBUTTONDBLCLK);
    EXPECT_FALSE(g->IsWindowVisible()) << "the shell's notifications reach the tray handler";
    ::SendMessageW(nid.hWnd, nid.uCallbackMessage, nid.uID, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(g->IsWindowVisible());

    EXPECT_EQ(g->m_caption.ToolTip(), nullptr) << "no tooltips before the pointer comes to a button";
    testing_support::MovePointer(Centre(g->m_hWnd));
    PumpFor(200);
    // A pointer over the page area alone must not create the tooltip control.
    EXPECT_EQ(g->m_caption.ToolTip(), nullptr) << "the page area has none";
    const HWND tip = PointAtTheCaptionForTooltips(*g);
    EXPECT_TRUE(::IsWindow(tip));
    EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 4);

    // Asked again (as hiding does), painted again and pointed at again: nothing is added a
    // second time.
    g->FinishCreation();
    g->InvalidateRect(nullptr, TRUE);
    ::UpdateWindow(g->m_hWnd);
    testing_support::MovePointer(Centre(g->m_btnMinimize.m_hWnd));
    PumpFor(200);
    // The same tooltip window with the same four tools shows that the repeated FinishCreation,
    // paint and pointer move made nothing new.
    EXPECT_EQ(g->m_caption.ToolTip()->m_hWnd, tip);
    EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 4);
    EXPECT_TRUE(TrayIconExists(nid));

    app.LeaveGame();
    EXPECT_FALSE(TrayIconExists(probe));
    EXPECT_FALSE(::IsWindow(tip));
}

// Two ways of hiding, each tried on a new unpainted window and ended with LeaveGame.
TEST_F(GameWindowTest, HidingBeforeTheFirstPaintAddsTheTrayIconFirst) {
    struct Case {
        const char* what;
        UINT msg;
        WPARAM wp;
    };
    for (const Case& c : {Case{"F10", WM_HOTKEY, 1001},
                          Case{"boss-key button", WM_COMMAND, MAKEWPARAM(IDC_GAME_BOSS_KEY, BN_CLICKED)}}) {
        SCOPED_TRACE(c.what);
        CGameDialog* g = GetOrCreateGameDialog();
        ASSERT_NE(g, nullptr);
        const NOTIFYICONDATAW probe = TrayIconOf(g->m_hWnd, 128);
        g->ShowWindow(SW_SHOWNORMAL); // not painted yet
        // Sent before any paint, so the hide must add the tray icon itself; otherwise the hidden
        // window would have no icon to bring it back.
        g->SendMessage(c.msg, c.wp, 0);
        EXPECT_FALSE(g->IsWindowVisible());
        EXPECT_TRUE(TrayIconExists(probe)) << "the way back to the hidden window";
        // The window icons are expected to be set along with the tray icon.
        EXPECT_EQ(reinterpret_cast<HICON>(g->SendMessage(WM_GETICON, ICON_BIG)), g->m_hIcon);

        // The tray's double-click brings it back; its first paint adds nothing more.
        EXPECT_EQ(g->SendMessage(WM_TRAYNOTIFY, 128, WM_LBUTTONDBLCLK), 0);
        EXPECT_TRUE(g->IsWindowVisible());
        ::UpdateWindow(g->m_hWnd);
        PumpFor(200);
        // The first paint after the hide must leave the single icon in place and add no second
        // one.
        EXPECT_TRUE(TrayIconExists(probe));
        const HWND tip = PointAtTheCaptionForTooltips(*g);
        EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 4);
        // Each round ends the game so the next GetOrCreateGameDialog makes a new window that has
        // not painted.
        app.LeaveGame();
        EXPECT_FALSE(TrayIconExists(probe));
    }
}

// Three moments at which ReleaseShellResources removes the icon: before the posted step runs,
// after the icon exists, and right after FinishCreation has sent the add.
TEST_F(GameWindowTest, ARemovedTrayIconNeverComesBack) {
    enum class Before { PostedStep, AddArrived, AddOnItsWay };
    struct Case {
        const char* what;
        Before removed;
    };
    for (const Case& c : {Case{"removed before the posted step ran", Before::PostedStep},
                          Case{"removed after the icon arrived", Before::AddArrived},
                          Case{"removed while the add is on its way to the shell", Before::AddOnItsWay}}) {
        SCOPED_TRACE(c.what);
        CGameDialog* g = GetOrCreateGameDialog();
        ASSERT_NE(g, nullptr);
        const HWND hwnd = g->m_hWnd;
        const NOTIFYICONDATAW probe = TrayIconOf(hwnd, 128);
        g->ShowWindow(SW_SHOWNORMAL);
        ::UpdateWindow(hwnd); // posts the step
        if (c.removed == Before::AddArrived) {
            ASSERT_TRUE(Pump([&] { return TrayIconExists(probe); }));
        } else if (c.removed == Before::AddOnItsWay) {
            g->FinishCreation(); // sends the add off and returns at once
        }
        // In the first case no pump has run yet, so the step posted by the paint is still queued
        // when the icon is removed.
        g->ReleaseShellResources();
        EXPECT_FALSE(TrayIconExists(probe));
        // Lets the posted step and any answer from the shell arrive; after that, neither may put
        // the icon back.
        PumpFor(200);
        ::SendMessageW(hwnd, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
        EXPECT_FALSE(TrayIconExists(probe)) << "neither the posted step nor a restarted shell adds it";
        // LeaveGame must still end the game and clear the app's pointer even though the icon was
        // already removed.
        app.LeaveGame();
        PumpFor(100);
        EXPECT_FALSE(TrayIconExists(probe));
        EXPECT_EQ(app.m_pGameDlg, nullptr);
    }
}

// The control class is registered first so the page's IDC_BROWSER item can be created, and each
// Invoke it receives is logged for the checks below.
TEST_F(GameWindowTest, ServerChangeYesLeavesTheGameAndReloadsTheLoginPage) {
    browser_test::FakeControlClass standIn;
    ASSERT_TRUE(standIn.registered());
    // The test owns the page: it is created as a child of the login window and set as the login's
    // active page, so the server change has a page to reload.
    auto* page = new PageWindow;
    ASSERT_TRUE(page->Create(kStandInPage, login));
    login->m_pActiveDlg = page;
    // Cleared after the page is created, so only the calls made by the server change are counted.
    browser_test::FakeLog().invokes.clear();

    CGameDialog& g = Enter();
    const NOTIFYICONDATAW nid = g.m_tray.Record();
    const HWND tip = PointAtTheCaptionForTooltips(g);
    ASSERT_TRUE(::IsWindow(tip));
    ASSERT_FALSE(::IsWindowVisible(login->m_hWnd));

    bool asked = false;
    AnswerConfirmation(true, kServerQuestion, &asked);
    // Armed before the click, because the game window object is expected to be deleted while the
    // click is handled.
    QuarantineNextDelete(sizeof(CGameDialog));
    ClickAt(Centre(g.m_btnServer.m_hWnd));
    // Pumps for up to 8000 ms until the app drops its pointer, the last step of leaving the game.
    ASSERT_TRUE(Pump([&] { return app.m_pGameDlg == nullptr; }, 8000));
    PumpFor(300);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(QuarantinedSomething()) << "the game window object is deleted";
    EXPECT_TRUE(QuarantineUntouched()) << "nothing of the deleted object is written after";
    ExpectGameGone(*this, nid, tip);
    EXPECT_TRUE(::IsWindowVisible(login->m_hWnd));
    // The login window comes back visible and active in place of the game.
    EXPECT_EQ(::GetActiveWindow(), login->m_hWnd);
    const auto& invokes = browser_test::FakeLog().invokes;
    // Exactly one call: DISPID_REFRESH, invoked as a method with no arguments.
    ASSERT_EQ(invokes.size(), 1u) << "the login page is reloaded";
    EXPECT_EQ(invokes[0].dispid, DISPID_REFRESH);
    EXPECT_EQ(invokes[0].flags, DISPATCH_METHOD);
    EXPECT_TRUE(invokes[0].types.empty());
    // A server change leaves the game without any quit code.
    EXPECT_EQ(TakeQuitCode(200), -1);

    // The page is detached before it is deleted, so the login window holds no pointer to freed
    // memory.
    login->m_pActiveDlg = nullptr;
    delete page;
}

TEST_F(GameWindowTest, ServerChangeNoChangesNothing) {
    CGameDialog& g = Enter();
    const NOTIFYICONDATAW nid = g.m_tray.Record();
    bool asked = false;
    AnswerConfirmation(false, kServerQuestion, &asked);
    ClickAt(Centre(g.m_btnServer.m_hWnd));
    // Waits for the no to be given, then another 500 ms so that any late reaction would show up in
    // the checks.
    ASSERT_TRUE(Pump([&] { return asked; }, 8000));
    PumpFor(500);
    EXPECT_EQ(FindConfirmation(), nullptr);
    ExpectGameRunning(*this, &g, nid);
    // The window keeps WINDOW_MODE_MAXIMIZED, the mode a new game window starts in.
    EXPECT_EQ(g.m_nWindowMode, WINDOW_MODE_MAXIMIZED);
}

TEST_F(GameWindowTest, LeaveGameReleasesEverythingAndANewWindowStartsMaximised) {
    CGameDialog& g = Enter();
    // Restored to normal first, which shows that the new window's maximised mode does not carry
    // over from the old one.
    ClickAt(Centre(g.m_btnRestore.m_hWnd));
    ASSERT_TRUE(Pump([&] { return g.m_nWindowMode == WINDOW_MODE_NORMAL; }));
    const NOTIFYICONDATAW nid = g.m_tray.Record();
    const HWND tip = PointAtTheCaptionForTooltips(g);
    ASSERT_TRUE(::IsWindow(tip));

    app.LeaveGame();
    ExpectGameGone(*this, nid, tip);
    // A second LeaveGame, with no game window left, must do nothing.
    app.LeaveGame(); // nothing left to do
    EXPECT_EQ(app.m_pGameDlg, nullptr);

    CGameDialog* fresh = GetOrCreateGameDialog();
    ASSERT_NE(fresh, nullptr);
    // The new window starts hidden and sized to the work area from 0,0, and it gets its own tray
    // icon only once it has shown and painted.
    EXPECT_FALSE(fresh->IsWindowVisible());
    EXPECT_EQ(fresh->m_nWindowMode, WINDOW_MODE_MAXIMIZED);
    const RECT work = WorkArea();
    EXPECT_TRUE(Same(ScreenRect(fresh->m_hWnd), Rect(0, 0, work.right - work.left, work.bottom - work.top)));
    fresh->ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(Pump([&] { return TrayIconExists(TrayIconOf(fresh->m_hWnd, 128)); }))
        << "its own icon, once it has painted";
}

// Windows keeps the icon of a window that died with it on the taskbar (a ghost until the
// pointer passes), while Wine drops it with the window: so the icon and the hot keys are
// looked at when the window receives WM_DESTROY, before anything the window's death does.
TEST_F(GameWindowTest, LeaveGameReleasesTheTrayIconAndHotKeysBeforeTheWindowDies) {
    CGameDialog& g = Enter();
    const NOTIFYICONDATAW nid = g.m_tray.Record();
    ASSERT_TRUE(TrayIconExists(nid));
    // The start values are the failing ones, so the checks fail if the callback never ran;
    // destroyed() equal to 1 checks that WM_DESTROY came exactly once.
    bool iconAtDestroy = true;
    bool keysFreeAtDestroy = false;
    testing_support::DestroyWatch watch(g.m_hWnd, [&] {
        iconAtDestroy = TrayIconExists(nid);
        keysFreeAtDestroy = HotKeyIsFree(VK_F10) && HotKeyIsFree(VK_F11);
    });
    ASSERT_TRUE(watch.installed());
    app.LeaveGame();
    EXPECT_EQ(watch.destroyed(), 1);
    EXPECT_FALSE(iconAtDestroy) << "the icon outlived the window's last moment";
    EXPECT_TRUE(keysFreeAtDestroy);
    EXPECT_EQ(app.m_pGameDlg, nullptr);
}

TEST_F(GameWindowTest, LeaveGameAfterTheOwnerTookTheWindowWithIt) {
    CGameDialog* g = GetOrCreateGameDialog();
    ASSERT_NE(g, nullptr);
    const NOTIFYICONDATAW nid = TrayIconOf(g->m_hWnd, 128);
    // A window that was never pointed at may have no tooltip control, and then tip is null.
    const HWND tip = g->m_caption.ToolTip() ? g->m_caption.ToolTip()->m_hWnd : nullptr;
    // Cleared before the login window is deleted so the app keeps no pointer to it.
    app.m_pMainWnd = nullptr;
    // Destroying an owner window destroys the windows it owns, so the game window is gone before
    // LeaveGame runs.
    delete login; // as at shut-down: the login window goes first
    login = nullptr;
    EXPECT_FALSE(::IsWindow(nid.hWnd));
    // LeaveGame must still release the tray icon and hot keys and clear m_pGameDlg even though the
    // window is already gone.
    app.LeaveGame();
    ExpectGameGone(*this, nid, tip);
}

TEST_F(GameWindowTest, TheFirstCompletedNavigationShowsThePage) {
    CGameDialog& g = Enter();
    // The control's NavigateComplete2, fired at the window's event sink as the control would.
    ASSERT_NE(g.m_browser.m_pCtrlSite, nullptr);
    // The browser stays hidden until a navigation completes.
    EXPECT_FALSE(g.m_browser.IsWindowVisible());
    // Events fired at this sink reach the game window's handler just as the control's own events
    // do.
    IDispatch* sink = g.m_browser.m_pCtrlSite->GetEventSink();
    const auto complete = [&] {
        EXPECT_EQ(FireUrlEvent(sink, DISPID_NAVIGATECOMPLETE2, L"http://127.0.0.1/game?client=1"), S_OK);
    };
    complete();
    EXPECT_TRUE(g.m_browser.IsWindowVisible());
    // A second completion must leave the browser shown and where it was.
    complete();
    EXPECT_TRUE(g.m_browser.IsWindowVisible());
    const RECT browser = ScreenRect(g.m_browser.m_hWnd);
    const RECT window = ScreenRect(g.m_hWnd);
    EXPECT_EQ(browser.top, window.top + 30);
}

namespace {
// The real control's Invoke, watched: every call is recorded and passed on.
using InvokeFn = HRESULT(STDMETHODCALLTYPE*)(IDispatch*, DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                             EXCEPINFO*, UINT*);
// The Invoke the table held before InvokeWatch swapped it; WatchedInvoke forwards every call to
// it.
InvokeFn g_realInvoke = nullptr;
// The DISPID and flags of each call, in order; the test clears it before the watch is installed.
std::vector<std::pair<DISPID, WORD>> g_invokes;
HRESULT STDMETHODCALLTYPE WatchedInvoke(IDispatch* self, DISPID id, REFIID riid, LCID lcid, WORD flags,
                                        DISPPARAMS* params, VARIANT* result, EXCEPINFO* info, UINT* arg) {
    g_invokes.emplace_back(id, flags);
    return g_realInvoke(self, id, riid, lcid, flags, params, result, info, arg);
}

// Swaps the Invoke entry of an interface's table for the lifetime of the object.
class InvokeWatch {
public:
    explicit InvokeWatch(IDispatch* dispatch) {
        // In the COM layout, slot 6 of an IDispatch table is Invoke, after QueryInterface, AddRef,
        // Release, GetTypeInfoCount, GetTypeInfo and GetIDsOfNames; every object sharing the table
        // is watched while the swap is in place.
        m_slot = reinterpret_cast<void**>(*reinterpret_cast<void***>(dispatch)) + 6;
        DWORD old = 0;
        // The table may be in read-only memory; if it cannot be made writable, nothing is swapped
        // and active() stays false.
        if (!::VirtualProtect(m_slot, sizeof(void*), PAGE_READWRITE, &old)) return;
        // Only one watch may be live at a time, since the real entry is kept in the single
        // g_realInvoke.
        g_realInvoke = reinterpret_cast<InvokeFn>(*m_slot);
        *m_slot = reinterpret_cast<void*>(&WatchedInvoke);
        // The old protection is kept so the destructor can restore it after restoring the slot.
        m_old = old;
        m_active = true;
    }
    // Puts back the real Invoke and then the old protection; a watch that never became active
    // changed nothing and undoes nothing.
    ~InvokeWatch() {
        if (!m_active) return;
        *m_slot = reinterpret_cast<void*>(g_realInvoke);
        DWORD ignored = 0;
        ::VirtualProtect(m_slot, sizeof(void*), m_old, &ignored);
    }
    bool active() const { return m_active; }

private:
    void** m_slot = nullptr;
    DWORD m_old = 0;
    bool m_active = false;
};
} // namespace

TEST_F(GameWindowTest, TheRefreshButtonReloadsThePageThroughTheRealControl) {
    CGameDialog& g = Enter();
    ASSERT_NE(g.m_browser.m_pCtrlSite, nullptr);
    IDispatch* control = g.m_browser.m_pCtrlSite->GetControlDispatch();
    ASSERT_NE(control, nullptr);
    g_invokes.clear();
    {
        // The watch lives only around the click and the pump, so the slot is restored before any
        // assert can return early.
        InvokeWatch watch(control);
        ASSERT_TRUE(watch.active());
        ClickAt(Centre(g.m_btnRefresh.m_hWnd));
        PumpFor(400);
    }
    // Exactly one Invoke reached the real control: DISPID_REFRESH, called as a method.
    ASSERT_EQ(g_invokes.size(), 1u);
    EXPECT_EQ(g_invokes[0].first, DISPID_REFRESH);
    EXPECT_EQ(g_invokes[0].second, DISPATCH_METHOD);
    EXPECT_TRUE(g.IsWindowVisible());
}

namespace {
// The cache cleaner's veil, while it is up: a window of this thread holding the
// cleaner's text line.
BOOL CALLBACK TakeCleaner(HWND w, LPARAM out) {
    wchar_t text[64]{};
    ::GetDlgItemTextW(w, IDC_CLEAN_TEXT, text, 64);
    if (!::IsWindowVisible(w) || !std::wstring(text).starts_with(L"缓存清理中")) return TRUE;
    *reinterpret_cast<HWND*>(out) = w;
    // Returning FALSE stops the enumeration at the first match; a window without IDC_CLEAN_TEXT
    // yields empty text and is skipped.
    return FALSE;
}

HWND FindCleaner() {
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &TakeCleaner, reinterpret_cast<LPARAM>(&found));
    return found;
}
} // namespace

namespace {
// Paths the system takes as they are, so that a name ending in a dot or a space keeps it.
std::wstring AsGiven(const std::wstring& path) { return L"\\\\?\\" + path; }

// True for files and folders alike, since only the attributes are asked for.
bool ExistsAsGiven(const std::wstring& path) {
    return ::GetFileAttributesW(AsGiven(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeFileAsGiven(const std::wstring& path) {
    // CREATE_ALWAYS replaces any file already there, and the handle is closed when h leaves scope.
    fw::UniqueKernelHandle h(
        ::CreateFileW(AsGiven(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    // An ASSERT in a void helper returns from the helper only, so the test goes on; the printed
    // value is the last error.
    ASSERT_TRUE(h.get() != INVALID_HANDLE_VALUE) << ::GetLastError();
}

// Whatever a test left of a tree, names ending in a dot or a space included.
void RemoveTreeAsGiven(const std::wstring& path) {
    // Files are deleted and folders emptied first, because RemoveDirectoryW removes only empty
    // folders; a missing path falls through to a RemoveDirectoryW that simply fails.
    WIN32_FIND_DATAW data{};
    HANDLE h = ::FindFirstFileW(AsGiven(path + L"\\*").c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            // Skips the . and .. entries, which would make the recursion run into the folder
            // itself or its parent.
            if (name == L"." || name == L"..") continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTreeAsGiven(path + L"\\" + name);
            else
                ::DeleteFileW(AsGiven(path + L"\\" + name).c_str());
        } while (::FindNextFileW(h, &data));
        ::FindClose(h);
    }
    ::RemoveDirectoryW(AsGiven(path).c_str());
}
} // namespace

TEST_F(GameWindowTest, TheClearCacheButtonRunsTheCleanerWhichClosesByItself) {
    // Files in this prefix's temporary-internet-files folder: the cleaner must take them,
    // and there are enough of them for the veil to stay up a moment.
    wchar_t cache[MAX_PATH]{};
    // Asks for the user's temporary internet files folder and creates it if it is missing, since
    // the last argument is TRUE.
    ASSERT_TRUE(::SHGetSpecialFolderPathW(nullptr, cache, CSIDL_INTERNET_CACHE, TRUE));
    // If the path lacks AppData, the test stops before it writes or removes anything there.
    ASSERT_NE(std::wstring(cache).find(L"AppData"), std::wstring::npos)
        << "not the prefix's own cache folder";
    const std::wstring folder = std::wstring(cache) + L"\\game-window-test";
    // Anything left by an earlier run is cleared first, so the folder starts empty.
    RemoveTreeAsGiven(folder);
    ::CreateDirectoryW(folder.c_str(), nullptr);
    for (int i = 0; i < 1000; ++i) {
        const std::wstring file = folder + L"\\" + std::to_wstring(i) + L".tmp";
        fw::UniqueKernelHandle h(
            ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(h.get() != INVALID_HANDLE_VALUE);
    }
    // Names Win32 would trim (a trailing dot or space, some downloaders write them) and
    // a tree deeper than MAX_PATH.
    const std::wstring rootOdd = std::wstring(cache) + L"\\game-window-test-root.";
    // Five folders of 50 repeated letters each add 51 characters, so deep grows by 255 characters
    // past folder plus the deep folder itself.
    std::wstring deep = folder + L"\\deep";
    ::CreateDirectoryW(deep.c_str(), nullptr);
    for (wchar_t c : std::wstring(L"abcde")) {
        deep += L"\\" + std::wstring(50, c);
        // Past MAX_PATH a plain path fails, so each level is created with the prefix.
        ASSERT_TRUE(::CreateDirectoryW(AsGiven(deep).c_str(), nullptr));
    }
    // The folder keeps its trailing dot only through the prefix; a plain call would name it sub.
    ASSERT_TRUE(::CreateDirectoryW(AsGiven(folder + L"\\sub.").c_str(), nullptr));
    const std::vector<std::wstring> odd = {
        folder + L"\\x.", folder + L"\\y ", folder + L"\\sub.\\in ", deep + L"\\f.", deep + L"\\g", rootOdd};
    for (const std::wstring& path : odd)
        MakeFileAsGiven(path);
    // Adding a backslash, f and a dot gives 3 more characters: if folder is 60 characters, deep is
    // 60 + 5 + 255 = 320, and 323 is over MAX_PATH (260).
    ASSERT_GT(deep.size() + 3, static_cast<std::size_t>(MAX_PATH));
    // The names are on disk as given: the trimmed ones do not exist.
    ASSERT_TRUE(ExistsAsGiven(folder + L"\\x."));
    // Neither trimmed name exists, so the files were made with their trailing dot and trailing
    // space.
    ASSERT_FALSE(ExistsAsGiven(folder + L"\\x"));
    ASSERT_FALSE(ExistsAsGiven(folder + L"\\y"));

    CGameDialog& g = Enter();
    const NOTIFYICONDATAW nid = g.m_tray.Record();
    bool veilSeen = false;
    // Polls every 10 ms from the message loop and stops at the first visible cleaner window,
    // setting veilSeen only if that window is at the top-left and is a tool window; a window found
    // anywhere else ends the poll with veilSeen still false.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&, poll] {
        if (HWND veil = FindCleaner()) {
            RECT r{};
            ::GetWindowRect(veil, &r);
            veilSeen = r.left == 0 && r.top == 0 && (::GetWindowLongW(veil, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
            return;
        }
        PostDelayed(10, *poll);
    };
    PostDelayed(10, *poll);
    ClickAt(Centre(g.m_btnClearCache.m_hWnd));
    // Up to 8000 ms for the window to appear, then up to 20000 ms for it to close with no input
    // from the test.
    ASSERT_TRUE(Pump([&] { return veilSeen; }, 8000)) << "the cleaner's veil never showed";
    ASSERT_TRUE(Pump([] { return FindCleaner() == nullptr; }, 20000))
        << "the cleaner did not close by itself";
    // Every odd name must be gone, including the file outside folder and the one past MAX_PATH.
    for (const std::wstring& path : odd)
        EXPECT_FALSE(ExistsAsGiven(path)) << std::string(path.begin(), path.end());
    EXPECT_FALSE(ExistsAsGiven(folder)) << "the cache files are still there";
    ExpectGameRunning(*this, &g, nid);
    // Removes whatever the cleaner left, so the next run starts clean.
    RemoveTreeAsGiven(folder);
    ::DeleteFileW(AsGiven(rootOdd).c_str());
}
