// The two login windows on the launcher's own resources: geometry, stacking, the page
// window's look, moving and showing together, the buttons and the keys that must not
// end anything.
#include <gtest/gtest.h>

#include <exdispid.h>

#include <functional>
#include <vector>

#include "dialogs/confirm_dlg.h"
#include "framework/occ_site.h"
#include "login_fixture.h"
#include "resource.h"
#include "skin/gdiplus_png.h"
#include "support/browser_events.h"
#include "support/input.h"
#include "support/pump.h"
#include "support/screen.h"

using namespace testing_support;

namespace login_test {
namespace {

// A child's rectangle in its parent's client coordinates, as {x, y, width, height}.
std::vector<long> Placement(HWND parent, HWND child) {
    RECT r = ScreenRect(child);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// A point of the face in screen coordinates.
POINT OnFace(const CLoginDlg& dlg, int x, int y) {
    const RECT r = ScreenRect(dlg.m_hWnd);
    return {r.left + x, r.top + y};
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct ConfirmSearch {
    HWND skin, page, found;
};

BOOL CALLBACK MatchConfirmation(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<ConfirmSearch*>(lp);
    wchar_t cls[16] = {};
    ::GetClassNameW(hwnd, cls, 16);
    if (hwnd != s->skin && hwnd != s->page && ::IsWindowVisible(hwnd) && lstrcmpW(cls, L"#32770") == 0) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The visible dialog of this thread that is neither of the login windows.
HWND FindConfirmation(const CLoginDlg& dlg) {
    ConfirmSearch search{dlg.m_hWnd, dlg.m_pActiveDlg->m_hWnd, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), &MatchConfirmation, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Clicks the face of a confirmation button (the left part of its window, which is wider
// than its face).
void ClickConfirmButton(HWND confirm, int id) {
    const RECT r = ScreenRect(::GetDlgItem(confirm, id));
    MovePointer({r.left + 30, r.top + 12});
    Click();
}

// A press at `from`, moves to `to` and the release there. The press starts the system's
// move loop, which runs until the release; the rest comes from timers inside that loop.
void Drag(POINT from, POINT to) {
    MovePointer(from);
    const POINT half{(from.x + to.x) / 2, (from.y + to.y) / 2};
    PostDelayed(150, [half] { SendPointerTo(half); });
    PostDelayed(300, [to] { SendPointerTo(to); });
    PostDelayed(450, [] { PressLeft(false); });
    PressLeft(true);
}

// True when the screen shows the close button's normal face at its centre, that is when
// the page window is seen above the skin window.
bool CloseButtonOnScreen(const CLoginDlg& dlg) {
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    std::unique_ptr<Gdiplus::Image> close = LoadPngImage(module, IDR_PNG_LOGIN_CLOSE);
    if (!close) return false;
    const COLORREF expected = DrawnPixel(close.get(), 27, 27);
    const POINT centre = OnFace(dlg, 1208 + 27, 115 + 27);
    return WaitForScreenPixel(centre.x, centre.y, expected) == expected;
}

using LoginWindows = LoginFixture;

TEST_F(LoginWindows, FaceSizeCentredOnTheWorkAreaAndThePageWindowOnTheSameRectangle) {
    const INT_PTR result = Run([&](CLoginDlg& dlg) {
        HWND skin = dlg.m_hWnd;
        HWND page = dlg.m_pActiveDlg->m_hWnd;
        const RECT r = ScreenRect(skin);
        RECT work{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        EXPECT_EQ(r.right - r.left, 1334);
        EXPECT_EQ(r.bottom - r.top, 725);
        EXPECT_LE(std::abs((r.left + r.right) - (work.left + work.right)), 1);
        EXPECT_LE(std::abs((r.top + r.bottom) - (work.top + work.bottom)), 1);
        EXPECT_TRUE(SameRect(ScreenRect(page), r));

        EXPECT_EQ(dlg.GetWindowText(), L"QorviSolvane");
        EXPECT_FALSE(dlg.GetStyle() & WS_CAPTION);
        EXPECT_TRUE(dlg.GetExStyle() & WS_EX_APPWINDOW) << "the skin window has the taskbar button";
        EXPECT_TRUE(dlg.GetExStyle() & WS_EX_LAYERED);
        EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageW(skin, WM_GETICON, ICON_BIG, 0)), dlg.m_hIcon);
        EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageW(skin, WM_GETICON, ICON_SMALL, 0)), dlg.m_hIcon);
        EXPECT_NE(dlg.m_hIcon, nullptr);

        // Owned, without a taskbar button of its own.
        EXPECT_EQ(::GetWindow(page, GW_OWNER), skin);
        EXPECT_FALSE(::GetWindowLongW(page, GWL_EXSTYLE) & WS_EX_APPWINDOW);
        EXPECT_TRUE(::GetWindowLongW(page, GWL_STYLE) & WS_POPUP);
        EXPECT_FALSE(::GetWindowLongW(page, GWL_STYLE) & WS_CAPTION);

        COLORREF key = 0;
        BYTE alpha = 0;
        DWORD flags = 0;
        ASSERT_TRUE(::GetLayeredWindowAttributes(page, &key, &alpha, &flags));
        EXPECT_EQ(key, RGB(255, 255, 0));
        EXPECT_EQ(alpha, 255);
        EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));

        CLoginActiveDlg& active = *dlg.m_pActiveDlg;
        EXPECT_EQ(Placement(page, active.m_browser.m_hWnd), (std::vector<long>{560, 177, 631, 446}));
        EXPECT_FALSE(::IsWindowVisible(active.m_browser.m_hWnd)) << "hidden until a page has arrived";
        EXPECT_EQ(Placement(page, active.m_btnMin.m_hWnd), (std::vector<long>{1173, 137, 39, 75}));
        EXPECT_EQ(Placement(page, active.m_btnClose.m_hWnd), (std::vector<long>{1208, 115, 54, 54}));
        EXPECT_EQ(active.m_btnMin.m_nImageWidth, 39);
        EXPECT_EQ(active.m_btnClose.m_nImageWidth, 54);
        EXPECT_NE(active.m_btnMin.m_gdiplusToken, 0u);
        EXPECT_NE(active.m_btnClose.m_gdiplusToken, 0u);
        dlg.PostMessage(WM_CLOSE);
    });
    EXPECT_EQ(result, IDOK);
}

TEST_F(LoginWindows, ThePageWindowLiesAboveTheFaceAndTheCloseButtonAboveTheMinimiseButton) {
    GdiplusSession gdiplus;
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    std::unique_ptr<Gdiplus::Image> face = LoadPngImage(module, IDR_PNG_LOGIN_FACE);
    std::unique_ptr<Gdiplus::Image> close = LoadPngImage(module, IDR_PNG_LOGIN_CLOSE);
    ASSERT_TRUE(face && close);
    Run([&](CLoginDlg& dlg) {
        CLoginActiveDlg& active = *dlg.m_pActiveDlg;
        // Where the two button windows overlap, the close button takes the pointer.
        EXPECT_EQ(::WindowFromPoint(OnFace(dlg, 1210, 150)), active.m_btnClose.m_hWnd);
        EXPECT_EQ(::WindowFromPoint(OnFace(dlg, 1190, 150)), active.m_btnMin.m_hWnd);
        // The close button's normal face is on the screen, above the skin window.
        const POINT centre = OnFace(dlg, 1208 + 27, 115 + 27);
        EXPECT_EQ(WaitForScreenPixel(centre.x, centre.y, DrawnPixel(close.get(), 27, 27)),
                  DrawnPixel(close.get(), 27, 27));
        // The page area shows the face's panel while no page has arrived: no key colour.
        for (POINT p : {POINT{600, 200}, POINT{875, 400}, POINT{1150, 600}}) {
            const POINT s = OnFace(dlg, p.x, p.y);
            EXPECT_EQ(ScreenPixel(s.x, s.y), DrawnPixel(face.get(), p.x, p.y)) << p.x << "," << p.y;
            EXPECT_NE(ScreenPixel(s.x, s.y), RGB(255, 255, 0));
        }
        dlg.PostMessage(WM_CLOSE);
    });
}

// NavigateComplete2/DocumentComplete at the page window's sink, as the control fires them.
HRESULT FirePageEvent(CLoginActiveDlg& page, DISPID dispid, const wchar_t* url) {
    return FireUrlEvent(page.m_browser.m_pCtrlSite->GetEventSink(), dispid, url);
}

TEST_F(LoginWindows, TheBrowserAppearsWithTheFirstNavigateComplete2) {
    Run([&](CLoginDlg& dlg) {
        CLoginActiveDlg& page = *dlg.m_pActiveDlg;
        ASSERT_NE(page.m_browser.m_pCtrlSite, nullptr);
        EXPECT_EQ(FirePageEvent(page, DISPID_DOCUMENTCOMPLETE, L"http://127.0.0.1/client"), S_OK);
        EXPECT_FALSE(page.m_browser.IsWindowVisible()) << "DocumentComplete changes nothing";
        EXPECT_EQ(FirePageEvent(page, DISPID_NAVIGATECOMPLETE2, L"http://127.0.0.1/client"), S_OK);
        EXPECT_TRUE(page.m_browser.IsWindowVisible());
        EXPECT_EQ(Placement(page.m_hWnd, page.m_browser.m_hWnd), (std::vector<long>{560, 177, 631, 446}));
        EXPECT_EQ(FirePageEvent(page, DISPID_NAVIGATECOMPLETE2, L"http://127.0.0.1/frame"), S_OK);
        EXPECT_TRUE(page.m_browser.IsWindowVisible());
        dlg.PostMessage(WM_CLOSE);
    });
}

TEST_F(LoginWindows, EitherWindowLeadsAMoveAndTheOtherFollowsWithoutEcho) {
    Run([&](CLoginDlg& dlg) {
        HWND skin = dlg.m_hWnd;
        HWND page = dlg.m_pActiveDlg->m_hWnd;
        MoveCounter moves;
        for (bool skinLeads : {true, false}) {
            SCOPED_TRACE(skinLeads ? "skin leads" : "page leads");
            dlg.m_bSkinLeads = skinLeads ? TRUE : FALSE;
            HWND leader = skinLeads ? skin : page;
            const RECT before = ScreenRect(leader);
            moves.Reset();
            ::MoveWindow(leader,
                         before.left + 40,
                         before.top + 30,
                         before.right - before.left,
                         before.bottom - before.top,
                         TRUE);
            PumpFramework(100);
            const RECT after = ScreenRect(skin);
            EXPECT_EQ(after.left, before.left + 40);
            EXPECT_EQ(after.top, before.top + 30);
            EXPECT_TRUE(SameRect(ScreenRect(page), after));
            EXPECT_EQ(moves.CountFor(skin), 1);
            EXPECT_EQ(moves.CountFor(page), 1);
        }
        dlg.PostMessage(WM_CLOSE);
    });
}

// A press on either window's visible surface and a drag move the pair as one.
TEST_F(LoginWindows, DraggingEitherWindowsSurfaceMovesBothWindows) {
    struct Case {
        const char* what;
        bool pageSurface; // the press lands on a spot the page window paints itself
        POINT at;         // on the face
        POINT by;
    };
    const Case cases[] = {
        // A point of the face's left panel, where the page window is key-coloured. The
        // screen lets the press through to the face; under Wine the page window may take
        // it instead (its input follows the window order, not the key): either way the
        // pair moves as one.
        {"the face", false, {380, 250}, {-60, -40}},
        // The page window is key-coloured everywhere outside its controls; a spot of it
        // painted in another colour is its own visible surface until its next repaint.
        {"the page window's own surface", true, {320, 320}, {50, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run([&](CLoginDlg& dlg) {
            HWND skin = dlg.m_hWnd;
            HWND page = dlg.m_pActiveDlg->m_hWnd;
            if (c.pageSurface) {
                {
                    fw::WindowDc dc = fw::WindowDc::Client(page);
                    const RECT spot{c.at.x - 20, c.at.y - 20, c.at.x + 20, c.at.y + 20};
                    FillSolid(dc.get(), spot, RGB(200, 30, 30));
                }
                PumpFramework(200);
            }
            const POINT start = OnFace(dlg, c.at.x, c.at.y);
            EXPECT_EQ(
                ::SendMessageW(c.pageSurface ? page : skin, WM_NCHITTEST, 0, MAKELPARAM(start.x, start.y)),
                HTCAPTION);
            if (c.pageSurface) {
                EXPECT_FALSE(dlg.m_bSkinLeads);
            }
            const RECT before = ScreenRect(skin);
            Drag(start, {start.x + c.by.x, start.y + c.by.y});
            PumpFrameworkUntil([&] { return ScreenRect(skin).left == before.left + c.by.x; }, 3000);
            const RECT after = ScreenRect(skin);
            EXPECT_EQ(after.left, before.left + c.by.x);
            EXPECT_EQ(after.top, before.top + c.by.y);
            EXPECT_TRUE(SameRect(ScreenRect(page), after));
            if (c.pageSurface) {
                EXPECT_FALSE(dlg.m_bSkinLeads) << "the page window led the move";
            }
            dlg.PostMessage(WM_CLOSE);
        });
    }
}

TEST_F(LoginWindows, HitTestsAnswerCaptionForTheirOwnSurface) {
    Run([&](CLoginDlg& dlg) {
        HWND skin = dlg.m_hWnd;
        CLoginActiveDlg& page = *dlg.m_pActiveDlg;
        const POINT inside = OnFace(dlg, 100, 400);
        EXPECT_EQ(::SendMessageW(page.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCAPTION);
        EXPECT_FALSE(dlg.m_bSkinLeads);
        EXPECT_EQ(::SendMessageW(skin, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCAPTION);
        EXPECT_TRUE(dlg.m_bSkinLeads);
        // Outside the window the default answer is not the client area: the skin window
        // passes it on, the page window answers "nowhere".
        const RECT r = ScreenRect(skin);
        const LPARAM outside = MAKELPARAM(r.right + 5, r.bottom + 5);
        const LRESULT skinOutside = ::SendMessageW(skin, WM_NCHITTEST, 0, outside);
        EXPECT_NE(skinOutside, HTCAPTION);
        EXPECT_NE(skinOutside, HTCLIENT);
        EXPECT_EQ(::SendMessageW(page.m_hWnd, WM_NCHITTEST, 0, outside), HTNOWHERE);
        dlg.PostMessage(WM_CLOSE);
    });
}

TEST_F(LoginWindows, HidingAndShowingTheSkinWindowTakesThePageWindowAlong) {
    GdiplusSession gdiplus;
    Run([&](CLoginDlg& dlg) {
        HWND page = dlg.m_pActiveDlg->m_hWnd;
        dlg.ShowWindow(SW_HIDE);
        PumpFramework(100);
        EXPECT_FALSE(::IsWindowVisible(page));
        dlg.ShowWindow(SW_SHOWNORMAL);
        PumpFramework(200);
        EXPECT_TRUE(::IsWindowVisible(page));
        EXPECT_TRUE(SameRect(ScreenRect(page), ScreenRect(dlg.m_hWnd)));
        // Shown again, the page window is still the one on top.
        EXPECT_EQ(::WindowFromPoint(OnFace(dlg, 1235, 142)), dlg.m_pActiveDlg->m_btnClose.m_hWnd);
        EXPECT_TRUE(CloseButtonOnScreen(dlg));
        dlg.PostMessage(WM_CLOSE);
    });
}

TEST_F(LoginWindows, TheMinimiseButtonMinimisesBothAndRestoringBringsBothBack) {
    GdiplusSession gdiplus;
    Run([&](CLoginDlg& dlg) {
        HWND skin = dlg.m_hWnd;
        HWND page = dlg.m_pActiveDlg->m_hWnd;
        const RECT before = ScreenRect(skin);
        MovePointer(OnFace(dlg, 1173 + 19, 137 + 19));
        Click();
        PumpFrameworkUntil([&] { return ::IsIconic(skin) && !::IsWindowVisible(page); }, 3000);
        EXPECT_TRUE(::IsIconic(skin));
        EXPECT_FALSE(::IsWindowVisible(page));
        ::ShowWindow(skin, SW_RESTORE);
        PumpFrameworkUntil([&] { return ::IsWindowVisible(page); }, 3000);
        EXPECT_FALSE(::IsIconic(skin));
        EXPECT_TRUE(::IsWindowVisible(page));
        EXPECT_TRUE(SameRect(ScreenRect(skin), before));
        EXPECT_TRUE(SameRect(ScreenRect(page), before));
        EXPECT_TRUE(CloseButtonOnScreen(dlg));
        dlg.PostMessage(WM_CLOSE);
    });
}

TEST_F(LoginWindows, TheCloseButtonAsksAndOnlyYesQuitsWithCode16) {
    int confirmations = 0;
    bool stillRunningAfterNo = false;
    const INT_PTR result = Run([&](CLoginDlg& dlg) {
        HWND skin = dlg.m_hWnd;
        HWND page = dlg.m_pActiveDlg->m_hWnd;
        const RECT before = ScreenRect(skin);
        const POINT closeButton = OnFace(dlg, 1208 + 27, 115 + 27);
        // First answer "cancel", then ask again and answer "OK".
        int button = 0;
        std::function<void()> poll = [&] {
            HWND confirm = FindConfirmation(dlg);
            if (!confirm) {
                PostDelayed(30, poll);
                return;
            }
            ++confirmations;
            // The exit question, not the change-server one.
            wchar_t title[32] = {}, question[64] = {};
            ::GetDlgItemTextW(confirm, IDC_CONFIRM_TITLE, title, 32);
            ::GetDlgItemTextW(confirm, IDC_CONFIRM_TEXT, question, 64);
            EXPECT_STREQ(title, L"关闭游戏");
            EXPECT_STREQ(question, L"确定要退出游戏吗?");
            // The framework gives a modal dialog the main window's last active popup as owner.
            const HWND owner = ::GetWindow(confirm, GW_OWNER);
            EXPECT_TRUE(owner == skin || owner == page) << "owned by a login window";
            PumpFor(150);
            ClickConfirmButton(confirm, button);
        };
        auto answer = [&](int which) {
            button = which;
            PostDelayed(30, poll);
        };
        answer(IDC_CONFIRM_CANCEL);
        MovePointer(closeButton);
        Click();
        PumpFrameworkUntil([&] { return confirmations == 1 && !FindConfirmation(dlg); }, 8000);
        PumpFramework(150);
        stillRunningAfterNo = ::IsWindowVisible(skin) && ::IsWindowVisible(page) && !::IsIconic(skin) &&
                              SameRect(ScreenRect(skin), before) && ::IsWindowEnabled(skin);
        answer(IDC_CONFIRM_OK);
        MovePointer(closeButton);
        Click();
        // The quit request that ends the login window's loop stops this pump too.
        PumpFrameworkUntil([&] { return confirmations == 2 && !FindConfirmation(dlg); }, 8000);
    });
    EXPECT_EQ(confirmations, 2);
    EXPECT_TRUE(stillRunningAfterNo);
    EXPECT_EQ(TakeQuitCode(), 16);
    EXPECT_NE(result, IDOK);
}

// The player declines the exit question, presses the face and drags it, then uses the
// minimise button: the page window with its buttons must still be seen above the face.
TEST_F(LoginWindows, AfterTheExitQuestionIsDeclinedPressingTheFaceKeepsTheButtonsOnTop) {
    GdiplusSession gdiplus;
    Run([&](CLoginDlg& dlg) {
        HWND skin = dlg.m_hWnd;
        HWND page = dlg.m_pActiveDlg->m_hWnd;
        bool answered = false;
        std::function<void()> answerCancel = [&] {
            HWND confirm = FindConfirmation(dlg);
            if (!confirm) {
                PostDelayed(30, answerCancel);
                return;
            }
            PumpFor(150);
            ClickConfirmButton(confirm, IDC_CONFIRM_CANCEL);
            answered = true;
        };
        PostDelayed(30, answerCancel);
        MovePointer(OnFace(dlg, 1208 + 27, 115 + 27));
        Click();
        ASSERT_TRUE(PumpFrameworkUntil([&] { return answered && !FindConfirmation(dlg); }, 8000));
        PumpFramework(200);

        // A person's press on the face's left panel reaches the face through the page
        // window's key colour and activates it. Presses made with SendInput go by the window
        // order instead and land on the page window, so the face is activated here as that
        // press does.
        ::SetActiveWindow(skin);
        PumpFramework(200);
        EXPECT_TRUE(CloseButtonOnScreen(dlg)) << "the buttons are seen above the face once it is active";

        const RECT before = ScreenRect(skin);
        const POINT start = OnFace(dlg, 380, 250);
        Drag(start, {start.x - 60, start.y - 40});
        PumpFrameworkUntil([&] { return ScreenRect(skin).left == before.left - 60; }, 3000);
        PumpFramework(200);
        ASSERT_EQ(ScreenRect(skin).left, before.left - 60);
        EXPECT_TRUE(SameRect(ScreenRect(page), ScreenRect(skin)));
        EXPECT_TRUE(CloseButtonOnScreen(dlg)) << "the buttons are seen above the face after the drag";

        MovePointer(OnFace(dlg, 1173 + 19, 137 + 19));
        Click();
        EXPECT_TRUE(PumpFrameworkUntil([&] { return ::IsIconic(skin) && !::IsWindowVisible(page); }, 3000))
            << "the minimise button minimises";
        dlg.PostMessage(WM_CLOSE);
    });
}

TEST_F(LoginWindows, EnterAndEscapeChangeNothingInEitherWindow) {
    const INT_PTR result = Run([&](CLoginDlg& dlg) {
        HWND skin = dlg.m_hWnd;
        HWND page = dlg.m_pActiveDlg->m_hWnd;
        for (HWND target : {skin, page}) {
            ::SetActiveWindow(target);
            ::SetFocus(target);
            PumpFramework(50);
            Keys({{VK_RETURN, true}, {VK_RETURN, false}, {VK_ESCAPE, true}, {VK_ESCAPE, false}});
            PumpFramework(300);
            EXPECT_TRUE(::IsWindowVisible(skin));
            EXPECT_TRUE(::IsWindowVisible(page));
            EXPECT_EQ(TakeQuitCode(), -1);
        }
        // The dialog manager's own commands change nothing either.
        ::SendMessageW(skin, WM_COMMAND, IDOK, 0);
        ::SendMessageW(skin, WM_COMMAND, IDCANCEL, 0);
        ::SendMessageW(page, WM_COMMAND, IDOK, 0);
        ::SendMessageW(page, WM_COMMAND, IDCANCEL, 0);
        PumpFramework(100);
        EXPECT_TRUE(::IsWindowVisible(skin));
        EXPECT_TRUE(::IsWindowVisible(page));
        // A close request ends the run at once, without a question.
        dlg.PostMessage(WM_CLOSE);
        PumpFramework(100);
        EXPECT_FALSE(FindConfirmation(dlg));
    });
    EXPECT_EQ(result, IDOK);
}

} // namespace
} // namespace login_test

namespace login_test {
namespace {

// The resource module without the face; the previous one is restored afterwards.
struct WithoutFace {
    WithoutFace() {
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring dir(path);
        dir.resize(dir.find_last_of(L"\\/") + 1);
        module = ::LoadLibraryExW((dir + L"login_noface_res.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        // The framework loads resources from its resource module.
        previous = fw::AfxGetResourceHandle();
        if (module) fw::AfxSetResourceHandle(module);
    }
    ~WithoutFace() {
        fw::AfxSetResourceHandle(previous);
        if (module) ::FreeLibrary(module);
    }
    WithoutFace(const WithoutFace&) = delete;
    WithoutFace& operator=(const WithoutFace&) = delete;
    HMODULE module = nullptr;
    HINSTANCE previous = nullptr;
};

using LoginWithoutFace = LoginFixture;

TEST_F(LoginWithoutFace, TheLoginWindowIsAnOrdinaryDialogAndThePageKeepsItsTemplate) {
    WithoutFace resources;
    ASSERT_NE(resources.module, nullptr);
    ASSERT_EQ(::FindResourceW(resources.module, MAKEINTRESOURCEW(IDR_PNG_LOGIN_FACE), L"PNG"), nullptr);
    ASSERT_NE(::FindResourceW(resources.module, MAKEINTRESOURCEW(IDD_LOGIN_SKIN), RT_DIALOG), nullptr);
    const INT_PTR result = Run([&](CLoginDlg& dlg) {
        HWND skin = dlg.m_hWnd;
        HWND page = dlg.m_pActiveDlg->m_hWnd;
        EXPECT_EQ(dlg.m_png.m_image.m_pImage, nullptr);
        EXPECT_EQ(dlg.m_png.m_hWnd, skin);
        EXPECT_EQ(dlg.GetWindowText(), L"QorviSolvane");
        EXPECT_FALSE(dlg.GetExStyle() & WS_EX_LAYERED) << "no face applied";
        // Both keep their templates' sizes (in dialog units) instead of the face's.
        RECT skinUnits{0, 0, 561, 386}, pageUnits{0, 0, 387, 333};
        ::MapDialogRect(skin, &skinUnits);
        ::MapDialogRect(page, &pageUnits);
        const RECT r = ScreenRect(skin), p = ScreenRect(page);
        EXPECT_EQ(r.right - r.left, skinUnits.right);
        EXPECT_EQ(r.bottom - r.top, skinUnits.bottom);
        EXPECT_EQ(p.right - p.left, pageUnits.right);
        EXPECT_EQ(p.bottom - p.top, pageUnits.bottom);
        EXPECT_TRUE(::IsWindowVisible(page));
        EXPECT_EQ(::GetWindow(page, GW_OWNER), skin);
        // The page window is set up all the same.
        EXPECT_TRUE(::GetWindowLongW(page, GWL_EXSTYLE) & WS_EX_LAYERED);
        EXPECT_EQ(dlg.m_pActiveDlg->m_btnClose.m_nImageWidth, 54);
        EXPECT_FALSE(FindConfirmation(dlg)) << "nothing is reported";
        dlg.PostMessage(WM_CLOSE);
    });
    EXPECT_EQ(result, IDOK);
}

} // namespace
} // namespace login_test
